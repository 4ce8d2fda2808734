// The tree list box: rows, drawing, Return and type-ahead.
#include "HierListBox.h"

// Keeps a tree of groups in a flat owner-drawn list, where each item's data is the address of a
// GroupTreeRow copy owned by m_rows. InsertRow stores the copy and DeleteItem releases it; RowAt
// and DrawItem use a pointer only if m_rows knows it. Open folders are recorded in the shared
// TreeState under the same address. WindowProc turns Return into a double-click notice and other
// characters into a type-ahead selection.
IMPLEMENT_DYNAMIC(CHierListBox, CListBox)

int CHierListBox::InsertRow(int index, const GroupTreeRow& row)
{
    std::unique_ptr<GroupTreeRow> copy(new GroupTreeRow(row));
    const GroupTreeRow* key = copy.get();
    // Stored before the insertion, so that a draw during InsertString already finds the row. The
    // copy is on the heap, so its address holds when the map grows.
    m_rows[key] = std::move(copy);
    // Without LBS_HASSTRINGS the pointer is the item's data.
    int at = InsertString(index, reinterpret_cast<LPCSTR>(key));
    if (at < 0)
        m_rows.erase(key);
    return at;
}

const GroupTreeRow* CHierListBox::RowAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // A failed call gives a value that is not in m_rows, so it comes out as null too.
    const GroupTreeRow* row = static_cast<const GroupTreeRow*>(GetItemDataPtr(index));
    return m_rows.count(row) ? row : nullptr;
}

void CHierListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    const GroupTreeRow* row = item->itemID == static_cast<UINT>(-1) ? nullptr
                                                                   : static_cast<const GroupTreeRow*>(
                                                                         reinterpret_cast<void*>(item->itemData));
    if (!row || !m_rows.count(row)) {
        if (item->itemState & ODS_FOCUS)
            ::DrawFocusRect(item->hDC, &item->rcItem);
        return;
    }
    const bool node = IsTreeNode(*row);
    // Folders in row 0 (open in column 1), a group in row 3, column 2.
    const int stripRow = node ? 0 : 3;
    const int stripColumn = node ? (IsExpanded(m_state, row) ? 1 : 0) : 2;
    DrawTreeRow(m_hWnd, item, row->level, 0, TreeRowText(*row).c_str(), stripRow, stripColumn, m_state);
}

void CHierListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    item->itemHeight = m_state.rowHeight > 0 ? static_cast<UINT>(m_state.rowHeight) : 20;
}

void CHierListBox::DeleteItem(LPDELETEITEMSTRUCT item)
{
    const GroupTreeRow* row = reinterpret_cast<const GroupTreeRow*>(item->itemData);
    // The open mark goes before the row is freed; otherwise a later row at the same address would
    // appear open.
    RemoveExpanded(m_state, row);
    m_rows.erase(row);
}

LRESULT CHierListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // Return is the list's own, not the dialog's default button.
        LRESULT code = CListBox::WindowProc(message, wParam, lParam);
        // Null when the dialog asks in general and not about a particular key.
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_DBLCLK),
                                    reinterpret_cast<LPARAM>(m_hWnd));
            return 0;
        }
        break;
    case WM_CHAR: {
        // The key press has already opened the row, so its character must not reach the
        // type-ahead.
        if (wParam == VK_RETURN)
            return 0;
        const int count = GetCount();
        int found = m_typeAhead.Key(static_cast<char>(wParam), GetCurSel(), count,
                                    [this](int i) -> const std::string& { return RowAt(i)->name; });
        if (found >= 0) {
            // SetCurSel does not notify the parent, so LBN_SELCHANGE is sent by hand.
            SetCurSel(found);
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(m_hWnd));
        }
        return 0;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
