// The 3-D control library's calls: no-ops, Windows draws its own controls.
#pragma once
#include <windows.h>

BOOL Ctl3dRegister(HINSTANCE instance);
BOOL Ctl3dAutoSubclass(HINSTANCE instance);
BOOL Ctl3dUnregister(HINSTANCE instance);
BOOL Ctl3dColorChange();
BOOL Ctl3dSubclassDlg(HWND dialog, WORD types);
