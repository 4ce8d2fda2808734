// The services and protocols files.
#include "HostDb.h"

#include "Etc.h"
#include "Socket.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace dosnet {

namespace {

// Each database keeps one open file and one read position, shared by the get, set and end calls. A
// look-up by name therefore moves the place where getservent or getprotoent goes on.
EtcFile gServices = {"\\services."};
EtcFile gProtocols = {"\\protocol."};

struct Names {
    std::string name;
    std::vector<std::string> aliases;
    // Null-terminated view of aliases for the C structures. The pointers lead into this object's
    // own strings, so they hold only until the next fill.
    char* list[kMaxAliases + 1];

    char** fill(const std::vector<std::string>& fields, size_t from)
    {
        // from must not exceed fields.size(). The strings are settled, and cut to kMaxAliases,
        // before their addresses are taken, since resizing the vector later could move them; the
        // spare slot in list takes the null.
        aliases.assign(fields.begin() + (long)from, fields.end());
        if (aliases.size() > (size_t)kMaxAliases)
            aliases.resize(kMaxAliases);
        size_t n = 0;
        for (; n < aliases.size(); ++n)
            list[n] = &aliases[n][0];
        list[n] = nullptr;
        return list;
    }

    bool named(const char* text) const
    {
        if (name == text)
            return true;
        for (const std::string& a : aliases)
            if (a == text)
                return true;
        return false;
    }
};

struct ServiceEntry {
    servent entry;
    Names names;
    std::string protocol;
};
ServiceEntry gService;

struct ProtocolEntry {
    protoent entry;
    Names names;
};
ProtocolEntry gProtocol;

servent* nextService()
{
    std::vector<std::string> fields;
    while (gServices.next_fields(fields)) {
        const std::string& portProto = fields[1];
        size_t cut = portProto.find_first_of("/,");
        // A line whose second field has no separator is skipped, not treated as the end of the
        // file.
        if (cut == std::string::npos)
            continue;
        gService.names.name = fields[0];
        gService.protocol = portProto.substr(cut + 1);
        gService.entry.s_name = &gService.names.name[0];
        gService.entry.s_aliases = gService.names.fill(fields, 2);
        // For "80/tcp" cut is 2: the port text is "80", the protocol "tcp", and 0x0050 is stored
        // swapped as 0x5000. Callers get network order, and 443 shows as a negative int16_t.
        gService.entry.s_port = (int16_t)htons((uint16_t)std::atoi(portProto.substr(0, cut).c_str()));
        gService.entry.s_proto = &gService.protocol[0];
        return &gService.entry;
    }
    return nullptr;
}

protoent* nextProtocol()
{
    std::vector<std::string> fields;
    if (!gProtocols.next_fields(fields))
        return nullptr;
    gProtocol.names.name = fields[0];
    gProtocol.entry.p_name = &gProtocol.names.name[0];
    gProtocol.entry.p_aliases = gProtocol.names.fill(fields, 2);
    gProtocol.entry.p_proto = (int16_t)std::atoi(fields[1].c_str());
    return &gProtocol.entry;
}

}  // namespace

void setservent(int stay_open)
{
    gServices.open_or_rewind();
    // Or-ing makes the flag stick: a later call with 0 doesn't clear it, only endservent does.
    gServices.stay_open |= stay_open;
}

void endservent(void)
{
    gServices.close();
    gServices.stay_open = 0;
}

servent* getservent(void)
{
    if (!gServices.file && !gServices.open_or_rewind())
        return nullptr;
    return nextService();
}

// A null or empty protocol matches the first entry with that name or alias. Comparison is
// case-sensitive.
servent* getservbyname(const char* name, const char* protocol)
{
    if (!name || !*name || !gServices.open_or_rewind())
        return nullptr;
    servent* found = nullptr;
    while (!found) {
        servent* e = nextService();
        if (!e)
            break;
        if (gService.names.named(name) && (!protocol || !*protocol || gService.protocol == protocol))
            found = e;
    }
    // Closing is harmless to the result, which lives in gService and not in the file; the next
    // read overwrites it.
    if (!gServices.stay_open)
        gServices.close();
    return found;
}

void setprotoent(int stay_open)
{
    gProtocols.open_or_rewind();
    gProtocols.stay_open |= stay_open;
}

void endprotoent(void)
{
    gProtocols.close();
    gProtocols.stay_open = 0;
}

protoent* getprotoent(void)
{
    if (!gProtocols.file && !gProtocols.open_or_rewind())
        return nullptr;
    // The number comes back in host order, unlike a service's port.
    return nextProtocol();
}

protoent* getprotobyname(const char* name)
{
    if (!name || !gProtocols.open_or_rewind())
        return nullptr;
    protoent* found = nullptr;
    while (!found) {
        protoent* e = nextProtocol();
        if (!e)
            break;
        if (gProtocol.names.named(name))
            found = e;
    }
    if (!gProtocols.stay_open)
        gProtocols.close();
    return found;
}

}  // namespace dosnet
