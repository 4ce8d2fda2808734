// The application base: start-up, product strings, paths from ETC, window places.
#include "SuiteApp.h"

#include <climits>
#include <cstdlib>

#include "FramePlacement.h"
#include "MainFrames.h"
#include "platform/ctl3d/Ctl3d.h"
#include "WordString.h"

// Sets up what the suite's programs share and keeps their window places. InitInstance registers
// the 3D controls, builds the product strings and then points the profile and help file into the
// ETC tree. ReadWindowRect and WriteWindowRect use that profile through the current application,
// so they belong after InitInstance. The bar getters ask the main frame at each call and keep no
// pointer.
IMPLEMENT_DYNAMIC(CSuiteApp, CWinApp)

CSuiteApp::CSuiteApp(int productNameId) : CWinApp(nullptr), m_nProductNameId(productNameId) {}

BOOL CSuiteApp::InitInstance()
{
    CWinApp::InitInstance();
    // Registration has to come before the automatic subclassing, and ExitInstance undoes it.
    Ctl3dRegister(m_hInstance);
    Ctl3dAutoSubclass(m_hInstance);
    SetProductStrings();
    SetEtcPaths();
    return TRUE;
}

int CSuiteApp::ExitInstance()
{
    Ctl3dUnregister(m_hInstance);
    return CWinApp::ExitInstance();
}

void CSuiteApp::SetProductStrings()
{
    CString product;
    // An id of -1 takes the application's name; an id whose string cannot be loaded leaves the
    // product empty, and the title is then only the maker and a blank.
    if (m_nProductNameId == -1)
        product = m_pszAppName;
    else if (!product.LoadStringA(static_cast<UINT>(m_nProductNameId)))
        product.Empty();
    m_strSuiteName = "Tarnwell";
    m_strMaker = "ORV";
    m_strVersion = "3.0";
    m_strSubVersion = "";
    m_strVersionText = " Version 3.0";
    m_strFullVersion = m_strVersion + m_strSubVersion;
    m_strFullVersionText = m_strVersionText + m_strSubVersion;
    m_strProductTitle = m_strMaker;
    if (!m_strMaker.IsEmpty())
        m_strProductTitle += ' ';
    m_strProductTitle += product;
}

void CSuiteApp::SetEtcPaths()
{
    const char* etc = std::getenv("ETC");
    m_strEtcDir = etc ? etc : "";
    CString module = m_pszExeName ? m_pszExeName : "";
    SetProfileName(m_strEtcDir + "\\" + module + ".INI");
    SetHelpFilePath(m_strEtcDir + "\\..\\HELP\\" + module + ".HLP");
}

void CSuiteApp::OnHelpSearch() { WinHelp(reinterpret_cast<DWORD_PTR>(""), HELP_PARTIALKEY); }

LRESULT CSuiteApp::ShowHelpIndex()
{
    WinHelp(0, HELP_INDEX);
    return 0;
}

namespace {

// A word as a decimal number; 0 when it is not one, the int range's edge when too big.
int WordNumber(const CString& word)
{
    // Read as long long so that the range tests can see values an int cannot hold: 3000000000
    // becomes INT_MAX.
    long long value = std::strtoll(word, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

CString PosKey(const char* name) { return CString(name ? name : "") + "Pos"; }

}  // namespace

CStatusBar* CSuiteApp::GetMainStatusBar() const
{
    // Null when the main window offers no frame bars, so callers must test the result.
    CSuiteFrameBars* bars = SuiteFrameBars(m_pMainWnd);
    return bars ? bars->GetStatusBar() : nullptr;
}

CButtonBar* CSuiteApp::GetMainButtonBar1() const
{
    CSuiteFrameBars* bars = SuiteFrameBars(m_pMainWnd);
    return bars ? bars->GetButtonBar1() : nullptr;
}

CButtonBar* CSuiteApp::GetMainButtonBar2() const
{
    CSuiteFrameBars* bars = SuiteFrameBars(m_pMainWnd);
    return bars ? bars->GetButtonBar2() : nullptr;
}

RECT DefaultWindowRect()
{
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // The desktop window starts at 0,0, so its right and bottom edges are the screen's width and
    // height.
    const IntRect r = SdiDefaultRect(desktop.right, desktop.bottom);
    return {r.left, r.top, r.right, r.bottom};
}

int ReadWindowRect(const char* name, RECT& rect)
{
    CWinApp* app = AfxGetApp();
    CString value = app ? app->GetProfileString("Settings", PosKey(name)) : CString();
    if (!value.IsEmpty()) {
        // The stored form is "left,top,right,bottom"; blanks in place of the commas make each
        // number a word, counted from 1.
        for (int i = 0; i < value.GetLength(); i++)
            if (value[i] == ',')
                value.SetAt(i, ' ');
        CWordString words(value);
        rect.left = WordNumber(words.Word(1));
        rect.top = WordNumber(words.Word(2));
        rect.right = WordNumber(words.Word(3));
        rect.bottom = WordNumber(words.Word(4));
        return 0;
    }
    rect = DefaultWindowRect();
    // The rectangle is filled in this case too; -1 only tells the caller that no place was stored.
    return -1;
}

void WriteWindowRect(const char* name, const RECT& rect)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString value;
    // Edges are stored, not width and height, in the order ReadWindowRect takes them.
    value.Format("%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                 static_cast<int>(rect.right), static_cast<int>(rect.bottom));
    app->WriteProfileString("Settings", PosKey(name), value);
}
