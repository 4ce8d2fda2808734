// The text-assist key table: Reset's ladder, Insert, and the editing keys reaching their
// functions.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using Screen = TextAssistScreen::Screen;

void Press(uint8_t code) { Tn5250DispatchKey(&code, 1); }

// The keys reach them: [Textintensify] and [Cent] through the text-mode table.
TEST(TextAssistEdit, KeysOfTheTable) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        memcpy(b.EbcdicPlane + At(3, 5), "\xC1\xC2", 2);
        t.TextCursor = static_cast<int16_t>(At(3, 5));
        const uint8_t intensify = BK_TEXT_INTENSIFY, centre = BK_CENT;
        Press(intensify);
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 5)].Code, 0x22);
        Press(centre);
        EXPECT_EQ(b.EbcdicPlane[At(3, 37)], 0xC1);
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 37)].Code, 0x22) << "the run moved with its text";
        EXPECT_EQ(TextAssistAttrPlane()[At(3, 5)].CodePresent, 0) << "and left its old place";
        EXPECT_EQ(t.TextCursor, At(3, 39));
    });
    s.expectUnlocked("keys");
}
// Reset's ladder, a step at a time: each row sets a state and says what Reset leaves.
TEST(TextAssistKeys, ResetLadder) {
    const uint8_t saved[4] = {0xC5, 0xD5, 0xC4, 0x00};
    const struct {
        const char* name;
        std::function<void(Tn5250Block&, TextAssistState&)> set, check;
    } cases[] = {
        {"an operator error",
         [](Tn5250Block& b, TextAssistState&) {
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
             EXPECT_EQ(b.KeyboardLocked, 1);
             EXPECT_EQ(t.Mode.InsertMode, 1);
         }},
        {"the prompt",
         [&](Tn5250Block&, TextAssistState& t) {
             t.Mode.PromptActive = 1;
             memcpy(t.PromptSave, saved, 4);
             t.HostCursor = static_cast<uint16_t>(At(5, 9));
         },
         [](Tn5250Block& b, TextAssistState& t) {
             EXPECT_EQ(Plane(b.EbcdicPlane, At(24, 1), 3), "\xC5\xD5\xC4");
             EXPECT_EQ(t.Mode.PromptActive, 0);
             EXPECT_EQ(t.TextCursor, At(5, 9));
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
             attr[At(3, 8)] = {0x23, 1, 0, 0};
             attr[At(3, 9)] = {0x24, 1, 0, 0};
             b.EbcdicPlane[At(3, 8)] = 0xC1;
             t.Pending = {{0, 0, 1, 0, 0, 0}, 1, {0x24, 0xC2, 0}, 3, 8};
             t.Mode.MarkFn5 = t.Mode.LocateMode = 1;
             t.ZeroFlag = 1;
         },
         [](Tn5250Block& b, TextAssistState& t) {
             const TextAttrRecord* attr = TextAssistAttrPlane();
             EXPECT_EQ(attr[At(3, 8)].Code * 2 + attr[At(3, 8)].CodePresent, 0x24 * 2 + 1);
             EXPECT_EQ(b.EbcdicPlane[At(3, 8)], 0xC2);
             EXPECT_EQ(attr[At(3, 9)].CodePresent, 0) << "the code the mark carried on";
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
        Screen s(TextAssistScreen::Sf(0x32, Tn5250Bytes({0, 0x80, 0, 0})));
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            if (c.set)
                c.set(b, t);
            Press(BK_RESET);
            c.check(b, t);
        });
    }
}

TEST(TextAssistKeys, InsertToggles) {
    Screen s;
    s.with([](Tn5250Block& b, TextAssistState& t) {
        Press(BK_INSERT);
        EXPECT_EQ(t.Mode.InsertMode, 0);
        EXPECT_EQ(b.InsertShown, 0);
        Press(BK_INSERT);
        EXPECT_EQ(t.Mode.InsertMode, 1);
        EXPECT_EQ(b.InsertShown, 1);
    });
}
}  // namespace
