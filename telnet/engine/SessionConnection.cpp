// Reading, state word, disconnect and reset of a session's connection.
#include "SessionConnection.h"

#include <stdio.h>
#include <string.h>

#include "EmulatorTable.h"
#include "ErrorBoxes.h"
#include "RecvPool.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TelnetSocket.h"

// Moves bytes from a session's socket into pooled nodes on the shared ready queue, and takes a
// connection down again. A read needs STATE_CONNECTED and a free node; without a node the window
// goes on the wait list. Disconnecting closes the socket, then the emulator, then resets the
// record, in that order because the reset clears the emulator pointer. The reset also pulls the
// session's unread nodes off the queue that all sessions share.
int SessionReadSocket(TnWindow window) {
    int session = EngineShell().windowSession(window);
    SessionRecord& record = LiveSessions[session];
    if (SessionStateFlags(session, STATE_TEST, STATE_CONNECTED) == 0)
        return 1;
    RecvBufferNode* node = RecvPoolTake();
    if (node == nullptr) {
        // The data stays in the socket until the drain has freed a node and re-posts.
        RecvWaitAdd(window);
        return 1;
    }
    BlockMemory& memory = EngineMemory();
    node->Data = static_cast<uint8_t*>(memory.globalLock(node->DataHandle));
    node->Window = window;
    node->Session = static_cast<int16_t>(session);
    // At most 2048 bytes are asked for, so the count fits the node's int16_t.
    int count = TelnetRecv(record.Socket, node->Data, RECV_NODE_SIZE, 0, session);
    if (count > 0) {
        node->Count = static_cast<int16_t>(count);
        memory.globalUnlock(node->DataHandle);
        // Data is valid only while the block is locked, so it is cleared before the node is
        // queued.
        node->Data = nullptr;
        RecvQueueAppend(node);
        return count;
    }
    int result = 0;
    if (count < 0) {
        // A would-block result is no failure: 1 keeps the session open. A count of 0 skips this
        // test and returns 0, the host's close.
        if (EngineSockets().lastError() == TN_WSAEWOULDBLOCK) {
            result = 1;
        } else {
            SocketErrorBox(EngineShell().mainWindow(), 9008);
            result = -1;
        }
    }
    // Every path that did not queue the node must give it back, or the fixed pool shrinks by one.
    RecvPoolRelease(node);
    memory.globalUnlock(node->DataHandle);
    node->Data = nullptr;
    return result;
}

uint16_t SessionStateFlags(int session, int operation, uint16_t bits) {
    uint16_t& word = LiveSessions[session].StateFlags;
    uint16_t before = word;
    switch (operation) {
    case STATE_SET:
        word = bits == 0 ? 0 : static_cast<uint16_t>(word | bits);
        return before;
    case STATE_CLEAR:
        word = static_cast<uint16_t>(word & ~bits);
        return before;
    case STATE_TEST:
        // With word 5, testing 4 gives 1 and testing 6 gives 0, since bit 2 is missing. Testing 0
        // gives 1.
        return (word & bits) == bits ? 1 : 0;
    default:
        return before;
    }
}

void SessionDisconnect(TnWindow window) {
    int session = EngineShell().windowSession(window);
    SessionRecord& record = LiveSessions[session];
    // Any socket still open goes, connected or not: a session whose emulator could not
    // be selected has one too.
    if (record.Socket != -1) {
        SystemServices& system = EngineSystem();
        uintptr_t cursor = system.hourglassOn(window);
        TelnetSockets& sockets = EngineSockets();
        // An event mask of 0 cancels the window's socket notifications before the handle is
        // closed.
        sockets.asyncSelect(record.Socket, window, 0, 0);
        sockets.close(record.Socket);
        // Marks the socket as gone, so a second disconnect skips this block.
        record.Socket = -1;
        SessionStateFlags(session, STATE_CLEAR, STATE_CONNECTED);
        system.hourglassOff(window, cursor);
    }
    if (record.Emulator != nullptr && record.Emulator->Close != nullptr)
        record.Emulator->Close(window, session);
    SessionResetConnection(window);
}

void SessionResetConnection(TnWindow window) {
    int session = EngineShell().windowSession(window);
    SessionRecord& record = LiveSessions[session];
    record.Window = nullptr;
    record.Emulator = nullptr;
    record.NegotiationPhase = 0;
    record.EmulatorIndex = 0;
    record.TermTypeIndex = 0;
    record.PortValue = 23;
    record.StateFlags = 0;
    record.ReceiveCount = 0;
    memset(record.ReceiveBuffer, 0, sizeof record.ReceiveBuffer);

    BlockMemory& memory = EngineMemory();
    RecvBufferNode* kept = nullptr;
    RecvBufferNode* keptTail = nullptr;
    // Empties the shared queue and relinks the other sessions' nodes in their old order. Resetting
    // session 0 with nodes from 0, 1, 0, 2 queued leaves 1, 2.
    while (RecvBufferNode* node = RecvQueueTake()) {
        if (node->Session == session) {
            memory.globalLock(node->DataHandle);
            RecvPoolRelease(node);
            memory.globalUnlock(node->DataHandle);
        } else if (kept == nullptr) {
            kept = keptTail = node;
        } else {
            keptTail->Next = node;
            keptTail = node;
        }
    }
    // Both are null when nothing was kept, which is the empty queue.
    RecvReadyQueue.Head = kept;
    RecvReadyQueue.Tail = keptTail;

    FreeGlobalBlock(record.TelnetOptionsHandle);
    // Zeroed with the block: TelnetParse takes a zero handle as no option state and returns 0.
    record.TelnetOptionsHandle = 0;
    FreeGlobalBlock(record.TranslationTableHandle);
    record.TranslationTableHandle = 0;
    record.Translation = nullptr;
    FreeGlobalBlock(record.DisplayCharMapHandle);
    record.DisplayCharMapHandle = 0;
    record.DisplayMap = nullptr;
}

int ConfirmCloseSession(TnWindow window) {
    int session = EngineShell().windowSession(window);
    const SessionRecord& record = LiveSessions[session];
    char text[64];
    // snprintf cuts the text at 63 characters, so a name longer than 48 loses its end or the
    // newline.
    snprintf(text, sizeof text, "Close session %s\n", record.OpenedByDde ? record.DdeTitle : record.Nickname);
    int answer = EngineSystem().messageBox(window, text, "Confirm Close of Telnet Session",
                                           TN_MB_YESNO | TN_MB_ICONQUESTION);
    if (answer != TN_IDNO)
        EngineShell().destroyWindow(window);
    return 1;
}
