// The ANSI receive parser: tables of streams, each checked for grid, attributes, cursor,
// modes and replies, then fed split at every byte and in random chunks to the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
using Snap = AnsiSession::Snapshot;
// The foreground colour is in the high four bits and the background in the low four: green on
// blue, 32;44, gives 0x24. Swapping the halves for reverse turns 0x70 into 0x07.
const uint16_t kNormal = 0x70;   // white on black

// A stream and a function that inspects the result. The same stream is also replayed in pieces, so
// it must give the same outcome however it is cut.
struct Case {
    const char* name;
    // A std::string, so a stream may contain zero bytes; such a literal has to be given with its
    // length, or it would end at the first zero. An octal escape takes at most three digits, so
    // \0337 is ESC followed by the character 7.
    std::string stream;
    std::function<void(const Snap&)> check;
    AnsiSession::Setup before = nullptr;
};

// Runs each row twice over: first the whole stream in one feed with the row's own checks, then
// through SplitInvariance, which finds parser state that is lost between two receives.
void RunTable(const std::vector<Case>& table) {
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this session before SplitInvariance builds others, so two
            // sessions of one row are not alive together.
            AnsiSession s("ansi", c.before);
            // A failure leaves RunTable altogether; the rows after it are then not checked.
            ASSERT_EQ(s.opened, 1);
            s.feed(c.stream);
            c.check(s.snapshot());
        }
        // The callback builds a new session for each way of cutting the stream, with the same
        // setup as above, so that no run starts from another's screen or modes.
        std::string split =
            SplitInvariance(c.stream, [&c] { return std::make_unique<AnsiSession>("ansi", c.before); });
        // An empty string means that all the ways of cutting agreed; otherwise the text is shown
        // in the failure.
        EXPECT_EQ(split, "") << c.name;
    }
}

// Labels the first n rows row0, row1 and so on. Each is placed by a cursor position sequence,
// which counts from 1, so filling all 25 rows scrolls nothing. The cursor is left behind the last
// label: after Rows(25) it is on the last row, where one LF scrolls the grid.
std::string Rows(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "\033[" + std::to_string(i + 1) + ";1Hrow" + std::to_string(i);
    return s;
}

// Variadic because a body may hold commas outside parentheses, as the want[] initialiser does; a
// macro with one parameter would split there. The bodies rely on the parameter being called s, and
// the lambda captures nothing.
#define CHECK(...) [](const Snap& s) { __VA_ARGS__; }
}  // namespace

// Covers text and controls outside any sequence. A character in the last column doesn't wrap at
// once: after 80 characters the cursor is still at column 79 with PendingWrap 1, and the 81st goes
// to row 1 and leaves the cursor at column 1. On the bottom of a region the wrap scrolls: with
// region 3;5 and AB written from row 5, column 80, A ends up on grid row 3 and B starts row 4,
// while row 0 stays. Below the region the wrap only moves down.
TEST(AnsiReceive, Ground) {
    // Tab stops start at every eighth column. Setting one at column 4 and clearing the one at
    // column 8 puts x at 4 and y at 16. With no stops left, HT moves one column. An LF on the
    // bottom of region 2;4 drops row1, moves row2 and row3 up and blanks grid row 3, with row4
    // untouched. Below a region, LF stops at row 24 without scrolling.
    RunTable({
        {"plain text", "hello", CHECK(EXPECT_EQ(s.text(0), "hello"); EXPECT_EQ(s.CursorColumn, 5);
                                       EXPECT_EQ(s.attribute(0, 0), kNormal))},
        {"controls below 32 are dropped", std::string("a\0\001\006\020\030\032\034b", 10), CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"BEL, DEL", "a\007\177b", CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"BS and CR", "abc\b\bX\rY", CHECK(EXPECT_EQ(s.text(0), "YXc"); EXPECT_EQ(s.CursorColumn, 1))},
        {"BS in column 0", "\bx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"LF, VT, FF keep the column", "ab\ncd\013e\014f", CHECK(EXPECT_EQ(s.text(1), "  cd"); EXPECT_EQ(s.text(2), "    e");
                                                                EXPECT_EQ(s.text(3), "     f"))},
        {"newline mode returns to column 0", "\033[20hab\ncd\033Def", CHECK(EXPECT_EQ(s.text(1), "cd");
                                                                         EXPECT_EQ(s.text(2), "  ef"))},
        {"newline mode off again", "\033[20h\033[20lab\ncd", CHECK(EXPECT_EQ(s.text(1), "  cd"))},
        {"HT to the next stop", "\tx\ty", CHECK(EXPECT_EQ(s.text(0), "        x       y"))},
        {"HT without further stops moves one right", "\033[3g\tx", CHECK(EXPECT_EQ(s.text(0), " x"))},
        {"HT in the last column", "\033[1;80H\tx", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'x'); EXPECT_EQ(s.CursorColumn, 79))},
        {"HTS and TBC 0", "\033[1;5H\033H\033[1;9H\033[g\033[1;1H\tx\ty",
         CHECK(EXPECT_EQ(s.text(0), "    x           y"))},
        {"SO and SI switch G1 and G0", "\016q\017q", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xC4);
                                                       EXPECT_EQ(s.cell(0, 1).Character, 'q'))},
        {"line drawing", "\033(0lqk_x~`\033(Bq", CHECK(const uint8_t want[] = {0xDA, 0xC4, 0xBF, 0x20, 0xB3, 0xFA, 0x04, 'q'};
                                                    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.cell(0, i).Character, want[i]))},
        {"line drawing below 95 goes through the table", "\033(0A\264", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'A');
                                                                              EXPECT_EQ(s.cell(0, 1).Character, 39))},
        {"line drawing prints low codes", std::string("\033(0\001", 4), CHECK(EXPECT_EQ(s.cell(0, 0).Character, 1))},
        {"UK pound", "\033(A#\033(B#", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 163); EXPECT_EQ(s.cell(0, 1).Character, '#'))},
        {"inbound translation", "\264", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 39))},
        {"81 characters wrap", std::string(81, 'a'), CHECK(EXPECT_EQ(s.text(0), std::string(80, 'a')); EXPECT_EQ(s.text(1), "a");
                                                             EXPECT_EQ(s.CursorColumn, 1); EXPECT_EQ(s.CursorRow, 1))},
        {"80 characters wait in the last column", std::string(80, 'a'), CHECK(EXPECT_EQ(s.CursorColumn, 79);
                                                                               EXPECT_EQ(s.S.PendingWrap, 1))},
        {"without autowrap the 81st overwrites", "\033[?7l" + std::string(80, 'a') + "Z",
         CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'Z'); EXPECT_EQ(s.text(1), ""))},
        {"wrap on the region's bottom scrolls the region", "\033[1;1Hkeep\033[3;5r\033[5;80HAB",
         CHECK(EXPECT_EQ(s.text(0), "keep"); EXPECT_EQ(s.cell(3, 79).Character, 'A'); EXPECT_EQ(s.text(4), "B");
               EXPECT_EQ(s.CursorRow, 4))},
        {"wrap below the region moves down without scrolling", "\033[1;10r\033[20;1Hstart\033[20;80HAB",
         CHECK(EXPECT_EQ(s.text(19).substr(0, 5), "start"); EXPECT_EQ(s.cell(19, 79).Character, 'A');
               EXPECT_EQ(s.text(20), "B"); EXPECT_EQ(s.CursorRow, 20))},
        {"wrap on the last row below the region", "\033[1;10r\033[25;80HAB",
         CHECK(EXPECT_EQ(s.cell(24, 0).Character, 'B'); EXPECT_EQ(s.cell(24, 79).Character, 'A'); EXPECT_EQ(s.CursorRow, 24))},
        {"LF on the region's bottom scrolls only the region", Rows(6) + "\033[2;4r\033[4;1H\n",
         CHECK(EXPECT_EQ(s.text(0), "row0"); EXPECT_EQ(s.text(1), "row2"); EXPECT_EQ(s.text(2), "row3");
               EXPECT_EQ(s.text(3), ""); EXPECT_EQ(s.text(4), "row4"); EXPECT_EQ(s.CursorRow, 3))},
        {"LF below the region stops at the last row", "\033[1;10r\033[24;1HA\n\nB",
         CHECK(EXPECT_EQ(s.text(24), " B"); EXPECT_EQ(s.text(23), "A"))},
        {"LF on the last row scrolls the whole grid", Rows(25) + "\n", CHECK(EXPECT_EQ(s.text(0), "row1");
                                                                            EXPECT_EQ(s.text(24), ""))},
    });
}

// Covers sequences of ESC and a final, with or without an intermediate. ESC 7 keeps position,
// rendition and character set, and ESC 8 brings them back: q returns to row 4, column 9 in bold,
// as a line character. ESC M on the top of the region scrolls it down; with the cursor on row 0
// above region 3;6, the region also scrolls, from row 2 to row 3 for "mid", while the cursor
// stays.
TEST(AnsiReceive, Escapes) {
    // CAN drops an unfinished sequence; SUB also writes character 168 at the cursor without moving
    // it, so the next character overwrites it. In the designation row, a takes column 0, SUB marks
    // column 1, and the ESC inside the third designation starts a move of 2 to column 3, where b
    // and c follow. RIS resets region, modes, character sets, tab stops and rendition, but the
    // reverse screen outlives it.
    RunTable({
        {"ESC 7 and ESC 8", "\033[5;10H\033[1m\033(0\0337\033[H\033[0m\033(Bx\0338q",
         CHECK(EXPECT_EQ(s.cell(4, 9).Character, 0xC4); EXPECT_EQ(s.attribute(4, 9), kNormal | ATTR_BOLD);
               EXPECT_EQ(s.cell(0, 0).Character, 'x'))},
        {"ESC 8 brings autowrap back", "\0337\033[?7l\0338" + std::string(81, 'a'), CHECK(EXPECT_EQ(s.text(1), "a"))},
        {"ESC D indexes, ESC E next line", "ab\033Dc\033Ed", CHECK(EXPECT_EQ(s.text(1), "  c"); EXPECT_EQ(s.text(2), "d"))},
        {"ESC M in the region moves up", "\033[5;1H\033Mx", CHECK(EXPECT_EQ(s.text(3), "x"))},
        {"ESC M on the top row scrolls down", Rows(3) + "\033[1;1H\033M", CHECK(EXPECT_EQ(s.text(0), "");
                                                                                 EXPECT_EQ(s.text(1), "row0"))},
        {"ESC M above the region scrolls the region", "\033[3;1Hmid\033[3;6r\033[1;1H\033Mx",
         CHECK(EXPECT_EQ(s.text(0), "x"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), "mid"))},
        {"ESC Z identifies", "\033Z", CHECK(EXPECT_EQ(s.Sent, "\033[?1;2c"))},
        {"ESC < stays for the next final", "\033<Zx", CHECK(EXPECT_EQ(s.Sent, "\033[?1;2c"); EXPECT_EQ(s.text(0), "x"))},
        {"ESC = and ESC > do nothing", "\033=\033>x", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"ESC H sets a stop", "\033[1;4H\033H\r\tx", CHECK(EXPECT_EQ(s.text(0), "   x"))},
        {"unknown escape final dropped", "\033Qx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"CAN ends an escape", "\033\030x", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"SUB writes 168 in place", "ab\033\032", CHECK(EXPECT_EQ(s.cell(0, 2).Character, 168); EXPECT_EQ(s.CursorColumn, 2))},
        {"ESC ESC starts again", "\033\033[3Cx", CHECK(EXPECT_EQ(s.text(0), "   x"))},
        {"G0 designations", "\033(0q\033(Aq#\033(Bq\033(1q\033(2q", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xC4);
                                                                       EXPECT_EQ(s.cell(0, 2).Character, 163);
                                                                       EXPECT_EQ(s.text(0).substr(3), "qqq"))},
        {"G1 designations leave the current set", "\033)A\016#\017\033)B\016q", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 163);
                                                                              EXPECT_EQ(s.cell(0, 1).Character, 'q'))},
        {"designation: CAN, SUB, ESC, other", "\033(\030a\033)\032\033(\033[2Cb\033(Zc",
         CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'a'); EXPECT_EQ(s.cell(0, 1).Character, 168);
               EXPECT_EQ(s.text(0).substr(3), "bc"); EXPECT_EQ(s.S.G0, ANSI_SET_US))},
        {"ESC # finals", "\033#3\033#8\033#\030a\033#\032\033#Qb\033#\033[Cc",
         CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'a'); EXPECT_EQ(s.cell(0, 1).Character, 'b');
               EXPECT_EQ(s.cell(0, 3).Character, 'c'))},
        {"RIS", "\033[5;10r\033[?6h\033[20h\033[?7l\033(0\033)A\033[31;1mabc\033[3g\033c",
         CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.CursorColumn, 0); EXPECT_EQ(s.CursorRow, 0);
               EXPECT_EQ(s.S.Top, 0); EXPECT_EQ(s.S.Bottom, 24); EXPECT_EQ(s.S.OriginMode, 0);
               EXPECT_EQ(s.S.NewlineMode, 0); EXPECT_EQ(s.S.Autowrap, 1); EXPECT_EQ(s.S.CharacterSet, 1);
               EXPECT_EQ(s.S.G0, 1); EXPECT_EQ(s.S.G1, 2); EXPECT_EQ(s.S.TabStops[8], 1);
               EXPECT_EQ(s.S.Attribute, kNormal); EXPECT_EQ(s.attribute(0, 0), kNormal))},
        {"RIS keeps the reverse screen", "\033[?5h\033c", CHECK(EXPECT_EQ(s.S.ReverseScreen, 1); EXPECT_EQ(s.ReverseScreen, 1))},
    });
}

// Parameters count from 1 and the grid from 0, so 5;10r gives Top 4 and Bottom 9. A missing or
// zero count is 1. Vertical moves end at the region's edges even from outside: one step up from
// row 1 with region 5;10 lands on row 4, further down. IL inside region 2;5 with a count of 2 on
// grid row 2 blanks rows 2 and 3, moves row2 to row 4 and loses row3 and row4; row5 lies outside
// and stays.
TEST(AnsiReceive, ControlSequences) {
    // A region whose top is below its bottom, or that reaches past row 25, is refused and the
    // former one stays. In origin mode rows count from the region's top and are held inside it:
    // with 20;22, a request for row 9 ends on grid row 21. ED 2 also homes the cursor and resets
    // the rendition, to 0x07 while the screen is reversed. After CAN, the rest of a sequence is
    // plain text, which is why A appears on the screen.
    RunTable({
        {"CUU stops at the region's top", "\033[3;10r\033[8;5H\033[99A", CHECK(EXPECT_EQ(s.CursorRow, 2))},
        {"CUU above the region goes to its top", "\033[5;10r\033[2;1H\033[A", CHECK(EXPECT_EQ(s.CursorRow, 4))},
        {"CUU 0 counts as 1", "\033[5;1H\033[0A", CHECK(EXPECT_EQ(s.CursorRow, 3))},
        {"CUD stops at the region's bottom", "\033[3;10r\033[5;1H\033[99B", CHECK(EXPECT_EQ(s.CursorRow, 9))},
        {"CUD below the region goes to its bottom", "\033[3;10r\033[20;1H\033[B", CHECK(EXPECT_EQ(s.CursorRow, 9))},
        {"CUF and CUB stop at the edges", "\033[5C\033[2Dx\033[200C\033[Cy\r\033[300D\033[Dz",
         CHECK(EXPECT_EQ(s.cell(0, 3).Character, 'x'); EXPECT_EQ(s.cell(0, 79).Character, 'y'); EXPECT_EQ(s.cell(0, 0).Character, 'z'))},
        {"CUP and HVP", "\033[3;7Hx\033[4;2fy\033[Hz", CHECK(EXPECT_EQ(s.cell(2, 6).Character, 'x'); EXPECT_EQ(s.cell(3, 1).Character, 'y');
                                                       EXPECT_EQ(s.cell(0, 0).Character, 'z'))},
        {"CUP is held to 25 rows and 80 columns", "\033[99;99Hx", CHECK(EXPECT_EQ(s.cell(24, 79).Character, 'x'))},
        {"ED 0, 1, 2", "abc\r\ndef\r\nghi\033[2;2H\033[J", CHECK(EXPECT_EQ(s.text(0), "abc"); EXPECT_EQ(s.text(1), "d");
                                                            EXPECT_EQ(s.text(2), ""))},
        {"ED 1", "abc\r\ndef\r\nghi\033[2;2H\033[1J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "  f");
                                                             EXPECT_EQ(s.text(2), "ghi"))},
        {"ED 2 clears and homes", "abc\033[31m\033[2J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.CursorColumn, 0);
                                                              EXPECT_EQ(s.S.Attribute, kNormal); EXPECT_EQ(s.attribute(0, 1), kNormal))},
        {"ED 2 with the reverse screen", "\033[?5h\033[2J", CHECK(EXPECT_EQ(s.S.Attribute, 0x07); EXPECT_EQ(s.attribute(3, 3), 0x07))},
        {"ED 3 does nothing", "abc\033[3J", CHECK(EXPECT_EQ(s.text(0), "abc"))},
        {"EL 0, 1, 2, 3", "abcdef\033[1;3H\033[K\r\nabcdef\033[2;3H\033[1K\r\nabcdef\033[2K\r\nabc\033[3K",
         CHECK(EXPECT_EQ(s.text(0), "ab"); EXPECT_EQ(s.text(1), "   def"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), "abc"))},
        {"IL inserts blank rows to the region's bottom", Rows(6) + "\033[2;5r\033[3;4H\033[2L",
         CHECK(EXPECT_EQ(s.text(1), "row1"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), ""); EXPECT_EQ(s.text(4), "row2");
               EXPECT_EQ(s.text(5), "row5"); EXPECT_EQ(s.CursorColumn, 0))},
        {"IL count held to the region", Rows(6) + "\033[2;5r\033[4;1H\033[99L",
         CHECK(EXPECT_EQ(s.text(3), ""); EXPECT_EQ(s.text(4), "row3"); EXPECT_EQ(s.text(5), "row5"))},
        {"IL outside the region does nothing", Rows(6) + "\033[2;4r\033[6;3H\033[L", CHECK(EXPECT_EQ(s.text(5), "row5");
                                                                                           EXPECT_EQ(s.CursorColumn, 2))},
        {"DL pulls rows up inside the region", Rows(6) + "\033[2;5r\033[2;1H\033[M",
         CHECK(EXPECT_EQ(s.text(1), "row2"); EXPECT_EQ(s.text(3), "row4"); EXPECT_EQ(s.text(4), ""); EXPECT_EQ(s.text(5), "row5"))},
        {"DA", "\033[c", CHECK(EXPECT_EQ(s.Sent, "\033[?1;2c"))},
        {"DSR 5, 6, other", "\033[5;10H\033[0n\033[5n\033[6n\033[7n", CHECK(EXPECT_EQ(s.Sent, "\033[0n\033[5;10R"))},
        {"TBC 3 clears every stop", "\033[3g\tx", CHECK(EXPECT_EQ(s.text(0), " x"))},
        {"SM and RM with 20 among others", "\033[4;20h", CHECK(EXPECT_EQ(s.S.NewlineMode, 1))},
        {"DECSTBM", "\033[5;10r", CHECK(EXPECT_EQ(s.S.Top, 4); EXPECT_EQ(s.S.Bottom, 9); EXPECT_EQ(s.CursorRow, 0))},
        {"DECSTBM refused", "\033[5;10r\033[9;4r\033[0;26r", CHECK(EXPECT_EQ(s.S.Top, 4); EXPECT_EQ(s.S.Bottom, 9))},
        {"DECSTBM without parameters resets", "\033[5;10r\033[r", CHECK(EXPECT_EQ(s.S.Top, 0); EXPECT_EQ(s.S.Bottom, 24))},
        {"CSI s and u", "\033[5;10H\033[s\033[Hx\033[uy", CHECK(EXPECT_EQ(s.cell(4, 9).Character, 'y'))},
        {"DECLL q accepted", "\033[1qx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"origin mode", "\033[5;10r\033[?6h", CHECK(EXPECT_EQ(s.CursorRow, 4); EXPECT_EQ(s.CursorColumn, 0))},
        {"origin mode CUP 1;1 stays", "\033[5;10r\033[?6h\033[1;1Hx", CHECK(EXPECT_EQ(s.cell(4, 0).Character, 'x'))},
        {"origin mode CUP is held to the region", "\033[20;22r\033[?6h\033[0;0H\033[9;5Hx", CHECK(EXPECT_EQ(s.cell(21, 4).Character, 'x'))},
        {"origin mode off homes", "\033[5;10r\033[?6h\033[?6l", CHECK(EXPECT_EQ(s.CursorRow, 0))},
        {"DECAWM", "\033[?7l", CHECK(EXPECT_EQ(s.S.Autowrap, 0))},
        {"modes without effect", "\033[?1h\033[?3h\033[?8h\033[?9hx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"private: SUB, ESC, CAN, n, other", "\033[?\032\033[?\033[2Ca\033[?\030b\033[?5nc\033[?Zd",
         CHECK(EXPECT_EQ(s.cell(0, 0).Character, 168); EXPECT_EQ(s.text(0).substr(2), "abcd"))},
        {"unknown final ends the sequence", "\033[1Ex", CHECK(EXPECT_EQ(s.text(0), "x"); EXPECT_EQ(s.CursorRow, 0))},
        {"CAN and SUB end a sequence", "\033[3\030A\033[\032", CHECK(EXPECT_EQ(s.text(0), "A\250"); EXPECT_EQ(s.CursorColumn, 1))},
        {"ESC inside a sequence starts another", "\033[5\033[2Cx", CHECK(EXPECT_EQ(s.text(0), "  x"))},
        {"intermediates stay in the sequence", "\033[ 2Cx", CHECK(EXPECT_EQ(s.text(0), "  x"))},
    });
}

// Rendition 7 swaps the colour halves and sets a guard, so a second 7 does nothing: red is 0x10,
// and 31;7;7 gives 0x01, not 0x10 again. 27 swaps back only while the guard is set, and 0 clears
// it, so a later 7 swaps anew.
TEST(AnsiReceive, GraphicRendition) {
    // ?5h swaps the cells already on the screen, the green a from 0x20 to 0x02 and blank ones from
    // 0x70 to 0x07. Repeating it changes nothing, since the mode is already on. The b written
    // afterwards is 0x07, no longer green.
    RunTable({
        {"bold, underline, blink", "\033[1;4;5mx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal | ATTR_BOLD | ATTR_UNDERLINE | ATTR_BLINK))},
        {"22 and 24", "\033[1;4;5;22;24mx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal | ATTR_BLINK))},
        {"colours", "\033[32;44mx\033[mx", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x24); EXPECT_EQ(s.attribute(0, 1), kNormal))},
        {"7 twice swaps once", "\033[31;7;7mx", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x01))},
        {"27 only after 7", "\033[27mx\033[7;27mx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.attribute(0, 1), kNormal))},
        {"0 clears the reverse guard", "\033[7m\033[0m\033[7mx", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07))},
        {"unknown renditions", "\033[2;8;99mx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal))},
        {"blink rebuilds the blink list", "\033[5mab", CHECK(EXPECT_EQ(s.attribute(0, 1) & ATTR_BLINK, ATTR_BLINK))},
        {"?5h swaps every cell once", "\033[32ma\033[?5h\033[?5hb",
         CHECK(EXPECT_EQ(s.attribute(0, 0), 0x02); EXPECT_EQ(s.attribute(0, 5), 0x07); EXPECT_EQ(s.attribute(0, 1), 0x07);
               EXPECT_EQ(s.ReverseScreen, 1))},
        {"?5l swaps back", "\033[?5h\033[?5lx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.ReverseScreen, 0))},
    });
}

// Streams with counts, parameter lists and interruptions beyond what a host normally sends; the
// result has to stay within the 25 by 80 grid and the parser has to get back to ground.
TEST(AnsiReceive, BadInput) {
    std::string many = "\033[";
    // Gives 44 for even and 31 for odd positions. The first 20 parameters therefore end with 44
    // and 31, which make 0x14.
    for (int i = 0; i < 25; ++i)
        many += std::to_string(i % 2 ? 31 : 44) + ";";
    // The 1 comes after the 20th parameter. Were it still obeyed, the bold bit would be set as
    // well and the comparison with 0x14 would fail.
    many += "1mx";
    // The huge count doesn't fit in 32 bits and must still stop at column 79 rather than wrap to a
    // small or negative move. In the last row the 168 written by each SUB is overwritten by the
    // next letter; only the final one remains, behind f. Each letter on the screen also shows that
    // the state before it was left for ground.
    RunTable({
        {"ESC [ 99999 A", "\033[20;1H\033[99999Ax", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'x'))},
        {"a huge count saturates", "\033[999999999999Cx", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'x'))},
        {"25 parameters: after the 20th ignored", many, CHECK(EXPECT_EQ(s.attribute(0, 0), 0x14); EXPECT_EQ(s.S.ParameterIndex, 20))},
        {"origin mode 0;0 with a low region", "\033[24;25r\033[?6h\033[0;0Hx\033[99;99Hy",
         CHECK(EXPECT_EQ(s.cell(23, 0).Character, 'x'); EXPECT_EQ(s.cell(24, 79).Character, 'y'))},
        {"?5h repeated", "\033[?5h\033[?5h\033[?5h\033[?5hx", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07); EXPECT_EQ(s.attribute(1, 1), 0x07))},
        {"SUB and CAN in every state", "\032\030\033\032a\033(\032b\033)\030c\033#\032d\033[\030e\033[?\032f\033[1\032",
         CHECK(EXPECT_EQ(s.text(0), "abcdef\250"); EXPECT_EQ(s.S.ParserState, ANSI_GROUND))},
    });
}

TEST(AnsiReceive, CorpusSplitInvariance) {
    // The fuzz seeds (after their two bytes of settings) fed whole, split and in chunks.
    const std::filesystem::path dir = TARNWELL_FIXTURES "/telnet/engine/corpus/ansi_receive";
    // Counts the files read, because a loop over an empty directory would otherwise pass without
    // testing anything.
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps CR LF pairs and control bytes as they are on disk.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With two bytes or fewer nothing would be left to feed, and substr(2) throws on a string
        // shorter than 2.
        ASSERT_GT(seed.size(), 2u);
        ++seeds;
        // The two settings bytes are cut off and not applied; each seed runs in a session with the
        // default setup. The file name is added because the directory order is not fixed.
        EXPECT_EQ(SplitInvariance(seed.substr(2), [] { return std::make_unique<AnsiSession>("ansi"); }), "")
            << entry.path().filename().string();
    }
    EXPECT_GT(seeds, 0);
}

// Pins the number of sends as well as the bytes, which the DSR row in the table above can't show.
TEST(AnsiReceive, CursorReportInThreeSends) {
    AnsiSession s("ansi");
    s.feed("\033[5;10H");
    // Filled after the cursor has been placed, so only the report uses entries up: three sends
    // leave 2 of the 5.
    s.f.sockets.sendTakes.assign(5, 100);   // each send takes one entry
    s.feed("\033[6n");
    EXPECT_EQ(s.f.sockets.sendTakes.size(), 2u);
    // The pieces must still join up to one report, with the position counted from 1: grid row 4,
    // column 9 is 5;10.
    EXPECT_EQ(s.f.sockets.sent, "\033[5;10R");
}
