// What the main window shows of the shared connection, from the sessions that share it.
#pragma once
#include <vector>

struct SessionFlags {
    bool greeted;
    bool busy;
};

enum { kConnectionOffline = -1, kConnectionConnecting = 0, kConnectionOnline = 1 };

// Online when one is greeted; connecting when none is but one is busy; else offline.
int ConnectionState(const std::vector<SessionFlags>& sessions);
