// The scripted presenter answers message boxes and drives real modal dialogs.
#include <gtest/gtest.h>

#include "platform/win32/Presenter.h"
#include "presenter_dialog.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// What a program's dialog procedure typically does: fill in on init, read back on OK.
struct NameDialog {
    // Shown in the text control when the dialog opens.
    std::string initial;
    // Set only when the dialog is closed with OK; cancelling leaves it as it was.
    std::string entered;
};

// Finds its NameDialog through the DWLP_USER slot, which WM_INITDIALOG fills from the creation
// parameter. Until then d is null, so a message handled earlier must not use it.
INT_PTR CALLBACK NameDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* d = reinterpret_cast<NameDialog*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dlg, DWLP_USER, lp);
        // Goes through lp because d was read before the slot was filled and is still null here.
        SetDlgItemTextA(dlg, IDC_NAME, reinterpret_cast<NameDialog*>(lp)->initial.c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            char buf[256];
            GetDlgItemTextA(dlg, IDC_NAME, buf, sizeof buf);
            d->entered = buf;
            EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Hands the address of d to the dialog; the call is modal, so d outlives its use.
INT_PTR RunNameDialog(NameDialog& d)
{
    return Present_DialogBox(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_NAME), nullptr,
                             NameDialogProc, reinterpret_cast<LPARAM>(&d));
}

}  // namespace

TEST(Presenter, MessageBoxesAreRecordedAndAnsweredInOrder)
{
    ScriptedPresenter p;
    p.answerBox(IDYES);
    p.answerBox(IDNO);
    EXPECT_EQ(IDYES, Present_MessageBox(nullptr, "First?", "Roamwell Tolmar", MB_YESNO));
    EXPECT_EQ(IDNO, Present_MessageBox(nullptr, "Second?", "Roamwell Tolmar", MB_YESNO));
    // Both queued answers are used up, so this box gets IDOK and is counted as unanswered.
    EXPECT_EQ(IDOK, Present_MessageBox(nullptr, "Nothing queued", "Error!", MB_OK | MB_ICONSTOP));
    ASSERT_EQ(3u, p.boxes.size());
    EXPECT_EQ("Second?", p.boxes[1].text);
    EXPECT_EQ("Error!", p.boxes[2].caption);
    EXPECT_EQ(UINT(MB_OK | MB_ICONSTOP), p.boxes[2].type);
    EXPECT_EQ(1, p.unanswered);
}

TEST(Presenter, DialogAnsweredWithoutCreatingIt)
{
    ScriptedPresenter p;
    p.answerDialog(IDCANCEL);
    NameDialog d{"x", ""};
    EXPECT_EQ(IDCANCEL, RunNameDialog(d));
    ASSERT_EQ(1u, p.dialogs.size());
    // A numeric resource name is recorded as "#" and its number, here IDD_NAME.
    EXPECT_EQ("#101", p.dialogs[0].name);
    EXPECT_EQ("", d.entered);   // the procedure never ran
}

TEST(Presenter, DrivenDialogRunsTheProgramsOwnProcedure)
{
    ScriptedPresenter p;
    std::string seen;
    // The script runs once the program's procedure has filled the control, so it reads "guest".
    // The text it then sets is what the procedure reads back on OK.
    p.driveDialog([&](HWND dlg) {
        char buf[64];
        GetDlgItemTextA(dlg, IDC_NAME, buf, sizeof buf);
        seen = buf;
        SetDlgItemTextA(dlg, IDC_NAME, "anonymous");
        ScriptedPresenter::clickButton(dlg, IDOK);
    });
    NameDialog d{"guest", ""};
    EXPECT_EQ(IDOK, RunNameDialog(d));
    EXPECT_EQ("guest", seen);
    EXPECT_EQ("anonymous", d.entered);
    EXPECT_EQ(0, p.unanswered);
}

TEST(Presenter, DialogLeftOpenByItsScriptIsEnded)
{
    ScriptedPresenter p;
    p.driveDialog([](HWND) {});
    NameDialog d{"", ""};
    // A script that returns without closing the dialog must not leave the modal call hanging. The
    // -1 differs from both IDOK and IDCANCEL, so it cannot pass for a user's choice.
    EXPECT_EQ(-1, RunNameDialog(d));
    EXPECT_EQ(1, p.unanswered);
}
