// Stand-ins for the parts of the session shell that come later: the command-line server
// refuses every conversation.
#include <windows.h>

#include "TermelaWindows.h"

void StartSettingsProgram(HWND, int) {}
void DdeStart() {}
void DdeEnd() {}
