// The 5250 block and its entry points: Open and its failures, the reset, the locks, keys
// to codes, the key map, dispatch over the ring, paste, colours and the click.
#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "telnet/blockmode/Tn3270State.h"
#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/CellPainter.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/Tn5250Session.h"

namespace {
using Session = Tn5250Session;

// The key functions that ran: "code/length", with the block locked.
std::vector<std::string> ran;
// Key functions take no argument, so one instance per code is what lets a stub know which table
// slot it was called from. Its entry is still readable while it runs, and the check on the code
// catches a function called for another key's entry.
template <int Code>
void Recorded() {
    int length = 0;
    const uint8_t* entry = Tn5250PeekTypeAhead(&length);
    // The first byte of an entry is its code and -1 stands for no entry, so a data key is recorded
    // as "1/2": code 1, two bytes long.
    ran.push_back(std::to_string(entry != nullptr ? entry[0] : -1) + "/" + std::to_string(length));
    EXPECT_EQ(entry != nullptr ? entry[0] : -1, Code);
}

// Installs recording entries for the codes of a test (every other entry empty); the table
// is put back at its end.
struct RecordingKeys {
    // Holds both tables by value. The tables are shared by the whole process, so without the copy
    // a test's stubs would stay in place for the tests after it.
    Tn5250KeyFunction kept[BK_CODES], keptText[BK_CODES];
    RecordingKeys() {
        // Also starts the record of calls afresh, so a test sees only what ran after its
        // RecordingKeys was made.
        ran.clear();
        memcpy(kept, Tn5250KeyTable, sizeof kept);
        memcpy(keptText, TextAssistKeyTable, sizeof keptText);
        for (auto& f : Tn5250KeyTable)
            f = nullptr;
        Tn5250KeyTable[BK_DATA] = Recorded<BK_DATA>;
        Tn5250KeyTable[BK_POSITION] = Recorded<BK_POSITION>;
        Tn5250KeyTable[BK_TAB] = Recorded<BK_TAB>;
        Tn5250KeyTable[BK_UP] = Recorded<BK_UP>;
        Tn5250KeyTable[BK_SYSREQ] = Recorded<BK_SYSREQ>;
        Tn5250KeyTable[BK_RESET] = Recorded<BK_RESET>;
        Tn5250KeyTable[BK_UNLOCK] = Recorded<BK_UNLOCK>;
        Tn5250KeyTable[BK_ATTENTION] = Recorded<BK_ATTENTION>;
        Tn5250KeyTable[BK_HELP] = Recorded<BK_HELP>;
        // In the text-assist table only this entry is replaced; the others stay as they were.
        TextAssistKeyTable[BK_RESET] = Recorded<BK_RESET>;
    }
    // Runs when a test leaves early through a failed ASSERT too, so the tables are restored in
    // that case as well.
    ~RecordingKeys() {
        memcpy(Tn5250KeyTable, kept, sizeof kept);
        memcpy(TextAssistKeyTable, keptText, sizeof keptText);
    }
};

// Each value checked here is what a session shows before the host has sent anything; the other
// tests start from this state.
TEST(Tn5250Emulator, OpenSetsUpAFreshScreen) {
    Session s;
    s.expectUnlocked("Open");
    SessionRecord& r = s.record();
    EXPECT_EQ(r.Columns, 80);
    // One row more than the block's 24: the status row belongs to the session's screen but not to
    // the 5250 planes.
    EXPECT_EQ(r.Rows, 25);
    EXPECT_EQ(r.BlockModeOpen, 1);
    EXPECT_EQ(r.ColumnSeparatorStyle, 2);
    EXPECT_EQ(s.f.memory.globalSize(r.CellsHandle), sizeof(Cell) * 3700);
    ASSERT_NE(r.Translation, nullptr);
    EXPECT_EQ(r.Translation[256 + 0xC1], EbcdicDefaultTable[256 + 0xC1]) << "the built-in table";
    EXPECT_EQ(ScreenMarginBackground[EM_5250](0), 0);
    {
        // The block's pointers are read inside an entry, which ends before Close gives the block
        // back.
        Tn5250Entry entry(FakeWindow(0), 0);
        const Tn5250Block& b = *entry.Block();
        EXPECT_NE(b.SendBuffer, nullptr);
        EXPECT_NE(b.RecordBuffer, nullptr);
        EXPECT_NE(b.TextPlane, nullptr);
        EXPECT_EQ(b.Columns, 80);
        EXPECT_EQ(b.Rows, 24);
        EXPECT_EQ(b.Cells, 1920);
        // 27 rows of 132 columns.
        EXPECT_EQ(b.AlternateCells, 3564);
        EXPECT_EQ(b.Aid, 0x60);
        EXPECT_EQ(b.KeyboardLocked, 1);
        EXPECT_EQ(b.LockShown, 1);
        EXPECT_EQ(b.Invited, 1);
        EXPECT_EQ(b.QueryFlag, 1);
        EXPECT_EQ(b.HomeIsFirstField, 1);
        EXPECT_EQ(b.LastFieldEnd, -1);
        EXPECT_EQ(b.FieldNumberPlane[1919], -1);
        EXPECT_EQ(b.AttributePlane[0], 0x20);
        EXPECT_EQ(b.DisplayPlane[0], ' ');
        EXPECT_EQ(Tn5250GetFormatSize(), 1920);
        EXPECT_EQ(Tn5250ErrorLineAddress(), 23 * 80);
        const uint8_t start[10] = {0x00, 0x0A, 0x12, 0xA0, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GdsHeader), 10),
                  std::string(reinterpret_cast<const char*>(start), 10)) << "replies before any host record";
        const uint8_t colours[10] = {7, 2, 7, 1, 6, 3, 5, 4, 7, 0};
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(b.ColorMap[i], colours[i]) << i;
    }
    s.expectUnlocked("the entry");
    EXPECT_EQ(Tn5250Close(FakeWindow(0), 0), 1);
    EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
    EXPECT_EQ(r.CellsHandle, 0u);
}

// Each of Open's blocks failing in turn: what it had is given back, nothing stays locked.
TEST(Tn5250Emulator, EachFailingOpenAllocationLeavesNoBlock) {
    // Five allocations are tried, each one failing in its own round.
    for (int failing = 0; failing < 5; ++failing) {
        SCOPED_TRACE(failing);
        // The third argument keeps the session from opening the block, so that the test can make
        // the call itself.
        Session s(nullptr, "", false);
        // The session owns blocks already, so a leak can be told only by comparing with this
        // snapshot.
        std::set<BlockHandle> before;
        for (const auto& b : s.f.memory.blocks)
            before.insert(b.first);
        // Allocations fail from this count on: with `failing` = 2 the first two of Open succeed
        // and the third is refused, so those two must be given back.
        s.f.memory.failFrom = s.f.memory.allocations + failing;
        EXPECT_EQ(Tn5250Open(FakeWindow(0), 0), 0);
        s.f.memory.failFrom = -1;
        for (const auto& b : s.f.memory.blocks)
            EXPECT_EQ(before.count(b.first), 1u) << "a block made by the failed Open stays";
        EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
        EXPECT_EQ(s.record().BlockModeOpen, 0);
        s.expectUnlocked("a failed Open");
    }
}

// The modifiers are bits: 2 Shift, 4 Ctrl, 8 Alt, 0x10 Ctrl+Alt together. The key number matters
// for Ctrl, where 64 is the right key and 29 the left one under the same virtual key 0x11. A
// combination that has no code gives -1 and does not fall back to the plain key. Page Up is Roll
// Down, because the two names describe opposite movements.
TEST(Tn5250Emulator, VirtualKeysBecomeCodes) {
    const struct {
        const char* name;
        int key, modifiers, keyNumber, code;
    } cases[] = {
        {"right Ctrl", 0x11, 0, 64, BK_ENTER},     {"left Ctrl", 0x11, 0, 29, BK_RESET},
        {"Escape", 0x1B, 0, 0, BK_ATTENTION},      {"Page Up", 0x21, 0, 0, BK_ROLLDOWN},
        {"Page Down", 0x22, 0, 0, BK_ROLLUP},      {"Shift+Home", 0x24, 2, 0, BK_HELP},
        {"Alt+Pause", 0x13, 8, 0, BK_TESTREQ},     {"Ctrl+Alt+Pause", 0x13, 0x10, 0, BK_TESTREQ},
        {"Pause", 0x13, 0, 0, BK_SYSREQ},          {"Shift+Pause", 0x13, 2, 0, BK_CLEAR},
        {"Return", 0x0D, 0, 0, BK_NEW_LINE},       {"Shift+Return", 0x0D, 2, 0, BK_FIELD_EXIT},
        {"Execute", 0x2B, 0, 0, BK_NEW_LINE},      {"Ctrl+Backspace", 0x08, 4, 0, BK_BACKWARD_KILL_WORD},
        {"Shift+Tab", 0x09, 2, 0, BK_BACKTAB},     {"F1", 0x70, 0, 0, BK_PF1},
        {"F12", 0x7B, 0, 0, BK_PF1 + 11},          {"Shift+F1", 0x70, 2, 0, BK_PF1 + 12},
        {"Shift+F12", 0x7B, 2, 0, BK_PF24},        {"Shift+Delete", 0x2E, 2, 0, BK_KILL_WORD},
        {"Shift+Up", 0x26, 2, 0, BK_ROLLUP},       {"Shift+Down", 0x28, 2, 0, BK_ROLLDOWN},
        {"Shift+End", 0x23, 2, 0, BK_ERASE_EOF},   {"Insert", 0x2D, 0, 0, BK_INSERT},
        {"Ctrl+F1", 0x70, 4, 0, -1},               {"Ctrl+Shift+Home", 0x24, 6, 0, -1},
        {"Alt+Escape", 0x1B, 8, 0, -1},            {"A", 0x41, 0, 0, -1},
        {"Shift+Ctrl", 0x11, 2, 64, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tn5250DefaultKeyCode(c.key, c.modifiers, c.keyNumber), c.code) << c.name;
}

TEST(Tn5250Emulator, KeyMapFunctionCodes) {
    // Runs one past either end of the table, so both out-of-range sides are tried.
    for (int function = -1; function <= BLOCK_KEY_FUNCTIONS; ++function) {
        const bool unused = function < 0 || function >= BLOCK_KEY_FUNCTIONS || (function >= 37 && function <= 39) ||
                            function == 52 || function == 53;
        // The conditional keeps the table from being indexed for a number out of range, as
        // `unused` is already true there.
        EXPECT_EQ(Tn5250FunctionKeyCode(function), unused ? -1 : BlockKeyCodeOfFunction[function]) << function;
    }
    // Fixed values as well, since the loop compares the function with a table and would not notice
    // a table that had changed.
    EXPECT_EQ(Tn5250FunctionKeyCode(0), BK_ENTER);
    EXPECT_EQ(Tn5250FunctionKeyCode(55), BK_FIELD_EXIT);
    EXPECT_EQ(Tn5250FunctionKeyCode(87), 91);
}

// With the keyboard locked every key waits in the ring, so the ring shows what it became.
TEST(Tn5250Emulator, KeyMapEntriesComeFirst) {
    ConfigDir dir("test_Tn5250Emulator_keys");
    // A line holds the key number, a modifier field and the target: a name in brackets, a quoted
    // string, a single character after an apostrophe, or a host code in hex.
    dir.write("keys.cfg", "[ORV-5250 KEY MAP]\n30 0 [PF3]\n31 0 \"hi\"\n32 0 'z\n33 0 0xC1\n36 0 [Bogus]\n"
                          "37 0 [PA1]\n38 0 [Field Exit]\n40 0 'q\n");
    Session s(&dir, "keys.cfg");
    // `used` is the return value and `ring` lists the entries, the code in decimal and any data
    // after the colon in hex: "1:68 1:69" is two data entries for "hi". A key can be reported as
    // used without leaving an entry, as Tab does in the character call.
    const struct {
        int code, isCharacter, keyNumber, used;
        std::string ring;
    } cases[] = {
        {0x41, 0, 30, 1, "26"},          // kind 1: PF3
        {0x41, 0, 31, 1, "1:68 1:69"},   // kind 2: one data entry a character
        {0x41, 0, 32, 1, "1:7a"},        // kind 3
        {0x41, 0, 33, 1, "1:41"},        // kind 4: a host code, as its display character
        {0x41, 0, 36, 0, ""},            // an unknown name
        {0x41, 0, 37, 0, ""},            // a 3270 function
        {0x41, 0, 38, 1, "69"},
        {'a', 1, 40, 1, "1:71"},         // a character call too
        {'a', 1, 41, 1, "1:61"},
        {0x0D, 1, 41, 1, "7"},
        {0x09, 1, 41, 1, ""},            // the virtual-key call handles it
        {0x41, 0, 41, 0, ""},
    };
    // All rows share one session, so reading the ring must also empty it; otherwise each row would
    // find the entries of those before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyNumber);
        EXPECT_EQ(s.key(c.code, c.isCharacter, c.keyNumber), c.used);
        EXPECT_EQ(s.ring(), c.ring);
        s.expectUnlocked("a key");
    }
    // The last argument is the modifier, 2 for Shift.
    EXPECT_EQ(s.key(0x0D, 1, 41, 2), 1);
    EXPECT_EQ(s.ring(), "69") << "Shift+Return as a character is Field Exit";
}

TEST(Tn5250Emulator, DispatchLockedAndUnlocked) {
    Session s;
    RecordingKeys keys;
    // Locked: the five that give the keyboard back run at once, the rest wait.
    for (uint8_t code : {BK_TAB, BK_SYSREQ, BK_RESET, BK_UNLOCK, BK_ATTENTION, BK_HELP}) {
        // A new entry for each key, as when keys arrive one at a time.
        Tn5250Entry entry(FakeWindow(0), 0);
        EXPECT_EQ(Tn5250DispatchKey(&code, 1), 1);
    }
    // Tab was dispatched first and still waits, yet each of these five saw its own code at the
    // head: they run ahead of the ring without disturbing it.
    EXPECT_EQ(ran, (std::vector<std::string>{"53/1", "54/1", "55/1", "62/1", "64/1"}));
    EXPECT_EQ(s.ring(), "9");
    // Unlocked: through the ring at once; Up and Down keep their column, others clear it.
    s.setLocked(0);
    ran.clear();
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        // Any nonzero value will do: it has to survive Up and be reset to 0 by the data key.
        entry.Block()->UpDownColumn = 7;
        const uint8_t up = BK_UP, data[2] = {BK_DATA, 'k'};
        EXPECT_EQ(Tn5250DispatchKey(&up, 1), 1);
        EXPECT_EQ(entry.Block()->UpDownColumn, 7);
        EXPECT_EQ(Tn5250DispatchKey(data, 2), 1);
        EXPECT_EQ(entry.Block()->UpDownColumn, 0);
        // Not invited: entries wait for the record end.
        entry.Block()->Invited = 0;
        EXPECT_EQ(Tn5250DispatchKey(&up, 1), 1);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"3/1", "1/2"}));
    EXPECT_EQ(s.ring(), "3");
    // In text-assist mode the other table runs.
    s.setLocked(1);
    ran.clear();
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        // Entered and left inside one entry, so the mode does not reach later code.
        Tn5250EnterTextMode();
        const uint8_t reset = BK_RESET, sysreq = BK_SYSREQ;
        Tn5250DispatchKey(&reset, 1);
        Tn5250DispatchKey(&sysreq, 1);   // nothing there in text mode yet
        Tn5250LeaveTextMode();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"54/1"}));
    s.expectUnlocked("dispatch");
}

TEST(Tn5250Emulator, AFullRingSoundsTheAlarm) {
    Session s;
    // Taken first because only the increase counts.
    const int beeps = s.f.shell.beeps;
    int stored = 0;
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        const uint8_t data[2] = {BK_DATA, 'x'};
        // Ends at the first refused key. The second condition keeps the loop finite should
        // dispatch never refuse, and the check below then fails. The session starts locked, so
        // nothing leaves the ring meanwhile.
        while (Tn5250DispatchKey(data, 2) == 1 && stored < TYPE_AHEAD_SIZE)
            ++stored;
    }
    EXPECT_LT(stored, TYPE_AHEAD_SIZE);
    // One refused key, one beep.
    EXPECT_EQ(s.f.shell.beeps, beeps + 1);
}

// A break becomes a position entry with column and row in four hex digits each: 00090005 is column
// 9, row 5, the paste column one row below the start at 4. CR LF counts as one break, and an empty
// line gives a position entry of its own.
TEST(Tn5250Emulator, PasteBreaksLines) {
    const struct {
        const char* text;
        int row;
        std::string ring;
    } cases[] = {
        {"ab\r\ncd", 4, "1:61 1:62 2:00090005 1:63 1:64"},
        {"a\rb\nc", 4, "1:61 2:00090005 1:62 2:00090006 1:63"},
        {"a\n\nb", 4, "1:61 2:00090005 2:00090006 1:62"},
        {"x\ny\nz", 22, "1:78 2:00090017 1:79"},   // the status row ends it
        {"", 4, ""},
    };
    // The same text is pasted twice over: locked, the entries stay and can be compared; unlocked,
    // they have run and only their number can be checked.
    for (bool locked : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (locked ? " locked" : " unlocked"));
            Session s;
            RecordingKeys keys;
            s.record().PasteColumn = 9;
            s.record().PasteRow = static_cast<int16_t>(c.row);
            s.setLocked(locked);
            EXPECT_EQ(Tn5250Paste(FakeWindow(0), 0, c.text), 1);
            s.expectUnlocked("paste");
            if (locked) {
                EXPECT_EQ(s.ring(), c.ring);
            } else {
                EXPECT_EQ(s.ring(), "");
                // Entries are separated by blanks, so their number is the blanks plus one, or none
                // for an empty string: "ab\r\ncd" makes 5.
                int entries = c.ring.empty() ? 0 : 1;
                for (char ch : c.ring)
                    entries += ch == ' ';
                EXPECT_EQ(static_cast<int>(ran.size()), entries) << "each entry ran in turn";
            }
        }
    }
    // Without an open block the paste is refused with 0.
    Session s;
    s.record().BlockModeOpen = 0;
    EXPECT_EQ(Tn5250Paste(FakeWindow(0), 0, "a"), 0);
}

// "Black" is taken at the first reading; "X..." and missing keys keep the built-in colour;
// a later reading takes what changed.
TEST(Tn5250Emulator, Colours) {
    ConfigDir dir("test_Tn5250Emulator_colours");
    // Four kinds of value: a known colour that replaces the built-in one, one starting with X,
    // another known colour for the background, and a name that is no colour. Only entries 1 and 9
    // may differ from the built-in map.
    dir.write("c.cfg", "[ORV-5250 COLOR]\nGREEN=Black\nRED=Xnone\nBACKGROUND=Blue\nYELLOW=mauve\n");
    Session s(&dir, "c.cfg");
    // Called outside any entry, so the function has to lock and release the block itself.
    EXPECT_EQ(ScreenMarginBackground[EM_5250](0), 4) << "the margins take entry 9";
    s.expectUnlocked("the margin colour");
    Tn5250Entry entry(FakeWindow(0), 0);
    Tn5250Block& b = *entry.Block();
    const uint8_t expected[10] = {7, 0, 7, 1, 6, 3, 5, 4, 7, 4};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(b.ColorMap[i], expected[i]) << i;
    // Neither the built-in colour nor the configured one, so the check below can tell a value left
    // alone from one written again.
    b.ColorMap[1] = 5;   // as a running session may have it
    dir.write("c.cfg", "[ORV-5250 COLOR]\nGREEN=Black\nRED=Cyan\nBACKGROUND=Blue\n");
    // Returns 1 when a key changed and 0 when the file is the same. GREEN reads as before, so only
    // RED takes effect.
    EXPECT_EQ(Tn5250ReadColors(0), 1);
    EXPECT_EQ(b.ColorMap[3], 6);
    EXPECT_EQ(b.ColorMap[1], 5) << "an unchanged key leaves what is in use";
    EXPECT_EQ(Tn5250ReadColors(0), 0) << "the same file again";
    EXPECT_EQ(Tn5250ReadColorKey("RED", 0), 6);
    EXPECT_EQ(Tn5250ReadColorKey("WHITE", 0), -1);
}

TEST(Tn5250Emulator, MissingConfigurationKeepsBuiltInColours) {
    ConfigDir dir("test_Tn5250Emulator_missing");
    // The named file is never written, so each colour lookup finds nothing.
    Session s(&dir, "absent.cfg");
    Tn5250Entry entry(FakeWindow(0), 0);
    EXPECT_EQ(entry.Block()->ColorMap[1], 2);
    EXPECT_EQ(entry.Block()->ColorMap[9], 0);
}

// The cell is the pixel position divided by 8 x 12, plus the view's offset: x 8, y 228 with the
// view at column 10, row 5 is column 11, row 24. That is the status row, so the cursor goes to row
// 23, cell 23 * 80 + 11.
TEST(Tn5250Emulator, ClickMovesTheCursor) {
    const struct {
        int x, y, viewColumn, viewRow, cursor;
    } cases[] = {
        {5 * 8, 23 * 12, 0, 0, 23 * 80 + 5},       // the last 5250 row
        {5 * 8, 24 * 12 + 3, 0, 0, 23 * 80 + 5},   // the status row: the row above
        {5 * 8, 30 * 12, 0, 0, 0},                 // below it: outside the screen, ignored
        {0, 0, 10, 5, 5 * 80 + 10},
        {8, 19 * 12, 10, 5, 23 * 80 + 11},         // the status row with the view moved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Session s;
        SessionRecord& r = s.record();
        r.CellWidth = 8;   // Open took the (absent) fonts' size
        r.CellHeight = 12;
        r.ClickX = static_cast<int16_t>(c.x);
        r.ClickY = static_cast<int16_t>(c.y);
        r.ViewColumn = static_cast<int16_t>(c.viewColumn);
        r.ViewRow = static_cast<int16_t>(c.viewRow);
        Tn5250MoveCursorToClick(FakeWindow(0), 0);
        s.expectUnlocked("a click");
        Tn5250Entry entry(FakeWindow(0), 0);
        EXPECT_EQ(entry.Block()->Cursor, c.cursor);
    }
    // With the block closed the click is ignored and the cursor stays at 0.
    Session s;
    s.record().BlockModeOpen = 0;
    s.record().ClickX = 40;
    Tn5250MoveCursorToClick(FakeWindow(0), 0);
    Tn5250Entry entry(FakeWindow(0), 0);
    EXPECT_EQ(entry.Block()->Cursor, 0);
}

// An entry run inside another one (a box's message loop) gives the outer one its session
// and block back.
TEST(Tn5250Emulator, NestedEntriesRestoreTheOuterOne) {
    Session s;
    // A session other than 0 is made current first, so that the last checks can tell a restored
    // value from one merely left behind by the entries.
    SetCurrentSession(FakeWindow(3), 3);
    {
        Tn5250Entry outer(FakeWindow(0), 0);
        Tn5250Block* block = outer.Block();
        // The key call makes its own entry for the same session while `outer` is alive. If the
        // inner one released the block on its way out, `outer` would go on with pointers that are
        // no longer valid.
        s.key(0x41, 1);
        EXPECT_EQ(Current5250Block, block);
        EXPECT_NE(block->SendBuffer, nullptr) << "the outer lock keeps the buffers";
        EXPECT_EQ(CurrentSessionIndex, 0);
    }
    EXPECT_EQ(CurrentSessionIndex, 3);
    EXPECT_EQ(CurrentSessionWindow, FakeWindow(3));
    s.expectUnlocked("nested entries");
}
}  // namespace
