// What the terminal engine needs of the platform: sockets, movable memory blocks, the
// shell's windows and services, and message boxes. Win32 supplies the real ones; tests
// install fakes, so the engine itself never includes <windows.h>.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct TnWindowTag;
typedef TnWindowTag* TnWindow;   // a window handle, opaque to the engine
typedef uintptr_t BlockHandle;   // a movable memory block; 0 = none
typedef uintptr_t FontHandle;    // a created font; 0 = none
typedef intptr_t TnSocket;       // -1 = none

struct Cell;
struct TermLogFont;
struct TermTextMetric;

// A pixel rectangle of a window; right and bottom are exclusive, as in Windows.
struct TnRect {
    int left, top, right, bottom;
};

// Window messages of the telnet program.
enum : unsigned {
    TNM_SOCKET = 1124,          // socket event for a session window (also re-posted by the drain)
    TNM_CONNECTED = 1125,       // FD_CONNECT for the connect dialog
    TNM_HOSTFOUND = 1126,       // end of the asynchronous host lookup
    TNM_DESTROYSESSION = 1127,  // an emulator could not be opened during a parse: close the window
};

// Socket events and the error codes the engine looks at (Windows Sockets values).
enum : long { TN_FD_READ = 1, TN_FD_CONNECT = 16, TN_FD_CLOSE = 32 };
enum : int { TN_WSAEWOULDBLOCK = 10035, TN_WSAEINPROGRESS = 10036, TN_WSAHOST_NOT_FOUND = 11001 };

// Message-box types and answers (the Windows values).
enum : unsigned {
    TN_MB_OK = 0x0, TN_MB_YESNO = 0x4, TN_MB_ICONHAND = 0x10, TN_MB_ICONQUESTION = 0x20,
    TN_MB_ICONEXCLAMATION = 0x30, TN_MB_TASKMODAL = 0x2000,
};
enum : int { TN_IDOK = 1, TN_IDYES = 6, TN_IDNO = 7 };

// The socket operations of the connection and the send/receive layer.
struct TelnetSockets {
    virtual int recv(TnSocket s, void* buffer, int length, int flags) = 0;
    virtual int send(TnSocket s, const void* data, int length, int flags) = 0;
    virtual int lastError() = 0;
    virtual void setLastError(int error) = 0;
    virtual int setNonBlocking(TnSocket s, unsigned long on) = 0;        // FIONBIO
    virtual int bytesWaiting(TnSocket s, unsigned long* count) = 0;      // FIONREAD
    virtual int asyncSelect(TnSocket s, TnWindow window, unsigned message, long events) = 0;
    virtual int close(TnSocket s) = 0;
    // True when a TNM_SOCKET is already queued for the window.
    virtual bool socketMessageQueued(TnWindow window) = 0;
    virtual bool post(TnWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // Opens the session's connection behind the lookup and connect dialogs: 0 connected,
    // -1 failed (the window is destroyed by then).
    virtual int connect(TnWindow window) = 0;
    virtual ~TelnetSockets() = default;
};

// Movable blocks with lock counts: global blocks, local blocks, and plain heap records.
struct BlockMemory {
    virtual BlockHandle globalAlloc(size_t size) = 0;   // zero-filled; 0 when out of memory
    virtual void* globalLock(BlockHandle block) = 0;
    virtual void globalUnlock(BlockHandle block) = 0;
    virtual unsigned globalLockCount(BlockHandle block) = 0;
    virtual void globalFree(BlockHandle block) = 0;
    virtual BlockHandle localAlloc(size_t size) = 0;
    virtual void* localLock(BlockHandle block) = 0;
    virtual void localUnlock(BlockHandle block) = 0;
    virtual unsigned localLockCount(BlockHandle block) = 0;
    virtual void localFree(BlockHandle block) = 0;
    virtual size_t globalSize(BlockHandle /*block*/) { return 0; }   // bytes a global block holds
    virtual void* heapAlloc(size_t size) = 0;           // zero-filled; null when out of memory
    virtual void heapFree(void* block) = 0;
    virtual ~BlockMemory() = default;
};

// The session shell's windows and services that the engine calls. Defaults do nothing,
// so a test overrides only what it watches.
struct ShellServices {
    virtual TnWindow mainWindow() { return nullptr; }
    virtual const char* configDirectory() { return ""; }        // the value of ETC
    virtual void setStatusText(const char* /*text*/) {}         // control 301 of the status line
    virtual void removeNickname(const char* /*nickname*/) {}
    virtual void clearMark(TnWindow /*window*/, int /*session*/) {}
    // WM_HSCROLL / WM_VSCROLL with SB_THUMBPOSITION at the position.
    virtual void scrollView(TnWindow /*window*/, bool /*vertical*/, int /*position*/) {}
    virtual intptr_t defWindowProc(TnWindow, unsigned, uintptr_t, intptr_t) { return 0; }
    virtual int keyboardCodePage() { return 437; }
    virtual void gridSizeFromClient(int /*session*/, int* width, int* height) { *width = 8; *height = 12; }
    virtual void setWindowSession(TnWindow /*window*/, int /*session*/) {}
    virtual int windowSession(TnWindow /*window*/) { return 0; }   // word 0 of the window bytes
    virtual bool isWindow(TnWindow /*window*/) { return true; }
    virtual void destroyWindow(TnWindow /*window*/) {}
    virtual void showWindow(TnWindow /*window*/) {}
    virtual uintptr_t hourglassOn(TnWindow /*window*/) { return 0; }
    virtual void hourglassOff(TnWindow /*window*/, uintptr_t /*cursor*/) {}
    // A message box through the program's presenter; returns the button pressed.
    virtual int messageBox(TnWindow /*owner*/, const char* /*text*/, const char* /*caption*/,
                           unsigned /*type*/) { return TN_IDOK; }
    virtual void beep() {}
    // GetKeyState: bit 0 the toggle state, bit 15 down.
    virtual int keyState(int /*virtualKey*/) { return 0; }
    // AnsiToOem of one character (CharToOem in Win32).
    virtual unsigned char ansiToOem(unsigned char c) { return c; }

    // Items of the pop-up `popup` of a window's menu; nothing without a menu or pop-up.
    virtual void removeMenuItem(TnWindow /*window*/, int /*popup*/, unsigned /*id*/) {}
    virtual void appendMenuItem(TnWindow /*window*/, int /*popup*/, unsigned /*id*/, const char* /*text*/) {}
    virtual void checkMenuItem(TnWindow /*window*/, int /*popup*/, unsigned /*id*/, bool /*checked*/) {}
    // FitWindowToScreen after the grid changed size: a maximised window gets WM_SIZE,
    // any other is sized to columns x rows cells, clipped to the screen.
    virtual void fitWindowToScreen(TnWindow /*window*/, int /*session*/) {}

    // The session window's pixels: invalidation, the painter, fills, the mark and the caret.
    virtual void invalidateRect(TnWindow /*window*/, const TnRect* /*rect, null = all*/, bool /*erase*/) {}
    virtual void updateWindow(TnWindow /*window*/) {}
    virtual void invertMark(TnWindow /*window*/, int /*session*/) {}
    // ScreenPaintCells over the view rectangle (view coordinates).
    virtual int paintCells(TnWindow /*window*/, int /*firstColumn*/, int /*firstRow*/, int /*lastColumn*/,
                           int /*lastRow*/, Cell* /*cells*/) { return 0; }
    virtual void fillRect(TnWindow /*window*/, const TnRect& /*rect*/, uint32_t /*rgb*/) {}
    virtual void hideCaret(TnWindow /*window*/) {}
    virtual void showCaret(TnWindow /*window*/) {}
    virtual void setCaretPos(int /*x*/, int /*y*/) {}
    // Timers of a window (the blink timer of the main window).
    virtual void setTimer(TnWindow /*window*/, unsigned /*id*/, unsigned /*milliseconds*/) {}
    virtual void killTimer(TnWindow /*window*/, unsigned /*id*/) {}
    virtual unsigned caretBlinkTime() { return 530; }

    // Fonts: CreateFontIndirect; with a window, the font's metrics read in its device
    // context. 0 when the font cannot be made.
    virtual FontHandle createFont(const TermLogFont& /*logfont*/, TnWindow /*window*/, TermTextMetric* /*metrics*/) {
        return 0;
    }
    // GetObject of a created font: its LOGFONT; false when there is none.
    virtual bool fontLogFont(FontHandle /*font*/, TermLogFont* /*logfont*/) { return false; }
    virtual void deleteFont(FontHandle /*font*/) {}
    virtual ~ShellServices() = default;
};

struct EngineSeams {
    TelnetSockets* sockets;
    BlockMemory* memory;
    ShellServices* shell;
};

// Installs the seams; returns the previous ones.
EngineSeams Engine_Install(const EngineSeams& seams);
TelnetSockets& EngineSockets();
BlockMemory& EngineMemory();
ShellServices& EngineShell();

// Unlock a block as often as its lock count says, then free it; 0 does nothing.
void FreeGlobalBlock(BlockHandle block);
void FreeLocalBlock(BlockHandle block);
