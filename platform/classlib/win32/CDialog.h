// CDialog: a dialog from a template. DoModal runs on the system's modal loop through the
// foundation's modal-dialog presenter (so a test can drive it) and runs no idle
// processing; Create makes a modeless dialog, whose keys pass through IsDialogMessage.
#pragma once
#include <windows.h>

#include "CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // The result EndDialog gave; -1 when the template is missing or the dialog failed.
    virtual INT_PTR DoModal();
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    virtual BOOL OnInitDialog();   // loads the controls (UpdateData(FALSE)); TRUE: default focus
    virtual void OnOK();           // saves and checks the controls, then EndDialog(IDOK)
    virtual void OnCancel();       // EndDialog(IDCANCEL)
    void EndDialog(int nResult);
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Help for the dialog: lParam's context, else 0x20000 + m_nIDHelp; FALSE without either.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;   // the help context a program gives its dialog
    CWnd* m_pParentWnd;

protected:
    DECLARE_MESSAGE_MAP()

private:
    HWND ParentForModal() const;
};

// The dialog procedure of every library dialog: WM_INITDIALOG calls OnInitDialog; all
// else has already passed through the object's message map.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
