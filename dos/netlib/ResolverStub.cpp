// The resolver's stand-in until DNS is in: no query ever succeeds, so the host
// look-ups fall back to the hosts file.
#include "HostDb.h"
#include "Resolver.h"

namespace dosnet {

int16_t h_errno = 0;

int res_query(const char* name, int query_class, int type, uint8_t* answer, int size)
{
    (void)name;
    (void)query_class;
    (void)type;
    (void)answer;
    (void)size;
    h_errno = HOST_NOT_FOUND;
    return -1;
}

int res_search(const char* name, int query_class, int type, uint8_t* answer, int size)
{
    return res_query(name, query_class, type, answer, size);
}

hostent* dns_parse_answer(const uint8_t* answer, int length, int reverse)
{
    (void)answer;
    (void)length;
    (void)reverse;
    h_errno = NO_RECOVERY;
    return nullptr;
}

}  // namespace dosnet
