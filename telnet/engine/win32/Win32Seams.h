// The engine's seams over Win32: WinSock 1.1, Global and Local memory, the system
// services, and the parts of the terminal window and of the shell that are plain window
// calls. The program (and the engine harness) derives its own from Win32TerminalWindow
// and Win32Shell for the rest.
#pragma once
#include <windows.h>

#include "TelnetSeams.h"

inline HWND ToHwnd(TnWindow w) { return reinterpret_cast<HWND>(w); }
inline TnWindow ToTnWindow(HWND w) { return reinterpret_cast<TnWindow>(w); }

// All but gridSizeFromClient and updateScrollBars, which follow the session window's own
// layout and so belong to the program.
class Win32TerminalWindow : public TerminalWindow {
public:
    void invalidateRect(TnWindow window, const TnRect* rect, bool erase) override;
    void updateWindow(TnWindow window) override;
    int paintCells(TnWindow window, int firstColumn, int firstRow, int lastColumn, int lastRow, Cell* cells) override;
    void fillRect(TnWindow window, const TnRect& rect, uint32_t rgb) override;
    void scrollView(TnWindow window, bool vertical, int position) override;
    void createCaret(TnWindow window, int width, int height) override;
    void hideCaret(TnWindow window) override;
    void showCaret(TnWindow window) override;
    void setCaretPos(int x, int y) override;
    void setTimer(TnWindow window, unsigned id, unsigned milliseconds) override;
    void killTimer(TnWindow window, unsigned id) override;
    unsigned caretBlinkTime() override;
    FontHandle createFont(const TermLogFont& logfont, TnWindow window, TermTextMetric* metrics) override;
    bool fontLogFont(FontHandle font, TermLogFont* logfont) override;
    void deleteFont(FontHandle font) override;
};

// The window calls; the main window, configuration folder, status line, nicknames and
// marks are the program's.
class Win32Shell : public ProgramShell {
public:
    void removeMenuItem(TnWindow window, int popup, unsigned id) override;
    void appendMenuItem(TnWindow window, int popup, unsigned id, const char* text) override;
    void checkMenuItem(TnWindow window, int popup, unsigned id, bool checked) override;
    void fitWindowToScreen(TnWindow window, int session) override;
    void setWindowSession(TnWindow window, int session) override;
    int windowSession(TnWindow window) override;
    bool isWindow(TnWindow window) override;
    void destroyWindow(TnWindow window) override;
    void showWindow(TnWindow window) override;
    intptr_t defWindowProc(TnWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) override;
};

class Win32System : public SystemServices {
public:
    int messageBox(TnWindow owner, const char* text, const char* caption, unsigned type) override;
    void beep() override;
    int keyState(int virtualKey) override;
    int keyboardCodePage() override;
    unsigned char ansiToOem(unsigned char c) override;
    uintptr_t hourglassOn(TnWindow window) override;
    void hourglassOff(TnWindow window, uintptr_t cursor) override;
};

// Installs WinSock, Global/Local memory, the Windows system services and the given
// terminal window and shell.
void Engine_InstallWin32(TerminalWindow* terminal, ProgramShell* shell);
