// The 5250 keyboard over one screen of every field kind: keys from a cursor position
// against the field's EBCDIC bytes, the cursor, the operator error and what reached the
// host; then the cursor and backspace keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/blockmode/Tn5250Keyboard.h"
#include "tests/telnet/support/Tn5250Dump.h"
#include "tests/telnet/support/Tn5250Session.h"

namespace {
// A short name for the byte-list helper, since the screens below are written as raw data stream
// bytes.
constexpr auto H = Tn5250Bytes;
std::string Sba(int row, int column) { return H({0x11, row, column}); }
// An input field at (row, 2): its data from address (row - 1) x 80 + 2.
std::string Field(int row, int b1, int b2, int length, const std::string& fcws = "") {
    // The attribute byte takes the addressed position, so the data starts one further on. The FCWs
    // go between the FFW and the attribute, and the length follows with its high byte first.
    return Sba(row, 2) + H({0x1D, b1, b2}) + fcws + H({0x20, length >> 8, length & 0xFF});
}
// Zero-based, unlike the orders: Start(13) is 962, which the replies below give as row 0d, column
// 03.
int Start(int row) { return (row - 1) * 80 + 2; }

// Rows: 2 monocase alpha only (5), 3 numeric only right adjust zero fill (5), 4 signed
// numeric (6), 5 right adjust zero fill (5), 6 mandatory fill (4), 7 modulus 10 (11),
// 8 bypass (3), 9 dup enable (4), 10-12 a three-segment continued field (3 each), 13 plain (5).
const std::string kScreen =
    H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08}) + Field(2, 0x41, 0x20, 5) + Field(3, 0x43, 0x05, 5) +
    Field(4, 0x47, 0x00, 6) + Field(5, 0x40, 0x05, 5) + Field(6, 0x40, 0x07, 4) +
    Field(7, 0x43, 0x00, 11, H({0xB1, 0xA0})) + Field(8, 0x60, 0x00, 3) + Field(9, 0x50, 0x00, 4) +
    Field(10, 0x40, 0x00, 3, H({0x86, 0x01})) + Field(11, 0x40, 0x00, 3, H({0x86, 0x03})) +
    Field(12, 0x40, 0x00, 3, H({0x86, 0x02})) + Field(13, 0x40, 0x00, 5) + H({0x04, 0x52, 0x00, 0x00});

// A session with one screen loaded, plus helpers to press keys and read back the planes and the
// sent records. Each key is dispatched the same way, through run.
struct Keyboard {
    Tn5250Session s;
    explicit Keyboard(const std::string& screen = kScreen) {
        s.feed(Tn5250Record(3, screen));
        // Drops what was sent while the screen loaded, so that records() starts with the first
        // key.
        s.sent();
    }
    // Dispatches one key entry, its code followed by any data bytes, and refreshes before the
    // checks look at the block.
    void run(const std::vector<uint8_t>& entry) {
        Tn5250Entry e(FakeWindow(0), 0);
        Tn5250DispatchKey(entry.data(), static_cast<int>(entry.size()));
        Tn5250Refresh();
    }
    // Column and row go as two-byte values with a zero high byte: 962 becomes column 2, row 12,
    // both zero-based.
    void at(int address) { run({BK_POSITION, 0, static_cast<uint8_t>(address % 80), 0, static_cast<uint8_t>(address / 80)}); }
    void type(const std::string& text) {
        for (char c : text)
            run({BK_DATA, static_cast<uint8_t>(c)});
    }
    void key(uint8_t code) { run({code}); }
    // Characters typed; a byte below 0x20 is that key's code, one of 0x80 and above the
    // code 0x80 below it (K below).
    void press(const std::string& keys) {
        // Lets one string mix text and keys, so that a whole case fits in a table row.
        for (char ch : keys) {
            const uint8_t code = static_cast<uint8_t>(ch);
            // Printable characters occupy 0x20-0x7F, so key codes from 0x20 up would be taken for
            // text without the offset: a code 0x25 travels as 0xA5.
            if (code < 0x20 || code >= 0x80)
                key(code >= 0x80 ? static_cast<uint8_t>(code - 0x80) : code);
            else
                type(std::string(1, ch));
        }
    }
    // Reads the block straight from the fake memory through the handle in slot 0, so the checks
    // see the emulator's own state.
    Tn5250Block& block() { return *reinterpret_cast<Tn5250Block*>(s.f.memory.blocks[EmulatorSlots[0].StateHandle].bytes.data()); }
    // The EBCDIC bytes of n positions from address, "." for a null.
    std::string bytes(int address, int n) {
        // A null and a typed blank stay distinct: null shows as ".", blank as "40".
        std::string out;
        for (int p = address; p < address + n; ++p)
            out += block().EbcdicPlane[p] == 0 ? std::string(".") : Tn5250Hex(block().EbcdicPlane[p]);
        return out;
    }
    // The records sent since the last call: "flags=FF data" each, the header's flags byte
    // and the data in hex, "|" between.
    std::string records() {
        // Taking the bytes also clears them, so a second call reports later records alone.
        const std::string sent = s.sent();
        std::string out;
        size_t from = 0;
        for (size_t i = 0; i + 1 < sent.size(); ++i) {
            // FF EF ends each record; bytes are collected until that pair is seen.
            if (static_cast<uint8_t>(sent[i]) != 0xFF || static_cast<uint8_t>(sent[i + 1]) != 0xEF)
                continue;
            const std::string r = sent.substr(from, i - from);
            std::string data;
            // The first 10 bytes are the record header, with the flags at offset 7.
            for (size_t k = 10; k < r.size(); ++k)
                data += Tn5250Hex(static_cast<uint8_t>(r[k]));
            out += (out.empty() ? "" : "|") + ("flags=" + Tn5250Hex(r.size() > 7 ? static_cast<uint8_t>(r[7]) : 0)) +
                   (data.empty() ? "" : " " + data);
            // The next record begins after the two end bytes, and the extra step keeps the loop
            // from looking at the second one again.
            from = i + 2;
            ++i;
        }
        return out;
    }
};

// One row of a key table. The checks run after the last key, so a row describes the end state and
// everything sent on the way.
struct Case {
    const char* name;
    int cursor;
    std::string keys;    // characters typed; below 0x20 a code of a key
    int field;           // address whose bytes are checked
    int length;
    std::string bytes;
    int cursorAfter;     // -1 not checked
    std::string sent;
    int locked;
};

// Each case gets a fresh session, so rows can be added or reordered freely.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard k;
        k.at(c.cursor);
        k.press(c.keys);
        EXPECT_EQ(k.bytes(c.field, c.length), c.bytes);
        if (c.cursorAfter >= 0) {
            EXPECT_EQ(k.block().Cursor, c.cursorAfter);
        }
        // Compared for rows with an empty string too: those assert that the keys sent nothing to
        // the host.
        EXPECT_EQ(k.records(), c.sent);
        EXPECT_EQ(k.block().KeyboardLocked, c.locked);
        // Not about the keyboard lock, since rows that expect KeyboardLocked to be 1 pass through
        // here as well.
        k.s.expectUnlocked(c.name);
    }
}

// A key's code inside a case's key string (codes of 0x20 and above are offset by 0x80).
std::string K(int code) { return std::string(1, static_cast<char>(code < 0x20 ? code : code + 0x80)); }

TEST(Tn5250Keyboard, TypingAndTheFieldExitKeys) {
    // Built once because the cases splice these keys into longer strings.
    const std::string exit = K(BK_FIELD_EXIT), minus = K(BK_FIELD_MINUS), insert = K(BK_INSERT);
    // Names give error numbers in decimal, records in hex: error 24 is sent as 0018, with flags 01
    // and the keyboard locked. Insert into a full field locks nothing: after ABCD and two Lefts, X
    // makes ABXCD and fills the five positions, so Y is refused and the cursor stays after X. In
    // the continued field, X before ABCD gives XAB and then CD, which is why row 11 reads c3c4.
    Check({
        {"a into monocase alpha only", Start(2), "a", Start(2), 2, "c1.", Start(2) + 1, "", 0},
        {"1 into alpha only: error 8", Start(2), "1", Start(2), 1, ".", Start(2), "flags=01 0008", 1},
        {"x into numeric only: error 9", Start(3), "x", Start(3), 1, ".", Start(3), "flags=01 0009", 1},
        {"a full right-adjust field wants its exit; then 24", Start(5), "123456", Start(5), 5, "f1f2f3f4f5",
         Start(5) + 4, "flags=01 0018", 1},
        {"12 Field Exit: 00012, then the next field", Start(5), "12" + exit, Start(5), 5, "f0f0f0f1f2", Start(6), "",
         0},
        {"Field Minus after the last digit: F5 becomes D5", Start(3), "12345" + minus, Start(3), 5, "f1f2f3f4d5",
         Start(4), "", 0},
        {"Field Minus on signed numeric: right adjusted, the sign 60", Start(4), "12" + minus, Start(4), 6,
         "404040f1f260", Start(5), "", 0},
        {"a character on the sign position: 17", Start(4) + 5, "1", Start(4) + 5, 1, ".", Start(4) + 5,
         "flags=01 0011", 1},
        {"Field Minus on an alpha field: 22", Start(13), "1" + minus, Start(13), 1, "f1", -1, "flags=01 0016", 1},
        {"Field Exit outside every field: 5", 0, exit, 0, 1, ".", 0, "flags=01 0005", 1},
        {"typing into a bypass field: 4", Start(8), "A", Start(8), 1, ".", Start(8), "flags=01 0004", 1},
        {"Field Exit in mandatory fill away from its start: 20", Start(6), "AB" + exit, Start(6), 4, "c1c2..",
         Start(6) + 2, "flags=01 0014", 1},
        {"Dup with dup enable", Start(9) + 1, "A" + K(BK_DUP), Start(9), 4, ".c11c1c", Start(10), "", 0},
        {"Dup without: 25", Start(13), K(BK_DUP), Start(13), 1, ".", Start(13), "flags=01 0019", 1},
        {"Field Mark", Start(13), K(BK_FIELD_MARK), Start(13), 1, "1e", Start(13) + 1, "", 0},
        {"insert in a plain field", Start(13), "ABC" + K(BK_BACKTAB) + insert + "X", Start(13), 5, "e7c1c2c3.",
         Start(13) + 1, "", 0},
        {"insert into a full field: refused, no code", Start(13), "ABCD" + K(BK_LEFT) + K(BK_LEFT) + insert + "XY",
         Start(13), 5, "c1c2e7c3c4", Start(13) + 3, "", 0},
        {"delete in a plain field", Start(13), "ABCD" + K(BK_BACKTAB) + K(BK_DELETE), Start(13), 5, "c2c3c4..",
         Start(13), "", 0},
        {"typing runs into the next segment", Start(10), "ABCD", Start(10), 3, "c1c2c3", Start(11) + 1, "", 0},
        {"insert in a continued field pushes into the next segment", Start(10), "ABCD" + K(BK_BACKTAB) + insert + "X",
         Start(11), 3, "c3c4.", -1, "", 0},
        {"delete in a continued field pulls the next segment", Start(10),
         "ABCDE" + K(BK_BACKTAB) + K(BK_DELETE), Start(10), 3, "c2c3c4", -1, "", 0},
        {"the last segment of a continued field: Field Minus refused with 22", Start(12), minus, Start(12), 1, ".",
         -1, "flags=01 0016", 1},
    });
}

TEST(Tn5250Keyboard, AidKeysAndTheirChecks) {
    const std::string enter = K(BK_ENTER);
    // A reply is cursor row, cursor column and AID, then 11, row, column and the bytes for each
    // modified field: 0d05 f1 is Enter with the cursor at row 13, column 5. Modulus 10 doubles
    // every second digit from the right and adds up the digits: 79927398713 gives 70 and passes,
    // while a last digit of 4 gives 71. Field 7 is full after eleven digits, so the cursor has
    // passed the bypass field and reports row 9. The SRQ, ATN and TRQ records carry no data after
    // the header.
    Check({
        {"Enter answers Read MDT Fields with the typed field", Start(13), "AB" + enter, Start(13), 2, "c1c2",
         Start(13) + 2, "flags=00 0d05f1110d03c1c2", 1},
        {"PF1 and its AID", Start(13), K(BK_PF1), Start(13), 1, ".", -1, "flags=00 0d0331", 1},
        {"PF13 and its AID", Start(13), K(BK_PF1 + 12), Start(13), 1, ".", -1, "flags=00 0d03b1", 1},
        {"a right-adjust field not exited: 24 at Enter", Start(5), "12" + enter, Start(5), 2, "f1f2", -1,
         "flags=01 0018", 1},
        {"a partly filled mandatory-fill field: 20 at Enter", Start(6), "AB" + enter, Start(6), 2, "c1c2",
         Start(6) + 2, "flags=01 0014", 1},
        {"and at Tab, which stays", Start(6), "AB" + K(BK_TAB), Start(6), 2, "c1c2", Start(6) + 2, "flags=01 0014", 1},
        {"modulus 10: 79927398713 passes", Start(7), "79927398713" + enter, Start(7), 11,
         "f7f9f9f2f7f3f9f8f7f1f3", -1, "flags=00 0903f1110703f7f9f9f2f7f3f9f8f7f1f3", 1},
        {"modulus 10: a changed digit is refused without a code", Start(7), "79927398714" + enter, Start(7), 11,
         "f7f9f9f2f7f3f9f8f7f1f4", Start(7), "", 0},
        {"SysReq: the header alone with SRQ", 0, K(BK_SYSREQ), 0, 1, ".", -1, "flags=04", 0},
        {"Attention: ATN", 0, K(BK_ATTENTION), 0, 1, ".", -1, "flags=40", 0},
        {"Test Request: TRQ, locked", 0, K(BK_TESTREQ), 0, 1, ".", -1, "flags=02", 1},
        {"PA1 does nothing", 0, K(BK_PA1), 0, 1, ".", -1, "", 0},
        {"Help with no error shown", Start(13), K(BK_HELP), Start(13), 1, ".", -1, "flags=00 0d03f3", 1},
        {"Reset after an operator error unlocks", Start(3), "x" + K(BK_RESET) + "1", Start(3), 1, "f1", -1,
         "flags=01 0009", 0},
        {"operator errors in a row: each locks and sends once", Start(3), "xy", Start(3), 1, ".", -1,
         "flags=01 0009", 1},
    });
}

// Both fields start empty; the one on row 5 has 0x08 in its second FFW byte, which makes entry
// mandatory.
TEST(Tn5250Keyboard, MandatoryEntryStopsTheAid) {
    Keyboard k(H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08}) + Field(2, 0x40, 0x00, 3) + Field(5, 0x40, 0x08, 3) +
               H({0x04, 0x52, 0x00, 0x00}));
    // Enter is pressed in the other field, so the error has to move the cursor to the field that
    // still needs data.
    k.at(Start(2));
    k.key(BK_ENTER);
    EXPECT_EQ(k.records(), "flags=01 0007");
    EXPECT_EQ(k.block().Cursor, Start(5));
    // Unlocks after the error and leaves the cursor on row 5, so the typed character goes there
    // without repositioning.
    k.key(BK_RESET);
    k.type("A");
    k.key(BK_ENTER);
    // The field on row 2 was not typed in and is absent from the reply.
    EXPECT_EQ(k.records(), "flags=00 0504f1110503c1");
}

TEST(Tn5250Keyboard, HelpSendsTheErrorCodeAndResetRestoresTheLine) {
    Keyboard k;
    // Write Error Code: "0123" in the message.
    k.s.feed(Tn5250Record(3, H({0x04, 0x21, 0xF0, 0xF1, 0xF2, 0xF3})));
    // Discards anything sent for the error message itself, so the next call holds the answer to
    // Help.
    k.records();
    k.key(BK_HELP);
    // The four digits are packed into two bytes, f0f1f2f3 becoming 0123. The first 13 characters
    // are \"flags=00 \" plus these four; what follows is not checked.
    EXPECT_EQ(k.records().substr(0, 13), "flags=00 0123");
    // Ends the error state and unlocks the keyboard in one key.
    k.key(BK_RESET);
    EXPECT_EQ(k.block().ErrorLineState, 0);
    EXPECT_EQ(k.block().KeyboardLocked, 0);
}

TEST(Tn5250Keyboard, KeysWhileLockedWaitAndUnlockRunsThem) {
    Keyboard k;
    k.at(Start(13));
    // Locked after positioning, because a position entry sent while locked might not act at once.
    k.s.setLocked(1);
    k.type("AB");
    EXPECT_EQ(k.bytes(Start(13), 2), "..");
    // Runs the waiting keys in the order they were typed.
    k.key(BK_UNLOCK);
    EXPECT_EQ(k.bytes(Start(13), 2), "c1c2");
    k.s.setLocked(1);
    k.type("C");
    // Reset also unlocks but discards what is waiting: C does not appear in the third position.
    k.key(BK_RESET);
    EXPECT_EQ(k.bytes(Start(13), 3), "c1c2.");
    EXPECT_EQ(k.s.ring(), "");
}

TEST(Tn5250Keyboard, CursorKeys) {
    // Like Case without the field bytes, as most of these keys move the cursor and change no data.
    struct Row {
        const char* name;
        int cursor;
        std::string keys;
        int after;
        std::string sent;
    };
    // On 24 x 80 the last position is 1919 and the last row starts at 1840, so Up from 5 lands on
    // 1845 in the same column. A continued field counts as one stop: the second Backtab from row
    // 13 goes to Start(10), not to row 12. The last row leaves a field holding 2 of its 4
    // characters, and the refusal keeps the cursor in it.
    const std::vector<Row> rows = {
        {"Left from 0: the last position", 0, K(BK_LEFT), 1919, ""},
        {"Right from the last position: 0", 1919, K(BK_RIGHT), 0, ""},
        {"Up from the first row: the last row", 5, K(BK_UP), 1845, ""},
        {"Down from the last row: the first", 1845, K(BK_DOWN), 5, ""},
        {"Tab from outside: the next input field", 0, K(BK_TAB), Start(2), ""},
        {"Tab passes the bypass field", Start(7), K(BK_TAB), Start(9), ""},
        {"Backtab from the third position: the field's start", Start(13) + 2, K(BK_BACKTAB), Start(13), ""},
        {"Backtab twice: the previous field", Start(13) + 2, K(BK_BACKTAB) + K(BK_BACKTAB), Start(10), ""},
        {"Home: the first input field", Start(13), K(BK_HOME), Start(2), ""},
        {"New Line: the next row's first field", Start(2) + 2, K(BK_NEW_LINE), Start(3), ""},
        {"Backspace out of a partly filled mandatory-fill field: 20", Start(6), "AB" + K(BK_BACKTAB) + K(BK_BACKSPACE), Start(6),
         "flags=01 0014"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Keyboard k;
        k.at(r.cursor);
        k.press(r.keys);
        EXPECT_EQ(k.block().Cursor, r.after);
        // Also shows that plain cursor movement sends nothing.
        EXPECT_EQ(k.records(), r.sent);
    }
}

TEST(Tn5250Keyboard, TheEditingBackspacesAndKillWords) {
    // The field checked need not be the one where the keys started, since some backspaces cross
    // into the field before.
    struct Row {
        const char* name;
        int cursor;
        std::string keys;
        int field, length;
        std::string bytes;
        int after;
    };
    const std::vector<Row> rows = {
        {"Kill Word takes the word at the cursor", Start(13), "AB CD" + K(BK_BACKTAB) + K(BK_KILL_WORD), Start(13), 5,
         "40c3c4..", Start(13)},
        {"Backward Kill Word takes the word before the cursor", Start(13), "AB C" + K(BK_BACKWARD_KILL_WORD),
         Start(13), 5, "c1c240..", Start(13) + 3},
        {"DP Backspace from a field's first position: the field before, nothing deleted", Start(13),
         "A" + K(BK_BACKTAB) + K(BK_DP_BACKSPACE), Start(13), 1, "c1", Start(12) + 2},
        {"Field Backspace from a field's first position: the last segment before, its last character deleted",
         Start(10), "ABCDEFGHI" + K(BK_FIELD_BACKSPACE), Start(12), 3, "c7c8.", Start(12) + 2},
        {"Field Backspace inside a field deletes the character before", Start(13), "AB" + K(BK_FIELD_BACKSPACE),
         Start(13), 3, "c1..", Start(13) + 1},
        {"SP Backspace in insert mode deletes", Start(13), "AB" + K(BK_INSERT) + K(BK_SP_BACKSPACE), Start(13), 3,
         "c1..", Start(13) + 1},
        {"Delete on a bypass field does nothing", Start(8), K(BK_DELETE), Start(8), 1, ".", Start(8)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Keyboard k;
        k.at(r.cursor);
        k.press(r.keys);
        EXPECT_EQ(k.bytes(r.field, r.length), r.bytes);
        EXPECT_EQ(k.block().Cursor, r.after);
        // None of these edits is an operator error, so no record may go out.
        EXPECT_EQ(k.records(), "");
    }
}

TEST(Tn5250Keyboard, TheCursorFlagLinksAndNewLine) {
    // The common start of the screens below; header, fields and FCWs are appended to it for each
    // case.
    const std::string unlock = H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08});
    // One field per row in different columns, so a vertical move that goes by field differs from
    // one that goes by column.
    const std::string two = Sba(4, 30) + H({0x1D, 0x40, 0x00, 0x20, 0x00, 0x05}) + Sba(5, 10) +
                            H({0x1D, 0x40, 0x00, 0x20, 0x00, 0x05});
    struct Row {
        const char* name;
        std::string screen;
        int cursor;
        std::string keys;
        int after;
    };
    // Fields at (5, 10) and (4, 30), the header's cursor flag on: the kept column.
    const int a = 4 * 80 + 10, b = 3 * 80 + 30;
    // The header is 01, its length, then its bytes; 0x10 in the first is the cursor flag. A
    // progression word 0x88 names its target by field number from 1: 3 on the first field jumps
    // from row 2 to row 4 past row 3. Number 1 on field 1 leads back to itself, so two Tabs stay
    // put, while 9 has no target and Tab falls back to the next field.
    const std::vector<Row> rows = {
        {"with the cursor flag, Up lands on the start of the field above", unlock + H({0x01, 0x01, 0x10}) + two, a,
         K(BK_UP), b},
        {"and the following Down keeps the column", unlock + H({0x01, 0x01, 0x10}) + two, a, K(BK_UP) + K(BK_DOWN),
         a},
        {"without the flag Up goes to the row above", unlock + two, a, K(BK_UP), a - 80},
        {"links on: Tab follows the progression", unlock + Field(2, 0x40, 0x00, 3, H({0x88, 0x03})) +
         Field(3, 0x40, 0x00, 3) + Field(4, 0x40, 0x00, 3), Start(2), K(BK_TAB), Start(4)},
        {"links off: Tab the next field", unlock + Field(2, 0x40, 0x00, 3) + Field(3, 0x40, 0x00, 3) +
         Field(4, 0x40, 0x00, 3), Start(2), K(BK_TAB), Start(3)},
        {"a link to itself", unlock + Field(2, 0x40, 0x00, 3, H({0x88, 0x01})) + Field(3, 0x40, 0x00, 3), Start(2),
         K(BK_TAB) + K(BK_TAB), Start(2)},
        {"a link beyond the table", unlock + Field(2, 0x40, 0x00, 3, H({0x88, 0x09})) + Field(3, 0x40, 0x00, 3),
         Start(2), K(BK_TAB), Start(3)},
        {"New Line in a continued field: its next segment", kScreen, Start(10) + 1, K(BK_NEW_LINE), Start(11)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // These rows bring their own screen, unlike the tables above that share kScreen.
        Keyboard k(r.screen);
        k.at(r.cursor);
        k.press(r.keys);
        EXPECT_EQ(k.block().Cursor, r.after);
        EXPECT_EQ(k.records(), "");
    }
}

TEST(Tn5250Keyboard, TypingOnAnAttributeTheLastPositionAndAFullContinuedField) {
    // An attribute byte inside a field: typed over, the positions after it take the field's.
    Keyboard k(kScreen.substr(0, kScreen.size() - 4) + Sba(13, 5) + H({0x22}) + H({0x04, 0x52, 0x00, 0x00}));
    // The screen is kScreen with its last four bytes moved behind the extra attribute, so that the
    // closing command stays last. Row 13, column 5 is address 964, which is this position.
    k.at(Start(13) + 2);
    // Before typing, the extra attribute governs the position after it; this is the state that the
    // character must undo.
    EXPECT_EQ(k.block().AttributePlane[Start(13) + 3], 0x22);
    k.type("A");
    EXPECT_EQ(k.bytes(Start(13) + 2, 1), "c1");
    EXPECT_EQ(k.block().AttributePlane[Start(13) + 3], 0x20);
    // A field that ends the screen: past its last position the cursor wraps to it again.
    Keyboard last(H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08, 0x11, 0x18, 0x4B, 0x1D, 0x40, 0x00, 0x20, 0x00, 0x05}));
    // Row 0x18, column 0x4B is address 23 x 80 + 74 = 1914 for the attribute, so the data fills
    // 1915-1919.
    last.at(1915);
    last.type("ABCDE");
    EXPECT_EQ(last.bytes(1915, 5), "c1c2c3c4c5");
    // It is also the sole input field, so the search for the next one comes back to it.
    EXPECT_EQ(last.block().Cursor, 1915);
    EXPECT_EQ(last.records(), "");
    // Insert into a full continued field: refused with the alarm, no code, nothing moved.
    Keyboard full;
    // Nine characters fill the three segments of three, leaving no null to absorb an insert.
    full.at(Start(10));
    full.type("ABCDEFGHI");
    // Taken after the typing, so that one more beep can come from the refused insert alone.
    const int beeps = full.s.f.shell.beeps;
    // Typing the ninth character moved the cursor out of the field.
    full.at(Start(10));
    full.key(BK_INSERT);
    full.type("X");
    // First and last segments are compared, because an insert that began to push would disturb
    // either end.
    EXPECT_EQ(full.bytes(Start(10), 3) + full.bytes(Start(12), 3), "c1c2c3c7c8c9");
    EXPECT_EQ(full.s.f.shell.beeps, beeps + 1);
    EXPECT_EQ(full.records(), "");
    EXPECT_EQ(full.block().KeyboardLocked, 0);
}

TEST(Tn5250Keyboard, APfKeyWhoseSwitchStopsTheData) {
    // The header's last switch byte 0x01: PF1 sends no field data, PF2 does.
    Keyboard k(H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08, 0x01, 0x07, 0, 0, 0, 0, 0, 0, 0x01}) + Field(13, 0x40, 0x00, 5) +
               H({0x04, 0x52, 0x00, 0x00}));
    // The header gives seven bytes, and the last one's bit 0 belongs to PF1.
    k.at(Start(13));
    k.type("AB");
    k.key(BK_PF1);
    // Cursor row 13, column 5 and the AID 31, with no field after them although AB was typed.
    EXPECT_EQ(k.records(), "flags=00 0d0531");
    // The AID locked the keyboard, and a new read is needed before the next key can be answered.
    k.s.feed(Tn5250Record(3, H({0x04, 0x11, 0x00, 0x08, 0x04, 0x52, 0x00, 0x00})));   // unlocked, cursor home
    k.key(BK_PF1 + 1);
    // The typed field is still marked as modified after PF1, so it goes out with PF2. The cursor
    // is back at column 3.
    EXPECT_EQ(k.records(), "flags=00 0d0332110d03c1c2");
}

TEST(Tn5250Keyboard, AFieldThatOwnsItsAttributesMovesAsABlock) {
    // A plain field at 82-84, an I/O field at 86-88 whose highlight covers its attributes.
    Keyboard k(H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08}) + Sba(2, 2) + H({0x1D, 0x40, 0x00, 0x20, 0x00, 0x03}) +
               Sba(2, 6) + H({0x1D, 0x46, 0x00, 0x89, 0x21, 0x20, 0x00, 0x03}));
    // In the middle of the second field, to show that Left does not step to 86 inside it.
    k.at(87);
    k.key(BK_LEFT);
    // Left leaves the field as a whole and passes its attribute at 85, ending on the last position
    // of the plain field.
    EXPECT_EQ(k.block().Cursor, 84);
    k.key(BK_RIGHT);
    EXPECT_EQ(k.block().Cursor, 86);   // entered at its first position
    k.type("A");
    // Typing into the block is refused with error 4, the same code as for a bypass field.
    EXPECT_EQ(k.records(), "flags=01 0004");
}

TEST(Tn5250Keyboard, CentFollowsTheKeyboardCodePage) {
    Keyboard k;
    k.at(Start(13));
    // A key of its own instead of BK_DATA, so the character is looked up rather than passed in.
    k.key(BK_CENT);
    // The two planes hold the same character in different codes: 4a in EBCDIC and 155 for display.
    // Both have to be set.
    EXPECT_EQ(k.bytes(Start(13), 1), "4a");
    EXPECT_EQ(k.block().DisplayPlane[Start(13)], 155);
}

TEST(Tn5250Keyboard, ASysReqBeforeAnyHostRecord) {
    Tn5250Session s;
    // Drops what the session sent on start-up. Nothing has been fed, so no host record can have
    // prepared the state.
    s.sent();
    {
        // Dispatched directly, as there is no Keyboard here; the inner scope ends the entry before
        // the sent bytes are read.
        Tn5250Entry e(FakeWindow(0), 0);
        const uint8_t sysreq = BK_SYSREQ;
        Tn5250DispatchKey(&sysreq, 1);
    }
    const std::string sent = s.sent();
    // Ten header bytes and the closing FF EF, with no data between.
    ASSERT_EQ(sent.size(), 12u);
    // Bytes 2 and 3 hold the record type, and byte 7 the flags, where 04 marks SysReq.
    EXPECT_EQ(Tn5250Hex(static_cast<uint8_t>(sent[2])) + Tn5250Hex(static_cast<uint8_t>(sent[3])), "12a0");
    EXPECT_EQ(static_cast<uint8_t>(sent[7]), 0x04);
}

TEST(Tn5250Keyboard, EndAndTheBackspaces) {
    Keyboard k;
    k.at(Start(13));
    k.type("AB");
    // Back to the start, so End has to find the last character itself.
    k.at(Start(13));
    k.key(BK_END);
    // End goes one past the last character: after A and B that is the third position.
    EXPECT_EQ(k.block().Cursor, Start(13) + 2);
    k.key(BK_BACKSPACE);
    EXPECT_EQ(k.bytes(Start(13), 3), "c1..");
    EXPECT_EQ(k.block().Cursor, Start(13) + 1);
    k.at(Start(9));   // an empty field: End stays
    k.key(BK_END);
    EXPECT_EQ(k.block().Cursor, Start(9));
    // Mandatory fill refuses leaving the field half filled, not editing within it.
    k.at(Start(6));
    k.type("AB");
    k.key(BK_BACKSPACE);   // inside the field: allowed
    EXPECT_EQ(k.bytes(Start(6), 2), "c1.");
}

TEST(Tn5250Keyboard, KeysWithNoFields) {
    // A character but no field order, so the format table stays empty and every field search comes
    // back without a result.
    Keyboard k(H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08}) + Sba(3, 3) + H({0xC1}));
    k.at(10);
    k.key(BK_TAB);
    EXPECT_EQ(k.block().Cursor, 0);   // the home address
    k.at(10);
    k.key(BK_BACKTAB);
    EXPECT_EQ(k.block().Cursor, 0);
    // These keys look for a field or its contents; with none they must return without an error
    // record.
    k.key(BK_HOME);
    k.key(BK_NEW_LINE);
    k.key(BK_FIELD_BACKSPACE);
    k.key(BK_KILL_WORD);
    k.key(BK_BACKWARD_KILL_WORD);
    k.key(BK_ERASE_INPUT);
    k.key(BK_END);
    k.key(BK_FORWARD_WORD);
    k.key(BK_BACKWARD_WORD);
    EXPECT_EQ(k.records(), "");
    // Typing, by contrast, is an operator error here: error 5, as for Field Exit outside every
    // field.
    k.type("A");
    EXPECT_EQ(k.records(), "flags=01 0005");
    k.s.expectUnlocked("no fields");
}
}  // namespace
