// The session definition dialog (Define, Modify) and the Open dialog: one procedure over a
// working copy of the record, given back only at Accept.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "HostList.h"
#include "platform/win16/Win16.h"
#include "platform/win32/Presenter.h"
#include "SessionArrays.h"
#include "SessionDefinition.h"
#include "SessionDialogs.h"
#include "SessionShell.h"
#include "ShellState.h"
#include "telnet/engine/ErrorBoxes.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

namespace {
// Cancel drops it; Accept gives back the fields the dialog edits.
SessionRecord Work;

// Steers one dialog by the text in Shell.DialogMode: "Define", "Modify" and "Open" share
// SESSIONDEFINE and the record Work. InitDialog loads Work from a definition or a live slot, the
// emulator boxes and option buttons change it, and Accept checks host, port, emulators and
// nickname before it commits the result to DefinedSessions or LiveSessions. The mode also labels
// the accept button, and the comparison heeds case, so it must be spelt exactly so. As Work and
// the Opt variables are shared, two of these dialogs cannot run at once.
bool IsMode(const char* mode) { return strcmp(Shell.DialogMode, mode) == 0; }

void Caption(HWND dialog, int buttonId, const char* name) {
    char text[40];
    snprintf(text, sizeof text, "%s Options...", name);
    SetDlgItemTextA(dialog, buttonId, text);
}

// Copies the whole buffer and not just the text, so field must have room for 20 bytes.
void SetDefaultTranslation(char* field, const char* pick) {
    char name[20];
    DefaultTranslationFile(TranslationKindOfChoice(pick), name, sizeof name);
    memcpy(field, name, sizeof name);
}

// Fills the emulator boxes of the three choices. Each box id is followed by that of its option
// button, so choice 2 uses IDC_CHOICE1 + 2 and IDC_CHOICE1 + 3.
void InitChoices(HWND dialog) {
    const bool open = IsMode("Open");
    for (int n = 1; n <= 3; ++n) {
        const int comboId = IDC_CHOICE1 + 2 * (n - 1);
        HWND combo = GetDlgItem(dialog, comboId);
        for (const char* name : EmulatorDisplayNames)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        ChoiceFields c = Choice(Work, n);
        if (!IsOrv3278Choice(c.display)) {
            Caption(dialog, comboId + 1, c.display);
            // Open selects a matching list entry; the other modes set the text itself, which also
            // shows a stored name that the list does not contain.
            if (open)
                SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.display));
            else
                SetWindowTextA(combo, c.display);
            continue;
        }
        Caption(dialog, comboId + 1, "ORV-3278");
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ORV-3278"));
        // Selecting a list entry replaces the text of the box, so the stored text has to be put in
        // after the selection.
        SetWindowTextA(combo, c.display);
        // The bare name says nothing about the model. The text is rebuilt from the record's model
        // and extended fields, by way of the Opt variables that Set3278ModelChoice reads.
        if (!open && strcmp(c.display, "ORV-3278") == 0) {
            OptModel = *c.model;
            OptFlag = *c.extended;
            Set3278ModelChoice(dialog, comboId);
        }
    }
}

void InitDialog(HWND dialog) {
    SetWindowTextA(dialog, Shell.DialogCaption);
    char accept[16];
    snprintf(accept, sizeof accept, "&%s", Shell.DialogMode);
    SetDlgItemTextA(dialog, IDC_ACCEPT, accept);
    if (IsMode("Open")) {
        Shell.OpeningSlot = static_cast<int16_t>(FindFreeSessionSlot());
        // A free slot's leftover strings prefill the dialog.
        memcpy(&Work, &LiveSessions[Shell.OpeningSlot < 0 ? 0 : Shell.OpeningSlot], sizeof Work);
        // The slot's earlier session may have left this set; tracing has to be chosen anew through
        // TraceCheck.
        Work.Tracing = 0;
    } else {
        // Define works on the entry just past the last one: with three definitions, 0 to 2, that
        // is index 3.
        if (IsMode("Define"))
            Shell.OpeningSlot = Shell.DefinedSessionCount;
        memcpy(&Work, &DefinedSessions[Shell.OpeningSlot], sizeof Work);
    }
    HWND host = GetDlgItem(dialog, IDC_HOST_COMBO);
    FillHostCombo(host);
    // A stored host that is missing from the history is shown as plain text instead.
    if (Work.Hostname[0] != '\0' &&
        SendMessageA(host, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Work.Hostname)) == CB_ERR)
        SetWindowTextA(host, Work.Hostname);
    // The limits are taken from the record's own fields, less one for the null, so changing a
    // field's size changes the limit with it.
    SendDlgItemMessageA(dialog, IDC_HOST_COMBO, CB_LIMITTEXT, sizeof Work.Hostname - 1, 0);
    SendDlgItemMessageA(dialog, IDC_PORT, EM_LIMITTEXT, sizeof Work.PortNumber - 1, 0);
    SetDlgItemTextA(dialog, IDC_PORT, Work.PortNumber);
    SendDlgItemMessageA(dialog, IDC_NICKNAME, EM_LIMITTEXT, sizeof Work.Nickname - 1, 0);
    SetDlgItemTextA(dialog, IDC_NICKNAME, Work.Nickname);
    // Renaming a running definition would lose the close's match by nickname.
    if (IsMode("Modify") && Work.Open)
        EnableWindow(GetDlgItem(dialog, IDC_NICKNAME), FALSE);
    HWND config = GetDlgItem(dialog, IDC_CONFIG_COMBO);
    FillFileCombo(config, Shell.CfgPattern.c_str());
    if (Work.ConfigurationFile[0] != '\0')
        SendMessageA(config, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Work.ConfigurationFile));
    CheckDlgButton(dialog, IDC_AUTOSTART, Work.AutoStartSession ? BST_CHECKED : BST_UNCHECKED);
    InitChoices(dialog);
    SetFocus(host);
}

// Switches tracing off at once, but on only after a confirmation and an accepted file name. Work
// is passed to the file dialog, so the name lands in the working copy; cancelling there takes the
// check mark back.
void TraceCheck(HWND dialog) {
    if (Work.Tracing) {
        Work.Tracing = 0;
        CheckDlgButton(dialog, IDC_TRACE_CHECK, BST_UNCHECKED);
        return;
    }
    if (!ConfirmTracing(dialog))
        return;
    Work.Tracing = 1;
    CheckDlgButton(dialog, IDC_TRACE_CHECK, BST_CHECKED);
    if (RunTraceFileDialog(dialog, Work) != 1) {
        Work.Tracing = 0;
        CheckDlgButton(dialog, IDC_TRACE_CHECK, BST_UNCHECKED);
    }
}

// Reports a rejected input and returns false, so that Accept can leave in one statement. The
// dialog is enabled before SetFocus because Accept disables it for Open, and the focus cannot go
// into a disabled window.
bool Refuse(HWND dialog, int box, const char* status, int focus) {
    ErrorBox(ToTnWindow(dialog), box);
    SetStatusText(status);
    EnableWindow(dialog, TRUE);
    SetFocus(GetDlgItem(dialog, focus));
    return false;
}

// The format must contain exactly one %s, which takes the name.
void NicknameBox(HWND dialog, const char* format, const char* name) {
    char text[128];
    snprintf(text, sizeof text, format, name);
    Present_MessageBox(dialog, text, "Selected Nick Name was Not Unique", MB_OK);
}

// The new name made unique, or the old one kept: false when no unique name can be made
// (the list then is as it was).
bool TakeNickname(HWND dialog, char name[NICKNAME_SIZE], const std::string& hostPart) {
    char typed[NICKNAME_SIZE];
    // Saved before the call below, which may change name. An empty nickname falls back on the host
    // part, cut to eight characters: "mainframe1" gives "mainfram".
    snprintf(typed, sizeof typed, "%.8s", name[0] != '\0' ? name : hostPart.c_str());
    const int made = TakeDialogNickname(IsMode("Modify"), Work.Nickname, name, hostPart.c_str());
    // Zero means that no unique name was found, and 2 that the name was altered, which the user is
    // told; another result passes without a message.
    if (made == 0) {
        NicknameBox(dialog, "No unique Nick Name can be made from %s\nPlease enter another Nick Name.", typed);
        SetFocus(GetDlgItem(dialog, IDC_NICKNAME));
        return false;
    }
    if (made == 2)
        NicknameBox(dialog, "Nick Name Will Be Modified to %s\n", name);
    return true;
}

// Brings up the side bar once there is a definition, changing the flag, the menu mark and the
// layout together. Tool bar button 11, noted as the focus control, is the one that sends command
// 60.
void ShowSideBar() {
    if (Shell.DefinedSessionCount > 0 && Shell.SideBarHidden) {
        Shell.SideBarHidden = 0;
        CheckMenuItem(GetMenu(Win.MainWindow), 70, MF_BYCOMMAND | MF_CHECKED);
        LayoutMainWindow(Win.MainWindow);
    }
    if (Win.ToolBar)
        Win.FocusControl = GetDlgItem(Win.ToolBar, 11);
}

// Checks first and stores afterwards: a refusal returns before the typed fields reach Work, so the
// user can correct the entry and try again. Open ends by starting the session, Define and Modify
// by updating the definition and its button.
bool Accept(HWND dialog) {
    const bool open = IsMode("Open");
    char text[HOST_NAME_SIZE];
    GetDlgItemTextA(dialog, IDC_HOST_COMBO, text, sizeof text);
    const std::string host = TrimmedHost(text);
    // Shuts out further input while an Open is being checked. Every way out must enable the dialog
    // again, through Refuse or directly.
    if (open)
        EnableWindow(dialog, FALSE);
    if (host.empty())
        return Refuse(dialog, 313,
                      open ? "No host specified for connection.       " : "No host specified in definition.        ",
                      IDC_HOST_COMBO);
    if (!open)
        SetStatusText("Defined or modified a host connection.  ");
    char port[sizeof Work.PortNumber];
    GetDlgItemTextA(dialog, IDC_PORT, port, sizeof port);
    if (port[0] == '\0')
        return Refuse(dialog, 334, "No port specified in definition.        ", IDC_PORT);
    char display[3][CHOICE_TEXT_SIZE];
    static const char* const rejected[] = {"1st choice emulator not in supported list.",
                                           "2nd choice emulator not in supported list.",
                                           "3rd choice emulator not in supported list."};
    for (int n = 0; n < 3; ++n) {
        char typed[CHOICE_TEXT_SIZE];
        GetDlgItemTextA(dialog, IDC_CHOICE1 + 2 * n, typed, sizeof typed);
        // The accepted names are collected in display and copied to Work after all three have
        // passed, so a bad third choice leaves the first two unstored.
        if (!AcceptChoice(typed, display[n]))
            return Refuse(dialog, 306, rejected[n], IDC_CHOICE1 + 2 * n);
    }
    // Open takes its slot now: one opened meanwhile (DDE) must not share it.
    int slot = Shell.OpeningSlot;
    if (open && (slot = FindFreeSessionSlot()) < 0) {
        // A lack of slots cannot be put right in this dialog, so this refusal closes it, unlike
        // the others.
        Refuse(dialog, 308, "Tried to open more than 8 sessions.     ", IDC_HOST_COMBO);
        EndDialog(dialog, 0);
        return false;
    }
    const std::string part = HostPart(host.c_str());
    char nickname[NICKNAME_SIZE];
    GetDlgItemTextA(dialog, IDC_NICKNAME, nickname, sizeof nickname);
    if (!TakeNickname(dialog, nickname, part)) {
        EnableWindow(dialog, TRUE);
        return false;
    }
    EnableWindow(dialog, TRUE);

    SetRecordText(Work.Hostname, host.c_str());
    // The history stores the host part and not the full entry. A known host is not added again,
    // and the changed flag is raised just when the list grows.
    if (!HostListContains(part.c_str())) {
        HostListAdd(part.c_str());
        Shell.HostListChanged = 1;
    }
    SetRecordText(Work.PortNumber, port);
    // PortValue is a signed 16-bit field, so a port above 32767 is held as a negative number:
    // 50000 becomes -15536, and the same bits read as unsigned give 50000 again.
    Work.PortValue = static_cast<int16_t>(atoi(port));
    SetRecordText(Work.Nickname, nickname);
    char config[24];
    GetDlgItemTextA(dialog, IDC_CONFIG_COMBO, config, sizeof config);
    SetRecordText(Work.ConfigurationFile, config);
    for (int n = 1; n <= 3; ++n) {
        ChoiceFields c = Choice(Work, n);
        memcpy(c.display, display[n - 1], CHOICE_TEXT_SIZE);
        char terminal[18];
        // Worked out after the display name is stored, from that name with the model and extended
        // fields. If no type results, the previous terminal text stays.
        if (ChoiceTerminalType(c.display, *c.model, *c.extended, terminal, sizeof terminal))
            memcpy(c.terminal, terminal, sizeof terminal);
    }
    // For Open this is the slot found a moment ago, which can differ from the one InitDialog
    // noted.
    Shell.OpeningSlot = static_cast<int16_t>(slot);
    if (open) {
        CommitDialogFields(LiveSessions[slot], Work, COMMIT_OPEN);
        // The live record is committed before this, because SendMessageA has the main window
        // handle the command before it returns.
        SendMessageA(Win.MainWindow, WM_COMMAND, Win16_CommandWParam(SlotCommand[slot], 0), 0);
    } else {
        Work.Defined = 1;
        Work.NeedsSave = 1;
        LoadSessionIcon(Work);
        CommitDialogFields(DefinedSessions[slot], Work, COMMIT_DEFINITION);
        DrawSideBarButton(Win.IconBar8, 14 + slot);
        // The count is raised further down, so defining the fourth session still sees 3 here and
        // redraws button 17 on the small bar as well.
        if (Shell.DefinedSessionCount < 4)
            DrawSideBarButton(Win.IconBar4, 14 + slot);
        // Modify replaces an existing entry, so the count grows for Define alone. It has to grow
        // before the layout, which takes it as input.
        if (IsMode("Define"))
            ++Shell.DefinedSessionCount;
        LayoutMainWindow(Win.MainWindow);
    }
    ShowSideBar();
    EndDialog(dialog, 1);
    return true;
}
}  // namespace

// Shows the text for the current OptModel and OptFlag, so the caller must set both first. A
// combination without a text leaves the box unchanged.
void Set3278ModelChoice(HWND dialog, int comboId) {
    const char* text = Model3278Text(OptModel, OptFlag);
    if (text == nullptr)
        return;
    SetDlgItemTextA(dialog, comboId, text);
    // Once more after the combo box has shown its list item.
    PostMessageA(GetDlgItem(dialog, comboId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Follows the list of an emulator box. When the list closes on a selection, the choice in Work
// gets that emulator's default translation file and the option button its caption; a 3278 entry
// also resets model and extended. Notifications other than opening and closing are ignored.
void FillEmulatorChoices(HWND dialog, int, int buttonId, int, int choice, HWND combo, int code) {
    if (code != CBN_DROPDOWN && code != CBN_CLOSEUP)
        return;
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[CHOICE_TEXT_SIZE] = "";
    // An entry too long for the buffer is not fetched, which leaves text empty.
    if (selected != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0) < CHOICE_TEXT_SIZE)
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    if (code == CBN_DROPDOWN) {
        if (IsOrv3278Choice(text))
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        return;
    }
    if (selected == CB_ERR)
        return;
    ChoiceFields c = Choice(Work, choice);
    // Sets the translation file back to the emulator's default each time the list closes on a
    // selection, replacing a file picked earlier in the options.
    SetDefaultTranslation(c.translation, text);
    if (IsOrv3278Choice(text)) {
        Caption(dialog, buttonId, "ORV-3278");
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ORV-3278"));
        // This text has to agree with the values stored below, model 1 with extended set.
        static const char kModelText[] = "ORV-3278-E 24X80";
        SetWindowTextA(combo, kModelText);
        PostMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kModelText));
        *c.model = 1;
        *c.extended = 1;
        return;
    }
    if (strcasecmp(text, "ORV-5250") == 0)
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ORV-5250"));
    Caption(dialog, buttonId, text);
}

// Opens the option dialog that suits the text in the choice's box. Values go from Work into the
// Opt variables, and come back if the dialog was accepted. An empty or unknown name brings up box
// 325 and blanks the button; "TTY" has no dialog here and brings up box 326.
void OpenEmulatorOptions(HWND dialog, HWND, HINSTANCE instance, int, int comboId, int buttonId, int choice) {
    char text[CHOICE_TEXT_SIZE];
    GetDlgItemTextA(dialog, comboId, text, sizeof text);
    auto unknown = [&] {
        ErrorBox(ToTnWindow(dialog), 325);
        SetDlgItemTextA(dialog, buttonId, " ");
        SetFocus(GetDlgItem(dialog, comboId));
    };
    if (text[0] == '\0')
        return unknown();
    ChoiceFields c = Choice(Work, choice);
    snprintf(OptCaption, sizeof OptCaption, "Emulator %d Features", choice);
    SetRecordText(OptPrinterPort, c.port);
    SetRecordText(OptTranslationFile, c.translation);
    // Whole buffers are copied, so the port field needs at least 5 bytes and the translation field
    // at least 20.
    auto storeCommon = [&] {
        memcpy(c.port, OptPrinterPort, sizeof OptPrinterPort);
        memcpy(c.translation, OptTranslationFile, sizeof OptTranslationFile);
    };
    // Define and Modify test HFT with its case; Open ignores it, as for the others.
    const bool hft = IsMode("Open") ? strcasecmp(text, "HFT") == 0 : strcmp(text, "HFT") == 0;
    if (IsOrv3278Choice(text)) {
        OptModel = *c.model;
        OptFlag = *c.extended;
        OptOemConvert = *c.oem;
        Present_DialogBox(instance, "Spec3278", dialog, SPEC3278, 0);
        if (OptAccepted) {
            *c.model = OptModel;
            *c.extended = OptFlag;
            *c.oem = OptOemConvert;
            storeCommon();
            // Runs after the new model is in the Opt variables, so the box shows the model just
            // accepted.
            Set3278ModelChoice(dialog, comboId);
        }
    } else if (hft || strcasecmp(text, "VT220") == 0 || strcasecmp(text, "ANSI") == 0 ||
               strcasecmp(text, "VT100") == 0) {
        *c.model = 1;
        *c.extended = 0;
        OptSevenBit = *c.sevenBit;
        // HFT and ANSI use SpecEmDlgProc, which does not touch OptSevenBit, so that value returns
        // as it was loaded.
        const bool em = hft || strcasecmp(text, "ANSI") == 0;
        Present_DialogBox(instance, em ? "SpecEm" : "SpecVt220", dialog, em ? SpecEmDlgProc : SpecVt220DlgProc, 0);
        if (OptAccepted) {
            storeCommon();
            *c.sevenBit = OptSevenBit;
        }
    } else if (strcasecmp(text, "ORV-5250") == 0) {
        OptFlag = *c.col132;
        OptSeparators = *c.separators;
        Present_DialogBox(instance, "Spec5250", dialog, Spec5250DlgProc, 0);
        if (OptAccepted) {
            *c.col132 = OptFlag;
            *c.separators = OptSeparators;
            storeCommon();
        }
    } else if (strcmp(text, "TTY") == 0) {
        ErrorBox(ToTnWindow(dialog), 326);
    } else {
        return unknown();
    }
    // With both parameters zero this moves the focus to the next control. Being posted, it takes
    // effect after the present command has been handled.
    PostMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
}

// Routes the commands of all three modes. Check boxes and emulator choices change Work at once,
// while the typed texts stay in their controls until Accept reads them.
INT_PTR CALLBACK SESSIONDEFINE(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitDialog(dialog);
        // FALSE keeps the focus that InitDialog has set on the host box; with TRUE Windows would
        // set it itself.
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    // Help is left out, so LastCommand still holds the command given before it.
    if (id != IDC_HELP_BUTTON)
        Shell.LastCommand = static_cast<uint16_t>(id);
    switch (id) {
    case IDC_NICKNAME:
        SendDlgItemMessageA(dialog, IDC_NICKNAME, EM_LIMITTEXT, sizeof Work.Nickname - 1, 0);
        return TRUE;
    case IDC_CONFIG_COMBO:
        SendDlgItemMessageA(dialog, IDC_CONFIG_COMBO, CB_SETEXTENDEDUI, TRUE, 0);
        return TRUE;
    case IDC_AUTOSTART:
        Work.AutoStartSession = !Work.AutoStartSession;
        CheckDlgButton(dialog, IDC_AUTOSTART, Work.AutoStartSession ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case IDC_TRACE_CHECK:
        TraceCheck(dialog);
        return TRUE;
    case 320:
    case 322:
    case 324:
        // The box ids are even: 322 gives choice (322 - 320) / 2 + 1 = 2, with its button at 323.
        FillEmulatorChoices(dialog, id, id + 1, Shell.OpeningSlot, (id - 320) / 2 + 1, GetDlgItem(dialog, id), HIWORD(wParam));
        return TRUE;
    case 321:
    case 323:
    case 325:
        // The button ids are odd: 325 gives choice (325 - 321) / 2 + 1 = 3, with its box at 324.
        OpenEmulatorOptions(dialog, Win.MainWindow, Win.Instance, Shell.OpeningSlot, id - 1, id, (id - 321) / 2 + 1);
        return TRUE;
    case IDC_ACCEPT:
        // The result is not needed, as Accept closes the dialog itself when it succeeds.
        Accept(dialog);
        return TRUE;
    case IDCANCEL:
        if (Win.ToolBar)
            Win.FocusControl = GetDlgItem(Win.ToolBar, 11);
        // Work is not cleared; the next InitDialog overwrites the whole record.
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_HELP_BUTTON:
        DialogHelp(dialog);
        return TRUE;
    }
    return FALSE;
}
