// The program-start error box.
#include "ViewerExec.h"

#include <windows.h>

#include "GopherStrings.h"
#include "platform/classlib/win32/ClassLib.h"
#include "platform/vespane/Vespane.h"
#include "platform/win32/Presenter.h"

// Fetches the error text for the code into a local buffer and shows it in a message box, which has
// no owner when there is no main window.
void ShowViewerExecError(unsigned code)
{
    char buffer[300];
    buffer[0] = '\0';
    VespaneExecErrorText(buffer, sizeof buffer, static_cast<int>(code));
    // Terminates the text even if all 300 bytes were filled.
    buffer[sizeof buffer - 1] = '\0';
    CWnd* main = AfxGetMainWnd();
    Present_MessageBox(main ? main->m_hWnd : nullptr, buffer, GopherString(IDS_GOPHER_EXEC_ERROR),
                       MB_TASKMODAL | MB_ICONSTOP);
}
