// The box for a viewer or telnet program that would not start.
#pragma once

// The error-text library's text for the WinExec result (below 32), task-modal with the
// stop icon, caption string 39, owned by the main window.
void ShowViewerExecError(unsigned code);
