// CGopherHostCache: every host resolved once in this run, as CHostEntry objects kept
// until the program ends; dotted addresses never come here.
#pragma once
#include "platform/classlib/core/ClassCore.h"
#include "suite/framework/win32/HostEntry.h"

class CGopherHostCache : public CObList {
public:
    CGopherHostCache() : CObList(10) {}
    ~CGopherHostCache() override;
    // The address in network order, or 0 when the name cannot be resolved (the WinSock
    // error stays set then).
    u_long Lookup(const char* host);
};

// The program's one cache (the application's member, once it sets it), else a cache of
// this module's own.
CGopherHostCache& GopherHostCache();
void SetGopherHostCache(CGopherHostCache* cache);
