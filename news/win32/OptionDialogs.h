// The option dialogs the frame opens: the frame sets their members, runs them and takes
// the members back after OK.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CSubscribeByNameDlg : public CDialog {
public:
    explicit CSubscribeByNameDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // A name that is empty or holds blanks keeps the dialog open with a box.
    void OnOK() override;
    void OnHelpButton();

    CString m_strGroup;   // blanks at both ends stripped

protected:
    DECLARE_MESSAGE_MAP()
};
