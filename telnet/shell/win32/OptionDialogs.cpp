// The per-emulator option dialogs over their working variables, and the trace file dialog.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "platform/win32/Presenter.h"
#include "SessionDialogs.h"
#include "SessionShell.h"
#include "ShellState.h"
#include "telnet/engine/ErrorBoxes.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

// Edits emulator options through global working variables. The caller fills the Opt variables,
// runs the dialog for the emulation and copies the values back if OptAccepted is set. Each
// emulator procedure sees to its own controls, if it has any, and then passes the message to
// OptionCommon, which handles the translation file, the printer port and the closing buttons.
// Because the variables are shared, these dialogs cannot be used side by side. The trace file
// dialog stands apart and writes into the session record given to RunTraceFileDialog.
int16_t OptAccepted = 0;
char OptCaption[24] = "";
// Just large enough for the longest entry of kPorts, four characters and the null.
char OptPrinterPort[5] = "";
char OptTranslationFile[20] = "";
// Has two uses: the IDC_EXTENDED box in SPEC3278 and the IDC_COL132 box in Spec5250DlgProc, so it
// must be loaded afresh before either dialog.
int16_t OptFlag = 0;
// Counts from 1 to 4; with another value no model button is checked.
int16_t OptModel = 0;
// Counts from 0 to 2, as the offset from IDC_SEP_OFF.
int16_t OptSeparators = 0;
int16_t OptSevenBit = 0;
int16_t OptOemConvert = 0;

namespace {
// The order must follow the consecutive button ids: entry 2, "LPT2", belongs to IDC_PORT_PRN + 2.
const char* const kPorts[] = {"PRN", "LPT1", "LPT2", "LPT3"};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// What the four dialogs share: caption, translation file, printer port, Accept, Cancel, Help.
INT_PTR OptionCommon(HWND dialog, UINT message, WPARAM wParam) {
    if (message == WM_INITDIALOG) {
        SetWindowTextA(dialog, OptCaption);
        HWND combo = GetDlgItem(dialog, IDC_XLT_COMBO);
        FillFileCombo(combo, Shell.XltPattern.c_str());
        // When no listed file matches, the stored name is placed in the box as text, so that IDOK
        // reads it back and does not lose it.
        if (OptTranslationFile[0] != '\0' &&
            SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(OptTranslationFile)) ==
                CB_ERR)
            SetWindowTextA(combo, OptTranslationFile);
        // A port that is not in the table checks no button, and OptPrinterPort keeps its text
        // until one is clicked.
        for (int i = 0; i < 4; ++i)
            if (strcmp(OptPrinterPort, kPorts[i]) == 0)
                CheckRadioButton(dialog, IDC_PORT_PRN, IDC_PORT_PRN + 3, IDC_PORT_PRN + i);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id >= IDC_PORT_PRN && id <= IDC_PORT_PRN + 3) {
        snprintf(OptPrinterPort, sizeof OptPrinterPort, "%s", kPorts[id - IDC_PORT_PRN]);
        return TRUE;
    }
    switch (id) {
    case IDOK:
        // Reads the box's text and not its list selection, so a name outside the list is accepted
        // too; it is cut at 19 characters.
        GetDlgItemTextA(dialog, IDC_XLT_COMBO, OptTranslationFile, sizeof OptTranslationFile);
        OptAccepted = 1;
        EndDialog(dialog, 1);
        return TRUE;
    case IDCANCEL:
        // Clicks may already have changed the working variables. They are not restored here; the
        // zero tells the caller not to copy them back.
        OptAccepted = 0;
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_HELP_BUTTON:
        DialogHelp(dialog);
        return TRUE;
    }
    return FALSE;
}
}  // namespace

// Clears OptAccepted at the start, so that nothing but IDOK makes the result count. Model numbers
// begin at 1 and button offsets at 0: OptModel 3 checks IDC_MODEL1 + 2, and clicking that button
// stores 3 again.
INT_PTR CALLBACK SPEC3278(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        OptAccepted = 0;
        CheckDlgButton(dialog, IDC_EXTENDED, OptFlag ? BST_CHECKED : BST_UNCHECKED);
        if (OptModel >= 1 && OptModel <= 4)
            CheckRadioButton(dialog, IDC_MODEL1, IDC_MODEL1 + 3, IDC_MODEL1 + OptModel - 1);
    } else if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == IDC_EXTENDED)
            OptFlag = Checked(dialog, IDC_EXTENDED);
        else if (id >= IDC_MODEL1 && id <= IDC_MODEL1 + 3)
            OptModel = static_cast<int16_t>(id - IDC_MODEL1 + 1);
    }
    return OptionCommon(dialog, message, wParam);
}

// Works like SPEC3278, but the separator value is the button offset itself: 2 checks IDC_SEP_OFF +
// 2, with no shift by one.
INT_PTR CALLBACK Spec5250DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        OptAccepted = 0;
        CheckDlgButton(dialog, IDC_COL132, OptFlag ? BST_CHECKED : BST_UNCHECKED);
        if (OptSeparators >= 0 && OptSeparators <= 2)
            CheckRadioButton(dialog, IDC_SEP_OFF, IDC_SEP_OFF + 2, IDC_SEP_OFF + OptSeparators);
    } else if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == IDC_COL132)
            OptFlag = Checked(dialog, IDC_COL132);
        else if (id >= IDC_SEP_OFF && id <= IDC_SEP_OFF + 2)
            OptSeparators = static_cast<int16_t>(id - IDC_SEP_OFF);
    }
    return OptionCommon(dialog, message, wParam);
}

INT_PTR CALLBACK SpecEmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return OptionCommon(dialog, message, wParam);
}

// Follows the seven-bit box at every click, since the IDOK branch in OptionCommon closes the
// dialog without reading it.
INT_PTR CALLBACK SpecVt220DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        CheckDlgButton(dialog, IDC_SEVEN_BIT, OptSevenBit ? BST_CHECKED : BST_UNCHECKED);
    else if (message == WM_COMMAND && LOWORD(wParam) == IDC_SEVEN_BIT)
        OptSevenBit = Checked(dialog, IDC_SEVEN_BIT);
    return OptionCommon(dialog, message, wParam);
}

// Stays open until it has a name that is not empty and is either new or cleared for overwriting.
// The record arrives as lParam with WM_INITDIALOG alone, so its pointer is kept in DWLP_USER for
// the later messages.
INT_PTR CALLBACK TraceFileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // Without ETC the file goes into the current directory, not the drive's root.
        const std::string name = Shell.EtcDir.empty() ? "termela.trc" : Shell.EtcDir + "\\termela.trc";
        // 127 characters and the null exactly fill the name buffer in the IDOK branch.
        SendDlgItemMessageA(dialog, IDC_TRACE_NAME, EM_LIMITTEXT, 127, 0);
        SetDlgItemTextA(dialog, IDC_TRACE_NAME, name.c_str());
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    SessionRecord* r = reinterpret_cast<SessionRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (LOWORD(wParam)) {
    case IDOK: {
        char name[128];
        GetDlgItemTextA(dialog, IDC_TRACE_NAME, name, sizeof name);
        if (name[0] == '\0') {
            ErrorBox(ToTnWindow(dialog), 335);
            return TRUE;
        }
        SetRecordText(r->TraceFileName, name);
        // Mode "r+" fails for a missing file and does not create one, so success shows that the
        // file exists.
        if (FILE* f = fopen(name, "r+")) {
            fclose(f);
            if (Present_MessageBox(dialog, "File already exists!  Overwrite?", "WARNING", MB_YESNO) != IDYES) {
                SetFocus(GetDlgItem(dialog, IDC_TRACE_NAME));
                return TRUE;
            }
            if (FILE* g = fopen(name, "w+"))
                fclose(g);
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

// Comparing with 1 turns both Cancel and a failed dialog into 0. The dialog keeps the record's
// address, so the record must last until this returns.
int RunTraceFileDialog(HWND owner, SessionRecord& record) {
    return Present_DialogBox(Win.Instance, "TraceFile", owner, TraceFileDlgProc, reinterpret_cast<LPARAM>(&record)) == 1;
}
