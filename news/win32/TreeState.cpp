// The group tree's icon strip, expanded rows, scrolling and row drawing.
#include "TreeState.h"

#include <algorithm>
#include <cstring>

#include "GroupTree.h"

// Keeps what an owner-drawn tree list needs between paint messages and paints its rows from it.
// LoadBitmapStrip fills a TreeState with the icon bitmap, selected into a memory device context,
// and the cell size that DrawTreeRow later copies by. The last call of LoadBitmapStrip or
// SetItemHeightFromFont decides rowHeight, which EnsureVisible divides by. Expanded rows are
// remembered by address alone, so an entry stays until RemoveExpanded or a load with reset takes
// it out. FreeBitmapStrip ends the cycle, and a later load can start it again.
TreeState& ProgramTreeState()
{
    static TreeState state;
    return state;
}

BOOL LoadBitmapStrip(HINSTANCE instance, UINT resourceId, int rows, int columns, BOOL lines, TreeState& state,
                     BOOL reset)
{
    // Done before the bitmap is looked at, so a call that returns FALSE has still cleared the rows
    // and set lines, while an earlier strip stays in use.
    if (reset)
        state.expanded.clear();
    state.lines = lines;
    if (!state.memoryDC)
        state.memoryDC = ::CreateCompatibleDC(nullptr);
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(resourceId), reinterpret_cast<LPCSTR>(RT_BITMAP));
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const BITMAPINFOHEADER* header = loaded ? static_cast<const BITMAPINFOHEADER*>(::LockResource(loaded)) : nullptr;
    const DWORD size = found ? ::SizeofResource(instance, found) : 0;
    if (!header || size < sizeof *header || header->biBitCount != 4 || rows < 1 || columns < 1)
        return FALSE;
    // A biClrUsed of 0 means the full table for the bit depth, 16 entries at 4 bits. With a
    // 40-byte header the pixels then start at 40 + 16 * 4 = 104.
    const DWORD colours = header->biClrUsed ? header->biClrUsed : 16;
    const DWORD bitsAt = header->biSize + colours * sizeof(RGBQUAD);
    if (colours > 16 || bitsAt >= size)
        return FALSE;
    // A copy whose background entry takes the window colour.
    std::vector<BYTE> copy(static_cast<const BYTE*>(static_cast<const void*>(header)),
                           static_cast<const BYTE*>(static_cast<const void*>(header)) + size);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(copy.data());
    const BYTE* bits = copy.data() + bitsAt;
    // Two pixels share a byte and the high half is the left one, so this is the first pixel of the
    // first stored row.
    const DWORD background = bits[0] >> 4;
    // A short colour table may have no entry for this index, and then the colours stay as they
    // are.
    if (background < colours) {
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        // RGBQUAD holds blue, green, red, the reverse of COLORREF's order.
        info->bmiColors[background] = {GetBValue(window), GetGValue(window), GetRValue(window), 0};
    }
    HDC screen = ::GetDC(nullptr);
    // The screen's device context gives the bitmap the screen's colour format; a new memory
    // context holds a monochrome bitmap.
    HBITMAP strip = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (!strip)
        return FALSE;
    // A bitmap must be out of its device context before it is deleted, so the original one goes
    // back in first. The new strip is already made, so a failure above leaves the old one
    // untouched.
    if (state.strip) {
        ::SelectObject(state.memoryDC, state.previousBitmap);
        ::DeleteObject(state.strip);
    }
    state.previousBitmap = ::SelectObject(state.memoryDC, strip);
    state.strip = strip;
    state.cellWidth = header->biWidth / columns;
    // A negative biHeight marks a top-down bitmap. A 64 by 32 strip of 2 rows and 4 columns gives
    // cells of 16 by 16.
    state.cellHeight = (header->biHeight < 0 ? -header->biHeight : header->biHeight) / rows;
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(state.memoryDC, &metrics);
    state.rowHeight = std::max<int>(state.cellHeight, metrics.tmHeight);
    return TRUE;
}

void FreeBitmapStrip(TreeState& state)
{
    // Same order as in a reload: deselect the strip, then delete. Clearing the handles afterwards
    // makes a second call harmless and lets LoadBitmapStrip create a new context.
    if (state.memoryDC) {
        if (state.strip)
            ::SelectObject(state.memoryDC, state.previousBitmap);
        ::DeleteDC(state.memoryDC);
    }
    if (state.strip)
        ::DeleteObject(state.strip);
    state.memoryDC = nullptr;
    state.strip = nullptr;
    state.previousBitmap = nullptr;
}

void SetItemHeightFromFont(HWND window, HFONT font, TreeState& state)
{
    HDC dc = ::GetDC(window);
    // Without a font the metrics are those of the font already in the window's context.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    // A font 13 high with no leading gives 20; one 24 high with a leading of 1 gives 25.
    state.rowHeight = std::max<int>(metrics.tmHeight, 20) + metrics.tmExternalLeading;
}

BOOL IsExpanded(const TreeState& state, const void* row)
{
    return std::find(state.expanded.begin(), state.expanded.end(), row) != state.expanded.end();
}

void AddExpanded(TreeState& state, const void* row)
{
    // Keeps each row in the list at most once, which RemoveExpanded relies on: it erases a single
    // entry.
    if (!IsExpanded(state, row))
        state.expanded.push_back(row);
}

void RemoveExpanded(TreeState& state, const void* row)
{
    auto at = std::find(state.expanded.begin(), state.expanded.end(), row);
    if (at != state.expanded.end())
        state.expanded.erase(at);
}

void EnsureVisible(const TreeState& state, HWND list, int index, int count)
{
    // No height has been set yet, and the division below needs one.
    if (state.rowHeight <= 0)
        return;
    RECT client;
    ::GetClientRect(list, &client);
    // Whole rows: a client height of 199 with rows of 20 gives 200 / 20 = 10.
    const int visible = (client.bottom - client.top + 1) / state.rowHeight;
    const int top = static_cast<int>(::SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    const int newTop = TopRowForChildren(top, visible, index, count);
    // A negative result means that the list stays where it is.
    if (newTop >= 0)
        ::SendMessageA(list, LB_SETTOPINDEX, newTop, 0);
}

void DrawTreeRow(HWND window, const DRAWITEMSTRUCT* item, int level, DWORD lineMasks, const char* text, int row,
                 int column, const TreeState& state)
{
    (void)window;
    (void)lineMasks;   // no connecting lines
    HDC dc = item->hDC;
    RECT area = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF fore = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // The whole row is cleared to the window colour first; the highlight is painted later behind
    // the text alone, so the icon keeps its window background.
    HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(dc, &area, brush);
    ::DeleteObject(brush);
    // At level 2 with cells 16 wide the icon starts at 34 and the label at 34 + 16 + 2 = 52.
    const int x = level * state.cellWidth + 2;
    const int height = area.bottom - area.top;
    if (state.memoryDC && state.strip)
        ::BitBlt(dc, area.left + x, area.top + (height - state.cellHeight) / 2, state.cellWidth, state.cellHeight,
                 state.memoryDC, column * state.cellWidth, row * state.cellHeight, SRCCOPY);
    RECT label = area;
    label.left = area.left + x + state.cellWidth + 2;
    SIZE extent = {};
    const int length = static_cast<int>(std::strlen(text ? text : ""));
    ::GetTextExtentPoint32A(dc, text ? text : "", length, &extent);
    // The 4 extra pixels leave a margin of 2 on each side of the text, and a long label is cut at
    // the row's right edge.
    label.right = std::min<LONG>(area.right, label.left + extent.cx + 4);
    HBRUSH textBrush = ::CreateSolidBrush(back);
    ::FillRect(dc, &label, textBrush);
    ::DeleteObject(textBrush);
    const COLORREF oldFore = ::SetTextColor(dc, fore);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    RECT textRect = label;
    textRect.left += 2;
    ::DrawTextA(dc, text ? text : "", length, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldFore);
    // DrawFocusRect inverts pixels, so it comes last, over the finished label.
    if (item->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &label);
}
