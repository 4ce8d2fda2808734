// The lookup: the list first, then the resolver.
#include "HostCacheRule.h"

namespace {

// Answers a host name from the kept entries when one matches without regard to ASCII case, and
// otherwise resolves it and keeps the result only if it has an address.
bool SameNameNoCase(const char* a, const char* b)
{
    for (;; a++, b++) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

}  // namespace

uint32_t HostCacheLookup(HostCacheEntries& entries, const char* host)
{
    if (!host)
        host = "";
    for (int i = 0; i < entries.Count(); i++)
        if (SameNameNoCase(entries.OfficialName(i), host))
            return entries.FirstAddress(i);
    if (!entries.ResolveNew(host))
        return 0;
    // Zero means no address to the caller, just as when ResolveNew fails. Such an entry is
    // dropped, so it cannot answer a later lookup from the list.
    uint32_t address = entries.NewAddress();
    if (address != 0)
        entries.KeepNew();
    else
        entries.DropNew();
    return address;
}
