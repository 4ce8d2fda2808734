// Style sheets: the page geometry and the fourteen paragraph styles with their fonts,
// made on first use and cached per font-bit combination; registered by name, stored
// under [Styles] of brovia.ini, and copied and scaled for the printer.
#ifndef STYLESHEET_H
#define STYLESHEET_H

#include <stdint.h>

#include "generic/shared/HashTable.h"
#include "platform/wintypes/PlatformTypes.h"

enum {
    STYLE_NORMAL = 0,
    STYLE_H1 = 1,
    STYLE_H2 = 2,
    STYLE_H3 = 3,
    STYLE_H4 = 4,
    STYLE_H5 = 5,
    STYLE_H6 = 6,
    STYLE_H7 = 7,
    STYLE_LISTING = 8,
    STYLE_XMP = 9,
    STYLE_PLAINTEXT = 10,
    STYLE_PRE = 11,
    STYLE_ADDRESS = 12,
    STYLE_BLOCKQUOTE = 13,
    STYLE_COUNT = 14
};

// Font bits, as the elements carry them.
enum {
    FONT_BOLD = 1,
    FONT_ITALIC = 2,
    FONT_UNDERLINE = 4,
    FONT_FIXED = 8,
    FONT_STRIKEOUT = 16,
    FONT_VARIANTS = 32
};

// A sheet's name holds up to 255 characters, and a printer copy's the suffixes of
// its key "__%s_Printer_%d" beside them.
enum { STYLESHEET_NAME = 256, STYLESHEET_PRINTER_EXTRA = 32, SCREEN_DPI = 72 };

typedef struct FontVariant {
    LOGFONTA logFont;
    HFONT font;                  // none until made
    TEXTMETRICA metrics;         // ascent: the baseline; external leading: the line gap
} FontVariant;

typedef struct StyleEntry {
    FontVariant variants[FONT_VARIANTS];   // by font bits; slot 0 holds the base font
    int32_t wrap;                // lines are filled, runs wrap at blanks
    int32_t collapse;            // white space folds; empty line breaks take no room
    int32_t spaceBefore;         // line units
    int32_t spaceAfter;
    int32_t indent;              // indent steps
} StyleEntry;

typedef struct StyleSheet {
    int32_t leftMargin;          // 10
    int32_t topMargin;           // 20
    int32_t imageGap;            // 4
    int32_t controlGap;          // 4
    int32_t lineUnit;            // 12
    int32_t indentStep;          // 20
    int32_t ruleHeight;          // 30
    int32_t imageBorder;         // 2
    int32_t resolution;          // dots per inch, 72 on screen
    int32_t tabWidth;            // "12345678" in the Pre font, 20 when it cannot be made
    char name[STYLESHEET_NAME + STYLESHEET_PRINTER_EXTRA];
    StyleEntry* styles[STYLE_COUNT];
} StyleSheet;

// Name -> sheet (the data word), in registration order; made by StyleSheet_Init.
extern HashTable* gStyleSheets;
// The names used in the INI keys, by style number.
extern const char* const gStyleNames[STYLE_COUNT];

void StyleSheet_Init(void);
StyleSheet* StyleSheet_Find(const char* name);
// The registry owns the sheet from here on; one it cannot take is freed.
void StyleSheet_Add(const char* name, StyleSheet* sheet);
void StyleSheet_SetDefaults(StyleSheet* sheet);
void StyleSheet_MeasureTab(StyleSheet* sheet);
FontVariant* StyleSheet_GetFont(StyleSheet* sheet, int style, int fontBits);
StyleSheet* StyleSheet_ForPrinter(const char* name, int dotsPerInch);
StyleSheet* StyleSheet_Copy(const StyleSheet* sheet);
// value x dots per inch / 72 as the printer copies scale: the factor in single
// precision, the product in double, truncated toward zero.
int32_t StyleSheet_Scale(int32_t value, int dotsPerInch);
void StyleSheet_ScaleFonts(StyleSheet* sheet, float factor);
void FontSpec_Parse(const char* text, LOGFONTA* font, int dotsPerInch);
// Writes at most size - 1 characters.
void FontSpec_Format(const LOGFONTA* font, char* text, int size, int dotsPerInch);
int StyleSheet_ReadAll(void);
void StyleSheet_WriteAll(void);
void StyleSheet_ReadFonts(StyleSheet* sheet, const char* name);
void StyleSheet_WriteFonts(const StyleSheet* sheet, const char* name);
StyleEntry* StyleEntry_New(void);
void StyleEntry_Free(StyleEntry* entry);
void StyleSheet_FreeStyles(StyleSheet* sheet);
void StyleSheet_FreeAll(void);

#endif
