// Stand-in for the About box in the Win32 tree, where the buttons beside it are built.
#include "browser/shell/include/Buttons.h"
#include "StubLog.h"

void About_Run(HWND owner) { StubCall("About_Run").arg(owner); }
