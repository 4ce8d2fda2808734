// The text-assist key table: Reset's ladder, Insert, and the editing keys reaching their
// functions.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using Screen = TextAssistScreen::Screen;

using TextAssistScreen::Press;

// The keys reach them: [Textintensify] and [Cent] through the text-mode table.
TEST(TextAssistEdit, KeysOfTheTable) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        // The planes are flat arrays of 80 columns a row, and At turns 1-based positions into an
        // index: row 3, column 5 is 2 * 80 + 4 = 164. The length 2 keeps the literal's closing
        // zero off the screen.
        memcpy(b.EbcdicPlane + At(3, 5), "\xC1\xC2", 2);
        // Both keys act from the text cursor, so it goes on the text's first byte before the first
        // press. The second press builds on the first: the code looked for at column 37 is the one
        // just set at column 5.
        t.TextCursor = static_cast<int16_t>(At(3, 5));
        const uint8_t intensify = BK_TEXT_INTENSIFY, centre = BK_CENT;
        Press(intensify);
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 5)].Code, 0x22);
        Press(centre);
        // Row 3 runs from column 5 to 70, which is 66 columns. Two characters leave 64 spare, and
        // half of them, 32, go in front: 5 + 32 = 37. The cursor ends just behind the moved text,
        // at 37 + 2 = 39.
        EXPECT_EQ(b.EbcdicPlane[At(3, 37)], 0xC1);
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 37)].Code, 0x22) << "the run moved with its text";
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 5)].CodePresent, 0) << "and left its old place";
        EXPECT_EQ(t.TextCursor, At(3, 39));
    });
    s.expectUnlocked("keys");
}
// Reset's ladder, a step at a time: each row sets a state and says what Reset leaves.
TEST(TextAssistKeys, ResetLadder) {
    // EBCDIC for END with a closing zero. The rows that copy it into PromptSave look for the three
    // letters on the bottom row afterwards, or at PromptSave[0] to see whether Reset kept the copy
    // or cleared it.
    const uint8_t saved[4] = {0xC5, 0xD5, 0xC4, 0x00};
    // The rows lean on the screen starting in insert mode, as InsertToggles shows. Ending insert
    // mode is the ladder's last rung, so an InsertMode still at 1 after the press means Reset
    // stopped at an earlier one.
    const struct {
        const char* name;
        std::function<void(Tn5250Block&, TextAssistState&)> set, check;
    } cases[] = {
        {"an operator error",
         [](Tn5250Block& b, TextAssistState&) {
             // The byte is on the bottom row before the error covers it, so finding it there again
             // shows that the row was restored and not just blanked.
             b.EbcdicPlane[At(24, 1)] = 0xC5;
             TextAssistShowError(72);
         },
         [](Tn5250Block& b, TextAssistState& t) {
             EXPECT_EQ(b.EbcdicPlane[At(24, 1)], 0xC5);
             EXPECT_EQ(b.KeyboardLocked + t.Mode.ErrorShown, 0);
             EXPECT_EQ(t.Mode.InsertMode, 1) << "nothing else";
         }},
        {"the keyboard locked", [](Tn5250Block& b, TextAssistState&) { b.KeyboardLocked = 1; },
         [](Tn5250Block& b, TextAssistState& t) {
             // With no error shown, Reset neither lifts the lock nor goes on down the ladder: both
             // flags are still 1 after the press.
             EXPECT_EQ(b.KeyboardLocked, 1);
             EXPECT_EQ(t.Mode.InsertMode, 1);
         }},
        {"the prompt",
         [&](Tn5250Block&, TextAssistState& t) {
             t.Mode.PromptActive = 1;
             memcpy(t.PromptSave, saved, 4);
             // HostCursor is where the cursor returns when the prompt ends. The command key that
             // opens a prompt stores it, as the PF3 row of CommandKeys checks.
             t.HostCursor = static_cast<uint16_t>(At(5, 9));
         },
         [](Tn5250Block& b, TextAssistState& t) {
             EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 3), "\xC5\xD5\xC4");
             EXPECT_EQ(t.Mode.PromptActive, 0);
             EXPECT_EQ(t.TextCursor, At(5, 9));
             // Ending the prompt on its own keeps the saved copy. The next row, with locate mode
             // on as well, expects its first byte cleared.
             EXPECT_EQ(t.PromptSave[0], 0xC5);
             EXPECT_EQ(t.Mode.InsertMode, 1);
         }},
        {"the prompt in locate mode",
         [&](Tn5250Block&, TextAssistState& t) {
             t.Mode.PromptActive = t.Mode.LocateMode = 1;
             memcpy(t.PromptSave, saved, 4);
         },
         [](Tn5250Block&, TextAssistState& t) {
             EXPECT_EQ(t.PromptSave[0], 0);
             EXPECT_EQ(t.Mode.LocateMode, 1) << "the prompt alone ends";
         }},
        {"op1 reports the end",
         [](Tn5250Block&, TextAssistState& t) {
             // Op[1] outranks locate mode: Reset reports AID 0xE4, clears Op[1] and MarkFn3, and
             // stops. LocateMode is set here so that its survival can show the stop.
             t.Pending.Op[1] = 1;
             t.Mode.MarkFn3 = t.Mode.LocateMode = 1;
         },
         [](Tn5250Block&, TextAssistState& t) {
             EXPECT_EQ(t.LastAid, 0xE4);
             EXPECT_EQ(t.Pending.Op[1] + t.Mode.MarkFn3, 0);
             EXPECT_EQ(t.Mode.LocateMode, 1);
         }},
        {"a mark",
         [](Tn5250Block& b, TextAssistState& t) {
             TextAttrRecord* attr = TextAssistAttrPlane();
             // The attributes as a placed mark leaves them: the mark's code 0x23 at column 8, and
             // at column 9 the code 0x24 that takes the interrupted run on.
             attr[At(3, 8)] = {0x23, 1, 0, 0};
             attr[At(3, 9)] = {0x24, 1, 0, 0};
             b.EbcdicPlane[At(3, 8)] = 0xC1;
             // What Reset needs to undo the mark: Op[2] set, MarkPending 1, the saved code 0x24
             // and character 0xC2, then row 3 and column 8. The saved character differs from the
             // 0xC1 on the screen, so the check can tell a restore from a byte left alone.
             t.Pending = {{0, 0, 1, 0, 0, 0}, 1, {0x24, 0xC2, 0}, 3, 8};
             t.Mode.MarkFn5 = t.Mode.LocateMode = 1;
             t.ZeroFlag = 1;
         },
         [](Tn5250Block& b, TextAssistState& t) {
             const TextAttrRecord* attr = TextAssistAttrPlane();
             // Code and flag are folded into one number, here 0x24 * 2 + 1 = 73, so a wrong code
             // and a missing flag both fail the same comparison.
             EXPECT_EQ(attr[At(3, 8)].Code * 2 + attr[At(3, 8)].CodePresent, 0x24 * 2 + 1);
             EXPECT_EQ(b.EbcdicPlane[At(3, 8)], 0xC2);
             // With 0x24 back at column 8 the run reaches column 9 by itself, so the second code
             // there has to go.
             EXPECT_EQ(attr[At(3, 9)].CodePresent, 0) << "the code the mark carried on";
             // Unlike the op1 row, this one expects locate mode to end in the same step as the
             // mark.
             EXPECT_EQ(t.Mode.MarkFn5 + t.Pending.MarkPending + t.Mode.LocateMode, 0);
             EXPECT_EQ(t.Pending.Op[2] + t.ZeroFlag, 0);
             EXPECT_EQ(t.Mode.InsertMode, 1);
         }},
        {"locate mode",
         [&](Tn5250Block&, TextAssistState& t) {
             t.Mode.LocateMode = 1;
             memcpy(t.PromptSave, saved, 4);
         },
         [](Tn5250Block& b, TextAssistState& t) {
             EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 3), "\xC5\xD5\xC4");
             EXPECT_EQ(t.Mode.LocateMode, 0);
             EXPECT_EQ(t.Mode.InsertMode, 1);
         }},
        {"insert mode ends", nullptr,
         [](Tn5250Block&, TextAssistState& t) { EXPECT_EQ(t.Mode.InsertMode, 0); }},
        {"insert mode kept by op5", [](Tn5250Block&, TextAssistState& t) { t.Pending.Op[5] = 1; },
         [](Tn5250Block&, TextAssistState& t) { EXPECT_EQ(t.Mode.InsertMode, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each row of the table keeps modes and saved text from carrying over
        // from one rung to the next.
        Screen s(TextAssistScreen::Sf(0x32, Tn5250Bytes({0, 0x80, 0, 0})));
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // The row for insert mode alone has no set-up, and calling an empty std::function
            // throws std::bad_function_call.
            if (c.set)
                c.set(b, t);
            // One press for one rung: a second press would hide where the first one stopped.
            Press(BK_RESET);
            c.check(b, t);
        });
    }
}

TEST(TextAssistKeys, InsertToggles) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        // The screen comes up in insert mode, so the first press turns it off. InsertMode in the
        // text-assist state and InsertShown in the block have to change together.
        Press(BK_INSERT);
        EXPECT_EQ(t.Mode.InsertMode, 0);
        EXPECT_EQ(b.InsertShown, 0);
        Press(BK_INSERT);
        EXPECT_EQ(t.Mode.InsertMode, 1);
        EXPECT_EQ(b.InsertShown, 1);
    });
}
// The cursor keys: each row a cursor, the state, a key, and where the cursor goes, or the
// AID the host is asked with, or the error shown.
TEST(TextAssistKeys, CursorKeys) {
    // CR_ROW5 is screen content rather than a mode: it puts two characters and a carrier return on
    // row 5 for the End key to find.
    enum { B3 = 1, PROMPT = 2, CR_ROW5 = 4 };
    const struct {
        const char* name;
        int cursor, flags;
        uint8_t key;
        // In the rows that expect an AID or an error the cursor stays put. Row 6 has no margins,
        // so End there keeps At(6, 9) and asks the host with 0xEA, and Begin of line does the same
        // with 0xE9.
        int to, aid;
        const char* error;
    } cases[] = {
        {"End after a tab", At(4, 20), 0, BK_END, At(4, 7), 0, ""},
        {"End on an empty row", At(3, 30), 0, BK_END, At(3, 5), 0, ""},
        {"End on a carrier return", At(5, 20), CR_ROW5, BK_END, At(5, 7), 0, ""},
        {"End without a right margin", At(6, 9), 0, BK_END, At(6, 9), 0xEA, ""},
        {"End on a nonText row", At(2, 9), 0, BK_END, At(2, 9), 0, " 0072 "},
        {"Begin of line", At(4, 30), 0, BK_TEXT_BEGIN_OF_LINE, At(4, 5), 0, ""},
        {"Begin of line without a left margin", At(6, 9), 0, BK_TEXT_BEGIN_OF_LINE, At(6, 9), 0xE9, ""},
        {"Begin of line on a nonText row", At(2, 9), 0, BK_TEXT_BEGIN_OF_LINE, At(2, 9), 0, " 0072 "},
        {"New line", At(4, 30), 0, BK_TEXT_NEW_LINE, At(5, 5), 0, ""},
        {"New line from the left area", At(4, 2), 0, BK_TEXT_NEW_LINE, At(5, 1), 0, ""},
        {"New line from the last text row wraps", At(6, 9), 0, BK_TEXT_NEW_LINE, At(3, 5), 0, ""},
        {"New line with b3 stops at the last row", At(6, 9), B3, BK_TEXT_NEW_LINE, At(24, 2), 0, ""},
        {"Up", At(4, 30), 0, BK_UP, At(3, 30), 0, ""},
        {"Up from the first text row wraps", At(3, 30), 0, BK_UP, At(24, 30), 0, ""},
        {"Up from the first text row with b3", At(3, 30), B3, BK_UP, At(3, 30), 0xDC, ""},
        {"Up in the prompt", At(4, 30), PROMPT, BK_UP, At(4, 30), 0, " 0077 "},
        {"Down", At(4, 30), 0, BK_DOWN, At(5, 30), 0, ""},
        {"Down to the last row", At(6, 30), 0, BK_DOWN, At(24, 30), 0, ""},
        {"Down to the last row with b3", At(6, 30), B3, BK_DOWN, At(6, 30), 0xDB, ""},
        {"Down in the prompt", At(4, 30), PROMPT, BK_DOWN, At(4, 30), 0, " 0074 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // Without b3, Up from row 3 and Down from row 6 both reach row 24. With b3 the same
            // moves leave the cursor alone and hold an AID, 0xDC for Up and 0xDB for Down.
            t.Format.B[3] = c.flags & B3 ? 1 : 0;
            t.Mode.PromptActive = c.flags & PROMPT ? 1 : 0;
            // With 0xC1, 0xC2 and 0x03 at columns 5 to 7, End has to land on the carrier return at
            // column 7 and not behind it.
            if (c.flags & CR_ROW5)
                memcpy(b.EbcdicPlane + At(5, 5), "\xC1\xC2\x03", 3);
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Press(c.key);
            EXPECT_EQ(t.TextCursor, c.to);
            // LastAid counts while AidPending is set; otherwise 0 is compared, so a value left
            // over in LastAid cannot pass for an AID held now.
            EXPECT_EQ(t.Mode.AidPending ? t.LastAid : 0, c.aid);
            // A row without an error expects six blanks, the width of a message such as " 0072 ",
            // so an error shown by mistake fails as well.
            EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), *c.error ? c.error : "      ");
        });
    }
}
// Left and Right by one and by three, with and without b3 and insert mode.
TEST(TextAssistKeys, LeftAndRight) {
    // The bit values are local to each test: PROMPT is 4 here and 2 in CursorKeys. Rows have to
    // use the names.
    enum { B3 = 1, INSERT = 2, PROMPT = 4 };
    const struct {
        const char* name;
        int cursor, flags;
        uint8_t key;
        // The fast keys move three columns, so 30 goes to 27 or 33. With b3 on row 6, column 2
        // less 3 and column 78 plus 3 both leave the screen, and the cursor stays with AID 0xD9 or
        // 0xDA held.
        int to, aid;
    } cases[] = {
        {"Left", At(3, 30), 0, BK_LEFT, At(3, 29), 0},
        {"Left past the row start to the row above's end", At(4, 5), 0, BK_LEFT, At(3, 70), 0},
        {"Left from the first text row wraps to the last row", At(3, 5), 0, BK_LEFT, At(24, 79), 0},
        {"Left beyond the row end goes to it", At(3, 75), 0, BK_LEFT, At(3, 70), 0},
        {"Left in a tab span to the filled position", At(4, 15), INSERT, BK_LEFT, At(4, 6), 0},
        {"Left in overwrite mode in a tab span", At(4, 15), 0, BK_LEFT, At(4, 14), 0},
        {"Left with b3 stops at the row start", At(4, 5), B3, BK_LEFT, At(4, 5), 0},
        {"fast Left at column 2 without a left margin, b3", At(6, 2), B3, BK_TEXT_FAST_LEFT, At(6, 2), 0xD9},
        {"fast Left", At(3, 30), 0, BK_TEXT_FAST_LEFT, At(3, 27), 0},
        {"Left in the prompt before its start", At(24, 10), PROMPT, BK_LEFT, At(24, 79), 0},
        {"Right", At(3, 30), 0, BK_RIGHT, At(3, 31), 0},
        {"Right past the row end to the next row's text start", At(3, 70), 0, BK_RIGHT, At(4, 5), 0},
        {"Right out of the left area before the text start goes to it", At(3, 3), 0, BK_RIGHT, At(3, 5), 0},
        {"Right within the left area", At(3, 1), 0, BK_RIGHT, At(3, 2), 0},
        {"Right in a tab span to the next filled position", At(4, 7), INSERT, BK_RIGHT, At(4, 20), 0},
        {"Right with b3 stops at the row end", At(3, 70), B3, BK_RIGHT, At(3, 70), 0},
        {"fast Right past the last column without a right margin, b3", At(6, 78), B3, BK_TEXT_FAST_RIGHT, At(6, 78),
         0xDA},
        {"fast Right", At(3, 30), 0, BK_TEXT_FAST_RIGHT, At(3, 33), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.with([&](Tn5250Block&, TextAssistState& t) {
            t.Format.B[3] = c.flags & B3 ? 1 : 0;
            // The screen starts in insert mode, so a row without INSERT has to switch it off. The
            // tab span shows the difference: Left from column 15 of row 4 goes to column 6 in
            // insert mode and to column 14 in overwrite mode.
            t.Mode.InsertMode = c.flags & INSERT ? 1 : 0;
            if (c.flags & PROMPT) {
                t.Mode.PromptActive = 1;
                // The prompt starts at column 12. The cursor of the prompt row is at column 10,
                // before it, and Left then goes to column 79 of the bottom row instead of column
                // 9.
                t.PromptStart = static_cast<uint16_t>(At(24, 12));
            }
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Press(c.key);
            EXPECT_EQ(t.TextCursor, c.to);
            EXPECT_EQ(t.Mode.AidPending ? t.LastAid : 0, c.aid);
        });
    }
}
// Tab stops, page end, stop codes, dup and the keys that only ask the host. Each row: the
// cursor, the state, bytes put on the screen, a key; then the cursor, the AID held for the
// host, the error shown, and a byte the key wrote at the old cursor (0 none).
TEST(TextAssistKeys, ControlKeys) {
    // B0 and B4 turn a request to the host into a refusal: Page end holds 0xE7 and Stop code 0xD6
    // without them, and with b0 and b4 respectively both show " 0077 ".
    enum { B0 = 1, B4 = 2, LOCATE = 4, PROMPT = 8 };
    const struct {
        const char* name;
        int cursor, flags;
        // The order of this list has no bearing on a search. The nearer-stop row names the 0x1A at
        // column 30 first, yet the cursor has to stop at the 0x1E at column 20.
        std::vector<std::pair<int, int>> bytes;   // (address, EBCDIC byte)
        uint8_t key;
        // Stop-code advance goes one past the code it finds: a 0x1E at column 20 puts the cursor
        // at column 21. A 0x1A that comes first gives 0xE0, the same as no stop code ahead.
        int to, aid;
        const char* error;
        int written;
    } cases[] = {
        {"Backtab to the stop before", At(4, 45), 0, {}, BK_BACKTAB, At(4, 40), 0, "", 0},
        {"Backtab without a stop before", At(4, 20), 0, {}, BK_BACKTAB, At(4, 20), 0, "", 0},
        {"Tab advance", At(4, 7), 0, {}, BK_TEXT_TAB_ADVANCE, At(4, 20), 0, "", 0},
        {"Tab advance past the last stop", At(4, 45), 0, {}, BK_TEXT_TAB_ADVANCE, At(4, 45), 0, "", 0},
        {"Page end asks the host", At(4, 9), 0, {}, BK_TEXT_PAGE_END, At(4, 9), 0xE7, "", 0},
        {"Page end with b0", At(4, 9), B0, {}, BK_TEXT_PAGE_END, At(4, 9), 0, " 0077 ", 0},
        {"Page end located", At(4, 9), LOCATE, {{At(5, 9), 0x0C}}, BK_TEXT_PAGE_END, At(5, 9), 0, "", 0},
        {"Page end in the prompt", At(24, 15), PROMPT, {}, BK_TEXT_PAGE_END, At(24, 16), 0, "", 0x0C},
        {"Page end before the prompt", At(24, 5), PROMPT, {}, BK_TEXT_PAGE_END, At(24, 5), 0, " 0072 ", 0},
        {"Stop code asks the host", At(4, 9), 0, {}, BK_TEXT_STOP_CODE, At(4, 9), 0xD6, "", 0},
        {"Stop code on a protected code", At(4, 9), 0, {{At(4, 9), 0x07}}, BK_TEXT_STOP_CODE, At(4, 9), 0,
         " 0073 ", 0},
        {"Stop code with b4", At(4, 9), B4, {}, BK_TEXT_STOP_CODE, At(4, 9), 0, " 0077 ", 0},
        {"Stop code on a nonText row", At(2, 9), 0, {}, BK_TEXT_STOP_CODE, At(2, 9), 0, " 0072 ", 0},
        {"Stop code located, the nearer", At(4, 9), LOCATE, {{At(5, 30), 0x1A}, {At(5, 20), 0x1E}},
         BK_TEXT_STOP_CODE, At(5, 20), 0, "", 0},
        {"Stop code located, neither", At(4, 9), LOCATE, {}, BK_TEXT_STOP_CODE, At(4, 9), 0, " 0075 ", 0},
        {"Stop code in the prompt", At(24, 15), PROMPT, {}, BK_TEXT_STOP_CODE, At(24, 16), 0, "", 0x1E},
        {"Stop-code advance", At(4, 9), 0, {{At(5, 20), 0x1E}}, BK_TEXT_STOP_CODE_ADVANCE, At(5, 21), 0, "", 0},
        {"Stop-code advance behind a 0x1A", At(4, 9), 0, {{At(4, 12), 0x1A}, {At(5, 20), 0x1E}},
         BK_TEXT_STOP_CODE_ADVANCE, At(4, 9), 0xE0, "", 0},
        {"Stop-code advance with none ahead", At(4, 9), 0, {}, BK_TEXT_STOP_CODE_ADVANCE, At(4, 9), 0xE0, "", 0},
        {"Stop-code advance in locate mode", At(4, 9), LOCATE, {}, BK_TEXT_STOP_CODE_ADVANCE, At(4, 9), 0,
         " 0077 ", 0},
        {"Stop-code advance in the prompt", At(24, 15), PROMPT, {}, BK_TEXT_STOP_CODE_ADVANCE, At(24, 15), 0,
         " 0074 ", 0},
        {"Dup in the prompt", At(24, 15), PROMPT, {}, BK_TEXT_DUP, At(24, 16), 0, "", 0x1C},
        {"Dup outside the prompt", At(4, 9), 0, {}, BK_TEXT_DUP, At(4, 9), 0, " 0077 ", 0},
        {"Dup located", At(4, 9), LOCATE, {{At(6, 3), 0x1C}}, BK_TEXT_DUP, At(6, 3), 0, "", 0},
        {"Top of page", At(4, 9), 0, {}, BK_TEXT_TOP_OF_PAGE, At(4, 9), 0xE5, "", 0},
        {"Bottom of page", At(4, 9), 0, {}, BK_TEXT_BOTTOM_OF_PAGE, At(4, 9), 0xE6, "", 0},
        {"code 90", At(4, 9), 0, {}, BK_TEXT_D4, At(4, 9), 0xD4, "", 0},
        {"[Dup]", At(4, 9), 0, {}, BK_DUP, At(4, 9), 0xE3, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            t.Format.B[0] = c.flags & B0 ? 1 : 0;
            t.Format.B[4] = c.flags & B4 ? 1 : 0;
            t.Mode.LocateMode = c.flags & LOCATE ? 1 : 0;
            if (c.flags & PROMPT) {
                t.Mode.PromptActive = 1;
                // At column 15, inside the prompt, Page end, Stop code and Dup write their byte
                // and step to column 16. At column 5, before the start, Page end is refused with "
                // 0072 ".
                t.PromptStart = static_cast<uint16_t>(At(24, 12));
            }
            for (const auto& [at, byte] : c.bytes)
                b.EbcdicPlane[at] = static_cast<uint8_t>(byte);
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Press(c.key);
            EXPECT_EQ(t.TextCursor, c.to);
            EXPECT_EQ(t.Mode.AidPending ? t.LastAid : 0, c.aid);
            EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), *c.error ? c.error : "      ");
            // A written of 0 leaves the byte unchecked. The check reads the starting cursor and
            // not TextCursor because a key that writes moves on: Dup at column 15 leaves 0x1C
            // there and the cursor at column 16.
            if (c.written) {
                EXPECT_EQ(b.EbcdicPlane[c.cursor], c.written);
            }
        });
    }
}
// Host-defined command keys: each row a command-key table, a cursor and state, a key; then
// what the key did: the AID sent or held, the cursor, the modes, the error shown.
TEST(TextAssistKeys, CommandKeys) {
    using TextAssistScreen::Sf;
    auto table = [](const std::string& items) { return Sf(0x31, Tn5250Bytes({1}) + items); };
    // The length byte counts itself, the key and the function as well as the text, hence the 3.
    // Key 3 with function 1 and two text bytes gives 5, 3, 1 and the two bytes.
    auto item = [](int key, int function, const std::string& text) {
        return Tn5250Bytes({static_cast<int>(text.size()) + 3, key, function}) + text;
    };
    enum { B4 = 1, PROMPT = 2, MARKING = 4, FIXED = 8, LOCATE = 16, NO_LEFT = 32 };
    const struct {
        const char* name;
        // A function-2 item for key 1 sends PF1 to the item of key 3, but the prompt it opens
        // keeps PF1's own AID, 0x31. PF5 under the same table is looked up as 5, finds no item and
        // sends 0x35.
        std::string items;
        int cursor, flags;
        // BK_PF1 + n - 1 is PFn, and its AID here is 0x30 + n: BK_PF1 + 2 is PF3 with 0x33. Item
        // keys 251, 254 and 255 serve the symbols key, Delete and Home.
        uint8_t key;
        int aid, to;
        const char* error;
        std::function<void(Tn5250Block&, TextAssistState&)> check;
    } cases[] = {
        {"PF3 opens the prompt", item(3, 1, "\xC1\xC2"), At(4, 9), 0, BK_PF1 + 2, 0, At(24, 3), "",
         [](Tn5250Block& b, TextAssistState& t) {
             EXPECT_EQ(t.Mode.PromptActive, 1);
             EXPECT_EQ(t.PromptAid, 0x33);
             // The place the cursor left is kept, which is what lets Reset put it back when the
             // prompt ends.
             EXPECT_EQ(t.HostCursor, At(4, 9));
             EXPECT_EQ(t.PromptStart, At(24, 3));
             // The two text bytes take columns 1 and 2, so the prompt starts at column 3; the zero
             // compared there shows that it opens empty.
             EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 3), Tn5250Bytes({0xC1, 0xC2, 0}));
         }},
        {"PF4 starts locate mode", item(4, 2, "\xD3"), At(4, 9), 0, BK_PF1 + 3, 0, At(4, 9), "",
         [](Tn5250Block& b, TextAssistState& t) {
             EXPECT_EQ(t.Mode.LocateMode, 1);
             EXPECT_EQ(b.EbcdicPlane[At(24, 1)], 0xD3);
         }},
        {"PF6 places a mark", item(6, 3, "\xD4"), At(3, 8), 0, BK_PF1 + 5, 0, At(3, 8), "",
         [](Tn5250Block& b, TextAssistState& t) {
             const TextAttrRecord* attr = TextAssistAttrPlane();
             EXPECT_EQ(t.Mode.MarkFn3 + t.Mode.LocateMode + t.MarkPlaced, 3);
             EXPECT_EQ(t.MarkAid, 0x36);
             // Row 3 and column 8 fold into 3 * 100 + 8 = 308. Together with the saved character
             // they are what undoing the mark relies on.
             EXPECT_EQ(t.Pending.MarkRow * 100 + t.Pending.MarkColumn, 308);
             EXPECT_EQ(t.Pending.MarkSaved[1], 0xC1);
             EXPECT_EQ(t.Pending.MarkSaved[2], 0);
             // The mark's 0x23 replaces the 0x22 the loop put at column 8. The mark covers one
             // column, so the old run needs a code of its own again at column 9.
             EXPECT_EQ(attr[At(3, 8)].Code * 2 + attr[At(3, 8)].CodePresent, 0x23 * 2 + 1);
             EXPECT_EQ(attr[At(3, 9)].CodePresent, 1) << "the run carried on after the mark";
             EXPECT_EQ(t.RowRecords[2].Changed, 1);
             EXPECT_EQ(b.EbcdicPlane[At(24, 1)], 0xD4);
         }},
        {"a mark in the prompt", item(6, 3, ""), At(24, 9), PROMPT, BK_PF1 + 5, 0, At(24, 9), " 0074 ", nullptr},
        {"a second mark", item(6, 4, ""), At(3, 8), MARKING, BK_PF1 + 5, 0, At(3, 8), " 0071 ", nullptr},
        {"a mark on a nonText row", item(6, 5, ""), At(2, 8), 0, BK_PF1 + 5, 0, At(2, 8), " 0072 ", nullptr},
        {"a function-4 mark on a fixed row", item(6, 4, ""), At(3, 8), FIXED, BK_PF1 + 5, 0, At(3, 8), " 0072 ",
         nullptr},
        {"a function-3 mark on a fixed row", item(6, 3, ""), At(3, 8), FIXED, BK_PF1 + 5, 0, At(3, 8), "", nullptr},
        {"b4 refuses command keys", item(3, 1, ""), At(4, 9), B4, BK_PF1 + 2, 0, At(4, 9), " 0077 ", nullptr},
        {"an undefined PF key sends its AID", item(3, 1, ""), At(4, 9), 0, BK_PF1 + 1, 0x32, At(4, 9), "", nullptr},
        {"PF1 under a function-2 key 1 looks up key 3", item(1, 2, "") + item(3, 1, "\xC1"), At(4, 9), 0, BK_PF1, 0,
         At(24, 2), "", [](Tn5250Block&, TextAssistState& t) { EXPECT_EQ(t.PromptAid, 0x31); }},
        {"PF5 under a function-2 key 1 looks up key 5", item(1, 2, "") + item(3, 1, "\xC1"), At(4, 9), 0,
         BK_PF1 + 4, 0x35, At(4, 9), "", nullptr},
        {"the symbols key defined", item(251, 1, "\xC1"), At(4, 9), 0, BK_TEXT_SYMBOLS, 0, At(24, 2), "",
         [](Tn5250Block&, TextAssistState& t) { EXPECT_EQ(t.PromptAid, 0xD5); }},
        {"the symbols key undefined", "", At(4, 9), 0, BK_TEXT_SYMBOLS, 0, At(4, 9), " 0000 ", nullptr},
        {"the symbols key in locate mode", "", At(4, 9), LOCATE, BK_TEXT_SYMBOLS, 0xEB, At(4, 9), "",
         [](Tn5250Block&, TextAssistState& t) { EXPECT_EQ(t.LocateCode, 16); }},
        {"Delete undefined", "", At(4, 9), 0, BK_DELETE, 0, At(4, 9), " 0077 ", nullptr},
        {"Delete defined", item(254, 2, ""), At(4, 9), 0, BK_DELETE, 0, At(4, 9), "",
         [](Tn5250Block&, TextAssistState& t) { EXPECT_EQ(t.Mode.LocateMode, 1); }},
        {"Home with a left area", "", At(4, 30), 0, BK_HOME, 0, At(4, 1), "", nullptr},
        {"Home from the left area", "", At(4, 2), 0, BK_HOME, 0, At(3, 5), "", nullptr},
        {"Home without a left area or key 255", "", At(4, 30), NO_LEFT, BK_HOME, 0xEC, At(4, 30), "", nullptr},
        {"Home with key 255", item(255, 2, ""), At(4, 30), NO_LEFT, BK_HOME, 0xF8, At(4, 30), "", nullptr},
        {"Home with b4", "", At(4, 30), B4, BK_HOME, 0, At(4, 30), " 0077 ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no items the screen gets no key-table field at all, which is not the same as a
        // table without entries.
        Screen s(c.items.empty() ? "" : table(c.items));
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            // A character and an open 0x22 run stand at row 3, column 8, where the mark rows on
            // that row put the cursor, so a mark has something to save and a run to interrupt.
            b.EbcdicPlane[At(3, 8)] = 0xC1;
            TextAssistAttrPlane()[At(3, 8)] = {0x22, 1, 0, 0};
            t.Format.B[4] = c.flags & B4 ? 1 : 0;
            t.Mode.PromptActive = c.flags & PROMPT ? 1 : 0;
            t.Mode.MarkFn3 = c.flags & MARKING ? 1 : 0;
            t.Mode.LocateMode = c.flags & LOCATE ? 1 : 0;
            t.RowRecords[2].Fixed = c.flags & FIXED ? 1 : 0;
            // With a left area Home goes to column 1 of the row, and from inside the area to At(3,
            // 5). Without one it is the host's to answer, by 0xEC, or by 0xF8 when key 255 has an
            // item.
            if (c.flags & NO_LEFT)
                t.Format.LeftColumns = 0;
            t.TextCursor = static_cast<int16_t>(c.cursor);
            Press(c.key);
            EXPECT_EQ(t.Mode.AidPending ? t.LastAid : 0, c.aid);
            EXPECT_EQ(t.TextCursor, c.to);
            // The bottom row may hold a prompt's text here, so a row without an error checks
            // ErrorShown and does not expect blanks as the tests above do.
            if (*c.error) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), c.error);
            } else {
                EXPECT_EQ(t.Mode.ErrorShown, 0);
            }
            if (c.check)
                c.check(b, t);
        });
    }
}

// Enter sends the prompt's AID while it is open, and ends a mark with the mark's.
TEST(TextAssistKeys, EnterEndsPromptsAndMarks) {
    using TextAssistScreen::Sf;
    // After the leading 1 come three items, each led by its length: 4 for key 3, function 1 and
    // the text 0xC1; 3 for key 6, function 3; 3 for key 7, function 5. A longer text needs a
    // larger length byte.
    const std::string keys = Sf(0x31, Tn5250Bytes({1, 4, 3, 1, 0xC1, 3, 6, 3, 3, 7, 5}));
    const std::string read = Sf(0x32, Tn5250Bytes({0, 0x80, 0, 0}));
    const struct {
        const char* name;
        uint8_t pf;
        int cursor;
        uint8_t aid;
    } cases[] = {{"the prompt", BK_PF1 + 2, At(4, 9), 0x33}, {"a mark", BK_PF1 + 5, At(3, 8), 0x36},
                 {"a function-5 mark on a row without right margin", BK_PF1 + 6, At(6, 8), 0x37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(keys + read);
        s.with([&](Tn5250Block&, TextAssistState& t) {
            t.TextCursor = static_cast<int16_t>(c.cursor);
            // The PF key opens the prompt or places the mark, and Enter then answers with the AID
            // of that PF key, so the order of the two presses is the point of the test.
            Press(c.pf);
            Press(BK_ENTER);
            EXPECT_EQ(t.Mode.MarkFn3 + t.Mode.MarkFn5 + t.Mode.LocateMode, 0);
        });
        const std::string data = Tn5250DataOf(s.sent());
        // ASSERT leaves the test when the answer is too short, before data[2] is read past its
        // end. The answer starts with the cursor's row and column, which makes the AID its third
        // byte.
        ASSERT_GE(data.size(), 3u);
        EXPECT_EQ(static_cast<uint8_t>(data[2]), c.aid);
    }
}
}  // namespace
