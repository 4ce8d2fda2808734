// Stand-in for the frame and its bars.
#include "browser/shell/include/Frame.h"
#include "StubLog.h"

// Records each call to the frame, its toolbars and its status bar as a line in the shared log and
// does no window work. A StubCall temporary collects the arguments and writes the line when its
// statement ends, so the entry is in the log before the function returns. The functions with a
// result answer 0. The globals are plain storage that no function here reads or changes.
ToolbarButton gToolbarButtons[TOOLBAR_BUTTONS];
StatusBar gStatusBar;
FrameState gFrame;
MenuDescriptor gMenuDescriptor;

int BHBar_Init(int shown) {
    StubCall("BHBar_Init").arg(shown);
    return 0;
}

int Frame_InitBrush(void) {
    StubCall("Frame_InitBrush");
    return 0;
}

int Frame_RegisterClass(void) {
    StubCall("Frame_RegisterClass");
    return 0;
}

int Frame_Create(void) {
    StubCall("Frame_Create");
    return 0;
}

int GWC_RegisterClass(void) {
    StubCall("GWC_RegisterClass");
    return 0;
}

int URLBar_Init(void) {
    StubCall("URLBar_Init");
    return 0;
}

int ButtonBar_Init(void) {
    StubCall("ButtonBar_Init");
    return 0;
}

int TBar_RegisterClass(void) {
    StubCall("TBar_RegisterClass");
    return 0;
}

int BHBar_RegisterClass(void) {
    StubCall("BHBar_RegisterClass");
    return 0;
}

void TBar_SelectBarSet(int set, BrowserWindow* window, int setMenus) {
    StubCall("TBar_SelectBarSet").arg(set).arg(window).arg(setMenus);
}

void TBar_Refresh(BrowserWindow* window) { StubCall("TBar_Refresh").arg(window); }

int TBar_SetBusy(int busy) {
    StubCall("TBar_SetBusy").arg(busy);
    return 0;
}

void TBar_Layout(HWND frame) { StubCall("TBar_Layout").arg(frame); }

void URLBar_Update(BrowserWindow* window) { StubCall("URLBar_Update").arg(window); }

void URLBar_Go(int key) { StubCall("URLBar_Go").arg(key); }

void ButtonBar_UpdateStates(void) { StubCall("ButtonBar_UpdateStates"); }

// A null text is logged as null without quotes, so it differs from an empty text, which is logged
// as two quotes.
void BHBar_SetText(const char* text) { StubCall("BHBar_SetText").arg(text); }

void BHBar_SetProgress(int percent) { StubCall("BHBar_SetProgress").arg(percent); }

void BHBar_Layout(HWND frame) { StubCall("BHBar_Layout").arg(frame); }

// The window is logged only as ptr or null, so the log can't tell which window was passed.
void Frame_EnableStop(void* stopWindow, int enable) { StubCall("Frame_EnableStop").arg(stopWindow).arg(enable); }

void Frame_SetWaitCursor(int on) { StubCall("Frame_SetWaitCursor").arg(on); }
