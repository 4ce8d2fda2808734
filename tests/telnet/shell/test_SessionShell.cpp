// The engine's share of the shell: pool creation, the idle drain, session set-up and
// the create, socket-event and destroy steps of the session window.
#include <gtest/gtest.h>

#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/shell/SessionShell.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Runs the engine's session functions against fake sockets, memory and shell, and judges them by
// what they leave in globals such as LiveSessions, RecvFreeList and RecvWaitPending. Table tests
// build a new EngineFixture for each row, so scripted failures and recorded posts don't carry
// over. Data is followed from a scripted receive step through SessionReadSocket into a pool node,
// and from there through IdleDrain to the recording emulator, after which the node must be back on
// the free list. Tests that create a pool call RecvPoolFree before the fixture, whose memory holds
// the nodes, goes out of scope.
int FreeNodes() {
    int n = 0;
    for (RecvBufferNode* p = RecvFreeList; p; p = p->Next)
        ++n;
    return n;
}

TEST(SessionShell, PoolSizeFromTheSettings) {
    const struct {
        const char* file;
        int nodes;
        long failFrom;   // -1: no failure
        int result;
    } cases[] = {
        {"recvbuff-absent.ini", 50, -1, 1}, {"recvbuff0.ini", 50, -1, 1},  {"recvbuff-5.ini", 50, -1, 1},
        {"recvbuff1.ini", 1, -1, 1},        {"recvbuffabc.ini", 50, -1, 1}, {"missing.ini", 50, -1, 1},
        {"recvbuff100000.ini", 0, 1000, 0}, {"recvbuff0.ini", 0, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EngineFixture f;
        // The fixture holds blocks of its own, so a failed creation is measured against this count
        // and not against zero.
        size_t before = f.memory.blocks.size();
        f.memory.allocations = 0;
        // The counter restarts after the fixture's own allocations, so failFrom counts the pool's
        // alone. The last row takes the settings that gave 50 nodes in the second row but fails
        // from 20: a partly built pool has to be given back whole.
        f.memory.failFrom = c.failFrom;
        EXPECT_EQ(RecvPoolCreate((std::string(TARNWELL_FIXTURES "/telnet/shell/") + c.file).c_str()), c.result);
        EXPECT_EQ(FreeNodes(), c.nodes);
        if (c.result == 0) {
            EXPECT_EQ(f.memory.blocks.size(), before) << "a failed pool leaves nothing behind";
        }
        f.memory.failFrom = -1;
        // This runs after failed creations too, so freeing has to accept an empty list.
        RecvPoolFree();
    }
}

// The drain's "message waiting?" probe: a message arrives after `messageAfter` nodes;
// it notes how many posts had been made before each node.
int probeCalls, messageAfter;
// One entry per probe call: index 0 belongs to the probe before the first node.
std::vector<size_t> postsSeen;
FakeSockets* probeSockets;
bool MessageWaiting() {
    postsSeen.push_back(probeSockets->posts.size());
    // The count moves only while a message is scripted. With messageAfter at 10, calls one to ten
    // return false and the eleventh returns true, which leaves ten nodes drained.
    return messageAfter >= 0 && probeCalls++ >= messageAfter;
}

TEST(SessionShell, DrainRepostsWaitingWindows) {
    const struct {
        const char* name;
        int queued;
        bool waiting;
        int messageAfter;     // -1: no message arrives
        size_t postsAfterFirst, postsAtEnd;
        int firstPostBeforeNode;   // 0: none while nodes remain
    } cases[] = {
        {"the 21st drained node re-posts", 25, true, -1, 1, 1, 22},
        {"an emptied queue re-posts", 5, true, -1, 1, 1, 0},
        {"nothing waits", 25, false, -1, 0, 0, 0},
        {"a message stops the drain", 25, true, 10, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f.prepare(1);
        ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
        // The pool is exactly as large as the queue: window 0 takes one node per read until none
        // is free, which is the state window 1 has to meet.
        ASSERT_EQ(RecvPoolAllocate(c.queued), 1);
        for (int i = 0; i < c.queued; ++i) {
            f.sockets.recvSteps.push_back({"x", 0});
            ASSERT_EQ(SessionReadSocket(FakeWindow(0)), 1);
        }
        if (c.waiting) {
            // No receive step is scripted for window 1. The call still reports success, and the
            // window is left waiting for a post that tells it to read again.
            ASSERT_EQ(SessionReadSocket(FakeWindow(1)), 1);   // no node left
        }
        // The probe is a plain function without a context argument, so it reaches the sockets
        // through this global, which must be pointed at the new fixture in every case.
        probeSockets = &f.sockets;
        probeCalls = 0;
        messageAfter = c.messageAfter;
        postsSeen.clear();
        IdleDrain(MessageWaiting);
        EXPECT_EQ(f.sockets.posts.size(), c.postsAfterFirst);
        if (c.firstPostBeforeNode > 0) {
            ASSERT_GE(postsSeen.size(), static_cast<size_t>(c.firstPostBeforeNode));
            // For 22, index 20 is the probe before node 21 and sees no post, while index 21 is the
            // probe before node 22 and sees one. The post was therefore made as node 21 was
            // handled.
            EXPECT_EQ(postsSeen[c.firstPostBeforeNode - 2], 0u);
            EXPECT_EQ(postsSeen[c.firstPostBeforeNode - 1], 1u);
        }
        // The message is dispatched; the drain goes on from an empty count.
        IdleDrainDispatched();
        // The probe now stays false, so the second drain can finish. In the message case 15 of the
        // 25 nodes are left, fewer than 21, and the single post comes from the emptied queue.
        messageAfter = -1;
        IdleDrain(MessageWaiting);
        EXPECT_EQ(f.sockets.posts.size(), c.postsAtEnd);
        for (const auto& p : f.sockets.posts) {
            EXPECT_EQ(p.window, FakeWindow(1));
            EXPECT_EQ(p.message, TNM_SOCKET);
        }
        EXPECT_EQ(FreeNodes(), c.queued);
        EXPECT_EQ(RecvWaitPending, 0);
        // Each read delivered one character, so the length shows that no node was lost or handed
        // over twice.
        EXPECT_EQ(static_cast<int>(RecordingRows::received.size()), c.queued);
        RecvPoolFree();
    }
}

TEST(SessionShell, DrainSkipsSessionsThatAreNotConnected) {
    EngineFixture f;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    ASSERT_EQ(RecvPoolAllocate(2), 1);
    f.sockets.recvSteps.push_back({"ab", 0});
    ASSERT_EQ(SessionReadSocket(FakeWindow(0)), 2);
    // The connection is dropped after its data was queued. The drain must then discard the two
    // bytes but still return their node, or the pool would shrink with each lost session.
    LiveSessions[0].StateFlags = 0;
    IdleDrain([] { return false; });
    EXPECT_EQ(RecordingRows::received, "");
    EXPECT_EQ(FreeNodes(), 2);
    RecvPoolFree();
}

TEST(SessionShell, InitConnection) {
    const struct {
        const char* port;
        int value;
        int autoFont;
        int fontWidth, fontHeight;   // of the font chosen for FontSize or the client area (9 x 15)
    } cases[] = {{"23", 23, 0, 8, 12}, {"2323", 2323, 1, 9, 15}, {"23a", 23, 0, 8, 12},
                 {"", 0, 0, 8, 12},    {"abc", 0, 0, 8, 12},    {"0", 0, 0, 8, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        EngineFixture f;
        AddFakeFont(GetPrimaryFontList(), "ORVTCPA", 8, 12);
        AddFakeFont(GetPrimaryFontList(), "ORVTCPA", 9, 15);
        SessionRecord& r = LiveSessions[2];
        SetRecordText(r.PortNumber, c.port);
        r.FontWidth = 8, r.FontHeight = 12;
        r.AutoFontResizing = static_cast<int16_t>(c.autoFont);
        // A leftover byte deep in the buffer shows that set-up clears it for a reused slot.
        r.ReceiveBuffer[100] = 'x';
        f.shell.calls.clear();
        ASSERT_EQ(SessionInitConnection(FakeWindow(2), 2), 1);
        EXPECT_EQ(r.PortValue, c.value);
        EXPECT_EQ(r.Socket, -1);
        EXPECT_EQ(r.LocalEcho, 1);
        EXPECT_EQ(r.KeyNumber, -1);
        EXPECT_EQ(r.KeyState, 1);
        EXPECT_EQ(r.ReceiveBuffer[100], 0);
        // The options live in a movable block known by its handle, so the pointer holds only
        // between this lock and the matching unlock.
        auto* o = static_cast<TelnetOptionState*>(f.memory.globalLock(r.TelnetOptionsHandle));
        EXPECT_EQ(o->EchoState, 1);
        EXPECT_EQ(o->ParserState, 0);
        f.memory.globalUnlock(r.TelnetOptionsHandle);
        EXPECT_EQ(r.FontWidth, c.fontWidth);
        EXPECT_EQ(r.FontHeight, c.fontHeight);
        EXPECT_EQ(r.KeyboardLayout, -1) << "the layout is looked up at the first key";
        // Emptying the list lets the next case choose between its own two fonts alone.
        FreeFontList(GetPrimaryFontList());
    }
    EngineFixture f;
    f.memory.allocations = 0;
    // Failing from zero refuses the very first allocation, which set-up has to report as 0.
    f.memory.failFrom = 0;
    EXPECT_EQ(SessionInitConnection(FakeWindow(2), 2), 0);
}

TEST(SessionShell, WindowCreate) {
    const struct {
        const char* name;
        long failFrom;
        int connect;
        int openResult;
        int result;
        bool destroyed;
    } cases[] = {
        {"runs", -1, 0, 1, 0, false},
        {"no option block", 0, 0, 1, -1, true},
        {"connect failed", -1, -1, 1, -1, false},   // the connection layer destroyed it
        {"no emulator", -1, 0, 0, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        SessionRecord& r = LiveSessions[3];
        SetRecordText(r.Choice1Emulator, "vt220");
        f.sockets.connectResult = c.connect;
        RecordingRows::openResult[EM_VT220] = c.openResult;
        f.memory.allocations = 0;
        f.memory.failFrom = c.failFrom;
        EXPECT_EQ(SessionWindowCreate(FakeWindow(3), 3), c.result);
        // The link between window and session is expected in every row, even when the first
        // allocation fails.
        EXPECT_EQ(f.shell.sessions[FakeWindow(3)], 3);
        EXPECT_EQ(r.Window, FakeWindow(3));
        // The fake connect only returns -1 and leaves the window standing. Its survival in that
        // row shows that creation doesn't destroy the window a second time, whereas the other two
        // failures must destroy it themselves.
        EXPECT_EQ(!f.shell.isWindow(FakeWindow(3)), c.destroyed);
        if (c.result == 0) {
            EXPECT_EQ(r.NegotiationPhase, 2);
        }
    }
}

TEST(SessionShell, SocketEvents) {
    const struct {
        const char* name;
        int errorShowing;
        // As in Winsock, the low half carries the event and the high half an error code, so 10053
        // shifted by 16 is a read event that failed.
        intptr_t lParam;
        FakeSockets::RecvStep step;
        bool handled, destroyed;
        const char* box;
    } cases[] = {
        {"read", 0, TN_FD_READ, {"ab", 0}, true, false, nullptr},
        {"re-posted event", 0, 0, {"ab", 0}, true, false, nullptr},
        {"would block", 0, TN_FD_READ, {"", TN_WSAEWOULDBLOCK}, true, false, nullptr},
        {"host closed", 0, TN_FD_READ, {"", 0}, true, true, nullptr},
        {"read error", 0, TN_FD_READ, {"", 10054}, true, true, "recv( ):  Connection reset by peer ERRNO = 10054"},
        {"close", 0, TN_FD_CLOSE, {"ab", 0}, true, true, nullptr},
        {"event error", 0, TN_FD_READ | (10053 << 16), {"ab", 0}, true, true,
         "Failure in VELDAR!  Emulator Session closed"},
        {"box showing", 1, TN_FD_READ, {"ab", 0}, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        ASSERT_EQ(RecvPoolAllocate(2), 1);
        LiveSessions[0].ErrorShowing = static_cast<int16_t>(c.errorShowing);
        f.sockets.recvSteps.push_back(c.step);
        EXPECT_EQ(SessionWindowSocket(FakeWindow(0), 5, c.lParam), c.handled);
        EXPECT_EQ(!f.shell.isWindow(FakeWindow(0)), c.destroyed);
        // A null box means that none may appear: a close by the host ends the session silently.
        // The assertion also guards the access to the first box below.
        ASSERT_EQ(f.shell.boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(f.shell.boxes[0].text, c.box);
        }
        if (c.lParam >> 16) {
            EXPECT_EQ(f.shell.status, (std::vector<std::string>{"Socket Error.                           "}));
            EXPECT_EQ(f.shell.status[0].size(), 40u);
        }
        RecvPoolFree();
    }
}

// While box 305 is up the session's queued events are dropped, not handled again.
int nestedResult = -1;
// Stands in for a modal box whose message loop delivers another failed event to the same window.
// If that event were handled, it would open a further box from inside this one, without end.
struct NestingShell : FakeShell {
    int messageBox(TnWindow o, const char* t, const char* c, unsigned ty) override {
        nestedResult = SessionWindowSocket(FakeWindow(0), 5, TN_FD_READ | (10053 << 16)) ? 1 : 0;
        return FakeShell::messageBox(o, t, c, ty);
    }
};

TEST(SessionShell, SocketErrorBoxIsNotReentered) {
    EngineFixture f;
    NestingShell shell;
    // The replacement shell knows no windows of its own, so it takes over the fixture's table to
    // map window 0 to its session.
    shell.sessions = f.shell.sessions;
    EngineSeams seams = Engine_Install({&f.sockets, &f.memory, &shell, &shell, &shell});
    SessionWindowSocket(FakeWindow(0), 5, TN_FD_READ | (10053 << 16));
    // The local shell is destroyed before the fixture, so the earlier seams must be back by then
    // or the engine would keep pointers to a dead object.
    Engine_Install(seams);
    // Zero, and not the initial -1, proves that the box did appear and that the event sent from
    // inside it was refused.
    EXPECT_EQ(nestedResult, 0);
    EXPECT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(LiveSessions[0].ErrorShowing, 0);
}

TEST(SessionShell, WindowDestroy) {
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    // Port and emulator are set away from their defaults, so that the reset to 23 and VT220 is
    // visible.
    SetRecordText(r.PortNumber, "4242");
    SetRecordText(r.Choice1Emulator, "ansi");
    r.CellsHandle = f.memory.globalAlloc(4000);
    r.SavedScreenHandle = f.memory.globalAlloc(4000);
    r.BlinkListHandle = f.memory.localAlloc(sizeof(void*));   // the head pointer
    // The handle is still locked when the window goes, and its block must be freed all the same.
    f.memory.localLock(r.BlinkListHandle);
    SessionWindowDestroy(FakeWindow(0));
    EXPECT_STREQ(r.PortNumber, "23");
    EXPECT_STREQ(r.Choice1Emulator, "VT220");
    EXPECT_STREQ(r.Choice3Emulator, "ORV-3278-2-E");
    EXPECT_EQ(r.CellsHandle, 0u);
    EXPECT_EQ(r.SavedScreenHandle, 0u);
    EXPECT_EQ(r.BlinkListHandle, 0u);
    EXPECT_EQ(r.Open, 0);
    EXPECT_EQ(r.Socket, -1);
    EXPECT_EQ(r.PortValue, 23);
    // Only the session array itself is left.
    EXPECT_EQ(f.memory.blocks.size(), 1u);
}
}  // namespace
