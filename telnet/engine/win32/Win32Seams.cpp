// WinSock 1.1, Windows memory, the window calls and the system services behind the
// engine's seams.
#include <winsock.h>

#include "Win32Seams.h"

#include <stdlib.h>

#include "Hourglass.h"
#include "platform/win32/Presenter.h"
#include "ScreenPaint.h"
#include "SessionConnect.h"
#include "telnet/shell/include/SessionRecord.h"

namespace {
// Passes the engine's socket, memory, window, shell and system calls on to Win32 and WinSock,
// converting opaque handles and structures at the border. The socket, memory and system objects
// are static instances here, while the terminal window and shell come from the caller;
// Engine_InstallWin32 hands all five to the engine. The session number is kept in the window
// itself, where windowSession reads what setWindowSession stored. Painting goes on to
// ScreenPaintCells and connecting to SessionConnect, which may run modal dialogs before it
// returns.
class WinsockSockets : public TelnetSockets {
public:
    int recv(TnSocket s, void* buffer, int length, int flags) override {
        return ::recv(static_cast<SOCKET>(s), static_cast<char*>(buffer), length, flags);
    }
    int send(TnSocket s, const void* data, int length, int flags) override {
        return ::send(static_cast<SOCKET>(s), static_cast<const char*>(data), length, flags);
    }
    int lastError() override { return WSAGetLastError(); }
    void setLastError(int error) override { WSASetLastError(error); }
    int setNonBlocking(TnSocket s, unsigned long on) override {
        return ioctlsocket(static_cast<SOCKET>(s), FIONBIO, &on);
    }
    // The count is zeroed first, so a failing call does not leave an old value in it.
    int bytesWaiting(TnSocket s, unsigned long* count) override {
        *count = 0;
        return ioctlsocket(static_cast<SOCKET>(s), FIONREAD, count);
    }
    int asyncSelect(TnSocket s, TnWindow window, unsigned message, long events) override {
        return WSAAsyncSelect(static_cast<SOCKET>(s), ToHwnd(window), message, events);
    }
    int close(TnSocket s) override { return closesocket(static_cast<SOCKET>(s)); }
    // Only looks: the range TNM_SOCKET to TNM_SOCKET filters for that message, and PM_NOREMOVE
    // leaves it queued for the window.
    bool socketMessageQueued(TnWindow window) override {
        MSG msg;
        return PeekMessageA(&msg, ToHwnd(window), TNM_SOCKET, TNM_SOCKET, PM_NOREMOVE | PM_NOYIELD) != 0;
    }
    bool post(TnWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) override {
        return PostMessageA(ToHwnd(window), message, wParam, lParam) != 0;
    }
    // On -1 the window has been destroyed and its handle must not be used again.
    int connect(TnWindow window) override { return SessionConnect(ToHwnd(window)); }
};

// Global and Local blocks are moveable: a pointer from a lock holds only until the matching
// unlock, so locks and unlocks must balance. Free a block through the same family that allocated
// it. New blocks of all three families start zeroed.
class WindowsMemory : public BlockMemory {
public:
    BlockHandle globalAlloc(size_t size) override {
        return reinterpret_cast<BlockHandle>(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    }
    void* globalLock(BlockHandle b) override { return GlobalLock(reinterpret_cast<HGLOBAL>(b)); }
    void globalUnlock(BlockHandle b) override { GlobalUnlock(reinterpret_cast<HGLOBAL>(b)); }
    unsigned globalLockCount(BlockHandle b) override {
        // The flags word also carries other bits, so the mask is needed to get the bare lock
        // count.
        return GlobalFlags(reinterpret_cast<HGLOBAL>(b)) & GMEM_LOCKCOUNT;
    }
    void globalFree(BlockHandle b) override { GlobalFree(reinterpret_cast<HGLOBAL>(b)); }
    BlockHandle localAlloc(size_t size) override {
        return reinterpret_cast<BlockHandle>(LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size));
    }
    void* localLock(BlockHandle b) override { return LocalLock(reinterpret_cast<HLOCAL>(b)); }
    void localUnlock(BlockHandle b) override { LocalUnlock(reinterpret_cast<HLOCAL>(b)); }
    unsigned localLockCount(BlockHandle b) override {
        return LocalFlags(reinterpret_cast<HLOCAL>(b)) & LMEM_LOCKCOUNT;
    }
    void localFree(BlockHandle b) override { LocalFree(reinterpret_cast<HLOCAL>(b)); }
    // May be more than was asked for, since Windows can round a block up.
    size_t globalSize(BlockHandle b) override { return GlobalSize(reinterpret_cast<HGLOBAL>(b)); }
    // A request for 0 bytes still allocates one, so null means failure alone.
    void* heapAlloc(size_t size) override { return calloc(1, size ? size : 1); }
    void heapFree(void* block) override { free(block); }
};

// The engine is given the addresses of these objects, hence their static lifetime.
WinsockSockets winsock;
WindowsMemory windowsMemory;
Win32System windowsSystem;
}  // namespace

// A null rect marks the whole client area for repainting.
void Win32TerminalWindow::invalidateRect(TnWindow window, const TnRect* rect, bool erase) {
    if (rect == nullptr) {
        InvalidateRect(ToHwnd(window), nullptr, erase);
        return;
    }
    RECT r = {rect->left, rect->top, rect->right, rect->bottom};
    InvalidateRect(ToHwnd(window), &r, erase);
}

void Win32TerminalWindow::updateWindow(TnWindow window) {
    UpdateWindow(ToHwnd(window));
}

int Win32TerminalWindow::paintCells(TnWindow window, int firstColumn, int firstRow, int lastColumn, int lastRow,
                                    Cell* cells) {
    ScreenPaintCells(ToHwnd(window), firstColumn, firstRow, lastColumn, lastRow, cells);
    return 1;
}

// The colour is used as a COLORREF, with red in the low byte: 0x0000FF is pure red. If no brush
// can be made, the stock black one fills instead; being a stock object, it is not deleted.
void Win32TerminalWindow::fillRect(TnWindow window, const TnRect& rect, uint32_t rgb) {
    HWND hwnd = ToHwnd(window);
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(rgb);
    RECT r = {rect.left, rect.top, rect.right, rect.bottom};
    FillRect(dc, &r, brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (brush)
        DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// Imitates a dragged scroll thumb: position 5 puts 5 in the high word of wParam, so only 16 bits
// of it survive. The message is sent, not posted, so the window has handled it on return.
void Win32TerminalWindow::scrollView(TnWindow window, bool vertical, int position) {
    SendMessageA(ToHwnd(window), vertical ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)), 0);
}

// The null bitmap gives a solid caret. A new caret starts hidden and needs showCaret, and it
// replaces any caret the thread's windows had before.
void Win32TerminalWindow::createCaret(TnWindow window, int width, int height) {
    CreateCaret(ToHwnd(window), nullptr, width, height);
}

// Hiding is cumulative: two calls need two of showCaret before the caret is visible again.
void Win32TerminalWindow::hideCaret(TnWindow window) {
    HideCaret(ToHwnd(window));
}

void Win32TerminalWindow::showCaret(TnWindow window) {
    ShowCaret(ToHwnd(window));
}

void Win32TerminalWindow::setCaretPos(int x, int y) {
    SetCaretPos(x, y);
}

// With no callback, the ticks arrive as WM_TIMER messages; setting an id already in use on the
// window restarts that timer.
void Win32TerminalWindow::setTimer(TnWindow window, unsigned id, unsigned milliseconds) {
    SetTimer(ToHwnd(window), id, milliseconds, nullptr);
}

void Win32TerminalWindow::killTimer(TnWindow window, unsigned id) {
    KillTimer(ToHwnd(window), id);
}

unsigned Win32TerminalWindow::caretBlinkTime() {
    return GetCaretBlinkTime();
}

// The caller owns the font and gives it back through deleteFont. Metrics may be null, and they
// stay untouched when the font or its measuring fails; a failed font returns 0.
FontHandle Win32TerminalWindow::createFont(const TermLogFont& logfont, TnWindow window, TermTextMetric* metrics) {
    LOGFONTA lf;
    ToLogFontA(logfont, &lf);
    HFONT font = CreateFontIndirectA(&lf);
    if (font != nullptr && metrics != nullptr) {
        HWND hwnd = ToHwnd(window);
        HDC dc = GetDC(hwnd);
        // Metrics are read from the font selected in a device context. The old font goes back in
        // before the release, so the new one is not left selected and can be deleted later.
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm;
        if (GetTextMetricsA(dc, &tm))
            FromTextMetricA(tm, metrics);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
    }
    return reinterpret_cast<FontHandle>(font);
}

// On false, for a zero or unusable handle, logfont is left unchanged.
bool Win32TerminalWindow::fontLogFont(FontHandle font, TermLogFont* logfont) {
    LOGFONTA lf;
    if (font == 0 || GetObjectA(reinterpret_cast<HFONT>(font), sizeof lf, &lf) == 0)
        return false;
    FromLogFontA(lf, logfont);
    return true;
}

void Win32TerminalWindow::deleteFont(FontHandle font) {
    if (font != 0)
        DeleteObject(reinterpret_cast<HFONT>(font));
}

namespace {
// The popup is counted by position from 0 along the menu bar. Without a menu, or without that
// popup, the result is null and the three callers below do nothing.
HMENU Popup(TnWindow window, int popup) {
    HMENU menu = GetMenu(ToHwnd(window));
    return menu != nullptr ? GetSubMenu(menu, popup) : nullptr;
}
}  // namespace

void Win32Shell::removeMenuItem(TnWindow window, int popup, unsigned id) {
    if (HMENU menu = Popup(window, popup))
        DeleteMenu(menu, id, MF_BYCOMMAND);
}

void Win32Shell::appendMenuItem(TnWindow window, int popup, unsigned id, const char* text) {
    if (HMENU menu = Popup(window, popup))
        AppendMenuA(menu, MF_STRING, id, text);
}

void Win32Shell::checkMenuItem(TnWindow window, int popup, unsigned id, bool checked) {
    if (HMENU menu = Popup(window, popup))
        CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void Win32Shell::fitWindowToScreen(TnWindow window, int session) {
    HWND hwnd = ToHwnd(window);
    if (IsZoomed(hwnd)) {
        RECT client;
        GetClientRect(hwnd, &client);
        // A maximized window keeps its size, so a WM_SIZE is posted to make it lay itself out
        // again. The client rectangle starts at 0,0, so right and bottom are its width and height.
        PostMessageA(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(client.right, client.bottom));
        return;
    }
    const SessionRecord& record = LiveSessions[session];
    // The client area the whole grid needs: 80 columns by 24 rows of 8 by 16 pixel cells give 640
    // by 384. AdjustWindowRectEx then grows it by borders, caption and menu, which can make left
    // and top negative.
    RECT want = {0, 0, record.Columns * record.CellWidth, record.Rows * record.CellHeight};
    AdjustWindowRectEx(&want, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    RECT now;
    GetWindowRect(hwnd, &now);
    POINT origin = {now.left, now.top};
    HWND parent = GetParent(hwnd);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates. The clipping below still uses the screen ones.
    if (parent != nullptr)
        ScreenToClient(parent, &origin);
    int width = want.right - want.left, height = want.bottom - want.top;
    // Clipped to the screen from where the window stands.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // With the left edge at 200, a width of 1000 and a screen of 1024, the width becomes 824.
    if (now.left + width > screenWidth)
        width = screenWidth - now.left;
    if (now.top + height > screenHeight)
        height = screenHeight - now.top;
    SetWindowPos(hwnd, nullptr, origin.x, origin.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Shell::setWindowSession(TnWindow window, int session) {
    // Stored in the window's extra bytes, so its class must reserve at least two of them.
    SetWindowWord(ToHwnd(window), 0, static_cast<WORD>(session));
}

int Win32Shell::windowSession(TnWindow window) {
    int session = GetWindowWord(ToHwnd(window), 0);
    // Keeps the result a valid index from 0 to 7. A stored -1 reads back as 65535 and becomes 0,
    // so 0 can also stand for an unusable number.
    return session >= 0 && session < 8 ? session : 0;
}

bool Win32Shell::isWindow(TnWindow window) {
    return IsWindow(ToHwnd(window)) != 0;
}

void Win32Shell::destroyWindow(TnWindow window) {
    DestroyWindow(ToHwnd(window));
}

void Win32Shell::showWindow(TnWindow window) {
    ShowWindow(ToHwnd(window), SW_SHOW);
}

intptr_t Win32Shell::defWindowProc(TnWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProcA(ToHwnd(window), message, wParam, lParam);
}

int Win32System::messageBox(TnWindow owner, const char* text, const char* caption, unsigned type) {
    return Present_MessageBox(ToHwnd(owner), text, caption, type);
}

void Win32System::beep() {
    MessageBeep(0);
}

// The result is negative while the key is down, and its low bit is the toggle state. It follows
// the messages the thread has taken from its queue, not the key at this instant.
int Win32System::keyState(int virtualKey) {
    return GetKeyState(virtualKey);
}

int Win32System::keyboardCodePage() {
    return static_cast<int>(GetKBCodePage());
}

// Converts exactly one byte by length. The casts carry codes above 127 through signed char and
// back.
unsigned char Win32System::ansiToOem(unsigned char c) {
    char in[2] = {static_cast<char>(c), 0}, out[2] = {0, 0};
    CharToOemBuffA(in, out, 1);
    return static_cast<unsigned char>(out[0]);
}

// Keep the returned cursor and pass it to hourglassOff.
uintptr_t Win32System::hourglassOn(TnWindow window) {
    return reinterpret_cast<uintptr_t>(HourglassOn(ToHwnd(window)));
}

void Win32System::hourglassOff(TnWindow window, uintptr_t cursor) {
    HourglassOff(ToHwnd(window), reinterpret_cast<HCURSOR>(cursor));
}

void Engine_InstallWin32(TerminalWindow* terminal, ProgramShell* shell) {
    // The values go by position: sockets, memory, terminal, shell, system.
    Engine_Install({&winsock, &windowsMemory, terminal, shell, &windowsSystem});
}
