// The window classes of the shell in the order the program registers them, for the
// programs that open the shell's frame in tests (shellhost, formdrive).
#ifndef SHELLCLASSES_H
#define SHELLCLASSES_H

#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"

// 1 when all are registered; stops at the first failure.
inline int ShellHost_RegisterClasses() {
    return BHBar_Init(1) && Frame_InitBrush() && Frame_RegisterClass() && GWC_RegisterClass() && URLBar_Init() &&
           ButtonBar_Init() && TBar_RegisterClass() && BHBar_RegisterClass() && DocWin_RegisterClass() &&
           PushBtn_RegisterClass() && AnimBtn_RegisterClass();
}

#endif
