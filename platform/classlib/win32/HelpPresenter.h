// Help requests of the Windows programs go through this call, so that a test can record
// them instead of starting the help viewer.
#pragma once
#include <windows.h>

typedef BOOL (*HelpPresenter)(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);

// WinHelpA unless a test has installed its own presenter.
BOOL Help_Show(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);
// Install a presenter (NULL puts the real one back); returns the one it replaces.
HelpPresenter Help_SetPresenter(HelpPresenter presenter);
