// Typing in text-assist mode on a small text screen a host set up: overwrite and insert,
// growing left under right-aligned and point tabs, the refusals, and the keys that type.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
// Types characters into a Screen from the shared test support and compares the EBCDIC plane,
// cursor, error row and attribute records with what is expected. Most tests set the state fields
// by hand and call TextAssistTypeChar once; the last sends whole key entries through
// Tn5250DispatchKey. The expected columns rest on the support screen's layout: row 3's text runs
// from 5 to 70, that of rows 4 and 5 from 5 to 65, and row 4 has a tab at 6 with a stop at 20.
// RowRecords counts rows from 0, At from 1.
constexpr auto H = Tn5250Bytes;
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using TextAssistScreen::Sf;
using TextAssistScreen::SetStopKind;
using Screen = TextAssistScreen::Screen;

// Bits for the flags column of the tables. B4 stands for Format.B[4]; its value 8 is just the next
// free bit.
enum { INSERT = 1, PROMPT = 2, LOCATE = 4, B4 = 8 };

// At the end of row 3, the X typed at 70 joins the word at 68 and 69; the three characters go to
// row 4 from column 5, a carrier return takes the word's old place at 68, and the cursor follows
// to 8. A word as long as the row cannot move whole, so 0xCA goes on 70 and the X alone moves
// down. Growing left under a right-aligned tab takes 18 and 19 to 17 and 18, puts the X on 19 and
// leaves the cursor on 20.
TEST(TextAssistType, TypeChar) {
    const struct {
        const char* name;
        // A stop kind of 0 means that the stop is left as the screen defines it.
        int flags, stopKind;
        std::vector<std::pair<int, std::string>> text;   // (address, EBCDIC bytes)
        int cursor;
        // Where the comparison starts. It may lie before the cursor, to show text that grew left,
        // or on the row below, to show where a wrapped word landed.
        int from;
        std::string after;   // the EBCDIC plane from `from` on
        int to;
        const char* error;
    } cases[] = {
        {"overwrite", 0, 0, {{At(3, 5), H({0xC1, 0xC2})}}, At(3, 5), At(3, 5), H({0xE7, 0xC2}), At(3, 6), ""},
        {"insert shifts the rest", INSERT, 0, {{At(3, 5), H({0xC1, 0xC2})}}, At(3, 5), At(3, 5),
         H({0xE7, 0xC1, 0xC2, 0}), At(3, 6), ""},
        {"insert moves a carrier return at the row's end over it", INSERT, 0,
         {{At(3, 5), std::string(64, '\xC1') + H({0x03})}}, At(3, 5), At(3, 68), H({0xC1, 0xC1, 0x03}), At(3, 6),
         ""},
        {"the gap before is filled", 0, 0, {}, At(3, 8), At(3, 5), H({0x40, 0x40, 0x40, 0xE7, 0}), At(3, 9), ""},
        {"overwrite at the row end: no text row with a left margin below", 0, 0, {}, At(5, 65), At(5, 65),
         H({0xE7}), At(5, 65), " 0070 "},
        {"overwrite at the row end wraps the last word", 0, 0, {{At(3, 66), H({0xC1, 0x40, 0xC2, 0xC3})}},
         At(3, 70), At(3, 66), H({0xC1, 0x40, 0x03, 0, 0}), At(4, 8), ""},
        {"the word lands over the row below", 0, 0, {{At(3, 66), H({0xC1, 0x40, 0xC2, 0xC3})}}, At(3, 70),
         At(4, 5), H({0xC2, 0xC3, 0xE7, 0}), At(4, 8), ""},
        {"a row-long word is hyphenated", 0, 0, {{At(3, 5), std::string(65, '\xC2')}}, At(3, 70), At(3, 69),
         H({0xC2, 0xCA}), At(4, 6), ""},
        {"no wrap onto a protected code", 0, 0, {{At(3, 69), H({0xC2})}, {At(4, 6), H({0x07})}}, At(3, 70),
         At(3, 69), H({0xC2, 0xE7}), At(3, 70), " 0070 "},
        {"overwrite at the row end with b4 goes to the next text row", B4, 0, {}, At(3, 70), At(3, 70), H({0xE7}),
         At(4, 5), ""},
        {"overwrite over a page end inserts", 0, 0, {{At(3, 5), H({0x0C, 0xC1})}}, At(3, 5), At(3, 5),
         H({0xE7, 0x0C, 0xC1}), At(3, 6), ""},
        {"a protected code", 0, 0, {{At(3, 5), H({0x07})}}, At(3, 5), At(3, 5), H({0x07}), At(3, 5), " 0073 "},
        {"a protected code in insert mode moves on", INSERT, 0, {{At(3, 5), H({0x07})}}, At(3, 5), At(3, 5),
         H({0xE7, 0x07}), At(3, 6), ""},
        {"a nonText row (the scale row's margin mark)", 0, 0, {}, At(2, 5), At(2, 5), H({0x4C}), At(2, 5), " 0072 "},
        {"past the row end", 0, 0, {}, At(3, 71), At(3, 71), H({0}), At(3, 71), " 0072 "},
        {"the left area overwrites", INSERT, 0, {{At(4, 1), H({0xC1})}}, At(4, 1), At(4, 1), H({0xE7, 0}), At(4, 2),
         ""},
        {"the left area's last column goes to the next text row", 0, 0, {}, At(4, 3), At(4, 3), H({0xE7}),
         At(5, 1), ""},
        {"in the prompt", INSERT | PROMPT, 0, {{At(24, 12), H({0xC1})}}, At(24, 12), At(24, 12), H({0xE7, 0}),
         At(24, 13), ""},
        {"before the prompt", PROMPT, 0, {}, At(24, 5), At(24, 5), "", At(24, 5), " 0072 "},
        {"at the prompt row's second-to-last position", PROMPT, 0, {}, At(24, 79), At(24, 79), "", At(24, 79),
         " 0072 "},
        {"the prompt open, a text row", PROMPT, 0, {}, At(3, 5), At(3, 5), H({0}), At(3, 5), " 0072 "},
        {"locate finds the character", LOCATE, 0, {{At(5, 9), H({0xE7})}}, At(3, 5), At(3, 5), H({0}), At(5, 9),
         ""},
        {"locate finds nothing", LOCATE, 0, {}, At(3, 5), At(3, 5), H({0}), At(3, 5), " 0075 "},
        // Row 4: "A", a tab at 6, then the case's text before the stop at 20.
        {"grows left under a right-aligned tab", INSERT, 4, {{At(4, 18), H({0xC2, 0xC3})}}, At(4, 20), At(4, 16),
         H({0, 0xC2, 0xC3, 0xE7, 0}), At(4, 20), ""},
        // It grows left, then aligns like a left-aligned tab.
        {"grows left under a tab without alignment", INSERT, 9, {{At(4, 18), H({0xC2, 0xC3})}}, At(4, 20),
         At(4, 16), H({0, 0, 0, 0, 0xC2, 0xC3, 0xE7, 0}), At(4, 23), ""},
        {"grows left under a point tab before its stop", INSERT, 6, {{At(4, 19), H({0xC2})}}, At(4, 20), At(4, 18),
         H({0xC2, 0xE7, 0}), At(4, 20), ""},
        {"grows left under a comma tab", INSERT, 7, {{At(4, 19), H({0xC2})}}, At(4, 20), At(4, 18),
         H({0xC2, 0xE7, 0}), At(4, 20), ""},
        {"grows left under a colon tab", INSERT, 8, {{At(4, 19), H({0xC2})}}, At(4, 20), At(4, 18),
         H({0xC2, 0xE7, 0}), At(4, 20), ""},
        // Shifts, then the text without a point ends on the stop.
        {"a point tab past its stop shifts", INSERT, 6, {{At(4, 19), H({0xC2, 0xC3})}}, At(4, 21), At(4, 17),
         H({0xC2, 0xC3, 0xE7, 0}), At(4, 20), ""},
        // Shifts, then the text starts on the stop.
        {"a left-aligned tab shifts", INSERT, 3, {{At(4, 18), H({0xC2, 0xC3})}}, At(4, 20), At(4, 18),
         H({0, 0, 0xC2, 0xC3, 0xE7, 0}), At(4, 23), ""},
        {"growing left meets the tab code and shifts", INSERT, 4, {{At(4, 7), std::string(13, '\xC2')}},
         At(4, 20), At(4, 19), H({0xC2, 0xE7, 0}), At(4, 21), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since typing leaves text, flags and possibly a shown error
        // behind.
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Mode.InsertMode = c.flags & INSERT ? 1 : 0;
            t.Mode.LocateMode = c.flags & LOCATE ? 1 : 0;
            t.Format.B[4] = c.flags & B4 ? 1 : 0;
            if (c.flags & PROMPT) {
                t.Mode.PromptActive = 1;
                t.PromptStart = static_cast<uint16_t>(At(24, 12));
            }
            // Done before the text is written and the key typed, because the alignment after an
            // insert reads the kind of the stop.
            if (c.stopKind)
                SetStopKind(c.stopKind);
            for (const auto& [at, bytes] : c.text)
                memcpy(b.EbcdicPlane + at, bytes.data(), bytes.size());
            t.TextCursor = static_cast<int16_t>(c.cursor);
            // X in both codes, the PC character for the display and 0xE7 for the EBCDIC plane, so
            // 0xE7 in the expected bytes marks the typed character.
            TextAssistTypeChar('X', 0xE7);
            // The expected string's own length sets how much is compared, so a trailing 0 in it
            // proves that nothing was left behind the text.
            EXPECT_EQ(Plane(b.EbcdicPlane, c.from, static_cast<int>(c.after.size())), c.after);
            EXPECT_EQ(t.TextCursor, c.to);
            if (*c.error) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), c.error);
            }
            EXPECT_EQ(t.Mode.ErrorShown, *c.error ? 1 : 0);
            // Looked at only where the cursor moved without an error. Text that grows left under a
            // tab keeps its cursor on 20 and so passes this by, and locating moves the cursor
            // without changing text. The row is the one the cursor started on, so after a wrap
            // this is the row that was left.
            if (!*c.error && c.to != c.cursor && !(c.flags & LOCATE)) {
                const int row = c.cursor / 80 + 1;
                EXPECT_EQ(t.RowRecords[row - 1].Changed, 1) << "the row is reported";
            }
        });
    }
}

// The run's start moves right with its text; the character inserted before it starts none.
TEST(TextAssistType, InsertAtARunStart) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        memcpy(b.EbcdicPlane + At(3, 5), "\xC1\xC2", 2);
        // A record put directly on the first character: code 0x24 with CodePresent set, so a run
        // starts at column 5.
        TextAssistAttrPlane()[At(3, 5)] = {0x24, 1, 0, 0};
        t.Mode.InsertMode = 1;
        t.TextCursor = static_cast<int16_t>(At(3, 5));
        TextAssistTypeChar('X', 0xE7);
        const TextAttrRecord* a = TextAssistAttrPlane();
        // The X now stands at 5 and must not carry the code. Had the record stayed while the text
        // moved, the X would have joined the run.
        EXPECT_EQ(a[At(3, 5)].CodePresent, 0);
        // Code and flag packed into one number, 0x24 * 2 + 1 = 73, so a single comparison covers
        // both.
        EXPECT_EQ(a[At(3, 6)].Code * 2 + a[At(3, 6)].CodePresent, 0x24 * 2 + 1);
    });
}

// A run open at the wrapped word ends at the row's end and starts again on the row below.
TEST(TextAssistType, WrapCarriesTheRun) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        // The same text as in the wrap case of TypeChar: the word at 68 and 69 is continued at 70
        // and goes to row 4.
        memcpy(b.EbcdicPlane + At(3, 66), "\xC1\x40\xC2\xC3", 4);
        TextAssistAttrPlane()[At(3, 66)] = {0x24, 1, 0, 0};
        // The record was written straight into the plane, so the five positions from 66 to 70 are
        // repainted to match it before the key is typed.
        TextAssistRepaintRange(At(3, 66), 5);
        t.Mode.InsertMode = 0;
        t.TextCursor = static_cast<int16_t>(At(3, 70));
        TextAssistTypeChar('X', 0xE7);
        const TextAttrRecord* a = TextAssistAttrPlane();
        // The closing code 0x20 sits at column 71, one past the last text column, so the run
        // covers row 3 to its end; 0x24 then opens it again at the first text column of row 4.
        EXPECT_EQ(a[At(3, 71)].Code * 2 + a[At(3, 71)].CodePresent, 0x20 * 2 + 1);
        EXPECT_EQ(a[At(4, 5)].Code * 2 + a[At(4, 5)].CodePresent, 0x24 * 2 + 1);
        // Tells that the run goes on from row 3 into the next row, which the two codes alone do
        // not say.
        EXPECT_EQ(t.RowRecords[2].AttrContinues, 1);
        EXPECT_EQ(t.RowRecords[3].Changed, 1);
    });
}

// Insert into a full row: its last word goes in front of the text of the row below when
// that row has room and the same descriptor; else, with both end rows changed so that no
// row can be opened for it, the row stays and the error shows.
TEST(TextAssistType, InsertWrap) {
    // Sixty-one bytes: 55 letters in 5 to 59, a space at 60 and the five-letter word in 61 to 65,
    // so one more character has no room.
    const std::string full = std::string(55, '\xC2') + H({0x40, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7});   // 5-65
    // Typing at 10 pushes the space to 61; the word moves to row 5 and a carrier return goes on
    // 62. Typing at 63 splits the word, which moves with the X inside it: three characters precede
    // the cursor, so it lands on 5 + 3 = 8, and the old text of row 5 follows the word.
    const struct {
        const char* name;
        int row;
        std::string below;
        int cursor;
        std::vector<std::pair<int, std::string>> expect;
        int to;
        bool error;
    } cases[] = {
        {"before the word", 4, "", At(4, 10),
         {{At(4, 9), H({0xC2, 0xE7, 0xC2})}, {At(4, 61), H({0x40, 0x03, 0})}, {At(5, 5), H({0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0})}},
         At(4, 11), false},
        {"inside the word", 4, H({0xC8}), At(4, 63),
         {{At(5, 5), H({0xC3, 0xC4, 0xE7, 0xC5, 0xC6, 0xC7, 0xC8, 0})}, {At(4, 61), H({0x03, 0})}}, At(5, 8), false},
        {"no room below, no row to open", 4, std::string(61, '\xC8'), At(4, 10), {{At(4, 9), H({0xC2, 0xC2})}, {At(5, 5), H({0xC8})}},
         At(4, 10), true},
        {"another descriptor below, no row to open", 3, "", At(3, 10), {{At(3, 9), H({0xC2, 0xC2})}, {At(4, 5), H({0xC1, 0x05})}},
         At(3, 10), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // Row 4 is cleared only if it is the row typed into. In the row 3 case it keeps its
            // "A" and tab, which the test expects to find untouched.
            TextAssistClearRow(c.row);
            TextAssistClearRow(5);
            memcpy(b.EbcdicPlane + TextAssistRowStart(c.row), full.data(), full.size());
            // The string ends at 65, but row 3 has five more columns; without them the insert
            // would find room and no wrap would be tried.
            if (c.row == 3)
                memcpy(b.EbcdicPlane + At(3, 66), "\xC2\xC2\xC2\xC2\xC2", 5);   // row 3 runs to column 70
            memcpy(b.EbcdicPlane + At(5, 5), c.below.data(), c.below.size());
            // Rows 3 and 23 are the two end rows. With both marked changed, neither can be given
            // up to open a row between them.
            if (c.error)
                t.RowRecords[2].Changed = t.RowRecords[22].Changed = 1;
            t.Mode.InsertMode = 1;
            t.TextCursor = static_cast<int16_t>(c.cursor);
            TextAssistTypeChar('X', 0xE7);
            for (const auto& [at, bytes] : c.expect)
                EXPECT_EQ(Plane(b.EbcdicPlane, at, static_cast<int>(bytes.size())), bytes) << at;
            EXPECT_EQ(t.TextCursor, c.to);
            EXPECT_EQ(t.Mode.ErrorShown, c.error ? 1 : 0);
        });
    }
}

// The keys that type: data (stopping once the keyboard locks), required space, Textcent and a
// command key of function 6.
TEST(TextAssistType, TypingKeys) {
    // In the second case the A is stored at the end of row 5, no wrap is possible and the error
    // locks the keyboard, so the B from the same entry is dropped and the byte after the A stays
    // 0.
    const struct {
        const char* name;
        // The key code first, then the characters it carries, as one entry; keys other than
        // BK_DATA have none.
        std::vector<uint8_t> entry;
        int flags, cursor;
        std::string after;   // from the cursor
        int to;
        const char* error;
    } cases[] = {
        {"data", {BK_DATA, 'A', 'B'}, 0, At(3, 5), H({0xC1, 0xC2}), At(3, 7), ""},
        {"data stops at a locked keyboard", {BK_DATA, 'A', 'B'}, 0, At(5, 65), H({0xC1, 0}), At(5, 65), " 0070 "},
        {"required space", {BK_TEXT_REQUIRED_SPACE}, 0, At(3, 5), H({0x41}), At(3, 6), ""},
        {"required space in the left area", {BK_TEXT_REQUIRED_SPACE}, 0, At(4, 1), H({0}), At(4, 1), " 0072 "},
        {"required space located", {BK_TEXT_REQUIRED_SPACE}, LOCATE, At(3, 5), H({0}), At(3, 5), " 0075 "},
        {"Textcent", {BK_TEXT_CENT}, 0, At(3, 5), H({0x4A}), At(3, 6), ""},
        {"the hyphen key", {BK_PF1 + 8}, 0, At(3, 5), H({0xCA}), At(3, 6), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pairs command key 9 with function 6, for the case that presses BK_PF1 + 8. The other
        // cases run on the same set-up and do not use it.
        Screen s(Sf(0x31, H({1, 3, 9, 6})));
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Mode.InsertMode = 0;
            t.Mode.LocateMode = c.flags & LOCATE ? 1 : 0;
            t.TextCursor = static_cast<int16_t>(c.cursor);
            // The whole entry goes in with its length, so both characters of the data key are
            // handled within one call.
            Tn5250DispatchKey(c.entry.data(), static_cast<int>(c.entry.size()));
            EXPECT_EQ(Plane(b.EbcdicPlane, c.cursor, static_cast<int>(c.after.size())), c.after);
            EXPECT_EQ(t.TextCursor, c.to);
            if (*c.error) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), c.error);
            }
            // The EBCDIC plane gets 0x4A, but the display plane holds PC codes, where the cent
            // sign is 155.
            if (c.entry[0] == BK_TEXT_CENT) {
                EXPECT_EQ(b.DisplayPlane[c.cursor], 155) << "code page 437";
            }
            // The stored byte is 0xCA and not the plain EBCDIC hyphen 0x60, yet it is shown as an
            // ordinary hyphen; the two planes are checked apart for that reason.
            if (c.entry[0] == BK_PF1 + 8) {
                EXPECT_EQ(b.DisplayPlane[c.cursor], '-');
            }
        });
    }
}
}  // namespace
