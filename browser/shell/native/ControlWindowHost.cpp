// The native build has no control windows: they are kept in memory.
#include "ControlWindowFake.h"

ControlWindows ControlWindow_SystemProvider(void) { return ControlWindow_FakeProvider(); }
