// The VT emulator's Open, Close and Paste, its settings files, the saved screen it takes
// over, its menu item and the printer ports it asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/printer/PrinterPort.h"
#include "tests/telnet/support/VtSession.h"

namespace {
// The returned setup keeps the two pointers, not copies of the text, so both strings must live
// until the session has run it. A temporary path lasts long enough when the session is built in
// the same expression.
VtSetup WithConfig(const char* file, const char* dir = TARNWELL_FIXTURES "/telnet/engine/vt") {
    return [file, dir](VtSession& s) {
        s.f.shell.etc = dir;
        SetRecordText(s.record().ConfigurationFile, file);
    };
}
}  // namespace

// vt100.cfg comes twice: under vt220 it gives the same values as no file at all, under vt100 its
// own, so the section that is read follows the emulator choice. In the bold columns -1 means that
// no bold colour is configured.
TEST(VtEmulator, Settings) {
    struct Row {
        const char* file;
        const char* choice;
        int foreground, background, boldForeground, boldBackground, backspace, enterCrLf, autowrap;
        const char* port;
        int blankLines;
    } rows[] = {
        {"full.cfg", "vt220", 3, 4, 7, 1, 0x7F, 1, 0, "LPT3", 3},
        {"defaults.cfg", "vt220", 7, 0, -1, -1, 0x7F, 0, 1, "PRN", 0},
        {"odd.cfg", "vt220", 7, 0, -1, -1, 0x7F, 0, 1, "LPT2-SPOOL-ON-", 0},
        {"vt100.cfg", "vt220", 7, 0, -1, -1, 0x08, 1, 1, "", 0},
        {"vt100.cfg", "vt100", 2, 0, -1, -1, 0x08, 0, 1, "PRN", 0},
        {"", "vt220", 7, 0, -1, -1, 0x08, 1, 1, "", 0},
        {"absent.cfg", "vt220", 7, 0, -1, -1, 0x08, 1, 1, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + row.choice);
        VtSession s(row.choice, WithConfig(row.file));
        ASSERT_EQ(s.opened, 1);
        VtSnapshot shot = s.snapshot();
        EXPECT_EQ(shot.VtForeground, row.foreground);
        EXPECT_EQ(shot.VtBackground, row.background);
        EXPECT_EQ(shot.State.ConfiguredForeground, row.foreground);
        EXPECT_EQ(shot.State.BoldForeground, row.boldForeground);
        EXPECT_EQ(shot.State.BoldBackground, row.boldBackground);
        EXPECT_EQ(static_cast<uint8_t>(shot.State.BackspaceCode[0]), row.backspace);
        EXPECT_EQ(shot.State.BackspaceCode[1], '\0');
        EXPECT_EQ(shot.State.EnterCrLf, row.enterCrLf);
        EXPECT_EQ(shot.State.Autowrap, row.autowrap);
        EXPECT_STREQ(shot.State.PrinterPort, row.port);
        EXPECT_EQ(s.record().BlankLines, row.blankLines);
        // The foreground goes in the high four bits and the background in the low four: 3 and 4 of
        // full.cfg give 0x34, 7 and 0 give 0x70.
        const uint16_t attribute = static_cast<uint16_t>(row.foreground << 4 | row.background);
        EXPECT_EQ(shot.attribute(23, 79), attribute);
        EXPECT_EQ(shot.State.Attribute, attribute);
    }
}

// VtReadSettings answers 1 when the colours have changed since the last reading and 0 otherwise,
// even if other settings did. The file is rewritten between the calls, so one session reads three
// versions of it.
TEST(VtEmulator, ReadingAgainReportsColourChanges) {
    ConfigDir etc("reread");
    etc.write("s.cfg", "[VT220 COLOR]\nFG=Green\n");
    VtSession s("vt220", WithConfig("s.cfg", etc.path().c_str()));
    VtState* state = s.state();
    EXPECT_EQ(VtReadSettings(FakeWindow(0), 0, state), 0);
    state->Autowrap = 0;
    etc.write("s.cfg", "[VT220 COLOR]\nFG=Green\n[VT220 ATTRIB]\nWRAP=ON\nENTER=CRLF\n");
    EXPECT_EQ(VtReadSettings(FakeWindow(0), 0, state), 0);
    EXPECT_EQ(state->Autowrap, 1) << "a changed attribute puts the configured autowrap back";
    etc.write("s.cfg", "[VT220 COLOR]\nFG=Cyan\nBG=Red\n[VT220 ATTRIB]\nWRAP=ON\nENTER=CRLF\n");
    EXPECT_EQ(VtReadSettings(FakeWindow(0), 0, state), 1);
    EXPECT_EQ(s.record().VtForeground, 6);
    EXPECT_EQ(s.record().VtBackground, 1);
    // The state pointer is used up to the last reading above, so its block is unlocked after that
    // and not earlier.
    s.f.memory.globalUnlock(EmulatorSlots[0].StateHandle);
}

// The index is the place in this list, 0 for black to 7 for white. Letter case does not matter,
// but the whole name must match: a trailing space or a beginning such as Bla gives -1.
TEST(VtEmulator, ColourNames) {
    const char* names[] = {"black", "Red", "GREEN", "yellow", "BLUE", "Magenta", "cyan", "White"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(VtColorIndex(names[i]), i) << names[i];
    for (const char* other : {"", "Grey", "WHITE ", "Bla"})
        EXPECT_EQ(VtColorIndex(other), -1) << other;
}

// The saved sizes are 24 by 80, 25 by 80, 24 by 132 and a block too short for the grid. Cells are
// taken over in one flat run, so cell 80 of a 132 column screen starts the second row. The cursor
// is clamped: column 131 becomes 79 and row 24 becomes 23.
TEST(VtEmulator, TakesOverTheSavedScreen) {
    struct Row {
        int savedCells;
        int cursorColumn, cursorRow;
        int wantColumn, wantRow;
    } rows[] = {{1920, 5, 3, 5, 3}, {2000, 10, 24, 10, 23}, {3168, 131, 23, 79, 23}, {1000, 0, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.savedCells);
        VtSession s("vt220", [&row](VtSession& v) {
            BlockMemory& memory = v.f.memory;
            BlockHandle saved = memory.globalAlloc(sizeof(Cell) * static_cast<size_t>(row.savedCells));
            Cell* cells = static_cast<Cell*>(memory.globalLock(saved));
            // Attribute 0x1234 and erase word 0 differ from what the opened grid must hold, so the
            // checks below show that just the characters survive.
            for (int i = 0; i < row.savedCells; ++i)
                cells[i] = Cell{static_cast<uint8_t>('A' + i % 26), 0x1234, 0};
            memory.globalUnlock(saved);
            v.record().SavedScreenHandle = saved;
            v.record().CursorColumn = static_cast<int16_t>(row.cursorColumn);
            v.record().CursorRow = static_cast<int16_t>(row.cursorRow);
        });
        ASSERT_EQ(s.opened, 1);
        VtSnapshot shot = s.snapshot();
        EXPECT_EQ(s.record().SavedScreenHandle, 0u);
        for (int i = 0; i < 1920; ++i) {
            const Cell& cell = shot.Cells[static_cast<size_t>(i)];
            uint8_t want = i < row.savedCells ? static_cast<uint8_t>('A' + i % 26) : ' ';
            ASSERT_EQ(cell.Character, want) << "cell " << i;
            ASSERT_EQ(cell.Attribute, 0x70) << "cell " << i;
            ASSERT_EQ(cell.EraseWord, 1) << "cell " << i;
        }
        EXPECT_EQ(shot.CursorColumn, row.wantColumn);
        EXPECT_EQ(shot.CursorRow, row.wantRow);
        EXPECT_EQ(shot.State.Position, row.wantRow * 80 + row.wantColumn);
    }
}

// Opening is tried with its first allocation failing and then with its second. In the second round
// one block already exists, so VtOpen must release it before it returns 0.
TEST(VtEmulator, OpenWithoutMemory) {
    for (long fail : {0L, 1L}) {
        SCOPED_TRACE(fail);
        EngineFixture f;
        RecordingRows::remove();
        SessionRecord& r = LiveSessions[0];
        SetRecordText(r.Choice1Emulator, "vt220");
        ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
        VtClose(FakeWindow(0), 0);
        // VtClose leaves the old screen in SavedScreenHandle. With it freed and the handle
        // cleared, the reopening has nothing to take over, and the block count below is a clean
        // baseline.
        FreeGlobalBlock(r.SavedScreenHandle);
        r.SavedScreenHandle = 0;
        size_t blocks = f.memory.blocks.size();
        // failFrom counts from the allocations made so far, so 0 refuses the next one and 1 the
        // one after it.
        f.memory.failFrom = f.memory.allocations + fail;
        EXPECT_EQ(VtOpen(FakeWindow(0), 0), 0);
        EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
        EXPECT_EQ(f.memory.blocks.size(), blocks) << "no block is left behind";
    }
}

// Closing moves the cell block itself to SavedScreenHandle, under the same handle, and sets
// CellsHandle to 0 so that the block has one owner. The next VtOpen reads the characters back from
// it.
TEST(VtEmulator, CloseKeepsTheScreenAndTheMenuFollows) {
    VtSession s;
    s.feed("hello");
    EXPECT_EQ(s.f.shell.calls, (std::vector<std::string>{"menu remove 2 123", "menu append 2 123 132 &Column Mode"}));
    BlockHandle cells = s.record().CellsHandle;
    s.f.shell.calls.clear();
    VtClose(FakeWindow(0), 0);
    EXPECT_EQ(s.record().SavedScreenHandle, cells);
    EXPECT_EQ(s.record().CellsHandle, 0u);
    EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
    EXPECT_EQ(s.f.shell.calls, (std::vector<std::string>{"menu remove 2 123"}));
    s.f.shell.calls.clear();
    // Three calls leave one recorded entry, because a null window makes the second and third do
    // nothing.
    RemoveFastScrollMenuItem(FakeWindow(0));
    RemoveFastScrollMenuItem(nullptr);
    VtAddOptionsMenu(nullptr);
    EXPECT_EQ(s.f.shell.calls, (std::vector<std::string>{"menu remove 2 126"}));
    // Opening again takes the characters over.
    ASSERT_EQ(VtOpen(FakeWindow(0), 0), 1);
    EXPECT_EQ(s.snapshot().text(0), "hello");
}

TEST(VtEmulator, ColumnSwitchResizesTheWindow) {
    VtSession s;
    s.f.shell.calls.clear();
    s.feed("\033[?3h");
    EXPECT_EQ(s.f.shell.calls, (std::vector<std::string>{"fit 0"}));
    EXPECT_EQ(s.f.shell.screen.back(), "invalidate all");
}

// One line end is cut from the end of the pasted text, be it CR LF, LF or CR, and the others are
// sent: the last row keeps the first of its two. Its byte 130 leaves as 233 through the outbound
// translation.
TEST(VtEmulator, Paste) {
    struct Row {
        std::string text, sent;
    } rows[] = {
        {"ls\r\n", "ls"}, {"a\r\nb", "a\r\nb"}, {"x\n", "x"}, {"y\r", "y"}, {"\r\n", ""}, {"\202\r\n\r\n", "\351\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        VtSession s;
        s.record().LocalEcho = 1;
        EXPECT_EQ(VtPaste(FakeWindow(0), 0, row.text.c_str()), 1);
        EXPECT_EQ(s.f.sockets.sent, row.sent);
        if (row.sent == "a\r\nb") {
            VtSnapshot shot = s.snapshot();
            EXPECT_EQ(shot.text(0), "a");
            EXPECT_EQ(shot.text(1), "b");
        }
    }
}

TEST(VtEmulator, TranslationFiles) {
    ConfigDir etc("translation");
    std::string lines;
    // 32 lines of 16 values make the 512 bytes of a table, 256 for each direction.
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 16; ++j)
            lines += "41 ";
        lines += "\n";
    }
    etc.write("all-a.xlt", lines);
    struct Row {
        const char* file;
        bool builtIn;
    } rows[] = {{"", true}, {"def3270.xlt", true}, {"missing.xlt", true}, {"all-a.xlt", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        VtSession s("vt220", [&](VtSession& v) {
            v.f.shell.etc = etc.path();
            SetRecordText(v.record().TranslationFile1, row.file);
        });
        const uint8_t* table = s.record().Translation;
        if (row.builtIn)
            EXPECT_EQ(memcmp(table, VtBuiltInTranslation, 512), 0);
        else
            EXPECT_EQ(table[300], 0x41);
    }
}

// The first 256 entries translate what is sent and the next 256 what is received. Some are
// inverse, such as 130 to 233 and 256 + 233 back to 130.
TEST(VtEmulator, BuiltInTranslation) {
    struct Row {
        int index, value;
    } rows[] = {
        {'a', 'a'}, {130, 233}, {140, 206}, {176, 32}, {196, 45}, {197, 43}, {255, 32}, {155, 248},
        {256 + 'a', 'a'}, {256 + 0xE9, 130}, {256 + 128, 32}, {256 + 140, 0}, {256 + 168, 207}, {256 + 253, 121},
        {256 + 0xA3, 156}, {256 + 255, 32},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VtBuiltInTranslation[row.index], row.value) << row.index;
}

TEST(VtEmulator, PrinterPorts) {
    struct Name {
        const char* name;
        int port;
    } names[] = {{"PRN", 0}, {"lpt1", 0}, {"LPT2", 1}, {"Lpt3", 2}, {"LPT4", 3}, {"COM1", 0}, {"", 0}, {"LPT5", 0}};
    for (const Name& n : names)
        EXPECT_EQ(PrinterPortNumber(n.name), n.port) << n.name;

    // The file is opened for appending below, so text left by an earlier run would spoil the final
    // comparison.
    remove("port3.prn");
    SetTestEnvironment("TARNWELL_PRINTER_LPT3", "port3.prn");
    // The directory does not exist, so port 0 cannot be opened. PRN and COM1 both ask that port
    // and must be reported as not ready.
    SetTestEnvironment("TARNWELL_PRINTER_LPT1", "no-such-dir/lpt1.prn");
    EXPECT_EQ(PrinterStatus(2), PRINTER_READY_STATUS);
    EXPECT_EQ(PrinterReady("LPT3"), 1);
    EXPECT_EQ(PrinterReady("PRN"), 0);
    EXPECT_EQ(PrinterReady("COM1"), 0) << "any other name asks port 0";
    EXPECT_EQ(PrinterStatus(7), PRINTER_ERROR_STATUS);
    // Asking does not truncate what was printed.
    FILE* port = PrinterOpen("lpt3", "ab");
    ASSERT_NE(port, nullptr);
    fputs("page", port);
    fclose(port);
    EXPECT_EQ(PrinterReady("LPT3"), 1);
    EXPECT_EQ(ReadWholeFile("port3.prn"), "page");
    // Other names are files of their own.
    remove("spool.txt");
    port = PrinterOpen("spool.txt", "ab");
    ASSERT_NE(port, nullptr);
    fclose(port);
    EXPECT_EQ(PrinterOpen("", "ab"), nullptr);
    SetTestEnvironment("TARNWELL_PRINTER_LPT3", nullptr);
    SetTestEnvironment("TARNWELL_PRINTER_LPT1", nullptr);
}
