// CWinApp: the program's one application object. The library's entry point runs it:
// InitInstance, Run, ExitInstance. Run takes each message through PreTranslateMessage
// and, while the queue is empty, calls OnIdle until it returns FALSE; then it waits.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include "CCmdTarget.h"

class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application object may be built before anything else of the program or library.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;         // the module name when none was given
    LPCSTR m_pszExeName;         // the module name
    LPCSTR m_pszProfileName;     // owned; replaced with SetProfileName
    LPCSTR m_pszHelpFilePath;    // owned; replaced with SetHelpFilePath
    CWnd* m_pMainWnd;
    MSG m_msgCur;
    int m_nWaitCursorCount;
    UINT m_nNumPreviewPages;     // [Settings] PreviewPages

    void SetProfileName(LPCSTR lpszProfileName);    // frees the old copy
    void SetHelpFilePath(LPCSTR lpszHelpFilePath);  // frees the old copy

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();   // the exit code: WM_QUIT's wParam
    // Count 0 sends the idle update to the main window and its descendants, count 1 frees
    // temporary objects; TRUE (more to do) only for count 0.
    virtual BOOL OnIdle(LONG lCount);
    // The target window and its parents up to the main window; TRUE: do not dispatch.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);   // [Settings] PreviewPages only

    HICON LoadIcon(LPCSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const;
    HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;

    // 1 begins (nested), -1 ends, 0 shows the wait cursor again after something changed it.
    virtual void DoWaitCursor(int nCode);
    // Through the help seam, with the help file path and the main window as owner.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Document templates: the application owns them and deletes them at the end.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    // The template whose extension the file has (else the first) opens it.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // Handlers a program maps: 57600 File New (the first template; no prompt), 57601 File
    // Open (the open dialog), 57606 Print Setup, 57665 Exit (in this class's map).
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Help through the main frame's handlers, or the index when it has none.
    void OnHelp();
    void OnHelpIndex();
    void OnHelpUsing();
    void OnContextHelp();

    // The default printer's blocks (the application keeps them); FALSE without a printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg);
    HGLOBAL m_hDevMode;
    HGLOBAL m_hDevNames;

protected:
    HCURSOR m_hcurWaitCursorRestore;
    CPtrList m_templateList;
    DECLARE_MESSAGE_MAP()

private:
    void DeleteDocTemplates();
    BOOL PumpOneMessage();   // FALSE on WM_QUIT
    BOOL SafeIdle(LONG lCount);
    BOOL IsIdleMessage(const MSG* pMsg);
    POINT m_ptLastMouseMove;
    UINT m_nLastMouseMoveMessage;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();

// Fills the application object's start-up fields; AfxWinMain calls it first.
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// The body of the library's WinMain: InitInstance, then Run or ExitInstance.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Frees the temporary wrappers of windows, device contexts, GDI objects and menus.
void AfxDeleteTempMaps();

// Run waits here once OnIdle has said there is nothing more to do; WaitMessage unless a
// test installs its own. Returns the previous hook.
typedef void (*AfxWaitHook)();
AfxWaitHook AfxSetWaitHook(AfxWaitHook hook);
