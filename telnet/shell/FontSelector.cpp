// The font dialog's size grid without windows.
#include "FontSelector.h"

#include <string.h>

// Reduces a font grid to a compact table of the sizes present, moves a selection through it and
// works out where buttons and labels lie. FontSelectorSizesOf builds the table, and the lookups
// and FontSelectorArrow use has to tell real fonts from gaps. In an index pair, wi counts widths,
// which are the layout's rows, and hi counts heights, its columns. FontDialogGet and FontDialogSet
// stand apart, reading and writing 16-bit words kept in the grid.
bool FontSelectorSizes::has(int wi, int hi) const {
    if (wi < 0 || hi < 0 || wi >= static_cast<int>(Widths.size()) || hi >= static_cast<int>(Heights.size()))
        return false;
    // Each width owns a run of entries, one per height: with 3 heights, wi 2 and hi 1 give entry
    // 7.
    return HasFont[static_cast<size_t>(wi) * Heights.size() + static_cast<size_t>(hi)] != 0;
}

// A size that is listed but has no font counts as not found; wi and hi then stay unchanged.
bool FontSelectorSizes::find(int width, int height, int* wi, int* hi) const {
    for (size_t w = 0; w < Widths.size(); ++w)
        for (size_t h = 0; h < Heights.size(); ++h)
            if (Widths[w] == width && Heights[h] == height && has(static_cast<int>(w), static_cast<int>(h))) {
                *wi = static_cast<int>(w);
                *hi = static_cast<int>(h);
                return true;
            }
    return false;
}

FontSelectorSizes FontSelectorSizesOf(const FontGrid* grid) {
    FontSelectorSizes sizes;
    if (grid == nullptr || grid->Nodes == nullptr || grid->WidthPresent == nullptr || grid->HeightPresent == nullptr)
        return sizes;
    // The presence arrays are indexed by the size itself, not by its distance from the minimum.
    // Widths 6 and 8 present between 5 and 8 give the list 6, 8.
    for (int w = grid->MinWidth; w <= grid->MaxWidth; ++w)
        if (grid->WidthPresent[w])
            sizes.Widths.push_back(w);
    for (int h = grid->MinHeight; h <= grid->MaxHeight; ++h)
        if (grid->HeightPresent[h])
            sizes.Heights.push_back(h);
    // Widths must be the outer loop, as has relies on that order.
    for (int w : sizes.Widths)
        for (int h : sizes.Heights) {
            const int at = FontGridIndex(grid, w, h);
            sizes.HasFont.push_back(at >= 0 && grid->Fonts != nullptr && grid->Fonts[at] != 0);
        }
    return sizes;
}

// False leaves the outputs unchanged. True means a valid selection, even if it is the one given.
bool FontSelectorArrow(const FontSelectorSizes& sizes, int wi, int hi, SelectorKey key, int* outWi, int* outHi) {
    if (key == SelectorKey::Other)
        return false;
    const int widths = static_cast<int>(sizes.Widths.size()), heights = static_cast<int>(sizes.Heights.size());
    if (!sizes.has(wi, hi)) {
        // Nothing selected: the first button, by width then height.
        for (int w = 0; w < widths; ++w)
            for (int h = 0; h < heights; ++h)
                if (sizes.has(w, h)) {
                    *outWi = w;
                    *outHi = h;
                    return true;
                }
        return false;
    }
    const bool alongRow = key == SelectorKey::Left || key == SelectorKey::Right;
    const int step = key == SelectorKey::Left || key == SelectorKey::Up ? -1 : 1;
    const int count = alongRow ? heights : widths;
    int w = wi, h = hi;
    for (int moved = 0; moved < count; ++moved) {
        int& at = alongRow ? h : w;
        // Adding count keeps the remainder from going negative: with 4 places, a step back from 0
        // gives 3. After count steps the search is back at its start, which has a font.
        at = (at + step + count) % count;
        if (sizes.has(w, h))
            break;
    }
    *outWi = w;
    *outHi = h;
    return true;
}

// One extra row and column hold the labels. A client width of 205 with 4 heights gives 5 columns
// of 203 / 5 = 40 pixels and a control 202 wide; the remainder stays unused.
FontSelectorLayout FontSelectorLayoutFor(int clientWidth, int clientHeight, int widthCount, int heightCount) {
    FontSelectorLayout layout{};
    layout.Rows = widthCount + 1;
    layout.Columns = heightCount + 1;
    layout.CellWidth = (clientWidth - 2) / layout.Columns;
    layout.CellHeight = (clientHeight - 2) / layout.Rows;
    layout.ControlWidth = layout.Columns * layout.CellWidth + 2;
    layout.ControlHeight = layout.Rows * layout.CellHeight + 2;
    return layout;
}

SelectorRect FontSelectorButtonRect(const FontSelectorLayout& layout, int wi, int hi) {
    // The extra pixel makes neighbouring buttons overlap by one line. With 40 by 25 cells, wi 1
    // and hi 2 give 120, 50, 41, 26.
    return {(hi + 1) * layout.CellWidth, (wi + 1) * layout.CellHeight, layout.CellWidth + 1, layout.CellHeight + 1};
}

SelectorRect FontSelectorHeightLabel(const FontSelectorLayout& layout, int hi) {
    return {(hi + 1) * layout.CellWidth, 0, layout.CellWidth, layout.CellHeight};
}

SelectorRect FontSelectorWidthLabel(const FontSelectorLayout& layout, int wi) {
    return {0, (wi + 1) * layout.CellHeight, layout.CellWidth, layout.CellHeight};
}

int FontDialogGet(const FontGrid& grid, FontDialogWord word) {
    int16_t value;
    memcpy(&value, grid.DialogBytes + 2 * word, 2);
    return value;
}

// Keeps the low 16 bits, read back as signed: 40000 returns as -25536.
void FontDialogSet(FontGrid& grid, FontDialogWord word, int value) {
    const int16_t v = static_cast<int16_t>(value);
    memcpy(grid.DialogBytes + 2 * word, &v, 2);
}
