// Stand-ins for the parts of the session shell that come later: scroll bars show the
// whole grid, marking and the clipboard do nothing, and the command-line server refuses
// every conversation.
#include <windows.h>

#include "SessionRecord.h"
#include "telnet/engine/TelnetSeams.h"
#include "TermelaWindows.h"

void UpdateScrollBars(HWND window, int session) {
    SessionRecord& r = LiveSessions[session];
    SetScrollRange(window, SB_VERT, 0, 0, FALSE);
    SetScrollRange(window, SB_HORZ, 0, 0, TRUE);
    r.ViewColumn = r.ViewRow = 0;
    r.ViewEndColumn = static_cast<int16_t>(r.Columns - 1);
    r.ViewEndRow = static_cast<int16_t>(r.Rows - 1);
    r.HScrollPos = r.VScrollPos = -1;
}

void SessionScroll(int, bool, int, int) {}
void MouseMark(HWND, UINT, WPARAM, LPARAM) {}
void ClearMark(HWND, int session) { LiveSessions[session].MarkShown = LiveSessions[session].Marking = 0; }
void CopyMarkToClipboard(HWND, int) {}
void PasteFromClipboard(HWND, int) {}
void RemoveScrollProps(HWND window) {
    RemovePropA(window, "VSCROLL");
    RemovePropA(window, "HSCROLL");
}
void StartSettingsProgram(HWND, int) {}
void DdeStart() {}
void DdeEnd() {}
