// CHierListBox: the subscribe dialog's tree of available groups, an owner-drawn list box
// whose rows are GroupTreeRow items it owns; Return opens a row as a double click does,
// and typing selects by the typed prefix.
#pragma once
#include <memory>
#include <unordered_map>

#include "GroupTree.h"
#include "platform/classlib/win32/ClassLib.h"
#include "TreeState.h"

class CHierListBox : public CListBox {
    DECLARE_DYNAMIC(CHierListBox)
public:
    explicit CHierListBox(TreeState& state = ProgramTreeState()) : m_state(state) {}

    // A new row at index (-1: the end) holding a copy of row; its index.
    int InsertRow(int index, const GroupTreeRow& row);
    // The row at index; null when there is none.
    const GroupTreeRow* RowAt(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    TreeState& m_state;
    TreeTypeAhead m_typeAhead;

private:
    std::unordered_map<const GroupTreeRow*, std::unique_ptr<GroupTreeRow>> m_rows;
};
