// The telnet program's state that outlives any window: counts, the slot being opened, the
// dialog mode, the paths built from ETC and the panel switches.
#pragma once
#include <stdint.h>

#include <string>

struct ShellState {
    int16_t OpenSessionCount = 0;
    int16_t DefinedSessionCount = 0;
    int16_t OpeningSlot = 0;
    char DialogMode[8] = "";          // "Open", "Define", "Modify", "Close", "Switch", "Remove", "Other"
    char DialogCaption[24] = "";
    uint16_t LastCommand = 0;
    int16_t DefaultSessionWidth = 0;
    int16_t DefaultSessionHeight = 0;
    int16_t SideBarHidden = 1, StatusLineHidden = 0, ToolBarHidden = 0;
    int16_t MinimizeOnUse = 0, MinimizeOnUseLoaded = 0;
    uint32_t MenuHelpContext = 0;
    int16_t SessionHasFocus = 0;
    int16_t WinSockStarted = 1;
    int16_t ShuttingDown = 0;
    int16_t FocusClick = 0;
    int16_t ResizingBars = 0;         // non-zero while the program changes a window's scroll bars
    int16_t MarkLastX = 0, MarkLastY = 0;   // mouse position of the previous marking step
    int16_t HostListChanged = 0;      // a name was added to the host history; never cleared
    // Paths: no fixed limit, ETC may be long.
    std::string EtcDir, IniPath, LayoutFilePath, XltPattern, CfgPattern, IcoPattern, HelpFilePath;
};

extern ShellState Shell;

// Builds the paths of ShellState from the value of ETC (null or empty: unset).
void BuildProgramPaths(const char* etc);
// The help file: TCPHELP, else [veldar] HELPPATH of the ini file, else ETC\..\help.
std::string HelpFilePathFor(const char* tcphelp, const char* etc, const char* iniPath);
// The help context of a command or control id, for the main window or another one.
uint32_t HelpContextId(int id, bool mainWindow);
