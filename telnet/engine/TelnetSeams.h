// What the terminal engine needs of the platform: sockets, movable memory blocks, the
// session window it draws on, the program's shell and the system's services. Win32
// supplies the real ones; tests install fakes, so the engine never includes <windows.h>.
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

// The session window as the emulators draw on it: painting, invalidation, the caret, the
// scroll bars, the blink timer and the fonts. Defaults do nothing, so a test overrides
// only what it watches.
struct TerminalWindow {
    // Marks the client rectangle (null: all of it) for the next WM_PAINT, its background erased when `erase`.
    virtual void invalidateRect(TnWindow /*window*/, const TnRect* /*rect*/, bool /*erase*/) {}
    // Paints whatever is invalid in the window before it returns.
    virtual void updateWindow(TnWindow /*window*/) {}
    // Paints the cells of view columns and rows first..last (inclusive) now; non-zero when it painted.
    virtual int paintCells(TnWindow /*window*/, int /*firstColumn*/, int /*firstRow*/, int /*lastColumn*/,
                           int /*lastRow*/, Cell* /*cells*/) { return 0; }
    // Fills the client rectangle now with the colour 0x00BBGGRR.
    virtual void fillRect(TnWindow /*window*/, const TnRect& /*rect*/, uint32_t /*rgb*/) {}
    // Scrolls the view as a drag of the thumb to `position` would (WM_HSCROLL / WM_VSCROLL, SB_THUMBPOSITION).
    virtual void scrollView(TnWindow /*window*/, bool /*vertical*/, int /*position*/) {}
    // Sets the bars and the record's view (first and last column and row, scroll positions) from grid and client area.
    virtual void updateScrollBars(TnWindow /*window*/, int /*session*/) {}
    // Gives the window a new caret of width x height pixels, hidden until showCaret; any older caret goes.
    virtual void createCaret(TnWindow /*window*/, int /*width*/, int /*height*/) {}
    // Hides the window's caret; hides nest, each one undone by a showCaret.
    virtual void hideCaret(TnWindow /*window*/) {}
    // Undoes one hideCaret; the caret shows once none is left.
    virtual void showCaret(TnWindow /*window*/) {}
    // Moves the caret, in whichever window holds it, to the client pixel x, y.
    virtual void setCaretPos(int /*x*/, int /*y*/) {}
    // Sends the window WM_TIMER `id` every `milliseconds`; setting it again restarts it.
    virtual void setTimer(TnWindow /*window*/, unsigned /*id*/, unsigned /*milliseconds*/) {}
    // Stops the window's timer `id`; one that does not run is no error.
    virtual void killTimer(TnWindow /*window*/, unsigned /*id*/) {}
    // The user's caret blink time in milliseconds, the period of the blink timer.
    virtual unsigned caretBlinkTime() { return 530; }
    // The cell size (1 at least) that fits the grid into the client area; 1 narrower but for 3270 and 5250.
    virtual void gridSizeFromClient(int /*session*/, int* width, int* height) { *width = 8; *height = 12; }
    // Makes the font, 0 when it cannot; `metrics` (when given) as measured in the window's device context.
    virtual FontHandle createFont(const TermLogFont& /*logfont*/, TnWindow /*window*/, TermTextMetric* /*metrics*/) {
        return 0;
    }
    // The LOGFONT a font of createFont was made from; false for 0 or an unknown font.
    virtual bool fontLogFont(FontHandle /*font*/, TermLogFont* /*logfont*/) { return false; }
    // Deletes a font of createFont; 0 does nothing.
    virtual void deleteFont(FontHandle /*font*/) {}
    virtual ~TerminalWindow() = default;
};

// The telnet program around the sessions: its main window, configuration folder and
// status line, the nicknames in use, the marks, the session windows' menus and their
// life. Defaults do nothing.
struct ProgramShell {
    // The main window, owner of the error boxes and of the blink timer; null before it exists.
    virtual TnWindow mainWindow() { return nullptr; }
    // The configuration folder, the value of ETC as the program found it; never null.
    virtual const char* configDirectory() { return ""; }
    // Shows the text in the status line's panel (control 301); nothing while there is no status line.
    virtual void setStatusText(const char* /*text*/) {}
    // Takes the nickname off the list of nicknames in use; one not on it changes nothing.
    virtual void removeNickname(const char* /*nickname*/) {}
    // Inverts the session's marked cells in the window when a mark is shown; twice puts the pixels back.
    virtual void invertMark(TnWindow /*window*/, int /*session*/) {}
    // Takes a shown mark off the window and forgets it; without a mark nothing happens.
    virtual void clearMark(TnWindow /*window*/, int /*session*/) {}
    // Deletes item `id` of pop-up `popup` of the window's menu; nothing without that menu, pop-up or item.
    virtual void removeMenuItem(TnWindow /*window*/, int /*popup*/, unsigned /*id*/) {}
    // Appends the string item `id` to pop-up `popup` of the window's menu; nothing without the menu or pop-up.
    virtual void appendMenuItem(TnWindow /*window*/, int /*popup*/, unsigned /*id*/, const char* /*text*/) {}
    // Sets or clears the check mark of item `id` of pop-up `popup`; nothing without the menu or pop-up.
    virtual void checkMenuItem(TnWindow /*window*/, int /*popup*/, unsigned /*id*/, bool /*checked*/) {}
    // After a grid resize: WM_SIZE to a maximised window, else sized to columns x rows cells within the screen.
    virtual void fitWindowToScreen(TnWindow /*window*/, int /*session*/) {}
    // Stores the session index (0-7) in word 0 of the window bytes.
    virtual void setWindowSession(TnWindow /*window*/, int /*session*/) {}
    // The session index in word 0 of the window bytes; 0 when the word holds no index 0-7.
    virtual int windowSession(TnWindow /*window*/) { return 0; }
    // True while the window exists.
    virtual bool isWindow(TnWindow /*window*/) { return true; }
    // Destroys the window; its WM_DESTROY has run when this returns.
    virtual void destroyWindow(TnWindow /*window*/) {}
    // Shows the window where it stands, in its present size.
    virtual void showWindow(TnWindow /*window*/) {}
    // The default window procedure's handling of a message (a key no emulator took).
    virtual intptr_t defWindowProc(TnWindow, unsigned, uintptr_t, intptr_t) { return 0; }
    virtual ~ProgramShell() = default;
};

// What the system gives every program: message boxes, the bell, the keyboard's state and
// code page, and the hourglass. Defaults do nothing.
struct SystemServices {
    // A modal message box through the program's presenter; the button pressed (TN_IDOK, TN_IDYES ...).
    virtual int messageBox(TnWindow /*owner*/, const char* /*text*/, const char* /*caption*/,
                           unsigned /*type*/) { return TN_IDOK; }
    // The default system sound, not waited for.
    virtual void beep() {}
    // GetKeyState of the key now: bit 0 its toggle state, bit 15 held down.
    virtual int keyState(int /*virtualKey*/) { return 0; }
    // The OEM code page the keyboard's characters come in (437 on a US system).
    virtual int keyboardCodePage() { return 437; }
    // The character in the OEM code page (AnsiToOem of one character).
    virtual unsigned char ansiToOem(unsigned char c) { return c; }
    // Shows the wait cursor and disables the window until hourglassOff; returns the cursor to give back.
    virtual uintptr_t hourglassOn(TnWindow /*window*/) { return 0; }
    // Ends hourglassOn: the cursor back, the window enabled and the focus where it was.
    virtual void hourglassOff(TnWindow /*window*/, uintptr_t /*cursor*/) {}
    virtual ~SystemServices() = default;
};

struct EngineSeams {
    TelnetSockets* sockets;
    BlockMemory* memory;
    TerminalWindow* terminal;
    ProgramShell* shell;
    SystemServices* system;
};

// Installs the seams; returns the previous ones. A null terminal window, shell or system
// stands for one that does nothing.
EngineSeams Engine_Install(const EngineSeams& seams);
TelnetSockets& EngineSockets();
BlockMemory& EngineMemory();
TerminalWindow& EngineTerminal();
ProgramShell& EngineShell();
SystemServices& EngineSystem();

// Unlock a block as often as its lock count says, then free it; 0 does nothing.
void FreeGlobalBlock(BlockHandle block);
void FreeLocalBlock(BlockHandle block);
