// Modal and modeless dialogs.
#include "CDialog.h"

#include <exception>

#include "CWinApp.h"
#include "MessageMap.h"
#include "platform/win32/Presenter.h"
#include "Report.h"
#include "StandardIds.h"

// Runs dialogs built from a template resource, either modally through Present_DialogBox or as
// modeless windows. Both routes put AfxHookWindowCreate around the creation call, so the object is
// normally attached to its window before WM_INITDIALOG reaches AfxDlgProc, which then calls
// OnInitDialog. Commands arrive through the message map, where OK and Cancel end in EndDialog. A
// set m_hWnd means the object has a window, and DoModal and Create refuse to start while it does.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr) {}

// The id is packed into the name pointer by MAKEINTRESOURCE and doubles as the help context.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

// Only the pointer is kept, so the string must stay valid until DoModal has used it.
CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_pParentWnd(pParentWnd)
{
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CDialog* pDlg = static_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (!pDlg) {
        // Made without the creation hook (another presenter's own window): take it now.
        pDlg = reinterpret_cast<CDialog*>(lParam);
        if (!pDlg || !pDlg->SubclassWindow(hWnd))
            return TRUE;
    }
    // This runs inside the system's dialog code: nothing may be thrown through it.
    try {
        // TRUE lets the system focus the first control; FALSE means an override has set the focus
        // itself.
        return pDlg->OnInitDialog();
    } catch (CException* e) {
        AfxReportException(e);
        e->Delete();
    } catch (const std::exception& e) {
        AfxReportUnknownException(e.what());
    } catch (...) {
        AfxReportUnknownException(nullptr);
    }
    return TRUE;
}

HWND CDialog::ParentForModal() const
{
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        return m_pParentWnd->m_hWnd;
    // The last active popup may be another open dialog; the new one then belongs to that dialog
    // and not to the window beneath it.
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd && ::IsWindow(main->m_hWnd))
        return ::GetLastActivePopup(main->m_hWnd);
    return nullptr;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd || !m_lpszTemplateName)
        return -1;
    HINSTANCE inst = AfxGetResourceHandle();
    // Looking the template up first makes a missing one fail before the hook is set.
    if (!::FindResourceA(inst, m_lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG)))
        return -1;
    AfxHookWindowCreate(this);
    INT_PTR result = Present_DialogBox(inst, m_lpszTemplateName, ParentForModal(), AfxDlgProc,
                                       reinterpret_cast<LPARAM>(this));
    AfxUnhookWindowCreate();
    if (m_hWnd) {   // a presenter that left the window behind
        HWND h = m_hWnd;
        // Detach comes first, so the object has let go of the handle before the window is
        // destroyed.
        Detach();
        if (::IsWindow(h))
            ::DestroyWindow(h);
    }
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (m_hWnd || !lpszTemplateName)
        return FALSE;
    m_lpszTemplateName = lpszTemplateName;
    // A help context already set wins; the template id only fills a 0.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    HINSTANCE inst = AfxGetResourceHandle();
    if (!::FindResourceA(inst, lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG)))
        return FALSE;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parent && AfxGetMainWnd())
        parent = AfxGetMainWnd()->m_hWnd;
    AfxHookWindowCreate(this);
    HWND h = ::CreateDialogParamA(inst, lpszTemplateName, parent, AfxDlgProc, reinterpret_cast<LPARAM>(this));
    AfxUnhookWindowCreate();
    return h != nullptr && m_hWnd == h;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A control that fails its check leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // TRUE in lParam makes wParam a control's handle. With FALSE, as in NextDlgCtrl and
    // PrevDlgCtrl, wParam is a direction: 0 for next, 1 for previous.
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }

void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }

void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // A modeless dialog's keys (Tab, arrows, Enter, Esc) move between its controls.
    if (!m_hWnd || !pMsg->hwnd)
        return FALSE;
    // Messages for windows outside this dialog go on to the normal dispatch.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // A context in lParam wins. Without one, an m_nIDHelp of 100 (0x64) gives 0x20064.
    if (lParam == 0 && m_nIDHelp != 0)
        lParam = static_cast<LPARAM>(HID_BASE_RESOURCE + m_nIDHelp);
    if (lParam == 0)
        return FALSE;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
    return TRUE;
}
