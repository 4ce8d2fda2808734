// The connection-state rule.
#include "ConnectionState.h"

// A greeted session decides at once, while a busy one is only remembered, since a later session
// may be greeted; no sessions at all means offline.
int ConnectionState(const std::vector<SessionFlags>& sessions)
{
    bool busy = false;
    for (const SessionFlags& s : sessions) {
        if (s.greeted)
            return kConnectionOnline;
        busy = busy || s.busy;
    }
    return busy ? kConnectionConnecting : kConnectionOffline;
}
