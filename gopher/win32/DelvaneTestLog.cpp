// The test log of help calls, beeps and the gopher windows' status texts.
#include "DelvaneTestLog.h"

#include "DelvaneDoc.h"
#include "platform/classlib/win32/ClassLib.h"
#include "suite/framework/win32/TestLog.h"

namespace {

// Status texts of windows that may be gone before anyone could read them.
struct StatusLog : GopherStatusObserver {
    void OnStatusText(CDocument*, const CString& text) override
    {
        AppendTestLog(CString("status ") + text);
    }
};

}  // namespace

void InstallDelvaneTestLog()
{
    if (!InstallTestLog("TARNWELL_DELVANE_LOG"))
        return;
    static StatusLog status;
    SetGopherStatusObserver(&status);
}
