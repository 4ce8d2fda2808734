// The HFT receive parser through both handler tables: tables of streams, each checked for
// grid, attributes, cursor, modes and replies, then fed split at every byte and in random
// chunks to the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
using Snap = HftSession::Snapshot;
// Foreground 7 in the high four bits, background 0 in the low four. By the same layout, red on
// green (CSI 31;42 m) is 0x12.
const uint16_t kNormal = 0x70;

// The check gets a snapshot taken after the whole stream has been fed, so a row can only judge the
// end result. What happened on the way has to be left visible, which is why many streams write a
// letter where the cursor should be.
struct Case {
    const char* name;
    std::string stream;
    std::function<void(const Snap&)> check;
};

// Runs each row twice over. The stream is first fed whole to a new session and its snapshot goes
// to the row's own check; SplitInvariance then feeds it in pieces to sessions made by the factory.
// Data from a socket can break off inside an escape sequence, so the parser has to keep its state,
// parameters and counts between calls.
void RunTable(const std::vector<Case>& table) {
    for (const Case& c : table) {
        // The checks sit in lambdas inside the tables, so a failure is easier to place with the
        // row's name attached.
        SCOPED_TRACE(c.name);
        {
            // This session lives in a block of its own so that it is gone before SplitInvariance
            // makes others.
            HftSession s("hft");
            // A failed ASSERT returns from RunTable only, which also skips the rows that follow.
            ASSERT_EQ(s.opened, 1);
            s.feed(c.stream);
            c.check(s.snapshot());
        }
        // An empty string means that no way of splitting gave a different result; otherwise the
        // text returned is shown in the failure.
        EXPECT_EQ(SplitInvariance(c.stream, [] { return std::make_unique<HftSession>("hft"); }), "") << c.name;
    }
}

// CUP counts from 1, so At(3, 78) becomes ESC [ 4 ; 79 H. The streams can then use the same
// numbers as cell() and text(), whose indexes start at 0.
std::string At(int row, int column) {   // 0-based
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Each row is addressed by At, so no line feed or wrap is involved. The cursor ends behind the
// last label: after Rows(2) it is on row 1, column 4.
std::string Rows(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += At(i, 0) + "row" + std::to_string(i);
    return s;
}

// Autowrap is on when a session opens here, so rows that test stopping at an edge must turn it off
// first.
const std::string kNoWrap = "\033[7l";

// The macro takes any number of arguments because commas in a braced list, as in the line-drawing
// row, would split a single one; __VA_ARGS__ puts them back together. The lambda captures nothing,
// and s inside it is the snapshot.
#define CHECK(...) [](const Snap& s) { __VA_ARGS__; }
}  // namespace

// The screen is 25 rows of 80 columns, 2000 cells. Writing the last cell scrolls at once instead
// of waiting for another character: z written at row 24, column 79 ends up on row 23 with the
// cursor at the start of row 24. Printing runs on into the next row even with autowrap off; that
// mode governs cursor moves such as ESC L, which from row 0 goes to row 24 or stays.
TEST(HftReceive, ControlTable) {
    // The string with a zero byte needs its length, 7, or it would end after the a. BS stops at
    // column 0: after X the cursor is on column 2, and three steps back leave it on 0 for the Y.
    // DEL takes its count from the first parameter of the last CSI sequence, even one that has
    // nothing to do with deleting: CSI 3 m makes it delete three characters, and ESC D sets it
    // back to one.
    RunTable({
        {"text", "hello", CHECK(EXPECT_EQ(s.text(0), "hello"); EXPECT_EQ(s.CursorColumn, 5); EXPECT_EQ(s.attribute(0, 0), kNormal))},
        {"controls that do nothing", std::string("a\0\001\016\020\034b", 7), CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"XON and XOFF are written", "\021\023", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0x11); EXPECT_EQ(s.cell(0, 1).Character, 0x13))},
        {"high bytes as they are", "\264\351", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xB4); EXPECT_EQ(s.cell(0, 1).Character, 0xE9))},
        {"BEL, BS", "ab\007\bX\b\b\bY", CHECK(EXPECT_EQ(s.text(0), "YX"))},
        {"column 79 goes on in the next row", At(3, 78) + "abc", CHECK(EXPECT_EQ(s.cell(3, 79).Character, 'b');
                                                                  EXPECT_EQ(s.cell(4, 0).Character, 'c'))},
        {"without autowrap too", kNoWrap + At(3, 79) + "ab", CHECK(EXPECT_EQ(s.cell(4, 0).Character, 'b'))},
        {"the 2000th cell scrolls at once", Rows(1) + At(24, 79) + "z", CHECK(EXPECT_EQ(s.cell(23, 79).Character, 'z');
                                                                          EXPECT_EQ(s.text(24), ""); EXPECT_EQ(s.CursorRow, 24);
                                                                          EXPECT_EQ(s.CursorColumn, 0); EXPECT_EQ(s.text(0), ""))},
        {"LF keeps the column, scrolls on the last row", Rows(2) + At(24, 3) + "\nx", CHECK(EXPECT_EQ(s.text(0), "row1");
                                                                                       EXPECT_EQ(s.text(24), "   x"))},
        {"LF in newline mode", "\033[20hab\ncd", CHECK(EXPECT_EQ(s.text(1), "cd"))},
        {"FF is next line", "ab\014cd", CHECK(EXPECT_EQ(s.text(1), "cd"))},
        {"CR, and CR as NEL", "ab\rX\033[21hcd\rY", CHECK(EXPECT_EQ(s.text(0), "Xcd"); EXPECT_EQ(s.text(1), "Y"))},
        {"SUB writes 0xA8", "\032", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xA8); EXPECT_EQ(s.CursorColumn, 1))},
        {"ESC ESC shows ^", "\033\033x", CHECK(EXPECT_EQ(s.text(0), "^x"); EXPECT_EQ(s.S.ParserState, HFT_NORMAL))},
        {"ESC D indexes, ESC E next line", "ab\033Dc\033Ed", CHECK(EXPECT_EQ(s.text(1), "  c"); EXPECT_EQ(s.text(2), "d"))},
        {"ESC L up one row, wrapping", At(2, 4) + "\033Lx" + At(0, 0) + "\033Ly",
         CHECK(EXPECT_EQ(s.cell(1, 4).Character, 'x'); EXPECT_EQ(s.cell(24, 0).Character, 'y'))},
        {"ESC L on row 0 without autowrap", kNoWrap + "\033Lx", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'x'))},
        {"ESC b does nothing; other letters after ESC are written", "\033b\033A\033Z", CHECK(EXPECT_EQ(s.text(0), "AZ"))},
        {"the letters without ESC", "DEHILbc", CHECK(EXPECT_EQ(s.text(0), "DEHILbc"))},
        {"line drawing", "\033(0jklmnqtuvwxa\033(Bq", CHECK(const uint8_t want[] = {0xD9, 0xBF, 0xDA, 0xC0, 0xC5, 0xC4, 0xC3,
                                                                                  0xB4, 0xC1, 0xC2, 0xB3, 'a', 'q'};
                                                         for (int i = 0; i < 13; ++i) EXPECT_EQ(s.cell(0, i).Character, want[i]))},
        {"designator other than 0 and B", "\033(0\033)Zq", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xC4))},
        {"DEL after CSI 3 m deletes three", "abcdefg\r\033[3m\177", CHECK(EXPECT_EQ(s.text(0), "defg"))},
        {"DEL after CSI m deletes one", "abcdefg\r\033[m\177", CHECK(EXPECT_EQ(s.text(0), "bcdefg"))},
        {"DEL after ESC D deletes one", "abcdefg\r\033[3m\033D\033L\177", CHECK(EXPECT_EQ(s.text(0), "bcdefg"))},
        {"DEL before any sequence", "abc\r\177", CHECK(EXPECT_EQ(s.text(0), "bc"))},
    });
}

// Stops are held for each row, and HorizontalTabs is indexed by column and then row, the reverse
// of cell(). The defaults are every eighth column and also the last, 79, so a tab from column 72
// lands there. Clearing leaves the stops at column 0 and column 79 in place, and for vertical
// stops the last row, so a search for a stop has somewhere to end.
TEST(HftReceive, TabStops) {
    // With autowrap a count runs on over the row's end, and column 0 counts as a stop. CHT 4 from
    // row 2, column 70 goes to 72, 79, column 0 of row 3 and then column 8. CBT 4 from row 2,
    // column 9 goes to 8, 0, column 79 of row 1 and then 72. EF uses the same stops as edges: from
    // column 10, EF 0 clears 10 to 15, EF 1 clears 8 to 10, EF 2 clears 8 to 15 and EF 3 clears
    // column 10 alone.
    RunTable({
        {"HT to the defaults", "\tx\033[9G\ty" + At(0, 72) + "\tz", CHECK(EXPECT_EQ(s.cell(0, 8).Character, 'x');
                                                                        EXPECT_EQ(s.cell(0, 16).Character, 'y');
                                                                        EXPECT_EQ(s.cell(0, 79).Character, 'z'))},
        {"HT in the last column stays", At(0, 79) + "\033[4l\tx", CHECK(EXPECT_EQ(s.cell(0, 79).Character, 'x'))},
        {"HTS acts on its row", At(1, 3) + "\033H" + At(1, 0) + "\tx" + At(2, 0) + "\ty",
         CHECK(EXPECT_EQ(s.cell(1, 3).Character, 'x'); EXPECT_EQ(s.cell(2, 8).Character, 'y'))},
        {"mode 18: HTS on every row", "\033[18h" + At(1, 3) + "\033H" + At(5, 0) + "\tx", CHECK(EXPECT_EQ(s.cell(5, 3).Character, 'x'))},
        {"CTC 0 and 2", At(0, 3) + "\033[W" + At(0, 8) + "\033[2W\r\tx", CHECK(EXPECT_EQ(s.cell(0, 3).Character, 'x');
                                                                               EXPECT_EQ(s.S.HorizontalTabs[8][0], 0))},
        {"CTC 2 keeps column 0 and the last", "\033[2W" + At(0, 79) + "\033[2W", CHECK(EXPECT_EQ(s.S.HorizontalTabs[0][0], 1);
                                                                                      EXPECT_EQ(s.S.HorizontalTabs[79][0], 1))},
        {"CTC 4 clears the cursor's row", At(3, 0) + "\033[4W\tx" + At(4, 0) + "\ty",
         CHECK(EXPECT_EQ(s.cell(3, 79).Character, 'x'); EXPECT_EQ(s.cell(4, 8).Character, 'y'))},
        {"CTC 4 with mode 18 clears every row", "\033[18h\033[4W" + At(9, 0) + "\tx", CHECK(EXPECT_EQ(s.cell(9, 79).Character, 'x'))},
        {"CTC 5 clears every row", At(3, 0) + "\033[5W" + At(9, 0) + "\tx", CHECK(EXPECT_EQ(s.cell(9, 79).Character, 'x'))},
        {"CTC 1, VTS and VT", At(6, 2) + "\033[1W" + At(0, 2) + "\013x", CHECK(EXPECT_EQ(s.cell(6, 2).Character, 'x'))},
        {"ESC I sets a vertical stop", At(4, 0) + "\033I" + At(1, 0) + "\013x", CHECK(EXPECT_EQ(s.cell(4, 0).Character, 'x'))},
        {"CTC 3 and 6", At(4, 0) + "\033[1W" + At(6, 0) + "\033[1W\033[3W" + At(24, 0) + "\033[3W" + At(0, 0) + "\033[6W",
         CHECK(EXPECT_EQ(s.S.VerticalTabs[4], 0); EXPECT_EQ(s.S.VerticalTabs[6], 0); EXPECT_EQ(s.S.VerticalTabs[24], 1))},
        {"VT on the last row with autowrap", At(24, 5) + "\013x", CHECK(EXPECT_EQ(s.cell(0, 5).Character, 'x'))},
        {"VT on the last row without autowrap", kNoWrap + At(24, 5) + "\013x", CHECK(EXPECT_EQ(s.cell(24, 5).Character, 'x'))},
        {"TBC 0-4", At(0, 8) + "\033[g" + At(1, 0) + "\033[2g" + At(3, 0) + "\033[1W\033[1g" + At(5, 0) + "\033[1W\033[4g",
         CHECK(EXPECT_EQ(s.S.HorizontalTabs[8][0], 0); EXPECT_EQ(s.S.HorizontalTabs[8][1], 0); EXPECT_EQ(s.S.HorizontalTabs[8][2], 1);
               EXPECT_EQ(s.S.VerticalTabs[3], 0); EXPECT_EQ(s.S.VerticalTabs[5], 0))},
        {"TBC 3", "\033[3g", CHECK(EXPECT_EQ(s.S.HorizontalTabs[8][12], 0); EXPECT_EQ(s.S.HorizontalTabs[79][12], 1))},
        {"CHT counts stops", "\033[3Ix", CHECK(EXPECT_EQ(s.cell(0, 24).Character, 'x'))},
        {"CHT past the row with autowrap", At(2, 70) + "\033[4Ix", CHECK(EXPECT_EQ(s.cell(3, 8).Character, 'x'))},
        {"CHT past the row without autowrap", kNoWrap + At(2, 70) + "\033[3I\033[4lx", CHECK(EXPECT_EQ(s.cell(2, 79).Character, 'x'))},
        {"CHT from the last row to row 0", At(24, 79) + "\033[2I", CHECK(EXPECT_EQ(s.CursorRow, 0); EXPECT_EQ(s.CursorColumn, 8))},
        {"CBT counts stops left", At(0, 30) + "\033[2Zx", CHECK(EXPECT_EQ(s.cell(0, 16).Character, 'x'))},
        {"CBT past the row with autowrap", At(2, 9) + "\033[4Z", CHECK(EXPECT_EQ(s.CursorRow, 1); EXPECT_EQ(s.CursorColumn, 72))},
        {"CBT from row 0 to the last row", At(0, 0) + "\033[Z", CHECK(EXPECT_EQ(s.CursorRow, 24); EXPECT_EQ(s.CursorColumn, 79))},
        {"CBT without autowrap", kNoWrap + At(2, 9) + "\033[3Zx", CHECK(EXPECT_EQ(s.cell(2, 0).Character, 'x'))},
        {"CVT", At(3, 0) + "\033[1W" + At(7, 0) + "\033[1W" + At(0, 4) + "\033[2Y", CHECK(EXPECT_EQ(s.CursorRow, 7);
                                                                                        EXPECT_EQ(s.CursorColumn, 4))},
        {"CVT wraps once with autowrap", At(3, 0) + "\033[1W" + At(5, 0) + "\033[3Y", CHECK(EXPECT_EQ(s.CursorRow, 3))},
        {"CVT without autowrap goes to the last row", kNoWrap + At(5, 0) + "\033[3Y", CHECK(EXPECT_EQ(s.CursorRow, 24))},
        {"CVT with no stops left goes to the last row", At(5, 0) + "\033[9Y", CHECK(EXPECT_EQ(s.CursorRow, 24))},
        {"EF 0, 1, 2, 3", std::string(80, 'a') + At(0, 10) + "\033[N" + At(1, 0) + std::string(80, 'b') + At(1, 10) + "\033[1N" +
                              At(2, 0) + std::string(80, 'c') + At(2, 10) + "\033[2N" + At(3, 0) + std::string(80, 'd') + At(3, 10) + "\033[3N",
         CHECK(EXPECT_EQ(s.text(0).substr(0, 17), "aaaaaaaaaa      a"); EXPECT_EQ(s.text(1).substr(0, 12), "bbbbbbbb   b");
               EXPECT_EQ(s.text(2).substr(0, 17), "cccccccc        c"); EXPECT_EQ(s.text(3).substr(9, 3), "d d"))},
    });
}

// With autowrap, cursor moves treat the screen as a ring. CUU 3 from row 1 gives 1 - 3 + 25 = 23,
// and CUF 3 from row 4, column 78 passes 79 and column 0 to reach column 1 of row 5. Without it
// they stop at the edge. A parameter of 0 is not the same as none: CSI 0 A stays where it is,
// while CSI A moves up one.
TEST(HftReceive, FinalTable) {
    // A space before the final byte selects another function: CSI 2 @ inserts cells in one row,
    // but CSI 2 space @ moves every row left. DCH with more than the row holds still deletes to
    // its end, and also sends ESC [ 13 n. The ESC that ends the text discarded after CSI x begins
    // a sequence of its own, so the CSI C there moves the cursor and leaves the gap in "a b". An
    // unknown final is shown as ^[ and its letter, without the parameters.
    RunTable({
        {"CUU, CUD, CUF, CUB", At(10, 10) + "\033[2A\033[3B\033[4C\033[5Dx", CHECK(EXPECT_EQ(s.cell(11, 9).Character, 'x'))},
        {"CSI 0 A does not move, CSI A moves one", At(5, 0) + "\033[0Ax\033[Ay", CHECK(EXPECT_EQ(s.cell(5, 0).Character, 'x');
                                                                                  EXPECT_EQ(s.cell(4, 1).Character, 'y'))},
        {"CUU past row 0 wraps with autowrap", At(1, 0) + "\033[3A", CHECK(EXPECT_EQ(s.CursorRow, 23))},
        {"CUD past the last row wraps", At(23, 0) + "\033[3B", CHECK(EXPECT_EQ(s.CursorRow, 1))},
        {"CUU and CUD stop without autowrap", kNoWrap + At(1, 0) + "\033[9A\033[0Bx\033[99By",
         CHECK(EXPECT_EQ(s.cell(0, 0).Character, 'x'); EXPECT_EQ(s.cell(24, 1).Character, 'y'))},
        {"CUF 100 without autowrap stops in the last column", kNoWrap + "\033[100C", CHECK(EXPECT_EQ(s.CursorColumn, 79))},
        {"CUF 3 from column 78 of row 4", At(4, 78) + "\033[3C", CHECK(EXPECT_EQ(s.CursorRow, 5); EXPECT_EQ(s.CursorColumn, 1))},
        {"CUF past the last cell goes to row 0", At(24, 79) + "\033[2C", CHECK(EXPECT_EQ(s.CursorRow, 0); EXPECT_EQ(s.CursorColumn, 1))},
        {"CUB before column 0 wraps back", At(4, 1) + "\033[3D", CHECK(EXPECT_EQ(s.CursorRow, 3); EXPECT_EQ(s.CursorColumn, 78))},
        {"CUB without autowrap", kNoWrap + At(4, 1) + "\033[3D", CHECK(EXPECT_EQ(s.CursorRow, 4); EXPECT_EQ(s.CursorColumn, 0))},
        {"CNL and CPL", At(5, 5) + "\033[2Ex" + At(5, 5) + "\033[2Fy", CHECK(EXPECT_EQ(s.cell(7, 0).Character, 'x');
                                                                            EXPECT_EQ(s.cell(3, 0).Character, 'y'))},
        {"CHA", "\033[10Gx\033[0Gy\033[200Gz", CHECK(EXPECT_EQ(s.cell(0, 9).Character, 'x'); EXPECT_EQ(s.cell(0, 0).Character, 'y');
                                                    EXPECT_EQ(s.cell(0, 79).Character, 'z'))},
        {"CUP, HVP and R", "\033[3;7Hx\033[4;2fy\033[5;3Rz\033[Hw\033[99;99H",
         CHECK(EXPECT_EQ(s.cell(2, 6).Character, 'x'); EXPECT_EQ(s.cell(3, 1).Character, 'y'); EXPECT_EQ(s.cell(4, 2).Character, 'z');
               EXPECT_EQ(s.cell(0, 0).Character, 'w'); EXPECT_EQ(s.CursorRow, 24); EXPECT_EQ(s.CursorColumn, 79))},
        {"ED 0, 1, 2", Rows(3) + At(1, 2) + "\033[J", CHECK(EXPECT_EQ(s.text(0), "row0"); EXPECT_EQ(s.text(1), "ro");
                                                           EXPECT_EQ(s.text(2), ""))},
        {"ED 1", Rows(3) + At(1, 2) + "\033[1J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "   1"); EXPECT_EQ(s.text(2), "row2"))},
        {"ED 3 is the whole screen", Rows(3) + "\033[3J", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(2), ""))},
        {"EL 0, 1, 2, 3 and O", Rows(5) + At(0, 2) + "\033[K" + At(1, 2) + "\033[1K" + At(2, 2) + "\033[2K" + At(3, 2) + "\033[3K" +
                                    At(4, 2) + "\033[O",
         CHECK(EXPECT_EQ(s.text(0), "ro"); EXPECT_EQ(s.text(1), "   1"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), "row3");
               EXPECT_EQ(s.text(4), "ro"))},
        {"erases take the current colours", "\033[31;42m\033[2J", CHECK(EXPECT_EQ(s.attribute(7, 7), 0x12))},
        {"IL", Rows(4) + At(1, 3) + "\033[2L", CHECK(EXPECT_EQ(s.text(1), ""); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.text(3), "row1");
                                                    EXPECT_EQ(s.CursorColumn, 3))},
        {"DL", Rows(4) + At(1, 3) + "\033[2M", CHECK(EXPECT_EQ(s.text(1), "row3"); EXPECT_EQ(s.text(2), ""); EXPECT_EQ(s.CursorRow, 1))},
        {"ICH", "abcdef\r\033[2@", CHECK(EXPECT_EQ(s.text(0), "  abcdef"))},
        {"ICH loses what passes the row's end", At(0, 76) + "wxyz" + At(0, 76) + "\033[2@", CHECK(EXPECT_EQ(s.text(0), std::string(78, ' ') + "wx"))},
        {"SL moves every row left", Rows(2) + "\033[2 @", CHECK(EXPECT_EQ(s.text(0), "w0"); EXPECT_EQ(s.text(1), "w1"))},
        {"SR moves every row right", Rows(2) + "\033[2 A", CHECK(EXPECT_EQ(s.text(0), "  row0"); EXPECT_EQ(s.text(1), "  row1"))},
        {"SU and SD", Rows(4) + "\033[2S", CHECK(EXPECT_EQ(s.text(0), "row2"); EXPECT_EQ(s.text(23), ""))},
        {"SD", Rows(2) + "\033[T", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "row0"))},
        {"DCH", "abcdef\r\033[2P", CHECK(EXPECT_EQ(s.text(0), "cdef"); EXPECT_EQ(s.Sent, ""))},
        {"DCH past the row's end replies", "abcdef\r\033[2C\033[90P", CHECK(EXPECT_EQ(s.text(0), "ab"); EXPECT_EQ(s.Sent, "\033[13n"))},
        {"ECH", "abcdef\r\033[2Cx\033[2X", CHECK(EXPECT_EQ(s.text(0), "abx  f"))},
        {"ECH stops at the row's end", At(0, 78) + "ab\r\033[1;79H\033[99X", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), ""))},
        {"DSR at the origin", "\033[6n", CHECK(EXPECT_EQ(s.Sent, "\033[1;1R"))},
        {"DSR on row 11, column 39", At(11, 39) + "\033[n", CHECK(EXPECT_EQ(s.Sent, "\033[12;40R"))},
        {"CSI s and u", At(4, 9) + "\033[s\033[Hx\033[uy", CHECK(EXPECT_EQ(s.cell(4, 9).Character, 'y'))},
        {"CSI x discards up to ESC", "a\033[xhidden text\033[Cb", CHECK(EXPECT_EQ(s.text(0), "a b"))},
        {"CSI x never followed by ESC", "a\033[x" + std::string(300, 'z'), CHECK(EXPECT_EQ(s.text(0), "a");
                                                                                   EXPECT_EQ(s.S.ParserState, HFT_DISCARD))},
        {"unknown finals are shown", "\033[5z\033[1;2e", CHECK(EXPECT_EQ(s.text(0), "^[z^[e"))},
        {"finals without effect", "\033[p\033[q\033[r\033[w\033[yx", CHECK(EXPECT_EQ(s.text(0), "x"))},
        {"SM and RM", "\033[7;18;20;21;4;12l\033[18;20;21h", CHECK(EXPECT_EQ(s.S.Autowrap, 0); EXPECT_EQ(s.S.TabsAllRows, 1);
                                                                  EXPECT_EQ(s.S.NewlineMode, 1); EXPECT_EQ(s.S.CrAsNel, 1))},
    });
}

// Bright colours fall on the same numbers as the plain ones: 95 and 103 give 5 and 3, so 0x53.
// Value 0 ends reverse and hidden but keeps the chosen colours: red on black stays 0x10 and does
// not go back to 0x70. It also returns to the ASCII character set, which ends line drawing.
TEST(HftReceive, GraphicRendition) {
    // A second 7 does not swap the colours back, so 0x10 turns into 0x01 once and stays. Hiding
    // copies the background into the foreground: 0x34 becomes 0x44. With 7 before 8 the swap gives
    // 0x43 and hiding then gives 0x33; the 0 must bring back 0x34 from before the swap, not undo
    // the last step only.
    RunTable({
        {"bold, underline, blink", "\033[1;4;5mx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal | ATTR_BOLD | ATTR_UNDERLINE | ATTR_BLINK))},
        {"colours and their bright forms", "\033[31;42mx\033[95;103my", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x12);
                                                                          EXPECT_EQ(s.attribute(0, 1), 0x53))},
        {"7 and 0", "\033[31m\033[7mx\033[7my\033[0mz", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x01); EXPECT_EQ(s.attribute(0, 1), 0x01);
                                                               EXPECT_EQ(s.attribute(0, 2), 0x10))},
        {"8 hides in the background, 0 shows again", "\033[33;44m\033[8mx\033[0my", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x44);
                                                                                   EXPECT_EQ(s.attribute(0, 1), 0x34))},
        {"0 after 7 and 8 shows the colours from before 7", "\033[33;44m\033[7;8mx\033[0my",
         CHECK(EXPECT_EQ(s.attribute(0, 0), 0x33); EXPECT_EQ(s.attribute(0, 1), 0x34))},
        {"0 returns to ASCII", "\033(0q\033[mq", CHECK(EXPECT_EQ(s.cell(0, 0).Character, 0xC4); EXPECT_EQ(s.cell(0, 1).Character, 'q'))},
        {"other values", "\033[2;22;99mx", CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal))},
    });
}

// RIS is a partial reset. It clears the screen, the colours, the modes 18, 20 and 21 and restores
// the tab stops, but the cursor stays at row 5, column 7 and autowrap stays off.
TEST(HftReceive, ResetAndBadInput) {
    // Builds 21 parameters where 16 are kept. The 2s have no effect on the colours, so a changed
    // attribute could only come from the 31 at the end, which must be dropped. The final m is
    // still consumed and the x after it printed.
    std::string many = "\033[";
    for (int i = 0; i < 20; ++i)
        many += "2;";
    many += "31mx";
    // Large counts wrap over all 2000 cells. 32767 leaves 767 after 16 full rounds, which is 9 *
    // 80 + 47, so CUF ends on row 9, column 47. CUB ends at 2000 - 767 = 1233, which is 15 * 80 +
    // 33. A number too long for 16 bits is held at 32767 and not cut to its low bits, and CUD then
    // ends on row 32767 % 25 = 17. The CHT row only asks that the cursor is on the screen and at a
    // stop.
    RunTable({
        {"RIS", "\033[18;20;21h\033[7l\033[31mabc\033[3g" + At(5, 7) + "\033c",
         CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.CursorRow, 5); EXPECT_EQ(s.CursorColumn, 7); EXPECT_EQ(s.S.Attribute, kNormal);
               EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.S.Autowrap, 0); EXPECT_EQ(s.S.DeleteActive, 1);
               EXPECT_EQ(s.S.NewlineMode, 0); EXPECT_EQ(s.S.TabsAllRows, 0); EXPECT_EQ(s.S.HorizontalTabs[8][0], 1);
               EXPECT_EQ(s.cell(3, 3).EraseWord, 1))},
        {"more than 16 parameters", many, CHECK(EXPECT_EQ(s.attribute(0, 0), kNormal); EXPECT_EQ(s.Sent, "");
                                                EXPECT_EQ(s.S.ParameterCount, 16); EXPECT_EQ(s.text(0), "x"))},
        {"CUF 32767 with autowrap", "\033[32767C", CHECK(EXPECT_EQ(s.CursorRow, 9); EXPECT_EQ(s.CursorColumn, 47))},
        {"CUB 32767 with autowrap", "\033[32767D", CHECK(EXPECT_EQ(s.CursorRow, 15); EXPECT_EQ(s.CursorColumn, 33))},
        {"CHT 32767 with autowrap", "\033[32767I", CHECK(EXPECT_GE(s.CursorRow, 0); EXPECT_EQ(s.CursorColumn % 8 == 0 || s.CursorColumn == 79, true))},
        {"a count past 32767 saturates", "\033[99999999B", CHECK(EXPECT_EQ(s.CursorRow, 32767 % 25))},
        {"an intermediate byte", "\033[=5Cx", CHECK(EXPECT_EQ(s.cell(0, 5).Character, 'x'))},
    });
}

// Nothing is checked about what a seed should display, only that the result does not depend on how
// it was cut up. New files in the directory are therefore picked up without an expected result.
TEST(HftReceive, CorpusSplitInvariance) {
    // The fuzz seeds (after their two bytes of settings) fed whole, split and in chunks.
    const std::filesystem::path dir = TARNWELL_FIXTURES "/telnet/engine/corpus/hft_receive";
    // Counted so that an empty directory fails at the end instead of passing without having tested
    // anything.
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Binary mode keeps the bytes as stored; on Windows, text mode would turn CR LF into LF
        // and change the stream.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed, or the line would declare a
        // function.
        const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A seed must have at least one byte left after the two of settings that substr(2) drops.
        ASSERT_GT(seed.size(), 2u);
        ++seeds;
        // The settings bytes are not applied here: each seed runs in a session opened with the
        // same defaults as the tables above. The file name is added to the failure, as there is no
        // row name to go by.
        EXPECT_EQ(SplitInvariance(seed.substr(2), [] { return std::make_unique<HftSession>("hft"); }), "")
            << entry.path().filename().string();
    }
    EXPECT_GT(seeds, 0);
}
