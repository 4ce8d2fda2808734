// Event names for the network log.
#include "NetEvents.h"

// Turns a mask of event bits into their names by testing it against a fixed table, so FD_READ |
// FD_CLOSE gives "FD_READ FD_CLOSE "; bits outside the table, such as FD_OOB, add nothing.
CString NetEventNames(long events)
{
    static const struct {
        long bit;
        const char* name;
    } kNames[] = {
        {FD_ACCEPT, "FD_ACCEPT "}, {FD_CONNECT, "FD_CONNECT "}, {FD_READ, "FD_READ "},
        {FD_WRITE, "FD_WRITE "},   {FD_CLOSE, "FD_CLOSE "},
    };
    CString names;
    for (const auto& n : kNames)
        if (events & n.bit)
            names += n.name;
    return names;
}
