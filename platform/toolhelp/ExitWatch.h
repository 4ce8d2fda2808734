// The stand-in for the task-exit notification: one program started and watched until it
// ends, by its process handle. The message loop waits on the handle beside the queue, so
// nothing polls and no thread of ours runs.
#pragma once
#include <windows.h>

// Starts the command line (CreateProcess, the show command) and watches it for the window:
// WinExec's codes, 33 when started, GetLastError when below 32, else 11. 0 when a watch
// exists already (a second registration is refused); nothing is started then.
UINT ExitWatchStart(const char* commandLine, int show, HWND window, UINT message);
// Forgets the watch and closes the handle; the program runs on.
void ExitWatchStop();
// True while a watch exists.
bool ExitWatchActive();
// Waits until a message comes or the watched program ends; an end posts the message
// (wParam the process id) to the window, once.
void ExitWatchWait();
