// Style sheets: font specs both ways, the defaults, fonts by style and font bits
// through the font seam, printer copies, and the [Styles] keys, natively through the
// INI reader and under Wine through the real profile API and real fonts.
#include "browser/document/include/StyleSheet.h"

#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "browser/document/include/FontProvider.h"
#include "browser/shell/Preferences.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/browser/shell/PrefsTestFiles.h"
#include "tests/generic/shared/TestHeap.h"
#include "tests/support/AlertRecorder.h"

namespace {

struct FontSpecRow {
    const char* text;
    int dpi;
    const char* face;
    LONG weight;
    LONG height;
    int italic;
    int underline;
    const char* formatted;   // at the same resolution
};

const FontSpecRow kSpecs[] = {
    {"Arial,Bold,10,Italic,NoUnderline", 72, "Arial", 700, -10, 1, 0, "Arial,Bold,10,Italic,NoUnderline"},
    {"Arial", 72, "Arial", 400, 0, 0, 0, "Arial,NoBold,0,NoItalic,NoUnderline"},
    {"Times New Roman,NoBold,12,NoItalic,NoUnderline", 300, "Times New Roman", 400, -50, 0, 0,
     "Times New Roman,NoBold,12,NoItalic,NoUnderline"},
    {"Courier New,bold,9,italics,underlined", 72, "Courier New", 700, -9, 1, 1, "Courier New,Bold,9,Italic,Underline"},
    {"X,Bol,abc,Ital,Under", 72, "X", 400, 0, 0, 0, "X,NoBold,0,NoItalic,NoUnderline"},
    {"", 72, "", 400, 0, 0, 0, ",NoBold,0,NoItalic,NoUnderline"},
    {",,,,", 72, "", 400, 0, 0, 0, ",NoBold,0,NoItalic,NoUnderline"},
    {"A,,14", 72, "A", 400, -14, 0, 0, "A,NoBold,14,NoItalic,NoUnderline"},
    {"F,NoBold,99999999", 72, "F", 400, -32767, 0, 0, "F,NoBold,32767,NoItalic,NoUnderline"},
    {"F,NoBold,-99999999999", 300, "F", 400, 32767, 0, 0, "F,NoBold,7865,NoItalic,NoUnderline"},
    {"0123456789012345678901234567890123456789,Bold", 72, "0123456789012345678901234567890", 700, 0, 0, 0,
     "0123456789012345678901234567890,Bold,0,NoItalic,NoUnderline"},
};

TEST(FontSpec, ParseAndFormat) {
    for (const FontSpecRow& row : kSpecs) {
        LOGFONTA font;
        memset(&font, 0x55, sizeof font);
        FontSpec_Parse(row.text, &font, row.dpi);
        EXPECT_STREQ(font.lfFaceName, row.face) << row.text;
        EXPECT_EQ(font.lfWeight, row.weight) << row.text;
        EXPECT_EQ(font.lfHeight, row.height) << row.text;
        EXPECT_EQ(font.lfItalic, row.italic) << row.text;
        EXPECT_EQ(font.lfUnderline, row.underline) << row.text;
        EXPECT_EQ(font.lfStrikeOut, 0) << row.text;
        EXPECT_EQ(font.lfWidth, 0) << row.text;
        char text[256];
        FontSpec_Format(&font, text, sizeof text, row.dpi);
        EXPECT_STREQ(text, row.formatted) << row.text;
    }
    LOGFONTA font = {};
    font.lfHeight = -50;
    char text[256];
    FontSpec_Format(&font, text, sizeof text, 300);
    EXPECT_STREQ(text, ",NoBold,12,NoItalic,NoUnderline");
    FontSpec_Format(&font, text, 8, 300);
    EXPECT_STREQ(text, ",NoBold");
}

TEST(FontSpec, NoMemoryForTheCopyShowsTheBox) {
    AlertRecorder alerts;
    LOGFONTA font;
    memset(&font, 0x55, sizeof font);
    {
        FailingHeap heap(0);
        FontSpec_Parse("Arial,Bold,10", &font, 72);
    }
    EXPECT_STREQ(font.lfFaceName, "");
    EXPECT_EQ(font.lfWeight, 400);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find("Cannot malloc 0xe bytes."), std::string::npos) << alerts.shown()[0].text;
}

class StyleSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        StyleSheet_FreeAll();
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        UseIni(WriteIni(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini", ""));
    }
    void TearDown() override { StyleSheet_FreeAll(); }
};

StyleSheet* NewDefaultSheet() {
    StyleSheet* sheet = static_cast<StyleSheet*>(calloc(1, sizeof(StyleSheet)));
    StyleSheet_SetDefaults(sheet);
    StyleSheet_MeasureTab(sheet);
    return sheet;
}

TEST_F(StyleSheetTest, DefaultsOfTheFourteenStyles) {
    StyleSheet_Init();
    StyleSheet* sheet = StyleSheet_Find("MixedMedium");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Hash_Count(gStyleSheets), 1);
    EXPECT_EQ(StyleSheet_Find("mixedmedium"), nullptr);
    const int geometry[] = {10, 20, 4, 4, 12, 20, 30, 2, 72};
    const int got[] = {sheet->leftMargin, sheet->topMargin,  sheet->imageGap,    sheet->controlGap, sheet->lineUnit,
                       sheet->indentStep, sheet->ruleHeight, sheet->imageBorder, sheet->resolution};
    for (int i = 0; i < 9; i++) EXPECT_EQ(got[i], geometry[i]) << i;
    const struct {
        int wrap, collapse, before, after, indent;
        const char* face;
        LONG height;
        LONG weight;
        int italic;
    } rows[STYLE_COUNT] = {
        {1, 1, 0, 0, 0, "Times New Roman", -12, 400, 0}, {1, 1, 0, 1, 0, "Times New Roman", -18, 700, 0},
        {1, 1, 1, 1, 0, "Times New Roman", -16, 700, 0}, {1, 1, 1, 1, 0, "Times New Roman", -16, 400, 0},
        {1, 1, 0, 1, 0, "Times New Roman", -14, 700, 0}, {1, 1, 0, 1, 0, "Times New Roman", -14, 400, 0},
        {1, 1, 0, 1, 0, "Times New Roman", -14, 700, 0}, {1, 1, 0, 0, 0, "Times New Roman", -14, 400, 0},
        {0, 0, 0, 0, 0, "Courier New", -12, 400, 0},     {1, 0, 0, 0, 0, "Times New Roman", -12, 400, 0},
        {1, 0, 0, 0, 0, "Times New Roman", -12, 400, 0}, {0, 0, 0, 0, 0, "Courier New", -12, 400, 0},
        {1, 1, 0, 0, 0, "Times New Roman", -12, 400, 1}, {1, 1, 0, 0, 1, "Times New Roman", -12, 400, 1},
    };
    for (int style = 0; style < STYLE_COUNT; style++) {
        const StyleEntry* e = sheet->styles[style];
        ASSERT_NE(e, nullptr) << style;
        EXPECT_EQ(e->wrap, rows[style].wrap) << gStyleNames[style];
        EXPECT_EQ(e->collapse, rows[style].collapse) << gStyleNames[style];
        EXPECT_EQ(e->spaceBefore, rows[style].before) << gStyleNames[style];
        EXPECT_EQ(e->spaceAfter, rows[style].after) << gStyleNames[style];
        EXPECT_EQ(e->indent, rows[style].indent) << gStyleNames[style];
        EXPECT_STREQ(e->variants[0].logFont.lfFaceName, rows[style].face) << gStyleNames[style];
        EXPECT_EQ(e->variants[0].logFont.lfHeight, rows[style].height) << gStyleNames[style];
        EXPECT_EQ(e->variants[0].logFont.lfWeight, rows[style].weight) << gStyleNames[style];
        EXPECT_EQ(e->variants[0].logFont.lfItalic, rows[style].italic) << gStyleNames[style];
    }
    EXPECT_STREQ(gStyleNames[STYLE_PRE], "Pre");
}

TEST_F(StyleSheetTest, FontBitsMakeVariantsOnFirstUse) {
    StyleSheet* sheet = NewDefaultSheet();
    StyleSheet_Add("Test", sheet);
    FontVariant* plain = StyleSheet_GetFont(sheet, STYLE_H2, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(StyleSheet_GetFont(sheet, STYLE_H2, 0), plain);
    for (int bits = 1; bits < FONT_VARIANTS; bits++) {
        FontVariant* v = StyleSheet_GetFont(sheet, STYLE_H2, bits);
        ASSERT_NE(v, nullptr) << bits;
        EXPECT_NE(v->font, nullptr);
        EXPECT_EQ(v->logFont.lfHeight, -16) << bits;
        EXPECT_EQ(v->logFont.lfWeight, 700) << bits;   // H2 is bold already
        EXPECT_EQ(v->logFont.lfItalic != 0, (bits & FONT_ITALIC) != 0) << bits;
        EXPECT_EQ(v->logFont.lfUnderline != 0, (bits & FONT_UNDERLINE) != 0) << bits;
        EXPECT_EQ(v->logFont.lfStrikeOut != 0, (bits & FONT_STRIKEOUT) != 0) << bits;
        bool fixed = (bits & FONT_FIXED) != 0;
        EXPECT_EQ(std::string(v->logFont.lfFaceName), fixed ? "Courier New" : "Times New Roman") << bits;
        if (fixed) {
            EXPECT_EQ(v->logFont.lfPitchAndFamily, FF_MODERN | FIXED_PITCH) << bits;
        }
        EXPECT_GT(v->metrics.tmHeight, 0) << bits;
    }
    EXPECT_EQ(StyleSheet_GetFont(sheet, STYLE_NORMAL, 1)->logFont.lfWeight, 700);
    EXPECT_EQ(StyleSheet_GetFont(sheet, STYLE_NORMAL, 0)->logFont.lfWeight, 400);
    EXPECT_EQ(StyleSheet_GetFont(sheet, STYLE_COUNT, 0), nullptr);
    EXPECT_EQ(StyleSheet_GetFont(sheet, 0, FONT_VARIANTS), nullptr);
}

// Fixed pitch in real fonts: equal widths of narrow and wide letters; the bit that
// says fixed pitch is clear for such a font.
TEST_F(StyleSheetTest, FixedBitGivesAFixedPitchFontAndTheTabIsMeasured) {
    StyleSheet* sheet = NewDefaultSheet();
    StyleSheet_Add("Test", sheet);
    for (int style : {STYLE_NORMAL, STYLE_H1, STYLE_ADDRESS}) {
        FontVariant* fixed = StyleSheet_GetFont(sheet, style, FONT_FIXED);
        FontVariant* plain = StyleSheet_GetFont(sheet, style, 0);
        ASSERT_NE(fixed, nullptr);
        ASSERT_NE(plain, nullptr);
        SIZE narrow, wide;
        ASSERT_TRUE(Font_TextExtent(nullptr, fixed->font, "iiiiiiii", 8, &narrow));
        ASSERT_TRUE(Font_TextExtent(nullptr, fixed->font, "WWWWWWWW", 8, &wide));
        EXPECT_EQ(narrow.cx, wide.cx) << gStyleNames[style];
        EXPECT_EQ(fixed->metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << gStyleNames[style];
        ASSERT_TRUE(Font_TextExtent(nullptr, plain->font, "iiiiiiii", 8, &narrow));
        ASSERT_TRUE(Font_TextExtent(nullptr, plain->font, "WWWWWWWW", 8, &wide));
        EXPECT_LT(narrow.cx, wide.cx) << gStyleNames[style];
        EXPECT_NE(plain->metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << gStyleNames[style];
    }
    SIZE tab;
    ASSERT_TRUE(Font_TextExtent(nullptr, StyleSheet_GetFont(sheet, STYLE_PRE, 0)->font, "12345678", 8, &tab));
    EXPECT_GT(tab.cx, 20);
    EXPECT_EQ(sheet->tabWidth, tab.cx);
}

HFONT no_font(const LOGFONTA*) { return nullptr; }

TEST_F(StyleSheetTest, AFailingProviderGivesNoVariantAndTab20) {
    FontProvider failing = {};
    failing.createFont = no_font;
    FontProvider previous = Font_SetProvider(failing);
    StyleSheet* sheet = NewDefaultSheet();
    EXPECT_EQ(StyleSheet_GetFont(sheet, STYLE_NORMAL, 0), nullptr);
    EXPECT_EQ(StyleSheet_GetFont(sheet, STYLE_PRE, FONT_BOLD), nullptr);
    EXPECT_EQ(sheet->tabWidth, 20);
    Font_SetProvider(previous);
    StyleSheet_Add("Test", sheet);
}

TEST_F(StyleSheetTest, PrinterCopyAt300DotsPerInch) {
    StyleSheet_Init();
    StyleSheet* screen = StyleSheet_Find("MixedMedium");
    ASSERT_NE(StyleSheet_GetFont(screen, STYLE_NORMAL, 0), nullptr);
    StyleSheet* printer = StyleSheet_ForPrinter("MixedMedium", 300);
    ASSERT_NE(printer, nullptr);
    EXPECT_NE(printer, screen);
    EXPECT_STREQ(printer->name, "__MixedMedium_Printer_300");
    EXPECT_EQ(printer->leftMargin, 41);
    EXPECT_EQ(printer->topMargin, 83);
    EXPECT_EQ(printer->imageGap, 16);
    EXPECT_EQ(printer->controlGap, 16);
    EXPECT_EQ(printer->lineUnit, 49);
    EXPECT_EQ(printer->indentStep, 83);
    EXPECT_EQ(printer->ruleHeight, 124);
    EXPECT_EQ(printer->imageBorder, 8);
    EXPECT_EQ(printer->resolution, 300);
    EXPECT_EQ(printer->tabWidth, static_cast<int32_t>(screen->tabWidth * static_cast<double>(300.0f / 72.0f)));
    EXPECT_EQ(printer->styles[STYLE_NORMAL]->variants[0].logFont.lfHeight, -49);
    EXPECT_EQ(printer->styles[STYLE_H1]->variants[0].logFont.lfHeight, -74);   // -18 x 4.1666665
    for (const FontVariant& v : printer->styles[STYLE_NORMAL]->variants) EXPECT_EQ(v.font, nullptr);
    FontVariant* font = StyleSheet_GetFont(printer, STYLE_NORMAL, FONT_ITALIC);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->logFont.lfHeight, -49);
    EXPECT_EQ(StyleSheet_ForPrinter("MixedMedium", 300), printer);
    EXPECT_NE(StyleSheet_ForPrinter("MixedMedium", 600), printer);
    EXPECT_EQ(StyleSheet_ForPrinter("Missing", 300), nullptr);
    EXPECT_EQ(screen->leftMargin, 10);
}

TEST_F(StyleSheetTest, PrinterCopyOfALongName) {
    std::string name(255, 'n');
    StyleSheet_Add(name.c_str(), NewDefaultSheet());
    ASSERT_NE(StyleSheet_Find(name.c_str()), nullptr);
    StyleSheet* printer = StyleSheet_ForPrinter(name.c_str(), 300);
    ASSERT_NE(printer, nullptr);
    std::string key = "__" + name + "_Printer_300";
    EXPECT_EQ(printer->name, key);
    EXPECT_EQ(StyleSheet_Find(key.c_str()), printer);
    EXPECT_EQ(StyleSheet_ForPrinter(name.c_str(), 300), printer);
    StyleSheet* big = StyleSheet_ForPrinter(name.c_str(), 2147483647);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->styles[STYLE_NORMAL]->variants[0].logFont.lfHeight, -32767);
}

// Records what the profile calls write.
std::vector<std::string> gWrites;
int record_write(const char* section, const char* key, const char* value, const char* file) {
    gWrites.push_back(std::string(section) + "/" + key + "=" + (value ? value : ""));
    return Profile_SystemStore().writeString(section, key, value, file);
}

class WriteRecorder {
public:
    WriteRecorder() {
        gWrites.clear();
        ProfileStore store = {};
        store.writeString = record_write;
        previous_ = Profile_SetStore(store);
    }
    ~WriteRecorder() { Profile_SetStore(previous_); }

private:
    ProfileStore previous_;
};

TEST_F(StyleSheetTest, InitWritesBackTheSheetsItCreated) {
    {
        WriteRecorder writes;
        StyleSheet_Init();
        ASSERT_EQ(gWrites.size(), 16u);
        EXPECT_EQ(gWrites[0], "Styles/Count_Style_Sheets=1");
        EXPECT_EQ(gWrites[1], "Styles/StyleSheet_Name_1=MixedMedium");
        EXPECT_EQ(gWrites[2], "Styles/MixedMedium_Normal_font=Times New Roman,NoBold,12,NoItalic,NoUnderline");
        EXPECT_EQ(gWrites[13], "Styles/MixedMedium_Pre_font=Courier New,NoBold,12,NoItalic,NoUnderline");
        EXPECT_EQ(gWrites[15], "Styles/MixedMedium_BlockQuote_font=Times New Roman,NoBold,12,Italic,NoUnderline");
    }
    {
        // Everything is stored now: nothing is created, nothing written.
        WriteRecorder writes;
        StyleSheet_Init();
        EXPECT_TRUE(gWrites.empty());
    }
    {
        snprintf(gPrefs.defaultStyleSheet, sizeof gPrefs.defaultStyleSheet, "%s", "Large");
        WriteRecorder writes;
        StyleSheet_Init();
        ASSERT_EQ(gWrites.size(), 31u);
        EXPECT_EQ(gWrites[0], "Styles/Count_Style_Sheets=2");
        EXPECT_EQ(gWrites[16], "Styles/StyleSheet_Name_2=Large");
    }
    EXPECT_NE(StyleSheet_Find("Large"), nullptr);
}

TEST_F(StyleSheetTest, IniRoundTrip) {
    UseIni(WriteIni("round_trip.ini",
                    "[Styles]\r\nCount_Style_Sheets=3\r\nStyleSheet_Name_1=Small\r\nStyleSheet_Name_2=\r\n"
                    "StyleSheet_Name_3=Small\r\nSmall_Normal_font=Arial,Bold,10,Italic,NoUnderline\r\n"
                    "Small_Pre_font=Lucida Console,NoBold,9\r\nSmall_H1_font=garbage\r\n"));
    StyleSheet_Init();
    EXPECT_EQ(Hash_Count(gStyleSheets), 2);   // Small, then the missing MixedMedium
    StyleSheet* small = StyleSheet_Find("Small");
    ASSERT_NE(small, nullptr);
    const LOGFONTA& normal = small->styles[STYLE_NORMAL]->variants[0].logFont;
    EXPECT_STREQ(normal.lfFaceName, "Arial");
    EXPECT_EQ(normal.lfHeight, -10);
    EXPECT_EQ(normal.lfWeight, 700);
    EXPECT_EQ(normal.lfItalic, 1);
    EXPECT_STREQ(small->styles[STYLE_PRE]->variants[0].logFont.lfFaceName, "Lucida Console");
    EXPECT_EQ(small->styles[STYLE_H1]->variants[0].logFont.lfHeight, 0);
    EXPECT_EQ(small->styles[STYLE_H2]->variants[0].logFont.lfHeight, -16);   // not in the file: the default
    // Written back and read again into fresh sheets: the same fonts.
    std::map<std::string, std::string> before;
    for (const char* name : {"Small", "MixedMedium"}) {
        for (int style = 0; style < STYLE_COUNT; style++) {
            char text[256];
            FontSpec_Format(&StyleSheet_Find(name)->styles[style]->variants[0].logFont, text, sizeof text, 72);
            before[std::string(name) + gStyleNames[style]] = text;
        }
    }
    StyleSheet_FreeAll();
    gStyleSheets = Hash_New();
    EXPECT_EQ(StyleSheet_ReadAll(), 2);
    for (const char* name : {"Small", "MixedMedium"}) {
        StyleSheet* sheet = StyleSheet_Find(name);
        ASSERT_NE(sheet, nullptr) << name;
        for (int style = 0; style < STYLE_COUNT; style++) {
            char text[256];
            FontSpec_Format(&sheet->styles[style]->variants[0].logFont, text, sizeof text, 72);
            EXPECT_EQ(before[std::string(name) + gStyleNames[style]], text) << name << " " << gStyleNames[style];
        }
    }
}

TEST_F(StyleSheetTest, ThousandSheetsCountedFewNamed) {
    UseIni(WriteIni("thousand.ini", "[Styles]\r\nCount_Style_Sheets=1000\r\nStyleSheet_Name_7=Seven\r\n"
                                    "StyleSheet_Name_999=Last\r\nStyleSheet_Name_1001=Beyond\r\n"));
    gStyleSheets = Hash_New();
    EXPECT_EQ(StyleSheet_ReadAll(), 1000);
    EXPECT_EQ(Hash_Count(gStyleSheets), 2);
    EXPECT_NE(StyleSheet_Find("Seven"), nullptr);
    EXPECT_NE(StyleSheet_Find("Last"), nullptr);
    EXPECT_EQ(StyleSheet_Find("Beyond"), nullptr);
}

TEST_F(StyleSheetTest, CopyClearsHandlesAndName) {
    StyleSheet* sheet = NewDefaultSheet();
    StyleSheet_Add("Test", sheet);
    ASSERT_NE(StyleSheet_GetFont(sheet, STYLE_NORMAL, FONT_BOLD), nullptr);
    StyleSheet* copy = StyleSheet_Copy(sheet);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "");
    EXPECT_EQ(copy->tabWidth, sheet->tabWidth);
    EXPECT_NE(copy->styles[STYLE_NORMAL], sheet->styles[STYLE_NORMAL]);
    EXPECT_EQ(copy->styles[STYLE_NORMAL]->variants[FONT_BOLD].font, nullptr);
    EXPECT_EQ(copy->styles[STYLE_NORMAL]->variants[FONT_BOLD].logFont.lfWeight, 700);
    StyleSheet_ScaleFonts(copy, 2.0f);
    EXPECT_EQ(copy->styles[STYLE_NORMAL]->variants[0].logFont.lfHeight, -24);
    EXPECT_EQ(sheet->styles[STYLE_NORMAL]->variants[0].logFont.lfHeight, -12);
    StyleSheet_Add("Copy", copy);
}

TEST_F(StyleSheetTest, NoMemoryForASheetSkipsIt) {
    for (long fail = 0; fail < 20; fail++) {
        StyleSheet_FreeAll();
        AlertRecorder alerts;
        {
            FailingHeap heap(fail);
            StyleSheet_Init();
        }
        StyleSheet* sheet = StyleSheet_Find("MixedMedium");
        if (sheet) {
            for (StyleEntry* entry : sheet->styles) EXPECT_NE(entry, nullptr) << fail;
        }
    }
}

}  // namespace
