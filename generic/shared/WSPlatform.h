// What the WinSock binding asks of the platform underneath it: loading a provider, the
// table of calls into it, and the stubs that stand in when there is none.
#ifndef WSPLATFORM_H
#define WSPLATFORM_H

#include "WSApi.h"

// Loads the provider and looks up its entry points: 1 when every one was found.
int WSPlatform_bind(void);
// Puts every entry back to its stub.
void WSPlatform_useStubs(void);
// The table over the provider as bound (its stubs when nothing is).
const WSApi* WSPlatform_api(void);
// Frees the provider's library at program end.
void WSPlatform_release(void);

// The stubs in the library's own types: each ignores its arguments.
const WSApi* WS_stubApi(void);

#endif
