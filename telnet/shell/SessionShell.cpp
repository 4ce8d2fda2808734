// The engine's share of the session shell.
#include "SessionShell.h"

#include <stdio.h>
#include <string.h>

#include "platform/profile/PrivateProfile.h"
#include "SessionArrays.h"
#include "telnet/engine/BlinkList.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/engine/TerminalFonts.h"

// Carries a session from the creation of its window through its received data to its destruction,
// keeping its state in the LiveSessions record at the session's index. LiveSessionsAllocate has to
// succeed first, because the session functions index the array unchecked. SessionWindowCreate
// prepares the record, connects and then selects the emulator. After that SessionWindowSocket
// reads on socket events, and IdleDrain passes queued buffers to the parser while no message
// waits. SessionWindowDestroy releases what the record holds and marks it closed.
SessionRecord* LiveSessions = nullptr;

namespace {
BlockHandle liveBlock = 0;
int drainCount = 0;   // nodes drained since the last dispatched message, while windows wait
long drainedTotal = 0;
}  // namespace

int LiveSessionsAllocate() {
    BlockMemory& memory = EngineMemory();
    liveBlock = memory.globalAlloc(sizeof(SessionRecord) * SESSION_COUNT);
    if (liveBlock == 0)
        return 0;
    LiveSessions = static_cast<SessionRecord*>(memory.globalLock(liveBlock));
    return 1;
}

// References into the array are dead after this, so it has to come after the last session window
// is gone.
void LiveSessionsFree() {
    FreeGlobalBlock(liveBlock);
    liveBlock = 0;
    LiveSessions = nullptr;
}

int SessionInitConnection(TnWindow window, int session) {
    SessionRecord& record = LiveSessions[session];
    record.TermTypeIndex = 0;
    record.Socket = -1;
    int port = 0;
    for (const char* p = record.PortNumber; *p >= '0' && *p <= '9' && p < record.PortNumber + sizeof record.PortNumber; ++p)
        port = port * 10 + (*p - '0');
    // A port above 32767 keeps its 16 bits but reads as negative: 40000 is held as -25536.
    record.PortValue = static_cast<int16_t>(port);
    record.ReceiveCount = 0;
    memset(record.ReceiveBuffer, 0, sizeof record.ReceiveBuffer);

    BlockMemory& memory = EngineMemory();
    BlockHandle options = memory.globalAlloc(sizeof(TelnetOptionState));
    if (options == 0)
        return 0;
    // The record keeps the handle and not a pointer. The block is unlocked again below, so later
    // users have to lock it themselves.
    record.TelnetOptionsHandle = options;
    static_cast<TelnetOptionState*>(memory.globalLock(options))->EchoState = 1;
    memory.globalUnlock(options);
    record.LocalEcho = 1;

    record.NegotiationPhase = 0;
    record.CursorColumn = record.CursorRow = 0;
    record.SpecialKey = 0;
    record.KeyState = 1;
    record.LockBits = 0;
    record.ModifierBits = 0;
    record.KeypadKey = 0;
    record.KeyNumber = -1;
    record.KeyboardLayout = -1;   // looked up at the first key that needs it
    record.SavedScreenHandle = 0;
    record.Marking = record.MarkShown = 0;
    record.ColumnSeparatorStyle = 0;

    int width = record.FontWidth, height = record.FontHeight;
    // The fitted size goes into the local copies, so this code leaves the configured FontWidth and
    // FontHeight in the record as they were.
    if (record.AutoFontResizing == 1)
        EngineTerminal().gridSizeFromClient(session, &width, &height);
    SelectSessionFonts(window, width, height);
    return 1;
}

int RecvPoolCreate(const char* configurationFile) {
    return RecvPoolAllocate(RecvBuffCount(configurationFile));
}

void IdleDrain(bool (*messageWaiting)()) {
    BlockMemory& memory = EngineMemory();
    // The question is put again before each buffer, so a waiting message is held up by one buffer
    // at most.
    while (RecvReadyQueue.Head != nullptr && !messageWaiting()) {
        RecvBufferNode* node = RecvQueueTake();
        node->Data = static_cast<uint8_t*>(memory.globalLock(node->DataHandle));
        SessionRecord& record = LiveSessions[node->Session];
        record.ChunkLength = node->Count;
        // For a session whose StateFlags are 0 the bytes are dropped, but the node still goes back
        // to the pool.
        if (record.StateFlags != 0)
            TelnetParse(node->Window, node->Session, node->Data);
        RecvPoolRelease(node);
        ++drainedTotal;
        memory.globalUnlock(node->DataHandle);
        node->Data = nullptr;
        if (RecvWaitPending) {
            // While windows wait for a node, 20 drained buffers are counted and the next one
            // re-posts them and restarts the count. That keeps a long queue from starving them.
            if (drainCount < 20) {
                ++drainCount;
            } else {
                RecvWaitRepost();
                drainCount = 0;
            }
        }
    }
    // Once the queue is empty the waiting windows are re-posted at once, whatever the count has
    // reached.
    if (RecvWaitPending && RecvReadyQueue.Head == nullptr) {
        RecvWaitRepost();
        drainCount = 0;
    }
}

long IdleDrainTotal() { return drainedTotal; }

void IdleDrainDispatched() {
    drainCount = 0;
}

int SessionWindowCreate(TnWindow window, int session) {
    ProgramShell& shell = EngineShell();
    // The window has to know its session before the later steps: connect is given the window
    // alone.
    shell.setWindowSession(window, session);
    SessionRecord& record = LiveSessions[session];
    record.Window = window;
    record.BlockModeOpen = 0;
    if (SessionInitConnection(window, session) != 1) {
        shell.destroyWindow(window);
        return -1;
    }
    if (EngineSockets().connect(window) != 0)
        return -1;   // the connection layer has destroyed the window
    if (SelectEmulator(window, session) != 1) {
        // The window can already be gone when the emulator fails, so it is tested before it is
        // destroyed.
        if (shell.isWindow(window))
            shell.destroyWindow(window);
        return -1;
    }
    return 0;
}

bool SessionWindowSocket(TnWindow window, uintptr_t /*wParam*/, intptr_t lParam) {
    ProgramShell& shell = EngineShell();
    int session = shell.windowSession(window);
    SessionRecord& record = LiveSessions[session];
    if (record.ErrorShowing == 1)
        return false;
    // The low word carries the event and the next 16 bits the error: 0x27460001 is event 1 with
    // error 0x2746.
    unsigned event = static_cast<unsigned>(lParam) & 0xFFFF;
    unsigned error = (static_cast<unsigned>(lParam) >> 16) & 0xFFFF;
    if (error != 0) {
        // Events queued behind the box must not re-enter it.
        record.ErrorShowing = 1;
        ErrorBox(shell.mainWindow(), 305);
        record.ErrorShowing = 0;
        shell.setStatusText("Socket Error.                           ");
    } else if (event != TN_FD_CLOSE) {
        // A positive result ends the handling here. Zero or less falls through to the closing
        // below, the same way as TN_FD_CLOSE and a reported error.
        if (SessionReadSocket(window) > 0)
            return true;
    }
    // The window may have gone while the error box was up or the socket was read, so both the
    // window and the record's Open are checked first.
    if (shell.isWindow(window) && LiveSessions[session].Open)
        shell.destroyWindow(window);
    return true;
}

void SessionWindowDestroyRequest(TnWindow window) {
    ProgramShell& shell = EngineShell();
    if (shell.isWindow(window))
        shell.destroyWindow(window);
}

void SessionWindowDestroy(TnWindow window) {
    int session = EngineShell().windowSession(window);
    SessionRecord& record = LiveSessions[session];
    DeleteSessionFonts(&record);
    SetLiveDefaults(session);
    FreeGlobalBlock(record.CellsHandle);
    // Handles are set to 0 once freed, so that the record, which outlives the window, holds no
    // stale ones.
    record.CellsHandle = 0;
    FreeGlobalBlock(record.SavedScreenHandle);
    record.SavedScreenHandle = 0;
    SessionDisconnect(window);
    if (record.BlinkListHandle != 0) {
        // The list is cleared while its block still exists; the block is freed after that.
        BlinkClear(session);
        FreeLocalBlock(record.BlinkListHandle);
        record.BlinkListHandle = 0;
    }
    record.Open = 0;
}
