// The session dialogs with their real procedures and resources: Define and its checks,
// Cancel, the option dialogs through the choice buttons, the trace file dialog, the side
// bar's redraw and the current directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/win32/Presenter.h"
#include "telnet/shell/HostList.h"
#include "telnet/shell/win32/SessionDialogs.h"
#include "telnet/shell/win32/TermelaIds.h"
#include "tests/support/ScriptedPresenter.h"
#include "TermelaProgram.h"

namespace {
using Script = std::function<void(HWND)>;

// A fresh start: no definitions, no names, nothing open.
void Reset() {
    // The result is dropped because the call is wanted for its effect: the program has to be up
    // before its arrays and counters are cleared. The host list is not part of this reset, so a
    // test that looks at it calls HostListReset itself.
    App();
    SessionArraysReset();
    Shell.DefinedSessionCount = 0;
    Shell.OpenSessionCount = 0;
}

// Define from the menu; nested is the script of a dialog it opens.
void Define(ScriptedPresenter& presenter, Script script, Script nested = nullptr) {
    // Scripts are queued before the command is sent, because MainCommand returns after the dialog
    // has ended. They are used in the order the dialogs open, so Define's own script goes first
    // and the nested one second. This also keeps by-reference captures in the scripts valid, as
    // they run while the calling test is still inside Define.
    presenter.driveDialog(std::move(script));
    if (nested)
        presenter.driveDialog(std::move(nested));
    MainCommand(App().main, 60, 0);
}

int FocusedId(HWND dialog) {
    // For a drop-down combo box the focus sits in its edit child, whose parent is the combo and
    // not the dialog. One step up then gives the id the tests know, such as 320. With no focus at
    // all the result is 0.
    HWND focus = GetFocus();
    if (focus != nullptr && GetParent(focus) != dialog)
        focus = GetParent(focus);   // a combo box's edit field
    return GetDlgCtrlID(focus);
}

// Returns the text exactly as it stands, trailing blanks included, cut at 255 characters. A
// control without text gives an empty string.
std::string Text(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A user's pick in a choice list: the selection, then the list closing.
void Pick(HWND dialog, int comboId, const char* name) {
    HWND combo = GetDlgItem(dialog, comboId);
    // The search starts at the top (-1) and takes whole entries, ignoring case. A name that is not
    // in the list gives CB_ERR, which is also -1, and CB_SETCURSEL then clears the selection
    // instead of picking something.
    LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // CB_SETCURSEL sends no notification to the parent, so without this message the dialog would
    // not learn of the pick.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(comboId, CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo));
}

// A click on a check box or radio button: its state, then its notification.
void Check(HWND dialog, int id, bool on, int groupFirst = 0, int groupLast = 0) {
    // With a group given, the on argument is not read: id becomes the checked button and the rest
    // of the range is cleared. Check(o, 363, true, 361, 364) leaves 361, 362 and 364 unchecked.
    if (groupFirst != 0)
        CheckRadioButton(dialog, groupFirst, groupLast, id);
    else
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
    ScriptedPresenter::clickButton(dialog, id);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

TEST(SessionDialogs, DefineFillsTheRecord) {
    Reset();
    HostListReset();
    ScriptedPresenter presenter;
    Define(presenter, [](HWND d) {
        // The input is untidy on purpose, and the checks below show what becomes of it. The
        // leading blanks go, the host list receives the first word, the empty nickname becomes the
        // first 8 characters of the host ("loop.exa"), and "23a" stays as text while its number is
        // 23.
        SetDlgItemTextA(d, IDC_HOST_COMBO, "  loop.example extra");
        SetDlgItemTextA(d, IDC_NICKNAME, "");
        SetDlgItemTextA(d, IDC_PORT, "23a");
        SetDlgItemTextA(d, IDC_CHOICE1, "vt100");
        ScriptedPresenter::clickButton(d, IDC_AUTOSTART);
        ScriptedPresenter::clickButton(d, IDC_ACCEPT);
    });
    EXPECT_EQ(presenter.unanswered, 0);
    const SessionRecord& r = DefinedSessions[0];
    EXPECT_STREQ(r.Hostname, "loop.example extra");
    EXPECT_STREQ(r.Nickname, "loop.exa");
    EXPECT_STREQ(r.PortNumber, "23a");
    EXPECT_EQ(r.PortValue, 23);
    EXPECT_STREQ(r.Em1Displayedas, "VT100");
    EXPECT_STREQ(r.Choice1Emulator, "VT100");
    // The script does not touch the third choice, so this is the value the dialog started with.
    EXPECT_STREQ(r.Choice3Emulator, "ORV-3278-2-E");
    EXPECT_EQ(r.AutoStartSession, 1);
    EXPECT_EQ(r.Defined, 1);
    EXPECT_EQ(r.NeedsSave, 1);
    EXPECT_NE(r.IconHandle, 0u);
    EXPECT_EQ(Shell.DefinedSessionCount, 1);
    EXPECT_TRUE(HostListContains("loop.example"));
    // Status texts are compared with their trailing blanks. This one has 38 characters and two
    // blanks, 40 in all; the emulator refusals in the next test have 42 characters and no padding.
    EXPECT_EQ(Status(), "Defined or modified a host connection.  ");
}

TEST(SessionDialogs, DefineRefusals) {
    const struct {
        const char* name;
        const char* host;
        const char* port;
        int choice;   // control of the bad choice, 0: none
        const char* caption;
        const char* status;
        int focus;
    } cases[] = {
        {"no host", "", "23", 0, "TCPT013", "No host specified in definition.        ", IDC_HOST_COMBO},
        {"only blanks", "   ", "23", 0, "TCPT013", "No host specified in definition.        ", IDC_HOST_COMBO},
        {"no port", "h", "", 0, "TCPT034", "No port specified in definition.        ", IDC_PORT},
        {"first choice", "h", "23", 320, "TCPT006", "1st choice emulator not in supported list.", 320},
        {"third choice", "h", "23", 324, "TCPT006", "3rd choice emulator not in supported list.", 324},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ScriptedPresenter presenter;
        int focus = 0;
        Define(presenter, [&](HWND d) {
            SetDlgItemTextA(d, IDC_HOST_COMBO, c.host);
            SetDlgItemTextA(d, IDC_PORT, c.port);
            if (c.choice)
                SetDlgItemTextA(d, c.choice, "foo");
            ScriptedPresenter::clickButton(d, IDC_ACCEPT);
            // A refusal leaves the dialog open, so the focus can be read after Accept. It has to
            // be read before Cancel, which closes the dialog and lets Define return.
            focus = FocusedId(d);
            ScriptedPresenter::clickButton(d, IDCANCEL);
        });
        // Exactly one box means that the first failed check ends the Accept. The assertion also
        // guards the index used on the next line.
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_NE(presenter.boxes[0].caption.find(c.caption), std::string::npos) << presenter.boxes[0].caption;
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(DefinedSessions[0].Defined, 0);
        EXPECT_EQ(Shell.DefinedSessionCount, 0);
    }
}

TEST(SessionDialogs, CancelChangesNothing) {
    Reset();
    // A copy taken after Reset, so that the comparison below covers the record as a whole and not
    // just the fields this test thinks of.
    const SessionRecord before = DefinedSessions[0];
    ScriptedPresenter presenter;
    std::string modelText;
    Define(presenter, [&](HWND d) {
        ScriptedPresenter::clickButton(d, IDC_AUTOSTART);
        Pick(d, 320, "TTY");
        // The click opens the option dialog and returns when the nested script has ended it, so
        // the text read next already shows the accepted model. Button 325 belongs to choice 324,
        // as 321 does to 320.
        ScriptedPresenter::clickButton(d, 325);
        modelText = Text(d, 324);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    }, [](HWND o) {
        // The third of the buttons 361 to 364 gives the 43X80 screen. Accepting here changes what
        // Define shows, but the record must stay as it was because Define itself is cancelled
        // afterwards.
        Check(o, 363, true, 361, 364);
        ScriptedPresenter::clickButton(o, IDOK);
    });
    EXPECT_EQ(modelText, "ORV-3278-E 43X80");
    EXPECT_EQ(memcmp(&before, &DefinedSessions[0], sizeof before), 0);
    EXPECT_EQ(Shell.DefinedSessionCount, 0);
}

// Each option dialog from its choice button: what it shows, what Accept stores and what
// Cancel leaves; the file lists leave the current directory where it was.
TEST(SessionDialogs, OptionDialogs) {
    const struct {
        const char* name;
        const char* pick;
        const char* dialog;
        Script options;
        // Runs on the stored record after Define has closed, whereas options runs inside the
        // option dialog.
        std::function<void(const SessionRecord&)> expect;
    } cases[] = {
        {"3270 accepted", "ORV-3278", "Spec3278",
         [](HWND o) {
             EXPECT_TRUE(Checked(o, IDC_EXTENDED));
             EXPECT_TRUE(Checked(o, 361));
             EXPECT_TRUE(Checked(o, 372)) << "LPT1";
             // The trailing blank belongs to this dialog's label; the VT220 dialog has the same
             // button as "PRN" without it.
             EXPECT_EQ(Text(o, 371), "PRN ");
             Check(o, IDC_EXTENDED, false);
             Check(o, 364, true, 361, 364);
             Check(o, 374, true, 371, 374);
             SetDlgItemTextA(o, IDC_XLT_COMBO, "NO_TRANS.XLT");
             ScriptedPresenter::clickButton(o, IDOK);
         },
         [](const SessionRecord& r) {
             // The model flag counts from the first button: 361 gives 1 and 364 gives 4. The
             // emulator name is one higher, so flag 4 ends in "-5" and flag 1 in "-2". The "-E" is
             // missing here because the extended box was cleared.
             EXPECT_EQ(r.ModNumFlagEm1, 4);
             EXPECT_EQ(r.ExtAttrFlagEm1, 0);
             EXPECT_STREQ(r.PrintScreenPort1, "LPT3");
             EXPECT_STREQ(r.TranslationFile1, "NO_TRANS.XLT");
             EXPECT_STREQ(r.Em1Displayedas, "ORV-3278   27X132");
             EXPECT_STREQ(r.Choice1Emulator, "ORV-3278-5");
         }},
        {"3270 cancelled", "ORV-3278", "Spec3278",
         [](HWND o) {
             Check(o, 364, true, 361, 364);
             Check(o, 374, true, 371, 374);
             ScriptedPresenter::clickButton(o, IDCANCEL);
         },
         [](const SessionRecord& r) {
             // These are the values that the pick of ORV-3278 brings with it. Define is still
             // accepted in this case, so the record is written, but without the choices made in
             // the cancelled option dialog.
             EXPECT_EQ(r.ModNumFlagEm1, 1);
             EXPECT_STREQ(r.PrintScreenPort1, "LPT1");
             EXPECT_STREQ(r.TranslationFile1, "DEF3270.XLT");
             EXPECT_STREQ(r.Choice1Emulator, "ORV-3278-2-E");
         }},
        {"5250 accepted", "ORV-5250", "Spec5250",
         [](HWND o) {
             EXPECT_FALSE(Checked(o, IDC_COL132));
             EXPECT_TRUE(Checked(o, IDC_SEP_OFF));
             Check(o, IDC_COL132, true);
             // The separator buttons have consecutive ids and the record keeps the distance from
             // the first one, so IDC_SEP_OFF + 2 is stored as 2.
             Check(o, IDC_SEP_OFF + 2, true, IDC_SEP_OFF, IDC_SEP_OFF + 2);
             Check(o, 371, true, 371, 374);
             ScriptedPresenter::clickButton(o, IDOK);
         },
         [](const SessionRecord& r) {
             EXPECT_EQ(r.TN5250Col132Em1, 1);
             EXPECT_EQ(r.TN5250ColSep1, 2);
             // The port buttons run from 371 to 374 as PRN, LPT1, LPT2 and LPT3, and the record
             // stores the name, not the number.
             EXPECT_STREQ(r.PrintScreenPort1, "PRN");
             EXPECT_STREQ(r.Choice1Emulator, "ORV-5250");
         }},
        {"5250 cancelled", "ORV-5250", "Spec5250",
         [](HWND o) {
             Check(o, IDC_COL132, true);
             ScriptedPresenter::clickButton(o, IDCANCEL);
         },
         [](const SessionRecord& r) { EXPECT_EQ(r.TN5250Col132Em1, 0); }},
        {"VT220 accepted", "VT220", "SpecVt220",
         [](HWND o) {
             EXPECT_FALSE(Checked(o, IDC_SEVEN_BIT));
             EXPECT_EQ(Text(o, 371), "PRN");
             Check(o, IDC_SEVEN_BIT, true);
             Check(o, 373, true, 371, 374);
             ScriptedPresenter::clickButton(o, IDOK);
         },
         [](const SessionRecord& r) {
             EXPECT_EQ(r.VT220No8Bit1, 1);
             EXPECT_STREQ(r.PrintScreenPort1, "LPT2");
             EXPECT_STREQ(r.TranslationFile1, "850DEC.XLT");
         }},
        {"ANSI accepted", "ANSI", "SpecEm",
         [](HWND o) {
             EXPECT_GT(SendDlgItemMessageA(o, IDC_XLT_COMBO, CB_GETCOUNT, 0, 0), 2) << "the ETC's translation files";
             EXPECT_EQ(Text(o, IDC_XLT_COMBO), "NO_TRANS.XLT");
             SetDlgItemTextA(o, IDC_XLT_COMBO, "850DEC.XLT");
             ScriptedPresenter::clickButton(o, IDOK);
         },
         [](const SessionRecord& r) {
             EXPECT_STREQ(r.TranslationFile1, "850DEC.XLT");
             EXPECT_STREQ(r.Choice1Emulator, "ANSI");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        char before[MAX_PATH], after[MAX_PATH];
        GetCurrentDirectoryA(sizeof before, before);
        ScriptedPresenter presenter;
        Define(presenter, [&](HWND d) {
            // Without a host the Accept below would be refused and the record would stay
            // undefined. The port is left as the dialog proposes it.
            SetDlgItemTextA(d, IDC_HOST_COMBO, "h");
            Pick(d, 320, c.pick);
            ScriptedPresenter::clickButton(d, 321);
            ScriptedPresenter::clickButton(d, IDC_ACCEPT);
        }, c.options);
        GetCurrentDirectoryA(sizeof after, after);
        EXPECT_STREQ(after, before);
        ASSERT_EQ(presenter.dialogs.size(), 2u);
        EXPECT_EQ(presenter.dialogs[0].name, c.dialog) << "recorded as it ends, inside Define";
        EXPECT_EQ(presenter.unanswered, 0);
        ASSERT_EQ(DefinedSessions[0].Defined, 1);
        c.expect(DefinedSessions[0]);
    }
}

// Binary mode keeps "\r\n" as two characters, which the side bar test compares. A file that cannot
// be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SessionDialogs, TraceFile) {
    App();
    const std::string file = App().etc + "\\termela.trc";
    const struct {
        const char* name;
        int answer;   // to the overwrite question
        INT_PTR result;
        const char* left;
    } cases[] = {
        {"overwrite", IDYES, 1, ""},
        {"keep", IDNO, 0, "old trace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(file, std::ios::binary) << "old trace"; }
        SessionRecord r = {};
        ScriptedPresenter presenter;
        // Answers are used in the order the boxes appear: the first closes the complaint about the
        // empty name, the second replies to the overwrite question.
        presenter.answerBox(IDOK);
        presenter.answerBox(c.answer);
        std::string proposed;
        int focusAfterNo = 0;
        presenter.driveDialog([&](HWND d) {
            proposed = Text(d, IDC_TRACE_NAME);
            SetDlgItemTextA(d, IDC_TRACE_NAME, "");
            ScriptedPresenter::clickButton(d, IDOK);
            SetDlgItemTextA(d, IDC_TRACE_NAME, proposed.c_str());
            ScriptedPresenter::clickButton(d, IDOK);
            // After No the dialog stays open and needs a Cancel to end, which gives the result 0.
            // After Yes it has already ended with 1, so the script must not touch it again.
            if (c.answer == IDNO) {
                focusAfterNo = FocusedId(d);
                ScriptedPresenter::clickButton(d, IDCANCEL);
            }
        });
        EXPECT_EQ(Present_DialogBox(Win.Instance, "TraceFile", App().main, TraceFileDlgProc,
                                    reinterpret_cast<LPARAM>(&r)),
                  c.result);
        EXPECT_EQ(proposed, file);
        ASSERT_EQ(presenter.boxes.size(), 2u);
        EXPECT_NE(presenter.boxes[0].caption.find("TCPT035"), std::string::npos) << presenter.boxes[0].caption;
        EXPECT_EQ(presenter.boxes[1].text, "File already exists!  Overwrite?");
        EXPECT_EQ(ReadFile(file), c.left);
        // The name is stored in both cases, even when the user keeps the old file and cancels.
        EXPECT_STREQ(r.TraceFileName, file.c_str());
        if (c.answer == IDNO)
            EXPECT_EQ(focusAfterNo, IDC_TRACE_NAME);
    }
}

TEST(SessionDialogs, TracingSwitches) {
    Reset();
    {
        // Open's check box, the file dialog cancelled: off again.
        ScriptedPresenter presenter;
        presenter.answerBox(IDYES);
        // Starts as true so that the later EXPECT_FALSE also fails if the script did not run.
        bool checked = true;
        presenter.driveDialog([&](HWND d) {
            ScriptedPresenter::clickButton(d, IDC_TRACE_CHECK);
            checked = Checked(d, IDC_TRACE_CHECK);
            ScriptedPresenter::clickButton(d, IDCANCEL);
        });
        // Queued second, for the trace file dialog that the check box opens from within the Open
        // dialog. It ends with 0, as if cancelled, without a script.
        presenter.answerDialog(0);
        MainCommand(App().main, 50, 0);
        EXPECT_FALSE(checked);
        ASSERT_EQ(presenter.dialogs.size(), 2u);
        EXPECT_EQ(presenter.dialogs[0].name, "TraceFile");
        EXPECT_EQ(presenter.boxes.at(0).caption, "WARNING");
        for (int i = 0; i < SESSION_COUNT; ++i)
            EXPECT_EQ(LiveSessions[i].Tracing, 0);
    }
    {
        // The session menu's switch, the file dialog accepted: on and checked.
        Open("127.0.0.1", "23");
        ASSERT_EQ(LiveSessions[0].Open, 1);
        HWND w = ToHwnd(LiveSessions[0].Window);
        ScriptedPresenter presenter;
        presenter.answerBox(IDYES);
        presenter.answerDialog(1);
        SendMessageA(w, WM_COMMAND, 122, 0);
        EXPECT_EQ(LiveSessions[0].Tracing, 1);
        EXPECT_EQ(GetMenuState(GetMenu(w), 122, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
        ASSERT_EQ(presenter.dialogs.size(), 1u);
        EXPECT_EQ(presenter.dialogs[0].name, "TraceFile");
        // The same command switches tracing off again. No further box or dialog answer is queued
        // for it.
        SendMessageA(w, WM_COMMAND, 122, 0);
        EXPECT_EQ(LiveSessions[0].Tracing, 0);
        Close();
    }
}

// The new button is redrawn on both bars while fewer than 4 were defined, else on the
// 8-button bar only.
TEST(SessionDialogs, DefineRedrawsTheSideBar) {
    const struct {
        int defined;
        // The new definition takes the index equal to the count before it, and its button id is 14
        // plus that index: 17 with 3 defined, 18 with 4.
        std::string lines;
    } cases[] = {
        {3, "drawitem 8 17 newest\r\ndrawitem 4 17 newest\r\n"},
        {4, "drawitem 8 18 newest\r\n"},
    };
    const std::string log = App().etc + "\\drawitem.log";
    // Shared state, put back at the end of the test. The checks in between are EXPECTs, which do
    // not leave the function; a failing ASSERT would skip the restore.
    const int16_t sideBarHidden = Shell.SideBarHidden;
    Shell.SideBarHidden = 0;   // a hidden side bar draws nothing
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defined);
        Reset();
        // The earlier definitions are written straight into the records, with nickname and count
        // kept in step, so that the dialog runs just once per case.
        for (int i = 0; i < c.defined; ++i) {
            SessionRecord& d = DefinedSessions[i];
            snprintf(d.Nickname, sizeof d.Nickname, "n%d", i);
            SetRecordText(d.Hostname, "h");
            d.Defined = 1;
            AddNicknameStored(d.Nickname);
            ++Shell.DefinedSessionCount;
        }
        DeleteFileA(log.c_str());
        // The log is switched on just around Define, and the old file is deleted first, so the
        // lines read back come from this one definition. Setting the variable to an empty value
        // afterwards removes it.
        _putenv_s("TARNWELL_TERMELA_LOG", log.c_str());
        ScriptedPresenter presenter;
        Define(presenter, [](HWND d) {
            SetDlgItemTextA(d, IDC_HOST_COMBO, "h");
            SetDlgItemTextA(d, IDC_NICKNAME, "newest");
            ScriptedPresenter::clickButton(d, IDC_ACCEPT);
        });
        _putenv_s("TARNWELL_TERMELA_LOG", "");
        EXPECT_EQ(ReadFile(log), c.lines);
        // The nickname is painted, not the button's text.
        HWND button = GetDlgItem(Win.IconBar8, 14 + c.defined);
        EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
        EXPECT_EQ(GetWindowTextLengthA(button), 0);
    }
    Shell.SideBarHidden = sideBarHidden;
    // Clears the made-up definitions so that later tests do not find them.
    Reset();
}
}  // namespace
