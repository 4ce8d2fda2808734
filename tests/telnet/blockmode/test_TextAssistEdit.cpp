// The text-assist editing primitives on a small text screen a host set up: the operator
// error display, tab spans, row save and moves, locate, closing carrier returns and runs,
// the gap fill and the required-tab offset.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
// Tests here write bytes and attribute records straight into a screen's planes, call one primitive
// inside the callback passed to `with`, and read back the planes, cursor and row flags. Positions
// are linear cell indexes that At builds from a 1-based row and column, while RowRecords counts
// from 0, so row 3 is RowRecords[2]. Expected columns come from the default layout: text in row 3
// runs from column 5 to 70, row 4 starts at 5 with tab stops at 20 and 40, and row 6 has no left
// margin. Where several steps share one screen, later expectations depend on what earlier steps
// left behind.
constexpr auto H = Tn5250Bytes;
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using TextAssistScreen::Sf;
using EditScreen = TextAssistScreen::Screen;


// The message table decides which plane the error lands in: host text goes to the EBCDIC plane,
// while a number without host text goes to the display plane. The two expectation strings are
// therefore alternatives, and an empty one is skipped.
TEST(TextAssistEdit, OperatorErrors) {
    // In the table bytes each item opens with a length that counts itself, then the code as two
    // packed-decimal bytes, then the text. Length 6 covers one length byte, 00 72 for code 72 and
    // three text bytes; length 3 leaves no room for text, so code 70 falls back to its number.
    const struct {
        const char* name;
        std::string table;
        int code;
        std::string display, ebcdic;
    } cases[] = {
        {"no message table", "", 72, " 0072 ", ""},
        {"a code of its own text", "", 5, " 0000 ", ""},
        {"error 99", "", 99, " 0099 ", ""},
        {"the host's message", Sf(0x39, H({1, 6, 0, 0x72, 0xC2, 0xC1, 0xC4, 3, 0, 0x70})), 72, "", H({0xC2, 0xC1, 0xC4})},
        {"a message item without text", Sf(0x39, H({1, 3, 0, 0x70})), 70, " 0070 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditScreen s(c.table);
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // A recognisable byte goes in the bottom row before the error overwrites it, so that
            // ErrorSave can be shown to hold the old content.
            b.EbcdicPlane[At(24, 1)] = 0xE9;
            TextAssistShowError(c.code);
            EXPECT_EQ(b.KeyboardLocked, 1);
            EXPECT_EQ(t.Mode.ErrorShown, 1);
            EXPECT_EQ(t.ErrorSave[0], 0xE9) << "the bottom row is kept for Reset";
            const TextAttrRecord a = TextAssistAttrPlane()[At(24, 1)];
            // Code and presence flag are folded into one number, so a single comparison covers
            // both: code 0x28 with the flag set gives 0x51.
            EXPECT_EQ(a.Code * 2 + a.CodePresent, 0x28 * 2 + 1);
            if (!c.display.empty()) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 7), c.display + " ");
            }
            if (!c.ebcdic.empty()) {
                // One cell more than the message is compared, which proves that the text is
                // followed by a zero and not by leftovers of the row.
                EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 4), c.ebcdic + std::string(1, '\0'));
            }
        });
    }
}

// A tab's span runs from the tab up to and including its stop. Past the stop the context still
// names that tab, but InSpan turns false; before any tab, TabAt and Stop are both -1.
TEST(TextAssistEdit, LeftAreaAndTabSpans) {
    EditScreen s;
    s.with([](Tn5250Block&, TextAssistState&) {
        EXPECT_TRUE(TextAssistInLeftArea(At(4, 1)));
        EXPECT_TRUE(TextAssistInLeftArea(At(4, 3)));
        EXPECT_FALSE(TextAssistInLeftArea(At(4, 4))) << "past the reserved columns";
        EXPECT_FALSE(TextAssistInLeftArea(At(6, 1))) << "no left margin";
        EXPECT_FALSE(TextAssistInLeftArea(At(2, 1))) << "a nonText row";
        // Row 4: 'A' at column 5, a tab at column 6.
        const struct {
            const char* name;
            int at, tab, stop, kind, limit;
            bool inSpan;
        } cases[] = {
            {"on the stop", At(4, 20), At(4, 6), At(4, 20), 3, At(4, 65), true},
            {"between the tab and its stop", At(4, 10), At(4, 6), At(4, 20), 3, At(4, 65), true},
            {"past the stop", At(4, 25), At(4, 6), At(4, 20), 3, At(4, 65), false},
            {"before the tab", At(4, 5), -1, -1, 0, 0, false},
            {"continued from the row above", At(6, 5), At(6, 2), At(6, 7), 3, At(6, 79), true},
        };
        for (const auto& c : cases) {
            const TextTabContext t = TextAssistTabContext(c.at);
            EXPECT_EQ(t.TabAt, c.tab) << c.name;
            EXPECT_EQ(t.Stop, c.stop) << c.name;
            EXPECT_EQ(t.InSpan, c.inSpan) << c.name;
            // Kind, Limit and TabCode are compared only when a stop was found, so the zeros in the
            // "before the tab" case are placeholders and not expected results.
            if (c.stop >= 0) {
                EXPECT_EQ(t.Kind, c.kind) << c.name;
                EXPECT_EQ(t.Limit, c.limit) << c.name;
                EXPECT_EQ(t.TabCode, 0x05) << c.name;
            }
        }
    });
}

TEST(TextAssistEdit, SaveMoveAndClearRows) {
    EditScreen s;
    s.with([](Tn5250Block& b, TextAssistState&) {
        TextAttrRecord* attr = TextAssistAttrPlane();
        attr[At(4, 5)] = {0x22, 1, 0x101, 1};
        TextRowSave* save = TextAssistSaveRow(4);
        // The assertion returns from the lambda only, which is enough to keep the dereference of
        // save below from running on null; the code after this `with` call still runs.
        ASSERT_NE(save, nullptr);
        TextAssistClearRow(4);
        EXPECT_EQ(b.EbcdicPlane[At(4, 5)], 0);
        EXPECT_EQ(b.DisplayPlane[At(4, 5)], ' ');
        EXPECT_EQ(attr[At(4, 5)].CodePresent, 0);
        TextAssistRestoreRow(*save, 4);
        // The saved block belongs to the caller: restoring copies from it and does not release it,
        // so this separate call is needed.
        TextAssistFreeRowSave(save);
        EXPECT_EQ(b.EbcdicPlane[At(4, 6)], 0x05);
        EXPECT_EQ(attr[At(4, 5)].Highlight, 0x101);
        // The move copies and leaves its source in place. Two cells from column 5 shifted by 3
        // land in columns 8 and 9, so the row reads C1 05 00 C1 05, and the attribute records
        // travel with the bytes.
        TextAssistMovePlanes(At(4, 5), 2, 3);
        EXPECT_EQ(Plane(b.EbcdicPlane, At(4, 5), 5), H({0xC1, 0x05, 0, 0xC1, 0x05}));
        EXPECT_EQ(attr[At(4, 8)].Code, 0x22);
        // Both calls have a target partly outside the 1920 cells: 1918 and 1919 shifted by 1 would
        // reach index 1920, and 0 shifted by -1 would start at -1.
        TextAssistMovePlanes(1918, 2, 1);
        TextAssistMovePlanes(0, 2, -1);
        EXPECT_EQ(b.EbcdicPlane[1919], 0) << "moves off the screen do nothing";
        EXPECT_EQ(TextAssistSaveRow(0), nullptr);
    });
    // Allocations fail from the current count onwards, so the next row save gets no memory and has
    // to return null instead of a block.
    s.f.memory.failFrom = s.f.memory.allocations;
    s.with([](Tn5250Block&, TextAssistState&) { EXPECT_EQ(TextAssistSaveRow(4), nullptr) << "no block"; });
    s.f.memory.failFrom = -1;
    s.expectUnlocked("row saves");
}

// The search begins after the given position. The third argument selects what is searched: 0 looks
// at the text bytes and 1 at the attribute codes. The last one tells whether a miss is reported to
// the operator.
TEST(TextAssistEdit, Locate) {
    EditScreen s(Sf(0x32, H({0, 0x80, 0, 0})));
    s.with([](Tn5250Block&, TextAssistState& t) {
        TextAttrRecord* attr = TextAssistAttrPlane();
        attr[At(5, 9)] = {0x24, 1, 0, 0};
        EXPECT_EQ(TextAssistLocate(0x05, At(3, 1), 0, true), At(4, 6));
        EXPECT_EQ(t.LocateCode, 0x05);
        EXPECT_EQ(TextAssistLocate(0x05, At(4, 6), 0, false), -1) << "after the position only";
        EXPECT_EQ(t.Mode.ErrorShown, 0) << "not reported";
        EXPECT_EQ(TextAssistLocate(0x24, 0, 1, true), At(5, 9));
        // The byte 0xC1 sits exactly at the start position, row 4 column 5, and is skipped for
        // that reason; with reporting on, the miss raises the error.
        EXPECT_EQ(TextAssistLocate(0xC1, At(4, 5), 0, true), -1);
        EXPECT_EQ(t.Mode.ErrorShown, 1) << "error 75";
        t.Pending.Op[3] = 1;
        // The previous miss left the error flag set, so it is cleared here; otherwise the check
        // after the next search could not tell a new error from the old one.
        t.Mode.ErrorShown = 0;
        EXPECT_EQ(TextAssistLocate(0x1E, 0, 0, true), -1);
        EXPECT_EQ(t.Mode.ErrorShown, 0) << "the host is asked instead";
    });
    // The cast matters where char is signed: the byte 0xE0 would otherwise compare as -32.
    EXPECT_EQ(static_cast<uint8_t>(Tn5250DataOf(s.sent())[2]), 0xE0);
}

// A closing carrier return (0x03) goes in the first free cell after the text, or at the next stop
// when the text ends in a tab. A row that ends in a syllable hyphen, or whose last cell is taken,
// gets none.
TEST(TextAssistEdit, ClosingCarrierReturnsAndRuns) {
    EditScreen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        const struct {
            const char* name;
            int row;
            std::string data;   // from the row start
            int at;             // the row's carrier return, -1 none
        } cases[] = {
            {"after the text", 3, H({0xC1, 0xC2}), At(3, 7)},
            {"an empty row at its start", 3, "", At(3, 5)},
            {"after a tab, at the next stop", 4, H({0xC1, 0x05}), At(4, 20)},
            {"a row already closed", 3, H({0xC1, 0x03}), At(3, 6)},
            {"a syllable hyphen", 3, H({0xC1, 0xCA}), -1},
        };
        for (const auto& c : cases) {
            // Cases share rows 3 and 4 of one screen, so the row is emptied first to drop the
            // carrier return left by the case before.
            TextAssistClearRow(c.row);
            memcpy(b.EbcdicPlane + TextAssistRowStart(c.row), c.data.data(), c.data.size());
            TextAssistCloseRow(c.row);
            // A failed find becomes -1 through the cast. Otherwise the offset counts from column
            // 1, so offset 6 in row 3 is column 7.
            const int found = static_cast<int>(Plane(b.EbcdicPlane, At(c.row, 1), 80).find('\x03'));
            EXPECT_EQ(found < 0 ? -1 : At(c.row, 1) + found, c.at) << c.name;
        }
        TextAssistClearRow(3);
        b.EbcdicPlane[TextAssistRowEnd(3)] = 0xC1;
        TextAssistCloseRow(3);
        EXPECT_EQ(Plane(b.EbcdicPlane, At(3, 1), 80).find('\x03'), std::string::npos) << "a full row";
        TextAttrRecord* attr = TextAssistAttrPlane();
        attr[At(3, 8)] = {0x22, 1, 0, 0};
        // The run opened at column 8 has no end in the row, so an end code 0x20 is put in column
        // 71, one past the right margin at 70, and the row is marked as continuing.
        TextAssistCloseAttrRuns(3);
        EXPECT_EQ(attr[At(3, 71)].Code * 2 + attr[At(3, 71)].CodePresent, 0x20 * 2 + 1);
        EXPECT_EQ(t.RowRecords[2].AttrContinues, 1);
        attr[At(5, 8)] = {0x22, 1, 0, 0};
        attr[At(5, 9)] = {0x20, 1, 0, 0};
        TextAssistCloseAttrRuns(5);
        EXPECT_EQ(attr[At(5, 66)].CodePresent, 0) << "a run ended in the row";
    });
}

// Zero cells between earlier text and the new character become EBCDIC blanks (0x40). A carrier
// return in the way is blanked too, since text now follows it.
TEST(TextAssistEdit, GapFill) {
    const struct {
        const char* name;
        int row;
        std::string data;   // from the row start
        int p;              // where a character was just written
        std::string after;  // the row start onwards
    } cases[] = {
        {"a gap before the character", 3, H({0xC1, 0, 0, 0, 0xC2}), At(3, 9), H({0xC1, 0x40, 0x40, 0x40, 0xC2})},
        {"no gap", 3, H({0xC1, 0xC2}), At(3, 6), H({0xC1, 0xC2})},
        {"at the row start", 3, H({0xC1}), At(3, 5), H({0xC1})},
        {"a carrier return before the gap", 3, H({0xC1, 0x03, 0, 0xC2}), At(3, 8), H({0xC1, 0x40, 0x40, 0xC2})},
        {"from the tab's stop", 4, H({0xC1, 0x05}) + std::string(15, '\0') + H({0xC3}), At(4, 22),
         H({0xC1, 0x05}) + std::string(13, '\0') + H({0x40, 0x40, 0xC3})},
        {"inside the tab's span", 4, H({0xC1, 0x05, 0xC2}) + std::string(4, '\0') + H({0xC3, 0, 0, 0xC4}), At(4, 12),
         H({0xC1, 0x05, 0xC2, 0x40, 0x40, 0x40, 0x40, 0xC3, 0x40, 0x40, 0xC4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditScreen s;
        s.with([&](Tn5250Block& b, TextAssistState&) {
            TextAssistClearRow(c.row);
            const int start = TextAssistRowStart(c.row);
            memcpy(b.EbcdicPlane + start, c.data.data(), c.data.size());
            TextAssistFillGap(c.p);
            EXPECT_EQ(Plane(b.EbcdicPlane, start, static_cast<int>(c.after.size())), c.after);
        });
    }
}

// The offset is how far the required tabs (0x02) before the cursor push the text from the row
// start at column 5. One tab reaches the stop at 20, giving 20 - 5 = 15.
TEST(TextAssistEdit, RequiredTabOffset) {
    EditScreen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        EXPECT_EQ(TextAssistRequiredTabOffset(4), 0) << "no required tab";
        b.EbcdicPlane[At(4, 5)] = 0x02;
        t.TextCursor = static_cast<int16_t>(At(4, 8));
        EXPECT_EQ(TextAssistRequiredTabOffset(4), 15) << "one stop, at 20";
        b.EbcdicPlane[At(4, 6)] = 0x02;
        b.EbcdicPlane[At(4, 7)] = 0x02;
        // Three tabs meet only two stops: the second stop gives 40 - 5 = 35, and the tab without a
        // stop adds one column.
        EXPECT_EQ(TextAssistRequiredTabOffset(4), 35 + 1) << "stops at 20 and 40, one required tab left over";
        t.TextCursor = static_cast<int16_t>(At(4, 5));
        EXPECT_EQ(TextAssistRequiredTabOffset(4), 0) << "only those before the cursor";
    });
}
// The text moves so that half of the spare room lies before it: 66 columns less 4 leaves 62, so 31
// blanks go in front. A carrier return follows the text, and the cursor ends on it.
TEST(TextAssistEdit, Centre) {
    EditScreen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        // Row 3's margins are at 5 and 70: "ABCD" from the row start moves to columns 36-39.
        memcpy(b.EbcdicPlane + At(3, 5), "\xC1\xC2\xC3\xC4", 4);
        t.TextCursor = static_cast<int16_t>(At(3, 6));
        TextAssistCentre();
        const std::string row = Plane(b.EbcdicPlane, At(3, 5), 40);
        EXPECT_EQ(row, std::string(31, '\x40') + "\xC1\xC2\xC3\xC4\x03" + std::string(4, '\0'));
        EXPECT_EQ(t.TextCursor, At(3, 40));
        EXPECT_EQ(t.RowRecords[2].Changed + t.RowRecords[2].ChangedInMargins, 2);
        // The flag is cleared so that the second call can show that centring an already centred
        // row does not mark it as changed, though the cursor still moves to the carrier return.
        t.RowRecords[2].Changed = 0;
        t.TextCursor = static_cast<int16_t>(At(3, 5));
        TextAssistCentre();
        EXPECT_EQ(Plane(b.EbcdicPlane, At(3, 5), 40), row) << "already centred";
        EXPECT_EQ(t.TextCursor, At(3, 40));
        EXPECT_EQ(t.RowRecords[2].Changed, 0);
        // An empty row: nothing at all.
        t.TextCursor = static_cast<int16_t>(At(5, 9));
        TextAssistCentre();
        EXPECT_EQ(t.TextCursor, At(5, 9));
        EXPECT_EQ(t.Mode.ErrorShown, 0);
    });
    const struct {
        const char* name;
        int cursor;
        std::function<void(TextAssistState&)> set;
        const char* error;
    } refusals[] = {
        {"the prompt open", At(3, 6), [](TextAssistState& t) { t.Mode.PromptActive = 1; }, " 0074 "},
        {"locate mode", At(3, 6), [](TextAssistState& t) { t.Mode.LocateMode = 1; }, " 0077 "},
        {"in the left area", At(3, 2), nullptr, " 0072 "},
        {"beyond the row end", At(3, 72), nullptr, " 0072 "},
        {"a row starting with a tab", At(4, 7), nullptr, " 0072 "},
    };
    for (const auto& r : refusals) {
        EditScreen e;
        e.with([&](Tn5250Block& b, TextAssistState& t) {
            // The tab at the row start is what gets the last case refused; the prompt and locate
            // cases stand in row 3 and are not touched by it.
            b.EbcdicPlane[At(4, 5)] = 0x05;
            t.TextCursor = static_cast<int16_t>(r.cursor);
            // Cases that depend on the cursor alone carry an empty function, and calling an empty
            // std::function would throw.
            if (r.set)
                r.set(t);
            TextAssistCentre();
            EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), r.error) << r.name;
        });
    }
    // Without both margins the host centres: the record waits for its read.
    EditScreen e;
    e.with([](Tn5250Block&, TextAssistState& t) {
        t.TextCursor = static_cast<int16_t>(At(6, 5));
        TextAssistCentre();
        // Both fields are checked in one number: AidPending is 1 and LastAid is 0xED.
        EXPECT_EQ(t.Mode.AidPending * 0x100 + t.LastAid, 0x1ED);
    });
}

// A key merges its code into one already at the cursor by combining bits: 0x22 with 0x24 gives
// 0x26. The end code 0x20 replaces instead, and leaves no run open.
TEST(TextAssistEdit, AttributeKeys) {
    const struct {
        const char* name;
        int before;          // the code starting a run at the cursor, 0 none
        int cursorByte;      // the EBCDIC byte under the cursor
        int key;
        int insert;
        int code;            // the code after the key, -1 refused
        const char* error;
    } cases[] = {
        {"underscore", 0, 0xC1, 0x24, 1, 0x24, ""},
        {"underscore over intensify", 0x22, 0xC1, 0x24, 1, 0x26, ""},
        {"intensify over underscore", 0x24, 0xC1, 0x22, 1, 0x26, ""},
        {"the end key in a run's start", 0x24, 0xC1, 0x20, 1, 0x20, ""},
        {"the end key elsewhere", 0, 0xC1, 0x20, 1, 0x20, ""},
        {"a protected code in overwrite mode", 0, 0x07, 0x24, 0, -1, " 0073 "},
        {"a protected code in insert mode", 0, 0x07, 0x24, 1, 0x24, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            const int k = At(3, 8);
            TextAttrRecord* attr = TextAssistAttrPlane();
            if (c.before)
                attr[k] = {static_cast<uint8_t>(c.before), 1, 0, 0};
            b.EbcdicPlane[k] = static_cast<uint8_t>(c.cursorByte);
            t.Mode.InsertMode = static_cast<uint8_t>(c.insert);
            t.TextCursor = static_cast<int16_t>(k);
            TextAssistAttributeKey(static_cast<uint8_t>(c.key));
            if (c.code < 0) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), c.error);
                EXPECT_EQ(attr[k].CodePresent, 0);
                // This leaves only the callback of a refused case; the loop goes on with the next
                // one.
                return;
            }
            EXPECT_EQ(attr[k].Code, c.code);
            EXPECT_EQ(attr[k].CodePresent, 1);
            // Any code other than 0x20 opens a run, which has to be closed in column 71, after the
            // row end, with the row flagged as continuing; 0x20 must leave both unset.
            const bool open = c.code != 0x20;
            EXPECT_EQ(attr[At(3, 71)].CodePresent, open ? 1 : 0) << "the run closed after the row end";
            EXPECT_EQ(t.RowRecords[2].AttrContinues, open ? 1 : 0);
            EXPECT_EQ(t.RowRecords[2].Changed, 1);
            // The paint flag is read one cell to the right because the code takes effect on the
            // cells after its own position.
            EXPECT_EQ(b.PaintFlags[k + 1], TextAttrMap(static_cast<uint8_t>(c.code)));
        });
    }
    const struct {
        const char* name;
        int cursor;
        int fixed;
    } refusals[] = {{"in the left area", At(4, 2), 0}, {"a fixed row", At(4, 8), 1}, {"past the row end", At(4, 67), 0}};
    for (const auto& r : refusals) {
        EditScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.RowRecords[3].Fixed = static_cast<uint8_t>(r.fixed);
            t.TextCursor = static_cast<int16_t>(r.cursor);
            TextAssistAttributeKey(0x24);
            EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), " 0072 ") << r.name;
        });
    }
    // In locate mode the key finds the code instead.
    EditScreen s;
    s.with([](Tn5250Block&, TextAssistState& t) {
        TextAssistAttrPlane()[At(5, 30)] = {0x22, 1, 0, 0};
        t.Mode.LocateMode = 1;
        t.TextCursor = static_cast<int16_t>(At(3, 8));
        // The search runs on from the cursor in row 3 to the matching code in row 5 and moves the
        // cursor there, and no code is written at the old position.
        TextAssistAttributeKey(0x22);
        EXPECT_EQ(t.TextCursor, At(5, 30));
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 8)].CodePresent, 0);
    });
}

}  // namespace
