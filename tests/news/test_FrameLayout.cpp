// The "Splitter" values both ways for both layouts, and the pane fonts' setting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "news/FrameLayout.h"
#include "suite/framework/FontSetting.h"

// Checks the two conversions behind the frame's settings. The first test turns four splitter
// numbers into an outer and an inner pane pair, feeds the pairs back and expects the same four
// numbers, so nothing may be clamped on the way. The second reads font settings into a LOGFONTA
// that was filled beforehand and checks it field by field, then formats one font as text and reads
// that back.
TEST(FrameLayout, SplitterValuesBothWays)
{
    const struct {
        int columns;
        SplitterValues values;
        bool outerRows;
    } cases[] = {
        {1, kDefaultSplitter, true},
        {2, kDefaultSplitter, false},
        {1, {-5, -7, 100000, -1}, true},   // the splitter itself takes negatives as 0
        {0, {10, 20, 30, 40}, false},       // any value but 1 stacks
        {2, {3, 4, -5, 6}, false},
    };
    for (const auto& c : cases) {
        SplitterLayout l = SplitterFromValues(c.columns, c.values);
        EXPECT_EQ(l.outerRows, c.outerRows) << c.columns;
        EXPECT_EQ(l.outer.ideal, c.values.right);
        EXPECT_EQ(l.outer.minimum, c.values.left);
        EXPECT_EQ(l.inner.ideal, c.values.bottom);
        EXPECT_EQ(l.inner.minimum, c.values.top);
        SplitterValues back = SplitterToValues(l.outer, l.inner);
        EXPECT_EQ(back.left, c.values.left);
        EXPECT_EQ(back.top, c.values.top);
        EXPECT_EQ(back.right, c.values.right);
        EXPECT_EQ(back.bottom, c.values.bottom);
    }
}

TEST(FrameLayout, FontSetting)
{
    // The face name field holds 32 bytes including its ending zero, so 40 letters must come back
    // as 31.
    const std::string face40(40, 'F');
    const struct {
        const char* name;
        std::string value;
        int dpi;
        bool defaulted;
        long height, width, weight;
        // The numbers after the weight carry two byte fields each, high byte first: 257 is 0x0101
        // and sets italic and underline to 1, 512 is 0x0200 and gives strike 2 and charset 0, and
        // 770 is 0x0302 and leaves 2 in the pitch.
        int italic, underline, strike, charset, pitch;
        std::string face;
    } cases[] = {
        {"missing", "", 96, true, -13, 0, 400, 0, 0, 0, 0, 0x22, "MS Sans Serif"},
        {"missing at 120 dpi", "", 120, true, -16, 0, 400, 0, 0, 0, 0, 0x22, "MS Sans Serif"},
        {"a face with blanks", "-12,0,0,0,700,0,0,0,34,MS Sans Serif", 96, false, -12, 0, 700, 0, 0, 0, 0, 34,
         "MS Sans Serif"},
        {"a 40-character face", "-12,0,0,0,400,0,0,0,0," + face40, 96, false, -12, 0, 400, 0, 0, 0, 0, 0,
         std::string(31, 'F')},
        {"missing words", "-20,5", 96, false, -20, 5, 0, 0, 0, 0, 0, 0, ""},
        {"positive height", "16,0,0,0,400,0,0,0,0,Arial", 96, false, 16, 0, 400, 0, 0, 0, 0, 0, "Arial"},
        {"byte pairs", "-11,0,0,0,400,257,512,0,770,Courier New", 96, false, -11, 0, 400, 1, 1, 2, 0, 2,
         "Courier New"},
        {"junk words", "a,b,c", 96, false, 0, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        LOGFONTA f;
        // A field the reader leaves untouched shows up as 0x55 bytes instead of the zeros expected
        // for missing or junk words.
        std::memset(&f, 0x55, sizeof f);
        bool defaulted = FontFromSetting(c.value.empty() ? nullptr : c.value.c_str(), c.dpi, f);
        EXPECT_EQ(defaulted, c.defaulted) << c.name;
        EXPECT_EQ(f.lfHeight, c.height) << c.name;
        EXPECT_EQ(f.lfWidth, c.width) << c.name;
        EXPECT_EQ(f.lfWeight, c.weight) << c.name;
        EXPECT_EQ(f.lfItalic, c.italic) << c.name;
        EXPECT_EQ(f.lfUnderline, c.underline) << c.name;
        EXPECT_EQ(f.lfStrikeOut, c.strike) << c.name;
        EXPECT_EQ(f.lfCharSet, c.charset) << c.name;
        EXPECT_EQ(f.lfPitchAndFamily, c.pitch) << c.name;
        EXPECT_EQ(std::string(f.lfFaceName), c.face) << c.name;
    }
    LOGFONTA f;
    EXPECT_TRUE(FontFromSetting("", 96, f));   // empty as missing
    // What is written reads back the same.
    FontFromSetting("-12,0,0,0,700,1,0,0,34,MS Sans Serif", 96, f);
    LOGFONTA back;
    EXPECT_FALSE(FontFromSetting(FormatFontSetting(f), 96, back));
    // This compares the bytes after the face name's ending zero too, so the reader has to set the
    // whole structure, not just the visible text.
    EXPECT_EQ(std::memcmp(&f, &back, sizeof f), 0);
}
