// The 3-D control library's calls as the suite's Windows programs make them: register an
// instance, subclass its dialogs, follow colour changes. Win32 controls already draw
// themselves in 3-D, so the stand-in only keeps the books a program and its tests can ask.
#ifndef CTL3D_H
#define CTL3D_H

#include <windows.h>

// Subclassing flags of Ctl3dSubclassDlg: every kind of control.
#define CTL3D_BUTTONS 0x0001
#define CTL3D_LISTBOXES 0x0002
#define CTL3D_EDITS 0x0004
#define CTL3D_COMBOS 0x0008
#define CTL3D_STATICTEXTS 0x0010
#define CTL3D_STATICFRAMES 0x0020
#define CTL3D_ALL 0xFFFF

#ifdef __cplusplus
extern "C" {
#endif

// Registrations nest: an instance stays registered until as many unregisters.
BOOL WINAPI Ctl3dRegister(HINSTANCE instance);
BOOL WINAPI Ctl3dUnregister(HINSTANCE instance);
// Every dialog of a registered instance gets the 3-D look; FALSE for an unregistered one.
BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE instance);
// One dialog's controls of the given kinds; FALSE for no window or when nobody registered.
BOOL WINAPI Ctl3dSubclassDlg(HWND dialog, WORD kinds);
// The system colours changed; FALSE when nobody registered.
BOOL WINAPI Ctl3dColorChange(void);

// For tests: the instance's registration count, whether its dialogs are subclassed, and
// how often the colour change was called.
int Ctl3d_RegisterCount(HINSTANCE instance);
BOOL Ctl3d_IsAutoSubclassed(HINSTANCE instance);
int Ctl3d_ColorChangeCount(void);

#ifdef __cplusplus
}
#endif

#endif
