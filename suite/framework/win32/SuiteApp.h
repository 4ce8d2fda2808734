// CSuiteApp: the application base of the suite's class-library programs. Its start-up
// registers the 3-D controls, fills the product strings and moves the INI and help files
// into the configuration directory named by ETC; it keeps window places in the INI file.
#pragma once
#include "platform/classlib/win32/ClassLib.h"

class CStatusBar;
class CButtonBar;

class CSuiteApp : public CWinApp {
    DECLARE_DYNAMIC(CSuiteApp)
public:
    // The product name is that string resource; -1: the application name.
    explicit CSuiteApp(int productNameId = -1);

    BOOL InitInstance() override;
    int ExitInstance() override;

    void SetProductStrings();
    // INI file: ETC + "\" + module + ".INI"; help file: ETC + "\..\HELP\" + module + ".HLP".
    void SetEtcPaths();
    // The help file's search dialog (HELP_PARTIALKEY with an empty key).
    void OnHelpSearch();
    // The help index; 0, as the frames' WM_COMMANDHELP handler answers.
    LRESULT ShowHelpIndex();

    // The bars of the main window when it is a CSDIFrame or a CMDIFrame, else null.
    CStatusBar* GetMainStatusBar() const;
    CButtonBar* GetMainButtonBar1() const;
    CButtonBar* GetMainButtonBar2() const;

    int m_nProductNameId;
    CString m_strEtcDir;
    CString m_strSuiteName;
    CString m_strMaker;
    CString m_strVersion;
    CString m_strSubVersion;
    CString m_strVersionText;
    CString m_strFullVersion;
    CString m_strFullVersionText;
    CString m_strProductTitle;
};

// A saved window rectangle: [Settings] name + "Pos" of the program's INI file, four
// numbers separated by commas or blanks. 0 when found; -1 when the default was used
// (10, 10, half the desktop's right and bottom edges).
int ReadWindowRect(const char* name, RECT& rect);
void WriteWindowRect(const char* name, const RECT& rect);
// That default: (10, 10) to half the desktop's right and bottom edges.
RECT DefaultWindowRect();
