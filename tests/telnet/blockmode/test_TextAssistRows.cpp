// Opening rows in text-assist mode: below, above or not at all, the partial moves of b0, b1
// and b2, the line-number keys of the new row, the insert wrap into a new row with its
// failures, and the line split of the carrier-return keys.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
// Built from a list of numbers, the strings can hold zero bytes; a std::string made from a plain
// literal would stop at the first one.
constexpr auto H = Tn5250Bytes;
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using TextAssistScreen::Row;
using TextAssistScreen::Sf;

using TextAssistScreen::Press;

// Five text rows, 3-7 (the format's whole text range), under descriptor 1 (margins 5 and
// 70) with line numbers 10-50, between nonText rows; three reserved left columns. The other
// descriptors are there for the cases to give a row: 2 margins 5 and 70 with left tabs at 10
// and 20; 3 only a left margin at 5; 4 only a right margin at 70; 5 only a right margin at
// 79; 6 margins 5 and 70 with flag 0x80.
struct RowsScreen : Tn5250Session {
    // The constructor plays the host: it feeds one record with the format, the descriptors and the
    // five text rows, so a case starts from a finished screen and changes just what it needs.
    RowsScreen() {
        const std::string format = Sf(0x34, H({0, 0, 0xC6, 0, 5, 1, 2, 3}));
        // Behind four zero bytes, each descriptor is its length (counting itself), a flag byte,
        // its number, and pairs of column and kind: 1 for a left margin, 2 for a right margin, 3
        // for a left tab. So 7, 0, 1, 5, 1, 70, 2 is descriptor 1 with margins 5 and 70. A pair
        // added to one raises its length by 2.
        const std::string descriptors =
            Sf(0x35, H({0, 0, 0, 0, 7, 0, 1, 5, 1, 70, 2, 11, 0, 2, 5, 1, 10, 3, 20, 3, 70, 2, 5, 0, 3, 5, 1, 5, 0, 4,
                        70, 2, 5, 0, 5, 79, 2, 7, 0x80, 6, 5, 1, 70, 2}));
        std::string rows;
        // Line numbers go up in tens, row 3 getting (3 - 2) * 10 = 10 and row 7 getting 50. The
        // gaps leave room for a number halfway between two rows, such as 25.
        for (int row = 3; row <= 7; ++row)
            rows += Row(row, "", 0, (row - 2) * 10, 1);
        const std::string text = Sf(0x36, H({0, 0x80, 0, 0x08, 0, 3, 0, 5}) + rows);
        feed(Tn5250Record(3, H({0x04, 0xF3}) + format + descriptors + text));
        // An empty sense means the record was accepted; otherwise the cases would run on a screen
        // that was never set up. It is EXPECT because gtest's ASSERT macros cannot be used in a
        // constructor.
        EXPECT_EQ(Tn5250SenseOf(sent()), "");
    }
    // The entry lives as long as the call, so f must not keep the two references for later. Checks
    // on the block belong inside f.
    void with(const std::function<void(Tn5250Block&, TextAssistState&)>& f) {
        Tn5250Entry entry(FakeWindow(0), 0);
        f(*entry.Block(), entry.Block()->TextAssist);
    }
};

using Set = std::function<void(Tn5250Block&, TextAssistState&)>;

// The EBCDIC plane is filled first and the display plane then brought up to date over the same
// range. The length comes from the string, so zero bytes in it are written too.
void Write(Tn5250Block& b, int at, const std::string& bytes) {
    memcpy(b.EbcdicPlane + at, bytes.data(), bytes.size());
    TextAssistToDisplay(at, static_cast<int>(bytes.size()));
}

// A row full from column 5 to 70: 60 "B", a blank and the word "CDEFG".
const std::string kFull = std::string(60, '\xC2') + H({0x40, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7});
// The last word of kFull, columns 66 to 70: the part that has to leave the row when an insert
// makes it one too long.
const std::string kWord = H({0xC3, 0xC4, 0xC5, 0xC6, 0xC7});
const std::string kRowOfH = std::string(66, '\xC8');

// Row 4 under another descriptor, format flag b3 set.
void WithB3(TextAssistState& t, int descriptor) {
    // Row records count from 0, so index 3 is row 4, the row the cases type into.
    t.RowRecords[3].DescriptorId = static_cast<uint8_t>(descriptor);
    t.Format.B[3] = 1;
}

// All 24 rows are looked at, so a mark on a row that should have been left alone shows up as well.
// Rows 4 and 5 give "4 5", and no changed row gives an empty string.
std::string ChangedRows(const TextAssistState& t) {
    std::string out;
    for (int row = 1; row <= 24; ++row)
        if (t.RowRecords[row - 1].Changed)
            out += (out.empty() ? "" : " ") + std::to_string(row);
    return out;
}

// The line number and the insert count joined by a dot, as in "25.0" or "20.126", so that a failed
// comparison reads like the key itself.
std::string Key(const TextAssistState& t, int row) {
    const TextRowRecord& r = t.RowRecords[row - 1];
    return std::to_string(r.LineNumber) + "." + std::to_string(r.Inserted);
}

// The outcome of one action on the screen a case set up.
struct Outcome {
    // Just the stretches listed here are compared; text elsewhere on the screen goes unchecked.
    // The other members are compared in each case, so their empty values are claims: no row
    // changed, no error, no AID.
    std::vector<std::pair<int, std::string>> planes;   // (address, EBCDIC bytes)
    int cursor;
    std::string changed;   // the rows marked changed
    const char* error;     // the bottom row's text, "" none
    int aid;               // the AID held for the host, 0 none
};

void Check(Tn5250Block& b, TextAssistState& t, const Outcome& o) {
    for (const auto& [at, bytes] : o.planes)
        EXPECT_EQ(Plane(b.EbcdicPlane, at, static_cast<int>(bytes.size())), bytes)
            << "row " << at / 80 + 1 << " column " << at % 80 + 1;
    // The message turns the address back into 1-based positions: 250 is row 250 / 80 + 1 = 4 and
    // column 250 % 80 + 1 = 11.
    EXPECT_EQ(t.TextCursor, o.cursor) << "row " << t.TextCursor / 80 + 1 << " column " << t.TextCursor % 80 + 1;
    EXPECT_EQ(ChangedRows(t), o.changed);
    // The bottom row has other text when no error is shown, so it is read as an error while
    // ErrorShown is set and counts as "" otherwise.
    EXPECT_EQ(t.Mode.ErrorShown ? Plane(b.DisplayPlane, At(24, 1), 6) : "", o.error);
    EXPECT_EQ(t.Mode.AidPending ? t.LastAid : 0, o.aid);
}

// Typing in insert mode into a full row of row 4, the row below full too.
TEST(TextAssistRows, InsertIntoAFullRow) {
    // The typed X and the B it pushed along. With X at column 10 the B's run on to column 65 and
    // the blank moves to 66, which leaves four columns for the five-letter word. The word goes to
    // the start of a new row, 0x03 takes its place at column 67, and the old row 5 moves to row 6.
    const std::string xB = H({0xE7, 0xC2});
    const struct {
        const char* name;
        // The Changed flags steer where a row can open. With row 7 changed the rows above move up
        // instead, and the typed text ends on row 3; with rows 3 and 7 both changed neither way is
        // open, and the error " 0076 " comes with the text as it was.
        Set set;
        uint8_t code;
        Outcome o;
    } cases[] = {
        {"opens a row below", [](Tn5250Block&, TextAssistState&) {}, 0xE7,
         {{{At(4, 10), xB}, {At(4, 65), H({0xC2, 0x40, 0x03, 0, 0, 0, 0})}, {At(5, 5), kWord + H({0})}, {At(6, 5), kRowOfH},
           {At(7, 5), H({0})}},
          At(4, 11), "4 5", "", 0}},
        {"opens a row above", [](Tn5250Block&, TextAssistState& t) { t.RowRecords[6].Changed = 1; }, 0xE7,
         {{{At(3, 10), xB}, {At(3, 65), H({0xC2, 0x40, 0x03, 0})}, {At(4, 5), kWord + H({0})}, {At(5, 5), kRowOfH}},
          At(3, 11), "3 4 7", "", 0}},
        {"no row to open",
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[2].Changed = t.RowRecords[6].Changed = 1; }, 0xE7,
         {{{At(4, 9), H({0xC2, 0xC2})}, {At(4, 66), kWord + H({0})}, {At(5, 5), kRowOfH}}, At(4, 10), "3 7", " 0076 ",
          0}},
        {"a row-long word is hyphenated",
         [](Tn5250Block& b, TextAssistState&) { Write(b, At(4, 5), std::string(66, '\xC2')); }, 0xE7,
         {{{At(4, 10), xB}, {At(4, 69), H({0xC2, 0xCA, 0})}, {At(5, 5), H({0xC2, 0xC2, 0})}}, At(4, 11), "4 5", "", 0}},
        {"the word does not fit a fresh row",
         [](Tn5250Block& b, TextAssistState& t) {
             // A shift of 40 moves the text start right and leaves at most 65 - 40 = 25 characters
             // on a fresh row, by the measure of FreshRowFit. The 30-character word cannot fit, so
             // the key is refused and no row is opened.
             t.RowRecords[3].Shift0 = 40;
             Write(b, At(4, 40), H({0x40}) + std::string(30, '\xC3'));
         },
         0xE7, {{{At(4, 9), H({0xC2, 0xC2})}, {At(4, 70), H({0xC3, 0})}}, At(4, 10), "", " 0070 ", 0}},
        {"no room for the row saves",
         [](Tn5250Block&, TextAssistState&) {}, 0xE7,
         {{{At(4, 9), H({0xC2, 0xC2})}, {At(4, 66), kWord}, {At(5, 5), kRowOfH}}, At(4, 10), "", " 0070 ", 0}},
        {"noWrap, b3", [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].NoWrap = t.Format.B[3] = 1; }, 0xE7,
         {{{At(4, 9), H({0xC2, 0xC2})}, {At(4, 66), kWord}}, At(4, 10), "", " 0070 ", 0}},
        {"both margins, b3: the word does not fit a fresh row",
         [](Tn5250Block& b, TextAssistState& t) {
             // The same word with b3 set: as row 4 has both margins, the outcome is still the
             // refusal and not an AID for the host.
             t.RowRecords[3].Shift0 = 40;
             t.Format.B[3] = 1;
             Write(b, At(4, 40), H({0x40}) + std::string(30, '\xC3'));
         },
         0xE7, {{{At(4, 9), H({0xC2, 0xC2})}, {At(4, 70), H({0xC3, 0})}}, At(4, 10), "", " 0070 ", 0}},
        {"the row below fixed: a new row goes in before it",
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[4].Fixed = 1; }, 0xE7,
         {{{At(4, 10), xB}, {At(5, 5), kWord + H({0})}, {At(6, 5), kRowOfH}}, At(4, 11), "4 5", "", 0}},
        {"the row below nonText", [](Tn5250Block&, TextAssistState& t) { t.RowRecords[4].NonText = 1; }, 0xE7,
         {{{At(4, 10), xB}, {At(5, 5), kWord + H({0})}, {At(6, 5), kRowOfH}}, At(4, 11), "4 5", "", 0}},
        // Rows the host wraps: the row keeps the insert.
        {"no right margin, b3: 0xDD", [](Tn5250Block&, TextAssistState& t) { WithB3(t, 3); }, 0xE7,
         {{{At(4, 10), xB}, {At(4, 76), H({0xC8, 0xC8, 0xC8, 0xC8, 0xC7})}}, At(4, 11), "4", "", 0xDD}},
        {"no right margin, b3, a tab: 0xDF",
         [](Tn5250Block&, TextAssistState& t) { WithB3(t, 3); }, 0x05, {{{At(4, 10), H({0x05, 0xC2})}}, At(4, 11), "4", "", 0xDF}},
        {"no right margin, b3, a required tab: 0xD8",
         [](Tn5250Block&, TextAssistState& t) { WithB3(t, 3); }, 0x02, {{{At(4, 10), H({0x02, 0xC2})}}, At(4, 11), "4", "", 0xD8}},
        {"no right margin without b3", [](Tn5250Block&, TextAssistState& t) {
             // The counterpart of the b3 rows above: with b3 off, a full row without a right
             // margin refuses the key instead of taking the insert and leaving the wrap to the
             // host.
             t.RowRecords[3].DescriptorId = 3;
             t.Format.B[3] = 0;
         },
         0xE7, {{{At(4, 9), H({0xC2, 0xC2})}, {At(4, 80), H({0})}}, At(4, 10), "", " 0070 ", 0}},
        {"no left margin, a right margin at 79, b3: 0xD7",
         [](Tn5250Block&, TextAssistState& t) { WithB3(t, 5); }, 0xE7,
         {{{At(4, 10), xB}, {At(4, 80), H({0xC7})}}, At(4, 11), "4", "", 0xD7}},
        {"no left margin, b3: 0xD3", [](Tn5250Block&, TextAssistState& t) { WithB3(t, 4); }, 0xE7,
         {{{At(4, 10), xB}, {At(4, 66), H({0x40}) + kWord}}, At(4, 11), "4", "", 0xD3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Mode.InsertMode = 1;
            // The common text goes in before the case's own set-up, so that a case can overwrite
            // parts of it.
            Write(b, At(4, 5), kFull);
            Write(b, At(5, 5), kRowOfH);
            c.set(b, t);
            // This has to follow the set-up, which picks the descriptor. Rows under 3 and 5 reach
            // past column 70, so nine more bytes fill them to column 79; after the insert the last
            // one, 0xC7, is found at column 80.
            if (t.RowRecords[3].DescriptorId == 3 || t.RowRecords[3].DescriptorId == 5) {
                Write(b, At(4, 71), H({0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC8, 0xC7}));   // to column 79
            } else if (t.RowRecords[3].DescriptorId == 4) {
                // Without a left margin the three columns before the text belong to the row too,
                // and they are filled so that it has no gap in front.
                Write(b, At(4, 2), H({0xC2, 0xC2, 0xC2}));   // the row starts at column 2
            }
            // Allocations fail from the current count on, which is to say from the key's first
            // request, while the set-up has had its memory. The switch hangs on the case's name,
            // so renaming the case turns the failure off.
            if (std::string(c.name) == "no room for the row saves")
                s.f.memory.failFrom = s.f.memory.allocations;
            t.TextCursor = static_cast<int16_t>(At(4, 10));
            // The codes other than 0xE7 in the table are the tabs 0x05 and 0x02, which have no
            // letter to go with them; a blank is passed along.
            TextAssistTypeChar(c.code == 0xE7 ? 'X' : ' ', c.code);
            // Allocation works again before the checks run, so the failure is confined to the one
            // key.
            s.f.memory.failFrom = -1;
            Check(b, t, c.o);
        });
        // Checked after with has returned, when its entry no longer exists, and so on the failing
        // keys as well as the successful ones.
        s.expectUnlocked(c.name);
    }
}

// Whether the text fits on a row opened after the cursor's: from the text start (indented by
// the required tabs before the cursor, unless that passes the row end) to the row end.
TEST(TextAssistRows, FreshRowFit) {
    const struct {
        const char* name;
        Set set;
        // Columns 5 to 70 are 66 wide, yet the longest text is 65: one column stays spare. A shift
        // of 10 takes the start to column 15 and the answer to 55.
        int cursor, fits;   // the longest text that fits
    } cases[] = {
        {"the row's span", {}, At(4, 8), 65},
        {"from the text start", [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].Shift0 = 10; }, At(4, 8), 55},
        {"indented for a required tab",
         [](Tn5250Block& b, TextAssistState& t) {
             // The required tab at column 6 leads to descriptor 2's first stop, column 10. A fresh
             // row starts there as well, and 70 - 10 = 60.
             t.RowRecords[3].DescriptorId = 2;
             b.EbcdicPlane[At(4, 6)] = 0x02;
         },
         At(4, 8), 60},
        {"an indent past the row end counts for nothing",
         [](Tn5250Block& b, TextAssistState& t) {
             // A shift of 60 puts the text start at column 65, and the six tabs before the cursor
             // would indent past column 70. The indent is dropped, and the start at 65 leaves 70 -
             // 65 = 5.
             t.RowRecords[3].DescriptorId = 2;
             t.RowRecords[3].Shift0 = 60;
             Write(b, At(4, 65), H({0x02, 0x02, 0x02, 0x02, 0x02, 0x02}));
         },
         At(4, 71), 5},
        {"b0: a carrier return at the cursor behind a tab needs one more",
         [](Tn5250Block& b, TextAssistState& t) {
             // The carrier return under the cursor, with the 0x05 tab before it, costs one more
             // column under b0: 64 instead of 65. The next case has the same bytes without b0 and
             // expects the full 65.
             t.RowRecords[3].DescriptorId = 2;
             t.Format.B[0] = 1;
             Write(b, At(4, 6), H({0x05, 0xC1, 0x03}));
         },
         At(4, 8), 64},
        {"without b0 it does not",
         [](Tn5250Block& b, TextAssistState& t) {
             t.RowRecords[3].DescriptorId = 2;
             Write(b, At(4, 6), H({0x05, 0xC1, 0x03}));
         },
         At(4, 8), 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            if (c.set)
                c.set(b, t);
            t.TextCursor = static_cast<int16_t>(c.cursor);
            // Testing the limit and one more pins it from both sides; a function that accepts
            // everything or nothing fails.
            EXPECT_TRUE(TextAssistFitsNewRow(c.fits));
            EXPECT_FALSE(TextAssistFitsNewRow(c.fits + 1));
        });
    }
}

// The new row takes an open attribute run along and the rest of the row its old key.
TEST(TextAssistRows, WrapIntoANewRowCarriesTheRun) {
    RowsScreen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        t.Mode.InsertMode = 1;
        Write(b, At(4, 5), kFull);
        Write(b, At(5, 5), kRowOfH);
        // The run starts at column 50 and has no end on the row, so it covers the word about to
        // move. The repaint brings the 30 columns from there, up to 79, in line with the new code.
        TextAssistAttrPlane()[At(4, 50)] = {0x24, 1, 0, 0};
        TextAssistRepaintRange(At(4, 50), 30);
        t.TextCursor = static_cast<int16_t>(At(4, 10));
        TextAssistTypeChar('X', 0xE7);
        const TextAttrRecord* a = TextAssistAttrPlane();
        // The open run must not spill over the columns behind the row end, so 0x20 stops it at
        // column 71. It starts again with 0x24 where the word lands, and AttrContinues ties the
        // two rows together.
        EXPECT_EQ(a[At(4, 71)].Code * 2 + a[At(4, 71)].CodePresent, 0x20 * 2 + 1) << "ended after the row end";
        EXPECT_EQ(a[At(5, 5)].Code * 2 + a[At(5, 5)].CodePresent, 0x24 * 2 + 1) << "started on the new row";
        EXPECT_EQ(t.RowRecords[3].AttrContinues, 1);
        // Halfway between 20 and 30. The old row 5 moves down with its 30, while RowNumber is not
        // carried along but follows the new position.
        EXPECT_EQ(Key(t, 5), "25.0");
        EXPECT_EQ(Key(t, 6), "30.0");
        EXPECT_EQ(t.RowRecords[5].RowNumber, 6);
    });
}

// Overwrite at the row end over a page end at the start of the row below: the word goes to a
// new row instead, the page end moves down with its row.
TEST(TextAssistRows, OverwriteWrapOverAPageEnd) {
    RowsScreen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        t.Mode.InsertMode = 0;
        // The X replaces the 0xC7 at column 70, the last letter of the word, so the whole word
        // moves with its new ending. That is why 0xE7 is the fifth byte on the new row and the
        // cursor stands behind it at column 10.
        Write(b, At(4, 5), kFull);
        Write(b, At(5, 5), H({0xC8, 0x0C, 0xC8}));
        t.TextCursor = static_cast<int16_t>(At(4, 70));
        TextAssistTypeChar('X', 0xE7);
        Check(b, t,
              {{{At(4, 65), H({0x40, 0x03, 0})},
                {At(5, 5), H({0xC3, 0xC4, 0xC5, 0xC6, 0xE7, 0})},
                {At(6, 5), H({0xC8, 0x0C, 0xC8})}},
               At(5, 10), "4 5", "", 0});
    });
}

// The same with no row to open: " 0076 " stands, and Reset gives back the bottom row as it
// was before the key, not an error row.
TEST(TextAssistRows, OverwriteWrapOverAPageEndWithNoRowToOpen) {
    RowsScreen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        t.Mode.InsertMode = 0;
        Write(b, At(4, 5), kFull);
        Write(b, At(5, 5), H({0xC8, 0x0C, 0xC8}));
        // Text on the bottom row gives Reset something to restore. Without it, an error row saved
        // by mistake could not be told from the right one.
        Write(b, At(24, 1), H({0xD6, 0xD9, 0xC9, 0xC7}));
        t.RowRecords[2].Changed = t.RowRecords[6].Changed = 1;
        t.TextCursor = static_cast<int16_t>(At(4, 70));
        TextAssistTypeChar('X', 0xE7);
        EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), " 0076 ");
        // The overwrite itself stands although the wrap failed: the X is at column 70, and nothing
        // has moved.
        EXPECT_EQ(Plane(b.EbcdicPlane, At(4, 70), 2), H({0xE7, 0}));
        Press(BK_RESET);
        EXPECT_EQ(t.Mode.ErrorShown, 0);
        EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 4), H({0xD6, 0xD9, 0xC9, 0xC7}));
    });
}

// A row opened straight after row r, and what it does to the rows, the records and the
// counter. Each row holds 0x80 + row at column 2 (its left area), 0xC0 + row at column 5 (its
// row start), 0xF0 + row at column 71 and 0xD0 + row at column 75 (past its span).
TEST(TextAssistRows, OpenRow) {
    // A changed last row cannot be pushed off the screen, so opening has to go upwards.
    const Set lastChanged = [](Tn5250Block&, TextAssistState& t) { t.RowRecords[6].Changed = 1; };
    const struct {
        const char* name;
        int b0, b1, b2;
        int row;
        Set set;
        // The number of the new row, which also tells the direction: opening at row 4 gives 5 for
        // below, and at row 5 it gives 5 again for above, since the old rows moved up. A 0 means
        // that no row was opened.
        int added;
        std::vector<std::pair<int, std::string>> planes;
        // The counter starts at 20 and stays there when a row opens below. Opening above adds the
        // 3 that the loop gives the rows as Spacing: 20 + 3 = 23.
        int counterBase;
    } cases[] = {
        {"below", 0, 0, 0, 4, {}, 5,
         {{At(5, 2), H({0, 0, 0, 0})}, {At(5, 71), H({0})}, {At(6, 2), H({0x85, 0, 0, 0xC5})}, {At(7, 5), H({0xC6})}},
         20},
        {"above", 0, 0, 0, 5, lastChanged, 5,
         {{At(3, 5), H({0xC4})}, {At(4, 2), H({0x85, 0, 0, 0xC5})}, {At(5, 2), H({0, 0, 0, 0})}, {At(6, 5), H({0xC6})}},
         23},
        {"below with b0: the left area and the columns past the span stay", 1, 0, 0, 4, {}, 5,
         {{At(5, 2), H({0x85, 0, 0, 0})}, {At(5, 71), H({0xF5})}, {At(6, 2), H({0x86, 0, 0, 0xC5})},
          {At(6, 71), H({0xF6})}},
         20},
        {"above with b0", 1, 0, 0, 5, lastChanged, 5,
         {{At(4, 2), H({0x84, 0, 0, 0xC5})}, {At(4, 71), H({0xF4})}, {At(5, 2), H({0x85, 0, 0, 0})}}, 23},
        {"above with b1: from 3 columns before the row start", 1, 1, 0, 5, lastChanged, 5,
         {{At(4, 2), H({0x85, 0, 0, 0xC5})}, {At(4, 71), H({0xF4})}, {At(5, 2), H({0})}, {At(5, 71), H({0xF5})}}, 23},
        {"above with b2: 4 columns longer", 1, 0, 1, 5, lastChanged, 5,
         {{At(4, 2), H({0x84, 0, 0, 0xC5})}, {At(4, 71), H({0xF5})}, {At(4, 75), H({0xD4})}, {At(5, 71), H({0})},
          {At(5, 75), H({0xD5})}},
         23},
        {"at the last text row: above", 0, 0, 0, 7, {}, 7, {{At(6, 5), H({0xC7})}, {At(7, 5), H({0})}}, 23},
        {"at the first text row, the last one changed", 0, 0, 0, 3, lastChanged, 0, {}, 20},
        {"every row changed", 0, 0, 0, 5,
         [](Tn5250Block&, TextAssistState& t) {
             // With all rows changed there is none to give up in either direction, so the call
             // returns 0 and the counter keeps its 20.
             for (TextRowRecord& r : t.RowRecords)
                 r.Changed = 1;
         },
         0, {}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            for (int row = 3; row <= 7; ++row) {
                // The high digit names the column group and the low digit the row a byte came
                // from. A 0xC5 found on row 4 is row 5's text moved up, and a 0xF4 still on row 4
                // shows that the columns past the span stayed behind.
                Write(b, At(row, 2), H({0x80 + row}));
                Write(b, At(row, 5), H({0xC0 + row}));
                Write(b, At(row, 71), H({0xF0 + row}));
                Write(b, At(row, 75), H({0xD0 + row}));
                t.RowRecords[row - 1].Spacing = 3;
            }
            t.Format.B[0] = static_cast<uint8_t>(c.b0);
            t.Format.B[1] = static_cast<uint8_t>(c.b1);
            t.Format.B[2] = static_cast<uint8_t>(c.b2);
            t.CounterBase = 20;
            if (c.set)
                c.set(b, t);
            t.TextCursor = static_cast<int16_t>(At(c.row, 20));
            EXPECT_EQ(TextAssistOpenRow(c.row), c.added);
            for (const auto& [at, bytes] : c.planes)
                EXPECT_EQ(Plane(b.EbcdicPlane, at, static_cast<int>(bytes.size())), bytes)
                    << "row " << at / 80 + 1 << " column " << at % 80 + 1;
            EXPECT_EQ(t.CounterBase, c.counterBase);
            EXPECT_EQ(t.Mode.ErrorShown, c.added ? 0 : 1);
            if (c.added == 0) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), " 0076 ");
                EXPECT_EQ(t.TextCursor, At(c.row, 20));
                // This leaves the lambda and not the test, so the remaining cases still run.
                return;
            }
            // When the new row has the number asked for, the old one moved up and the cursor goes
            // with it: 5 opened at row 5 puts it on row 4. Otherwise the row below was opened and
            // the cursor stays.
            EXPECT_EQ(t.TextCursor, At(c.added == c.row ? c.row - 1 : c.row, 20)) << "the cursor stays with its text";
            for (int row = 3; row <= 7; ++row)
                EXPECT_EQ(t.RowRecords[row - 1].RowNumber, row);
        });
    }
}

// The new row's line-number key between the row before it and the next text row.
TEST(TextAssistRows, LineNumberKeys) {
    struct Line {
        int line, inserted;
    };
    const struct {
        const char* name;
        // With a gap the new key is halfway: 20 and 30 give 25.0, 20.0 and 20.100 give 20.50.
        // Behind the last row the count goes up by one, 50.7 to 50.8. Where 20.0 and 20.1 leave no
        // gap, the inserted rows are numbered anew as 20.63 and 20.126; starting from 20.100 the
        // steps are 38, giving 20.138 and 20.176.
        std::vector<Line> lines;   // rows 3-7
        int row;
        bool fixedBelow;           // rows 6 and 7 fixed
        // One row's key drops out as the others shift. Opening below row 4 loses the 50 of row 7,
        // so the list ends in 40.0; opening at row 7 moves the rows up and loses the 10 of row 3.
        std::vector<std::string> keys;   // rows 3-7 afterwards
    } cases[] = {
        {"between", {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, 4, false, {"10.0", "20.0", "25.0", "30.0", "40.0"}},
        {"between inserted rows", {{10, 0}, {20, 0}, {20, 100}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "20.0", "20.50", "20.100", "40.0"}},
        {"after the last text row", {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 7}}, 7, false,
         {"20.0", "30.0", "40.0", "50.7", "50.8"}},
        {"after the last row that is not fixed", {{10, 0}, {20, 0}, {30, 4}, {40, 0}, {50, 0}}, 5, true,
         {"10.0", "20.0", "30.4", "30.5", "40.0"}},
        {"the run renumbered", {{10, 0}, {20, 0}, {20, 1}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "20.0", "20.63", "20.126", "40.0"}},
        {"the run renumbered behind a mark of 255", {{10, 0}, {20, 0}, {20, 255}, {21, 0}, {50, 0}}, 5, false,
         {"10.0", "20.0", "20.63", "20.126", "21.0"}},
        {"a mark of 255 and no text row behind", {{10, 0}, {20, 0}, {30, 0}, {50, 0}, {50, 255}}, 7, false,
         {"20.0", "30.0", "50.0", "50.63", "50.126"}},
        {"a mark of 255 everywhere", {{10, 255}, {20, 255}, {30, 255}, {40, 255}, {50, 255}}, 4, false,
         {"10.255", "20.255", "25.255", "30.255", "40.255"}},
        {"a run starting at an inserted row", {{10, 0}, {20, 100}, {20, 101}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "20.100", "20.138", "20.176", "40.0"}},
        {"line numbers past 255", {{10, 0}, {300, 0}, {301, 0}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "300.0", "300.128", "301.0", "40.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block&, TextAssistState& t) {
            for (int row = 3; row <= 7; ++row) {
                // The two parts differ in width: 16 bits take the line numbers 300 and 301, while
                // Inserted has 8 bits and ends at 255, the value several cases start from.
                t.RowRecords[row - 1].LineNumber = static_cast<uint16_t>(c.lines[row - 3].line);
                t.RowRecords[row - 1].Inserted = static_cast<uint8_t>(c.lines[row - 3].inserted);
                t.RowRecords[row - 1].Fixed = c.fixedBelow && row >= 6;
            }
            t.TextCursor = static_cast<int16_t>(At(c.row, 5));
            // Keys are worth comparing just when a row was opened. Which side it opened on is left
            // to the expected keys.
            ASSERT_NE(TextAssistOpenRow(c.row), 0);
            std::vector<std::string> keys;
            for (int row = 3; row <= 7; ++row)
                keys.push_back(Key(t, row));
            EXPECT_EQ(keys, c.keys);
        });
    }
}

// The carrier-return keys: the line split and its refusals, and what the keys do in the
// prompt, in locate mode and under b4.
TEST(TextAssistRows, CarrierReturnKeys) {
    // Seven letters let a split show what went where. At column 8 the first three stay with 0x03
    // behind them, and the last four move to row 5, ending in a 0x03 of their own.
    const std::string abc = H({0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7});   // "ABCDEFG" at 5-11
    const uint8_t carrierReturn = 76;
    const struct {
        const char* name;
        uint8_t key;
        int cursor;
        Set set;
        Outcome o;
    } cases[] = {
        {"a carrier return mid-row", carrierReturn, At(4, 8), {},
         {{{At(4, 5), H({0xC1, 0xC2, 0xC3, 0x03, 0, 0})}, {At(5, 5), H({0xC4, 0xC5, 0xC6, 0xC7, 0x03, 0})},
           {At(6, 5), H({0xC8})}},
          At(5, 5), "4 5", "", 0}},
        {"Field Plus is one too", BK_FIELD_PLUS, At(4, 8), {},
         {{{At(4, 8), H({0x03})}, {At(5, 5), H({0xC4})}}, At(5, 5), "4 5", "", 0}},
        {"at the text's end", carrierReturn, At(4, 14), {},
         {{{At(4, 11), H({0xC7, 0x40, 0x40, 0x03})}, {At(5, 5), H({0x03, 0})}}, At(5, 5), "4 5", "", 0}},
        {"above", carrierReturn, At(4, 8), [](Tn5250Block&, TextAssistState& t) { t.RowRecords[6].Changed = 1; },
         {{{At(3, 5), H({0xC1, 0xC2, 0xC3, 0x03})}, {At(4, 5), H({0xC4, 0xC5, 0xC6, 0xC7, 0x03})},
           {At(5, 5), H({0xC8})}},
          At(4, 5), "3 4 7", "", 0}},
        {"a required carrier return starts the new row at the row start", BK_NEW_LINE, At(4, 10),
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].Shift0 = 2; },
         {{{At(4, 10), H({0x06, 0})}, {At(5, 5), H({0xC6, 0xC7, 0x03})}}, At(5, 5), "4 5", "", 0}},
        {"Field Minus is one too", BK_FIELD_MINUS, At(4, 8), {},
         {{{At(4, 8), H({0x06})}, {At(5, 5), H({0xC4})}}, At(5, 5), "4 5", "", 0}},
        {"the indent of a required tab before the cursor", carrierReturn, At(4, 8),
         [](Tn5250Block& b, TextAssistState& t) {
             // The required tab at column 6 indents the new row to the stop at column 10, so the
             // moved letters and the cursor start there and not at column 5.
             t.RowRecords[3].DescriptorId = 2;
             b.EbcdicPlane[At(4, 6)] = 0x02;
         },
         {{{At(5, 10), H({0xC4, 0xC5, 0xC6, 0xC7, 0x03})}}, At(5, 10), "4 5", "", 0}},
        {"the row holds 0x07", carrierReturn, At(4, 8),
         [](Tn5250Block& b, TextAssistState&) { b.EbcdicPlane[At(4, 20)] = 0x07; },
         {{{At(4, 5), abc}, {At(5, 5), H({0xC8})}}, At(4, 8), "", " 0070 ", 0}},
        {"no room on a fresh row", carrierReturn, At(4, 8),
         [](Tn5250Block& b, TextAssistState& t) {
             // A fresh row takes 55 characters with this shift. The text now runs to column 69, so
             // 62 characters from the cursor on would have to move, and the split is refused with
             // the row untouched.
             t.RowRecords[3].Shift0 = 10;
             Write(b, At(4, 12), std::string(58, '\xC9'));
         },
         {{{At(4, 5), abc}}, At(4, 8), "", " 0070 ", 0}},
        {"a dup at the cursor", carrierReturn, At(4, 8),
         [](Tn5250Block& b, TextAssistState&) { b.EbcdicPlane[At(4, 8)] = 0x1C; },
         {{{At(4, 5), H({0xC1, 0xC2, 0xC3, 0x1C})}}, At(4, 8), "", " 0073 ", 0}},
        {"a dup at the cursor in insert mode", carrierReturn, At(4, 8),
         [](Tn5250Block& b, TextAssistState& t) {
             // In overwrite mode the dup under the cursor blocks the key with " 0073 ". In insert
             // mode it is not overwritten but moves down as the first byte of the new row.
             b.EbcdicPlane[At(4, 8)] = 0x1C;
             t.Mode.InsertMode = 1;
         },
         {{{At(4, 8), H({0x03})}, {At(5, 5), H({0x1C, 0xC5})}}, At(5, 5), "4 5", "", 0}},
        {"no row to open", carrierReturn, At(4, 8),
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[2].Changed = t.RowRecords[6].Changed = 1; },
         {{{At(4, 5), abc}}, At(4, 8), "3 7", " 0076 ", 0}},
        {"no right margin: the host splits", carrierReturn, At(4, 8),
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].DescriptorId = 3; },
         {{{At(4, 5), abc}}, At(4, 8), "", "", 0xEE}},
        {"no left margin: the host splits the required one", BK_NEW_LINE, At(4, 8),
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].DescriptorId = 4; }, {{}, At(4, 8), "", "", 0xEF}},
        {"descriptor flag 0x80", carrierReturn, At(4, 8),
         [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].DescriptorId = 6; }, {{}, At(4, 8), "", "", 0xEE}},
        {"noWrap", carrierReturn, At(4, 8), [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].NoWrap = 1; },
         {{}, At(4, 8), "", "", 0xEE}},
        {"noWrap with b0 splits", carrierReturn, At(4, 8),
         [](Tn5250Block&, TextAssistState& t) {
             // NoWrap alone hands the split to the host with 0xEE, as the case before shows; b0
             // has it done here again.
             t.RowRecords[3].NoWrap = 1;
             t.Format.B[0] = 1;
         },
         {{{At(4, 8), H({0x03})}}, At(5, 5), "4 5", "", 0}},
        {"in the left area", carrierReturn, At(4, 2), {}, {{{At(4, 2), H({0})}}, At(4, 2), "", " 0072 ", 0}},
        {"on a nonText row", carrierReturn, At(9, 8), {}, {{}, At(9, 8), "", " 0072 ", 0}},
        {"on a fixed row", carrierReturn, At(4, 8), [](Tn5250Block&, TextAssistState& t) { t.RowRecords[3].Fixed = 1; },
         {{{At(4, 5), abc}}, At(4, 8), "", " 0072 ", 0}},
        {"in the prompt: written over the cursor", carrierReturn, At(24, 12),
         [](Tn5250Block&, TextAssistState& t) {
             // Inside the prompt the key does not split anything: it writes 0x03 at the cursor and
             // steps on. The next case puts the cursor at column 5, before the start at column 10,
             // and is refused.
             t.Mode.PromptActive = 1;
             t.PromptStart = static_cast<uint16_t>(At(24, 10));
         },
         {{{At(24, 12), H({0x03})}}, At(24, 13), "24", "", 0}},
        {"before the prompt", carrierReturn, At(24, 5),
         [](Tn5250Block&, TextAssistState& t) {
             t.Mode.PromptActive = 1;
             t.PromptStart = static_cast<uint16_t>(At(24, 10));
         },
         {{}, At(24, 5), "", " 0072 ", 0}},
        {"locate mode finds one", carrierReturn, At(4, 5),
         [](Tn5250Block& b, TextAssistState& t) {
             // In locate mode the key searches and types nothing: the cursor goes to the 0x03 at
             // row 6, column 30, and the letters on row 4 stay as they were.
             t.Mode.LocateMode = 1;
             b.EbcdicPlane[At(6, 30)] = 0x03;
         },
         {{{At(4, 5), abc}}, At(6, 30), "", "", 0}},
        {"locate mode finds none", BK_NEW_LINE, At(4, 5),
         [](Tn5250Block&, TextAssistState& t) { t.Mode.LocateMode = 1; }, {{}, At(4, 5), "", " 0075 ", 0}},
        {"b4 types it", carrierReturn, At(4, 8), [](Tn5250Block&, TextAssistState& t) { t.Format.B[4] = 1; },
         {{{At(4, 5), H({0xC1, 0xC2, 0xC3, 0x03, 0xC5})}}, At(4, 9), "4", "", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // Overwrite mode is the starting point here, and set runs afterwards so that the
            // insert-mode dup case can turn insert mode on.
            t.Mode.InsertMode = 0;
            Write(b, At(4, 5), abc);
            Write(b, At(5, 5), H({0xC8}));
            if (c.set)
                c.set(b, t);
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Tn5250DispatchKey(&c.key, 1);
            Check(b, t, c.o);
            // The split also has to number its new row. One successful case is enough to see the
            // 25 between 20 and 30 and the old row 5 keeping its 30.
            if (std::string(c.name) == "a carrier return mid-row") {
                EXPECT_EQ(Key(t, 5), "25.0");
                EXPECT_EQ(Key(t, 6), "30.0");
            }
        });
        s.expectUnlocked(c.name);
    }
}
}  // namespace
