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
    TN_MB_TASKMODAL = 0x2000,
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
    virtual void selectSessionFonts(TnWindow /*window*/, int /*width*/, int /*height*/) {}
    virtual void deleteSessionFonts(int /*session*/) {}
    virtual void blinkClear(int /*session*/) {}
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
