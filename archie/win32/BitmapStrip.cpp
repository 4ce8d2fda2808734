// The strip in its memory context.
#include "BitmapStrip.h"

#include <algorithm>

#include "suite/framework/win32/StripBitmap.h"

// Keeps one bitmap selected into a private memory context, so that drawing a cell is a single
// BitBlt. SetBitmap drops the old strip before it loads the next, while the context is made once
// and reused. The cell sizes are -1 while there is no strip.
CBitmapStrip::~CBitmapStrip()
{
    FreeBitmap();
    if (m_memoryDC)
        ::DeleteDC(m_memoryDC);
}

void CBitmapStrip::FreeBitmap()
{
    // A bitmap cannot be deleted while it is selected into a context, so the context gets its
    // first one back before the delete.
    if (m_bitmap) {
        ::SelectObject(m_memoryDC, m_previous);
        ::DeleteObject(m_bitmap);
    }
    m_bitmap = nullptr;
    m_previous = nullptr;
    m_cellHeight = m_cellWidth = -1;
}

BOOL CBitmapStrip::SetBitmap(HINSTANCE instance, UINT resourceId, int rows, BOOL drawLines)
{
    FreeBitmap();
    m_drawLines = drawLines;
    if (!m_memoryDC)
        m_memoryDC = ::CreateCompatibleDC(nullptr);
    SIZE size = {};
    HBITMAP bitmap = m_memoryDC && rows > 0 ? LoadWindowColouredStrip(instance, resourceId, size) : nullptr;
    if (!bitmap)
        return FALSE;
    m_bitmap = bitmap;
    m_previous = ::SelectObject(m_memoryDC, bitmap);
    // A bitmap of 32 by 48 with 3 rows gives cells of 16 by 16.
    m_cellHeight = size.cy / rows;
    m_cellWidth = size.cx / 2;
    m_itemHeight = std::max(m_cellHeight, m_fontHeight);
    return TRUE;
}

void CBitmapStrip::SetFontHeight(int height)
{
    m_fontHeight = height;
    m_itemHeight = std::max(m_cellHeight, m_fontHeight);
}

void CBitmapStrip::DrawCell(HDC dc, int x, int y, int column, int row) const
{
    if (!m_bitmap || !dc)
        return;
    ::BitBlt(dc, x, y, m_cellWidth, m_cellHeight, m_memoryDC, column * m_cellWidth, row * m_cellHeight, SRCCOPY);
}
