// Emulator selection by name and phase, the fall-back to VT220, and the entry points.
#include <gtest/gtest.h>

#include "telnet/engine/TelnetParse.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Case is ignored, and a name has to match in full except for orv-3278, where the beginning is
// enough: "orv-3278x" gives 2, but "vt100x" and "ORV-5250-1" do not match. A name that matches
// nothing, the empty one included, gives 6, the tty row.
TEST(EmulatorTable, NameMatching) {
    const struct {
        const char* name;
        int index;
    } cases[] = {{"vt100", 0}, {"VT100", 0}, {"Vt220", 1}, {"orv-3278", 2}, {"ORV-3278-2-E", 2}, {"orv-3278x", 2},
                 {"orv-327", 6}, {"ANSI", 3}, {"orv-5250", 4}, {"ORV-5250-1", 6}, {"HFT", 5}, {"tty", 6},
                 {"vt100x", 6}, {"", 6}, {"xterm", 6}};
    for (const auto& c : cases)
        EXPECT_EQ(FindEmulatorIndex(c.name), c.index) << c.name;
}

// Sets each option in both directions at once, as block mode needs them. The options live in a
// memory block reached through a handle, so the pointer is used only between lock and unlock.
void SetOptions(FakeMemory& memory, int session, bool binary, bool eor) {
    auto* o = static_cast<TelnetOptionState*>(memory.globalLock(LiveSessions[session].TelnetOptionsHandle));
    o->BinaryToHost = o->BinaryFromHost = binary;
    o->EorToHost = o->EorFromHost = eor;
    memory.globalUnlock(LiveSessions[session].TelnetOptionsHandle);
}

// One call of SelectEmulator: the state put into the session before it and what must hold after
// it.
struct Step {
    int phaseBefore;      // phase forced before the call (-1: as it is)
    // Counts the three configured names from 0: in the first case 1 picks the second name, VT100.
    int choiceInUse;
    bool blockMode;       // BINARY and EOR in force both ways
    // The index and the row in use can differ: a 3270 session starts with index 2 while the vt220
    // row does the work, until block mode is agreed.
    int result, phase, index;
    const char* row;      // name of the row in use, "" for none
    std::vector<std::string> calls;
};

// Phase 0 is the opening at creation and leaves phase 2. Phase 3 acts on the outcome of
// negotiation: a switch closes the old row before it opens the new one and leaves phase 1. A
// refused 3270 leaves phase 2 instead, with index 1, the vt220 row still in use and "open tty" as
// its only call.
TEST(EmulatorTable, SelectionPhases) {
    const struct {
        const char* name;
        const char* choices[3];
        std::vector<Step> steps;
    } cases[] = {
        {"vt220 first",
         {"VT220", "VT100", "tty"},
         {{0, 0, false, 1, 2, 1, "vt220", {"open vt220"}}, {3, 1, false, 1, 1, 0, "vt100", {"close vt220", "open vt100"}}}},
        {"vt100 sets the flag",
         {"vt100", "vt220", "tty"},
         {{0, 0, false, 1, 2, 0, "vt100", {"open vt100"}}}},
        {"unknown runs tty",
         {"xterm", "vt220", "tty"},
         {{0, 0, false, 1, 2, 6, "tty", {"open tty"}}}},
        {"3270 starts on vt220 and switches",
         {"ORV-3278-2-E", "vt220", "tty"},
         {{0, 0, false, 1, 2, 2, "vt220", {"open vt220"}}, {3, 0, true, 1, 1, 2, "orv-3278", {"close vt220", "open orv-3278"}}}},
        {"3270 refused block mode",
         {"ORV-3278-2-E", "vt220", "tty"},
         {{0, 0, false, 1, 2, 2, "vt220", {"open vt220"}}, {3, 0, false, 1, 2, 1, "vt220", {"open tty"}}}},
        {"5250 starts on vt220",
         {"ORV-5250", "vt220", "tty"},
         {{0, 0, false, 1, 2, 4, "vt220", {"open vt220"}}, {3, 0, true, 1, 1, 4, "ORV-5250", {"close vt220", "open ORV-5250"}}}},
        {"phase 2 does nothing more",
         {"vt220", "vt100", "tty"},
         {{0, 0, false, 1, 2, 1, "vt220", {"open vt220"}}, {2, 1, false, 1, 2, 1, "vt220", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        SessionRecord& r = f.prepare(0, c.choices[0]);
        SetRecordText(r.Choice2Emulator, c.choices[1]);
        SetRecordText(r.Choice3Emulator, c.choices[2]);
        int n = 0;
        // The steps of a case run on one session, so the second one starts with the row that the
        // first one opened.
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            // The call list is shared by the rows and would otherwise still hold the calls of the
            // step before.
            RecordingRows::calls.clear();
            r.NegotiationPhase = static_cast<uint8_t>(s.phaseBefore);
            r.ChoiceInUse = static_cast<int16_t>(s.choiceInUse);
            SetOptions(f.memory, 0, s.blockMode, s.blockMode);
            EXPECT_EQ(SelectEmulator(FakeWindow(0), 0), s.result);
            EXPECT_EQ(r.NegotiationPhase, s.phase);
            EXPECT_EQ(r.EmulatorIndex, s.index);
            EXPECT_STREQ(r.Emulator ? r.Emulator->Name : "", s.row);
            EXPECT_EQ(RecordingRows::calls, s.calls);
            // The flag follows the row in use, not the configured name or the index.
            EXPECT_EQ(r.Vt100Mode, NameEquals(s.row, "vt100") ? 1 : 0);
        }
        EXPECT_TRUE(f.shell.boxes.empty());
    }
}

// A cell block is hung on the session between the two calls, and the refusal must free it.
// SetOptions is not called, so the refusal rests on the options as the fixture and the first call
// leave them.
TEST(EmulatorTable, RefusedBlockModeFreesTheReplacedCells) {
    EngineFixture f;
    SessionRecord& r = f.prepare(0, "ORV-3278-2-E");
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    // The handle is also kept in a local, since the session's own field may change in the second
    // call.
    BlockHandle vtCells = f.memory.globalAlloc(4000);
    r.CellsHandle = vtCells;
    r.NegotiationPhase = 3;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    EXPECT_EQ(f.memory.blocks.count(vtCells), 0u);
    EXPECT_EQ(r.TermTypeIndex, 0);
    EXPECT_EQ(r.TermTypeCycle, 0);
}

// A row that fails to open leaves the session without an emulator, with one error box. Where the
// session was already running, a message to destroy it is posted as well; at creation the result
// of 0 is all the caller gets.
TEST(EmulatorTable, OpenFailures) {
    const struct {
        const char* name;
        const char* choice;
        int phase;
        bool blockMode;
        int failingRow;
        bool posted;   // the window is closed after the parse
    } cases[] = {
        {"at creation", "vt220", 0, false, EM_VT220, false},
        {"negotiated", "vt220", 3, false, EM_VT220, true},
        {"block mode refused", "ORV-3278-2-E", 3, false, EM_TTY, true},
        {"block mode", "ORV-3278-2-E", 3, true, EM_3278, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        SessionRecord& r = f.prepare(0, c.choice);
        // Phase 3 needs a session that is already open, so a first call opens it.
        if (c.phase == 3) {
            ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
        }
        r.NegotiationPhase = static_cast<uint8_t>(c.phase);
        SetOptions(f.memory, 0, c.blockMode, c.blockMode);
        // Set only after that first call, because the negotiated case fails the same vt220 row
        // that the first call has to open.
        RecordingRows::openResult[c.failingRow] = 0;
        EXPECT_EQ(SelectEmulator(FakeWindow(0), 0), 0);
        EXPECT_EQ(r.Emulator, nullptr) << "a row that could not open is not used";
        ASSERT_EQ(f.shell.boxes.size(), 1u);
        EXPECT_EQ(f.shell.boxes[0].text, "Emulator Open Failure: Insufficient Resources");
        EXPECT_EQ(f.shell.boxes[0].caption, "Telnet error: TCPT002");
        // The emptiness test comes first because back() on an empty vector is undefined.
        EXPECT_EQ(!f.sockets.posts.empty() && f.sockets.posts.back().message == TNM_DESTROYSESSION, c.posted);
        // Receive, Key and Paste have nothing to reach.
        r.ReceiveCount = 1;
        // Cleared so that the opens above do not count. With a byte waiting and no emulator, both
        // entry points still return 1 and no row is called.
        RecordingRows::calls.clear();
        EXPECT_EQ(EmulatorReceive(FakeWindow(0), 0), 1);
        EXPECT_EQ(EmulatorKey(FakeWindow(0), 0, 'a', 1, -1, 0, 0, 258, 0), 1);
        EXPECT_TRUE(RecordingRows::calls.empty());
    }
}

TEST(EmulatorTable, AllocationFailureIsSilent) {
    for (long fail : {0L, 1L}) {
        EngineFixture f;
        // Zeroed after the fixture is built, so that failFrom is measured against the allocations
        // SelectEmulator makes itself. Unlike a row that fails to open, a failed allocation shows
        // no box, and no row is reached.
        f.memory.allocations = 0;
        f.memory.failFrom = fail;
        EXPECT_EQ(SelectEmulator(FakeWindow(0), 0), 0);
        EXPECT_TRUE(f.shell.boxes.empty());
        EXPECT_TRUE(RecordingRows::calls.empty());
    }
}

// A refusal of BINARY during block mode turns a 3270 session into a vt220 one, but only in phase
// 1; 5250 sessions and the other phases keep their emulator.
TEST(EmulatorTable, FallBackToVt220) {
    const struct {
        const char* name;
        const char* choice;
        int phase;
        std::string input;
        int index;
        std::vector<std::string> calls;
    } cases[] = {
        {"WONT BINARY in block mode", "ORV-3278-2-E", 1, "\xff\xfc", 1, {"close orv-3278", "open vt220"}},
        {"DONT BINARY in block mode", "ORV-3278-2-E", 1, "\xff\xfe", 1, {"close orv-3278", "open vt220"}},
        {"5250 is not changed", "ORV-5250", 1, "\xff\xfc", 4, {}},
        {"phase 2 is not changed", "ORV-3278-2-E", 2, "\xff\xfc", 2, {}},
        {"phase 3 is not changed", "ORV-3278-2-E", 3, "\xff\xfc", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        SessionRecord& r = f.prepare(0, c.choice);
        int index = FindEmulatorIndex(c.choice);
        // The session is put into its state by hand, without SelectEmulator, so no row has been
        // opened and the only calls recorded are those of the parse.
        r.EmulatorIndex = static_cast<int16_t>(index);
        r.Emulator = &EmulatorTable[index];
        r.NegotiationPhase = static_cast<uint8_t>(c.phase);
        // The options start in force, so that the refusal that arrives takes something away.
        SetOptions(f.memory, 0, true, true);
        RecordingRows::calls.clear();
        // The option byte of BINARY is 0. It cannot stand in the literals above, because a string
        // made from a literal ends at the first zero byte, so it is added here and makes the
        // command three bytes long.
        std::string bytes = c.input + std::string(1, '\0');
        r.ChunkLength = static_cast<int16_t>(bytes.size());
        TelnetParse(FakeWindow(0), 0, reinterpret_cast<const uint8_t*>(bytes.data()));
        EXPECT_EQ(r.EmulatorIndex, c.index);
        EXPECT_EQ(RecordingRows::calls, c.calls);
        if (!c.calls.empty()) {
            EXPECT_EQ(r.NegotiationPhase, 2);
        }
    }
}

// The view covers columns 10-49 and rows 5-20. Scrolling left goes one column further than needed,
// hence the extra -1, while up, right and down stop with the cursor on the edge. The horizontal
// scroll comes before the vertical one, and the mark is cleared last.
TEST(EmulatorTable, KeyScrollsTheViewToTheCursor) {
    const struct {
        int column, row;
        std::vector<std::string> calls;
    } cases[] = {
        {30, 10, {"clearMark 0"}},
        {5, 10, {"hscroll 4", "clearMark 0"}},     // 10 + (5 - 10) - 1
        {9, 10, {"hscroll 8", "clearMark 0"}},
        {0, 10, {"hscroll 0", "clearMark 0"}},     // not below 0 (10 - 10 - 1 + ... )
        {60, 10, {"hscroll 21", "clearMark 0"}},   // 10 + (60 - 49)
        {30, 2, {"vscroll 2", "clearMark 0"}},     // 5 + (2 - 5)
        {30, 22, {"vscroll 7", "clearMark 0"}},    // 5 + (22 - 20)
        {60, 22, {"hscroll 21", "vscroll 7", "clearMark 0"}},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        SessionRecord& r = LiveSessions[0];
        ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
        r.ScreenToCursor = 1;
        r.ViewColumn = 10, r.ViewEndColumn = 49, r.HScrollPos = 10;
        r.ViewRow = 5, r.ViewEndRow = 20, r.VScrollPos = 5;
        r.CursorColumn = static_cast<int16_t>(c.column);
        r.CursorRow = static_cast<int16_t>(c.row);
        // From position 0 the sum is 0 + (0 - 10) - 1 = -11, which must be held at 0.
        if (c.column == 0)
            r.HScrollPos = 0;
        f.shell.calls.clear();
        EXPECT_EQ(EmulatorKey(FakeWindow(0), 0, 'a', 1, -1, 0, 0, 258, 0), 1);
        EXPECT_EQ(f.shell.calls, c.calls) << c.column << "," << c.row;
    }
}

// With keyResult 0 the row reports the key as unused. It is then passed on with its message and
// key numbers, and neither a scroll nor clearMark may happen, though ScreenToCursor is on. The
// result is 1 all the same, even for a closed session.
TEST(EmulatorTable, UnusedKeyGoesToTheDefaultProcedureWithoutScrolling) {
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    r.ScreenToCursor = 1;
    r.CursorColumn = 70;
    RecordingRows::keyResult = 0;
    f.shell.calls.clear();
    EXPECT_EQ(EmulatorKey(FakeWindow(0), 0, 37, 0, 75, 0, 0, 256, 0), 1);
    EXPECT_EQ(f.shell.calls, (std::vector<std::string>{"default 256 37"}));
    r.Open = 0;
    f.shell.calls.clear();
    EXPECT_EQ(EmulatorKey(FakeWindow(0), 0, 37, 0, 75, 0, 0, 256, 0), 1);
    EXPECT_TRUE(f.shell.calls.empty()) << "a session that is not open takes no keys";
}

// Each condition fails on its own: first no data in an open session, then data in a closed one.
// Both return 0 and no row is called.
TEST(EmulatorTable, ReceiveNeedsDataAndAnOpenSession) {
    EngineFixture f;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    EXPECT_EQ(EmulatorReceive(FakeWindow(0), 0), 0) << "count 0";
    LiveSessions[0].ReceiveCount = 1;
    LiveSessions[0].Open = 0;
    EXPECT_EQ(EmulatorReceive(FakeWindow(0), 0), 0) << "not open";
    EXPECT_TRUE(RecordingRows::receiveSizes.empty());
}

// Echo needs both the argument and LocalEcho to be 1; a LocalEcho of 2 gives none. The text is
// sent whole in each case, but the echo reaches the emulator in pieces of at most 4095 bytes: 4095
// + 4095 + 1810 = 10000.
TEST(EmulatorTable, SendEchoesInPieces) {
    const struct {
        int echo, localEcho;
        std::vector<int> pieces;
    } cases[] = {{1, 1, {4095, 4095, 1810}}, {0, 1, {}}, {1, 2, {}}};
    for (const auto& c : cases) {
        EngineFixture f;
        ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
        LiveSessions[0].LocalEcho = static_cast<int16_t>(c.localEcho);
        std::string text;
        // The running alphabet makes a lost or repeated piece visible: 4095 is not a multiple of
        // 26, so the second piece starts at 'n'.
        for (int i = 0; i < 10000; ++i)
            text += static_cast<char>('a' + i % 26);
        EmulatorSend(0, text.data(), 10000, c.echo);
        EXPECT_EQ(f.sockets.sent, text);
        EXPECT_EQ(RecordingRows::receiveSizes, c.pieces);
        if (!c.pieces.empty()) {
            EXPECT_EQ(RecordingRows::received, text);
        }
        // The echo goes through the receive path, and its count must not be left behind as waiting
        // data.
        EXPECT_EQ(LiveSessions[0].ReceiveCount, 0);
    }
}

TEST(EmulatorTable, SendErrorShowsTheSocketBox) {
    EngineFixture f;
    // The fake send fails with this code. No emulator is opened first, as echo is 0 and nothing
    // has to reach a row.
    f.sockets.sendTakes = {-10054};
    EmulatorSend(0, "x", 1, 0);
    ASSERT_EQ(f.shell.boxes.size(), 1u);
    EXPECT_EQ(f.shell.boxes[0].text, "send( ):  Connection reset by peer ERRNO = 10054");
}
}  // namespace
