// The plain teletype: streams to grid and cursor, keys to bytes, and its Open over the
// screens other emulators leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/TtyEmulator.h"
#include "tests/telnet/support/EmulatorSession.h"

namespace {
// Drives the teletype emulator through a whole fake session: host bytes go in with feed and key
// strokes with key, and the results are read from a snapshot of the grid and from the bytes sent.
// A callback given to the session runs before the emulator opens, which is how tests set the echo
// mode, leave a saved screen behind or limit memory. The later tests follow the cell block as it
// passes from one emulator to the next through the session record. This helper repeats a line to
// push the screen into scrolling.
std::string Lines(int n, const std::string& each = "x\n") {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += each;
    return s;
}
}  // namespace

TEST(TtyEmulator, Streams) {
    struct Case {
        const char* name;
        std::string stream;
        // The column can reach 80, one past the last cell. A full line leaves the cursor there,
        // and further bytes are dropped instead of wrapping.
        int column, row;
        std::vector<std::pair<int, std::string>> rows;   // row, text
    };
    // In the scroll case "top" and 22 line feeds lead to row 23, where "last" is written. The next
    // line feed moves rows 1-23 up by one, so "last" lands on row 22 and "top" is lost from row 0.
    // Row 24 takes no part.
    const std::vector<Case> table = {
        {"backspace blanks", "abc\bd", 3, 0, {{0, "abd"}}},
        {"line feed on row 23 scrolls rows 1-23", "top\n" + std::string(22, '\n') + "last\nnew", 3, 23,
         {{0, ""}, {21, ""}, {22, "last"}, {23, "new"}, {24, ""}}},
        {"many line feeds never reach row 24", Lines(40) + "end", 3, 23, {{22, "x"}, {23, "end"}, {24, ""}}},
        {"CR LF is one new line", "ab\r\ncd", 2, 1, {{0, "ab"}, {1, "cd"}}},
        {"81 bytes drop the last", std::string(80, 'a') + "Z", 80, 0, {{0, std::string(80, 'a')}, {1, ""}}},
        {"backspace in column 0", "\bx", 1, 0, {{0, "x"}}},
        {"a zero byte is a space", std::string("a\0b", 3), 3, 0, {{0, "a b"}}},
        {"4096 bytes without LF", std::string(4096, 'q'), 80, 0, {{0, std::string(80, 'q')}, {1, ""}}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        TtySession s("tty");
        ASSERT_EQ(s.opened, 1);
        s.feed(c.stream);
        auto snap = s.snapshot();
        EXPECT_EQ(snap.CursorColumn, c.column);
        EXPECT_EQ(snap.CursorRow, c.row);
        for (const auto& row : c.rows)
            EXPECT_EQ(snap.text(row.first), row.second) << "row " << row.first;
        EXPECT_EQ(snap.attribute(0, 0), TTY_BLANK_ATTRIBUTE);
    }
}

TEST(TtyEmulator, Keys) {
    struct Case {
        const char* name;
        // isCharacter is 1 for a character message, 0 for a key and 2 for another kind, which
        // sends nothing. Among the modifiers 2 is Shift, 4 is Ctrl and 8 is Alt. A localEcho of 1
        // shows what is typed and adds a line feed to CR; 2 does neither.
        int code, isCharacter, modifiers, localEcho;
        std::string sent;
        int result;
        std::string shown;   // row 0 after the key, from the echo
    };
    // Ctrl with a letter sends its code less 64: A is 65 and gives 1, Z is 90 and gives 26,
    // written \032 in octal. Backspace sends 127 alone and 8 with Ctrl.
    const std::vector<Case> table = {
        {"character with echo", 'a', 1, 0, 1, "a", 1, "a"},
        {"character, remote echo", 'a', 1, 0, 2, "a", 1, ""},
        {"CR with local echo", '\r', 1, 0, 1, "\r\n", 1, ""},
        {"CR with remote echo", '\r', 1, 0, 2, "\r", 1, ""},
        {"other message kinds", 'a', 2, 0, 1, "", 1, ""},
        {"Ctrl+A", 'A', 0, 4, 1, "\001", 1, ""},
        {"Ctrl+Z", 'Z', 0, 4, 1, "\032", 1, ""},
        {"Ctrl+Backspace", 8, 0, 4, 2, "\b", 1, ""},
        {"Ctrl+other", '1', 0, 4, 2, "", 0, ""},
        {"Esc", 27, 0, 0, 2, "\033", 1, ""},
        {"Tab", 9, 0, 0, 2, "\t", 1, ""},
        {"Backspace is DEL", 8, 0, 0, 2, "\177", 1, ""},
        {"Enter, remote echo", 13, 0, 0, 2, "\r", 1, ""},
        {"Enter, local echo", 13, 0, 0, 1, "\r\n", 1, ""},
        {"F1 sends nothing", 0x70, 0, 0, 2, "", 0, ""},
        {"Shift", 'A', 0, 2, 2, "", 0, ""},
        {"Alt", 'A', 0, 8, 2, "", 0, ""},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        TtySession s("tty", [&c](TtySession& t) { t.record().LocalEcho = static_cast<int16_t>(c.localEcho); });
        // Neither expected result is -1, so a result that was never stored shows up.
        int result = -1;
        EXPECT_EQ(s.key(c.code, c.isCharacter, 0, c.modifiers, 0, &result), c.sent);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(s.snapshot().text(0), c.shown);
    }
    TtySession s("tty");
    // Drops what opening the session may have sent, so that only the paste is compared.
    s.f.sockets.sent.clear();
    EXPECT_EQ(TtyPaste(FakeWindow(0), 0, "ls\r\n"), 1);
    EXPECT_EQ(s.f.sockets.sent, "ls\r\n");
}

TEST(TtyEmulator, OpenOverSavedScreens) {
    // A saved block big enough is taken over; a 24-row one is replaced by a full block.
    for (int held : {0, 1920, 2000, 3168}) {
        SCOPED_TRACE(held);
        TtySession s("dumb", [held](TtySession& t) {
            if (held == 0)
                return;
            SessionRecord& r = t.record();
            r.SavedScreenHandle = t.f.memory.globalAlloc(sizeof(Cell) * static_cast<size_t>(held));
            Cell* cells = static_cast<Cell*>(t.f.memory.globalLock(r.SavedScreenHandle));
            // Fills the old screen with a visible letter and a foreign attribute, so any cell that
            // Open fails to blank is found below.
            for (int i = 0; i < held; ++i)
                cells[i] = Cell{'z', 0x14, 1};
            t.f.memory.globalUnlock(r.SavedScreenHandle);
        });
        ASSERT_EQ(s.opened, 1);
        SessionRecord& r = s.record();
        EXPECT_EQ(r.EmulatorIndex, EM_TTY);
        EXPECT_EQ(r.SavedScreenHandle, 0u);
        // At least, not exactly: 80 x 25 needs 2000 cells, and a block of 3168 that was taken over
        // may stay larger than that.
        EXPECT_GE(s.f.memory.globalSize(r.CellsHandle), sizeof(Cell) * 2000);
        s.feed(Lines(30) + "end");
        auto snap = s.snapshot();
        EXPECT_EQ(snap.Columns, 80);
        EXPECT_EQ(snap.Rows, 25);
        EXPECT_EQ(snap.text(23), "end");
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(snap.Cells[static_cast<size_t>(i)].Attribute, TTY_BLANK_ATTRIBUTE) << "cell " << i;
        EXPECT_EQ(snap.text(24), "");
    }
    // Close leaves the grid as the saved screen.
    TtySession s("tty");
    s.feed("kept");
    // Noted before the close, which sets CellsHandle to 0. The same handle must turn up as the
    // saved screen, so the block changes owner and is not copied.
    BlockHandle cells = s.record().CellsHandle;
    TtyClose(FakeWindow(0), 0);
    EXPECT_EQ(s.record().SavedScreenHandle, cells);
    EXPECT_EQ(s.record().CellsHandle, 0u);
    // The emulator has been closed by hand, so the record stops naming it and nothing can close it
    // a second time through this pointer.
    s.record().Emulator = nullptr;
}

TEST(TtyEmulator, OpenFailsWithoutMemory) {
    // Refuses only blocks larger than 100 cells. Small allocations still work, so the failure
    // falls on the grid, which needs 2000.
    TtySession s("tty", [](TtySession& t) { t.f.memory.failAbove = sizeof(Cell) * 100; });
    EXPECT_EQ(s.opened, 0);
    EXPECT_EQ(s.f.shell.boxes.size(), 1u);
}

TEST(TtyEmulator, GridUnderTheVt220WhenBlockModeIsRefused) {
    TtySession s("ORV-3278-2-E");
    ASSERT_EQ(s.opened, 1);
    SessionRecord& r = s.record();
    r.NegotiationPhase = 3;   // a type was sent; the host did not negotiate binary and EOR
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    EXPECT_EQ(r.Emulator, &EmulatorTable[EM_VT220]);
    // The escape sequence counts from 1, so row 25 is row 24 of the snapshot, the row that the
    // teletype's line feeds never reach.
    s.feed("\033[25;1Hbottom\033[1;1Htop");
    auto snap = s.snapshot();
    EXPECT_EQ(snap.Columns, 80);
    EXPECT_EQ(snap.Rows, 25);
    EXPECT_EQ(snap.text(0), "top");
    EXPECT_EQ(snap.text(24), "bottom");
    // Neither write touched this cell, so it still shows how the grid was blanked before the VT220
    // drew on it.
    EXPECT_EQ(snap.attribute(10, 10), TTY_BLANK_ATTRIBUTE);
}
