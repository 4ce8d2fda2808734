// The VT receive parser and its control sequences: tables of streams, each checked for
// grid, attributes, erase words, cursor, modes and replies, then fed split at every byte
// and in random chunks to the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/telnet/support/VtSession.h"

namespace {
const uint16_t kNormal = 0x70;   // white on black

// Gives the display code for a byte from the host, out of the second half of the table: 0xE9
// becomes 130. The checks can so name characters by their host code.
uint8_t In(int code) { return VtBuiltInTranslation[256 + code]; }

// One stream with the check of the screen it must leave. The name is a borrowed pointer, so a name
// built at run time must be stored somewhere that outlives the table.
struct Case {
    const char* name;
    std::string stream;
    std::function<void(const VtSnapshot&)> check;
    const char* choice = "vt220";
    // Runs on each session made for the case, before its emulator opens. That is the whole-stream
    // session and all those of the split runs, so it must give the same start every time.
    VtSetup before = nullptr;
};

std::string PrinterPath(const char* name) { return std::string(name) + ".prn"; }

// A configuration that prints to LPT2, and LPT2 pointed at a file of the case's own.
VtSetup WithPrinter(const char* name) {
    // The counter gives each case its own directory and file. It is raised between the two names,
    // so the first call uses directory printer0 and the file printer1.prn.
    static int n = 0;
    ConfigDir etc("printer" + std::to_string(n++));
    etc.write("printer.cfg", "[VT220 ATTRIB]\nPRINTERPORT=lpt2\n");
    std::string dir = etc.path(), file = PrinterPath(("printer" + std::to_string(n)).c_str());
    (void)name;
    // The strings are captured by value because the setup runs after this function has returned,
    // and more than once.
    return [dir, file](VtSession& s) {
        s.f.shell.etc = dir;
        SetRecordText(s.record().ConfigurationFile, "printer.cfg");
        s.usePrinter(file);
    };
}

// Each case runs twice over: first the whole stream in one piece against its check, then through
// SplitInvariance, which needs a factory because each way of cutting the stream must start from a
// new session.
void RunTable(const std::vector<Case>& table) {
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes this session before the split runs open theirs, since the
            // sessions work on the same global record and emulator slot.
            VtSession s(c.choice, c.before);
            ASSERT_EQ(s.opened, 1);
            s.feed(c.stream);
            c.check(s.snapshot());
        }
        // An empty text means that all the ways of cutting the stream agreed; otherwise the text
        // tells of the difference.
        std::string split = SplitInvariance(c.stream, [&c] { return std::make_unique<VtSession>(c.choice, c.before); });
        EXPECT_EQ(split, "") << c.name;
    }
}

// The macro is variadic because a check may hold commas outside parentheses, as in a list of
// expected bytes, and the preprocessor would take those as argument separators. The checks reach
// the snapshot by the name s.
#define CHECK(...) [](const VtSnapshot& s) { __VA_ARGS__; }
}  // namespace

// A character written in column 79 leaves the cursor there with a wrap pending, and the next
// character wraps first. In the case pending wrap, A stays in the last cell and B starts row 1,
// leaving the cursor in column 1. A line feed keeps the wrap pending, so B then lands on row 2,
// but a cursor move or CR ends it. Outside the scrolling region a wrap moves down without
// scrolling, and on the last row it goes back to column 0 of the same row.
TEST(VtReceive, Ground) {
    // Control bytes are written in octal because such an escape ends after three digits: \2332 is
    // the byte 0x9B and then the digit 2, where a hexadecimal escape would take in the following
    // digits. A stream with a NUL inside gives its length, or the string would end at the NUL. In
    // insert mode the row shifts right and its last cell is lost: with y and z in columns 78 and
    // 79, an X put in at column 0 leaves y in the last cell.
    std::vector<Case> table = {
        {"plain text", "hello", CHECK(EXPECT_EQ(s.text(0), "hello"); EXPECT_EQ(s.CursorColumn, 5);
                                       EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.cell(0, 0).EraseWord, 1))},
        {"ignored and C0 printables", std::string("a\0\005\021\023\001\006b", 9),
         CHECK(EXPECT_EQ(s.text(0), "ab"); EXPECT_EQ(s.CursorColumn, 2))},
        {"DEL does nothing", "a\177b", CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"BEL", "\007x", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"BS, CR", "abc\b\bX\rY", CHECK(EXPECT_EQ(s.text(0), "YXc"); EXPECT_EQ(s.CursorColumn, 1))},
        {"C1 IND and NEL", "ab\204c\205d", CHECK(EXPECT_EQ(s.text(0), "ab"); EXPECT_EQ(s.text(1), "  c"); EXPECT_EQ(s.text(2), "d"))},
        {"C1 CSI", "\2332;5Hx", CHECK(EXPECT_EQ(s.text(1), "    x"))},
        {"C1 HTS, RI", "\033[1;5H\210\033[1;1H\tx\215", CHECK(EXPECT_EQ(s.text(1), "    x"); EXPECT_EQ(s.CursorRow, 0))},
        {"seven-bit only drops C1", "\2332J\204x",
         CHECK(EXPECT_EQ(s.text(0), "2Jx"); EXPECT_EQ(s.CursorRow, 0)), "vt220",
         [](VtSession& v) { v.record().VT220No8Bit1 = 1; }},
        {"SO and SI", "\016q\017q", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xC4); EXPECT_EQ(s.cell(0, 1).Character, 'q'))},
        {"GR supplemental", "\351", CHECK(EXPECT_EQ(s.cell(0, 0).Character, In(0xE9)))},
        {"GR := G1 by ESC ~", "\033~\351", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0x0A))},
        {"GR := G2, G3", "\033)K\033}\351\033|\351", CHECK(EXPECT_EQ(s.cell(0, 0).Character, In(0xE9));
                                                         EXPECT_EQ(s.cell(0, 1).Character, In(0xE9)))},
        {"SS2 stays", "\216aa", CHECK(EXPECT_EQ(s.cell(0, 0).Character, In(0xE1)); EXPECT_EQ(s.cell(0, 1).Character, In(0xE1)))},
        {"SS3 outside keypad application", "\217a", CHECK(EXPECT_EQ(s.State.GL, VT_SET_SUPPLEMENTAL);
                                                          EXPECT_EQ(s.cell(0, 0).Character, In(0xE1)))},
        {"ESC N and ESC O", "\033Na\033(B\033Oa", CHECK(EXPECT_EQ(s.cell(0, 0).Character, In(0xE1));
                                                      EXPECT_EQ(s.cell(0, 1).Character, In(0xE1)))},
        {"DEC graphics", "\033(0lqk_x\033(Bq", CHECK(const uint8_t want[] = {0xDA, 0xC4, 0xBF, 0x20, 0xB3, 'q'};
                                                  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.cell(0, i).Character, want[i]))},
        {"DEC graphics outside its range", "\033(0A\351", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'A');
                                                              EXPECT_EQ(s.cell(0, 1).Character, In(0xE9)))},
        {"supplemental in GL", "\033(<a", CHECK(EXPECT_EQ(s.cell(0, 0).Character, In(0xE1)))},
        {"German brace", "\033(K{", CHECK(EXPECT_EQ(s.cell(0, 0).Character, In(0xE4)))},
        {"underscore is no national position", "\033(K_", CHECK(EXPECT_EQ(s.cell(0, 0).Character, '_'))},
        {"insert mode", "abc\r\033[4hX", CHECK(EXPECT_EQ(s.text(0), "Xabc"); EXPECT_EQ(s.State.InsertMode, 1))},
        {"insert mode loses the last cell", "\033[1;79Hyz\r\033[4hX", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'y'))},
        {"insert mode wraps before it inserts", "\033[2;1Hnext\033[1;80H\033[4hAB",
         CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'A'); EXPECT_EQ(s.text(1), "Bnext"))},
        {"pending wrap", "\033[1;80HAB", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'A'); EXPECT_EQ(s.text(1), "B");
                                              EXPECT_EQ(s.CursorColumn, 1); EXPECT_EQ(s.CursorRow, 1))},
        {"pending wrap survives LF", "\033[1;80HA\nB", CHECK(EXPECT_EQ(s.cell(1, 79).Character, ' ');
                                                             EXPECT_EQ(s.text(2), "B"))},
        {"pending wrap ends at a cursor move", "\033[1;80HA\033[2;80HB\033[3;80HC\033[3;80HD\033[CE",
         CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'A'); EXPECT_EQ(s.cell(1, 79).Character, 'B');
               EXPECT_EQ(s.cell(2, 79).Character, 'E'); EXPECT_EQ(s.text(3), ""))},
        {"pending wrap ends off the last column", "\033[1;80HA\rB", CHECK(EXPECT_EQ(s.text(0).substr(0, 1), "B");
                                                                         EXPECT_EQ(s.text(1), ""))},
        {"autowrap off", "\033[?7l\033[1;80HAB", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'B'); EXPECT_EQ(s.text(1), ""))},
        {"wrap scrolls at the bottom margin", "top\033[24;80HAB",
         CHECK(EXPECT_EQ(s.cell(22, 79).Character, 'A'); EXPECT_EQ(s.text(23), "B"); EXPECT_EQ(s.text(0), ""))},
        {"wrap below the region", "\033[1;10r\033[20;80HAB", CHECK(EXPECT_EQ(s.text(20), "B"); EXPECT_EQ(s.CursorRow, 20))},
        {"wrap on the last row below the region", "\033[1;10r\033[24;80HAB",
         CHECK(EXPECT_EQ(s.cell(23, 0).Character, 'B'); EXPECT_EQ(s.cell(23, 79).Character, 'A'); EXPECT_EQ(s.CursorRow, 23))},
        {"SM 12 stops the format effectors", "ab\033[12h\b\r\n\t\013\014\033D\033Ec\033[12l\bX",
         CHECK(EXPECT_EQ(s.text(0), "abX"); EXPECT_EQ(s.CursorRow, 0))},
        {"HT to the next stop", "\tx\ty", CHECK(EXPECT_EQ(s.text(0), "        x       y"))},
        {"HT without a stop", "\033[3g\tx", CHECK(EXPECT_EQ(s.text(0), " x"))},
        {"HT in the last column", "\033[3g\033[1;80H\tx", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'x'))},
        {"HTS in the last column", "\033[3g\033[1;80H\033H\033[1;1H\tx", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'x'))},
        {"TBC 0", "\033[1;9H\033[g\033[1;1H\tx", CHECK(EXPECT_EQ(s.text(0), "                x"))},
        {"IND at the bottom margin", "\033[5;10r\033[10;1HA\033D", CHECK(EXPECT_EQ(s.text(8), "A"); EXPECT_EQ(s.CursorRow, 9))},
        {"NEL", "ab\033Ecd", CHECK(EXPECT_EQ(s.text(1), "cd"))},
        {"RI at the top margin", "\033[5;10r\033[5;1HA\033M", CHECK(EXPECT_EQ(s.text(5), "A"); EXPECT_EQ(s.CursorRow, 4))},
        {"RI above the region", "\033[5;10r\033[2;1H\033M\033M\033Mx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"LF on the bottom margin scrolls the region", "\033[1;1Hkeep\033[3;5r\033[3;1Hone\033[5;1Hthree\n",
         CHECK(EXPECT_EQ(s.text(0), "keep"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), "three");
               EXPECT_EQ(s.text(4), ""); EXPECT_EQ(s.CursorRow, 4))},
        {"LF below the region stops at the last row", "\033[1;10r\033[24;1HA\nB", CHECK(EXPECT_EQ(s.text(23), "AB"))},
        {"newline mode", "\033[20hab\ncd\033Def", CHECK(EXPECT_EQ(s.text(1), "cd"); EXPECT_EQ(s.text(2), "  ef"))},
    };
    // The national sets at their eleven positions.
    const char* finals = "AKRQYZ7=4C6";
    // The set number that each final character of finals selects, in the same order: A selects set
    // 3 and K set 8. Both lists must be changed together.
    const int sets[] = {3, 8, 6, 7, 9, 11, 12, 13, 4, 5, 10};
    // Indexed by set number and then by position in the text #@[\]^`{|}~. Sets 0 to 2 are not
    // national ones, so their rows stay empty. The values are host codes, still to go through In:
    // set 8 has 0xE4 at position 7, so the brace { must show In(0xE4). Being static, the table can
    // be used in the checks without a capture.
    static const uint8_t replaced[14][11] = {
        {}, {}, {},
        {0xA3, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E},
        {0xA3, 0xB5, 0xB5, 0xBD, 0x7C, 0x5E, 0x60, 0xB5, 0x66, 0xBC, 0x27},
        {0x23, 0x40, 0xC4, 0xD6, 0xC5, 0xDC, 0xE9, 0xE4, 0xF6, 0xE5, 0xFC},
        {0xA3, 0xE0, 0xB0, 0xE7, 0xA7, 0x5E, 0x60, 0xE9, 0xF9, 0xE8, 0xB5},
        {0x23, 0xE0, 0xE2, 0xE7, 0xEA, 0xEE, 0xF4, 0xE9, 0xF9, 0xE8, 0xFB},
        {0x23, 0xA7, 0xC4, 0xD6, 0xDC, 0x5E, 0x60, 0xE4, 0xF6, 0xFC, 0xDF},
        {0xA3, 0xA7, 0xB0, 0xE7, 0xE9, 0x5E, 0xF9, 0xE0, 0xF2, 0xE8, 0xCC},
        {0x23, 0xC4, 0xC6, 0xD8, 0xC5, 0xDC, 0xE4, 0xE6, 0xF8, 0xF8, 0xFC},
        {0xA3, 0xA7, 0xA1, 0xD1, 0xBF, 0x5E, 0x60, 0xB0, 0xF1, 0xE7, 0x7E},
        {0x23, 0xC9, 0xC4, 0xD6, 0xC5, 0xDC, 0xE9, 0xE4, 0xF6, 0xE5, 0xFC},
        {0xF9, 0xE0, 0xE9, 0xE7, 0xEA, 0xEE, 0xF4, 0xE4, 0xF6, 0xFC, 0xFB},
    };
    // The cases keep pointers into these strings. A fixed static array does not move them, while a
    // growing vector could, and a local string would be gone before RunTable reads the name.
    static std::string names[11];
    for (int i = 0; i < 11; ++i) {
        names[i] = std::string("national set ") + finals[i];
        const int set = sets[i];
        // The set number is captured by value, because the check runs after the loop has ended.
        table.push_back({names[i].c_str(), std::string("\033(") + finals[i] + "#@[\\]^`{|}~", [set](const VtSnapshot& s) {
                             // The designator itself is checked first, so that a wrong set number
                             // is told apart from a wrong entry in the set.
                             EXPECT_EQ(s.State.G[0], set);
                             for (int p = 0; p < 11; ++p)
                                 EXPECT_EQ(s.cell(0, p).Character, In(replaced[set][p])) << "position " << p;
                         }});
    }
    RunTable(table);
}

// DECSC keeps the cursor, the attribute and the character sets. In the first case they are saved
// at row 4, column 9 with bold and graphics on, then all three are changed. After DECRC the q must
// appear there as the line character 0xC4 in bold, while the x stays at the home position.
TEST(VtReceive, Escape) {
    // Level holds the operating mode: 1 is VT52, 2 is VT100, 3 is VT220 with seven-bit controls
    // and 4 with eight-bit ones. Under the vt100 choice a request for 3 or 4 is ignored and the
    // level stays 2. A new ESC or an eight-bit CSI drops an unfinished sequence and starts over,
    // and CAN drops it without a new start. SUB also writes 0xA8 but leaves the cursor where it
    // was, in column 2.
    std::vector<Case> table = {
        {"DECSC and DECRC", "\033[5;10H\033[1m\033(0\0337\033[H\033[0m\033(Bx\0338q",
         CHECK(EXPECT_EQ(s.cell(4, 9).Character, 0xC4); EXPECT_EQ(s.attribute(4, 9), kNormal | ATTR_BOLD);
               EXPECT_EQ(s.cell(0, 0).Character, 'x'))},
        {"DECID VT220", "\033Z", CHECK(EXPECT_EQ(s.Sent, "\033[?62;2;6;8;9c"))},
        {"DECID VT100", "\033Z", CHECK(EXPECT_EQ(s.Sent, "\033[?1;2c")), "vt100"},
        {"RIS", "\033[5;10r\033[?6h\033[4h\033[20h\033[2h\033=\033[?7l\033(0\033[31mabc\033[3g\033c",
         CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.CursorColumn, 0); EXPECT_EQ(s.CursorRow, 0);
               EXPECT_EQ(s.State.TopMargin, 0); EXPECT_EQ(s.State.BottomMargin, 23); EXPECT_EQ(s.State.OriginMode, 0);
               EXPECT_EQ(s.State.InsertMode, 0); EXPECT_EQ(s.State.NewlineMode, 0); EXPECT_EQ(s.State.KeyboardLocked, 0);
               EXPECT_EQ(s.State.KeypadMode, 2); EXPECT_EQ(s.State.Autowrap, 1); EXPECT_EQ(s.State.GL, 1);
               EXPECT_EQ(s.State.G[0], 1); EXPECT_EQ(s.State.G[1], 2); EXPECT_EQ(s.State.G[2], 14);
               EXPECT_EQ(s.State.TabStops[8], 1); EXPECT_EQ(s.State.TabStops[0], 0); EXPECT_EQ(s.State.Level, 3);
               // SGR 31 changed the VT colour pair, which RIS keeps.
               EXPECT_EQ(s.State.Attribute, 0x10); EXPECT_EQ(s.attribute(0, 0), 0x10))},
        {"RIS VT100 level", "\033[62;1\"p\033c", CHECK(EXPECT_EQ(s.State.Level, 2)), "vt100"},
        {"S7C1T and S8C1T", "\033 G", CHECK(EXPECT_EQ(s.State.Level, 4))},
        {"S7C1T", "\033 G\033 F", CHECK(EXPECT_EQ(s.State.Level, 3))},
        {"S8C1T in VT100 mode", "\033 Gx", CHECK(EXPECT_EQ(s.State.Level, 2); EXPECT_EQ(s.text(0), "x")), "vt100"},
        {"designators", "\033(A\033)0\033*K\033+<", CHECK(EXPECT_EQ(s.State.G[0], 3); EXPECT_EQ(s.State.GL, 3);
                                                        EXPECT_EQ(s.State.G[1], 2); EXPECT_EQ(s.State.G[2], 8);
                                                        EXPECT_EQ(s.State.G[3], 14))},
        {"designator finals 1 and 2", "\033(1\033)2x", CHECK(EXPECT_EQ(s.State.G[0], 1); EXPECT_EQ(s.State.G[1], 2);
                                                           EXPECT_EQ(s.text(0), "x"))},
        {"1 is unexpected for G2", "\033*1x", CHECK(EXPECT_EQ(s.State.G[2], 14); EXPECT_EQ(s.text(0), "x"))},
        {"line attributes", "\033#8\033#3x", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"keypad modes", "\033=", CHECK(EXPECT_EQ(s.State.KeypadMode, 1))},
        {"CAN ends a sequence", "\033[3\030A", CHECK(EXPECT_EQ(s.text(0), "A"))},
        {"SUB writes 0xA8 in place", "ab\033[\032", CHECK(EXPECT_EQ(s.cell(0, 2).Character, 0xA8); EXPECT_EQ(s.CursorColumn, 2))},
        {"ESC restarts", "\033[5;1H\033\033[A", CHECK(EXPECT_EQ(s.CursorRow, 3))},
        {"unknown final dropped", "\033Qx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"8-bit CSI restarts", "\033(\2333Cx", CHECK(EXPECT_EQ(s.text(0), "   x"))},
        {"intermediate ends a CSI", "\033[ Ax", CHECK(EXPECT_EQ(s.text(0), "Ax"))},
    };
    RunTable(table);
}

// In VT52 mode ESC Y takes a row and a column as characters with 32 added: % is 37 and * is 42, so
// the x lands in row 5, column 10. The byte 127 would be 95, which is clamped to row 23 and column
// 79. Leaving the mode by ESC < gives level 2, even in a session that started as vt220.
TEST(VtReceive, Vt52DcsAndSs3) {
    // The text of a DCS is swallowed up to its end, so without one the parser stays in VT_DCS and
    // shows nothing. SS3 moves the cursor when the keypad is in application mode: three right, one
    // down, one up and one left put the x in column 2. With other finals it is dropped.
    std::vector<Case> table = {
        {"enter VT52", "\033[?2l", CHECK(EXPECT_EQ(s.State.Level, 1))},
        {"direct address", "\033[?2l\033Y%*x", CHECK(EXPECT_EQ(s.cell(5, 10).Character, 'x'))},
        {"direct address ends a pending wrap", "\033[1;80HA\033[?2l\033Y!oB\033Ao",
         CHECK(EXPECT_EQ(s.cell(1, 79).Character, 'B'); EXPECT_EQ(s.cell(0, 79).Character, 'o'); EXPECT_EQ(s.text(2), ""))},
        {"direct address clamped", "\033[?2l\033Y\177\177x", CHECK(EXPECT_EQ(s.cell(23, 79).Character, 'x'))},
        {"moves", "\033[?2l\033Y%*\033A\033C\033C\033Dx", CHECK(EXPECT_EQ(s.cell(4, 11).Character, 'x'))},
        {"moves stop at the edges", "\033[?2l\033A\033D\033Y7o\033B\033Cx", CHECK(EXPECT_EQ(s.cell(23, 79).Character, 'x'))},
        {"reverse line feed scrolls at the top", "\033[?2lab\033I", CHECK(EXPECT_EQ(s.text(1), "ab"); EXPECT_EQ(s.CursorRow, 0);
                                                                         EXPECT_EQ(s.CursorColumn, 2))},
        {"home", "\033[?2l\033Y%*\033Hx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"graphics", "\033[?2l\033Fq\033Gq", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xC4); EXPECT_EQ(s.cell(0, 1).Character, 'q'))},
        {"erase to end of line and screen", "abcd\r\nefgh\033[?2l\033Y  \033C\033K\033Y!\"\033J",
         CHECK(EXPECT_EQ(s.text(0), "a"); EXPECT_EQ(s.text(1), "ef"))},
        {"identify", "\033[?2l\033Z", CHECK(EXPECT_EQ(s.Sent, "\033/Z"))},
        {"leave", "\033[?2l\033<\033[2Cx", CHECK(EXPECT_EQ(s.State.Level, 2); EXPECT_EQ(s.text(0), "  x"))},
        {"keypad", "\033[?2l\033=", CHECK(EXPECT_EQ(s.State.KeypadMode, 1))},
        {"reset", "\033[?2l\033[31mab\033c", CHECK(EXPECT_EQ(s.State.G[2], 0); EXPECT_EQ(s.State.G[3], 0);
                                                   EXPECT_EQ(s.State.Attribute, kNormal); EXPECT_EQ(s.text(0), ""))},
        {"unknown final", "\033[?2l\033Xy", CHECK(EXPECT_EQ(s.text(0), "y"))},
        {"DCS to ESC \\", "\033Pq#1;2;3\033\\x", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"DCS to ST", "\220abc\234x", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"8-bit DCS leaves no parameters behind", "\033[7m\220\033[HX", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'X'))},
        {"unterminated DCS", "\033Pabc", CHECK(EXPECT_EQ(s.State.ParserState, VT_DCS); EXPECT_EQ(s.text(0), ""))},
        {"SS3 cursor in keypad application", "\033=\2173C\217B\217A\217Dx",
         CHECK(EXPECT_EQ(s.text(0), "  x"); EXPECT_EQ(s.CursorRow, 0))},
        {"SS3 other final", "\033=\217Qx", CHECK(EXPECT_EQ(s.text(0), "x"))},
    };
    RunTable(table);
}

// Between CSI 5 i and CSI 4 i the bytes go to the printer file and not to the screen. The parser
// must hold back the start of a sequence until it knows that it is not the end mark, and then
// print all of it: ESC [ 5 x comes out whole, while a second CSI 5 i inside is dropped.
TEST(VtReceive, PrinterController) {
#ifdef _WIN32
    // On Windows the expected line end is CR LF, because the printed file is compared byte by
    // byte; elsewhere it is LF alone.
    const std::string eol = "\r\n";
#else
    const std::string eol = "\n";
#endif
    const std::string blanks78(78, ' '), row80(80, ' ');
    // The screen field is compared with row 0 alone, so a case must keep what it wants to show
    // there.
    struct Printed {
        const char* name;
        std::string stream;
        std::string printed;
        std::string screen;
    };
    // Print line and auto print write the row at its full 80 columns with no line end: abc is
    // followed by 77 blanks and ab by 78. Print screen ends each row with one. In the last case
    // the margins limit it to rows 3 and 4, and the form feed mode adds the closing form feed.
    const std::vector<Printed> cases = {
        {"pass-through", "\033[5iab\033[4ix", "ab", "x"},
        {"ESC [ 5 x printed", "\033[5i\033[5xq\033[4i", "\033[5xq", ""},
        {"other sequences printed", "\033[5i\033[3m\033xy\033[4i", "\033[3m\033xy", ""},
        {"8-bit sub-states", "\033[5i\2335x\2334y\2333z\2334i", "\2335x\2334y\2333z", ""},
        {"ESC [ 5 i inside", "\033[5ia\033[5ib\2335ic\033[4i", "abc", ""},
        {"NUL, XON, XOFF dropped", std::string("\033[5ia\0\021\023b\033[4i", 13), "ab", ""},
        {"8-bit end", "\2335iab\2334ix", "ab", "x"},
        {"print line", "abc\033[?1i", "abc" + std::string(77, ' '), "abc"},
        {"auto print", "\033[?5iab\ncd\033[?4i\nef", "ab" + blanks78, "ab"},
        {"print screen", "ab\033[i", "ab" + blanks78 + eol + [&] {
             // Row 0 is written out before this, so the 23 rows left of the 24 are blank ones,
             // each with its line end.
             std::string rest;
             for (int i = 1; i < 24; ++i) rest += row80 + eol;
             return rest;
         }(), "ab"},
        {"print extent and form feed", "\033[3;4r\033[3;1Hx\033[?19h\033[?18h\033[i", "x" + std::string(79, ' ') + eol + row80 + eol + "\f", ""},
    };
    for (const Printed& p : cases) {
        SCOPED_TRACE(p.name);
        // Made once for each case, so the whole-stream session and the split ones share one
        // settings directory and one printer file.
        VtSetup before = WithPrinter(p.name);
        {
            VtSession s("vt220", before);
            s.feed(p.stream);
            VtSnapshot shot = s.snapshot();
            EXPECT_EQ(shot.Printed, p.printed);
            EXPECT_EQ(shot.text(0), p.screen);
        }
        // The printer cases are not run by RunTable, so they need their own split check. A cut
        // inside the end mark is the hard one, because bytes held back must survive from one feed
        // to the next.
        EXPECT_EQ(SplitInvariance(p.stream, [&] { return std::make_unique<VtSession>("vt220", before); }), "");
    }

    // Status reports, and a port that cannot be opened.
    {
        // With the printer file in place the status request must answer ?10, for ready.
        VtSession s("vt220", WithPrinter("ready"));
        s.feed("\033[?15n");
        EXPECT_EQ(s.snapshot().Sent, "\033[?10n");
    }
    {
        VtSession s("vt220", WithPrinter("unready"));
        // The variable is changed after the session has opened, so it overrides the file that the
        // setup gave to LPT2. The directory does not exist, so the port cannot be opened when the
        // stream asks for it.
        SetTestEnvironment("TARNWELL_PRINTER_LPT2", "no-such-dir/printer.prn");
        // The status answer is now ?11. The first ab is lost, since printer mode is entered even
        // without a port and still ends at CSI 4 i; the second ab reaches the screen. The print
        // requests after it must leave the screen as it is.
        s.feed("\033[?15n\033[5iab\033[4iab\033[?1i\033[i");
        EXPECT_EQ(s.snapshot().Sent, "\033[?11n");
        EXPECT_EQ(s.snapshot().text(0), "ab");
    }
}

// Rows and columns count from 1 in the streams and from 0 in the checks. In origin mode a position
// counts from the top margin: with margins 3 and 20, row 2 becomes index 2 + 1 = 3, yet the cursor
// report gives 4, counted from the screen top. CUU stops on the top margin even if the cursor
// starts above it: from index 2 it ends on 4. CUD has no such stop and goes on to row 23. A margin
// pair in the wrong order is ignored.
TEST(VtReceive, ControlSequences) {
    // ECH runs on past the row's end: five cells from column 78 are the last two of row 0 and the
    // first three of row 1, which leaves the d of abcd. It stops at the end of the grid. SGR
    // colours become the session's pair, so SGR 0 and later erasing keep them. Reverse exchanges
    // the two halves of the attribute, 0x70 to 0x07, once however often it is asked for. An erase
    // word of 0 marks a protected cell, which all four erase forms tried here must skip.
    std::vector<Case> table = {
        {"ICH", "abcdef\033[1;2H\033[2@", CHECK(EXPECT_EQ(s.text(0), "a  bcdef"); EXPECT_EQ(s.CursorColumn, 1))},
        {"ICH past the row", "abc\033[1;2H\033[200@", CHECK(EXPECT_EQ(s.text(0), "a"))},
        {"CUU stops on the top margin", "\033[5;10r\033[3;1H\033[5A", CHECK(EXPECT_EQ(s.CursorRow, 4))},
        {"CUU", "\033[10;1H\033[3A\033[A", CHECK(EXPECT_EQ(s.CursorRow, 5))},
        {"CUD ignores the bottom margin", "\033[1;11r\033[30B", CHECK(EXPECT_EQ(s.CursorRow, 23))},
        {"CUF and CUB", "\033[5C\033[2Dx\033[200C\033[200D\033[Cy", CHECK(EXPECT_EQ(s.text(0), " y x"))},
        {"CUP", "\033[3;7Hx\033[;f\033[0;0Hy", CHECK(EXPECT_EQ(s.cell(2, 6).Character, 'x'); EXPECT_EQ(s.cell(0, 0).Character, 'y'))},
        {"CUP clamped", "\033[99;999Hx", CHECK(EXPECT_EQ(s.cell(23, 79).Character, 'x'))},
        {"CUP in origin mode", "\033[3;20r\033[?6h\033[2;5Hx", CHECK(EXPECT_EQ(s.cell(3, 4).Character, 'x'))},
        {"ED 0", "abcd\r\nefgh\033[1;3H\033[J", CHECK(EXPECT_EQ(s.text(0), "ab"); EXPECT_EQ(s.text(1), ""))},
        {"ED 1", "abcd\r\nefgh\033[2;3H\033[1J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "   h"))},
        {"ED 2 homes and drops attributes", "\033[1;4;5mab\033[2J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.CursorColumn, 0);
                                                                           EXPECT_EQ(s.State.Attribute, kNormal))},
        {"ED 2 in the new colours", "\033[44m\033[2J", CHECK(EXPECT_EQ(s.attribute(10, 10), 0x74))},
        {"ED other", "ab\033[7J", CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"EL 0, 1, 2", "abcdef\033[1;3H\033[K\r\nabcdef\033[2;3H\033[1K\r\nabc\033[2K",
         CHECK(EXPECT_EQ(s.text(0), "ab"); EXPECT_EQ(s.text(1), "   def"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.CursorColumn, 3))},
        {"IL", "\033[1;1HA\033[2;1HB\033[3;1HC\033[1;3H\033[L", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "A");
                                                                     EXPECT_EQ(s.text(3), "C"); EXPECT_EQ(s.CursorColumn, 0))},
        {"IL within the margins", "\033[1;3r\033[1;1HA\033[2;1HB\033[3;1HC\033[4;1HD\033[1;1H\033[5L",
         CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), "D"))},
        {"IL on the bottom margin row", "\033[24;1HA\033[24;6H\033[L", CHECK(EXPECT_EQ(s.text(23), "A"); EXPECT_EQ(s.CursorColumn, 5))},
        {"IL in the last column", "\033[22;1HA\033[23;1HB\033[23;80H\033[L",
         CHECK(EXPECT_EQ(s.text(22), ""); EXPECT_EQ(s.text(23), "B"))},
        {"IL through the bottom margin", "\033[4;1Hfour\033[5;1Hfive\033[24;1Hlast\033[5;10H\033[99L",
         CHECK(EXPECT_EQ(s.text(3), "four"); for (int row = 4; row < 24; ++row) EXPECT_EQ(s.text(row), "") << row)},
        {"DL through the region's bottom", "\033[2;5r\033[3;1Hthree\033[5;1Hfive\033[6;1Hsix\033[3;80H\033[9M",
         CHECK(EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(4), ""); EXPECT_EQ(s.text(5), "six"))},
        {"IL below the region", "\033[1;10r\033[12;1HA\033[12;1H\033[L", CHECK(EXPECT_EQ(s.text(11), "A"))},
        {"DL", "\033[1;1HA\033[2;1HB\033[3;1HC\033[1;1H\033[2M", CHECK(EXPECT_EQ(s.text(0), "C"); EXPECT_EQ(s.text(1), ""))},
        {"DCH", "abcdef\033[1;2H\033[2P", CHECK(EXPECT_EQ(s.text(0), "adef"))},
        {"DCH past the row", "abcdef\033[1;2H\033[999P", CHECK(EXPECT_EQ(s.text(0), "a"))},
        {"ECH", "abcdef\033[1;2H\033[2X", CHECK(EXPECT_EQ(s.text(0), "a  def"); EXPECT_EQ(s.CursorColumn, 1))},
        {"ECH into the next row", "\033[2;1Habcd\033[1;79H\033[5X", CHECK(EXPECT_EQ(s.text(1), "   d"))},
        {"ECH at the last cell", "\033[24;79Hab\033[24;79H\033[32767X", CHECK(EXPECT_EQ(s.text(23), ""))},
        {"DA VT220", "\033[c\033[0c", CHECK(EXPECT_EQ(s.Sent, "\033[?62;2;6c\033[?62;2;6c"))},
        {"DA VT100", "\033[1c", CHECK(EXPECT_EQ(s.Sent, "\033[?1;2c")), "vt100"},
        {"secondary DA", "\033[>c\033[>0c\033[>1c", CHECK(EXPECT_EQ(s.Sent, "\033[>1;10;0c\033[>1;10;0c"))},
        {"secondary DA VT100", "\033[>c", CHECK(EXPECT_EQ(s.Sent, "\033[>1;10;0c")), "vt100"},
        {"secondary DA gives way to an ESC", "\033[5;1H\033[>\033[Ax", CHECK(EXPECT_EQ(s.Sent, ""); EXPECT_EQ(s.text(3), "x"))},
        {"DSR 5", "\033[5n", CHECK(EXPECT_EQ(s.Sent, "\033[0n"))},
        {"CPR", "\033[5;10H\033[6n", CHECK(EXPECT_EQ(s.Sent, "\033[5;10R"))},
        {"CPR counts from the screen top in origin mode", "\033[3;20r\033[?6h\033[2;5H\033[6n", CHECK(EXPECT_EQ(s.Sent, "\033[4;5R"))},
        {"DSR other", "\033[7n", CHECK(EXPECT_EQ(s.Sent, ""))},
        {"keyboard status", "\033[?25n\033[2h\033[?25n", CHECK(EXPECT_EQ(s.Sent, "\033[?20n\033[?21n"))},
        {"language ASCII", "\033[?26n", CHECK(EXPECT_EQ(s.Sent, "\033[?27;1n"))},
        {"language German", "\033(K\033[?26n", CHECK(EXPECT_EQ(s.Sent, "\033[?27;7n"))},
        {"language Spanish", "\033(Z\033[?26n", CHECK(EXPECT_EQ(s.Sent, "\033[?27;15n"))},
        {"language of graphics", "\033(0\033[?26n", CHECK(EXPECT_EQ(s.Sent, "\033[?27;0n"))},
        {"SGR bits", "\033[1;4;5mX\033[22;24mY\033[25mZ", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal | ATTR_BOLD | ATTR_UNDERLINE | ATTR_BLINK);
                                                                  EXPECT_EQ(s.attribute(0, 1), kNormal | ATTR_BLINK);
                                                                  EXPECT_EQ(s.attribute(0, 2), kNormal))},
        {"SGR colours become the pair", "\033[31mX\033[0mY\033[K", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x10); EXPECT_EQ(s.attribute(0, 1), 0x10);
                                                                      EXPECT_EQ(s.attribute(0, 5), 0x10); EXPECT_EQ(s.VtForeground, 1))},
        {"SGR 7 twice then 27", "\033[7mX\033[7m\033[27mY", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07); EXPECT_EQ(s.attribute(0, 1), kNormal))},
        {"SGR 0 after 7", "\033[7m\033[0mY", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.State.ColoursNotReversed, 1))},
        {"SGR none", "\033[1m\033[mY", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal))},
        {"SGR unknown", "\033[1;99mY", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal | ATTR_BOLD))},
        {"DECSTBM homes", "\033[5;5H\033[3;20r", CHECK(EXPECT_EQ(s.CursorRow, 0); EXPECT_EQ(s.State.TopMargin, 2);
                                                     EXPECT_EQ(s.State.BottomMargin, 19))},
        {"DECSTBM in origin mode", "\033[?6h\033[3;20r", CHECK(EXPECT_EQ(s.CursorRow, 2))},
        {"DECSTBM 5;3 changes nothing", "\033[5;5H\033[5;3r", CHECK(EXPECT_EQ(s.CursorRow, 4); EXPECT_EQ(s.State.BottomMargin, 23))},
        {"DECSTBM 0;0 is the whole screen", "\033[3;5r\033[0;0r", CHECK(EXPECT_EQ(s.State.TopMargin, 0); EXPECT_EQ(s.State.BottomMargin, 23))},
        {"DECSTBM past the screen", "\033[3;25r", CHECK(EXPECT_EQ(s.State.BottomMargin, 23); EXPECT_EQ(s.State.TopMargin, 0))},
        {"TBC 3", "\033[3g\tx", CHECK(EXPECT_EQ(s.text(0), " x"))},
        {"SM and RM", "\033[2;4;12;20h", CHECK(EXPECT_EQ(s.State.KeyboardLocked, 1); EXPECT_EQ(s.State.InsertMode, 1);
                                                EXPECT_EQ(s.State.FormatEffectors, 0); EXPECT_EQ(s.State.NewlineMode, 1))},
        {"RM", "\033[2;4;12;20h\033[2;4;12;20l", CHECK(EXPECT_EQ(s.State.KeyboardLocked, 0); EXPECT_EQ(s.State.InsertMode, 0);
                                                        EXPECT_EQ(s.State.FormatEffectors, 1); EXPECT_EQ(s.State.NewlineMode, 0))},
        {"DECLL and DECTST", "\033[1q\033[2;1yx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"DECSCA in VT220 mode", "X\033[1;1H\033[1\"q\033[J\033[2K\033[?J\033[2J", CHECK(EXPECT_EQ(s.text(0), "X"); EXPECT_EQ(s.cell(0, 0).EraseWord, 0))},
        {"DECSCA in VT100 mode", "X\033[1;1H\033[1\"q\033[J", CHECK(EXPECT_EQ(s.text(0), "")), "vt100"},
        {"DECSCA 2 and 0", "XY\033[1;1H\033[1\"q\033[1;2H\033[1\"q\033[2\"q\033[0\"q",
         CHECK(EXPECT_EQ(s.cell(0, 0).EraseWord, 1); EXPECT_EQ(s.cell(0, 1).EraseWord, 1))},
        {"DECSCL", "\033[62;1\"p", CHECK(EXPECT_EQ(s.State.Level, 3))},
        {"DECSCL eight-bit", "\033[62\"p", CHECK(EXPECT_EQ(s.State.Level, 4))},
        {"DECSCL in VT100 mode", "\033[62;1\"p", CHECK(EXPECT_EQ(s.State.Level, 2)), "vt100"},
        {"DECSCL 61", "\033[62\"p\033[61\"p", CHECK(EXPECT_EQ(s.State.Level, 2))},
        {"DECSTR", "\033[?6h\033[4h\033[?7h\033[2h\033[20h\033=\033(0\033[31;44m\033[7m\033[5;5H\033[1\"q\033[!p",
         CHECK(EXPECT_EQ(s.State.OriginMode, 0); EXPECT_EQ(s.State.InsertMode, 0); EXPECT_EQ(s.State.Autowrap, 0);
               EXPECT_EQ(s.State.KeyboardLocked, 0); EXPECT_EQ(s.State.NewlineMode, 0); EXPECT_EQ(s.State.KeypadMode, 2);
               EXPECT_EQ(s.State.GL, 1); EXPECT_EQ(s.State.G[2], 0); EXPECT_EQ(s.State.Attribute, kNormal);
               EXPECT_EQ(s.VtForeground, 7); EXPECT_EQ(s.CursorRow, 0); EXPECT_EQ(s.CursorColumn, 0);
               EXPECT_EQ(s.cell(4, 4).EraseWord, 1))},
        {"cursor keys", "\033[?1h", CHECK(EXPECT_EQ(s.State.CursorKeysApplication, 1))},
        {"132 columns from the host", "abc\033[?3hx", CHECK(EXPECT_EQ(s.Columns, 132); EXPECT_EQ(s.text(0), "x");
                                                             EXPECT_EQ(s.State.Columns132, 1))},
        {"and back", "\033[?3h\033[1;130Hx\033[?3l\033[200Cy", CHECK(EXPECT_EQ(s.Columns, 80); EXPECT_EQ(s.cell(0, 79).Character, 'y'))},
        {"132 columns resets the margins", "\033[3;5r\033[?3h", CHECK(EXPECT_EQ(s.State.TopMargin, 0); EXPECT_EQ(s.State.BottomMargin, 23))},
        {"reverse screen", "X\033[?5hY\033[K", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07); EXPECT_EQ(s.attribute(0, 1), 0x07);
                                                    EXPECT_EQ(s.attribute(0, 10), 0x07); EXPECT_EQ(s.ReverseScreen, 1))},
        {"normal screen", "X\033[?5h\033[?5lY", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.attribute(0, 1), kNormal);
                                                      EXPECT_EQ(s.ReverseScreen, 0))},
        {"origin mode off homes", "\033[3;20r\033[?6h\033[5;5H\033[?6l", CHECK(EXPECT_EQ(s.CursorRow, 0); EXPECT_EQ(s.CursorColumn, 0))},
        {"print modes", "\033[?18;19h", CHECK(EXPECT_EQ(s.State.PrintFormFeed, 1); EXPECT_EQ(s.State.PrintExtent, 1))},
        {"cursor hidden and shown", "\033[?25l", CHECK(EXPECT_EQ(s.State.CursorVisible, 0))},
        {"accepted modes", "\033[?8;42h\033[?8;42lx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"DECSED and DECSEL", "abcd\r\nefgh\033[1;3H\033[?K\033[2;2H\033[?1J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "  gh"))},
        {"auto print mode", "\033[?5i", CHECK(EXPECT_EQ(s.State.AutoPrint, 1))},
        {"private final unknown", "\033[?5zx", CHECK(EXPECT_EQ(s.text(0), "x"))},
    };
    RunTable(table);
}

// Green on blue gives 2 and 4, so the normal attribute is 0x24. With a bold colour configured,
// bold shows as a colour and not as ATTR_BOLD: yellow gives 0x34. The black bold background leaves
// the blue in place, and SGR 22 brings back 0x24.
TEST(VtReceive, BoldColours) {
    ConfigDir etc("bold_colours");
    etc.write("bold.cfg", "[VT220 COLOR]\nFG=Green\nBG=Blue\nBoldFg=Yellow\nBoldBg=black\n");
    const std::string dir = etc.path();
    // The directory name is captured by reference, which holds because it outlives the table and
    // the RunTable call in this test.
    VtSetup before = [&dir](VtSession& s) {
        s.f.shell.etc = dir;
        SetRecordText(s.record().ConfigurationFile, "bold.cfg");
    };
    std::vector<Case> table = {
        {"bold changes colours", "\033[1mX\033[22mY", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x34); EXPECT_EQ(s.attribute(0, 1), 0x24))},
        {"erase in the configured pair", "\033[K", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x24))},
    };
    // All rows share one setup, so it is put in here and not written out in each.
    for (Case& c : table)
        c.before = before;
    RunTable(table);
}

// A switch of columns by the host clears the screen, as the control sequence table shows. With
// KeepScreenFlag set the same sequence keeps the characters and the cursor.
TEST(VtReceive, ColumnSwitchFromTheOptionsItem) {
    VtSession s;
    // The bottom margin 100 lies past the screen, so this request is refused. Had it been taken,
    // the cursor would have gone home and would not be found in column 7, just after def.
    s.feed("abc\033[2;5Hdef\033[5;100r");
    // The flag is global and is set for this one feed only, so that it does not change how other
    // streams are handled.
    KeepScreenFlag = 1;
    s.feed("\033[?3h");
    KeepScreenFlag = 0;
    VtSnapshot wide = s.snapshot();
    EXPECT_EQ(wide.Columns, 132);
    EXPECT_EQ(wide.text(0), "abc");
    EXPECT_EQ(wide.text(1), "    def");
    EXPECT_EQ(wide.CursorColumn, 7);
    // The text starts at index 119 and leaves the cursor at 122. Going back to 80 columns must cut
    // the text off and clamp the cursor to 79, with def untouched on the same row.
    s.feed("\033[2;120Hxyz");
    KeepScreenFlag = 1;
    s.feed("\033[?3l");
    KeepScreenFlag = 0;
    VtSnapshot narrow = s.snapshot();
    EXPECT_EQ(narrow.Columns, 80);
    EXPECT_EQ(narrow.text(1), "    def");
    EXPECT_EQ(narrow.CursorColumn, 79);
    EXPECT_EQ(narrow.CursorRow, 1);
}

// The switch to 132 columns needs new memory. When that is refused, the width, the mode flag, the
// screen and the cursor must all stay, so the x follows directly on abc.
TEST(VtReceive, ColumnSwitchWithoutMemoryChangesNothing) {
    VtSession s;
    s.feed("abc");
    // With the limit at the present count, the very next allocation fails.
    s.f.memory.failFrom = s.f.memory.allocations;
    s.feed("\033[?3hx");
    // Allocations are let through again before the snapshot is taken and the session closed.
    s.f.memory.failFrom = -1;
    VtSnapshot shot = s.snapshot();
    EXPECT_EQ(shot.Columns, 80);
    EXPECT_EQ(shot.State.Columns132, 0);
    EXPECT_EQ(shot.text(0), "abcx");
}

// Whatever the numbers in a stream, the cursor must end inside the grid and the parameter index
// must not pass VT_PARAMETERS. No exact screen is expected here, just these limits and the same
// result for each way of cutting the stream.
TEST(VtReceive, BadInputStaysInTheGrid) {
    // 40000 and 99999 do not fit a signed 16-bit number, so a careless conversion would turn them
    // negative. The other rows have too many parameters, margins that are zero, reversed or too
    // large, and sequences that break off before their end.
    const std::vector<std::string> streams = {
        "\033[99999A\033[99999B\033[99999C\033[99999D\033[40000B\033[40000Cx",
        "\033[12;1H\033[40000L\033[40000M\033[40000@\033[40000P\033[40000X",
        "\033[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25m\033[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;7h",
        "\033[0;0r\033[5;3r\033[99999;99999r\033[99999;99999Hx",
        "\2332Jx", "\033Pabc", "\033[?2l\033Y", "\033[?2l\033Y!",
    };
    for (const std::string& stream : streams) {
        SCOPED_TRACE(stream);
        // Declared outside the inner block, because the limits are checked after the session has
        // closed and before the split runs open their own.
        VtSnapshot shot;
        {
            VtSession s;
            s.feed(stream);
            shot = s.snapshot();
        }
        EXPECT_GE(shot.CursorColumn, 0);
        EXPECT_LT(shot.CursorColumn, shot.Columns);
        EXPECT_LT(shot.CursorRow, shot.Rows);
        // The index may equal VT_PARAMETERS, which is where it rests when the list is full.
        EXPECT_LE(shot.State.ParameterIndex, VT_PARAMETERS);
        EXPECT_EQ(SplitInvariance(stream, [] { return std::make_unique<VtSession>(); }), "");
    }
    // The 21st and later parameters are ignored: ?7 as the 25th changes nothing.
    VtSession s;
    // Autowrap is turned off first, because it is on by default and a 7 taken from the end of the
    // list would otherwise go unseen.
    s.feed("\033[?7l\033[?1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;7h");
    EXPECT_EQ(s.snapshot().State.Autowrap, 0);
}

// Each corpus file is a stream with two bytes in front. There is no expected screen for them; the
// whole stream and its pieces just have to agree.
TEST(VtReceive, FuzzCorpusIsSplitInvariant) {
    const std::string dir = TARNWELL_FIXTURES "/telnet/engine/corpus/vt_receive";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string data = ReadWholeFile(entry.path().string());
        // A file shorter than the two leading bytes holds no stream and would make substr throw
        // when it is empty.
        if (data.size() < 2)
            continue;
        ++seeds;
        SCOPED_TRACE(entry.path().filename().string());
        // Bit 0 of the first byte chooses the emulator and bit 1 the seven-bit setting: 3 means
        // vt100 with eight-bit controls off. Taking the bits as bool turns the value 2 into 1, as
        // the record expects. The second byte is skipped along with the first.
        const bool vt100 = data[0] & 1, sevenBit = data[0] & 2;
        EXPECT_EQ(SplitInvariance(data.substr(2), [&] {
                      return std::make_unique<VtSession>(vt100 ? "vt100" : "vt220", [sevenBit](VtSession& v) {
                          v.record().VT220No8Bit1 = sevenBit;
                      });
                  }),
                  "");
    }
    // Without this an empty corpus directory would pass with nothing tried.
    EXPECT_GT(seeds, 0);
}
