// The session window's scroll bars, mouse marking and clipboard: reads the window, runs
// the steps of SessionMarking and does what they say.
#include <windows.h>
#include <windowsx.h>

#include <string.h>

#include "SessionArrays.h"
#include "SessionMarking.h"
#include "ShellState.h"
#include "telnet/blockmode/Tn3270State.h"
#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/ScreenGrid.h"
#include "TermelaWindows.h"

// Connects a session window to the scrolling and marking steps: a handler collects the client size
// and bar state, passes them with the session record to a step function, and carries out the
// answer on screen. The VSCROLL and HSCROLL window properties say whether a bar is shown;
// SetScrollBar sets them and the code that measures the window depends on them. A mark is drawn by
// inverting pixels, so showing or hiding it has to go with one inversion. Copy and paste both work
// through a movable memory block obtained from ClipboardAlloc.
ClipboardAllocator* ClipboardAlloc = GlobalAlloc;

namespace {
int SlotOf(HWND window) { return static_cast<int>(GetWindowWord(window, 0)); }

ScrollBarReport Report(HWND window, int bar, const char* property) {
    ScrollBarReport report = {GetPropA(window, property) != nullptr, 0, GetScrollPos(window, bar)};
    int minimum = 0;
    GetScrollRange(window, bar, &minimum, &report.Maximum);
    return report;
}

int BarMaximum(HWND window, int bar, const char* property) {
    // Without the property the bar counts as hidden and its maximum as 0, whatever range Windows
    // still holds for it.
    if (GetPropA(window, property) == nullptr)
        return 0;
    int minimum = 0, maximum = 0;
    GetScrollRange(window, bar, &minimum, &maximum);
    return maximum;
}

// Inverting the same rectangle twice restores the pixels, so one routine both shows and removes a
// mark.
void InvertRectangle(HDC dc, const TnRect& rect) {
    RECT r = {rect.left, rect.top, rect.right, rect.bottom};
    InvertRect(dc, &r);
    TestLog("invert %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
}

// Takes the mouse for a drag: the cursor stays over the client area and the shown bars.
void CaptureForMark(HWND window) {
    RECT clip;
    GetClientRect(window, &clip);
    if (GetVScrollMax(window) != 0)
        clip.right += GetSystemMetrics(SM_CXVSCROLL);
    if (GetHScrollMax(window) != 0)
        clip.bottom += GetSystemMetrics(SM_CYHSCROLL);
    // ClipCursor takes screen coordinates; the rectangle is converted as two points, its top left
    // and bottom right corners.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&clip), 2);
    ClipCursor(&clip);
    SetCapture(window);
}
}  // namespace

void GetScrollGeometry(ScrollGeometry& geometry, HWND window, const SessionRecord& record) {
    RECT client;
    GetClientRect(window, &client);
    geometry = GetScrollGeometry(record, TnRect{client.left, client.top, client.right, client.bottom},
                                 Report(window, SB_VERT, "VSCROLL"), Report(window, SB_HORZ, "HSCROLL"),
                                 GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
}

void SetScrollBar(HWND window, int bar, int minimum, int position, int maximum) {
    // Equal limits make Windows hide the bar. The range is set without redrawing, since the
    // position call repaints the bar once for both.
    SetScrollRange(window, bar, minimum, maximum, FALSE);
    SetScrollPos(window, bar, position, TRUE);
    const char* property = bar == SB_VERT ? "VSCROLL" : "HSCROLL";
    if (minimum != 0 || maximum != 0)
        SetPropA(window, property, reinterpret_cast<HANDLE>(1));
    else
        RemovePropA(window, property);
}

int GetVScrollMax(HWND window) { return BarMaximum(window, SB_VERT, "VSCROLL"); }
int GetHScrollMax(HWND window) { return BarMaximum(window, SB_HORZ, "HSCROLL"); }

void RemoveScrollProps(HWND window) {
    RemovePropA(window, "VSCROLL");
    RemovePropA(window, "HSCROLL");
}

void UpdateScrollBars(HWND window, int session) {
    SessionRecord& r = LiveSessions[session];
    // Adding or taking away a bar sends WM_SIZE, which must not fit the font again meanwhile.
    ++Shell.ResizingBars;
    ScrollGeometry geometry;
    GetScrollGeometry(geometry, window, r);
    const ScrollBarSettings s = DecideScrollBars(geometry, r);
    SetScrollBar(window, SB_VERT, 0, s.VerticalPosition, s.VerticalMaximum);
    SetScrollBar(window, SB_HORZ, 0, s.HorizontalPosition, s.HorizontalMaximum);
    // Counting up and down, rather than setting and clearing, lets a nested update end without
    // lifting the outer one's guard.
    --Shell.ResizingBars;
}

void SessionScroll(int session, bool vertical, int code, int thumb) {
    SessionRecord& r = LiveSessions[session];
    HWND window = ToHwnd(r.Window);
    if (window == nullptr)
        return;
    const int bar = vertical ? SB_VERT : SB_HORZ;
    const int maximum = vertical ? GetVScrollMax(window) : GetHScrollMax(window);
    const int step = SessionScrollStep(r, vertical, code, thumb, maximum, GetScrollPos(window, bar));
    if (step == 0)
        return;
    SessionScrollApply(r, vertical, step);
    SetScrollPos(window, bar, vertical ? r.VScrollPos : r.HScrollPos, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

void InvertMark(HWND window, int session) {
    const SessionRecord& r = LiveSessions[session];
    if (r.MarkShown != 1 || window == nullptr)
        return;
    HDC dc = GetDC(window);
    InvertRectangle(dc, MarkRectangle(r, r.MarkShownEndX, r.MarkShownEndY));
    ReleaseDC(window, dc);
}

void ClearMark(HWND window, int session) {
    SessionRecord& r = LiveSessions[session];
    // Must come before MarkShown is cleared, because InvertMark does nothing without it and the
    // inverted cells would stay on screen.
    InvertMark(window, session);
    // A key typed during a drag ends it: the mouse and the cursor go back too.
    const bool dragging = r.Marking != 0;
    r.MarkShown = r.Marking = 0;
    if (dragging) {
        ClipCursor(nullptr);
        // Marking is already 0 here, so the WM_CAPTURECHANGED that the release sends finds nothing
        // left for EndMarkDrag to do.
        if (GetCapture() == window)
            ReleaseCapture();
    }
}

void EndMarkDrag(int session) {
    SessionRecord& r = LiveSessions[session];
    if (!r.Marking)
        return;
    // The mark itself stays shown and can still be copied; only the drag and the cursor's
    // confinement end.
    r.Marking = 0;
    ClipCursor(nullptr);
}

void MouseMark(HWND window, UINT message, WPARAM, LPARAM lParam) {
    const int session = SlotOf(window);
    SessionRecord& r = LiveSessions[session];
    RECT client;
    GetClientRect(window, &client);
    const MarkWindow view = {GetHScrollMax(window), GetVScrollMax(window),
                             {client.left, client.top, client.right, client.bottom}};
    // The signed macros matter: a captured mouse can be left of or above the client area, where an
    // x word of 0xFFFF means -1, not 65535.
    const MarkActions a = MouseMarkStep(r, Shell, message, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), view);
    if (a.InvertCount > 0) {
        HDC dc = GetDC(window);
        for (int i = 0; i < a.InvertCount; ++i)
            InvertRectangle(dc, a.Invert[i]);
        ReleaseDC(window, dc);
    }
    for (int i = 0; i < a.PostCount; ++i) {
        TestLog("scroll post %s %d", a.Posts[i].Vertical ? "v" : "h", a.Posts[i].Code);
        // Posted, not sent, so the scrolling runs after this handler has finished its own work.
        PostMessageA(window, a.Posts[i].Vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(a.Posts[i].Code, 0), 0);
    }
    if (a.Capture)
        CaptureForMark(window);
    if (a.BlockClick == EM_5250)
        Tn5250MoveCursorToClick(ToTnWindow(window), session);
    else if (a.BlockClick == EM_3278)
        Tn3270MoveCursorToClick(ToTnWindow(window), session);
    if (a.Release) {
        ReleaseCapture();
        ClipCursor(nullptr);
    }
}

void CopyMarkToClipboard(HWND window, int session) {
    const SessionRecord& r = LiveSessions[session];
    if (r.MarkShown != 1) {
        ErrorBox(ToTnWindow(window), 327);
        return;
    }
    const CellRange range = CopyRange(r);
    // The zero fill ends the text, provided CopyBlockSize leaves at least one byte beyond what
    // CopyText returns; the memcpy below relies on that size too. The block is ready before the
    // clipboard is opened, so a failed allocation keeps the clipboard's old contents.
    HGLOBAL block = ClipboardAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, CopyBlockSize(range));
    if (block == nullptr) {
        ErrorBox(ToTnWindow(window), 328);
        return;
    }
    std::string text;
    if (r.CellsHandle != 0) {
        const Cell* cells = static_cast<const Cell*>(EngineMemory().globalLock(r.CellsHandle));
        text = CopyText(r, cells, range);
        EngineMemory().globalUnlock(r.CellsHandle);
    }
    char* bytes = static_cast<char*>(GlobalLock(block));
    memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
    if (!OpenClipboard(window)) {
        ErrorBox(ToTnWindow(window), 329);
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // On success the block belongs to the clipboard and must not be freed here; only a refused
    // block is still ours.
    if (SetClipboardData(CF_OEMTEXT, block) == nullptr)
        GlobalFree(block);
    CloseClipboard();
}

void PasteFromClipboard(HWND window, int session) {
    SessionRecord& r = LiveSessions[session];
    if (!IsClipboardFormatAvailable(CF_TEXT) && !IsClipboardFormatAvailable(CF_OEMTEXT))
        return;
    if (!OpenClipboard(window)) {
        ErrorBox(ToTnWindow(window), 329);
        return;
    }
    // Windows converts CF_TEXT to CF_OEMTEXT on request, so asking for one format covers both
    // cases accepted above.
    HANDLE data = GetClipboardData(CF_OEMTEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (text == nullptr) {
        CloseClipboard();
        return;
    }
    // The text ends at its 0 or at the end of the clipboard's block, whichever comes first.
    const size_t size = GlobalSize(data), length = strnlen(text, size);
    // Pasting works on a private copy so the clipboard can be closed before the emulator runs.
    // Three characters take a block of 4 bytes, whose last zero ends the string.
    HGLOBAL block = ClipboardAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (block == nullptr) {
        // The clipboard is released before the message box, which would otherwise keep other
        // programs from it until answered.
        GlobalUnlock(data);
        CloseClipboard();
        ErrorBox(ToTnWindow(window), 333);
        return;
    }
    char* copy = static_cast<char*>(GlobalLock(block));
    memcpy(copy, text, length);
    GlobalUnlock(data);
    CloseClipboard();
    r.PasteColumn = r.CursorColumn;
    r.PasteRow = r.CursorRow;
    TestLog("paste %u bytes", static_cast<unsigned>(length));
    if (length > 0 && r.Emulator != nullptr && r.Emulator->Paste != nullptr)
        r.Emulator->Paste(ToTnWindow(window), session, copy);
    // Freed as soon as Paste returns, so an emulator must not keep the pointer.
    GlobalUnlock(block);
    GlobalFree(block);
}
