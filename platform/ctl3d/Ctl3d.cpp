// The 3-D control library stand-in: every call succeeds and does nothing.
#include "Ctl3d.h"

BOOL Ctl3dRegister(HINSTANCE) { return TRUE; }
BOOL Ctl3dAutoSubclass(HINSTANCE) { return TRUE; }
BOOL Ctl3dUnregister(HINSTANCE) { return TRUE; }
BOOL Ctl3dColorChange() { return TRUE; }
BOOL Ctl3dSubclassDlg(HWND, WORD) { return TRUE; }
