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

// Install a presenter (NULL puts the real one back); returns the one it replaces.
MessageBoxPresenter Present_SetMessageBox(MessageBoxPresenter presenter);
DialogPresenter Present_SetDialogBox(DialogPresenter presenter);
