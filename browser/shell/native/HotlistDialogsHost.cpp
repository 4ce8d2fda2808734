// The native tree has no dialogs: the Hotlist dialog does nothing and the Edit
// Title-URL dialog answers Cancel.
#include "Hotlist.h"

void DlgHotlist_Run(HWND, int, BrowserWindow*) {}

int DlgEditTitleURL_Run(HWND, const char*, const char*, char*, char*, int, int) { return -1; }
