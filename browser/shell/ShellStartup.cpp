// The modules the library loads through: HTTP, local files, the MIME parser, the
// other protocols, helper programs, authorization, the file writer, HTML and the
// readers of the hotlist and the global history.
#include "ShellStartup.h"

#include "browser/document/include/HTML.h"
#include "browser/shell/include/History.h"
#include "browser/shell/include/Hotlist.h"
#include "generic/shared/access/HTAccessInstall.h"
#include "generic/shared/HTAuth.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTHelperLinks.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTTP.h"

void Shell_InstallModules(void) {
    // These three have no install function of their own.
    HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
    HTLoad_installProtocol("HTLoadFile", HTLoadFile);
    HTConvert_install("MIMEParser_new", MIMEParser_new);
    HTAccess_installLoads();
    HTHelperLinks_install();
    HTAuth_install();
    HTFWriter_install();
    HTML_InstallConverters();
    HTConvert_install("HTMLToHotList", HTMLToHotList);
    HTConvert_install("HTMLToGlobalHistory", HTMLToGlobalHistory);
}
