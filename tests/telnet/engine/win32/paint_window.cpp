// A session window on the test display painting a fixture grid through the real painter:
// colours, bold, underline, box drawing, 5250 separators and a blinking cell. It says where
// its client area is and its cell size, toggles the blink once when the driver asks
// (file "<dir>/toggle"), answers "<dir>/toggled", and ends when "<dir>/done" appears.
//   paint_window DIR [--benchmark FRAMES]
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "telnet/engine/BlinkList.h"
#include "telnet/engine/CharMaps.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "telnet/engine/win32/Win32Seams.h"
#include "telnet/shell/SessionShell.h"
#include "telnet/shell/win32/TerminalStart.h"

namespace {
// The directory from the command line, where the driver and this program leave files for each
// other.
std::string gDir;
HWND gMain, gSession;
// The "toggle" file stays in place after it is seen, so without this flag each timer tick would
// flip the blink again.
bool gToggled = false;

struct QuietTerminal : Win32TerminalWindow {
    // The blink timer is driven by the driver's file, so that each phase can be looked at.
    void setTimer(TnWindow, unsigned, unsigned) override {}
    void killTimer(TnWindow, unsigned) override {}
};
QuietTerminal gTerminal;
// Every window counts as session 0, the one record this program fills.
struct OneSessionShell : Win32Shell {
    int windowSession(TnWindow) override { return 0; }
};
OneSessionShell gShell;

bool Exists(const char* name) {
    return GetFileAttributesA((gDir + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each caller must unlock the handle again when it has finished with the pointer.
Cell* LockCells() {
    return static_cast<Cell*>(EngineMemory().globalLock(LiveSessions[0].CellsHandle));
}

// Text is laid into one flat array with no clipping: row 2, column 12 of a 40-column grid starts
// at cell 92, and a text too long for its row would run into the next. The cast to an unsigned
// byte keeps box codes such as 196 from turning negative.
void Put(Cell* cells, int columns, int row, int column, const char* text, uint16_t attribute) {
    for (int i = 0; text[i]; ++i)
        ScreenPutCell(static_cast<uint8_t>(text[i]), attribute, 0, row * columns + column + i, cells);
}

// The fixture: 40 x 8 cells.
void FillGrid(SessionRecord& r) {
    r.Columns = 40, r.Rows = 8;
    r.CellsHandle = EngineMemory().globalAlloc(sizeof(Cell) * 40 * 8);
    Cell* cells = LockCells();
    ScreenClearAll(ToTnWindow(gSession), 40, 8, 0, cells, 0, 7, 0);
    // The high digit of an attribute is the text colour and the low digit the background. So 0x70
    // is white on black, 0x14 is red on blue, and spaces in 0x02 show only green.
    Put(cells, 40, 0, 0, "Plain", 0x70);
    Put(cells, 40, 0, 6, "Bold", 0x70 | ATTR_BOLD);
    Put(cells, 40, 0, 11, "Under", 0x70 | ATTR_UNDERLINE);
    Put(cells, 40, 0, 17, "Red on blue", 0x14);
    Put(cells, 40, 0, 29, "    ", 0x02);                     // a green block: background only
    // Box drawing in code page 437: a frame with a horizontal line across cells.
    const unsigned char top[] = {218, 196, 196, 196, 196, 194, 196, 196, 191, 0};
    const unsigned char mid[] = {179, 'b', 'o', 'x', ' ', 179, ' ', ' ', 179, 0};
    const unsigned char bottom[] = {192, 196, 196, 196, 196, 193, 196, 196, 217, 0};
    // Just the top edge of a double-line frame. Like the others it ends in a 0, which is what
    // stops Put.
    const unsigned char doubled[] = {201, 205, 205, 205, 187, 0};
    Put(cells, 40, 2, 0, reinterpret_cast<const char*>(top), 0x70);
    Put(cells, 40, 3, 0, reinterpret_cast<const char*>(mid), 0x70);
    Put(cells, 40, 4, 0, reinterpret_cast<const char*>(bottom), 0x70);
    Put(cells, 40, 2, 12, reinterpret_cast<const char*>(doubled), 0x60);
    // Column separators (style 1) under a field.
    Put(cells, 40, 6, 0, "FIELD", 0x20 | ATTR_COLUMN_SEPARATOR);
    // A blinking cell.
    Put(cells, 40, 6, 10, "X", 0x30 | ATTR_BLINK);
    // This comes after the last Put, since the blink list has to reflect the cells as they finally
    // stand.
    BlinkRebuild(0, cells);
    EngineMemory().globalUnlock(r.CellsHandle);
}

LRESULT CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        SessionPaint(window, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        if (!gToggled && Exists("toggle")) {
            gToggled = true;
            Cell* cells = LockCells();
            BlinkToggle(gSession, cells, BlinkListHead(0), 0);
            EngineMemory().globalUnlock(LiveSessions[0].CellsHandle);
            // GDI may hold drawing calls back in a batch. They must reach the display before the
            // answer file appears, or the driver could capture the old phase.
            GdiFlush();
            // The file stays empty; its existence is the whole answer.
            FILE* f = fopen((gDir + "\\toggled").c_str(), "w");
            if (f)
                fclose(f);
        }
        // Tested after the toggle, so if both files are found in one tick the blink is still
        // flipped and answered before the program ends.
        if (Exists("done"))
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    gDir = argv[1];
    // With the option missing, or a count that is not a number, frames is 0 and the program runs
    // for the driver instead.
    int frames = argc > 3 && strcmp(argv[2], "--benchmark") == 0 ? atoi(argv[3]) : 0;
    Engine_InstallWin32(&gTerminal, &gShell);
    if (!LiveSessionsAllocate())
        return 2;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA c = {};
    c.lpfnWndProc = MainProc;
    c.hInstance = instance;
    c.lpszClassName = "PaintMain";
    RegisterClassA(&c);
    c.lpfnWndProc = SessionProc;
    // Two extra bytes hold one window word, which is set to the session number after the window is
    // created.
    c.cbWndExtra = 2;
    c.lpszClassName = "PaintSession";
    RegisterClassA(&c);
    // This window is not made visible. It exists to own the terminal resources and to receive the
    // timer.
    gMain = CreateWindowA("PaintMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, instance, nullptr);
    char programDir[MAX_PATH];
    ProgramDirectory(programDir, sizeof programDir);
    if (TerminalResourcesStart(gMain, programDir, "") != 0)
        return 2;
    // The lower left of the shared test display, clear of other tests' windows and of the
    // centred message boxes.
    const int left = 20, top = 620;
    // A popup has no frame, so the client area starts at the window's corner. The size is
    // provisional until the fonts have given the cell size.
    gSession = CreateWindowA("PaintSession", "cells", WS_POPUP | WS_VISIBLE, left, top, 400, 200, nullptr, nullptr,
                             instance, nullptr);
    SetWindowWord(gSession, 0, 0);
    SessionRecord& r = LiveSessions[0];
    r.Window = ToTnWindow(gSession);
    r.Emulator = &EmulatorTable[EM_VT220];
    r.EmulatorIndex = EM_VT220;
    r.VtBackground = 0, r.VtForeground = 7;
    r.ColumnSeparatorStyle = 1;
    r.BlinkPhase = 1;   // the next tick hides
    r.HScrollPos = r.VScrollPos = -1;
    uint8_t map[512];
    // The map is a local array of main, so the record may point to it only while main runs; the
    // pointer is cleared before the sessions are freed. It is attached before the build call,
    // which is given nothing but the session number.
    r.DisplayMap = map;
    BuildCharMap437(0);
    // The cell size used for the window and for the READY line is known only after this call.
    SelectSessionFonts(ToTnWindow(gSession), 8, 13);
    FillGrid(r);
    // The view ends are inclusive, so 40 columns and 8 rows give 39 and 7.
    r.ViewEndColumn = static_cast<int16_t>(r.Columns - 1), r.ViewEndRow = static_cast<int16_t>(r.Rows - 1);
    // The added 20 and 10 pixels leave a strip to the right of and below the grid. With cells of 9
    // by 13 the window is 380 by 114.
    SetWindowPos(gSession, HWND_TOPMOST, left, top, r.CellWidth * r.Columns + 20, r.CellHeight * r.Rows + 10,
                 SWP_SHOWWINDOW);
    // Sends the paint message straight to the window procedure, without a message loop. The record
    // must be complete by now, and the first picture is drawn before READY is printed.
    UpdateWindow(gSession);

    if (frames > 0) {
        // A full 80 x 24 screen of mixed attributes, painted again and again.
        FreeGlobalBlock(r.CellsHandle);
        r.Columns = 80, r.Rows = 24;
        r.CellsHandle = EngineMemory().globalAlloc(sizeof(Cell) * 80 * 24);
        Cell* cells = LockCells();
        for (int i = 0; i < 80 * 24; ++i) {
            // The text colour changes every 7 cells and the background every 13, so runs of one
            // attribute stay short and the painter has to break its output often. Cell 100 gets
            // text colour 6 and background 1, or 0x61.
            uint16_t attribute = static_cast<uint16_t>(((i / 7) % 8) << 4 | ((i / 13) % 3));
            if (i % 17 == 0) attribute |= ATTR_BOLD;
            if (i % 23 == 0) attribute |= ATTR_UNDERLINE;
            // Every fifth cell is a horizontal line piece, mixing box drawing into the letters.
            cells[i] = Cell{static_cast<uint8_t>(i % 5 == 0 ? 196 : 'A' + i % 26), attribute, 1};
        }
        SetWindowPos(gSession, nullptr, 0, 0, r.CellWidth * 80, r.CellHeight * 24, SWP_NOMOVE | SWP_NOZORDER);
        // The first paint of the fixture has already raised this counter, so only the difference
        // belongs to the benchmark.
        long before = ScreenPaintTextOuts;
        DWORD start = GetTickCount();
        for (int f = 0; f < frames; ++f)
            ScreenPaintCells(gSession, 0, 0, 79, 23, cells);
        // Flushed before the clock is read, so that drawing still waiting in the batch counts
        // towards the time.
        GdiFlush();
        // The tick counter is coarse and a single frame may measure as 0, so a useful average
        // needs many frames. The unsigned subtraction stays right if the counter wraps.
        DWORD ms = GetTickCount() - start;
        printf("paint benchmark: %d frames of 80x24, %ld TextOut calls per frame, %.2f ms per frame\n", frames,
               (ScreenPaintTextOuts - before) / frames, static_cast<double>(ms) / frames);
        EngineMemory().globalUnlock(r.CellsHandle);
    } else {
        POINT origin = {0, 0};
        ClientToScreen(gSession, &origin);
        printf("READY %ld %ld %d %d\n", origin.x, origin.y, r.CellWidth, r.CellHeight);
        // Output to a pipe is buffered, and the driver would otherwise wait for a line that has
        // not left this process.
        fflush(stdout);
        // The driver's files are looked for every 50 ms, by the timer branch of MainProc.
        SetTimer(gMain, 1, 50, nullptr);
        MSG msg;
        // The loop ends on the quit message, which gives 0, and also on an error, which gives -1.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The record is a reference into the session table, so everything it owns is released before
    // the table itself goes.
    BlinkClear(0);
    FreeLocalBlock(r.BlinkListHandle);
    DeleteSessionFonts(&r);
    FreeGlobalBlock(r.CellsHandle);
    r.DisplayMap = nullptr;
    DestroyWindow(gSession);
    TerminalResourcesEnd(programDir);
    LiveSessionsFree();
    return 0;
}
