// The terminal-settings program started for a session (command 64), its exit watch, and
// the reload of every connected session's colours and key map when it has ended.
#include <windows.h>
#include <stdio.h>

#include "SessionArrays.h"
#include "SettingsReload.h"
#include "ShellState.h"
#include "platform/toolhelp/ExitWatch.h"
#include "platform/win32/Presenter.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TermelaWindows.h"

namespace {
// Starts an outside settings program, one at a time for the whole shell, and has the open sessions
// reload when it ends. Starting records the window and a watched flag; the exit step acts when
// both still match, ends the watch and broadcasts the reload. If that window goes first, or the
// shell ends, the watch is dropped without a reload.
int16_t SettingsProgramWatched = 0;
HWND SettingsProgramWindow = nullptr;

void StopWatch() {
    ExitWatchStop();
    SettingsProgramWatched = 0;
    SettingsProgramWindow = nullptr;
}
}  // namespace

void StartSettingsProgram(HWND window, int session) {
    const SessionRecord& r = LiveSessions[session];
    if (r.ConfigurationFile[0] == '\0') {
        Present_MessageBox(window, "No Configuration file specified for this session.", "Error", MB_OK);
        return;
    }
    if (ExitWatchActive()) {
        Present_MessageBox(window, "Call Setterm Failed.  Setterm is already up.", "Error", MB_OK);
        return;
    }
    // Set before the start, which is handed the same window; StopWatch takes both back if the
    // start fails.
    SettingsProgramWindow = window;
    SettingsProgramWatched = 1;
    const std::string line = SettingsCommandLine(r.EmulatorIndex, Shell.EtcDir.c_str(), r.ConfigurationFile);
    const UINT result = ExitWatchStart(line.c_str(), SW_SHOWNORMAL, window, TNM_HELPEREXIT);
    // Follows WinExec, whose results above 31 mean success: 31 is reported as an error, 32 is not.
    if (result < 32) {
        StopWatch();
        char text[64];
        snprintf(text, sizeof text, "WinExec failed. Error code : %u", result);
        Present_MessageBox(window, text, "Error", MB_OK);
    }
}

void SettingsProgramExited(HWND window) {
    if (!SettingsProgramWatched || window != SettingsProgramWindow)
        return;
    StopWatch();
    BroadcastReloadSettings();
}

void SettingsProgramWindowGone(HWND window) {
    // Only the starting session's close ends the watch: another's leaves the reload due.
    if (SettingsProgramWatched && window == SettingsProgramWindow)
        StopWatch();
}

void SettingsProgramEnd() {
    if (SettingsProgramWatched)
        StopWatch();
}

void BroadcastReloadSettings() {
    for (int i = 0; i < SESSION_COUNT; ++i) {
        HWND w = ToHwnd(LiveSessions[i].Window);
        // Posted, so the loop does not wait for any session to finish reloading.
        if (LiveSessions[i].StateFlags != 0 && w != nullptr)
            PostMessageA(w, TNM_RELOAD, 0, 0);
    }
}

