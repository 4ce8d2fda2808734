// Stand-in for the command table and its dispatch: every row not implemented.
#include "browser/shell/include/Commands.h"
#include "StubLog.h"

// Commands and menu calls are logged and not carried out. The table is filled with null handlers
// and is const, so a test cannot put one in, and CC_OnCommand answers 0 without consulting it.
const CommandHandler CC_CommandTable[CMD_COUNT] = {};
// Starts as an empty string and is not written here. Unlike the table it can be changed, within
// SHARED_URL_SIZE bytes including the terminator.
char gSharedURL[SHARED_URL_SIZE] = "";

int CC_OnCommand(HWND frame, int id, HWND control, int notification) {
    StubCall("CC_OnCommand").arg(frame).arg(id).arg(control).arg(notification);
    return 0;
}

void CC_Forward(HWND frame, int id) { StubCall("CC_Forward").arg(frame).arg(id); }

void CC_GrayUnimplemented(HMENU menu) { StubCall("CC_GrayUnimplemented").arg(menu); }

int CC_FindWindowMenu(HMENU menu) {
    StubCall("CC_FindWindowMenu").arg(menu);
    return 0;
}

void CC_OnInitMenu(HWND frame, HMENU menu) { StubCall("CC_OnInitMenu").arg(frame).arg(menu); }

void CC_OnMenuSelect(HWND frame, HMENU menu, int id, HMENU popup, UINT flags) {
    StubCall("CC_OnMenuSelect").arg(frame).arg(menu).arg(id).arg(popup).arg(flags);
}

void CC_BuildCustomURLMenu(HMENU menu) { StubCall("CC_BuildCustomURLMenu").arg(menu); }

void CC_CustomURLCommand(int index) { StubCall("CC_CustomURLCommand").arg(index); }
