// The text-assist status rows: the scale with its ruler and marks, the control name, the
// half-line counter and the label in the message row, the prompt-row message and the page
// boundary report, on the small fixture screen (message row 1, scale row 2, label at 15).
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using TextAssistScreen::Sf;
using Screen = TextAssistScreen::Screen;
// Shortens the byte lists below; they are EBCDIC, so 0xC1 is 'A' and 0xE3, 0xC1, 0xC2 spell TAB.
constexpr auto H = Tn5250Bytes;

// Takes a zero-based ruler index, not a screen column. Indexes from TEXT_RULER_LENGTH on become
// blanks, so a high scale origin never pulls in the bytes behind the ruler.
std::string Ruler(int from, int n) {
    std::string out;
    for (int i = from; i < from + n; ++i)
        out += i < TEXT_RULER_LENGTH ? TextScaleRuler[i] : ' ';
    return out;
}

// The ruler as the groups of ten read, and the marks behind it.
TEST(TextAssistStatus, RulerText) {
    std::string expected;
    // A group stays ten characters wide: nine plus one digit up to 9, then eight plus two digits
    // from 10. The 25 groups give 250 characters, and the six added after the loop make 256.
    for (int tens = 1; tens <= 25; ++tens)
        expected += (tens < 10 ? "....:...." : "....:...") + std::to_string(tens);
    expected += "....:.";
    ASSERT_EQ(expected.size(), 256u);
    EXPECT_EQ(std::string(TextScaleRuler, 20), "....:....1....:....2");
    EXPECT_EQ(std::string(TextScaleRuler + 90, 10), "....:...10");
    EXPECT_EQ(std::string(TextScaleRuler + 240, 16), "....:...25....:.");
    EXPECT_EQ(std::string(TextScaleRuler, 256), expected);
    // Two zero bytes part the ruler from the marks, which is why the marks start at offset 258.
    // The OR is zero only if both bytes are.
    EXPECT_EQ(TextScaleRuler[256] | TextScaleRuler[257], 0);
    EXPECT_EQ(std::string(TextScaleRuler + 258, 11), "<>TRCDMNXv|");
}

// Each case puts the cursor on a row under some format and says what the scale row shows.
TEST(TextAssistStatus, Scale) {
    // Row 4's descriptor 3: margins 5 and 65, an indent stop at 12, tabs at 20 (T) and 40 (C).
    auto marked = [](std::string row) {
        // Screen columns count from 1 and string indexes from 0, so column 5 is row[4] and column
        // 65 is row[64]. The marks overwrite whatever ruler character stands there.
        row[4] = '<', row[11] = 'v', row[19] = 'T', row[39] = 'C', row[64] = '>';
        return row;
    };
    // Four blanks put the ruler's first character in column 5, the left margin; 4 + 76 fills the
    // 80 columns.
    const std::string plain = marked("    " + Ruler(0, 76));
    const struct {
        const char* name;
        int b0, b1, origin, flags;
        std::string row;
    } cases[] = {
        {"ruler from the start column", 0, 0, 0, 0, plain},
        {"b0 keeps it between the margins", 1, 0, 0, 0,
         "    " + plain.substr(4, 61) + std::string(15, ' ')},
        {"b0 and b1 start four columns later", 1, 1, 0, 0,
         marked("        " + Ruler(0, 72)).substr(0, 65) + std::string(15, ' ')},
        {"a scale origin", 0, 0, 100, 0, marked("    " + Ruler(100, 76))},
        {"an origin of 250 leaves blanks past the ruler", 0, 0, 250, 0, marked("    " + Ruler(250, 76))},
        {"an origin of 255", 0, 0, 255, 0, marked("    " + Ruler(255, 76))},
        {"the descriptor hides its margins", 0, 0, 0, 0xC0,
         [&] {
             // With its margins hidden, the descriptor leaves the ruler itself visible at columns
             // 5 and 65, so the ruler characters for indexes 0 and 60 go back in. The stop and the
             // tabs stay marked.
             std::string r = plain;
             r[4] = Ruler(0, 1)[0], r[64] = Ruler(60, 1)[0];
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        // Format, origin and descriptor flags must be in place before the cursor moves, because
        // that move draws the scale. The screen starts with descriptor 1 drawn, so reaching row 4
        // changes the descriptor and forces a redraw.
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Format.B[0] = static_cast<uint8_t>(c.b0);
            t.Format.B[1] = static_cast<uint8_t>(c.b1);
            t.ScaleOrigin = static_cast<uint8_t>(c.origin);
            const_cast<uint8_t*>(TextAssistFindRow(3))[1] = static_cast<uint8_t>(c.flags);
            TextAssistSetCursor(At(4, 30));
            EXPECT_EQ(t.ScaleDescriptor, 3);
            EXPECT_EQ(Plane(b.DisplayPlane, At(2, 1), 80), c.row);
            // 0x4C is the EBCDIC '<' and 0x4B the '.', so column 5 shows whether the margin mark
            // or the bare ruler reached the EBCDIC plane.
            EXPECT_EQ(b.EbcdicPlane[At(2, 5)], c.flags ? 0x4B : 0x4C) << "the row's EBCDIC bytes follow";
        });
    }
}

// A '#' planted at column 9 acts as a probe: it survives as long as the scale is left alone and is
// overwritten by a redraw.
TEST(TextAssistStatus, ScaleRedrawnOnlyForAnotherDescriptor) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        EXPECT_EQ(t.ScaleDescriptor, 1) << "drawn when the host unlocked";
        EXPECT_EQ(b.DisplayPlane[At(2, 70)], '>');
        TextAssistSetCursor(At(4, 9));
        EXPECT_EQ(b.DisplayPlane[At(2, 65)], '>');
        b.DisplayPlane[At(2, 9)] = '#';
        TextAssistSetCursor(At(5, 9));
        EXPECT_EQ(b.DisplayPlane[At(2, 9)], '#') << "rows 4 and 5 share descriptor 3";
        TextAssistSetCursor(At(8, 9));
        EXPECT_EQ(b.DisplayPlane[At(2, 9)], '#') << "a nonText row keeps the scale";
        TextAssistSetCursor(At(6, 9));
        // Row 6 has another descriptor, with tabs at 7, 12, 16 and 20. The text starts at column
        // 5, so those are its characters 2, 7, 11 and 15, counted from 0.
        EXPECT_EQ(Plane(b.DisplayPlane, At(2, 5), 16), "..T.:..T.1.T..:T");
        // A new 0x35 clears the remembered descriptor: the same row redraws.
        b.DisplayPlane[At(2, 9)] = '#';
        // Without this reset the move inside row 6 would find its descriptor already drawn and
        // leave the '#' standing.
        t.ScaleDescriptor = 0;
        TextAssistSetCursor(At(6, 10));
        EXPECT_EQ(b.DisplayPlane[At(2, 9)], ':');
    });
}

// The name of the control under the cursor at columns 41-60 of the message row.
TEST(TextAssistStatus, ControlNames) {
    // The length byte of an entry counts itself and the control code: 5 for a three-letter name,
    // 22 for twenty characters, 2 for an empty name. Code 0x05 is listed twice, and the tab case
    // expects TAB, so the first entry wins.
    const std::string names = Sf(0x30, H({0x01, 5, 0x05, 0xE3, 0xC1, 0xC2, 4, 0x05, 0xE7, 0xE7, 22, 0x03}) +
                                           std::string(20, '\xC3') + H({2, 0x1E}));
    const struct {
        const char* name;
        int cursor;
        // A short name is filled up to twenty positions, with nulls in the EBCDIC plane and blanks
        // in the display plane.
        std::string ebcdic, display;
    } cases[] = {
        {"a tab", At(4, 6), H({0xE3, 0xC1, 0xC2}) + std::string(17, '\0'), "TAB" + std::string(17, ' ')},
        {"a name of twenty characters", At(5, 5), std::string(20, '\xC3'), std::string(20, 'C')},
        {"an empty name", At(5, 6), std::string(20, '\0'), std::string(20, ' ')},
        {"no name for a letter", At(4, 5), std::string(20, '\0'), std::string(20, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(names);
        s.with([&](Tn5250Block& b, TextAssistState&) {
            b.EbcdicPlane[At(5, 5)] = 0x03;
            b.EbcdicPlane[At(5, 6)] = 0x1E;
            // Visiting the tab first puts TAB in the field, so the cases expecting an empty field
            // prove that the old name is erased.
            TextAssistSetCursor(At(4, 6));
            TextAssistSetCursor(c.cursor);
            EXPECT_EQ(Plane(b.EbcdicPlane, At(1, 41), 20), c.ebcdic);
            EXPECT_EQ(Plane(b.DisplayPlane, At(1, 41), 20), c.display);
        });
    }
}

// The counter at columns 76-79: the cursor's line on the page in half lines.
TEST(TextAssistStatus, Counter) {
    enum { PROMPT = 1, SPACING7 = 2, SPACED = 4, SHOWN = 8 };
    const struct {
        const char* name;
        int base, flags, cursor;
        // A '~' stands for the half-line sign, which the loop swaps for the session's own display
        // byte.
        std::string shown;
    } cases[] = {
        {"24 half lines", 24, 0, At(3, 9), "12  "},
        {"25 half lines", 25, 0, At(3, 9), "12~ "},
        {"one line", 2, 0, At(3, 9), "1   "},
        {"a half line", 1, 0, At(3, 9), "0~  "},
        {"four digits", 2468, 0, At(3, 9), "1234"},
        {"the rows above add their spacing", 24, SPACED, At(5, 9), "14~ "},
        {"a cursor outside the text rows counts the base", 24, SPACED, At(24, 9), "12  "},
        {"nothing while the prompt is open", 24, PROMPT, At(3, 9), "----"},
        {"nothing with spacing 7 on the first text row", 24, SPACING7, At(3, 9), "----"},
        {"nothing when the value is shown", 24, SHOWN, At(3, 9), "----"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // Dashes fill the field beforehand, so a case that still reads "----" shows that
            // nothing was written, not even blanks.
            memcpy(b.DisplayPlane + At(1, 76), "----", 4);
            t.CounterBase = static_cast<uint16_t>(c.base);
            // A CounterShown equal to the value due suppresses drawing; the other cases start from
            // 0, which differs from their base.
            t.CounterShown = c.flags & SHOWN ? static_cast<uint16_t>(c.base) : 0;
            t.Mode.PromptActive = c.flags & PROMPT ? 1 : 0;
            // Row r is RowRecords[r - 1], so these are rows 3, 4 and 5. With the cursor on row 5
            // the count is 24 + 2 + 3 = 29 half lines, shown as 14 and a half; the 1 of row 5
            // itself is left out, or the result would be 15.
            t.RowRecords[2].Spacing = c.flags & SPACING7 ? 7 : c.flags & SPACED ? 2 : 0;
            t.RowRecords[3].Spacing = c.flags & SPACED ? 3 : 0;
            t.RowRecords[4].Spacing = c.flags & SPACED ? 1 : 0;
            TextAssistSetCursor(c.cursor);
            std::string shown = c.shown;
            // The sign is looked up through the session's translation table, so the expectation
            // follows whatever display byte that table gives.
            const size_t tilde = shown.find('~');
            if (tilde != std::string::npos)
                shown[tilde] = static_cast<char>(LiveSessions[0].Translation[256 + 0xB8]);
            EXPECT_EQ(Plane(b.DisplayPlane, At(1, 76), 4), shown);
        });
    }
}

// The name table, the cursor on a tab and a nonzero base would otherwise fill both the name and
// the counter field, so an unchanged row 1 is meaningful.
TEST(TextAssistStatus, MessageRowZeroDrawsNothing) {
    Screen s(Sf(0x30, H({0x01, 5, 0x05, 0xE3, 0xC1, 0xC2})));
    s.with([](Tn5250Block& b, TextAssistState& t) {
        t.Format.MessageRow = 0;
        t.CounterBase = 24;
        const std::string before = Plane(b.EbcdicPlane, At(1, 1), 80);
        TextAssistSetCursor(At(4, 6));
        EXPECT_EQ(Plane(b.EbcdicPlane, At(1, 1), 80), before);
        EXPECT_EQ(t.CounterShown, 0) << "nothing counted";
    });
}

// The label of the row's descriptor at columns 15-18, from the label table.
TEST(TextAssistStatus, Label) {
    const std::string labels = Sf(0x3A, H({0x01, 5, 0xC1, 0xC2, 0xC3, 0xC4, 5, 0xD1, 0xD2, 0xD3, 0xD4}));
    // Holds a single label. Sent after the first table it replaces it whole, so descriptor 1's
    // label 2 has nothing to point at.
    const std::string shorter = Sf(0x3A, H({0x02, 5, 0xE2, 0xE3, 0xE4, 0xE5}));
    // Descriptor 1 ends with label 2, descriptor 3 with label 0, descriptor 5 with label 1.
    const std::string descriptors =
        Sf(0x35, H({0, 0, 0, 0, 9, 0, 1, 5, 1, 70, 2, 2, 12, 15, 0, 3, 5, 1, 12, 10, 20, 3, 40, 5, 65, 2, 0, 12, 13,
                    0, 5, 7, 3, 12, 3, 16, 3, 20, 3, 1, 12}));
    // In the descriptors above, the first byte is a length that counts itself, then come the
    // flags, the descriptor number and pairs of value and type. Descriptor 1 takes 3 + 3 * 2 = 9
    // bytes; its last pair, 2 and 12, selects label 2. Type 12 therefore carries a label number,
    // not a column.
    const struct {
        const char* name;
        std::string extra;
        int cursor;
        std::string label;
    } cases[] = {
        {"label 2", labels + descriptors, At(3, 9), "\xD1\xD2\xD3\xD4"},
        {"label 1", labels + descriptors, At(6, 9), "\xC1\xC2\xC3\xC4"},
        {"a label of 0 is blank", labels + descriptors, At(4, 9), "\x40\x40\x40\x40"},
        {"outside the text rows the first text row's", labels + descriptors, At(24, 9), "\xD1\xD2\xD3\xD4"},
        {"an index beyond a replaced table is blank", labels + descriptors + shorter, At(3, 9), "\x40\x40\x40\x40"},
        {"the replaced table's first label", labels + descriptors + shorter, At(6, 9), "\xE2\xE3\xE4\xE5"},
        {"no label pair", "", At(3, 9), "\x40\x40\x40\x40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(c.extra);
        s.with([&](Tn5250Block& b, TextAssistState&) {
            // Row 5 uses descriptor 3, whose label is blank, so a label found afterwards was drawn
            // by the second move.
            TextAssistSetCursor(At(5, 9));
            TextAssistSetCursor(c.cursor);
            EXPECT_EQ(Plane(b.EbcdicPlane, At(1, 15), 4), c.label);
            // The neighbouring columns 14 and 19 stay null, so the label keeps to its four
            // columns. A blank label is written as 0x40 spaces, not as nulls.
            EXPECT_EQ(Plane(b.EbcdicPlane, At(1, 14), 1) + Plane(b.EbcdicPlane, At(1, 19), 1), std::string(2, '\0'));
        });
    }
}

// Key 252's text in the end row while the cursor is on a prompt row, once; cleared after.
TEST(TextAssistStatus, PromptRowMessage) {
    // The entry length 6 covers itself, the key number 252, the byte after it and the three
    // letters MSG.
    Screen s(Sf(0x31, H({0x01, 6, 252, 7, 0xD4, 0xE2, 0xC7})));
    s.with([](Tn5250Block& b, TextAssistState& t) {
        t.RowRecords[4].PromptRow = 1;
        TextAssistSetCursor(At(5, 9));
        EXPECT_EQ(t.PromptMessage, 1);
        EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 4), "MSG ");
        // Moving within row 5 must not draw the message again; a redraw would replace this '#'.
        b.DisplayPlane[At(24, 1)] = '#';
        TextAssistSetCursor(At(5, 12));
        EXPECT_EQ(b.DisplayPlane[At(24, 1)], '#') << "shown once";
        TextAssistSetCursor(At(4, 12));
        EXPECT_EQ(t.PromptMessage, 0);
        // Leaving the prompt row empties all 80 columns, nulls in the EBCDIC plane and blanks in
        // the display plane.
        EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 80), std::string(80, '\0'));
        EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 3), "   ");
        TextAssistSetCursor(At(5, 9));
        EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 3), "MSG") << "entering again shows it again";
        // The message is no error state: the flag stays 0 and the keyboard stays unlocked.
        EXPECT_EQ(t.Mode.ErrorShown, 0);
    });
    s.expectUnlocked("the prompt row");
}

// Without key 252, or under b4, the prompt row shows nothing and leaving it keeps the end row.
TEST(TextAssistStatus, PromptRowWithoutMessage) {
    // The b4 case does supply key 252, so there it is Format.B[4] alone that holds the message
    // back.
    for (const bool b4 : {false, true}) {
        SCOPED_TRACE(b4 ? "b4" : "no key 252");
        Screen s(b4 ? Sf(0x31, H({0x01, 6, 252, 7, 0xD4, 0xE2, 0xC7})) : "");
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Format.B[4] = b4 ? 1 : 0;
            t.RowRecords[4].PromptRow = 1;
            // Planted content in the end row must survive leaving the prompt row, since clearing
            // is due only after a message was shown.
            b.EbcdicPlane[At(24, 1)] = 0xC8;
            TextAssistSetCursor(At(5, 9));
            TextAssistSetCursor(At(4, 9));
            EXPECT_EQ(b.EbcdicPlane[At(24, 1)], 0xC8);
            EXPECT_EQ(t.PromptMessage + t.Mode.ErrorShown + b.KeyboardLocked, 0);
        });
    }
}

// AID 0xE2 when the changed rows reach both ends of the text rows (3 to 6 here).
TEST(TextAssistStatus, PageBoundary) {
    // READ gives the screen an outstanding read to answer; HELD simulates an AID that is already
    // pending.
    enum { READ = 1, HELD = 2 };
    const struct {
        const char* name;
        // 0b1001 marks rows 3 and 6, 0b0101 rows 3 and 5, 0b1010 rows 4 and 6. One end may be
        // missed by a single row, but not both: 0b0110, rows 4 and 5, does not count.
        int rows;   // bit r - 3 for each changed row r
        int flags;
        bool sent;
        int aid;    // the state's last AID afterwards
    } cases[] = {
        {"first and last", 0b1001, READ, true, 0xE2},
        {"first and the one before last", 0b0101, READ, true, 0xE2},
        {"the one after first and last", 0b1010, READ, true, 0xE2},
        {"the inner rows alone", 0b0110, READ, false, 0},
        {"the first alone", 0b0001, READ, false, 0},
        {"dropped without a read", 0b1001, 0, false, 0},
        {"a held AID stays", 0b1001, HELD, false, 0xF1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(c.flags & READ ? Sf(0x32, H({0, 0x80, 0, 0})) : "");
        // Takes away what the setup sent, so the later call sees just the report under test.
        s.sent();
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Format.LastTextRow = 6;
            if (c.flags & HELD) {
                t.LastAid = 0xF1;
                t.Mode.AidPending = 1;
            }
            for (int r = 3; r <= 6; ++r)
                t.RowRecords[r - 1].Changed = (c.rows >> (r - 3)) & 1;
            // The result tells that the boundary was reached, not that a report went out: without
            // a read it is still 1 although nothing is sent. With a read and too few changed rows
            // it is 0.
            EXPECT_EQ(TextStatusPageBoundary(), c.sent || !(c.flags & READ) ? 1 : 0);
            TextAssistSetCursor(At(4, 9));
            EXPECT_EQ(t.LastAid, c.aid);
            EXPECT_EQ(b.KeyboardLocked, 0);
        });
        const std::string data = Tn5250DataOf(s.sent());
        EXPECT_EQ(!data.empty(), c.sent);
        if (c.sent) {
            // The AID is the third byte of the reply, after the cursor's row and column.
            EXPECT_EQ(static_cast<uint8_t>(data[2]), 0xE2);
        }
    }
}
}  // namespace
