// The document's one NNTP connection, handed between its sessions: the newcomer takes the
// state of the last listed session that is not busy, which keeps the newcomer's old,
// unconnected one.
#pragma once
#include "platform/classlib/core/CList.h"

class CNntpSession;

// FALSE when the session cannot run now (it is busy and listed, or the list is empty).
BOOL AcquireSharedConnection(CObList& sessions, CNntpSession* session, const char* server);
