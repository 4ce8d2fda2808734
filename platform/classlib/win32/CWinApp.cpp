// The application object, its start-up, the run loop and the idle processing.
#include "CWinApp.h"

#include <cstring>
#include <exception>

#include "CDC.h"
#include "CMenu.h"
#include "CWnd.h"
#include "Gdi.h"
#include "HelpPresenter.h"
#include "Report.h"

// Keeps one process-wide pointer to the application object, fills that object from WinMain's
// arguments and drives the message loop. AfxWinMain calls AfxWinInit, then InitInstance, and goes
// on to Run only if that succeeded; otherwise it ends through ExitInstance. Run alternates between
// idle calls on an empty queue and PumpOneMessage, which leaves the message in m_msgCur, where
// ExitInstance later finds the exit code. Exceptions from InitInstance, OnIdle and
// PreTranslateMessage are reported and go no further. The free functions read the same pointer, so
// before an application object exists they return null or a fallback.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

// Function-local: the application object may be constructed before any other static.
CWinApp*& CurrentApp()
{
    static CWinApp* app = nullptr;
    return app;
}

void RealWait() { ::WaitMessage(); }

// The static starts as RealWait, so the first AfxSetWaitHook call already gets a usable previous
// hook and not null.
AfxWaitHook& WaitHook()
{
    static AfxWaitHook hook = RealWait;
    return hook;
}

// Null stays null, which AfxWinInit reads as "not set yet". The copy includes the terminator
// ("abc" takes 4 bytes) and must be released by FreeCopy, because it comes from new[].
char* CopyOf(LPCSTR s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    char* p = new char[n];
    std::memcpy(p, s, n);
    return p;
}

// Takes the field by reference and clears it, so it can be called on an unset field or twice in a
// row.
void FreeCopy(LPCSTR& s)
{
    delete[] const_cast<char*>(s);
    s = nullptr;
}

}  // namespace

CWinApp* AfxGetApp() { return CurrentApp(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = CurrentApp();
    return app ? app->m_pMainWnd : nullptr;
}

// Falls back to the executable's own module handle until AfxWinInit has filled m_hInstance.
HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* app = CurrentApp();
    return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

LPCSTR AfxGetAppName()
{
    CWinApp* app = CurrentApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

// Null brings back RealWait, so Run can call the hook without a check.
AfxWaitHook AfxSetWaitHook(AfxWaitHook hook)
{
    AfxWaitHook previous = WaitHook();
    WaitHook() = hook ? hook : RealWait;
    return previous;
}

// A pointer obtained from FromHandle may be one of these wrappers. OnIdle calls this at count 1,
// so such a pointer must not be kept from one message to the next.
void AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

// The name is copied, so the caller's buffer may go away. The object constructed last becomes the
// current one. Message number 0 is no mouse message, so the first mouse move counts as new in
// IsIdleMessage.
CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(nullptr), m_hPrevInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(CopyOf(lpszAppName)), m_pszExeName(nullptr), m_pszProfileName(nullptr),
      m_pszHelpFilePath(nullptr), m_pMainWnd(nullptr), m_msgCur(), m_nWaitCursorCount(0),
      m_nNumPreviewPages(0), m_hDevMode(nullptr), m_hDevNames(nullptr), m_hcurWaitCursorRestore(nullptr), m_ptLastMouseMove{-1, -1},
      m_nLastMouseMoveMessage(0)
{
    CurrentApp() = this;
}

CWinApp::~CWinApp()
{
    // The templates go while AfxGetApp still returns this object, so code run by their destructors
    // can reach it.
    DeleteDocTemplates();
    // A later application object may have taken over the pointer; only its holder clears it.
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
    FreeCopy(m_pszAppName);
    FreeCopy(m_pszExeName);
    FreeCopy(m_pszProfileName);
    FreeCopy(m_pszHelpFilePath);
}

void CWinApp::SetProfileName(LPCSTR lpszProfileName)
{
    // The copy is made before the old string is freed, since the argument may be m_pszProfileName
    // itself or point into it.
    char* copy = CopyOf(lpszProfileName);
    FreeCopy(m_pszProfileName);
    m_pszProfileName = copy;
}

void CWinApp::SetHelpFilePath(LPCSTR lpszHelpFilePath)
{
    char* copy = CopyOf(lpszHelpFilePath);
    FreeCopy(m_pszHelpFilePath);
    m_pszHelpFilePath = copy;
}

// Fails only without an application object. The application, profile and help names are derived
// only where still null, so names set before start-up survive; m_pszExeName is replaced on each
// call.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = CurrentApp();
    if (!app)
        return FALSE;
    app->m_hInstance = hInstance ? hInstance : ::GetModuleHandleA(nullptr);
    app->m_hPrevInstance = hPrevInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;

    char path[MAX_PATH];
    // The call returns 0 on failure and the buffer size when the path was cut; both cases use the
    // fixed name, from which APP, APP.INI and APP.HLP follow.
    DWORD n = ::GetModuleFileNameA(app->m_hInstance, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        std::strcpy(path, "APP.EXE");
    // Finds the character after the last separator: C:\TOOLS\EDIT.EXE gives EDIT.EXE, then EDIT as
    // module name, EDIT.INI as profile and C:\TOOLS\EDIT.HLP as help file.
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    CString module(base);
    int dot = module.ReverseFind('.');
    // A dot at position 0 is kept, because cutting there would leave an empty name.
    if (dot > 0)
        module = module.Left(dot);
    FreeCopy(app->m_pszExeName);
    app->m_pszExeName = CopyOf(module);
    if (!app->m_pszAppName)
        app->m_pszAppName = CopyOf(module);
    // The name has no directory, so the private profile functions look for it in the Windows
    // directory.
    if (!app->m_pszProfileName)
        app->SetProfileName(module + ".INI");
    if (!app->m_pszHelpFilePath) {
        CString help(path);
        int pathDot = help.ReverseFind('.');
        // A dot counts only after the last backslash. In C:\V1.2\EDIT the dot is at 5 and the
        // backslash at 7, so nothing is cut and .HLP is appended.
        if (pathDot > help.ReverseFind('\\'))
            help = help.Left(pathDot);
        app->SetHelpFilePath(help + ".HLP");
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    BOOL started = FALSE;
    // An exception leaves started FALSE, so it ends the program the same way as a FALSE from
    // InitInstance.
    try {
        started = app->InitInstance();
    } catch (CException* e) {
        AfxReportException(e);
        e->Delete();
    } catch (const std::exception& e) {
        AfxReportUnknownException(e.what());
    } catch (...) {
        AfxReportUnknownException(nullptr);
    }
    if (!started) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) {
            CWnd* main = app->m_pMainWnd;
            // Cleared before the window goes, so handlers that run during the destruction get no
            // main window from AfxGetMainWnd.
            app->m_pMainWnd = nullptr;
            main->DestroyWindow();
        }
        // ExitInstance runs after a failed start too. m_msgCur starts zeroed, so the default exit
        // code is 0 unless something has filled it.
        return app->ExitInstance();
    }
    return app->Run();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinApp::IsIdleMessage(const MSG* pMsg)
{
    // Painting and a mouse that has not really moved are no reason to start idling again.
    if (pMsg->message == WM_PAINT)
        return FALSE;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Both position and message must repeat. Of two WM_MOUSEMOVE at (10,20) the first returns
        // TRUE and is remembered, the second returns FALSE; a WM_NCMOUSEMOVE at that point counts
        // as new again.
        if (pMsg->message == m_nLastMouseMoveMessage && pMsg->pt.x == m_ptLastMouseMove.x &&
            pMsg->pt.y == m_ptLastMouseMove.y)
            return FALSE;
        m_ptLastMouseMove = pMsg->pt;
        m_nLastMouseMoveMessage = pMsg->message;
    }
    return TRUE;
}

// CException objects are thrown by pointer, so the handler has to release them with Delete; the
// standard ones are caught by reference and need no release.
BOOL CWinApp::SafeIdle(LONG lCount)
{
    try {
        return OnIdle(lCount);
    } catch (CException* e) {
        AfxReportException(e);
        e->Delete();
    } catch (const std::exception& e) {
        AfxReportUnknownException(e.what());
    } catch (...) {
        AfxReportUnknownException(nullptr);
    }
    return FALSE;   // wait rather than fail again at once
}

BOOL CWinApp::PumpOneMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    BOOL handled = FALSE;
    // The try covers PreTranslateMessage alone. A message whose pretranslation threw is marked
    // handled and dropped, not dispatched half processed.
    try {
        handled = PreTranslateMessage(&m_msgCur);
    } catch (CException* e) {
        AfxReportException(e);
        e->Delete();
        handled = TRUE;
    } catch (const std::exception& e) {
        AfxReportUnknownException(e.what());
        handled = TRUE;
    } catch (...) {
        AfxReportUnknownException(nullptr);
        handled = TRUE;
    }
    if (!handled) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run()
{
    BOOL idle = TRUE;
    LONG count = 0;
    MSG peek;
    for (;;) {
        // With an empty queue this calls OnIdle with 0, which returns TRUE, then with 1, which
        // returns FALSE and ends idling. An override may ask for more rounds, and each round looks
        // at the queue first.
        while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!SafeIdle(count++))
                idle = FALSE;
        }
        // Idle work may have posted something, and WaitMessage does not return for input that an
        // earlier peek has already seen. Waiting without this second look could leave a queued
        // message lying.
        if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE))
            WaitHook()();   // nothing to do until a message comes
        // Empties the queue before idling again. If the hook returned with nothing queued,
        // GetMessageA does the waiting.
        do {
            if (!PumpOneMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                count = 0;
            }
        } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && ::IsWindow(main->m_hWnd)) {
            // SendMessageToDescendants leaves out the window it starts from, so the main window
            // gets its own message.
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else if (lCount == 1) {
        // Done a round after the update, because SendMessageToDescendants and the update handlers
        // may be using temporary wrappers at count 0.
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // Without a main window the climb goes on until GetParent returns null. A message with no
    // window skips the loop and is dispatched.
    HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        // Looks only among permanent objects, so no wrapper is created for each message; windows
        // without an object are passed over.
        if (CWnd* pWnd = CWnd::FromHandlePermanent(h))
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        if (h == stop)
            break;
    }
    return FALSE;
}

// Without a profile name the settings come from WIN.INI; the four profile methods all follow this
// rule.
UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (m_pszProfileName)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    return ::GetProfileIntA(lpszSection, lpszEntry, nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    // The longest value, -2147483648, needs 11 characters and a terminator.
    char text[16];
    wsprintfA(text, "%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, text);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    const char* fallback = lpszDefault ? lpszDefault : "";
    // Tries 256, 1024, 4096, 16384 and at last 65536 bytes, where the result is taken even if cut.
    // With 256, a length of 253 is accepted and 254 leads to another try.
    for (DWORD size = 256;; size *= 4) {
        CString value;
        char* buf = value.GetBuffer(static_cast<int>(size));
        DWORD n = m_pszProfileName
                      ? ::GetPrivateProfileStringA(lpszSection, lpszEntry, fallback, buf, size, m_pszProfileName)
                      : ::GetProfileStringA(lpszSection, lpszEntry, fallback, buf, size);
        // n is size - 1 (or size - 2 for lists) when the value was cut.
        if (n + 2 < size || size >= 65536) {
            value.ReleaseBuffer(static_cast<int>(n));
            return value;
        }
    }
}

// A null value deletes the entry, and a null entry deletes the whole section.
BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_pszProfileName)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    return ::WriteProfileStringA(lpszSection, lpszEntry, lpszValue);
}

void CWinApp::LoadStdProfileSettings(UINT)
{
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const
{
    return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }

// A null instance selects the system's predefined icons, not the program's resources.
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const
{
    return ::LoadCursorA(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }

void CWinApp::DoWaitCursor(int nCode)
{
    if (nCode > 0) {
        // Only the outermost begin saves the cursor; a nested one would save the wait cursor
        // itself. For 1, 1, -1, -1 the count goes 1, 2, 1, 0 and the saved cursor returns at the
        // last step.
        if (m_nWaitCursorCount++ == 0)
            m_hcurWaitCursorRestore = ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
        else
            ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
        return;
    }
    // A surplus end cannot take the count below 0, so the next begin is still seen as the
    // outermost.
    if (nCode < 0 && m_nWaitCursorCount > 0)
        m_nWaitCursorCount--;
    if (m_nWaitCursorCount > 0)
        ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    else if (nCode < 0 || m_hcurWaitCursorRestore)
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore
                                            : ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    Help_Show(owner, m_pszHelpFilePath, nCmd, dwData);
}
