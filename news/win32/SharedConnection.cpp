// Sharing the connection between the sessions of the document.
#include "SharedConnection.h"

#include "NntpSession.h"
#include "suite/framework/win32/NetEvents.h"

BOOL AcquireSharedConnection(CObList& sessions, CNntpSession* session, const char* server)
{
    if (sessions.IsEmpty()) {
        if (session->IsBusy())
            return FALSE;
        sessions.AddTail(session);
    } else if (sessions.Find(session)) {
        if (session->IsBusy())
            return FALSE;
    } else {
        POSITION chosenAt = nullptr;
        for (POSITION pos = sessions.GetTailPosition(); pos && !chosenAt;) {
            POSITION at = pos;
            if (!static_cast<CNntpSession*>(sessions.GetPrev(pos))->IsBusy())
                chosenAt = at;
        }
        if (!chosenAt) {
            sessions.AddTail(session);   // every listed one is busy: a connection of its own
        } else {
            CNntpSession* chosen = static_cast<CNntpSession*>(sessions.GetAt(chosenAt));
            // Neither gets events while their states change hands; the next send or
            // receive selects again and reads what waits.
            if (session->IsValid())
                session->WinAsyncSelect(WM_NETEVENT, 0);
            if (chosen->IsValid())
                chosen->WinAsyncSelect(WM_NETEVENT, 0);
            session->SwapState(*chosen);
            sessions.SetAt(chosenAt, session);
        }
    }
    session->SetServer(server);
    return TRUE;
}
