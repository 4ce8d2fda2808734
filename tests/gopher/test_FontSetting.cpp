// Font values of the INI file: LOGFONTs written and read back, and values a person may
// have typed that must give the default or a clean font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gopher/FontSetting.h"

namespace {

// Writes LOGFONTs as INI text and reads them back, then feeds the reader text as a person might
// type it. The text holds five plain numbers, four words that each pack two byte fields, and the
// face name. This helper fills the byte fields with two alternating values, so a swapped pair
// shows up: a high of 255 and a low of 0 give 65280 for italic and underline, but 255 for
// strikeout and charset. Fields turns a font into one string for comparing.
LOGFONTA Font(long height, BYTE low, BYTE high, const char* face)
{
    LOGFONTA f;
    std::memset(&f, 0, sizeof f);
    f.lfHeight = height;
    f.lfWidth = 7;
    f.lfEscapement = -900;
    f.lfOrientation = 900;
    f.lfWeight = 700;
    f.lfItalic = high;
    f.lfUnderline = low;
    f.lfStrikeOut = low;
    f.lfCharSet = high;
    f.lfOutPrecision = high;
    f.lfClipPrecision = low;
    f.lfQuality = low;
    f.lfPitchAndFamily = high;
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

std::string Fields(const LOGFONTA& f)
{
    // to_string prints the BYTE fields as numbers, where a stream would print them as characters.
    // The face name must be NUL-terminated, as it is appended as a C string.
    return std::to_string(f.lfHeight) + "," + std::to_string(f.lfWidth) + "," + std::to_string(f.lfEscapement) + "," +
           std::to_string(f.lfOrientation) + "," + std::to_string(f.lfWeight) + "," + std::to_string(f.lfItalic) + "," +
           std::to_string(f.lfUnderline) + "," + std::to_string(f.lfStrikeOut) + "," + std::to_string(f.lfCharSet) +
           "," + std::to_string(f.lfOutPrecision) + "," + std::to_string(f.lfClipPrecision) + "," +
           std::to_string(f.lfQuality) + "," + std::to_string(f.lfPitchAndFamily) + "|" + f.lfFaceName;
}

}  // namespace

TEST(FontSetting, RoundTrips)
{
    // LF_FACESIZE is 32 with the NUL, so 31 characters are the longest face that can come back
    // unchanged.
    const std::string face31(31, 'F');
    const struct {
        LOGFONTA font;
        // Null where only the way there and back is checked, not the text itself.
        const char* written;
    } cases[] = {
        {Font(-13, 0, 255, "MS Sans Serif"), "-13,7,-900,900,700,65280,255,65280,255,MS Sans Serif"},
        {Font(12, 255, 0, "Courier New"), "12,7,-900,900,700,255,65280,255,65280,Courier New"},
        {Font(-2147483647 - 1, 1, 2, face31.c_str()), nullptr},
        {Font(0, 0, 0, ""), "0,7,-900,900,700,0,0,0,0,"},
    };
    for (const auto& c : cases) {
        CString text = FormatFontSetting(c.font);
        if (c.written) {
            EXPECT_STREQ(c.written, text);
        }
        LOGFONTA back;
        ASSERT_TRUE(ParseFontSetting(text, back)) << text;
        EXPECT_EQ(Fields(c.font), Fields(back)) << text;
    }
}

TEST(FontSetting, ValuesAsTyped)
{
    const std::string face40 = std::string(31, 'a') + "bcdefghij";
    // 18 characters of numbers and 181 of face name make 199, or 200 with the NUL.
    const std::string long200 = "1,2,3,4,5,6,7,8,9," + std::string(181, 'x');
    const struct {
        // Commas and blanks both separate words, and a run of them counts as one separator. A
        // number that is malformed or beyond 32 bits reads as 0, and missing ones stay 0. In the
        // packing row 258 is 1 * 256 + 2 and gives italic 1 and underline 2, while 16777471 keeps
        // only its low 16 bits, 255, and gives 0 and 255.
        const char* value;
        bool read;
        // Null for the two long values, where only success and the length of the face are checked.
        const char* fields;   // Fields() of what is read
    } cases[] = {
        {nullptr, false, ""},
        {"", false, ""},
        {",,,,", false, ""},
        {" \t\r\n", false, ""},
        // nine words: no face; twelve: the last three joined by single blanks
        {"-16,0,0,0,400,0,0,0,34", true, "-16,0,0,0,400,0,0,0,0,0,0,0,34|"},
        {"-16,0,0,0,400,0,0,0,34,Times,New,Roman", true, "-16,0,0,0,400,0,0,0,0,0,0,0,34|Times New Roman"},
        {"-16 0\t0\r\n0,400,,0,,0,0,0,Arial  Black", true, "-16,0,0,0,400,0,0,0,0,0,0,0,0|Arial Black"},
        {"a,b", true, "0,0,0,0,0,0,0,0,0,0,0,0,0|"},
        {"99999999999,-99999999999,2147483647,-2147483648,2147483648", true,
         "0,0,2147483647,-2147483648,0,0,0,0,0,0,0,0,0|"},
        {"12x,+5,-,0x10,1e3", true, "0,5,0,0,0,0,0,0,0,0,0,0,0|"},
        // a packing word gives its second byte first; more than 16 bits keeps the low two bytes
        {"0,0,0,0,0,258,65535,16777471,-1", true, "0,0,0,0,0,1,2,255,255,0,255,255,255|"},
        {face40.c_str(), true, nullptr},
        {long200.c_str(), true, nullptr},
    };
    for (const auto& c : cases) {
        LOGFONTA f;
        // Filled with a value other than zero, so a field the parser leaves unset differs from the
        // expected 0.
        std::memset(&f, 0x5A, sizeof f);
        BOOL read = ParseFontSetting(c.value, f);
        EXPECT_EQ(c.read, read != FALSE) << (c.value ? c.value : "(null)");
        if (read && c.fields) {
            EXPECT_EQ(c.fields, Fields(f)) << c.value;
        }
        if (read) {
            // At most 31 characters, so the closing NUL lies within the array.
            EXPECT_LE(std::strlen(f.lfFaceName), 31u) << c.value;
        }
    }
    LOGFONTA f;
    // The face word is cut to 31 characters, which leaves no room for " tail".
    ASSERT_TRUE(ParseFontSetting(("1,2,3,4,5,6,7,8,9," + face40 + " tail").c_str(), f));
    EXPECT_EQ(std::string(31, 'a'), f.lfFaceName);   // each word cut to 31, the whole to 31
    ASSERT_TRUE(ParseFontSetting(long200.c_str(), f));
    EXPECT_EQ(std::string(31, 'x'), f.lfFaceName);
}

TEST(FontSetting, DefaultIsTenPoints)
{
    // Ten points are 10/72 inch, and the fraction is dropped, not rounded: 96 * 10 / 72 = 13.3
    // gives -13, and 120 * 10 / 72 = 16.7 gives -16. A negative lfHeight asks for character height
    // rather than cell height. A resolution of 0 gives 0.
    const struct {
        int logPixelsY;
        long height;
    } cases[] = {{96, -13}, {72, -10}, {120, -16}, {0, 0}};
    for (const auto& c : cases) {
        LOGFONTA f = DefaultGopherFont(c.logPixelsY);
        EXPECT_EQ(c.height, f.lfHeight) << c.logPixelsY;
        EXPECT_EQ(400, f.lfWeight);
        EXPECT_EQ(0x22, f.lfPitchAndFamily);
        EXPECT_STREQ("MS Sans Serif", f.lfFaceName);
        EXPECT_EQ(0, f.lfWidth + f.lfEscapement + f.lfOrientation + f.lfItalic + f.lfCharSet + f.lfQuality);
    }
}
