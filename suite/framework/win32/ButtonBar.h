// CButtonBar: a row (or column) of icon buttons along an edge of the main frame, on a
// dialog template whose control 1000 marks the first button's place and every button's
// size. Buttons stand in equal slots, a quarter slot apart at separators; the bar shows
// with its first button and hides with its last. It owns the buttons appended to it.
#pragma once
#include "IconButton.h"
#include "platform/classlib/win32/ClassLib.h"

class CButtonBar : public CDialogBar {
    DECLARE_DYNCREATE(CButtonBar)
public:
    CButtonBar();
    ~CButtonBar() override;   // deletes its buttons

    // FALSE when the dialog bar cannot be made or its template has no control 1000 (the
    // window is then destroyed). The bar starts hidden.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // Makes the button's window in the next free slot and appends it, the bar taking it
    // over; FALSE when the window cannot be made (the button stays the caller's).
    BOOL AddButton(CIconButton* pButton, LPCSTR lpszCaption, DWORD dwStyle, UINT nID);
    // A gap in front of the next button added; no button moves.
    BOOL AddSeparator();
    // A gap in front of button n; every button moves.
    BOOL InsertSeparator(int n);
    // The first gap of value n goes and every button moves; FALSE when there is none.
    BOOL RemoveSeparator(int n);
    // Button n goes (deleted) and the rest move up; FALSE for no such button. The gaps
    // stay as they are.
    BOOL RemoveButton(int n);
    void RecalcButtons();
    // The rectangle of slot n in the bar (n < 0: the next free slot).
    CRect GetButtonRect(int n) const;
    int GetButtonCount() const { return m_buttons.GetSize(); }
    CIconButton* GetButton(int n) const;

    WORD m_nAlignStyle;
    CObArray m_buttons;       // CIconButton pointers, in display order
    CWordArray m_separators;  // each: the index of the button it stands in front of
    RECT m_rectSlot;          // the first slot, in the bar's client coordinates

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Relayout();   // the frame's layout after the bar showed or hid
};
