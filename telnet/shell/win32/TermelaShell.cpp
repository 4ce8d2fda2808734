// The engine's terminal window and shell in the telnet program, the help seam and the test log.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <set>
#include <string>

#include "SessionArrays.h"
#include "SessionShell.h"
#include "ShellState.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/engine/SessionConnection.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

// Gives the terminal engine its window and shell objects and writes a log that tests can read. The
// overrides turn the engine's window handles into HWNDs and pass the calls on to free functions
// for grid size, scroll bars, marks and status text. While the log variable is set, TestLog
// appends lines to the named file and TestLogGrid dumps one session's state through it. HelpCall
// then logs the help request instead of starting WinHelp, and DialogHelp goes through HelpCall
// too.
TermelaTerminalWindow TermelaTerminal;
TermelaProgramShell TermelaShell;

void TermelaTerminalWindow::gridSizeFromClient(int session, int* width, int* height) {
    GridSizeFromClient(session, width, height);
}
void TermelaTerminalWindow::updateScrollBars(TnWindow window, int session) {
    UpdateScrollBars(ToHwnd(window), session);
}

TnWindow TermelaProgramShell::mainWindow() { return ToTnWindow(Win.MainWindow); }
// Hands out the string's own buffer, not a copy, so a later change to Shell.EtcDir can leave the
// pointer stale.
const char* TermelaProgramShell::configDirectory() { return Shell.EtcDir.c_str(); }
void TermelaProgramShell::setStatusText(const char* text) { SetStatusText(text); }
// The session window's teardown gives a nickname back (only one not from a definition).
void TermelaProgramShell::removeNickname(const char*) {}
void TermelaProgramShell::invertMark(TnWindow window, int session) { InvertMark(ToHwnd(window), session); }
void TermelaProgramShell::clearMark(TnWindow window, int session) { ClearMark(ToHwnd(window), session); }

void SetStatusText(const char* text) {
    // Without a status bar the text is dropped, not kept for later.
    if (Win.StatusBar)
        SetDlgItemTextA(Win.StatusBar, IDC_STATUS_TEXT, text);
}

bool TestLogOn() {
    const char* path = getenv("TARNWELL_TERMELA_LOG");
    // A variable set to an empty value counts as unset.
    return path != nullptr && *path != '\0';
}

void TestLog(const char* format, ...) {
    if (!TestLogOn())
        return;
    // Opened and closed for each line, so a finished line has left the C library's buffer before
    // the program goes on. If the file can't be opened, the line is lost without a message.
    FILE* f = fopen(getenv("TARNWELL_TERMELA_LOG"), "a");
    if (f == nullptr)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(f, format, args);
    va_end(args);
    fputc('\n', f);
    fclose(f);
}

void TestLogGrid(HWND window) {
    if (!TestLogOn())
        return;
    // Word 0 of the window's extra bytes is used directly as the session index, so the window must
    // be a session window.
    const SessionRecord& r = LiveSessions[GetWindowWord(window, 0)];
    if (r.CellsHandle == 0)
        return;
    // Locked until the globalUnlock at the end; a return added in between would have to unlock
    // first.
    const Cell* cells = static_cast<const Cell*>(EngineMemory().globalLock(r.CellsHandle));
    const SocketEventCounts& events = SessionSocketEvents();
    TestLog("drained %ld bytes %ld (socket events %ld, dropped %ld, reads %ld, no node %ld)", IdleDrainTotal(),
            IdleDrainBytes(), events.Taken, events.Dropped, events.Reads, events.NoNode);
    // Keys waiting for the host's restore: a test types ahead and waits for them here.
    TestLog("type-ahead %d", TypeAheadEntries(GetWindowWord(window, 0)));
    TestLog("view %d %d %d %d scroll %d %d range %d %d", r.ViewColumn, r.ViewRow, r.ViewEndColumn, r.ViewEndRow,
            r.HScrollPos, r.VScrollPos, GetHScrollMax(window), GetVScrollMax(window));
    TestLog("mark %d %d %d %d %d %d shown %d marking %d cell %dx%d", r.MarkStartX, r.MarkStartY, r.MarkEndX, r.MarkEndY,
            r.MarkShownEndX, r.MarkShownEndY, r.MarkShown, r.Marking, r.CellWidth, r.CellHeight);
    TestLog("font %dx%d saved %dx%d", r.FontWidth, r.FontHeight, r.SavedFontWidth, r.SavedFontHeight);
    TestLog("cell %dx%d font %dx%d", r.CellWidth, r.CellHeight, r.FontWidth, r.FontHeight);
    // The attribute words in use, for tests of the colours; before the grid, which tests
    // compare to its end.
    std::set<uint16_t> words;
    // The set drops duplicates and sorts: cells with 0070, 0007 and 0070 log as "attributes 0007
    // 0070".
    for (int i = 0; i < r.Columns * r.Rows; ++i)
        words.insert(cells[i].Attribute);
    std::string attributes;
    for (uint16_t w : words) {
        char hex[8];
        snprintf(hex, sizeof hex, " %04x", w);
        attributes += hex;
    }
    TestLog("attributes%s", attributes.c_str());
    TestLog("grid %dx%d", r.Columns, r.Rows);
    for (int row = 0; row < r.Rows; ++row) {
        std::string line;
        for (int c = 0; c < r.Columns; ++c)
            line += cells[row * r.Columns + c].Character ? static_cast<char>(cells[row * r.Columns + c].Character) : ' ';
        // Trailing blanks go, so "ab" in a wide row logs as "|ab" and an empty row as "|". The bar
        // keeps leading blanks visible.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        TestLog("|%s", line.c_str());
    }
    TestLog("end grid");
    EngineMemory().globalUnlock(r.CellsHandle);
}

void HelpCall(HWND owner, UINT command, ULONG_PTR data) {
    if (TestLogOn()) {
        // For some other commands the data is an address that can differ between runs, so 0 is
        // logged in its place.
        TestLog("help %u %lu", command, command == HELP_CONTEXT ? static_cast<unsigned long>(data) : 0ul);
        return;
    }
    WinHelpA(owner, Shell.HelpFilePath.c_str(), command, data);
}

void DialogHelp(HWND dialog) {
    Shell.MenuHelpContext = HelpContextId(Shell.LastCommand, true);
    HelpCall(dialog, HELP_CONTEXT, Shell.MenuHelpContext);
}
