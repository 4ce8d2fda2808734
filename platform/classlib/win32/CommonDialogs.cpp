// The common dialogs: their records filled from the objects, and the hooks that give
// the dialogs' messages to the objects.
#include "CommonDialogs.h"

#include <cstring>
#include <string>

#include "CDC.h"
#include "CWinApp.h"
#include "MessageMap.h"
#include "platform/printerdc/win32/PrinterDC.h"

// Runs the system's file, font, print and find dialogs through objects that hold the dialog's
// record and the buffers it points to. A constructor fills the record, DoModal adds the owner and
// passes the record to CommonDialog_Show, and the file and print getters then read the results
// from that same record. The file dialog is joined to its object in FileHook at WM_INITDIALOG, the
// others by the window creation hook. The find dialog is modeless: Create returns while its window
// is still up, and the object deletes itself after the window's last message.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

namespace {

// A common dialog's (or its custom template's) window joins its object when it starts.
// The old-style dialog is the object's own window: its start is the object's too.
UINT_PTR CALLBACK FileHook(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
        auto* dlg = ofn ? reinterpret_cast<CFileDialog*>(ofn->lCustData) : nullptr;
        // The record's lCustData leads back to the object. One that already has a window is left
        // alone, so it is never attached twice.
        if (dlg && !dlg->m_hWnd) {
            dlg->SubclassWindow(hDlg);
            if (!(ofn->Flags & OFN_EXPLORER))
                return dlg->OnInitDialog();
        }
    }
    return 0;
}

UINT_PTR CALLBACK FindHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

// The system's dialog must see its own button: its procedure reads the fields and closes the box.
void CCommonDialog::OnOK() { Default(); }

void CCommonDialog::OnCancel() { Default(); }

HWND CCommonDialog::OwnerForModal() const
{
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        return m_pParentWnd->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    // The last active popup, so that a box opened from another dialog is owned by that dialog and
    // not by the frame beneath it.
    return main && main->m_hWnd && ::IsWindow(main->m_hWnd) ? ::GetLastActivePopup(main->m_hWnd) : nullptr;
}

// File dialogs.

CString CFileDialog::ConvertFilter(LPCSTR lpszFilter)
{
    CString out;
    if (!lpszFilter || !*lpszFilter)
        return out;
    std::string s(lpszFilter);
    // A list may end in "||" or stop after its last pattern.
    while (s.size() >= 1 && s.back() == '|')
        s.pop_back();
    for (char& c : s)
        if (c == '|')
            c = '\0';
    // Two NULs end the list: "Text|*.txt||" is cut to "Text|*.txt" (10 characters) and becomes
    // "Text", NUL, "*.txt", NUL, NUL (12 bytes).
    s.push_back('\0');
    s.push_back('\0');
    char* buf = out.GetBuffer(static_cast<int>(s.size()));
    std::memcpy(buf, s.data(), s.size());
    // The length is given because the text has NULs inside it. In the example it is 11, and the
    // string's own terminator serves as the twelfth byte.
    out.ReleaseBuffer(static_cast<int>(s.size()) - 1);
    return out;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_szFileName(), m_szFileTitle()
{
    m_strFilter = ConvertFilter(lpszFilter);
    m_strDefExt = lpszDefExt ? lpszDefExt : "";
    if (lpszFileName)
        lstrcpynA(m_szFileName, lpszFileName, sizeof m_szFileName);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    // The record points into this object's strings, so they are set before their addresses are
    // taken and must stay unchanged while it is in use.
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDefExt);
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strFilter);
    // Filter pairs count from 1, so the first pair is preselected.
    m_ofn.nFilterIndex = m_strFilter.IsEmpty() ? 0 : 1;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = FileHook;
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = OwnerForModal();
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    if (m_ofn.Flags & OFN_ENABLETEMPLATE)
        m_ofn.hInstance = AfxGetResourceHandle();
    BOOL ok = CommonDialog_Show(m_bOpenFileDialog ? kOpenFileDialog : kSaveFileDialog, &m_ofn);
    if (m_hWnd)
        UnsubclassWindow();   // a hook dialog still up after a failure
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile ? m_ofn.lpstrFile : ""; }

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    const char* name = path;
    // The name starts after the last separator: "C:\docs\a.txt" and "C:a.txt" both give "a.txt",
    // and a path ending in a separator gives an empty name.
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.b.txt" gives "a.b". A dot in first place is kept, so ".cfg"
    // stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Without the dot: "a.b.txt" gives "txt". Unlike the title, a leading dot counts here, so
    // ".cfg" gives "cfg".
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

// Font dialog.

CFontDialog::CFontDialog(LPLOGFONTA lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cf(), m_lf()
{
    m_cf.lStructSize = sizeof m_cf;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags;
    if (lplfInitial) {
        // A copy, so the dialog's choices go to m_lf and the caller's structure is not written to.
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter) {
        m_cf.hDC = pdcPrinter->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

namespace {

// The dialog's window joins its object while it is up, so that the program can tell
// which dialog has the focus (for its help topic).
BOOL ShowJoined(CCommonDialog* dlg, CommonDialogKind kind, void* data)
{
    // The hook must be in place before the dialog is made, since it attaches the window as it is
    // created.
    AfxHookWindowCreate(dlg);
    BOOL ok = CommonDialog_Show(kind, data);
    AfxUnhookWindowCreate();
    if (dlg->m_hWnd)
        dlg->UnsubclassWindow();   // a dialog still up after a failure
    return ok;
}

}  // namespace

INT_PTR CFontDialog::DoModal()
{
    m_cf.hwndOwner = OwnerForModal();
    m_cf.lpLogFont = &m_lf;
    return ShowJoined(this, kFontDialog, &m_cf) ? IDOK : IDCANCEL;
}

// Print dialog.

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_pd()
{
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    // The two global blocks belong to this object unless ReleaseBlocks has let go of them.
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

// Gives up ownership without freeing: whoever calls this must already have the handles and free
// them later.
void CPrintDialog::ReleaseBlocks()
{
    m_pd.hDevMode = nullptr;
    m_pd.hDevNames = nullptr;
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = OwnerForModal();
    return ShowJoined(this, kPrintDialog, &m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    m_pd.hwndOwner = nullptr;
    if (m_pd.hDevMode || m_pd.hDevNames)
        return TRUE;   // asked before: the blocks are here
    DWORD flags = m_pd.Flags;
    // PD_RETURNDEFAULT fills the blocks without showing a box, and requires both handles to be
    // NULL on entry, which the test above ensures.
    m_pd.Flags |= PD_RETURNDEFAULT;
    m_pd.Flags &= ~PD_RETURNDC;
    BOOL ok = CommonDialog_Show(kPrintDialog, &m_pd);
    // The caller's flags come back, so that a later DoModal shows the box again.
    m_pd.Flags = flags;
    return ok && m_pd.hDevNames != nullptr;
}

CString CPrintDialog::DevNamesField(int which) const
{
    if (!m_pd.hDevNames)
        return CString();
    auto* names = static_cast<LPDEVNAMES>(::GlobalLock(m_pd.hDevNames));
    if (!names)
        return CString();
    // The offsets count characters from the start of the block, which are bytes in this ANSI form.
    // The text is copied before the unlock.
    WORD offset = which == 0 ? names->wDriverOffset : which == 1 ? names->wDeviceOffset : names->wOutputOffset;
    CString s(reinterpret_cast<const char*>(names) + offset);
    ::GlobalUnlock(m_pd.hDevNames);
    return s;
}

CString CPrintDialog::GetDriverName() const { return DevNamesField(0); }
CString CPrintDialog::GetDeviceName() const { return DevNamesField(1); }
CString CPrintDialog::GetPortName() const { return DevNamesField(2); }

// The block is returned locked: a caller that gets a pointer must call GlobalUnlock on hDevMode,
// as CreatePrinterDC does.
LPDEVMODEA CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode ? static_cast<LPDEVMODEA>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

// Needs the names from an earlier DoModal or GetDefaults, else NULL. The DC is not kept here, so
// it is the caller's to delete.
HDC CPrintDialog::CreatePrinterDC()
{
    if (!m_pd.hDevNames)
        return nullptr;
    LPDEVMODEA mode = GetDevMode();
    HDC dc = PrinterDC_Create(GetDriverName(), GetDeviceName(), nullptr, mode);
    if (mode)
        ::GlobalUnlock(m_pd.hDevMode);
    return dc;
}

// Find dialog.

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr), m_fr(), m_szFindWhat(), m_szReplaceWith()
{
    m_fr.lStructSize = sizeof m_fr;
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
    m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd)
{
    // One window at a time: the record and its buffers are in use for as long as the dialog is up.
    if (m_hWnd)
        return FALSE;
    m_pParentWnd = pParentWnd;
    lstrcpynA(m_szFindWhat, lpszFindWhat ? lpszFindWhat : "", sizeof m_szFindWhat);
    lstrcpynA(m_szReplaceWith, lpszReplaceWith ? lpszReplaceWith : "", sizeof m_szReplaceWith);
    m_fr.Flags = dwFlags | FR_ENABLEHOOK;
    m_fr.lpfnHook = FindHook;
    m_fr.lCustData = reinterpret_cast<LPARAM>(this);
    m_fr.hwndOwner = OwnerForModal();
    if (!m_fr.hwndOwner)
        return FALSE;   // the notices need an owner
    AfxHookWindowCreate(this);
    HWND h = bFindDialogOnly ? ::FindTextA(&m_fr) : ::ReplaceTextA(&m_fr);
    AfxUnhookWindowCreate();
    // Success also requires that the hook attached this very window to the object.
    return h != nullptr && m_hWnd == h;
}

// For the owner's handler of the registered find message, whose lParam is the dialog's record.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    auto* fr = reinterpret_cast<FINDREPLACEA*>(lParam);
    return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

// The object must therefore come from new, and no pointer to it may be used after its window is
// destroyed.
void CFindReplaceDialog::PostNcDestroy() { delete this; }
