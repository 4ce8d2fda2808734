// The data exchange calls.
#include "DataExchange.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Report.h"

// Carries values between Win32 controls and variables, in the direction set by m_bSaveAndValidate.
// Apart from DDX_Control, the DDX_ routines look their control up through PrepareCtrl or
// PrepareEditCtrl, which note it as the last one. Fail and DDV_MaxChars act on that note, so a
// DDV_ call belongs right after the DDX_ call for the same control. The integer versions of
// DDX_Text share TextNumber, which works in long long. Fail leaves by exception, so the rest of
// the exchange does not run.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr),
      m_bEditLastControl(FALSE)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = h;
    // Cleared so that a check box or radio button does not inherit the mark of an earlier edit
    // control.
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the handle to focus, and the dialog keeps
    // its default button in step.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SendMessageA(m_pDlgWnd->m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl), TRUE);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString ControlText(HWND h)
{
    CString s;
    if (h)
        CWnd::FromHandle(h)->GetWindowText(s);
    return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A whole decimal number between lo and hi, blanks around it allowed.
bool ParseNumber(const CString& text, long long lo, long long hi, long long* out)
{
    const char* p = text;
    while (IsBlank(*p))
        p++;
    if (!*p)
        return false;
    // strtoll does not reset errno on success, so an old ERANGE would refuse a good number.
    errno = 0;
    char* end;
    long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (IsBlank(*end))
        end++;
    // "12 " passes, while "12x" and "3.5" are refused for the characters left over.
    if (*end || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

void TextNumber(CDataExchange* pDX, int nIDC, long long* value, long long lo, long long hi, const char* complaint)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Fail does not return, so v is set whenever it is copied out, and a refused text leaves
        // *value alone.
        long long v;
        if (!ParseNumber(ControlText(h), lo, hi, &v)) {
            AfxMessageBox(complaint, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        *value = v;
    } else {
        // The longest value, -9223372036854775808, takes 20 characters and the ending null.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", *value);
        ::SetWindowTextA(h, buf);
    }
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs again for each load and save, so a control that is already attached is
    // left as it is.
    if (!rControl.m_hWnd)
        rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(h);
    else
        ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    long long v = value;
    TextNumber(pDX, nIDC, &v, INT_MIN, INT_MAX, "Enter a whole number.");
    value = static_cast<int>(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    // long long holds the whole range of UINT, so "-1" is seen as negative and refused instead of
    // wrapping to 4294967295.
    long long v = value;
    TextNumber(pDX, nIDC, &v, 0, UINT_MAX, "Enter a whole number that is not negative.");
    value = static_cast<UINT>(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    long long v = value;
    TextNumber(pDX, nIDC, &v, LONG_MIN, LONG_MAX, "Enter a whole number.");
    value = static_cast<long>(v);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    // The value is the button's BST_ state: 0 clear, 1 checked, 2 indeterminate.
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h)
        return;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first button up to the next control with WS_GROUP.
    int index = 0;
    do {
        // Other controls inside the group use up no index: radio, label, radio gives 0 and 1.
        if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            index++;
        }
        // Moving on before the style test lets the first button carry WS_GROUP itself.
        h = ::GetWindow(h, GW_HWNDNEXT);
    } while (h && !(::GetWindowLongA(h, GWL_STYLE) & WS_GROUP));
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(h);
        // A drop-down list has no edit text of its own: take the selected item's.
        if (value.IsEmpty()) {
            LRESULT sel = ::SendMessageA(h, CB_GETCURSEL, 0, 0);
            if (sel != CB_ERR) {
                LRESULT n = ::SendMessageA(h, CB_GETLBTEXTLEN, sel, 0);
                if (n > 0) {
                    LRESULT got = ::SendMessageA(h, CB_GETLBTEXT, sel,
                                                 reinterpret_cast<LPARAM>(value.GetBuffer(static_cast<int>(n))));
                    // Sets the length to the characters copied, or empties the string if the item
                    // could not be read.
                    value.ReleaseBuffer(got == CB_ERR ? 0 : static_cast<int>(got));
                }
            }
        }
    } else if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<const char*>(value))) == CB_ERR) {
        // Not in the list: a drop-down combo box shows the text as typed.
        ::SetWindowTextA(h, value);
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            char text[96];
            std::snprintf(text, sizeof text, "Enter no more than %d characters.", nChars);
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        char cls[16] = "";
        ::GetClassNameA(pDX->m_hWndLastControl, cls, sizeof cls);
        // A combo box has its own limit message, so the class name decides which one to send.
        UINT limit = lstrcmpiA(cls, "ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
        ::SendMessageA(pDX->m_hWndLastControl, limit, static_cast<WPARAM>(nChars), 0);
    }
}
