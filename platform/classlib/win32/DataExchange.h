// Dialog data exchange: UpdateData moves values between a dialog's controls and its
// members through DoDataExchange's DDX_ calls, and checks them with the DDV_ calls. A
// value that does not pass is told to the user in a box, the control gets the focus,
// and the exchange stops (UpdateData returns FALSE).
#pragma once
#include <windows.h>

#include "CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;   // TRUE: controls to members, with checks
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;

    HWND PrepareCtrl(int nIDC);       // the control, remembered for Fail
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();         // focus the last control and stop the exchange
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);   // subclasses it once
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The radio buttons of one group from nIDC on; value is the index of the checked one, -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Loading limits the edit control to nChars; saving refuses a longer text.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
