// The results list's lines and their drawing.
#include "ResultsListBox.h"

#include <algorithm>
#include <cstring>

// Keeps the list's lines in step with a tree of result nodes and draws them. A new node goes into
// the tree first and then, as a bare pointer, into the list as the line's item data; lookup and
// drawing read that pointer back, so a node must live as long as its line. The icon strip, told
// the font's height, supplies the line height, and the file columns are placed when a file line is
// first drawn.
IMPLEMENT_DYNAMIC(CResultsListBox, CGoodListBox)

namespace {

int TextWidth(HDC dc, const char* text)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

}  // namespace

BOOL CResultsListBox::SetBitmap(HINSTANCE instance, UINT resourceId, int rows, BOOL drawLines)
{
    BOOL ok = m_strip.SetBitmap(instance, resourceId, rows, drawLines);
    // A list that already exists does not ask for its item height again, so the strip's height is
    // handed over here. Without a window only the strip is set.
    if (ok && m_hWnd)
        SetItemHeight(0, static_cast<UINT>(m_strip.m_itemHeight));
    return ok;
}

// Does nothing before the list has a window. A null font leaves the context's default font
// selected, and that one is measured instead.
void CResultsListBox::SetListFont(HFONT font)
{
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    m_strip.SetFontHeight(metrics.tmHeight);
    SetItemHeight(0, static_cast<UINT>(m_strip.m_itemHeight));
}

CResultNode* CResultsListBox::InsertNode(const char* text, int index, int icon)
{
    CResultNode* node = m_root.AddChildNamed(text, icon);
    InsertLine(index, node);
    return node;
}

CResultNode* CResultsListBox::ShowResults(const CArchieQuery& query)
{
    CResultNode* header = AddSearchResults(m_root, query);
    InsertLine(-1, header);
    return header;
}

CResultNode* CResultsListBox::GetLineNode(int index) const
{
    // With nothing selected GetCurSel gives LB_ERR, which is -1, so this range check also turns
    // "no selection" into null.
    if (index < 0 || index >= GetCount())
        return nullptr;
    void* data = GetItemDataPtr(index);
    // A failed lookup comes back as LB_ERR cast to a pointer, which is not null and would
    // otherwise be followed as a node.
    return data == reinterpret_cast<void*>(static_cast<INT_PTR>(LB_ERR)) ? nullptr : static_cast<CResultNode*>(data);
}

void CResultsListBox::InsertLine(int index, CResultNode* node)
{
    // Without LBS_HASSTRINGS the pointer is the item's data.
    InsertString(index, reinterpret_cast<LPCSTR>(node));
}

void CResultsListBox::DeleteLine(int index) { DeleteString(static_cast<UINT>(index)); }

void CResultsListBox::SetLinesRedraw(bool on)
{
    // Turning redraw on again does not repaint what changed meanwhile, hence the Invalidate.
    SetRedraw(on ? TRUE : FALSE);
    if (on)
        Invalidate();
}

void CResultsListBox::EnsureVisible(int n)
{
    int height = GetItemHeight(0);
    if (height <= 0)
        return;
    RECT client;
    GetClientRect(&client);
    // Whole rows that fit, forgiving one missing pixel: a client height of 199 with 20-pixel lines
    // gives 200 / 20 = 10 rows, not 9.
    int rows = (client.bottom - client.top + 1) / height;
    int top = EnsureVisibleTop(n, GetTopIndex(), rows, GetCurSel());
    if (top >= 0)
        SetTopIndex(top);
}

void CResultsListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    item->itemHeight = static_cast<UINT>(m_strip.m_itemHeight > 0 ? m_strip.m_itemHeight : CellHeight());
}

void CResultsListBox::PlaceColumns(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    int w = client.right - client.left;
    m_sizeX = w - TextWidth(dc, "  9999999999 bytes  ");
    // Date, time and modes start one pixel past the client width, so they show only after
    // scrolling sideways. With a width of 400 and a size text of 120, sizes start at 280 and dates
    // at 401.
    m_dateX = w + 1;
    m_timeX = m_dateX + TextWidth(dc, "99/99/9999  ");
    m_modesX = m_timeX + TextWidth(dc, "99:99  ");
    m_rowWidth = m_modesX + TextWidth(dc, "wwwwwwwwww");
}

void CResultsListBox::DrawTreeLines(HDC dc, CResultNode& node, const RECT& line) const
{
    int cw = CellWidth();
    uint32_t mask = node.ComputeTreeLines();
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = ::SelectObject(dc, pen);
    for (int k = 0; k < node.m_level && k < 32; k++)
        if (mask & (1u << k)) {
            // Bit k of the mask stands for a vertical line in column k, that is, an ancestor's
            // line running past this one. With 16-pixel cells and line.left 0, k = 1 gives x = 8 +
            // 2 + 16 = 26.
            int x = line.left + cw / 2 + 2 + k * cw;
            Line(dc, x, line.top, x, line.bottom);
        }
    // The node's own branch: a last child's vertical stops at the middle, others run on to the
    // next line. At level 2 with 16-pixel cells it stands at x = 26 and its arm reaches to 34,
    // where DrawItem puts the icon.
    int x = line.left + (node.m_level - 1) * cw + cw / 2 + 2;
    int middle = line.bottom - (line.bottom - line.top) / 2;
    Line(dc, x, line.top, x, node.IsLastChild() ? middle : line.bottom);
    Line(dc, x, middle, x + cw / 2, middle);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void CResultsListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item->itemID == static_cast<UINT>(-1))
        return;
    CResultNode* node = reinterpret_cast<CResultNode*>(item->itemData);
    if (!node)
        return;
    HDC dc = item->hDC;
    const RECT& line = item->rcItem;
    int cw = CellWidth();
    int iconX = node->m_level * cw + line.left + 2;
    int textX = iconX + cw;
    int centre = (line.top + line.bottom) / 2;
    RECT text = {textX, line.top, line.right, line.bottom};
    // DrawFocusRect inverts pixels, so the same call draws the focus rectangle and removes it;
    // nothing else may be repainted here.
    if (item->itemAction == ODA_FOCUS) {
        ::DrawFocusRect(dc, &text);
        return;
    }
    // A change of selection recolours the text area alone, so icon and tree lines can stay as they
    // are.
    if (item->itemAction != ODA_SELECT) {
        if (m_strip.m_drawLines && node->m_level > 0)
            DrawTreeLines(dc, *node, line);
        m_strip.DrawCell(dc, iconX, centre - CellHeight() / 2, node->m_expanded ? 1 : 0, node->m_icon);
    }
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    ::SetBkColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    int textY = centre - metrics.tmHeight / 2;
    RECT clip = text;
    if (node->m_isFile) {
        if (m_sizeX < 0)
            PlaceColumns(dc);
        // The name stops 3 pixels short of the size column; max keeps the clip from turning inside
        // out in a narrow list.
        clip.right = std::max(clip.left, line.left + m_sizeX - 3);
    }
    const char* name = node->m_name;
    ::ExtTextOutA(dc, textX + 1, textY, ETO_OPAQUE | ETO_CLIPPED, &clip, name, static_cast<UINT>(std::strlen(name)),
                  nullptr);
    if (node->m_isFile) {
        // What is left of the text area after the clipped name takes the line's colour too.
        RECT rest = {clip.right, line.top, line.right, line.bottom};
        if (rest.right > rest.left)
            ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rest, "", 0, nullptr);
        const struct {
            int x;
            const CString& value;
        } columns[] = {{m_sizeX, node->m_size}, {m_dateX, node->m_date}, {m_timeX, node->m_time},
                       {m_modesX, node->m_modes}};
        // Columns move with the line when the list scrolls sideways.
        for (const auto& c : columns)
            ::TextOutA(dc, line.left + c.x, textY, c.value, c.value.GetLength());
    }
    if ((item->itemState & ODS_FOCUS) && item->itemAction != ODA_SELECT)
        ::DrawFocusRect(dc, &text);
    int width = node->m_isFile ? m_rowWidth : textX + 1 + TextWidth(dc, name);
    // The scroll range only grows here, so it fits the widest line drawn so far.
    if (width > m_maxExtent) {
        m_maxExtent = width;
        SetHorizontalExtent(width);
    }
}
