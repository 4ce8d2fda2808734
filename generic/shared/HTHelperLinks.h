// Links that the browser hands to outside programs: mailto to the mail program, and
// telnet, rlogin and tn3270 to the telnet program, both from the [Helpers] settings.
#ifndef HTHELPERLINKS_H
#define HTHELPERLINKS_H

#include "HTLoad.h"

// Only for a request that presents what it loads (a click): inline images, map
// documents and downloads get LOAD_NO_SCHEME and start nothing.
int HTLoadMailto(HTLoadRequest* request);
int HTLoadTelnet(HTLoadRequest* request);
// The host part may hold "user@" in front; answers LOAD_DONE.
int HTTelnet_launch(const char* scheme, const char* hostPart);

// The two under their load function names "HTLoadMailto" and "HTLoadTelnet".
void HTHelperLinks_install(void);

#endif
