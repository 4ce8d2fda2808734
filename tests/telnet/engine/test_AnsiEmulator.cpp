// The ANSI emulator's Open, Close and Paste: the translation table it takes, the saved
// screen it keeps, and its "ANSI COLOR" and "ANSI ATTRIB" settings, read at open and again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
// The macro has to be a string literal, as it is joined to the path at compile time.
const char* const kFixtures = TARNWELL_FIXTURES "/telnet/engine/ansi";

// The directory is copied into the returned setup but file is kept as a bare pointer, so its text
// must outlive the session's construction. The literals in the tables do.
AnsiSession::Setup WithConfig(const std::string& dir, const char* file) {
    return [dir, file](AnsiSession& s) {
        s.f.shell.etc = dir;
        SetRecordText(s.record().ConfigurationFile, file);
    };
}

// The attribute SGR 31 writes, the bytes of Backspace and Enter, and autowrap.
struct Settings {
    uint16_t red;
    std::string backspace, enter;
    int autowrap;
};

// Reads the settings by their effects: a red x is written at the home position and its cell
// examined, then Backspace (8) and Enter (13) are pressed for the bytes they send. The closing SGR
// 0 keeps red from reaching later output. It locks the state itself, so callers release theirs
// first.
Settings Observe(AnsiSession& s) {
    Settings out;
    s.feed("\033[H\033[31mx\033[0m");
    out.red = s.snapshot().attribute(0, 0);
    out.backspace = s.key(8, 0);
    out.enter = s.key(13, 0);
    AnsiState* state = s.state();
    out.autowrap = state->Autowrap;
    s.unlock();
    return out;
}

// Builds 512 entries, 256 for each direction, as 32 lines of 16 hex bytes. The mask makes the
// second half start again at 00: entry 256 + 180 is B4, the same as entry 180.
std::string IdentityTable() {
    std::string text;
    for (int line = 0; line < 32; ++line) {
        for (int i = 0; i < 16; ++i) {
            char hex[8];
            snprintf(hex, sizeof hex, "%02X ", (line * 16 + i) & 0xFF);
            text += hex;
        }
        text += "\n";
    }
    return text;
}
}  // namespace

TEST(AnsiEmulator, OpenTakesTranslationAndSavedScreen) {
    ConfigDir etc("ansi_open");
    etc.write("ident.xlt", IdentityTable());
    struct Case {
        const char* name;
        const char* translation;
        int savedCells;    // 0: none
        int apostrophe;    // what 180 maps to both ways
    };
    // Byte 180 tells the tables apart: it becomes 39 under the built-in translation and stays 180
    // only when ident.xlt was really loaded.
    const std::vector<Case> table = {
        {"no file", "", 0, 39},
        {"the 3270 default means none", "def3270.xlt", 0, 39},
        {"a missing file", "absent.xlt", 0, 39},
        {"a file of its own", "ident.xlt", 0, 180},
        {"saved screen of 2000 cells", "", 2000, 39},
        {"saved screen of 1920 cells", "", 1920, 39},
        {"saved screen smaller than 24 rows", "", 1000, 39},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        AnsiSession s("ansi", [&](AnsiSession& a) {
            a.f.shell.etc = etc.path();
            SetRecordText(a.record().TranslationFile1, c.translation);
            a.record().CursorColumn = 5;
            a.record().CursorRow = 30;   // from a larger grid: held to the last row
            if (c.savedCells == 0)
                return;
            SessionRecord& r = a.record();
            r.SavedScreenHandle = a.f.memory.globalAlloc(sizeof(Cell) * static_cast<size_t>(c.savedCells));
            Cell* cells = static_cast<Cell*>(a.f.memory.globalLock(r.SavedScreenHandle));
            // Each row gets its own letter, so a shifted row would show. Attribute 0x14 differs
            // from the 0x70 expected after open, which proves that characters are restored but
            // attributes are not.
            for (int i = 0; i < c.savedCells; ++i)
                cells[i] = Cell{static_cast<uint8_t>('a' + i / 80 % 26), 0x14, 1};
            a.f.memory.globalUnlock(r.SavedScreenHandle);
        });
        ASSERT_EQ(s.opened, 1);
        SessionRecord& r = s.record();
        EXPECT_EQ(r.Translation[180], c.apostrophe);
        EXPECT_EQ(r.Translation[256 + 180], c.apostrophe);
        EXPECT_EQ(r.Translation[65], 65);
        // Open must leave no saved screen handle in the record, whether or not one was given.
        EXPECT_EQ(r.SavedScreenHandle, 0u);
        EXPECT_EQ(r.KeyMapHandle, 0u);
        auto snap = s.snapshot();
        EXPECT_EQ(snap.Columns, 80);
        EXPECT_EQ(snap.Rows, 25);
        EXPECT_EQ(snap.CursorColumn, 5);
        EXPECT_EQ(snap.CursorRow, 24);
        // At most 24 rows of 80 come back, so the 2000-cell screen loses its last row to blanks.
        // With 1000 cells, rows 0 to 11 are full and row 12 holds 40 letters followed by blanks.
        const int kept = c.savedCells < 1920 ? c.savedCells : 1920;
        for (int i = 0; i < 2000; ++i) {
            const uint8_t want = i < kept ? static_cast<uint8_t>('a' + i / 80 % 26) : ' ';
            ASSERT_EQ(snap.Cells[static_cast<size_t>(i)].Character, want) << "cell " << i;
            ASSERT_EQ(snap.Cells[static_cast<size_t>(i)].Attribute, 0x70) << "cell " << i;
        }
        EXPECT_EQ(snap.S.ParserState, ANSI_GROUND);
        EXPECT_EQ(snap.S.G1, ANSI_SET_LINE_DRAWING);
        EXPECT_EQ(snap.S.TabStops[0], 0);
        EXPECT_EQ(snap.S.TabStops[8], 1);
        EXPECT_EQ(snap.S.Bottom, 24);
    }
    // Close keeps the grid as the saved screen and the state goes.
    AnsiSession s("ansi");
    // Noted before the close so that the saved screen can be shown to be the very same block, not
    // a copy.
    BlockHandle cells = s.record().CellsHandle;
    AnsiClose(FakeWindow(0), 0);
    EXPECT_EQ(s.record().SavedScreenHandle, cells);
    EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
    // AnsiClose was called directly and the state is gone, so the record must not name an emulator
    // when s is destroyed.
    s.record().Emulator = nullptr;
}

TEST(AnsiEmulator, OpenFailsWithoutMemory) {
    for (long from : {0L, 1L}) {
        // The failure point counts from the allocations already made when the setup runs, so it
        // falls within the open. The two values of from move it by one allocation, and both must
        // end with no state handle left.
        AnsiSession s("ansi", [from](AnsiSession& a) { a.f.memory.failFrom = a.f.memory.allocations + 2 + from; });
        EXPECT_EQ(s.opened, 0) << from;
        EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
    }
}

TEST(AnsiEmulator, Settings) {
    struct Case {
        const char* name;
        const char* file;
        Settings want;
    };
    // The attribute holds the colour in its high nibble: red is 1, giving 0x10, and RED=Blue turns
    // it into 4, giving 0x40.
    const std::vector<Case> table = {
        {"no configuration file", "", {0x10, "\b", "\r", 1}},
        {"a missing file", "absent.cfg", {0x10, "\b", "\r", 1}},
        {"RED=Blue, CRLF, WRAP=OFF, DELETE", "settings.cfg", {0x40, "\177", "\r\n", 0}},
        {"every value unknown", "unknown.cfg", {0x10, "\b", "\r", 1}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        AnsiSession s("ansi", WithConfig(kFixtures, c.file));
        ASSERT_EQ(s.opened, 1);
        Settings got = Observe(s);
        EXPECT_EQ(got.red, c.want.red);
        EXPECT_EQ(got.backspace, c.want.backspace);
        EXPECT_EQ(got.enter, c.want.enter);
        EXPECT_EQ(got.autowrap, c.want.autowrap);
        AnsiState* state = s.state();
        EXPECT_EQ(state->ColorMap[2], 2);   // GREEN=X keeps its own
        EXPECT_EQ(state->ColorMap[3], 3);   // an unknown name too
        s.unlock();
    }
}

TEST(AnsiEmulator, Reloads) {
    // Each step rewrites the file and reads it again as the shell does after the settings
    // helper; BACKSPACE "BACKSPACE" is no value, so the setting stays as it was.
    struct Step {
        const char* content;
        int colorsChanged;
        uint16_t red;
        std::string backspace;
        int autowrap;
    };
    // The steps share one session and depend on their order: the second expects DELETE's \177 only
    // because the first set it. The last two show that colour names ignore case, that the same
    // colour again counts as no change, and that a missing WRAP turns autowrap back on.
    const std::vector<Step> steps = {
        {"[ANSI ATTRIB]\nBACKSPACE=DELETE\n", 0, 0x10, "\177", 1},
        {"[ANSI ATTRIB]\nBACKSPACE=BACKSPACE\n", 0, 0x10, "\177", 1},
        {"[ANSI ATTRIB]\nBACKSPACE=backspac\n", 0, 0x10, "\b", 1},
        {"[ANSI COLOR]\nRED=cyan\n[ANSI ATTRIB]\nWRAP=OFF\n", 1, 0x60, "\b", 0},
        {"[ANSI COLOR]\nRED=Cyan\n", 0, 0x60, "\b", 1},
    };
    ConfigDir etc("ansi_reload");
    // The file exists but is empty at open, so the session starts from the defaults.
    etc.write("ansi.cfg", "");
    AnsiSession s("ansi", WithConfig(etc.path(), "ansi.cfg"));
    ASSERT_EQ(s.opened, 1);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].content);
        etc.write("ansi.cfg", steps[i].content);
        AnsiState* state = s.state();
        EXPECT_EQ(AnsiReadColors(0, state), steps[i].colorsChanged);
        AnsiReadAttributes(0, state);
        // Released before Observe, which feeds the session and takes its own lock.
        s.unlock();
        Settings got = Observe(s);
        EXPECT_EQ(got.red, steps[i].red);
        EXPECT_EQ(got.backspace, steps[i].backspace);
        EXPECT_EQ(got.autowrap, steps[i].autowrap);
    }
}

TEST(AnsiEmulator, Paste) {
    struct Case {
        const char* text;
        // One line end is dropped from the end of the text, whether CR LF, CR or LF; earlier ones
        // stay, so "one\n\n" keeps its first. Octal 264 is byte 180, sent as an apostrophe through
        // the default translation.
        std::string sent;
    } table[] = {
        {"a\r\nb\r\n", "a\r\nb"}, {"ls\r", "ls"}, {"ls\n", "ls"}, {"one\n\n", "one\n"}, {"x\264y", "x'y"}, {"", ""},
    };
    for (const Case& c : table) {
        AnsiSession s("ansi");
        // Discards whatever opening the session sent, leaving just the paste to compare.
        s.f.sockets.sent.clear();
        EXPECT_EQ(AnsiPaste(FakeWindow(0), 0, c.text), 1);
        EXPECT_EQ(s.f.sockets.sent, c.sent) << c.text;
    }
    // With local echo the text is also shown.
    AnsiSession s("ansi", [](AnsiSession& a) { a.record().LocalEcho = 1; });
    AnsiPaste(FakeWindow(0), 0, "hi\r\n");
    EXPECT_EQ(s.snapshot().text(0), "hi");
}
