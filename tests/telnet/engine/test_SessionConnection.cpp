// Reading into the pool, the wait list, the state word, reset and disconnect.
#include <gtest/gtest.h>

#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Exercises the path from socket to receive pool and the end of a session, with fake sockets,
// memory and shell in place of the system. A read takes a node from the free list, fills it and
// appends it to the ready queue; a window that finds no node goes on the wait list until it is
// reposted. The tests therefore count nodes on both lists, since a node missing from both has
// leaked, and check that no node's data block stays locked. Pool, queue and wait list are global
// and shared by all sessions, so the tests that use the pool create it anew after the fixture.
int FreeNodes() {
    int n = 0;
    for (RecvBufferNode* p = RecvFreeList; p; p = p->Next)
        ++n;
    return n;
}

// Session numbers from head to tail, which shows both how many nodes wait and whose they are.
std::vector<int> QueuedSessions() {
    std::vector<int> s;
    for (RecvBufferNode* p = RecvReadyQueue.Head; p; p = p->Next)
        s.push_back(p->Session);
    return s;
}

// Must be declared after the EngineFixture: locals are destroyed in reverse order, so the nodes
// are freed while the fixture still exists.
struct Pool {
    explicit Pool(int n) { EXPECT_EQ(RecvPoolAllocate(n), 1); }
    ~Pool() { RecvPoolFree(); }
};

TEST(SessionConnection, ReadSocketResults) {
    const struct {
        const char* name;
        bool connected;
        FakeSockets::RecvStep step;
        // A result of 1 does not prove that data came: a session that is not connected and a read
        // that would block also return 1, with nothing queued. 0 means the host closed, -1 an
        // error, which is the one case that shows a box.
        int result, queued, boxes;
    } cases[] = {
        {"bytes", true, {"hello", 0}, 5, 1, 0},
        {"not connected", false, {"hello", 0}, 1, 0, 0},
        {"would block", true, {"", TN_WSAEWOULDBLOCK}, 1, 0, 0},
        {"host closed", true, {"", 0}, 0, 0, 0},
        {"error", true, {"", 10054}, -1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        Pool pool(2);
        if (!c.connected)
            LiveSessions[0].StateFlags = 0;
        f.sockets.recvSteps.push_back(c.step);
        EXPECT_EQ(SessionReadSocket(FakeWindow(0)), c.result);
        EXPECT_EQ(static_cast<int>(QueuedSessions().size()), c.queued);
        // Of the two nodes, one is missing from the free list exactly when bytes were queued; the
        // other outcomes leave both there.
        EXPECT_EQ(FreeNodes(), 2 - c.queued);
        // Stops the test on a wrong count, because boxes[0] is read next.
        ASSERT_EQ(static_cast<int>(f.shell.boxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(f.shell.boxes[0].text, "recv( ):  Connection reset by peer ERRNO = 10054");
        }
        for (RecvBufferNode* p = RecvFreeList; p; p = p->Next)
            EXPECT_EQ(f.memory.blocks[p->DataHandle].locks, 0u) << "a node left locked";
    }
}

TEST(SessionConnection, ReadFillsANodeOfAtMost2048Bytes) {
    EngineFixture f;
    Pool pool(1);
    f.sockets.recvSteps.push_back({std::string(3000, 'a'), 0});
    // The result is the byte count of this one read: 3000 bytes on offer, 2048 taken.
    EXPECT_EQ(SessionReadSocket(FakeWindow(0)), 2048);
    RecvBufferNode* node = RecvReadyQueue.Head;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Count, 2048);
    EXPECT_EQ(node->Window, FakeWindow(0));
    EXPECT_EQ(f.memory.blocks[node->DataHandle].locks, 0u);
}

TEST(SessionConnection, WindowsWaitOnceWhenEveryNodeIsInUse) {
    EngineFixture f;
    f.prepare(1);
    Pool pool(1);
    // Two reads are scripted, but with a single node just the first is carried out.
    f.sockets.recvSteps = {{"a", 0}, {"b", 0}};
    EXPECT_EQ(SessionReadSocket(FakeWindow(0)), 1);
    // Session 0 holds the only node, so this window is put on the wait list. Its second attempt
    // adds no second entry, and window 0 follows it, giving the order 1, 0. Each attempt still
    // returns 1.
    EXPECT_EQ(SessionReadSocket(FakeWindow(1)), 1);
    EXPECT_EQ(SessionReadSocket(FakeWindow(1)), 1);
    EXPECT_EQ(SessionReadSocket(FakeWindow(0)), 1);
    EXPECT_EQ(f.sockets.recvCalls, 1) << "no recv without a node: the data stay in the socket";
    EXPECT_EQ(RecvWaitPending, 1);
    EXPECT_EQ(RecvWaitList[0], FakeWindow(1));
    EXPECT_EQ(RecvWaitList[1], FakeWindow(0));
    EXPECT_EQ(RecvWaitList[2], nullptr);
    // Posts one socket message per waiting window, so that each tries its read again, and empties
    // the list.
    RecvWaitRepost();
    ASSERT_EQ(f.sockets.posts.size(), 2u);
    EXPECT_EQ(f.sockets.posts[0].message, TNM_SOCKET);
    EXPECT_EQ(f.sockets.posts[0].lParam, 0);
    EXPECT_EQ(RecvWaitPending, 0);
    EXPECT_EQ(RecvWaitList[0], nullptr);
}

TEST(SessionConnection, StateFlags) {
    EngineFixture f;
    // STATE_SET ORs bits in (16 with 4 gives 20), except that 0 bits clears the whole word. Set
    // and clear return the earlier word. STATE_TEST returns 1 when all the asked bits are set: 17
    // fails on 20 because bit 1 is missing, and 0 passes on any word.
    const struct {
        uint16_t before;
        int op;
        uint16_t bits, result, after;
    } cases[] = {
        {0, STATE_SET, 16, 0, 16},      {16, STATE_SET, 4, 16, 20},  {20, STATE_SET, 0, 20, 0},
        {20, STATE_CLEAR, 16, 20, 4},   {20, STATE_TEST, 20, 1, 20}, {20, STATE_TEST, 17, 0, 20},
        {0, STATE_TEST, 0, 1, 0},
    };
    for (const auto& c : cases) {
        LiveSessions[0].StateFlags = c.before;
        EXPECT_EQ(SessionStateFlags(0, c.op, c.bits), c.result) << c.before << " op " << c.op << " bits " << c.bits;
        EXPECT_EQ(LiveSessions[0].StateFlags, c.after);
    }
}

TEST(SessionConnection, ResetRemovesOnlyItsSessionsNodes) {
    EngineFixture f;
    f.prepare(1);
    Pool pool(5);
    // Session 0's nodes stand at the head, in the middle and at the tail, so the reset must unlink
    // from all three positions.
    for (int s : {0, 1, 0, 1, 0}) {
        f.sockets.recvSteps.push_back({"x", 0});
        ASSERT_EQ(SessionReadSocket(FakeWindow(s)), 1);
    }
    // Kept here because the reset zeroes the field, and the block itself must be gone as well.
    BlockHandle options = LiveSessions[0].TelnetOptionsHandle;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    SessionResetConnection(FakeWindow(0));
    EXPECT_EQ(QueuedSessions(), (std::vector<int>{1, 1}));
    // The old tail belonged to session 0; the tail must now be the second remaining node, or a
    // later append would hang on a freed one.
    EXPECT_EQ(RecvReadyQueue.Tail, RecvReadyQueue.Head->Next);
    EXPECT_EQ(FreeNodes(), 3);
    const SessionRecord& r = LiveSessions[0];
    EXPECT_EQ(r.PortValue, 23);
    EXPECT_EQ(r.StateFlags, 0);
    EXPECT_EQ(r.Window, nullptr);
    EXPECT_EQ(r.Emulator, nullptr);
    EXPECT_EQ(r.TelnetOptionsHandle, 0u);
    EXPECT_EQ(r.TranslationTableHandle, 0u);
    EXPECT_EQ(r.DisplayCharMapHandle, 0u);
    EXPECT_EQ(f.memory.blocks.count(options), 0u);
    // Removing the last nodes must leave both ends null.
    SessionResetConnection(FakeWindow(1));
    EXPECT_EQ(RecvReadyQueue.Head, nullptr);
    EXPECT_EQ(RecvReadyQueue.Tail, nullptr);
}

TEST(SessionConnection, DisconnectClosesAnySocket) {
    // The socket is closed whether or not the session is marked open.
    for (int open : {1, 0}) {
        EngineFixture f;
        ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
        LiveSessions[0].Open = static_cast<int16_t>(open);   // 0: the emulator could not be selected
        SessionDisconnect(FakeWindow(0));
        // The order counts: the selection with zeros comes before the close of the socket.
        EXPECT_EQ(f.sockets.events, (std::vector<std::string>{"select 0 0", "close 5"}));
        EXPECT_EQ(LiveSessions[0].Socket, -1);
        EXPECT_EQ(RecordingRows::calls.back(), "close vt220");
    }
}

TEST(SessionConnection, ConfirmClose) {
    const struct {
        int answer;
        bool dde;
        const char* text;
        bool destroyed;
    } cases[] = {{TN_IDYES, false, "Close session loop\n", true},
                 {TN_IDNO, false, "Close session loop\n", false},
                 {TN_IDYES, true, "Close session Corvalink - h\n", true}};
    // The answer decides whether the window is destroyed, while the result is 1 either way. A
    // session opened by DDE is named by its DDE title instead of its nickname.
    for (const auto& c : cases) {
        EngineFixture f;
        SetRecordText(LiveSessions[0].Nickname, "loop");
        SetRecordText(LiveSessions[0].DdeTitle, "Corvalink - h");
        LiveSessions[0].OpenedByDde = c.dde;
        f.shell.answers.push_back(c.answer);
        EXPECT_EQ(ConfirmCloseSession(FakeWindow(0)), 1);
        ASSERT_EQ(f.shell.boxes.size(), 1u);
        EXPECT_EQ(f.shell.boxes[0].text, c.text);
        EXPECT_EQ(f.shell.boxes[0].caption, "Confirm Close of Telnet Session");
        EXPECT_EQ(f.shell.boxes[0].type, TN_MB_YESNO | TN_MB_ICONQUESTION);
        EXPECT_EQ(!f.shell.isWindow(FakeWindow(0)), c.destroyed);
    }
}

TEST(SessionConnection, PoolAllocationFailureFreesWhatItMade) {
    // The first, second and eighth allocations fail in turn, so there is nothing, a little or
    // several nodes' worth to give back.
    for (long fail : {0L, 1L, 7L}) {
        EngineFixture f;
        size_t before = f.memory.blocks.size();
        // Restarts the count, so that failFrom is measured from the pool's first allocation.
        f.memory.allocations = 0;
        f.memory.failFrom = fail;
        EXPECT_EQ(RecvPoolAllocate(10), 0);
        EXPECT_EQ(RecvFreeList, nullptr);
        EXPECT_EQ(f.memory.blocks.size(), before);
        f.memory.failFrom = -1;
        // Freeing after a failed allocation must also work, with the free list already null.
        RecvPoolFree();
    }
}
}  // namespace
