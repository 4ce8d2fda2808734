// Reset of the web library's module state between test cases.
#include "WebLibReset.h"

#include "HTAnchor.h"
#include "HTAuth.h"
#include "HTCommand.h"
#include "HTFile.h"
#include "HTFormat.h"
#include "HTFWriter.h"
#include "HTInputSocket.h"
#include "HTLoad.h"
#include "HTLoadError.h"
#include "HTProgress.h"
#include "HTTCP.h"
#include "HTTP.h"

// Mixes two kinds of step: calls into the modules that free, uninstall or clear what they keep,
// where null or an empty hook set means nothing is installed, and direct writes to the load, HTTP
// and interrupt globals.
void WebLib_ResetForTests(void) {
    HTAnchor_freeAll();
    HTScheme_freeAll();
    HTConvert_uninstallAll();
    HTLoad_uninstallAll();
    HTLoadRequest_setAuthClear(nullptr);
    HTInput_setSocketReader(nullptr);
    HTAuth_setHooks(HTAuthHooks{});
    HTAuth_freeAll();
    HTFWriter_setSaveAsAsker(nullptr);
    HTFWriter_setFileWrite(nullptr);
    HTFWriter_resetNames();
    HTCommand_setStarter(nullptr);
    HTFile_freeSuffixes();
    HTTCP_clearHostCache();
    gReferer = nullptr;
    // From here on the pointer globals are only set to null; nothing in this function frees what
    // they pointed at.
    gPostPending = 0;
    gPostType = nullptr;
    gPostData = nullptr;
    HTML_ClearLoadError();
    gContentLength = 0;
    gRedirectAddress[0] = '\0';
    gLoadingAddress[0] = '\0';
    gViaProxy = 0;
    gSourceBuffer = nullptr;
    gLoadingWindow = nullptr;
    gLoadingAnchor = nullptr;
    gLoadedDocument = nullptr;
    gInterrupted = 0;
    gAbortRequested = 0;
}
