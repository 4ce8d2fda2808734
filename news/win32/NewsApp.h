// CNewsApp: the news reader's application on the framework's network application: the
// single document template, the main window's one-second timer, the status texts and
// the About command.
#pragma once
#include "suite/framework/win32/NetApp.h"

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

protected:
    DECLARE_MESSAGE_MAP()
};

// The application when it is a CNewsApp, else null.
CNewsApp* GetNewsApp();
