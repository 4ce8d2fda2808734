// Tabs and backspace in text-assist mode on a small text screen a host set up: the
// alignment behind each kind of stop, the tab keys, the realignment after typing, backspace
// in its contexts and the local delete of a function-5 mark.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
// Drives the text-assist tab and backspace code against a Screen from the shared test support,
// writing bytes straight into the EBCDIC plane and reading planes, cursor and state back. The
// alignment tests call TextAssistAlignTabs directly; the key tests go through Press, and RunKeys
// fixes the order of their steps: modes, text, snapshot, cursor, key, checks. Positions are buffer
// addresses that At makes from a row and a column counted from 1, while RowRecords is indexed by
// row - 1. The expected numbers lean on the support screen's margins and stops, so a change to
// that layout shifts them.
constexpr auto H = Tn5250Bytes;
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using TextAssistScreen::Sf;
using TextAssistScreen::SetStopKind;
using Screen = TextAssistScreen::Screen;
using Bytes = std::vector<std::pair<int, std::string>>;   // (address, EBCDIC bytes)

using TextAssistScreen::Press;
// Typed uint8_t so that it can stand in one braced key list with the cast BK_ codes in
// KeysAnywhere; a list of mixed types would not compile there.
constexpr uint8_t REQUIRED_TAB = 77;

// Writes the EBCDIC plane alone: neither the display plane nor a row's Changed flag follows. A
// Changed flag seen after the tested call therefore does not come from the set-up. Zero bytes are
// copied too, since the length comes from the string's size.
void Put(Tn5250Block& b, const Bytes& bytes) {
    for (const auto& [at, data] : bytes)
        memcpy(b.EbcdicPlane + at, data.data(), data.size());
}

// Compares just the ranges a case lists; bytes outside them go unchecked. That is why many
// expected strings end in a 0: it pins the place where the text stops, so a byte left behind by a
// move fails the case.
void Expect(Tn5250Block& b, const Bytes& bytes) {
    for (const auto& [at, data] : bytes)
        EXPECT_EQ(Plane(b.EbcdicPlane, at, static_cast<int>(data.size())), data) << "at " << at;
}

// The AID of the record sent or held, 0 when none.
int AidOf(const TextAssistState& t) { return t.Mode.AidPending ? t.LastAid : 0; }

// Single bits, so a case can combine them with | into the plain int that SetModes takes. The
// numbers in B0, B3 and B4 are indexes into Format.B, not bit positions.
enum { INSERT = 1, PROMPT = 2, LOCATE = 4, B0 = 8, B3 = 16, B4 = 32, FIXED = 64, NOWRAP = 128 };

// Sets the modes both ways, so a flag left out clears its field. The prompt is the exception: it
// is opened when asked for and otherwise left as it was, which is enough because the callers start
// from a new Screen. FIXED acts on row 3 and NOWRAP on row 4, whatever row the cursor is on.
void SetModes(TextAssistState& t, int flags) {
    t.Mode.InsertMode = flags & INSERT ? 1 : 0;
    t.Mode.LocateMode = flags & LOCATE ? 1 : 0;
    t.Format.B[0] = flags & B0 ? 1 : 0;
    t.Format.B[3] = flags & B3 ? 1 : 0;
    t.Format.B[4] = flags & B4 ? 1 : 0;
    if (flags & PROMPT) {
        t.Mode.PromptActive = 1;
        // The prompt's input starts at column 12 of the last row, address 23 * 80 + 11 = 1851. The
        // prompt cases in the key tables count their cursor positions from here.
        t.PromptStart = static_cast<uint16_t>(At(24, 12));
    }
    t.RowRecords[2].Fixed = flags & FIXED ? 1 : 0;
    t.RowRecords[3].NoWrap = flags & NOWRAP ? 1 : 0;
}

// Row 4 holds "A" and a tab at columns 5 and 6; the text behind the tab goes on the stop at
// 20 by its kind (or on the centred stop at 40 for a tab that follows).
TEST(TextAssistTabs, AlignEveryKind) {
    // The expected columns follow from the stop at 20. Two characters right-aligned start at 20 -
    // 2 = 18 and end just before it; four centred ones start at 20 - 4 / 2 = 18. With "1.5" the
    // point itself goes on the stop, so the text starts at 19. A carrier return behind
    // right-aligned text is not counted in its width and lands on the stop: 18, 19, then 0x03 at
    // 20.
    const struct {
        const char* name;
        int kind;
        Bytes text;
        int from, cursor;   // the walk's start, the cursor before
        Bytes expect;
        // The cursor after the call. A cursor inside the text keeps its offset: text moved from 25
        // to 20 takes a cursor at 26 to 21. One in the empty room behind the text, at 12, ends up
        // directly after the moved text, at 22.
        int to;
        // Serves twice: as the expected return value and as the expected Changed flag of the row,
        // so the two must agree.
        bool moved;
    } cases[] = {
        {"left-aligned", 3, {{At(4, 8), H({0xC2, 0xC3})}}, At(4, 6), At(4, 8),
         {{At(4, 8), H({0, 0})}, {At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 20), true},
        {"left-aligned from behind the stop", 3, {{At(4, 25), H({0xC2, 0xC3})}}, At(4, 6), At(4, 26),
         {{At(4, 20), H({0xC2, 0xC3, 0})}, {At(4, 25), H({0, 0})}}, At(4, 21), true},
        {"right-aligned", 4, {{At(4, 8), H({0xC2, 0xC3})}}, At(4, 6), At(4, 30), {{At(4, 18), H({0xC2, 0xC3, 0})}},
         At(4, 30), true},
        {"right-aligned with its carrier return on the stop", 4, {{At(4, 8), H({0xC2, 0xC3, 0x03})}}, At(4, 6),
         At(4, 8), {{At(4, 18), H({0xC2, 0xC3, 0x03, 0})}}, At(4, 18), true},
        {"centred", 5, {{At(4, 8), H({0xC2, 0xC3, 0xC4, 0xC5})}}, At(4, 6), At(4, 8),
         {{At(4, 18), H({0xC2, 0xC3, 0xC4, 0xC5, 0})}}, At(4, 18), true},
        {"on the point", 6, {{At(4, 8), H({0xF1, 0x4B, 0xF5})}}, At(4, 6), At(4, 8),
         {{At(4, 19), H({0xF1, 0x4B, 0xF5, 0})}}, At(4, 19), true},
        {"on the comma", 7, {{At(4, 8), H({0xF1, 0x6B, 0xF5})}}, At(4, 6), At(4, 8),
         {{At(4, 19), H({0xF1, 0x6B, 0xF5, 0})}}, At(4, 19), true},
        {"on the colon", 8, {{At(4, 8), H({0xF1, 0x7A, 0xF5})}}, At(4, 6), At(4, 8),
         {{At(4, 19), H({0xF1, 0x7A, 0xF5, 0})}}, At(4, 19), true},
        {"a point tab without its point is right-aligned", 6, {{At(4, 8), H({0xC2, 0xC3})}}, At(4, 6), At(4, 8),
         {{At(4, 18), H({0xC2, 0xC3, 0})}}, At(4, 18), true},
        {"a stop without alignment is left-aligned", 9, {{At(4, 8), H({0xC2, 0xC3})}}, At(4, 6), At(4, 8),
         {{At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 20), true},
        {"a required tab places the text start", 4, {{At(4, 6), H({0x02, 0, 0xC2, 0xC3})}}, At(4, 6), At(4, 8),
         {{At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 20), true},
        {"already on its stop", 3, {{At(4, 20), H({0xC2, 0xC3})}}, At(4, 6), At(4, 20),
         {{At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 20), false},
        {"never over the tab code", 4, {{At(4, 7), std::string(20, '\xC2')}}, At(4, 6), At(4, 7),
         {{At(4, 6), H({0x05, 0xC2})}}, At(4, 7), false},
        {"a cursor in the room goes behind the text", 3, {{At(4, 8), H({0xC2, 0xC3})}}, At(4, 6), At(4, 12),
         {{At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 22), true},
        {"a cursor just after the text goes left with it", 3, {{At(4, 25), H({0xC2, 0xC3})}}, At(4, 6), At(4, 27),
         {{At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 22), true},
        {"a cursor before the text stays", 3, {{At(4, 25), H({0xC2, 0xC3})}}, At(4, 6), At(4, 7),
         {{At(4, 20), H({0xC2, 0xC3, 0})}}, At(4, 7), true},
        {"the walk starts before a tab on the position", 3, {{At(4, 8), H({0xC2})}}, At(4, 7), At(4, 8),
         {{At(4, 20), H({0xC2})}}, At(4, 20), true},
        {"a tab ending the text hands on to the next stop", 3, {{At(4, 8), H({0xC2, 0x05, 0xC3})}}, At(4, 6),
         At(4, 10), {{At(4, 20), H({0xC2, 0x05, 0})}, {At(4, 40), H({0xC3, 0})}}, At(4, 40), true},
        {"a row holding only tabs", 3, {{At(4, 5), H({0x05, 0x05, 0x05})}}, At(4, 5), At(4, 5),
         {{At(4, 5), H({0x05, 0})}, {At(4, 20), H({0x05, 0})}, {At(4, 40), H({0x05, 0})}}, At(4, 5), true},
        {"no tab on the row", 3, {{At(4, 6), H({0xC2})}}, At(4, 9), At(4, 9), {{At(4, 5), H({0xC1, 0xC2})}}, At(4, 9),
         false},
        // Row 6 has no left margin and continues the row above: its text from the row start
        // is the region's text.
        {"a region continued from the row above", 3, {{At(6, 2), H({0xC2, 0xC3})}}, At(6, 4), At(6, 2),
         {{At(6, 2), H({0, 0, 0, 0, 0, 0xC2, 0xC3, 0})}}, At(6, 7), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, because alignment changes the text and the Changed flag and
        // SetStopKind changes the stop; reusing it would let one case decide the next.
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            SetStopKind(c.kind);
            Put(b, c.text);
            // A copy, since the call moves the cursor through the pointer and the cases are const.
            int cursor = c.cursor;
            EXPECT_EQ(TextAssistAlignTabs(c.from, &cursor), c.moved);
            Expect(b, c.expect);
            EXPECT_EQ(cursor, c.to);
            // The row comes from the walk's start, not from the cursor: At(4, 6) is 245, and 245 /
            // 80 + 1 is 4.
            const int row = c.from / 80 + 1;
            EXPECT_EQ(t.RowRecords[row - 1].Changed, c.moved ? 1 : 0);
            EXPECT_EQ(t.Mode.ErrorShown, 0);
        });
    }
}

// Text that needs room the row does not have: the row's wrap, and when that fails the row
// as it was with " 0070 ", or AID 0xD7 for a row without margins under b3.
TEST(TextAssistTabs, AlignWithoutRoom) {
    // Sixty bytes that leave no free position up to column 65. The text at 8 would have to move to
    // the stop at 20, which pushes the tail past the row's end.
    const std::string full = H({0x05, 0, 0xC2, 0xC3, 0x05}) + std::string(55, '\xC4');   // columns 6-65
    // Runs through the aligned kinds 3 to 8 and also 9, the kind without alignment, since the way
    // back to the old row must not depend on how the text was to be placed.
    for (int kind = 3; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            SetStopKind(kind);
            // NOWRAP bars row 4 from wrapping, so the attempt to make room fails and the row has
            // to be put back.
            SetModes(t, INSERT | NOWRAP);
            Put(b, {{At(4, 6), full}});
            int cursor = At(4, 8);
            TextAssistAlignTabs(At(4, 6), &cursor);
            // Compared from column 5, so the "A" before the tab is covered as well: the row must
            // be byte for byte what it was, not merely hold the same text somewhere else.
            Expect(b, {{At(4, 5), H({0xC1}) + full}});
            EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), " 0070 ");
            EXPECT_EQ(cursor, At(4, 8));
        });
    }
    // The host is asked only when three things meet: b3 is set, the cursor is past the
    // second-to-last position, and the row could be saved. The other cases each take one of these
    // away and expect the error in place of the AID.
    const struct {
        const char* name;
        int flags, cursor;
        bool failAlloc;
        int aid;
        const char* error;
    } cases[] = {
        {"b3, the cursor past the second-to-last position", B3, At(6, 80), false, 0xD7, ""},
        {"b3, the cursor inside the row", B3, At(6, 40), false, 0, " 0070 "},
        {"b3 clear", 0, At(6, 80), false, 0, " 0070 "},
        {"no block for the row's save", B3, At(6, 80), true, 0, " 0070 "},
    };
    // Row 6: no margins; a tab at 3 and text to the row end, short of the stop at 7.
    const std::string row = H({0x05}) + std::string(76, '\xC4');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        // Failing starts at the present allocation count, after the screen has been built, so the
        // set-up gets its memory and the next request, the one for the row's save, is refused.
        if (c.failAlloc)
            s.f.memory.failFrom = s.f.memory.allocations;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            SetModes(t, c.flags);
            // The tab and its 76 characters fill columns 3 to 79. The text starts at 4, three
            // short of the stop at 7, and there is no space for that shift.
            Put(b, {{At(6, 3), row}});
            int cursor = c.cursor;
            TextAssistAlignTabs(At(6, 3), &cursor);
            Expect(b, {{At(6, 3), row}});
            EXPECT_EQ(AidOf(t), c.aid);
            // The first character of the expected text decides whether a message is looked for;
            // the ErrorShown check below runs either way, so an error that was not expected fails
            // too.
            if (*c.error) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), c.error);
            }
            EXPECT_EQ(t.Mode.ErrorShown, *c.error ? 1 : 0);
        });
        // Set back before the screen goes out of scope, so that its teardown does not run with
        // failing allocations.
        s.f.memory.failFrom = -1;
    }
}

// A key pressed on the screen: (modes, text, cursor) -> (text, cursor, AID, error); every
// text row above the bottom one whose bytes changed is reported.
struct KeyCase {
    const char* name;
    // The enumerators above joined with |, handed to SetModes. 0 means overwrite mode with no
    // prompt, no locate and the format bits clear.
    int flags;
    uint8_t key;
    Bytes text;
    int cursor;
    Bytes expect;
    // The cursor after the key, then the AID that AidOf gives, which is 0 when no record is
    // pending.
    int to, aid;
    // Six characters expected at the start of row 24 in the display plane, blanks included.
    const char* error;
};

void RunKeys(const std::vector<KeyCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // Row 5 is emptied before the case's text is put, so cases on it start from known
            // zeros; the other way round it would wipe text meant for that row.
            TextAssistClearRow(5);
            SetModes(t, c.flags);
            Put(b, c.text);
            // Taken after the text is put and before the key, so the comparison below sees the
            // key's own changes. At(24, 1) is also the length, 1840 bytes, which covers rows 1 to
            // 23.
            const std::string before = Plane(b.EbcdicPlane, 0, At(24, 1));
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Press(c.key);
            Expect(b, c.expect);
            EXPECT_EQ(t.TextCursor, c.to);
            EXPECT_EQ(AidOf(t), c.aid);
            if (*c.error) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), c.error);
            }
            EXPECT_EQ(t.Mode.ErrorShown, *c.error ? 1 : 0);
            // Works in one direction: a row whose bytes differ must be marked Changed, or the host
            // would not be told of it. A row marked without a difference is let through.
            for (int row = 1; row < 24; ++row) {
                // The status rows are redrawn after every key and are no one's text.
                if (row == t.Format.MessageRow || row == t.Format.ScaleRow)
                    continue;
                // The snapshot begins at address 0, so a buffer address can be used as an offset
                // into it unchanged.
                if (Plane(b.EbcdicPlane, At(row, 1), 80) != before.substr(At(row, 1), 80)) {
                    EXPECT_EQ(t.RowRecords[row - 1].Changed, 1) << "row " << row;
                }
            }
        });
    }
}

// [Tab] and [Textrqtabfunction] through the key table.
TEST(TextAssistTabs, TabKeys) {
    // In the first case the tab typed at 8 is itself text of the tab at 6 and moves to the stop at
    // 20. The two characters behind it then centre on 40, at 39 and 40, and the carrier return
    // follows at 41; the cursor goes with them to 39. Overwriting instead puts the code at the
    // cursor and moves one column without aligning. With b3 on row 6, a tab at 25 has no stop
    // ahead, so it is stored and an AID is raised, 0xDF or 0xD8 by the kind of tab.
    RunKeys({
        {"inserted: the text behind goes to the stops", INSERT, BK_TAB, {{At(4, 8), H({0xC2, 0xC3})}}, At(4, 8),
         {{At(4, 8), H({0, 0})}, {At(4, 20), H({0x05, 0})}, {At(4, 39), H({0xC2, 0xC3, 0x03, 0})}}, At(4, 39), 0, ""},
        {"inserted at the text's end: the cursor to the next stop", INSERT, BK_TAB, {}, At(5, 5),
         {{At(5, 5), H({0x05, 0})}, {At(5, 20), H({0x03, 0})}}, At(5, 20), 0, ""},
        {"a required tab inserted", INSERT, REQUIRED_TAB, {{At(5, 5), H({0xC2})}}, At(5, 5),
         {{At(5, 5), H({0x02, 0})}, {At(5, 20), H({0xC2, 0x03})}}, At(5, 20), 0, ""},
        {"over a page end in overwrite mode it is inserted", 0, BK_TAB, {{At(5, 5), H({0x0C})}}, At(5, 5),
         {{At(5, 5), H({0x05, 0})}, {At(5, 20), H({0x0C, 0})}}, At(5, 20), 0, ""},
        {"a full row takes none", INSERT, BK_TAB, {{At(3, 5), std::string(66, '\xC2')}}, At(3, 8),
         {{At(3, 5), std::string(66, '\xC2')}}, At(3, 8), 0, ""},
        {"written over in overwrite mode", 0, BK_TAB, {{At(3, 5), H({0xC2, 0xC3, 0xC4})}}, At(3, 6),
         {{At(3, 5), H({0xC2, 0x05, 0xC4, 0x03})}}, At(3, 7), 0, ""},
        {"a required tab in overwrite mode only moves", 0, REQUIRED_TAB, {{At(5, 8), H({0xC2})}}, At(5, 5),
         {{At(5, 5), H({0, 0, 0, 0xC2, 0x03})}}, At(5, 20), 0, ""},
        {"a required tab under b0", INSERT | B0, REQUIRED_TAB, {}, At(5, 5), {{At(5, 5), H({0})}}, At(5, 5), 0,
         " 0077 "},
        {"typed under b4", INSERT | B4, BK_TAB, {}, At(3, 5), {{At(3, 5), H({0x05, 0})}}, At(3, 6), 0, ""},
        {"written in the prompt", INSERT | PROMPT, BK_TAB, {}, At(24, 12), {{At(24, 12), H({0x05})}}, At(24, 13), 0,
         ""},
        {"at the prompt row's end", PROMPT, BK_TAB, {}, At(24, 79), {{At(24, 79), H({0})}}, At(24, 79), 0,
         " 0072 "},
        {"located", LOCATE, BK_TAB, {}, At(3, 5), {}, At(4, 6), 0, ""},
        {"located in vain", LOCATE, REQUIRED_TAB, {}, At(3, 5), {}, At(3, 5), 0, " 0075 "},
        {"the left area", INSERT, BK_TAB, {}, At(4, 1), {{At(4, 1), H({0})}}, At(4, 1), 0, " 0072 "},
        {"a fixed row", INSERT | FIXED, BK_TAB, {}, At(3, 5), {{At(3, 5), H({0})}}, At(3, 5), 0, " 0072 "},
        {"a nonText row (the scale row's margin mark)", INSERT, BK_TAB, {}, At(2, 5), {{At(2, 5), H({0x4C})}},
         At(2, 5), 0, " 0072 "},
        // Row 6 has no right margin: past its last stop the host goes on.
        {"b3 past the last stop", INSERT | B3, BK_TAB, {}, At(6, 25), {{At(6, 25), H({0x05})}}, At(6, 26), 0xDF, ""},
        {"b3 past the last stop, a required tab", INSERT | B3, REQUIRED_TAB, {}, At(6, 25),
         {{At(6, 25), H({0x02})}}, At(6, 26), 0xD8, ""},
        // Row 6 continues the row above: the new tab is that region's text, for its stop at 7.
        {"b3 with a stop ahead", INSERT | B3, BK_TAB, {}, At(6, 3), {{At(6, 3), H({0})}, {At(6, 7), H({0x05})}},
         At(6, 8), 0, ""},
    });
}

// A character typed into a tab's text aligns it again: a centred text stays centred.
TEST(TextAssistTabs, InsertRealigns) {
    // Three characters centred on 20 stand at 19 to 21. Typing a fourth at 22 makes the start 20 -
    // 4 / 2 = 18, so the text fills 18 to 21. The cursor steps on by one and back by one with the
    // text, and its column is again 22.
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        SetStopKind(5);
        Put(b, {{At(4, 19), H({0xC2, 0xC3, 0xC4})}});
        SetModes(t, INSERT);
        t.TextCursor = static_cast<int16_t>(At(4, 22));
        // The same character twice: in the PC code for the display and as EBCDIC, where X is 0xE7.
        TextAssistTypeChar('X', 0xE7);
        Expect(b, {{At(4, 18), H({0xC2, 0xC3, 0xC4, 0xE7, 0})}});
        EXPECT_EQ(t.TextCursor, At(4, 22));
    });
}

// Backspace and the keys that are backspace too.
TEST(TextAssistTabs, Backspace) {
    // The two modes differ in what closes the gap. With 0xE8 and 0xE9 at 69 and 70, overwrite
    // moves the first to 68 and leaves the second at 70 with a 0 between them; insert moves both,
    // to 68 and 69. In a tab span, insert stops at the next tab, so the byte at 40 stays, while
    // overwrite pulls it to 39. A run of zeros before the cursor goes in one press together with
    // the character in front of it: from 8 the cursor lands on 5.
    RunKeys({
        {"at the text start: the row above's carrier return", INSERT, BK_BACKSPACE, {{At(3, 5), H({0xC2, 0xC3, 0x03})}},
         At(4, 5), {{At(3, 5), H({0xC2, 0xC3, 0})}, {At(4, 5), H({0xC1, 0x05})}}, At(3, 7), 0, ""},
        {"at the first text row's start", INSERT, BK_BACKSPACE, {}, At(3, 5), {}, At(3, 5), 0, " 0072 "},
        {"overwrite: the row moves left, its end stays", 0, BK_BACKSPACE, {{At(3, 5), H({0xC2, 0xC3, 0xC4})}, {At(3, 69), H({0xE8, 0xE9})}},
         At(3, 7), {{At(3, 5), H({0xC2, 0xC4, 0})}, {At(3, 68), H({0xE8, 0, 0xE9})}}, At(3, 6), 0, ""},
        {"insert: the text up to the last filled position moves", INSERT, BK_BACKSPACE,
         {{At(3, 5), H({0xC2, 0xC3, 0xC4})}, {At(3, 69), H({0xE8, 0xE9})}}, At(3, 7),
         {{At(3, 5), H({0xC2, 0xC4, 0})}, {At(3, 68), H({0xE8, 0xE9, 0})}}, At(3, 6), 0, ""},
        {"the gap goes with the character before it", 0, BK_BACKSPACE, {{At(3, 5), H({0xC2, 0, 0, 0xC4})}}, At(3, 8),
         {{At(3, 5), H({0xC4, 0})}}, At(3, 5), 0, ""},
        {"nothing before: the row closes up", 0, BK_BACKSPACE, {{At(3, 10), H({0xC2, 0xC3})}}, At(3, 10),
         {{At(3, 5), H({0xC2, 0xC3, 0})}}, At(3, 5), 0, ""},
        {"nothing before on a row without left margin", 0, BK_BACKSPACE, {{At(6, 10), H({0xC2})}}, At(6, 10),
         {{At(6, 10), H({0xC2})}}, At(6, 10), 0, " 0072 "},
        // Insert mode in a tab span moves the text up to the next tab; the text behind stays.
        {"insert in a tab span", INSERT, BK_BACKSPACE, {{At(4, 20), H({0xC2, 0xC3, 0x05})}, {At(4, 40), H({0xC4})}}, At(4, 21),
         {{At(4, 20), H({0xC3, 0x05, 0})}, {At(4, 40), H({0xC4})}}, At(4, 20), 0, ""},
        {"overwrite in a tab span moves the whole row", 0, BK_BACKSPACE, {{At(4, 20), H({0xC2, 0xC3, 0x05})}, {At(4, 40), H({0xC4})}},
         At(4, 21), {{At(4, 20), H({0xC3, 0x05, 0})}, {At(4, 39), H({0xC4, 0})}}, At(4, 20), 0, ""},
        {"a protected code", 0, BK_BACKSPACE, {{At(3, 5), H({0xC2, 0x07})}}, At(3, 7), {{At(3, 5), H({0xC2, 0x07})}}, At(3, 7),
         0, " 0073 "},
        {"locate mode", LOCATE, BK_BACKSPACE, {{At(3, 5), H({0xC2})}}, At(3, 6), {{At(3, 5), H({0xC2})}}, At(3, 6), 0, " 0077 "},
        {"a nonText row", 0, BK_BACKSPACE, {}, At(2, 5), {}, At(2, 5), 0, " 0072 "},
        {"a fixed row", FIXED, BK_BACKSPACE, {{At(3, 5), H({0xC2})}}, At(3, 6), {{At(3, 5), H({0xC2})}}, At(3, 6), 0, " 0072 "},
        {"past the row end", 0, BK_BACKSPACE, {}, At(3, 71), {}, At(3, 71), 0, " 0072 "},
        {"in the prompt", PROMPT | INSERT, BK_BACKSPACE, {{At(24, 12), H({0xC2, 0xC3, 0xC4})}}, At(24, 14),
         {{At(24, 12), H({0xC2, 0xC4, 0})}}, At(24, 13), 0, ""},
        {"at the prompt's start", PROMPT, BK_BACKSPACE, {{At(24, 12), H({0xC2})}}, At(24, 12), {}, At(24, 12), 0, " 0072 "},
        {"in the left area", INSERT, BK_BACKSPACE, {{At(4, 1), H({0xC2, 0xC3, 0xC4})}}, At(4, 3), {{At(4, 1), H({0xC2, 0xC4, 0})}},
         At(4, 2), 0, ""},
        {"at column 1: the left area above", INSERT, BK_BACKSPACE, {{At(4, 1), H({0xC2, 0xC3})}}, At(5, 1),
         {{At(4, 1), H({0xC2, 0})}}, At(4, 2), 0, ""},
        {"at column 1 with nothing above", INSERT, BK_BACKSPACE, {}, At(4, 1), {}, At(4, 1), 0, " 0072 "},
        {"[Field Backspace]", 0, BK_FIELD_BACKSPACE, {{At(3, 5), H({0xC2, 0xC3})}}, At(3, 7), {{At(3, 5), H({0xC2, 0})}},
         At(3, 6), 0, ""},
        {"[DP Backspace]", 0, BK_DP_BACKSPACE, {{At(3, 5), H({0xC2, 0xC3})}}, At(3, 7), {{At(3, 5), H({0xC2, 0})}},
         At(3, 6), 0, ""},
    });
}

// A function-5 mark ended by Enter: the range from the mark to the cursor deleted here, or
// the host asked with the mark's AID (PF7, 0x37) when the range is not one for a local delete.
TEST(TextAssistTabs, MarkDelete) {
    // The last two bytes pair a command key with its function: key 7 gets function 5, the mark,
    // which is why the test presses BK_PF1 + 6.
    const std::string keys = Sf(0x31, H({1, 3, 7, 5}));
    const std::string row3 = H({0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0x03});   // columns 5-11
    // Both ends belong to the range: mark 6 and cursor 8 remove columns 6 to 8, and 0xC6 from
    // column 9 closes up to 6. Over two rows the parts are cut separately and not joined: row 3
    // loses 9 to 11, row 4 loses 5 and 6, and its rest moves to the text start. Where the host is
    // asked, the text and the cursor stay as they were.
    const struct {
        const char* name;
        Bytes text;
        int mark, cursor;
        int setup;   // 1 op0, 2 promptRow on row 3
        Bytes expect;
        int to, aid;
    } cases[] = {
        {"within a row", {{At(3, 5), row3}}, At(3, 6), At(3, 8), 0, {{At(3, 5), H({0xC2, 0xC6, 0xC7, 0x03, 0})}},
         At(3, 6), 0},
        {"the cursor before the mark", {{At(3, 5), row3}}, At(3, 8), At(3, 6), 0,
         {{At(3, 5), H({0xC2, 0xC6, 0xC7, 0x03, 0})}}, At(3, 6), 0},
        {"over two rows", {{At(3, 5), row3}, {At(4, 5), H({0xC8, 0xC9, 0xD1, 0xD2, 0x03})}}, At(3, 9), At(4, 6), 0,
         {{At(3, 5), H({0xC2, 0xC3, 0xC4, 0xC5, 0, 0, 0})}, {At(4, 5), H({0xD1, 0xD2, 0x03, 0})}}, At(4, 5), 0},
        {"from the text start onto the next row", {{At(3, 5), row3}, {At(4, 5), H({0xC8, 0xC9, 0x03})}}, At(3, 5),
         At(4, 6), 0, {{At(3, 5), row3}, {At(4, 5), H({0xC8, 0xC9, 0x03})}}, At(4, 6), 0x37},
        {"from the text start to the row's last filled position", {{At(3, 5), row3}}, At(3, 5), At(3, 11), 0,
         {{At(3, 5), row3}}, At(3, 11), 0x37},
        {"a text control in the range", {{At(3, 5), H({0xC2, 0xC3, 0x1C, 0xC5, 0x03})}}, At(3, 6), At(3, 8), 0,
         {{At(3, 5), H({0xC2, 0xC3, 0x1C, 0xC5, 0x03})}}, At(3, 8), 0x37},
        {"a 0x07 elsewhere in the row", {{At(3, 5), row3}, {At(3, 60), H({0x07})}}, At(3, 6), At(3, 8), 0,
         {{At(3, 5), row3}}, At(3, 8), 0x37},
        {"over three rows", {{At(3, 5), row3}}, At(3, 6), At(5, 8), 0, {{At(3, 5), row3}}, At(5, 8), 0x37},
        {"a prompt row", {{At(3, 5), row3}}, At(3, 6), At(3, 8), 2, {{At(3, 5), row3}}, At(3, 8), 0x37},
        {"op0: the host deletes", {{At(3, 5), row3}}, At(3, 6), At(3, 8), 1, {{At(3, 5), row3}}, At(3, 8), 0x37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(keys);
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            Put(b, c.text);
            // A known byte in the last row, which the mark's dialogue takes over; finding it again
            // after Enter shows that the row's former content was put back.
            b.EbcdicPlane[At(24, 1)] = 0xC5;
            // Set before the mark key is pressed, so the choice between the local delete and the
            // host is already in place when the mark begins.
            t.Pending.Op[0] = c.setup == 1 ? 1 : 0;
            t.RowRecords[2].PromptRow = c.setup == 2 ? 1 : 0;
            // The mark goes where the cursor stands when the key is pressed, so the cursor has to
            // be placed twice: here for the mark and again before Enter for the other end.
            t.TextCursor = static_cast<int16_t>(c.mark);
            Press(BK_PF1 + 6);
            // An assertion that ends this case, as the steps below mean nothing without a mark. It
            // leaves the lambda only; the loop goes on with the next case.
            ASSERT_EQ(t.Mode.MarkFn5, 1);
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Press(BK_ENTER);
            Expect(b, c.expect);
            EXPECT_EQ(t.TextCursor, c.to);
            EXPECT_EQ(AidOf(t), c.aid);
            // A sum of two flags that is 0 just when both are clear: the mark and the locate mode
            // must have ended, whoever does the deleting.
            EXPECT_EQ(t.Mode.MarkFn5 + t.Mode.LocateMode, 0);
            if (c.setup != 1) {
                EXPECT_EQ(b.EbcdicPlane[At(24, 1)], 0xC5) << "the end row back";
            }
            // Turns the address back into numbers from 1: At(3, 6) is 165, which gives row 165 /
            // 80 + 1 = 3 and column 165 % 80 + 1 = 6.
            const int markRow = c.mark / 80 + 1, markColumn = c.mark % 80 + 1;
            if (c.aid == 0) {
                const int from = c.mark < c.cursor ? c.mark : c.cursor;
                // Row and column in one number, so a failure reads as a position: 306 is row 3,
                // column 6. After a local delete the recorded mark is the lower end of the range,
                // so a mark at 308 with the cursor at 306 is expected as 306.
                EXPECT_EQ(t.Pending.MarkRow * 100 + t.Pending.MarkColumn, (from / 80 + 1) * 100 + from % 80 + 1);
                EXPECT_NE(TextAssistAttrPlane()[c.mark].Code, 0x23) << "the mark is gone";
                // The sum is 2 only if both flags are set. Each row from the mark's to the
                // cursor's must carry them, so in the two-row case both 3 and 4 are checked.
                for (int row = markRow; row <= c.cursor / 80 + 1; ++row)
                    EXPECT_EQ(t.RowRecords[row - 1].Changed + t.RowRecords[row - 1].ChangedInMargins, 2) << row;
            } else if (c.setup != 1) {
                // The host has to find the range itself, so the mark must still be reported where
                // it was set, even if the cursor is elsewhere.
                EXPECT_EQ(t.Pending.MarkRow * 100 + t.Pending.MarkColumn, markRow * 100 + markColumn);
            }
        });
    }
}

// The tab and backspace keys anywhere on the screen, in both modes, keep the cursor on the
// screen and write nothing outside the planes (the sanitizers watch), also on a row whose
// descriptor has no pairs.
TEST(TextAssistTabs, KeysAnywhere) {
    // One screen serves the whole walk on purpose: the keys meet text that earlier keys have
    // already moved, which yields many more states than a new screen per key would.
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        uint8_t* d = t.Descriptors;
        // Each descriptor starts with its own length and a 0 ends the list, so adding the lengths
        // leads to the end, where a new one can be appended.
        while (*d != 0)
            d += *d;
        // A descriptor of three bytes with the number 9 in its third and nothing after it. The
        // fourth byte is the new end of the list; without it the next walk would run on into
        // whatever follows.
        d[0] = 3, d[1] = 0, d[2] = 9, d[3] = 0;
        t.RowRecords[4].DescriptorId = 9;
        // Row 3 gets protected and control codes next to tabs, and row 5, which now uses
        // descriptor 9, is filled with tabs from edge to edge.
        Put(b, {{At(3, 5), H({0x07, 0x1C, 0xFC, 0x1A, 0x05, 0x05})}, {At(5, 1), std::string(80, '\x05')}});
    });
    for (int insert = 0; insert <= 1; ++insert) {
        for (int row = 1; row <= 24; ++row) {
            // Columns on and beside the places where behaviour changes: the row's edges, the text
            // start, the tab at 6, the stop at 7 and the right margins 65 and 70. With 24 rows,
            // two modes and three keys this makes 1584 presses.
            for (int column : {1, 2, 4, 5, 6, 7, 40, 65, 70, 79, 80}) {
                for (uint8_t key : {uint8_t{BK_TAB}, REQUIRED_TAB, uint8_t{BK_BACKSPACE}}) {
                    s.with([&](Tn5250Block&, TextAssistState& t) {
                        t.Mode.InsertMode = static_cast<uint8_t>(insert);
                        t.TextCursor = static_cast<int16_t>(At(row, column));
                        Press(key);
                        EXPECT_GE(t.TextCursor, 0);
                        EXPECT_LT(t.TextCursor, t.Cells);
                        // A refused key or a raised AID would otherwise carry over and block the
                        // following presses, and the walk would test little more than a locked
                        // keyboard. The error is reset first, then the lock and the pending AID
                        // are cleared.
                        Press(BK_RESET);
                        Tn5250SetKeyboardLock(0);
                        t.Mode.AidPending = 0;
                    });
                }
            }
        }
    }
}
}  // namespace

// A carrier return before a tab: the rest of the row goes to a row opened below, and the text
// behind the tab lands on its right-aligned stop there, not one column short of it.
TEST(TextAssistTabs, CarrierReturnRealignsTheNewRow) {
    // The split is made at the tab in column 6, so the tab and its text move to row 5 and are
    // aligned there afresh.
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        SetStopKind(4);
        Put(b, {{At(4, 18), H({0xC3, 0xC4})}});
        // The text was written into the EBCDIC plane alone; this brings the display of the whole
        // row in line before the split.
        TextAssistToDisplay(At(4, 1), 80);
        t.TextCursor = static_cast<int16_t>(At(4, 6));
        TextAssistSplitLine(0x03);
        EXPECT_EQ(AidOf(t), 0);
        EXPECT_EQ(t.Mode.ErrorShown, 0);
        // On the new row the tab stands at 5 and the text at 18 and 19, with the carrier return on
        // the stop at 20. The 0 at 17 is the point of the check: were the return counted in the
        // width, the text would begin there.
        Expect(b, {{At(4, 5), H({0xC1, 0x03, 0})},
                   {At(5, 5), H({0x05, 0})},
                   {At(5, 17), H({0, 0xC3, 0xC4, 0x03})}});
        EXPECT_EQ(t.TextCursor, At(5, 5));
    });
}
