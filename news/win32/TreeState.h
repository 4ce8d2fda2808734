// The drawing state of the group tree, one per program: the icon strip in a memory
// device context, its cell size, the row height, and which node rows are expanded.
#pragma once
#include <windows.h>

#include <vector>

struct TreeState {
    HDC memoryDC = nullptr;
    HBITMAP strip = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    int cellWidth = 0, cellHeight = 0;
    int rowHeight = 0;
    BOOL lines = FALSE;                 // connecting lines: never drawn here
    std::vector<const void*> expanded;  // node rows, grown and shrunk one at a time
};

TreeState& ProgramTreeState();

// The strip (a DIB with 16 colours) as rows by columns of cells, its background (the
// colour of its bottom-left pixel) turned into the window colour. reset empties the
// expanded rows. FALSE when the bitmap cannot be had.
BOOL LoadBitmapStrip(HINSTANCE instance, UINT resourceId, int rows, int columns, BOOL lines, TreeState& state,
                     BOOL reset);
void FreeBitmapStrip(TreeState& state);
// Row height = max(the font's height, 20) + its external leading.
void SetItemHeightFromFont(HWND window, HFONT font, TreeState& state);
BOOL IsExpanded(const TreeState& state, const void* row);
void AddExpanded(TreeState& state, const void* row);
void RemoveExpanded(TreeState& state, const void* row);
// Scrolls the list so that the node at index and its count children show, when they
// would not.
void EnsureVisible(const TreeState& state, HWND list, int index, int count);
// The icon of (row, column) of the strip at level × cell width + 2, the text after one
// cell, both centred in the item's height, in the highlight colours when selected, and
// the focus rectangle.
void DrawTreeRow(HWND window, const DRAWITEMSTRUCT* item, int level, DWORD lineMasks, const char* text, int row,
                 int column, const TreeState& state);
