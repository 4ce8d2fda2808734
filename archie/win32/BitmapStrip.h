// CBitmapStrip: the results list's icons, a 16-colour bitmap of two columns (closed,
// open) by some rows of cells in a memory context, its background in the window colour.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CBitmapStrip : public CObject {
public:
    CBitmapStrip() = default;
    ~CBitmapStrip() override;   // the bitmap and the context go with it
    CBitmapStrip(const CBitmapStrip&) = delete;
    CBitmapStrip& operator=(const CBitmapStrip&) = delete;

    // The strip of that resource cut into rows; FALSE, and no strip, when it cannot be had.
    BOOL SetBitmap(HINSTANCE instance, UINT resourceId, int rows, BOOL drawLines);
    // The list's font height; the item height becomes the larger of it and the cell's.
    void SetFontHeight(int height);
    // Cell (column, row) at (x, y) of dc; nothing without a strip.
    void DrawCell(HDC dc, int x, int y, int column, int row) const;
    BOOL HasStrip() const { return m_bitmap != nullptr; }

    int m_cellHeight = -1, m_cellWidth = -1;
    int m_fontHeight = -1, m_itemHeight = -1;
    BOOL m_drawLines = FALSE;
    HDC m_memoryDC = nullptr;
    HBITMAP m_bitmap = nullptr;

private:
    void FreeBitmap();
    HGDIOBJ m_previous = nullptr;
};
