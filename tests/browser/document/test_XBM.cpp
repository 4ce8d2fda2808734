// The X bitmap parser: the fixtures of xbitmaps and pbmtoxbm against the rows xbmtopbm
// gives, a table of texts, and bad input; each text in an exact-size heap block.
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "browser/document/include/Image.h"
#include "generic/shared/HTAlloc.h"

namespace {

// Checks XBM_Parse by reducing each result to hex text that plain string comparison can judge.
// Parse runs the parser on a heap copy and turns its bottom-up, 4-byte-aligned rows into a
// top-down string. PbmRows makes the same form from a raw portable bitmap, so the fixture test can
// compare the two directly. The table test builds its texts with Xbm and WithNul or spells them
// out, and holds literal strings against them. A file that can't be opened reads as an empty
// string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The defaults describe a refused text: rows stays empty and paddingZero stays true when the
// parser returns null, so both mean something only once bitmap is set.
struct Parsed {
    bool bitmap = false;
    int32_t width = 0, height = 0;
    std::string rows;   // top row first, (width + 7) / 8 bytes each, in hex
    bool paddingZero = true;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    // No terminating NUL is copied, so the parser has only the length to tell it where the text
    // ends.
    std::unique_ptr<char[]> copy(new char[text.size() ? text.size() : 1]);
    memcpy(copy.get(), text.data(), text.size());
    uint8_t* bits = XBM_Parse(copy.get(), static_cast<int32_t>(text.size()), &p.width, &p.height);
    if (!bits) return p;
    p.bitmap = true;
    size_t bytes = (static_cast<size_t>(p.width) + 7) / 8;
    // Rows are stored padded to a multiple of 4 bytes: width 10 needs 2 bytes and takes 4, width
    // 33 needs 5 and takes 8.
    size_t stride = (bytes + 3) & ~static_cast<size_t>(3);
    // The bottom row is stored first, so counting y down yields the top row first.
    for (int32_t y = p.height - 1; y >= 0; y--) {
        const uint8_t* row = bits + static_cast<size_t>(y) * stride;
        for (size_t x = 0; x < stride; x++) {
            // Padding stays out of the hex text; one nonzero byte clears the flag for the whole
            // bitmap.
            if (x >= bytes) {
                p.paddingZero = p.paddingZero && row[x] == 0;
                continue;
            }
            char hex[3];
            snprintf(hex, sizeof hex, "%02x", row[x]);
            p.rows += hex;
        }
        if (y) p.rows += ' ';
    }
    // The parser's block passes to the caller and came from the HT allocator, so HT_Free releases
    // it, not delete.
    HT_Free(bits);
    return p;
}

// A raw portable bitmap's rows in the same form.
std::string PbmRows(const std::string& pbm, int32_t* width, int32_t* height) {
    size_t at = 0;
    // Skips blanks, then takes everything up to the next blank, and leaves at on that blank.
    auto word = [&]() {
        while (at < pbm.size() && isspace(static_cast<unsigned char>(pbm[at]))) at++;
        size_t start = at;
        while (at < pbm.size() && !isspace(static_cast<unsigned char>(pbm[at]))) at++;
        return pbm.substr(start, at - start);
    };
    // The caller's width and height keep their values when the signature is wrong.
    if (word() != "P4") return "";
    *width = std::stoi(word());
    *height = std::stoi(word());
    // Exactly one blank parts the height from the pixels. Skipping more could swallow pixel bytes
    // that happen to equal a blank, such as 0x20.
    at++;
    size_t bytes = (static_cast<size_t>(*width) + 7) / 8;
    std::string rows;
    for (int32_t y = 0; y < *height; y++) {
        for (size_t x = 0; x < bytes; x++) {
            char hex[3];
            // The cast matters where char is signed: 0x80 would widen to ffffff80 and be cut to
            // "ff" by the 3-byte buffer.
            snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(pbm[at++]));
            rows += hex;
        }
        if (y + 1 < *height) rows += ' ';
    }
    return rows;
}

// Each .xbm needs a .pbm of the same stem beside it, which supplies the expected size and rows.
TEST(XBMTest, FixturesGiveTheRowsOfXbmtopbm) {
    std::filesystem::path folder = std::filesystem::path(TARNWELL_FIXTURES) / "browser/document/images/xbm";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xbm") continue;
        files++;
        std::filesystem::path pbm = entry.path();
        pbm.replace_extension(".pbm");
        int32_t width = 0, height = 0;
        std::string expected = PbmRows(Read(pbm), &width, &height);
        Parsed p = Parse(Read(entry.path()));
        std::string name = entry.path().filename().string();
        ASSERT_TRUE(p.bitmap) << name;
        EXPECT_EQ(p.width, width) << name;
        EXPECT_EQ(p.height, height) << name;
        EXPECT_EQ(p.rows, expected) << name;
        EXPECT_TRUE(p.paddingZero) << name;
    }
    // Without this count an empty folder would pass, since the loop would check nothing.
    EXPECT_GT(files, 0) << "no fixtures in " << folder;
}

// The size is only declared, not matched to the values, so cases can supply too few or too many.
// The default 10 by 2 takes 2 bytes a row, 4 in all.
std::string Xbm(const std::string& values, int width = 10, int height = 2, const std::string& type = "unsigned char") {
    return "#define a_width " + std::to_string(width) + "\n#define a_height " + std::to_string(height) +
           "\nstatic " + type + " a_bits[] = {\n" + values + "};\n";
}

std::string WithNul() {
    static const char text[] = "#define a_width 8\n#define\0a_height 1\nstatic char a_bits[] = {0x01};";
    // The explicit length keeps the text after the embedded NUL, where a plain conversion would
    // stop at "#define"; the 1 taken off is the literal's own terminator.
    return std::string(text, sizeof text - 1);
}

TEST(XBMTest, Texts) {
    struct Case {
        const char* name;
        std::string text;
        const char* rows;   // none: no bitmap
        int width, height;
    };
    std::string longLine = Xbm(std::string(600, ' ') + "0x01, 0x02, 0x03, 0x04", 10, 2);
    std::string many = "0x01, 0x02, 0x03, 0x04";
    for (int i = 0; i < 1000000; i++) many += ", 0xff";
    // Expected bytes are the file's with their bits reversed, as the format puts the leftmost
    // pixel in the lowest bit: 0x0f gives f0, 0x03 gives c0. With shorts at width 8, 0x0201 splits
    // into 01 and 02, and only 01 is kept, as 80.
    const Case cases[] = {
        {"width 10: 2 bytes and 2 of padding, 0x01 becomes 0x80", Xbm("0x01, 0x02, 0x03, 0x04"), "8040 c020", 10, 2},
        {"0X and bare values", Xbm("0X1f, 1f, 0x3, f0"), "f8f8 c00f", 10, 2},
        {"CR line ends", "#define a_width 8\r#define a_height 1\rstatic char a_bits[] = {\r0x0f};\r", "f0", 8, 1},
        {"CR LF line ends", "#define a_width 8\r\n#define a_height 1\r\nstatic char a_bits[] = {\r\n0x0f};", "f0", 8, 1},
        {"the values on the static line", "#define width 8\n#define height 2\nstatic char x[] = { 0x01, 0x02 };", "80 40", 8, 2},
        {"a name without _ is the whole word", "#define width 3\n#define height 1\nstatic char b[] = {0x07};", "e0", 3, 1},
        {"hot spots and colours are ignored", "#define a_width 8\n#define a_height 1\n#define a_x_hot 3\n#define a_ncolors 2\n"
                                              "static char a_bits[] = {0x80};", "01", 8, 1},
        {"600-character lines", longLine, "8040 c020", 10, 2},
        {"surplus values are ignored", Xbm(many), "8040 c020", 10, 2},
        {"missing values are 0", Xbm("0x01"), "8000 0000", 10, 2},
        {"text ending mid-value", "#define a_width 8\n#define a_height 2\nstatic char a_bits[] = {0x01, 0x0", "80 00", 8, 2},
        {"no closing brace", "#define a_width 8\n#define a_height 1\nstatic char a_bits[] = {0x01", "80", 8, 1},
        {"a NUL counts as a blank", WithNul(),
         "80", 8, 1},
        {"short values: two bytes, low first", Xbm("0x0201, 0x0403", 10, 2, "short"), "8040 c020", 10, 2},
        {"short rows keep their first bytes", Xbm("0x0201, 0x0403", 8, 2, "unsigned short"), "80 c0", 8, 2},
        {"missing width", "#define a_height 1\nstatic char a_bits[] = {0x01};", nullptr, 0, 0},
        {"missing height", "#define a_width 1\nstatic char a_bits[] = {0x01};", nullptr, 0, 0},
        {"a pointer", "#define a_width 8\n#define a_height 1\nstatic char *a_bits[] = {0x01};", nullptr, 0, 0},
        {"static int", Xbm("0x01", 8, 1, "int"), nullptr, 0, 0},
        {"no array", "#define a_width 8\n#define a_height 1\n", nullptr, 0, 0},
        {"-5", "#define a_width -5\n#define a_height 1\nstatic char a_bits[] = {0x01};", nullptr, 0, 0},
        {"100000 x 100000", Xbm("0x01", 100000, 100000), nullptr, 0, 0},
        {"32768 wide", Xbm("0x01", 32768, 1), nullptr, 0, 0},
        {"over the pixel cap", Xbm("0x01", 32767, 32767), nullptr, 0, 0},
        {"garbage", "\x01\xff{}}{,,0x#define static", nullptr, 0, 0},
        {"nothing", "", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.text);
        ASSERT_EQ(p.bitmap, c.rows != nullptr) << c.name;
        // A refused text ends here: comparing a string with a null rows pointer would be
        // undefined.
        if (!c.rows) continue;
        EXPECT_EQ(p.rows, c.rows) << c.name;
        EXPECT_EQ(p.width, c.width) << c.name;
        EXPECT_EQ(p.height, c.height) << c.name;
        EXPECT_TRUE(p.paddingZero) << c.name;
    }
}

}  // namespace
