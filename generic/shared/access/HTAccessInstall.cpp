// The installs of the FTP, gopher and news loads.
#include "HTAccessInstall.h"

#include "HTFTP.h"
#include "HTGopher.h"
#include "HTLoad.h"
#include "HTNews.h"

void HTAccess_installLoads(void) {
    HTLoad_installProtocol("HTLoadFTP", HTLoadFTP);
    HTLoad_installProtocol("HTLoadGopher", HTLoadGopher);
    HTLoad_installProtocol("HTLoadNews", HTLoadNews);
}
