// The engine's share of the shell: pool creation, the idle drain, session set-up and
// the create, socket-event and destroy steps of the session window.
#include <gtest/gtest.h>

#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/shell/SessionShell.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/VtSession.h"

namespace {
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
        size_t before = f.memory.blocks.size();
        f.memory.allocations = 0;
        f.memory.failFrom = c.failFrom;
        EXPECT_EQ(RecvPoolCreate((std::string(TARNWELL_FIXTURES "/telnet/shell/") + c.file).c_str()), c.result);
        EXPECT_EQ(FreeNodes(), c.nodes);
        if (c.result == 0) {
            EXPECT_EQ(f.memory.blocks.size(), before) << "a failed pool leaves nothing behind";
        }
        f.memory.failFrom = -1;
        RecvPoolFree();
    }
}

// The drain's "message waiting?" probe: a message arrives after `messageAfter` nodes;
// it notes how many posts had been made before each node.
int probeCalls, messageAfter;
std::vector<size_t> postsSeen;
FakeSockets* probeSockets;
bool MessageWaiting() {
    postsSeen.push_back(probeSockets->posts.size());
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
        ASSERT_EQ(RecvPoolAllocate(c.queued), 1);
        for (int i = 0; i < c.queued; ++i) {
            f.sockets.recvSteps.push_back({"x", 0});
            ASSERT_EQ(SessionReadSocket(FakeWindow(0)), 1);
        }
        if (c.waiting) {
            ASSERT_EQ(SessionReadSocket(FakeWindow(1)), 1);   // no node left
        }
        probeSockets = &f.sockets;
        probeCalls = 0;
        messageAfter = c.messageAfter;
        postsSeen.clear();
        IdleDrain(MessageWaiting);
        EXPECT_EQ(f.sockets.posts.size(), c.postsAfterFirst);
        if (c.firstPostBeforeNode > 0) {
            ASSERT_GE(postsSeen.size(), static_cast<size_t>(c.firstPostBeforeNode));
            EXPECT_EQ(postsSeen[c.firstPostBeforeNode - 2], 0u);
            EXPECT_EQ(postsSeen[c.firstPostBeforeNode - 1], 1u);
        }
        // The message is dispatched; the drain goes on from an empty count.
        IdleDrainDispatched();
        messageAfter = -1;
        IdleDrain(MessageWaiting);
        EXPECT_EQ(f.sockets.posts.size(), c.postsAtEnd);
        for (const auto& p : f.sockets.posts) {
            EXPECT_EQ(p.window, FakeWindow(1));
            EXPECT_EQ(p.message, TNM_SOCKET);
        }
        EXPECT_EQ(FreeNodes(), c.queued);
        EXPECT_EQ(RecvWaitPending, 0);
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
    LiveSessions[0].StateFlags = 0;
    IdleDrain([] { return false; });
    EXPECT_EQ(RecordingRows::received, "");
    EXPECT_EQ(FreeNodes(), 2);
    RecvPoolFree();
}

// What the session window shows, cell by cell: a paint copies the grid's cells as they
// are at that moment, an invalidation waits for the update that paints it, a fill shows
// blanks of its colour; and where its caret is.
struct ShownScreen : FakeShell {
    int caretHides = 0, caretX = -1, caretY = -1;
    void hideCaret(TnWindow) override { ++caretHides; }
    void showCaret(TnWindow) override { --caretHides; }
    void setCaretPos(int x, int y) override { caretX = x, caretY = y; }
    std::vector<Cell> shown;
    TnRect invalid{};
    bool anyInvalid = false;
    int updates = 0, paints = 0;
    int staleUpdates = 0;   // updates after which the window did not show the grid

    const Cell* grid() {
        const SessionRecord& r = LiveSessions[0];
        return static_cast<const Cell*>(EngineMemory().globalLock(r.CellsHandle));
    }
    void copy(int c0, int r0, int c1, int r1) {
        const SessionRecord& r = LiveSessions[0];
        const Cell* cells = grid();
        for (int row = r0 < 0 ? 0 : r0; row <= r1 && row < r.Rows; ++row)
            for (int c = c0 < 0 ? 0 : c0; c <= c1 && c < r.Columns; ++c)
                shown[static_cast<size_t>(row * r.Columns + c)] = cells[row * r.Columns + c];
        EngineMemory().globalUnlock(r.CellsHandle);
    }
    // The cells a pixel rectangle touches.
    void forCells(const TnRect& p, int* c0, int* r0, int* c1, int* r1) {
        const SessionRecord& r = LiveSessions[0];
        *c0 = p.left / r.CellWidth, *r0 = p.top / r.CellHeight;
        *c1 = (p.right - 1) / r.CellWidth, *r1 = (p.bottom - 1) / r.CellHeight;
    }
    void start() {
        const SessionRecord& r = LiveSessions[0];
        shown.assign(static_cast<size_t>(r.Columns * r.Rows), Cell{});
        copy(0, 0, r.Columns - 1, r.Rows - 1);
        updates = paints = 0;
        anyInvalid = false;
    }
    void invalidateRect(TnWindow, const TnRect* rect, bool) override {
        const SessionRecord& r = LiveSessions[0];
        TnRect all = {0, 0, r.Columns * r.CellWidth, r.Rows * r.CellHeight};
        const TnRect& p = rect ? *rect : all;
        if (p.right <= p.left || p.bottom <= p.top)
            return;
        if (!anyInvalid) {
            invalid = p;
        } else {
            invalid = {std::min(invalid.left, p.left), std::min(invalid.top, p.top), std::max(invalid.right, p.right),
                       std::max(invalid.bottom, p.bottom)};
        }
        anyInvalid = true;
    }
    void updateWindow(TnWindow) override {
        ++updates;
        if (!anyInvalid)
            return;
        int c0, r0, c1, r1;
        forCells(invalid, &c0, &r0, &c1, &r1);
        copy(c0, r0, c1, r1);
        anyInvalid = false;
        if (firstDifference() != -1)
            ++staleUpdates;
    }
    int paintCells(TnWindow, int c0, int r0, int c1, int r1, Cell*) override {
        ++paints;
        copy(c0, r0, c1, r1);
        return 1;
    }
    void fillRect(TnWindow, const TnRect& p, uint32_t rgb) override {
        int c0, r0, c1, r1, colour = 0;
        forCells(p, &c0, &r0, &c1, &r1);
        while (colour < 7 && PaletteColour(colour) != rgb)
            ++colour;
        const SessionRecord& r = LiveSessions[0];
        for (int row = r0; row <= r1 && row < r.Rows; ++row)
            for (int c = c0; c <= c1 && c < r.Columns; ++c)
                shown[static_cast<size_t>(row * r.Columns + c)] = Cell{' ', static_cast<uint16_t>(colour), 0};
    }
    // The first cell the window shows otherwise than the grid holds (a blank only by its
    // background), or -1.
    int firstDifference() {
        const SessionRecord& r = LiveSessions[0];
        const Cell* cells = grid();
        int found = -1;
        for (int i = 0; i < r.Columns * r.Rows && found < 0; ++i) {
            const Cell& a = shown[static_cast<size_t>(i)];
            const Cell& b = cells[i];
            if (a.Character != b.Character || (b.Character == ' ' ? (a.Attribute & 15) != (b.Attribute & 15)
                                                                  : a.Attribute != b.Attribute))
                found = i;
        }
        EngineMemory().globalUnlock(r.CellsHandle);
        return found;
    }
};

int messagesAfter;   // the drain's probe: a message waits after this many nodes (-1: never)
bool MessageAfterSome() { return messagesAfter >= 0 && messagesAfter-- == 0; }

// A host's flood: numbered lines, some bold, a clear of the screen, a scrolling region.
std::string Flood(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) {
        char line[96];
        snprintf(line, sizeof line, "%sline %05d %s\r\n", i % 7 == 0 ? "\033[1m" : "\033[0m", i,
                 std::string(60, static_cast<char>('a' + i % 26)).c_str());
        s += line;
        if (i == lines / 3)
            s += "\033[H\033[2J";
        if (i == lines / 2)
            s += "\033[5;20r\033[20;1H";
    }
    return s + "\033[r\033[24;1Hend";
}

// The drain parses what the queue holds and then paints once: after every paint, and
// whenever the queue has run empty, the window shows the grid, which is what painting
// line by line shows then; a host that never lets the queue run empty is still shown as
// it goes.
TEST(SessionShell, DrainPaintsOncePerPass) {
    const struct {
        const char* name;
        std::string stream;
        int pool;
        int messageAfter;        // the nodes a pass parses before a message waits; -1 all
        bool shownWhileQueued;   // painted at least once with nodes still in the queue
        int updates;             // -1: not looked at
        size_t piece;            // bytes a read gives
        int perPass;             // nodes the host fills before a pass; 0: every free one
    } cases[] = {
        {"a flood the queue holds", Flood(300), 50, -1, false, 1, 1000, 0},
        {"a message stops every pass", Flood(300), 16, 3, true, -1, 1000, 0},
        {"a queue that never runs empty", Flood(300), 4, 2, true, -1, 1000, 0},
        {"one echoed key", "a", 4, -1, false, 1, 1000, 0},
        {"a byte at a time, each shown as it comes", Flood(3), 4, -1, false, -1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Painted line by line, as the emulator paints outside the drain.
        VtSnapshot perLine;
        int perLineCaretX, perLineCaretY;
        {
            ShownScreen screen;
            VtSession s;
            s.record().HasFocus = 1;
            EngineSeams seams = Engine_Install({&s.f.sockets, &s.f.memory, &screen, &s.f.shell, &s.f.shell});
            screen.start();
            s.feed(c.stream);
            EXPECT_EQ(screen.firstDifference(), -1) << "line by line";
            perLine = s.snapshot();
            perLineCaretX = screen.caretX, perLineCaretY = screen.caretY;
            Engine_Install(seams);
        }
        ShownScreen screen;
        VtSession s;
        s.record().HasFocus = 1;
        EngineSeams seams = Engine_Install({&s.f.sockets, &s.f.memory, &screen, &s.f.shell, &s.f.shell});
        screen.start();
        ASSERT_EQ(RecvPoolAllocate(c.pool), 1);
        size_t at = 0;
        bool shownWhileQueued = false;
        for (int pass = 0; (at < c.stream.size() || RecvReadyQueue.Head != nullptr) && pass < 1000; ++pass) {
            // The host's bytes into the free nodes.
            for (int n = 0; RecvFreeList != nullptr && at < c.stream.size() && (c.perPass == 0 || n < c.perPass); ++n) {
                std::string piece = c.stream.substr(at, c.piece);
                at += piece.size();
                s.f.sockets.recvSteps.push_back({piece, 0});
                ASSERT_GT(SessionReadSocket(FakeWindow(0)), 0);
            }
            const int before = screen.updates;
            messagesAfter = c.messageAfter;
            IdleDrain(MessageAfterSome);
            IdleDrainDispatched();
            if (screen.updates > before && RecvReadyQueue.Head != nullptr)
                shownWhileQueued = true;
            if (RecvReadyQueue.Head == nullptr) {
                EXPECT_EQ(screen.firstDifference(), -1) << "pass " << pass << " emptied the queue";
                EXPECT_EQ(screen.caretHides, 0) << "pass " << pass << ": the caret shows again";
            }
        }
        EXPECT_EQ(at, c.stream.size());
        EXPECT_EQ(RecvReadyQueue.Head, nullptr);
        EXPECT_EQ(screen.paints, 0) << "nothing is painted while the pass parses";
        EXPECT_EQ(screen.staleUpdates, 0);
        if (c.updates >= 0) {
            EXPECT_EQ(screen.updates, c.updates);
        }
        EXPECT_EQ(shownWhileQueued, c.shownWhileQueued);
        std::string why;
        EXPECT_TRUE(s.snapshot().sameAs(perLine, &why)) << why;
        EXPECT_EQ(screen.caretX, perLineCaretX);
        EXPECT_EQ(screen.caretY, perLineCaretY);
        RecvPoolFree();
        Engine_Install(seams);
    }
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
        r.ReceiveBuffer[100] = 'x';
        f.shell.calls.clear();
        ASSERT_EQ(SessionInitConnection(FakeWindow(2), 2), 1);
        EXPECT_EQ(r.PortValue, c.value);
        EXPECT_EQ(r.Socket, -1);
        EXPECT_EQ(r.LocalEcho, 1);
        EXPECT_EQ(r.KeyNumber, -1);
        EXPECT_EQ(r.KeyState, 1);
        EXPECT_EQ(r.ReceiveBuffer[100], 0);
        auto* o = static_cast<TelnetOptionState*>(f.memory.globalLock(r.TelnetOptionsHandle));
        EXPECT_EQ(o->EchoState, 1);
        EXPECT_EQ(o->ParserState, 0);
        f.memory.globalUnlock(r.TelnetOptionsHandle);
        EXPECT_EQ(r.FontWidth, c.fontWidth);
        EXPECT_EQ(r.FontHeight, c.fontHeight);
        EXPECT_EQ(r.KeyboardLayout, -1) << "the layout is looked up at the first key";
        FreeFontList(GetPrimaryFontList());
    }
    EngineFixture f;
    f.memory.allocations = 0;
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
        EXPECT_EQ(f.shell.sessions[FakeWindow(3)], 3);
        EXPECT_EQ(r.Window, FakeWindow(3));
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
struct NestingShell : FakeShell {
    int messageBox(TnWindow o, const char* t, const char* c, unsigned ty) override {
        nestedResult = SessionWindowSocket(FakeWindow(0), 5, TN_FD_READ | (10053 << 16)) ? 1 : 0;
        return FakeShell::messageBox(o, t, c, ty);
    }
};

TEST(SessionShell, SocketErrorBoxIsNotReentered) {
    EngineFixture f;
    NestingShell shell;
    shell.sessions = f.shell.sessions;
    EngineSeams seams = Engine_Install({&f.sockets, &f.memory, &shell, &shell, &shell});
    SessionWindowSocket(FakeWindow(0), 5, TN_FD_READ | (10053 << 16));
    Engine_Install(seams);
    EXPECT_EQ(nestedResult, 0);
    EXPECT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(LiveSessions[0].ErrorShowing, 0);
}

TEST(SessionShell, WindowDestroy) {
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    SetRecordText(r.PortNumber, "4242");
    SetRecordText(r.Choice1Emulator, "ansi");
    r.CellsHandle = f.memory.globalAlloc(4000);
    r.SavedScreenHandle = f.memory.globalAlloc(4000);
    r.BlinkListHandle = f.memory.localAlloc(sizeof(void*));   // the head pointer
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
