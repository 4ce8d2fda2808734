// The font dialog's size grid without windows: which sizes it shows and where, where an
// arrow key moves the selection, and how sizes travel in ids, messages and the block.
#pragma once
#include <stdint.h>

#include <vector>

#include "telnet/engine/TerminalFonts.h"

// The present widths (rows) and heights (columns), ascending, and which of their
// crossings have a created font, and so a button.
struct FontSelectorSizes {
    std::vector<int> Widths, Heights;
    std::vector<uint8_t> HasFont;   // Widths.size() x Heights.size(), by width first
    // True when the crossing of width index wi and height index hi has a button.
    bool has(int wi, int hi) const;
    // The indexes of width x height; false when that size has no button.
    bool find(int width, int height, int* wi, int* hi) const;
};

// The sizes of a loaded grid; empty for none.
FontSelectorSizes FontSelectorSizesOf(const FontGrid* grid);

enum class SelectorKey { Left, Right, Up, Down, Other };

// The crossing an arrow key selects from (wi, hi): along the row of the width for Left and
// Right, the column of the height for Up and Down, wrapping and skipping crossings without
// a button; back to the start when there is no other. With nothing selected (-1) the first
// button. False for other keys and for a grid without buttons.
bool FontSelectorArrow(const FontSelectorSizes& sizes, int wi, int hi, SelectorKey key, int* outWi, int* outHi);

struct SelectorRect {
    int Left, Top, Width, Height;
    bool operator==(const SelectorRect& o) const {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
};

// The grid's cells for a client area and the counts of present widths and heights: one
// label row above and one label column left of the buttons, a border pixel on each side.
struct FontSelectorLayout {
    int CellWidth, CellHeight;         // of one cell
    int ControlWidth, ControlHeight;   // the control resized to whole cells
    int Rows, Columns;                 // labels included
};
FontSelectorLayout FontSelectorLayoutFor(int clientWidth, int clientHeight, int widthCount, int heightCount);
// The button of width index wi and height index hi: its cell, one pixel larger both ways.
SelectorRect FontSelectorButtonRect(const FontSelectorLayout& layout, int wi, int hi);
// The label cell of height index hi (top row) and of width index wi (left column).
SelectorRect FontSelectorHeightLabel(const FontSelectorLayout& layout, int hi);
SelectorRect FontSelectorWidthLabel(const FontSelectorLayout& layout, int wi);

// A size button's control id: the height in the low byte.
inline int FontSizeId(int width, int height) { return width * 256 + height; }
inline void FontSizeFromId(int id, int* width, int* height) {
    *width = (id >> 8) & 0xFF;
    *height = id & 0xFF;
}
// A size in one message word: width low, height high; -1 for none.
inline uint32_t PackFontSize(int width, int height) {
    return width < 0 || height < 0 ? 0xFFFFFFFFu
                                   : (static_cast<uint32_t>(height & 0xFFFF) << 16) | static_cast<uint32_t>(width & 0xFFFF);
}
// False for the -1 of none.
inline bool UnpackFontSize(uint32_t packed, int* width, int* height) {
    if (packed == 0xFFFFFFFFu)
        return false;
    *width = static_cast<int>(packed & 0xFFFF);
    *height = static_cast<int>(packed >> 16);
    return true;
}

// The dialog's four words after the grid: chosen width, chosen height, auto font
// resizing, auto window resize.
enum FontDialogWord { FONTDLG_WIDTH = 0, FONTDLG_HEIGHT = 1, FONTDLG_AUTOFONT = 2, FONTDLG_AUTOWINDOW = 3 };
int FontDialogGet(const FontGrid& grid, FontDialogWord word);   // sign-extended: -1 for none
void FontDialogSet(FontGrid& grid, FontDialogWord word, int value);
