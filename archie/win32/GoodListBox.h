// CGoodListBox: a list box that keeps every key in a dialog or form: Enter acts as a
// double click (its parent gets WM_COMMAND with the list's id and LBN_DBLCLK), Tab and
// Shift+Tab move to the parent's next or previous tab stop, other characters do nothing.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CGoodListBox : public CListBox {
    DECLARE_DYNAMIC(CGoodListBox)
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
