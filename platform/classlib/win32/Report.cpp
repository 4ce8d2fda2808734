// Message boxes, exception reports and beeps.
#include "Report.h"

#include <cstdio>

#include "CWinApp.h"
#include "CWnd.h"
#include "platform/win32/Presenter.h"
#include "StandardIds.h"

namespace {

// Puts messages, exceptions and beeps in front of the user. Boxes take their owner from BoxOwner
// and their caption from the application's name. The two exception reporters format into a fixed
// buffer and meet in ShowReport, whose static flag drops a report while another is up. Beeps go to
// the installed hook or, without one, to MessageBeep.
HWND BoxOwner()
{
    CWnd* main = AfxGetMainWnd();
    // The last active popup, so a box raised from an open dialog is owned by that dialog and not
    // by the main window behind it.
    if (main && main->m_hWnd && ::IsWindow(main->m_hWnd))
        return ::GetLastActivePopup(main->m_hWnd);
    return ::GetActiveWindow();
}

bool& Reporting()
{
    static bool reporting = false;
    return reporting;
}

void ShowReport(const char* text)
{
    // A handler that fails again while the first box is up (say, on repaint) adds no box.
    if (Reporting())
        return;
    Reporting() = true;
    Present_MessageBox(BoxOwner(), text, AfxGetAppName(), MB_OK | MB_ICONSTOP);
    Reporting() = false;
}

BOOL RealBeep(UINT uType) { return ::MessageBeep(uType); }

AfxBeepHook& BeepHook()
{
    static AfxBeepHook hook = nullptr;
    return hook;
}

}  // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    (void)nIDHelp;
    return Present_MessageBox(BoxOwner(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text = AfxLoadString(nIDPrompt);
    // The library's own prompts have a text of their own when the program has none.
    static const struct {
        UINT id;
        const char* text;
    } kOwn[] = {
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_FAILED_TO_START_PRINT, "Failed to start print job."},
        {AFX_IDP_NO_PRINTER, "No printer is set up. Install a printer and choose it with Print Setup, then try again."},
    };
    for (const auto& own : kOwn)
        if (text.IsEmpty() && nIDPrompt == own.id)
            text = own.text;
    // With nIDHelp left at -1 the prompt's own id becomes the help id.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AfxReportException(CException* e)
{
    if (!e || e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    char text[512];
    // The class name fills in both when the exception has no message and when its message is
    // empty.
    if (!e->GetErrorMessage(text, sizeof text) || !text[0])
        std::snprintf(text, sizeof text, "An unexpected error (%s) occurred.",
                      e->GetRuntimeClass()->m_lpszClassName);
    ShowReport(text);
}

void AfxReportUnknownException(const char* what)
{
    char text[512];
    if (what && *what)
        std::snprintf(text, sizeof text, "An unexpected error occurred: %s", what);
    else
        std::snprintf(text, sizeof text, "An unexpected error occurred.");
    ShowReport(text);
}

AfxBeepHook AfxSetBeepHook(AfxBeepHook hook)
{
    AfxBeepHook previous = BeepHook();
    BeepHook() = hook;
    return previous;
}

BOOL AfxMessageBeep(UINT uType)
{
    if (BeepHook()) {
        // With a hook in place MessageBeep is not called and the result is TRUE.
        BeepHook()(uType);
        return TRUE;
    }
    return RealBeep(uType);
}

CString AfxLoadString(UINT nID)
{
    CString s;
    // The result can be dropped: a failed load leaves s empty, which is what AfxMessageBox tests
    // for.
    s.LoadString(nID);
    return s;
}
