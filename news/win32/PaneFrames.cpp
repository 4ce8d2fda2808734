// Pane frames, sizes and metrics.
#include "PaneFrames.h"

#include "ArtTextView.h"
#include "GroupView.h"
#include "PelmoDoc.h"
#include "platform/ctl3d/Ctl3d.h"
#include "suite/framework/win32/IconButton.h"

namespace {

// Draws a one-unit border just inside the pane's client edge, at once and outside WM_PAINT. A null
// pane or one without a window is skipped, so callers need not check.
void Frame(CWnd* pane, int colour)
{
    if (!pane || !pane->m_hWnd)
        return;
    CClientDC dc(pane);
    CRect r;
    pane->GetClientRect(&r);
    CBrush brush(::GetSysColor(colour));
    dc.FrameRect(&r, &brush);
}

}  // namespace

void PaneTakeFocus(CView* pane, CPelmoDoc* doc, int controlId)
{
    // The control gets the focus even without a document; only the frames need one.
    if (CWnd* control = pane->GetDlgItem(controlId))
        control->SetFocus();
    if (!doc)
        return;
    // The old pane is repainted before the pointer is overwritten, as afterwards nothing here
    // would still know it. A pane that was already active just gets its light frame again.
    if (doc->m_pActivePane && doc->m_pActivePane != pane)
        Frame(doc->m_pActivePane, COLOR_BTNSHADOW);
    doc->m_pActivePane = pane;
    Frame(pane, COLOR_BTNHIGHLIGHT);
}

void PanePaintFrame(CView* pane, CPelmoDoc* doc)
{
    // Without a document no pane counts as active, so the frame is drawn in the shadow colour.
    Frame(pane, doc && doc->m_pActivePane == pane ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
}

// Painting over the border in the face colour keeps a resized pane from showing its old edge as a
// stray line.
void PaneEraseFrame(CView* pane) { Frame(pane, COLOR_BTNFACE); }

void PaneFitControl(CView* pane, int controlId)
{
    CWnd* control = pane->GetDlgItem(controlId);
    if (!control)
        return;
    CRect client, r;
    pane->GetClientRect(&client);
    control->GetWindowRect(&r);
    pane->ScreenToClient(&r);
    int margin = r.left;
    // With the control at 4,20 in a 200x100 client area the margin is 4, the width 200-4-4=192 and
    // the height 100-20-4=76. A pane too small for this gives 0, not a negative size.
    int width = client.Width() - r.left - margin, height = client.Height() - r.top - margin;
    control->MoveWindow(r.left, r.top, width > 0 ? width : 0, height > 0 ? height : 0);
}

void PaneMetrics(CView* pane, int& charWidth, int& itemHeight)
{
    CClientDC dc(pane);
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    // If the metrics cannot be read, tm stays zero and the results are 1 and 20, so a caller can
    // divide by the width.
    charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    itemHeight = (tm.tmHeight > 20 ? tm.tmHeight : 20) + tm.tmExternalLeading;
}

void PaneTakeOverList(CView* pane, CListBox& list, int listId, CFont& font, int& charWidth, int& itemHeight)
{
    Ctl3dSubclassDlg(pane->m_hWnd, CTL3D_ALL);
    CreatePaneFont(pane, font);
    PaneMetrics(pane, charWidth, itemHeight);
    // The font and metrics are ready before the list is taken over, since both are applied to it
    // right after.
    if (HWND control = ::GetDlgItem(pane->m_hWnd, listId))
        list.SubclassWindow(control);
    if (list.m_hWnd) {
        list.SetItemHeight(0, itemHeight);
        list.SetFont(&font, TRUE);
    }
}

void PaneListChar(CListBox* list, int listId, UINT nChar, CWnd* next)
{
    if (nChar == '\r') {
        // Sent as the list's own notification, so the parent's double-click handler serves the key
        // too.
        if (CWnd* parent = list->GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), reinterpret_cast<LPARAM>(list->m_hWnd));
    } else if (nChar == '\t' && next) {
        next->SetFocus();
    }
}

void CreatePaneFont(CWnd* window, CFont& font)
{
    CWinApp* app = AfxGetApp();
    CString face = app ? app->GetProfileString("Settings", "SystemFaceName", "MS Sans Serif") : CString("MS Sans Serif");
    int points = app ? static_cast<int>(app->GetProfileInt("Settings", "SystemFaceHeight", 8)) : 8;
    if (app) {
        app->WriteProfileString("Settings", "SystemFaceName", face);
        app->WriteProfileInt("Settings", "SystemFaceHeight", points);
    }
    int dpi = 96;
    if (window && window->m_hWnd) {
        CClientDC dc(window);
        dpi = dc.GetDeviceCaps(LOGPIXELSY);
    }
    if (font.m_hObject)
        font.DeleteObject();
    // A negative height asks for character height without internal leading: 8 points at 96 dpi
    // give -(768)/72 = -10, the fraction being dropped.
    font.CreateFont(-(points * dpi) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

namespace {

CPelmoDoc* MainDocument()
{
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame ? dynamic_cast<CPelmoDoc*>(frame->GetActiveDocument()) : nullptr;
}

}  // namespace

CGroupView* FindGroupPane()
{
    CPelmoDoc* doc = MainDocument();
    return doc ? doc->FindGroupView() : nullptr;
}

CArtTextView* FindTextPane()
{
    CPelmoDoc* doc = MainDocument();
    return doc ? doc->FindTextView() : nullptr;
}

PaneRow BeginPaneRow(const DRAWITEMSTRUCT& item, int textColour, CBitmap& strip, int cell)
{
    PaneRow row;
    row.dc = CDC::FromHandle(item.hDC);
    CDC* dc = row.dc;
    // Saved before the first change, because the DC belongs to the list; each call needs its
    // EndPaneRow to put these back.
    row.oldText = dc->GetTextColor();
    row.oldBack = dc->GetBkColor();
    row.oldMode = dc->GetBkMode();
    dc->SetTextColor(::GetSysColor(textColour));
    if (item.itemState & ODS_SELECTED) {
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetBkMode(OPAQUE);
    } else {
        dc->SetBkColor(::GetSysColor(COLOR_WINDOW));
    }
    row.rect = CRect(item.rcItem);
    // The fill is given no colour, so the background colour must be set before it.
    FillSolidRect(dc, row.rect.left, row.rect.top, row.rect.Width(), row.rect.Height());
    if (strip.m_hObject) {
        CDC cells;
        if (cells.CreateCompatibleDC(dc)) {
            CBitmap* old = cells.SelectObject(&strip);
            // The strip holds its cells side by side: cell 2 is copied from x = 40.
            dc->BitBlt(row.rect.left, row.rect.top, 20, 20, &cells, 20 * cell, 0, SRCCOPY);
            // The strip must leave this memory DC before the next row, as a bitmap can be selected
            // into only one DC at a time.
            cells.SelectObject(old);
        }
    }
    row.text = row.rect;
    row.text.left += 20;
    return row;
}

void EndPaneRow(PaneRow& row, int horizontalExtent, BOOL framed)
{
    CRect rect = row.rect;
    // In a list scrolled sideways the frame has to reach the end of the content: a row 150 wide
    // with an extent of 300 is framed to 300. Only the local copy is widened.
    if (rect.Width() < horizontalExtent)
        rect.right = rect.left + horizontalExtent;
    if (framed) {
        CBrush black(RGB(0, 0, 0));
        row.dc->FrameRect(&rect, &black);
    }
    row.dc->SetTextColor(row.oldText);
    row.dc->SetBkColor(row.oldBack);
    row.dc->SetBkMode(row.oldMode);
}
