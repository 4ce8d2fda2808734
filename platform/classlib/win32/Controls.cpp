// The standard controls: thin wrappers of their messages, and owner drawing on the object.
#include "Controls.h"

// Turns method calls into the messages and API calls that the system controls understand, sent to
// m_hWnd, so the control's window must exist before they are used. No state is kept in the
// objects: a getter asks the control again on every call, and most replies pass through as they
// come, error values such as LB_ERR and CB_ERR included. Owner drawing runs the other way:
// OnChildNotify takes a message that the parent received, calls the matching virtual such as
// DrawItem on the control's object and leaves the reply in pResult. Text travels as ANSI strings,
// since the A form of SendMessage is used.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Takes const void* so that input strings and output buffers both convert without a cast at the
// call; the message decides whether the control writes through the pointer.
LPARAM L(const void* p) { return reinterpret_cast<LPARAM>(p); }

// The four owner-drawing messages, as the control's parent received them.
template <class Control>
BOOL OwnerDrawNotify(Control* c, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // CListBox and CComboBox each declare their own set of these virtuals, so a template reaches
    // both without a common base for them. The calls through c still dispatch to a derived class's
    // override.
    switch (message) {
    case WM_DRAWITEM:
        c->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    // The measurements go back inside the structure that lParam points to; the reply itself only
    // says that the message was handled.
    case WM_MEASUREITEM:
        c->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    // The comparison is itself the reply, so this case returns early. Falling through to the
    // shared TRUE, which is 1, would tell a sorting control that the first item belongs after the
    // second whatever the items are.
    case WM_COMPAREITEM:
        *pResult = c->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        c->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    // *pResult is left untouched here, so it holds a reply only when the function returns TRUE.
    default:
        return FALSE;
    }
    *pResult = TRUE;
    return TRUE;
}

}  // namespace

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// Returns the icon that was set before, or null if there was none. Neither icon is destroyed here,
// so ownership stays with the caller.
HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0)); }

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

UINT CButton::GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
// Changes only the pushed look; the check mark is set separately through SetCheck.
void CButton::SetState(BOOL bHighlight) { ::SendMessageA(m_hWnd, BM_SETSTATE, bHighlight, 0); }
int CButton::GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
// Keeps the low byte of the window style. A visible child auto check box has the style 0x50000003,
// which gives 3 (BS_AUTOCHECKBOX); flags above that byte, such as BS_MULTILINE, are dropped.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }
// Draws nothing, yet OnChildNotify still reports the message as handled, so an owner-drawn button
// stays blank until a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *pResult = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_CANUNDO, 0, 0)); }
int CEdit::GetLineCount() const { return static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL bModified) { ::SendMessageA(m_hWnd, EM_SETMODIFY, bModified, 0); }
void CEdit::GetRect(LPRECT lpRect) const { ::SendMessageA(m_hWnd, EM_GETRECT, 0, L(lpRect)); }
// Packs the start into the low word and the end into the high word: a selection from 3 to 7 gives
// 0x00070003. Positions above 65535 don't fit, and the control then replies -1; the overload with
// two references has no such limit.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, EM_GETSEL, 0, 0)); }

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // Given addresses, the control stores full 32-bit positions there, so the packed reply can be
    // ignored.
    DWORD start = 0, end = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), L(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The casts to short keep -1 meaningful: 0xFFFF0000 splits into start 0 and end -1, which
    // selects all the text. Positions above 32767 would turn negative, so they need the int
    // overload, which this call reaches by passing three arguments.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // EM_SETSEL moves the selection without scrolling to it, so bringing the caret into view takes
    // a second message.
    if (!bNoScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const
{
    // The buffer's first WORD carries its size to the control, so anything shorter than two bytes
    // is refused before that write.
    if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD)))
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(nMaxLength);
    // The control reads the size from the buffer and then overwrites it with the line's text. No
    // terminating NUL is added, so the caller must end the string at the returned count and leave
    // room for it.
    return static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINE, static_cast<WPARAM>(nIndex), L(lpszBuffer)));
}

// Limits what the user can type or paste, not text set by the program; 0 restores the control's
// largest limit.
void CEdit::LimitText(int nChars) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0); }
int CEdit::LineIndex(int nLine) const { return static_cast<int>(::SendMessageA(m_hWnd, EM_LINEINDEX, nLine, 0)); }
int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, EM_LINEFROMCHAR, nIndex, 0));
}
// EM_LINELENGTH expects a character position, not a line number: pass the result of LineIndex to
// measure a given line.
int CEdit::LineLength(int nLine) const { return static_cast<int>(::SendMessageA(m_hWnd, EM_LINELENGTH, nLine, 0)); }
// The message takes the horizontal amount first, so the two arguments change places.
void CEdit::LineScroll(int nLines, int nChars) { ::SendMessageA(m_hWnd, EM_LINESCROLL, nChars, nLines); }
// The 0 makes the replacement one that Undo can't take back. A null pointer counts as empty text
// and so deletes the selection.
void CEdit::ReplaceSel(LPCSTR lpszNewText) { ::SendMessageA(m_hWnd, EM_REPLACESEL, 0, L(lpszNewText ? lpszNewText : "")); }
// The cast to BYTE stops sign extension: a char of 0xB7 would otherwise arrive as a huge value
// where char is signed. 0 shows the text plainly again.
void CEdit::SetPasswordChar(char ch) { ::SendMessageA(m_hWnd, EM_SETPASSWORDCHAR, static_cast<BYTE>(ch), 0); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETREADONLY, bReadOnly, 0)); }
// Distances are in dialog units. With nTabStops 1, the single value repeats as the spacing; with
// 0, the default spacing returns and the array is not used.
BOOL CEdit::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETTABSTOPS, static_cast<WPARAM>(nTabStops), L(rgTabStops)));
}
int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(::SendMessageA(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}
void CEdit::EmptyUndoBuffer() { ::SendMessageA(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
BOOL CEdit::Undo() { return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_UNDO, 0, 0)); }
void CEdit::Clear() { ::SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0)); }
int CListBox::GetHorizontalExtent() const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0));
}
void CListBox::SetHorizontalExtent(int cxExtent) { ::SendMessageA(m_hWnd, LB_SETHORIZONTALEXTENT, cxExtent, 0); }
int CListBox::GetTopIndex() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETTOPINDEX, nIndex, 0)); }
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, LB_GETITEMDATA, nIndex, 0));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETITEMDATA, nIndex, static_cast<LPARAM>(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const
{
    LRESULT r = ::SendMessageA(m_hWnd, LB_GETITEMDATA, nIndex, 0);
    // Turns the error value into null, so null means either a bad index or an item whose data is
    // null.
    return r == LB_ERR ? nullptr : reinterpret_cast<void*>(r);
}
// Uses the same slot as SetItemData, so setting one replaces the other. The control stores only
// the value; freeing the memory stays with the program.
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETITEMRECT, nIndex, L(lpRect)));
}
int CListBox::GetSel(int nIndex) const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETSEL, nIndex, 0)); }
// This message takes the flag first and the index second, the reverse of most others here. It is
// for multiple-selection lists, where index -1 applies the change to every item.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETSEL, bSelect, nIndex)); }
int CListBox::GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0)); }
// For single-selection lists. Passing -1 clears the selection, and LB_ERR comes back although
// nothing failed.
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCURSEL, nSelect, 0)); }
int CListBox::GetSelCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETSELCOUNT, 0, 0)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), L(rgIndex)));
}
// The buffer must hold GetTextLen(nIndex) characters plus the terminating NUL, as the message
// carries no size.
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXT, nIndex, L(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const
{
    int n = GetTextLen(nIndex);
    // A bad index and an empty item both end as an empty string, so a caller that must tell them
    // apart has to use GetTextLen.
    if (n == LB_ERR || n <= 0) {
        rString.Empty();
        return;
    }
    int got = GetText(nIndex, rString.GetBuffer(n));
    // The length is set from what was really copied, since LB_GETTEXTLEN may report more than the
    // text needs. If the copy fails, the string becomes empty.
    rString.ReleaseBuffer(got == LB_ERR ? 0 : got);
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXTLEN, nIndex, 0)); }
void CListBox::SetColumnWidth(int cxWidth) { ::SendMessageA(m_hWnd, LB_SETCOLUMNWIDTH, cxWidth, 0); }
BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops)
{
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops), L(rgTabStops)));
}
// The index matters only for variable-height lists and must be 0 for others. The height travels in
// the low word.
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETITEMHEIGHT, nIndex, MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETITEMHEIGHT, nIndex, 0));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCARETINDEX, 0, 0)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    // TRUE lets the scrolling stop once the item is partly visible; FALSE scrolls until all of it
    // shows.
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCARETINDEX, nIndex, MAKELPARAM(bScroll, 0)));
}
int CListBox::AddString(LPCSTR lpszItem) { return static_cast<int>(::SendMessageA(m_hWnd, LB_ADDSTRING, 0, L(lpszItem))); }
// Returns the number of items left. Later items move down by one, so a loop that deletes several
// should run from the last index to the first.
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(::SendMessageA(m_hWnd, LB_DELETESTRING, nIndex, 0)); }
// Index -1 appends. Unlike AddString, this doesn't sort, even with LBS_SORT.
int CListBox::InsertString(int nIndex, LPCSTR lpszItem)
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_INSERTSTRING, nIndex, L(lpszItem)));
}
void CListBox::ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::Dir(UINT attr, LPCSTR lpszWildCard) { return static_cast<int>(::SendMessageA(m_hWnd, LB_DIR, attr, L(lpszWildCard))); }
// Matches the beginning of items without regard to case. The search starts after nStartAfter and
// wraps round to the top; -1 searches the whole list.
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_FINDSTRING, nStartAfter, L(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_FINDSTRINGEXACT, nIndexStart, L(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem)
{
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SELECTSTRING, nStartAfter, L(lpszItem)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    // Both ends are included and share one LPARAM: items 2 to 5 travel as 0x00050002, so indexes
    // above 65535 can't be passed.
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SELITEMRANGE, bSelect, MAKELPARAM(nFirstItem, nLastItem)));
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// 0 means equal, so this default gives a sorted list no order of its own.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    return OwnerDrawNotify(this, message, lParam, pResult);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(::SendMessageA(m_hWnd, CB_SETCURSEL, nSelect, 0)); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, CB_GETEDITSEL, 0, 0)); }
// Limits typing in the edit field, not the list's strings; the reply is TRUE whatever the limit.
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_LIMITTEXT, nMaxChars, 0)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // The positions travel as 16-bit halves: 0 and -1 become 0xFFFF0000, which selects all the
    // text.
    return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(::SendMessageA(m_hWnd, CB_GETITEMDATA, nIndex, 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SETITEMDATA, nIndex, static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const
{
    LRESULT r = ::SendMessageA(m_hWnd, CB_GETITEMDATA, nIndex, 0);
    // A stored value equal to CB_ERR (-1) would also read as null.
    return r == CB_ERR ? nullptr : reinterpret_cast<void*>(r);
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXT, nIndex, L(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int n = GetLBTextLen(nIndex);
    if (n == CB_ERR || n <= 0) {
        rString.Empty();
        return;
    }
    int got = GetLBText(nIndex, rString.GetBuffer(n));
    // Setting the length from the copied count drops any extra characters that the length query
    // allowed for.
    rString.ReleaseBuffer(got == CB_ERR ? 0 : got);
}
int CComboBox::GetLBTextLen(int nIndex) const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0)); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // Index -1 sets the height of the selection field instead of a list item.
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, nIndex, MAKELPARAM(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETITEMHEIGHT, nIndex, 0)); }
// Returns CB_OKAY, which is 0, on success, so the result must not be tested as a BOOL.
int CComboBox::SetExtendedUI(BOOL bExtended) { return static_cast<int>(::SendMessageA(m_hWnd, CB_SETEXTENDEDUI, bExtended, 0)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
void CComboBox::ShowDropDown(BOOL bShowIt) { ::SendMessageA(m_hWnd, CB_SHOWDROPDOWN, bShowIt, 0); }
int CComboBox::AddString(LPCSTR lpszString) { return static_cast<int>(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, L(lpszString))); }
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(::SendMessageA(m_hWnd, CB_DELETESTRING, nIndex, 0)); }
int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_INSERTSTRING, nIndex, L(lpszString)));
}
void CComboBox::ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
int CComboBox::Dir(UINT attr, LPCSTR lpszWildCard) { return static_cast<int>(::SendMessageA(m_hWnd, CB_DIR, attr, L(lpszWildCard))); }
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_FINDSTRING, nStartAfter, L(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, L(lpszFind)));
}
// Matches by prefix and, when an item is found, also copies its text into the edit field.
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SELECTSTRING, nStartAfter, L(lpszString)));
}
// Clear, Copy, Cut and Paste act on the edit field, so they do nothing for a CBS_DROPDOWNLIST box,
// which has none.
void CComboBox::Clear() { ::SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }
void CComboBox::Copy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
void CComboBox::Cut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
void CComboBox::Paste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
// Leaves the structure as it arrived, so the sizes already in it stand.
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult)
{
    return OwnerDrawNotify(this, message, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The leading :: is needed: without it the name would find this member instead of the API
// function. SB_CTL says that m_hWnd is itself the scroll bar, not a window with bars on its edges.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
// Returns the previous position; a position outside the range is moved to the nearest end.
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
