// The telnet program's modal dialogs: the session definition and Open dialog, the session
// list, the four option dialogs with their working variables, the trace file dialog and
// the about box.
#pragma once
#include <windows.h>

#include "SessionRecord.h"

// The option dialogs' working copy, filled before one runs and read back after it.
extern int16_t OptAccepted;        // 1 after Accept, 0 after Cancel
extern char OptCaption[24];        // "Emulator N Features"
extern char OptPrinterPort[5];     // "PRN", "LPT1" .. "LPT3"
extern char OptTranslationFile[20];
extern int16_t OptFlag;            // 3270 extended attributes; 5250 132 columns
extern int16_t OptModel;           // 3270 model 1-4
extern int16_t OptSeparators;      // 5250: 0 off, 1 lines, 2 dots
extern int16_t OptSevenBit;
extern int16_t OptOemConvert;      // passed through

// Set by the session list's Modify; command 62 tests it.
extern bool ModifyChosen;

INT_PTR CALLBACK SESSIONDEFINE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SessCloseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SPEC3278(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Spec5250DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SpecEmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SpecVt220DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// lParam: the SessionRecord whose TraceFileName it sets.
INT_PTR CALLBACK TraceFileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Reaction of choice combo box comboId (choice 1-3) to a notification.
void FillEmulatorChoices(HWND dialog, int comboId, int buttonId, int slot, int choice, HWND combo, int code);
// The combo text of OptModel and OptFlag; a model outside 1-4 changes nothing.
void Set3278ModelChoice(HWND dialog, int comboId);
// The option button of a choice.
void OpenEmulatorOptions(HWND dialog, HWND main, HINSTANCE instance, int slot, int comboId, int buttonId, int choice);

// The trace file dialog for a record: 1 when a file was chosen.
int RunTraceFileDialog(HWND owner, SessionRecord& record);
// The tracing warning of the session menu and the Open dialog: true on Yes.
bool ConfirmTracing(HWND owner);
// The side bar's icon for a definition.
void LoadSessionIcon(SessionRecord& record);
// WM_DRAWITEM (draw entire) for one button of an icon bar.
void DrawSideBarButton(HWND bar, int id);
// Files matching a pattern into a combo box, without moving the current directory.
void FillFileCombo(HWND combo, const char* pattern);
