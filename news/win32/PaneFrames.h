// The focus frame the three panes share: the pane that last took the focus (the
// document's active pane) is framed light, the others in the shadow colour.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CPelmoDoc;

// WM_SETFOCUS of a pane: the focus goes on to its control, the old active pane loses its
// light frame and this one gets it.
void PaneTakeFocus(CView* pane, CPelmoDoc* doc, int controlId);
// WM_PAINT: the frame as the pane's state wants it.
void PanePaintFrame(CView* pane, CPelmoDoc* doc);
// WM_WINDOWPOSCHANGING: the frame erased before the pane moves.
void PaneEraseFrame(CView* pane);
// The list sizing of the panes: the control keeps its top-left corner and fills the
// client area but for a right and bottom margin equal to its left offset.
void PaneFitControl(CView* pane, int controlId);
// The average character width and the row height (at least 20) of the pane's font.
void PaneMetrics(CView* pane, int& charWidth, int& itemHeight);
// A list pane's first initial update: the 3-D look, the list font, the metrics, and the
// template's list box taken over by list with that row height and font.
void PaneTakeOverList(CView* pane, CListBox& list, int listId, CFont& font, int& charWidth, int& itemHeight);
// A pane list's characters: Enter opens the row as a double click does, Tab moves the
// focus on to next; letters do nothing (the rows have no text to jump to).
void PaneListChar(CListBox* list, int listId, UINT nChar, CWnd* next);
// An owner-drawn pane row: the colours for its state (normal text in textColour, a
// system colour index), the background filled, the row's 20x20 icon from cell of the
// strip when there is one, and the 20 pixels of the icon taken off the text's rectangle.
// EndPaneRow frames a selected row across the list's horizontal extent and puts back the
// colours the row found.
struct PaneRow {
    CDC* dc;
    CRect rect;      // the whole row
    CRect text;      // right of the icon
    COLORREF oldText, oldBack;
    int oldMode;
};
PaneRow BeginPaneRow(const DRAWITEMSTRUCT& item, int textColour, CBitmap& strip, int cell);
void EndPaneRow(PaneRow& row, int horizontalExtent, BOOL framed);
// The panes' list font: [Settings] SystemFaceName and SystemFaceHeight (points) of the
// program's INI file, both written back, at the window's vertical resolution.
void CreatePaneFont(CWnd* window, CFont& font);

class CGroupView;
class CArtTextView;
// The group or text pane of the main window's document; null while there is none.
CGroupView* FindGroupPane();
CArtTextView* FindTextPane();
