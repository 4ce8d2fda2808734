// The Windows program's boxes: owner, caption, icon and buttons of each kind, the busy
// animation off while a box is up, and the prompt that answers Cancel until the shell
// installs its dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "generic/shared/HTError.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

int gAnimation = 0;
std::vector<int> gAnimationLog;   // the animation state each time it changes
int SetAnimation(int on) {
    int was = gAnimation;
    gAnimation = on;
    gAnimationLog.push_back(on);
    return was;
}

}  // namespace

TEST(HTAlertWin32, EachKindOfBoxHasItsCaptionIconAndButtons) {
    HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    gFrameWindow = frame;
    BusyDisplay display = {};
    display.setBusy = SetAnimation;
    BusyDisplay previous = Busy_SetDisplay(display);
    gAnimation = 1;
    gAnimationLog.clear();

    ScriptedPresenter boxes;
    boxes.answerBox(IDOK);
    boxes.answerBox(IDOK);
    boxes.answerBox(IDYES);
    boxes.answerBox(IDNO);
    ERR_Report(27, "http://h/missing", nullptr);
    EXPECT_EQ(MSG_ErrorBox(0, 65286, "Roamwell Tolmar_Frame"), IDOK);
    EXPECT_EQ(Alert_YesNo("Authorization failed.  Retry?"), 1);
    EXPECT_EQ(Alert_YesNo("Again?"), 0);
    char* user = nullptr;
    char* password = nullptr;
    Alert_UserPassword("This document is restricted.", &user, &password);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(password, nullptr);

    struct Row {
        const char* text;
        const char* caption;
        UINT type;
    } rows[] = {
        {"The server couldn't find 'http://h/missing'.", "Roamwell Tolmar", MB_OK | MB_ICONEXCLAMATION},
        {"ERROR. (0x00000000 - 0xff06)\nCannot register class Roamwell Tolmar_Frame.", "Error!",
         MB_OK | MB_ICONSTOP},
        {"Authorization failed.  Retry?", "Roamwell Tolmar", MB_YESNO},
        {"Again?", "Roamwell Tolmar", MB_YESNO},
    };
    ASSERT_EQ(boxes.boxes.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(boxes.boxes[i].owner, frame) << i;
        EXPECT_EQ(boxes.boxes[i].text, rows[i].text) << i;
        EXPECT_EQ(boxes.boxes[i].caption, rows[i].caption) << i;
        EXPECT_EQ(boxes.boxes[i].type, rows[i].type) << i;
    }
    EXPECT_TRUE(boxes.dialogs.empty());
    EXPECT_EQ(boxes.unanswered, 0);
    // Off and back on around the warning, both questions and the prompt.
    EXPECT_EQ(gAnimationLog, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));

    Busy_SetDisplay(previous);
    gFrameWindow = nullptr;
    DestroyWindow(frame);
}
