// Host look-ups: numeric names, the resolver, and the hosts file.
#include "HostDb.h"

#include "Etc.h"
#include "Resolver.h"
#include "Socket.h"
#include "Vsprintf.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace dosnet {

namespace {

// Answers host look-ups by name and by address. gethostbyname takes a dotted number directly,
// otherwise asks the resolver and last searches the hosts file; gethostbyaddr turns to the file
// only when its query fails. The file routines share this one handle, and the entries they return
// lie in gEntry, so the next file or numeric look-up overwrites them. A caller must copy what it
// wants to keep.
EtcFile gHosts = {"\\hosts."};

// The hosts file's entry (and a numeric name's).
struct HostEntry {
    hostent entry;
    // name and aliases own the text of a file entry; entry itself only points at them.
    std::string name;
    std::vector<std::string> aliases;
    char* aliasList[kMaxAliases + 1];
    uint32_t address;
    char* addressList[2];
};
HostEntry gEntry;

// Fills gEntry and links its pointers. The aliases are copied first, since aliasList must point
// into copies that outlive this call.
hostent* single(char* name, const std::vector<std::string>* aliases, uint32_t address)
{
    gEntry.aliases = aliases ? *aliases : std::vector<std::string>();
    size_t n = 0;
    // At most 34 aliases are linked, which leaves the last of the 35 slots for the null.
    for (; n < gEntry.aliases.size() && n < (size_t)kMaxAliases; ++n)
        gEntry.aliasList[n] = &gEntry.aliases[n][0];
    gEntry.aliasList[n] = nullptr;
    gEntry.address = address;
    gEntry.addressList[0] = reinterpret_cast<char*>(&gEntry.address);
    gEntry.addressList[1] = nullptr;
    gEntry.entry.h_name = name;
    gEntry.entry.h_aliases = gEntry.aliasList;
    gEntry.entry.h_addrtype = AF_INET;
    gEntry.entry.h_length = 4;
    gEntry.entry.h_addr_list = gEntry.addressList;
    return &gEntry.entry;
}

bool isNumeric(const char* name)
{
    if (!std::isdigit((unsigned char)name[0]))
        return false;
    size_t n = std::strlen(name);
    if (name[n - 1] == '.')
        return false;
    for (const char* p = name; *p; ++p)
        if (!std::isdigit((unsigned char)*p) && *p != '.')
            return false;
    return true;
}

void finish()
{
    if (!gHosts.stay_open)
        gHosts.close();
}

}  // namespace

std::string printable_name(const std::string& name)
{
    std::string shown = name;
    // The cast keeps bytes from 128 up as they are; where char is signed they would be negative
    // and test below 32.
    for (char& c : shown)
        if ((unsigned char)c < 32 || c == 127)
            c = '?';
    return shown;
}

void sethostent(int stay_open)
{
    gHosts.open_or_rewind();
    gHosts.stay_open |= stay_open;
}

void endhostent(void)
{
    if (!gHosts.stay_open)
        gHosts.close();
}

hostent* hosts_next_entry(void)
{
    std::vector<std::string> fields;
    if (!gHosts.next_fields(fields))
        return nullptr;
    uint32_t address = inet_addr(fields[0].c_str());   // a bad one stays 0xFFFFFFFF
    gEntry.name = fields[1];
    std::vector<std::string> aliases(fields.begin() + 2, fields.end());
    return single(&gEntry.name[0], &aliases, address);
}

hostent* gethostent(void)
{
    if (!gHosts.file && !gHosts.open_or_rewind())
        return nullptr;
    return hosts_next_entry();
}

hostent* hosts_find_name(const char* name)
{
    // Each search starts at the top and moves the shared file, so a gethostent scan in progress
    // loses its place.
    if (!name || !gHosts.open_or_rewind())
        return nullptr;
    hostent* found = nullptr;
    while (!found) {
        hostent* e = hosts_next_entry();
        if (!e)
            break;
        if (strcasecmp(e->h_name, name) == 0)
            found = e;
        for (char** a = e->h_aliases; !found && *a; ++a)
            if (strcasecmp(*a, name) == 0)
                found = e;
    }
    finish();
    return found;
}

hostent* hosts_find_addr(const void* address, int length, int type)
{
    if (!address || length <= 0 || !gHosts.open_or_rewind())
        return nullptr;
    hostent* found = nullptr;
    while (!found) {
        hostent* e = hosts_next_entry();
        if (!e)
            break;
        if (e->h_addrtype == type && length <= e->h_length && std::memcmp(e->h_addr_list[0], address, (size_t)length) == 0)
            found = e;
    }
    finish();
    return found;
}

hostent* gethostbyname(const char* name)
{
    if (!name || !*name) {
        h_errno = HOST_NOT_FOUND;
        return nullptr;
    }
    if (isNumeric(name)) {
        uint32_t address = inet_addr(name);
        if (address == INADDR_NONE) {
            h_errno = HOST_NOT_FOUND;
            return nullptr;
        }
        // h_name here is the caller's own string, so the entry holds only as long as that does.
        return single(const_cast<char*>(name), nullptr, address);
    }
    static uint8_t answer[1024];
    int n = res_search(name, 1, 1, answer, (int)sizeof answer);
    // An answer without a usable address falls through to the hosts file, as a failed search does.
    if (n > 0) {
        if (hostent* e = dns_parse_answer(answer, n, 0))
            return e;
    }
    return hosts_find_name(name);
}

hostent* gethostbyaddr(const void* address, int length, int type)
{
    if (!address || type != AF_INET || length != 4)
        return nullptr;
    const unsigned char* b = static_cast<const unsigned char*>(address);
    char query[64];
    res_sprintf(query, "%u.%u.%u.%u.in-addr.arpa", b[3], b[2], b[1], b[0]);
    static uint8_t answer[1024];
    static uint32_t given;
    static char* givenList[2];
    int n = res_query(query, 1, 12, answer, (int)sizeof answer);
    if (n < 0)
        return hosts_find_addr(address, length, type);
    hostent* e = dns_parse_answer(answer, n, 1);
    if (!e)
        return nullptr;
    // The parsed reverse answer carries no address, so the one asked for is filled in; it is
    // static because the entry points at it after the return.
    std::memcpy(&given, address, 4);
    givenList[0] = reinterpret_cast<char*>(&given);
    givenList[1] = nullptr;
    e->h_addrtype = (int16_t)type;
    e->h_length = (int16_t)length;
    e->h_addr_list = givenList;
    return e;
}

}  // namespace dosnet
