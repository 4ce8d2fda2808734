// The telnet program's Windows side: the main window with its panels and commands, the
// session windows, the engine's seams they fill, the help seam and the test log.
#pragma once
#include <windows.h>

#include "telnet/engine/win32/Win32Seams.h"

enum : UINT {
    TNM_HELPEREXIT = 1030, TNM_HELP = 1081, TNM_RELOAD = 1129, TNM_DDEREGISTER = 1131, TNM_DDEOPEN = 1132,
    TNM_TESTDUMP = 1200,
};

struct TermelaWindows {
    HINSTANCE Instance = nullptr;
    HWND MainWindow = nullptr;
    HWND IconBar4 = nullptr, IconBar8 = nullptr, StatusBar = nullptr, ToolBar = nullptr, MainList = nullptr;
    SIZE IconBar4Size{}, IconBar8Size{}, StatusSize{}, ToolSize{}, ListSize{};
    HWND FocusControl = nullptr;
    HHOOK HelpHook = nullptr;
    int SystemCharHeight = 0, SystemCharWidth = 0;
    WORD WinSockVersion = 0;
    char WinSockDescription[257] = "";     // from WSAStartup, for the about box
    bool SessionCreateRan = false;   // WM_CREATE of the last session window ran
};
extern TermelaWindows Win;

// The engine's terminal window and shell in the program: the session window's own cell
// size and scroll bars, and the program's main window, ETC, status line and nicknames.
struct TermelaTerminalWindow : Win32TerminalWindow {
    void gridSizeFromClient(int session, int* width, int* height) override;
    void updateScrollBars(TnWindow window, int session) override;
};
struct TermelaProgramShell : Win32Shell {
    TnWindow mainWindow() override;
    const char* configDirectory() override;
    void setStatusText(const char* text) override;
    void removeNickname(const char* nickname) override;
    void invertMark(TnWindow window, int session) override;
    void clearMark(TnWindow window, int session) override;
};
extern TermelaTerminalWindow TermelaTerminal;
extern TermelaProgramShell TermelaShell;

void SetStatusText(const char* text);

// WinHelp through a seam: with the test log the call is written there instead.
void HelpCall(HWND owner, UINT command, ULONG_PTR data);
// A dialog's Help button: the context of the last command, kept as the menu's too.
void DialogHelp(HWND dialog);
// The test log (TARNWELL_TERMELA_LOG names the file): help calls and grid dumps.
bool TestLogOn();
void TestLog(const char* format, ...);
void TestLogGrid(HWND session);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SESSIONWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void MainCommand(HWND window, int id, LPARAM lParam);
// The main window's and the session windows' classes.
bool RegisterTermelaClasses(HINSTANCE instance);
// The message loop with the idle drain, until WM_QUIT; returns its wParam.
int RunMessageLoop();

// Panels and layout.
int CreatePanels(HWND main);
void LayoutMainWindow(HWND main);
void CreateViewMenu(HWND main);
bool RoutePanelKeys(const MSG& msg);
bool PanelDialogMessage(MSG* msg);
void RefreshIconBars();
// The 3-D look: button faces, an owner-drawn panel button (icon, caption or null) and a
// panel's raised frame at its WM_PAINT.
void Paint3DButtonDown(HDC dc, const RECT& r);
void Paint3DButtonUp(HDC dc, const RECT& r);
void DrawIconButton(const DRAWITEMSTRUCT* item, HICON icon, const char* caption);
void PaintPanelFrame(HWND window);
// The host history, oldest first, into a combo box of a session dialog.
void FillHostCombo(HWND combo);

// SessionOpen, SessionDefine, Sess_Close or AboutBox, owned by the main window.
INT_PTR RunSessionDialog(const char* name);

// The font dialog over the terminal font's sizes: 1 when accepted, with the chosen size
// (kept when none was selected) and both options; 0 for Cancel or a grid that cannot be built.
int ChooseSessionFont(HWND window, int* width, int* height, int* autoFont, int* autoWindow);
// A test may put its own chooser in the dialog's place (null: the dialog).
using SessionFontChooser = int(HWND window, int* width, int* height, int* autoFont, int* autoWindow);
extern SessionFontChooser* FontChooser;
struct FontGrid;
INT_PTR CALLBACK CHOOSEFONTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void FontDlgUpdateSample(HWND dialog);
// The size grid: WM_USER+1 loads a FontGrid (lParam), +2 selects a size (lParam width low,
// height high), +3 gives the selected size's font (0 none), +4 the selected size (-1 none).
LRESULT CALLBACK FONTSELECTORWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TELNETBUTTONPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CENTERTEXTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void FontSelectorCreateButtons(const FontGrid* grid, HWND window, int cellWidth, int cellHeight);
bool RegisterFontSelectorClass(HINSTANCE instance);
bool RegisterCenterTextClass(HINSTANCE instance);

// Scroll bars, marking and the clipboard of a session window.
// Decides both bars from the grid and the client area; sets the record's view.
void UpdateScrollBars(HWND window, int session);
struct ScrollGeometry;
struct SessionRecord;
// The working record of UpdateScrollBars from the record and what the window reports.
void GetScrollGeometry(ScrollGeometry& geometry, HWND window, const SessionRecord& record);
// The bar's range (no redraw) and position (redraw); "VSCROLL"/"HSCROLL" present while it has a range.
void SetScrollBar(HWND window, int bar, int minimum, int position, int maximum);
// The bar's range maximum while its property is present, else 0.
int GetVScrollMax(HWND window);
int GetHScrollMax(HWND window);
void RemoveScrollProps(HWND window);
// WM_HSCROLL / WM_VSCROLL: moves the view, the bar and a shown mark; repaints.
void SessionScroll(int session, bool vertical, int code, int thumb);
// Mouse messages 512-521: the mark, the auto-scroll and the block-mode click.
void MouseMark(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The capture went elsewhere during a drag: the drag ends, a shown mark stays.
void EndMarkDrag(int session);
// Inverts a shown mark on the window; twice gives the pixels back.
void InvertMark(HWND window, int session);
// Takes a shown mark away; during a drag the mouse and the cursor are given back too.
void ClearMark(HWND window, int session);
// Commands 112 and 114.
void CopyMarkToClipboard(HWND window, int session);
void PasteFromClipboard(HWND window, int session);
// The clipboard blocks' allocation (GlobalAlloc); a test puts one that fails here.
typedef HGLOBAL(WINAPI ClipboardAllocator)(UINT flags, SIZE_T bytes);
extern ClipboardAllocator* ClipboardAlloc;
// Command 64: the settings program for the session's configuration file, watched until it
// ends (TNM_HELPEREXIT to the window); boxes for no file, a running one, a failed start.
void StartSettingsProgram(HWND window, int session);
// TNM_HELPEREXIT: the watch ends and every connected session reloads.
void SettingsProgramExited(HWND window);
// A session window's WM_DESTROY: the starting one's close ends the watch, without reload.
void SettingsProgramWindowGone(HWND window);
// After the message loop: a watch still running is let go (the program runs on).
void SettingsProgramEnd();
// TNM_RELOAD to every session window whose state word is non-zero.
void BroadcastReloadSettings();

// The command-line server. DdeStart: DdeInitialize, or the warning box. DdeRegisterName
// (TNM_DDEREGISTER) makes "termela.exe" known; DdeEnd (the main window's WM_DESTROY) takes
// it back; DdeFinish after the message loop ends the instance.
void DdeStart();
void DdeRegisterName();
// Connects to the launcher's "morrowix.exe"/"TermelaReady": it learns that we are up.
void DdeAnnounce();
void DdeEnd();
void DdeFinish();
// TNM_DDEOPEN: reserves a free slot for the item's host and posts 390 with lParam slot + 1;
// 308 when none is left. Frees the block.
void DdeOpenSession(HGLOBAL block);
void GridSizeFromClient(int session, int* width, int* height);
void SessionApplyFont(HWND window, int session, WPARAM sizeType);
void SetOptionsMenuChecks(HWND window);
