// The terminal fonts: lists of the sizes in which the three faces of TCPTRML.FON exist,
// the choice of the size that best fits a wanted cell, the session's font sets in their
// bold and underline variants, and the size grid of the font dialog.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

struct SessionRecord;
struct FontSet;

// LOGFONT and the first part of TEXTMETRIC, field for field as Windows has them.
struct TermLogFont {
    int32_t Height, Width, Escapement, Orientation, Weight;
    uint8_t Italic, Underline, StrikeOut, CharSet, OutPrecision, ClipPrecision, Quality, PitchAndFamily;
    char FaceName[32];
};

struct TermTextMetric {
    int32_t Height, Ascent, Descent, InternalLeading, ExternalLeading, AveCharWidth, MaxCharWidth, Weight;
    uint8_t Italic, Underlined, StruckOut, FirstChar, LastChar, DefaultChar, BreakChar, PitchAndFamily;
};

enum : uint8_t { FONTTYPE_TRUETYPE = 4, TMPF_TRUETYPE_BIT = 4 };

struct FontNode {
    TermLogFont LogFont;
    TermTextMetric Metric;
    uint8_t FontType;
    FontNode* Next;
};

// Ascending by height, then width; equal sizes in the order they came.
struct FontList {
    FontNode* Head;
    FontNode* Tail;
};

extern const char kFacePrimary[];     // "ORVTCPA"
extern const char kFaceSecond[];      // "ORVTCPX"
extern const char kFaceThird[];       // "ORVTCPY"

FontList* GetPrimaryFontList();
FontList* GetSecondaryFontList();
// ENUMONEFONT's work: a copy of one enumerated font into the list (TrueType ones as size
// 5, as they scale). False when the node cannot be allocated (the enumeration stops).
bool FontListInsert(FontList* list, const TermLogFont& logfont, const TermTextMetric& metric, uint8_t fontType);
void FreeFontList(FontList* list);
// 1 with the chosen height and width written into logfont, 0 when no node of its face.
int FindBestFontSize(const FontList* list, TermLogFont* logfont, int width, int height);
int FontSizeExists(const FontList* list, const char* face, int width, int height);

void SelectSessionFonts(TnWindow window, int width, int height);
void CreateSessionFont(FontSet* fontSet, int index, TermLogFont* logfont, int weight, int underline, TnWindow window);
void DeleteSessionFonts(SessionRecord* record);

// The font dialog's size grid.
struct FontGrid {
    FontNode* Nodes;        // one copy per position
    FontHandle* Fonts;      // 0 where no size exists
    int MinWidth, MaxWidth, MinHeight, MaxHeight;
    int16_t* WidthPresent;  // per width 0 .. MaxWidth
    int16_t* HeightPresent;
    uint8_t DialogBytes[8];
};

int BuildFontGrid(FontGrid* grid, const FontList* list);
void FreeFontGrid(FontGrid* grid);
int FontGridIndex(const FontGrid* grid, int width, int height);
