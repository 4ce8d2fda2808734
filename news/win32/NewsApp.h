// CNewsApp: the news reader's application on the framework's network application: the
// single document template, the main window's one-second timer, the status texts and
// the About command.
#pragma once
#include "NewsProgress.h"
#include "NewsShell.h"
#include "suite/framework/win32/NetApp.h"

class CComposeDlg;

class CNewsApp : public CNetApp {
    DECLARE_DYNAMIC(CNewsApp)
public:
    CNewsApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    virtual void SetStatusText(const char* text);
    virtual void SetStatusPane(const char* text);
    virtual CMenu* GetMainMenu();

    // The suite about box over the main window.
    void OnAppAbout();
    // The text pane's selection or whole article to the clipboard; its article printed.
    void OnEditCopy();
    void OnCopyArticle();
    void OnFilePrint();

    // The post and subscribe commands, through the shell the frame registered; without
    // one they do nothing (IDCANCEL, null).
    INT_PTR PostArticle(BOOL followUp, BOOL quote);
    CComposeDlg* PreparePost(BOOL followUp);
    INT_PTR EditSubscriptions();
    // The frame registers itself (null: none); the one before.
    static CNewsShell* SetShell(CNewsShell* shell);
    static CNewsShell* GetShell();

    // The progress display of a session (never null), from the installed factory; the
    // session owns it.
    static CNewsProgress* CreateProgress(CNntpSession* session, CWnd* parent);
    // Installs a factory (null: the application's own); returns the one before.
    static NewsProgressFactory SetProgressFactory(NewsProgressFactory factory);

protected:
    DECLARE_MESSAGE_MAP()
};

// The application when it is a CNewsApp, else null.
CNewsApp* GetNewsApp();
