// Message boxes and modal dialogs of every Windows program go through these two calls,
// so that a test can record what would be shown and answer it instead of blocking.
#pragma once
#include <windows.h>

typedef int (*MessageBoxPresenter)(HWND owner, const char* text, const char* caption, UINT type);
typedef INT_PTR (*DialogPresenter)(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                                   DLGPROC proc, LPARAM param);

// MessageBoxA unless a test has installed its own presenter.
int Present_MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// DialogBoxParamA unless a test has installed its own presenter.
INT_PTR Present_DialogBox(HINSTANCE instance, LPCSTR dialog_template, HWND owner,
                          DLGPROC proc, LPARAM param);

// DialogBoxParamA itself, also for a template the loader's name search misses (below).
INT_PTR Present_RunDialog(HINSTANCE instance, LPCSTR dialog_template, HWND owner, DLGPROC proc, LPARAM param);
// The named dialog template of the module, found by walking its resource directory in
// order: a linker that merges several resource files sorts "_" before letters, the loader
// searches as if it came after them, and then misses names such as "SessionOpen" beside
// "Sess_Close". Null when there is none.
const DLGTEMPLATE* Present_FindDialogTemplate(HINSTANCE instance, const char* name);

// Install a presenter (NULL puts the real one back); returns the one it replaces.
MessageBoxPresenter Present_SetMessageBox(MessageBoxPresenter presenter);
DialogPresenter Present_SetDialogBox(DialogPresenter presenter);
