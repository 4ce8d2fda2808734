// The VT emulator against libvterm, a terminal emulator nobody here wrote: both take the
// same bytes on an 80 x 24 grid, and the character of every cell and the cursor must
// agree. The cases where this emulator differs on purpose are listed with the reason;
// any other difference fails, and so does a listed case whose screens agree.
#include <gtest/gtest.h>
#include <stdio.h>
#include <vterm.h>

#include <map>
#include <string>
#include <vector>

#include "tests/telnet/support/VtSession.h"

namespace {
// Compare walks exactly this grid on both screens. The streams in kCases have the size written
// into them as numbers, such as column 80, row 24, or 81 and 85 characters to force a wrap, so
// another size here would leave those cases testing something else.
const int kColumns = 80, kRows = 24;

// libvterm in 8-bit mode (C1 controls as single bytes, no UTF-8), replies dropped.
class Reference {
public:
    // vterm_new takes the rows first and then the columns, the reverse of the usual "80 x 24".
    Reference() : vt_(vterm_new(kRows, kColumns)) {
        // With UTF-8 on, a lone byte such as 0x9B or 0xE9 would be read as a piece of a multi-byte
        // character, and the cases with 8-bit controls and letters would no longer test what they
        // are named for.
        vterm_set_utf8(vt_, 0);
        vterm_output_set_callback(vt_, [](const char*, size_t, void*) {}, nullptr);
        // The screen layer belongs to vt_ and is freed with it, so the destructor has nothing to
        // do for screen_.
        screen_ = vterm_obtain_screen(vt_);
        // libvterm wants a reset before the screen is first used. The 1 asks for a hard reset,
        // which also clears the cells and homes the cursor, so each Reference starts from a blank
        // screen.
        vterm_screen_reset(screen_, 1);
    }
    ~Reference() { vterm_free(vt_); }
    // The destructor frees vt_, so a copy would free the same terminal twice.
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // The parser keeps its state between calls, so an escape sequence may be cut between two
    // feeds; RecordedStreamAgrees depends on that.
    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
    // Row and column count from 0. A cell that was never written or was erased holds 0 in chars[0]
    // and is returned as a blank, so it compares equal to a cell into which a space was written.
    uint32_t character(int row, int column) const {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell.chars[0] == 0 ? ' ' : cell.chars[0];
    }
    // The state obtained here is the one the screen is built on, so the position matches the
    // cells. It counts from 0, and with a wrap pending the column is still the last one, 79.
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// What a reference character means in this emulator's cells: ASCII as it is, Latin-1
// through the built-in display translation, the reference's line-drawing characters as
// the display codes of the graphics set. -1: nothing this emulator writes.
class Meanings {
public:
    // The table is learned from libvterm itself: ESC ( 0 selects the graphics set, the 31 codes
    // 0x60 to 0x7E are printed on the first row of a fresh Reference, and what each cell then
    // holds becomes the key for this emulator's display code.
    Meanings() {
        std::string drawing = "\033(0";
        for (int c = 0x60; c <= 0x7E; ++c)
            drawing += static_cast<char>(c);
        Reference r;
        r.feed(drawing);
        // The column counts from 0x60 but kVtGraphics from 0x5F, hence the two offsets. The code
        // 0x71, for example, is read back from column 17 and paired with entry 18.
        for (int c = 0x60; c <= 0x7E; ++c)
            graphics_[r.character(0, c - 0x60)] = kVtGraphics[c - 0x5F];
    }
    // Compare uses this to turn each reference character into the code expected in the emulator's
    // cell. The tests run in order, and the first that fits decides.
    int of(uint32_t u) const {
        if (u < 0x80)
            return static_cast<int>(u);
        // This has to come before the Latin-1 test, because signs such as the pound and the degree
        // are in both sets. When libvterm shows one, the display code of the graphics set is the
        // one expected, whichever way the character was selected.
        auto g = graphics_.find(u);
        if (g != graphics_.end())
            return g->second;
        // The Latin-1 part of the translation table starts at entry 256, so 0xE9 is looked up at
        // 489. The values 0x80 to 0x9F are left out and fall through to -1.
        if (u >= 0xA0 && u <= 0xFF)
            return VtBuiltInTranslation[256 + u];
        return -1;
    }

private:
    std::map<uint32_t, int> graphics_;
};

// Makes a cell readable in a failure message: 0x41 becomes A, 0x2500 becomes <2500>. A row with
// such characters prints wider than 80 columns, so the two printed rows need not line up.
std::string Show(uint32_t u) {
    if (u >= 0x20 && u < 0x7F)
        return std::string(1, static_cast<char>(u));
    // The longest result is eight hex digits, two brackets and the closing zero, 11 bytes in all.
    char buffer[16];
    snprintf(buffer, sizeof buffer, "<%X>", u);
    return buffer;
}

// Empty when the two screens agree, else the rows that differ and the cursors.
std::string Compare(const VtSnapshot& ours, const Reference& theirs, const Meanings& meanings) {
    // Stays empty as long as every row agrees, which the cursor check below also uses.
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        std::string mine, reference;
        bool differs = false;
        for (int column = 0; column < kColumns; ++column) {
            const uint32_t u = theirs.character(row, column);
            const int code = ours.cell(row, column).Character;
            // Only the character is compared; colours and attributes play no part. A meaning of -1
            // marks the row as different unless the cell holds that same value.
            differs = differs || meanings.of(u) != code;
            mine += Show(static_cast<uint32_t>(code));
            reference += Show(u);
        }
        // Both strings are built for every row but kept only when one of its cells differs, and
        // then the whole row is shown for context.
        if (differs)
            out += "row " + std::to_string(row + 1) + "\n  ours:     [" + mine + "]\n  libvterm: [" + reference + "]\n";
    }
    const VTermPos at = theirs.cursor();
    // The cursors are reported when they differ, and also whenever a row does, since they help to
    // find the cause. Both are printed counting from 1, as in a CUP sequence, so row 4, column 79
    // reads 5;80.
    if (!out.empty() || at.row != ours.CursorRow || at.col != ours.CursorColumn)
        out += "cursor ours " + std::to_string(ours.CursorRow + 1) + ";" + std::to_string(ours.CursorColumn + 1) +
               ", libvterm " + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "\n";
    return out;
}

// A screen full of one character, the cursor home.
std::string Fill(char c) { return std::string(kColumns * kRows - 1, c) + "\033[H"; }

// In the streams an octal escape ends after three digits, so "\0337" is ESC followed by 7, and
// "\2332;5H" is the byte 0x9B followed by 2;5H. Fill supplies 1919 characters for 1920 cells, so
// the bottom right cell stays blank.
struct Case {
    // The key into kExpectedDifferences, matched by its exact text. Names must be unique, or one
    // entry there would apply to two cases.
    const char* name;
    std::string stream;
};

// One behaviour each. None has more than 16 parameters: libvterm does not survive more
// (test_VtReceive feeds this emulator those).
const std::vector<Case> kCases = {
    // Cursor moves with default, zero and huge parameters.
    {"CUP default and zero", "\033[5;5Hx\033[Hy\033[0;0Hz"},
    {"CUP huge", "\033[99999;99999Hx"},
    {"HVP", "\033[3;7fx\033[fy"},
    {"CUU, CUD, CUF, CUB default", "\033[10;10H\033[A\033[B\033[C\033[Dx"},
    {"CUU, CUD, CUF, CUB zero", "\033[10;10H\033[0A\033[0B\033[0C\033[0Dx"},
    {"CUU, CUD, CUF, CUB counted", "\033[10;10H\033[3A\033[5B\033[7C\033[2Dx"},
    {"CUU, CUD, CUF, CUB huge", "\033[10;10H\033[99999A\033[99999Cx\033[99999B\033[99999Dy"},
    {"CUU inside the region", "\033[5;10r\033[8;1H\033[9Ax"},
    {"CUU above the region", "\033[5;10r\033[3;1H\033[Ax"},
    {"CUD below the bottom margin", "\033[5;10r\033[7;1H\033[30Bx"},
    // Scrolling regions and the indexes at their margins.
    {"LF on the bottom margin", "\033[1;1Hkeep\033[3;5r\033[3;1Hone\033[5;1Hthree\nx"},
    {"LF below the region", "\033[1;10r\033[12;1Hbelow\033[24;1Hlast\nx"},
    {"IND at the bottom margin", "\033[5;10r\033[5;1Htop\033[10;1Hbottom\033Dx"},
    {"NEL at the bottom margin", "\033[5;10r\033[10;3Hbottom\033Ex"},
    {"RI at the top margin", "\033[5;10r\033[5;1Htop\033[10;1Hbottom\033[5;4H\033Mx"},
    {"RI above the region", "\033[5;10r\033[2;1H\033M\033M\033Mx"},
    {"DECSTBM homes", "\033[5;5H\033[3;20rx"},
    {"DECSTBM refused", "\033[5;5H\033[5;3rx"},
    // Erasing.
    {"ED 0", "\033[2;1Habcd\033[3;1Hefgh\033[2;3H\033[J"},
    {"ED 1", "\033[2;1Habcd\033[3;1Hefgh\033[3;3H\033[1J"},
    {"ED 2", "abcd\r\nefgh\033[2J"},
    {"EL 0, 1, 2", "abcdef\033[1;3H\033[K\r\nabcdef\033[2;3H\033[1K\r\nabc\033[2K"},
    // Characters and lines in and out.
    {"ICH", "abcdef\033[1;2H\033[2@"},
    {"ICH huge", "abcdef\033[1;2H\033[9999@"},
    {"DCH", "abcdef\033[1;2H\033[2P"},
    {"DCH huge", "abcdef\033[1;2H\033[9999P"},
    {"ECH", "abcdef\033[1;2H\033[2X"},
    {"ECH past the row's end", "\033[2;1Habcd\033[1;79H\033[5X"},
    {"IL", "\033[1;1HA\033[2;1HB\033[3;1HC\033[2;3H\033[L"},
    {"IL in the region", "\033[2;4r\033[2;1HA\033[3;1HB\033[4;1HC\033[5;1HD\033[2;1H\033[2L"},
    // (A CR after the counts that reach the bottom: IL and DL move the cursor to the
    // first column, which is listed below.)
    {"IL to the bottom margin", Fill('x') + "\033[5;10H\033[99L\r"},
    {"IL to the bottom margin from the last column", Fill('x') + "\033[5;80H\033[99L\r"},
    {"IL to the region's bottom", Fill('x') + "\033[3;8r\033[4;1H\033[6L"},
    {"IL below the region", "\033[1;10r\033[12;1HA\033[12;1H\033[L"},
    {"IL on the bottom margin row", "\033[24;1HA\033[24;6H\033[L"},
    {"DL", "\033[1;1HA\033[2;1HB\033[3;1HC\033[1;1H\033[2M"},
    {"DL to the bottom margin", Fill('x') + "\033[5;10H\033[99M\r"},
    {"DL to the region's bottom", Fill('x') + "\033[3;8r\033[4;1H\033[6M"},
    // Autowrap and the pending wrap.
    {"autowrap", std::string(81, 'a') + "b"},
    {"autowrap scrolls at the bottom", "\033[24;1H" + std::string(85, 'w')},
    {"autowrap off", "\033[?7l" + std::string(85, 'n')},
    {"pending wrap and CR", "\033[5;80HA\rB"},
    {"pending wrap and BS", "\033[5;80HA\bB"},
    {"pending wrap and CUP", "\033[5;80HA\033[6;80HB"},
    {"pending wrap and CUP to the same cell", "\033[5;80HA\033[5;80HB"},
    {"pending wrap and CUF", "\033[5;80HA\033[CB"},
    {"pending wrap and CUU", "\033[5;80HA\033[AB"},
    {"pending wrap and CUD", "\033[5;80HA\033[BB"},
    {"pending wrap and CUB", "\033[5;80HA\033[2DB"},
    {"pending wrap and HVP", "\033[5;80HA\033[6;80fB"},
    {"pending wrap and LF", "\033[5;80HA\nB"},
    {"pending wrap and IND", "\033[5;80HA\033DB"},
    {"pending wrap and RI", "\033[5;80HA\033MB"},
    {"pending wrap and HT", "\033[5;80HA\tB"},
    {"pending wrap, BS and HT back", "\033[5;80HA\b\b\t\tB"},
    {"a right border drawn by curses", Fill('.') + "\033[6;80H|\033[7;80H|\033[8;80H|"},
    // Saving and restoring the cursor.
    {"DECSC and DECRC", "\033[5;10H\0337\033[1;1Hx\0338y"},
    {"DECRC keeps a pending wrap", "\033[5;80HA\0337\0338B"},
    {"DECRC after a move", "\033[5;80HA\0337\033[1;1H\0338B"},
    // Tabs.
    {"HT", "\tx\ty"},
    {"HT without a stop to its right", "\033[1;75H\tx"},
    {"HTS and TBC 0", "\033[3g\033[1;5H\033H\033[1;20H\033H\033[1;30H\033H\033[1;1H\tx\ty"
                      "\033[1;20H\033[g\033[2;1H\t\tz"},
    {"TBC 3", "\033[1;30H\033H\033[3g\033[1;30H\033H\033[1;1H\tx"},
    // Origin mode.
    {"origin mode homes to the region", "\033[5;10r\033[?6hx"},
    {"CUP in origin mode", "\033[5;10r\033[?6h\033[2;3Hx"},
    {"CUP in origin mode past the region", "\033[5;10r\033[?6h\033[99;1Hy"},
    {"origin mode off", "\033[5;10r\033[?6h\033[3;3H\033[?6lx"},
    // Insert mode.
    {"insert mode", "abc\r\033[4hXY"},
    {"insert mode loses the last cell", "\033[1;79Hyz\r\033[4hX"},
    {"insert mode at the right margin", "\033[2;1Hnext\033[1;80H\033[4hAB"},
    // C1 controls in their 8-bit form.
    {"8-bit CSI", "\2332;5Hx"},
    {"8-bit IND and NEL", "ab\204c\205d"},
    {"8-bit RI", "\033[5;1H\215x"},
    {"8-bit HTS", "\033[3g\033[1;7H\210\r\tx"},
    {"8-bit DCS to ST", "\220abc\234x"},
    {"8-bit DCS after SGR", "\033[7m\220\033[HX"},
    // Cut and abandoned escape sequences.
    {"DCS to ESC \\", "\033Pq#1;2;3\033\\x"},
    {"CAN cancels", "\033[5;5H\033[3\030A"},
    {"ESC restarts", "\033[5;1H\033\033[A"},
    {"8-bit CSI restarts", "\033(\2333Cx"},
    {"ESC after CSI >", "\033[>\033[?1lx"},
    {"intermediate in a CSI", "ab\033[ Ax"},
    {"the vt220 init string", "\033[?7h\033[>\033[?1l\033 F\033[?4l\r\n\033[3g\n\033H        \033H        \033H"},
    // Character sets, compared by meaning.
    {"DEC graphics", "\033(0`abcdefghijklmnopqrstuvwxyz{|}~\033(Bq"},
    {"DEC graphics blank", "\033(0_"},
    {"graphics by SO and SI", "\033)0\016q\017q"},
    {"UK pound", "\033(A#"},
    {"German braces", "\033(K{|}"},
    {"8-bit graphic characters", "\351\374"},
    {"SS2", "\033*0\216qq"},
};

// Each difference this emulator has on purpose, and why.
const std::map<std::string, const char*> kExpectedDifferences = {
    {"CUU inside the region", "CUU stops at the top margin; libvterm goes on to the first row"},
    {"CUU above the region", "CUU from above the top margin goes down to the margin"},
    {"DECSTBM refused", "a refused DECSTBM leaves the cursor where it was"},
    {"ED 2", "ED 2 puts the cursor home"},
    {"ECH past the row's end", "ECH runs on into the next rows"},
    {"IL", "IL and DL move the cursor to the first column"},
    {"IL on the bottom margin row", "IL and DL act on the bottom margin row only from its first column"},
    {"pending wrap and LF", "LF, IND and RI keep a wrap pending in the last column"},
    {"pending wrap and IND", "LF, IND and RI keep a wrap pending in the last column"},
    {"pending wrap and RI", "LF, IND and RI keep a wrap pending in the last column"},
    {"pending wrap, BS and HT back", "a wrap pending in the last column outlasts BS and is taken when HT comes back"},
    {"HT without a stop to its right", "HT without a stop to its right moves one column"},
    {"CUP in origin mode past the region", "CUP in origin mode is held to the screen, not to the region"},
    {"8-bit CSI restarts", "an 8-bit CSI inside an escape sequence starts a control sequence"},
    {"intermediate in a CSI", "a byte that is no final ends a control sequence, and what follows is text"},
    {"DEC graphics blank", "0x5F of the graphics set is a blank, as on a VT220; libvterm keeps the underscore"},
    {"German braces", "the national sets replace their positions; libvterm knows only the UK set"},
    {"8-bit graphic characters", "GR holds the supplemental set from the start, so bytes above 0xA0 are Latin-1"},
    {"SS2", "SS2 and SS3 shift GL until it changes, not for one character"},
};
}  // namespace

// Each case has to agree exactly when its name is not in kExpectedDifferences. The EXPECT checks
// let the loop go on after a failure, so one run reports every case that is wrong.
TEST(VtReference, SmallStreamsAgree) {
    const Meanings meanings;
    for (const Case& c : kCases) {
        // Adds the name of the case to any failure inside the loop, which would otherwise show
        // only the line of the check.
        SCOPED_TRACE(c.name);
        // Both terminals are new for each case, so margins, tab stops, modes and character sets
        // left by one stream cannot reach the next.
        VtSession ours;
        ASSERT_EQ(ours.opened, 1);
        Reference theirs;
        ours.feed(c.stream);
        theirs.feed(c.stream);
        const std::string differences = Compare(ours.snapshot(), theirs, meanings);
        auto expected = kExpectedDifferences.find(c.name);
        if (expected == kExpectedDifferences.end())
            EXPECT_EQ(differences, "");
        else
            EXPECT_NE(differences, "") << "listed as a difference (" << expected->second
                                       << ") but the screens agree";
    }
    // The loop above looks up names from the cases only, so an entry whose case was renamed or
    // removed would go unnoticed there. This pass goes the other way and requires a case for each
    // entry.
    for (const auto& expected : kExpectedDifferences) {
        bool found = false;
        for (const Case& c : kCases)
            found = found || expected.first == c.name;
        EXPECT_TRUE(found) << "no case " << expected.first;
    }
}

// Here kExpectedDifferences is not consulted: any difference fails, so the recording can only pass
// if it never leaves a deliberate difference on the screen at a comparison.
TEST(VtReference, RecordedStreamAgrees) {
    const std::string path = TARNWELL_FIXTURES "/telnet/engine/vt220-stream.gz";
    const std::string stream = ReadGzipFile(path);
    // With an empty stream the loop would not run once and the test would pass without comparing
    // anything.
    ASSERT_FALSE(stream.empty()) << path;
    const Meanings meanings;
    // One pair of terminals serves the whole recording, so modes and screen contents carry over
    // from piece to piece.
    VtSession ours;
    Reference theirs;
    // Comparing after every 64 KiB narrows down where the screens part. A recording of 150000
    // bytes would be compared after bytes 65536, 131072 and 150000. A difference that is
    // overwritten or scrolled off within one piece is not seen.
    const size_t step = 64 * 1024;
    for (size_t at = 0; at < stream.size(); at += step) {
        // substr shortens the last piece to what is left. The cut ignores sequence boundaries, so
        // both terminals may have to resume in the middle of an escape sequence.
        const std::string piece = stream.substr(at, step);
        ours.feed(piece);
        theirs.feed(piece);
        const std::string differences = Compare(ours.snapshot(), theirs, meanings);
        // ASSERT stops at the first piece that differs, because the later screens build on this
        // one and would mostly repeat the same difference.
        ASSERT_EQ(differences, "") << "after byte " << at + piece.size();
    }
}
