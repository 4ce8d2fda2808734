// The host cache's rule, over the list that holds the entries and the resolver: a host
// found by its official name (any letter case) is not looked up again; a resolved entry
// with an address other than 0 is kept.
#pragma once
#include <stdint.h>

class HostCacheEntries {
public:
    virtual ~HostCacheEntries() = default;
    virtual int Count() const = 0;
    // Official name (NUL-terminated) and first address (network order) of entry i.
    virtual const char* OfficialName(int i) const = 0;
    virtual uint32_t FirstAddress(int i) const = 0;
    // Resolves the host into a new entry held aside; FALSE when it cannot be resolved
    // (the entry is gone then).
    virtual bool ResolveNew(const char* host) = 0;
    virtual uint32_t NewAddress() const = 0;
    // Appends the entry held aside, or drops it.
    virtual void KeepNew() = 0;
    virtual void DropNew() = 0;
};

// The address in network order, or 0 when the host cannot be resolved.
uint32_t HostCacheLookup(HostCacheEntries& entries, const char* host);
