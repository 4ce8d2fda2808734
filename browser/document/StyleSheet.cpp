// Style sheets: defaults, fonts made on first use per style and font bits, the
// registry by name, the printer copies and the [Styles] keys of brovia.ini.
#include "StyleSheet.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "FontProvider.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTString.h"
#include "platform/profile/PrivateProfile.h"

// Keeps named style sheets in one global hash table, fills it from the ini file and makes sheets
// from built-in defaults where none are stored. Each sheet holds an entry per style, whose variant
// 0 carries the base font description; the other variants are derived from it when a font is first
// asked for. StyleSheet_Init must run first to load the registry, and it invalidates every sheet
// pointer handed out before. Printer sheets are scaled copies kept in the same table under a key
// built from name and resolution.
HashTable* gStyleSheets = nullptr;

// Indexed by style number, in the same order as kDefaults. The names are also part of the ini
// keys, so changing one makes fonts saved under the old name unreachable.
const char* const gStyleNames[STYLE_COUNT] = {
    "Normal", "H1", "H2", "H3", "H4", "H5", "H6", "H7", "Listing", "XMP", "PlainText", "Pre", "Address", "BlockQuote",
};

namespace {

const char kSection[] = "Styles";
const char kMixedMedium[] = "MixedMedium";
const int kSpecSize = 256;
const int kStringCannotMalloc = 65288;

// The font text has the five comma-separated fields that FontSpec_Parse reads, with the size in
// points rather than pixels.
struct DefaultStyle {
    int wrap, collapse, spaceBefore, spaceAfter, indent;
    const char* font;
};

const DefaultStyle kDefaults[STYLE_COUNT] = {
    {1, 1, 0, 0, 0, "Times New Roman,NoBold,12,NoItalic,NoUnderline"},
    {1, 1, 0, 1, 0, "Times New Roman,Bold,18,NoItalic,NoUnderline"},
    {1, 1, 1, 1, 0, "Times New Roman,Bold,16,NoItalic,NoUnderline"},
    {1, 1, 1, 1, 0, "Times New Roman,NoBold,16,NoItalic,NoUnderline"},
    {1, 1, 0, 1, 0, "Times New Roman,Bold,14,NoItalic,NoUnderline"},
    {1, 1, 0, 1, 0, "Times New Roman,NoBold,14,NoItalic,NoUnderline"},
    {1, 1, 0, 1, 0, "Times New Roman,Bold,14,NoItalic,NoUnderline"},
    {1, 1, 0, 0, 0, "Times New Roman,NoBold,14,NoItalic,NoUnderline"},
    {0, 0, 0, 0, 0, "Courier New,NoBold,12,NoItalic,NoUnderline"},
    {1, 0, 0, 0, 0, "Times New Roman,NoBold,12,NoItalic,NoUnderline"},
    {1, 0, 0, 0, 0, "Times New Roman,NoBold,12,NoItalic,NoUnderline"},
    {0, 0, 0, 0, 0, "Courier New,NoBold,12,NoItalic,NoUnderline"},
    {1, 1, 0, 0, 0, "Times New Roman,NoBold,12,Italic,NoUnderline"},
    {1, 1, 0, 0, 1, "Times New Roman,NoBold,12,Italic,NoUnderline"},
};

// Products of the printer factor are taken in double and truncated toward zero:
// in single precision 12 x 4.1666665 would round up to 50.
int32_t scaled(int32_t value, float factor, double limit) {
    double product = static_cast<double>(value) * static_cast<double>(factor);
    if (product > limit) product = limit;
    if (product < -limit) product = -limit;
    return static_cast<int32_t>(product);
}

void free_sheet(StyleSheet* sheet) {
    if (!sheet) return;
    StyleSheet_FreeStyles(sheet);
    HT_Free(sheet);
}

// StyleSheet_SetDefaults reports no failure and leaves a null entry where allocation failed, so
// this check is how new_default_sheet notices it.
bool complete(const StyleSheet* sheet) {
    for (StyleEntry* entry : sheet->styles) {
        if (!entry) return false;
    }
    return true;
}

// A new sheet with the defaults, or none (and nothing left) when memory runs out.
StyleSheet* new_default_sheet() {
    StyleSheet* sheet = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    if (!sheet) return nullptr;
    StyleSheet_SetDefaults(sheet);
    if (!complete(sheet)) {
        free_sheet(sheet);
        return nullptr;
    }
    return sheet;
}

// Gives for example "MixedMedium_H1_font"; reading and writing must both use it to meet at the
// same key.
std::string font_key(const char* sheet, int style) { return std::string(sheet) + "_" + gStyleNames[style] + "_font"; }

// A prefix test on the length of the word: "NoBold" does not match "Bold", while a longer field
// such as "BoldX" does. Leading blanks are not skipped.
bool begins_with(const char* field, const char* word) {
    return HTStrNCaseCompare(field, word, static_cast<int>(strlen(word))) == 0;
}

// Clearing the pointers makes StyleSheet_GetFont build the fonts again from variant 0, so this has
// to run whenever the base description changes.
void delete_fonts(StyleEntry* entry) {
    for (FontVariant& variant : entry->variants) {
        Font_Delete(variant.font);
        variant.font = nullptr;
    }
}

}  // namespace

// Sheets stored in the ini file are loaded first, so a default is made only for a name that is
// still missing. The file is written back only if that happened.
void StyleSheet_Init(void) {
    StyleSheet_FreeAll();
    gStyleSheets = Hash_New();
    StyleSheet_ReadAll();
    bool created = false;
    const char* names[] = {kMixedMedium, gPrefs.defaultStyleSheet};
    for (const char* name : names) {
        // Also covers a preference that names the built-in sheet: the first pass has registered it
        // by then, so no second one is made.
        if (!name[0] || StyleSheet_Find(name)) continue;
        StyleSheet* sheet = new_default_sheet();
        if (!sheet) continue;
        StyleSheet_MeasureTab(sheet);
        StyleSheet_Add(name, sheet);
        created = true;
    }
    if (created) StyleSheet_WriteAll();
}

StyleSheet* StyleSheet_Find(const char* name) {
    HashData data = 0;
    if (!gStyleSheets || !name || Hash_Find(gStyleSheets, name, nullptr, &data) < 0) return nullptr;
    return reinterpret_cast<StyleSheet*>(data);
}

// The registry owns the sheet from here on; one it cannot take is freed.
void StyleSheet_Add(const char* name, StyleSheet* sheet) {
    if (!sheet) return;
    // The shortened name in the sheet, not the caller's string, serves as the key, so the registry
    // and the ini file agree on it.
    snprintf(sheet->name, sizeof sheet->name, "%s", name ? name : "");
    if (!gStyleSheets) gStyleSheets = Hash_New();
    if (!gStyleSheets || Hash_Insert(gStyleSheets, sheet->name, nullptr, reinterpret_cast<HashData>(sheet)) < 0)
        free_sheet(sheet);
}

void StyleSheet_SetDefaults(StyleSheet* sheet) {
    // Frees earlier entries, so the style pointers must be null or valid on entry;
    // new_default_sheet relies on zeroed memory for this.
    StyleSheet_FreeStyles(sheet);
    sheet->leftMargin = 10;
    sheet->topMargin = 20;
    sheet->imageGap = 4;
    sheet->controlGap = 4;
    sheet->lineUnit = 12;
    sheet->indentStep = 20;
    sheet->ruleHeight = 30;
    sheet->imageBorder = 2;
    sheet->resolution = SCREEN_DPI;
    sheet->tabWidth = 20;
    for (int style = 0; style < STYLE_COUNT; style++) {
        StyleEntry* entry = StyleEntry_New();
        if (!entry) continue;
        const DefaultStyle& d = kDefaults[style];
        entry->wrap = d.wrap;
        entry->collapse = d.collapse;
        entry->spaceBefore = d.spaceBefore;
        entry->spaceAfter = d.spaceAfter;
        entry->indent = d.indent;
        FontSpec_Parse(d.font, &entry->variants[0].logFont, SCREEN_DPI);
        sheet->styles[style] = entry;
    }
}

// Takes the width of eight characters in the Pre font as the tab width, or 20 if there is no font
// or it cannot be measured. It creates and caches that font, so the font descriptions must be
// final before the call.
void StyleSheet_MeasureTab(StyleSheet* sheet) {
    sheet->tabWidth = 20;
    FontVariant* variant = StyleSheet_GetFont(sheet, STYLE_PRE, 0);
    SIZE size = {0, 0};
    if (variant && Font_TextExtent(nullptr, variant->font, "12345678", 8, &size)) sheet->tabWidth = size.cx;
}

// Returns a pointer into the sheet's own entry, valid only as long as that entry. The bits index
// the variants directly and are combined by OR, so bold with italic has its own slot. A failed
// creation leaves the slot empty and is tried again on the next call.
FontVariant* StyleSheet_GetFont(StyleSheet* sheet, int style, int fontBits) {
    if (!sheet || style < 0 || style >= STYLE_COUNT || fontBits < 0 || fontBits >= FONT_VARIANTS) return nullptr;
    StyleEntry* entry = sheet->styles[style];
    if (!entry) return nullptr;
    FontVariant* slot = &entry->variants[fontBits];
    if (!slot->font) {
        LOGFONTA font = entry->variants[0].logFont;
        // Bits only add attributes: Address is italic by default and stays so with no bits set.
        if (fontBits & FONT_BOLD) font.lfWeight = FW_BOLD;
        if (fontBits & FONT_UNDERLINE) font.lfUnderline = 1;
        if (fontBits & FONT_ITALIC) font.lfItalic = 1;
        if (fontBits & FONT_STRIKEOUT) font.lfStrikeOut = 1;
        // Face and pitch are replaced, but the height of the style is kept.
        if (fontBits & FONT_FIXED) {
            font.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
            snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Courier New");
        }
        slot->logFont = font;
        slot->font = Font_Create(&font);
        if (slot->font) Font_GetMetrics(nullptr, slot->font, &slot->metrics);
    }
    return slot->font ? slot : nullptr;
}

// The copy is made once per name and resolution and then reused, so later changes to the original
// do not reach it. With "MixedMedium" and 300 the key is "__MixedMedium_Printer_300".
StyleSheet* StyleSheet_ForPrinter(const char* name, int dotsPerInch) {
    // As large as the name field, so StyleSheet_Add stores the key without shortening it and the
    // next call finds it.
    char key[sizeof(StyleSheet{}.name)];
    snprintf(key, sizeof key, "__%.255s_Printer_%d", name ? name : "", dotsPerInch);
    if (StyleSheet* registered = StyleSheet_Find(key)) return registered;
    StyleSheet* original = StyleSheet_Find(name);
    if (!original) return nullptr;
    StyleSheet* copy = StyleSheet_Copy(original);
    if (!copy) return nullptr;
    int32_t* fields[] = {&copy->leftMargin, &copy->topMargin,  &copy->imageGap,   &copy->controlGap, &copy->lineUnit,
                         &copy->indentStep, &copy->tabWidth,   &copy->ruleHeight, &copy->imageBorder};
    for (int32_t* field : fields) *field = StyleSheet_Scale(*field, dotsPerInch);
    copy->resolution = dotsPerInch;
    StyleSheet_ScaleFonts(copy, static_cast<float>(dotsPerInch) / 72.0f);
    StyleSheet_Add(key, copy);
    // Looked up again rather than returning the copy, which StyleSheet_Add frees if it cannot
    // register it.
    return StyleSheet_Find(key);
}

// At 300 dots per inch the factor is about 4.1667, so a margin of 10 becomes 41 and one of 20
// becomes 83.
int32_t StyleSheet_Scale(int32_t value, int dotsPerInch) {
    return scaled(value, static_cast<float>(dotsPerInch) / 72.0f, INT32_MAX);
}

StyleSheet* StyleSheet_Copy(const StyleSheet* sheet) {
    StyleSheet* copy = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    if (!copy) return nullptr;
    *copy = *sheet;
    // The copy belongs to no registry yet; StyleSheet_Add gives it its name.
    copy->name[0] = '\0';
    for (int style = 0; style < STYLE_COUNT; style++) {
        copy->styles[style] = nullptr;
        if (!sheet->styles[style]) continue;
        StyleEntry* entry = StyleEntry_New();
        if (!entry) {
            free_sheet(copy);
            return nullptr;
        }
        *entry = *sheet->styles[style];
        // The assignment also copied the font pointers. Without this both sheets would delete the
        // same fonts.
        for (FontVariant& variant : entry->variants) variant.font = nullptr;
        copy->styles[style] = entry;
    }
    return copy;
}

// Only variant 0 is scaled, since the others take their height from it when they are next made.
void StyleSheet_ScaleFonts(StyleSheet* sheet, float factor) {
    for (StyleEntry* entry : sheet->styles) {
        if (!entry) continue;
        delete_fonts(entry);
        LOGFONTA& base = entry->variants[0].logFont;
        base.lfHeight = scaled(base.lfHeight, factor, 32767);
    }
}

// Fields missing at the end keep their initial values: no face, normal weight, height 0, no italic
// or underline. Null text or failed allocation leaves all of them so.
void FontSpec_Parse(const char* text, LOGFONTA* font, int dotsPerInch) {
    memset(font, 0, sizeof *font);
    font->lfWeight = FW_NORMAL;
    if (!text) return;
    size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(HT_Malloc(size));
    if (!copy) {
        MSG_ErrorBox(0, kStringCannotMalloc, static_cast<unsigned>(size));
        return;
    }
    memcpy(copy, text, size);
    // Works on a copy because each comma is overwritten with a terminator to cut out the field.
    char* field = copy;
    for (int number = 1; field && number <= 5; number++) {
        char* comma = strchr(field, ',');
        if (comma) *comma = '\0';
        switch (number) {
        case 1:
            snprintf(font->lfFaceName, sizeof font->lfFaceName, "%s", field);
            break;
        case 2:
            font->lfWeight = begins_with(field, "Bold") ? FW_BOLD : FW_NORMAL;
            break;
        case 3: {
            // A huge size must not overflow: 64 bits, then the GDI's range.
            long long height = static_cast<long long>(dotsPerInch) * atoll(field) / -72;
            if (height > 32767) height = 32767;
            if (height < -32767) height = -32767;
            font->lfHeight = static_cast<LONG>(height);
            break;
        }
        case 4:
            font->lfItalic = begins_with(field, "Italic") ? 1 : 0;
            break;
        case 5:
            font->lfUnderline = begins_with(field, "Underline") ? 1 : 0;
            break;
        }
        field = comma ? comma + 1 : nullptr;
    }
    HT_Free(copy);
}

// Turns the height back into points, rounding up to undo the truncation in FontSpec_Parse. At 96
// dots per inch, 14 points parse to -18, and (18 * 72 + 95) / 96 gives 14 again. The sign of the
// height is dropped, and any weight other than FW_BOLD is written as "NoBold".
void FontSpec_Format(const LOGFONTA* font, char* text, int size, int dotsPerInch) {
    if (!text || size <= 0) return;
    if (dotsPerInch <= 0) dotsPerInch = SCREEN_DPI;
    // Widened before negating, so even the lowest LONG has a positive counterpart.
    long long height = font->lfHeight < 0 ? -static_cast<long long>(font->lfHeight) : font->lfHeight;
    long long points = (height * 72 + dotsPerInch - 1) / dotsPerInch;
    snprintf(text, static_cast<size_t>(size), "%.*s,%s%lld,%s%s", LF_FACESIZE, font->lfFaceName,
             font->lfWeight == FW_BOLD ? "Bold," : "NoBold,", points, font->lfItalic ? "Italic," : "NoItalic,",
             font->lfUnderline ? "Underline" : "NoUnderline");
}

// Returns the count stated in the ini file, which can exceed the number of sheets added: empty
// names, names already registered and failed allocations are skipped.
int StyleSheet_ReadAll(void) {
    int count = static_cast<int>(Profile_GetInt(kSection, "Count_Style_Sheets", 0, gIniPath));
    for (int i = 1; i <= count; i++) {
        char key[64];
        snprintf(key, sizeof key, "StyleSheet_Name_%d", i);
        char name[STYLESHEET_NAME];
        Profile_GetString(kSection, key, "", name, sizeof name, gIniPath);
        if (!name[0] || StyleSheet_Find(name)) continue;
        StyleSheet* sheet = new_default_sheet();
        if (!sheet) continue;
        // Fonts are read before the tab is measured, as measuring uses the Pre font. The name is
        // passed separately because the sheet gets its own only in StyleSheet_Add.
        StyleSheet_ReadFonts(sheet, name);
        StyleSheet_MeasureTab(sheet);
        StyleSheet_Add(name, sheet);
    }
    return count;
}

void StyleSheet_WriteAll(void) {
    int32_t count = Hash_Count(gStyleSheets);
    char number[16];
    snprintf(number, sizeof number, "%d", static_cast<int>(count));
    Profile_WriteString(kSection, "Count_Style_Sheets", number, gIniPath);
    for (int32_t i = 0; i < count; i++) {
        HashData data = 0;
        if (Hash_GetAt(gStyleSheets, i, nullptr, nullptr, &data) < 0) continue;
        const StyleSheet* sheet = reinterpret_cast<const StyleSheet*>(data);
        char key[64];
        // Table positions start at 0 but the keys at 1, as StyleSheet_ReadAll expects.
        snprintf(key, sizeof key, "StyleSheet_Name_%d", static_cast<int>(i + 1));
        Profile_WriteString(kSection, key, sheet->name, gIniPath);
        StyleSheet_WriteFonts(sheet, sheet->name);
    }
}

void StyleSheet_ReadFonts(StyleSheet* sheet, const char* name) {
    for (int style = 0; style < STYLE_COUNT; style++) {
        StyleEntry* entry = sheet->styles[style];
        if (!entry) continue;
        char fallback[kSpecSize];
        // The current font becomes the fallback, so a style without a key in the file keeps its
        // default.
        FontSpec_Format(&entry->variants[0].logFont, fallback, sizeof fallback, SCREEN_DPI);
        char value[kSpecSize];
        Profile_GetString(kSection, font_key(name, style).c_str(), fallback, value, sizeof value, gIniPath);
        delete_fonts(entry);
        FontSpec_Parse(value, &entry->variants[0].logFont, SCREEN_DPI);
    }
}

void StyleSheet_WriteFonts(const StyleSheet* sheet, const char* name) {
    for (int style = 0; style < STYLE_COUNT; style++) {
        const StyleEntry* entry = sheet->styles[style];
        if (!entry) continue;
        char value[kSpecSize];
        FontSpec_Format(&entry->variants[0].logFont, value, sizeof value, SCREEN_DPI);
        Profile_WriteString(kSection, font_key(name, style).c_str(), value, gIniPath);
    }
}

StyleEntry* StyleEntry_New(void) { return static_cast<StyleEntry*>(HT_Calloc(1, sizeof(StyleEntry))); }

void StyleEntry_Free(StyleEntry* entry) {
    if (!entry) return;
    delete_fonts(entry);
    HT_Free(entry);
}

void StyleSheet_FreeStyles(StyleSheet* sheet) {
    for (StyleEntry*& entry : sheet->styles) {
        StyleEntry_Free(entry);
        entry = nullptr;
    }
}

// The sheets are freed before the table, which is the only way to reach them.
void StyleSheet_FreeAll(void) {
    if (!gStyleSheets) return;
    for (int32_t i = 0; i < Hash_Count(gStyleSheets); i++) {
        HashData data = 0;
        if (Hash_GetAt(gStyleSheets, i, nullptr, nullptr, &data) == 0) free_sheet(reinterpret_cast<StyleSheet*>(data));
    }
    Hash_Delete(gStyleSheets);
    gStyleSheets = nullptr;
}
