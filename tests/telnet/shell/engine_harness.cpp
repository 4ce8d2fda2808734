// The engine harness: a main window and one session window that call the engine's
// steps as the telnet program does, with the idle drain in the message loop and
// recording emulator rows. Settings and a list of steps come from the command line;
// what was received is dumped at the end. Exit 0 when every step held.
//
//   engine_harness --host H (--port P | --server-env VAR) [--choice1 N] [--choice2 N]
//       [--choice3 N] [--etc DIR] [--config FILE] [--trace FILE] [--compare-trace GOLDEN]
//       [--recvbuff N] [--dump FILE] [--timeout S] STEP...
//   steps: --wait TEXT, --send TEXT, --command 101..104, --index N, --phase N,
//          --eor N, --sleep MS, --closed.  TEXT takes \r \n \\ \xHH.
// The 3270 row is always the real emulator (its record end is); --eor N waits until the
// host's Nth IAC EOR has been read and parsed. With --emulator the vt100, vt220, ansi, hft,
// tty and 5250 rows are the real emulators too (without it the 5250 row records, over a
// real block), placed with --at X,Y; --col132 sets TN5250Col132Em1; --boxes keeps message
// boxes (dumped with --grid) instead of showing them; then also:
//          --screen TEXT  wait until data came after the last key, the session is idle
//                         and the grid shows TEXT;
//          --grid FILE    dump the grid (characters, attributes, erase words, cursor), and
//                         while the 3270 emulator runs its state (Tn3270Dump) and cell size,
//                         while the 5250 one runs its block (Tn5250Dump), the window fits
//                         and the boxes kept;
//          --type TEXT    each character as a typed character through EmulatorKey;
//          --key VK[,MODIFIERS[,KEYNUMBER]]  one key message through EmulatorKey;
//          --shot NAME    print "SHOT NAME" and wait (10 s at most) for the file NAME.done;
//          --walk ITEM[:A,B..]  vttest: choose ITEM of its main menu, dump every screen
//                         that says "Push <RETURN>" into --grid-dir as ITEM-N.grid and
//                         answer it, choose A, B ... in its submenu and then 0, until the
//                         main menu is back.
// It starts as the program does: TCPTRML.FON from its own directory, the font lists, and
// termela.vkp from --etc.
#include <winsock.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "telnet/blockmode/Tn3270State.h"
#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecvPool.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/TelnetParse.h"
#include "telnet/engine/VtState.h"
#include "telnet/engine/win32/Hourglass.h"
#include "telnet/engine/win32/ScreenPaint.h"
#include "telnet/engine/win32/Win32Seams.h"
#include "telnet/shell/SessionShell.h"
#include "telnet/shell/win32/TerminalStart.h"
#include "tests/telnet/support/Tn3270Dump.h"
#include "tests/telnet/support/Tn5250Dump.h"

namespace {
HWND gMain, gSession;
bool gClosed = false;
std::string gReceived;                 // every byte the emulator was given
std::vector<std::string> gGrid(1);     // the same as lines of text
std::string gStatus;
bool gEmulator = false;            // the real character-mode rows
int (*gRealReceive[EMULATOR_COUNT])(TnWindow, int) = {};
DWORD gLastData = 0;               // when the emulator last got bytes
bool gDataSinceInput = true;       // bytes came after the last key
std::string gGridDir = ".";

struct HarnessShell : Win32Shell {
    std::string etc;
    int fits = 0;   // fitWindowToScreen calls
    TnWindow mainWindow() override { return ToTnWindow(gMain); }
    const char* configDirectory() override { return etc.c_str(); }
    void setStatusText(const char* text) override { gStatus = text; }
    void fitWindowToScreen(TnWindow window, int session) override {
        ++fits;
        Win32Shell::fitWindowToScreen(window, session);
    }
};
HarnessShell gShell;

// Message boxes: shown, or with --boxes kept as "caption: text" and answered OK.
struct HarnessSystem : Win32System {
    bool keep = false;
    std::vector<std::string> boxes;
    int messageBox(TnWindow owner, const char* text, const char* caption, unsigned type) override {
        if (!keep)
            return Win32System::messageBox(owner, text, caption, type);
        boxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
        return TN_IDOK;
    }
};
HarnessSystem gSystem;
Win32TerminalWindow gTerminal;

// The sockets as installed, counting the host's record ends (IAC EOR) as they are read.
struct RecordEndCounter : TelnetSockets {
    TelnetSockets* inner = nullptr;
    long recordEnds = 0;
    int state = 0;   // 0 data, 1 after IAC, 2 the option byte after a verb
    int recv(TnSocket s, void* buffer, int length, int flags) override {
        const int n = inner->recv(s, buffer, length, flags);
        for (int i = 0; i < n; ++i) {
            const uint8_t b = static_cast<const uint8_t*>(buffer)[i];
            if (state == 1 && b == 239)
                ++recordEnds;
            state = state == 1 && b >= 251 && b <= 254 ? 2 : state == 0 && b == 255 ? 1 : 0;
        }
        return n;
    }
    int send(TnSocket s, const void* data, int length, int flags) override { return inner->send(s, data, length, flags); }
    int lastError() override { return inner->lastError(); }
    void setLastError(int error) override { inner->setLastError(error); }
    int setNonBlocking(TnSocket s, unsigned long on) override { return inner->setNonBlocking(s, on); }
    int bytesWaiting(TnSocket s, unsigned long* count) override { return inner->bytesWaiting(s, count); }
    int asyncSelect(TnSocket s, TnWindow w, unsigned message, long events) override {
        return inner->asyncSelect(s, w, message, events);
    }
    int close(TnSocket s) override { return inner->close(s); }
    bool socketMessageQueued(TnWindow w) override { return inner->socketMessageQueued(w); }
    bool post(TnWindow w, unsigned message, uintptr_t wParam, intptr_t lParam) override {
        return inner->post(w, message, wParam, lParam);
    }
    int connect(TnWindow w) override { return inner->connect(w); }
};
RecordEndCounter gSockets;

// Recording rows: each keeps what it receives; the 5250 row holds a real block so that
// its record ends reach it.
int RowOpen(TnWindow window, int session) {
    if (LiveSessions[session].Emulator == &EmulatorTable[EM_5250])
        return Tn5250Open(window, session);
    return 1;
}

int RowClose(TnWindow window, int session) {
    if (EmulatorSlots[session].StateHandle != 0)
        Tn5250Close(window, session);
    return 1;
}

int RowReceive(TnWindow, int session) {
    const SessionRecord& r = LiveSessions[session];
    for (int i = 0; i < r.ReceiveCount; ++i) {
        char c = static_cast<char>(r.ReceiveBuffer[i]);
        gReceived += c;
        if (c == '\n')
            gGrid.emplace_back();
        else if (c != '\r')
            gGrid.back() += c;
    }
    return 1;
}

int RowKey(TnWindow, int, int, int, int, int, int) { return 0; }

// The real emulator, with what it receives kept for --wait.
int RealRowReceive(TnWindow window, int session) {
    const SessionRecord& r = LiveSessions[session];
    gReceived.append(reinterpret_cast<const char*>(r.ReceiveBuffer), static_cast<size_t>(r.ReceiveCount));
    gLastData = GetTickCount();
    gDataSinceInput = true;
    return gRealReceive[r.Emulator - EmulatorTable](window, session);
}

bool CharacterRow(int row) {
    return row == EM_VT100 || row == EM_VT220 || row == EM_ANSI || row == EM_HFT || row == EM_TTY;
}
bool RealRow(int row) { return row == EM_3278 || (gEmulator && (CharacterRow(row) || row == EM_5250)); }

const Cell* LockedCells() {
    const SessionRecord& r = LiveSessions[0];
    return r.CellsHandle ? static_cast<const Cell*>(GlobalLock(reinterpret_cast<HGLOBAL>(r.CellsHandle))) : nullptr;
}

void UnlockCells() {
    const SessionRecord& r = LiveSessions[0];
    if (r.CellsHandle)
        GlobalUnlock(reinterpret_cast<HGLOBAL>(r.CellsHandle));
}

std::string GridRow(const Cell* cells, int row) {
    const SessionRecord& r = LiveSessions[0];
    std::string s;
    for (int c = 0; c < r.Columns; ++c) {
        // A cell never written (the HFT grid starts so) reads as a blank.
        const uint8_t ch = cells[row * r.Columns + c].Character;
        s += static_cast<char>(ch == 0 ? ' ' : ch);
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool GridShows(const std::string& text) {
    const Cell* cells = LockedCells();
    bool found = false;
    for (int row = 0; cells != nullptr && row < LiveSessions[0].Rows && !found; ++row)
        found = GridRow(cells, row).find(text) != std::string::npos;
    UnlockCells();
    return found;
}

bool Idle() {
    return RecvReadyQueue.Head == nullptr && GetTickCount() - gLastData >= 400;
}
int RowPaste(TnWindow, int, const char*) { return 1; }

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char e = s[++i];
        if (e == 'r') out += '\r';
        else if (e == 'n') out += '\n';
        else if (e == '\\') out += '\\';
        else if (e == 'x' && i + 2 < s.size() + 1) {
            out += static_cast<char>(strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += '\\';
            out += e;
        }
    }
    return out;
}

std::string EscapeText(const std::string& s) {
    std::string out;
    char b[8];
    for (unsigned char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 32 || c >= 127) {
            snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else out += static_cast<char>(c);
    }
    return out;
}

std::string EscapeText(const std::string& s);

// The grid as text: size and cursor, each row's characters, runs of cells whose attribute
// is not the VT colour pair, and the protected cells.
void DumpGrid(const std::string& path) {
    const SessionRecord& r = LiveSessions[0];
    FILE* f = fopen(path.c_str(), "w");
    const Cell* cells = LockedCells();
    if (f == nullptr || cells == nullptr) {
        if (f)
            fclose(f);
        UnlockCells();
        return;
    }
    fprintf(f, "grid %dx%d cursor %d,%d\n", r.Columns, r.Rows, r.CursorRow, r.CursorColumn);
    for (int row = 0; row < r.Rows; ++row)
        fprintf(f, "%02d|%s\n", row, EscapeText(GridRow(cells, row)).c_str());
    const bool vt = r.Emulator == &EmulatorTable[EM_VT100] || r.Emulator == &EmulatorTable[EM_VT220];
    const unsigned normal = vt ? static_cast<unsigned>((r.VtForeground & 15) << 4 | (r.VtBackground & 15)) : 0x70;
    fprintf(f, "attributes (normal %02x):\n", normal);
    for (int row = 0; row < r.Rows; ++row) {
        std::string runs;
        for (int c = 0; c < r.Columns;) {
            unsigned a = cells[row * r.Columns + c].Attribute;
            int end = c;
            while (end + 1 < r.Columns && cells[row * r.Columns + end + 1].Attribute == a)
                ++end;
            if (a != normal) {
                char run[32];
                snprintf(run, sizeof run, " %d-%d:%03x", c, end, a);
                runs += run;
            }
            c = end + 1;
        }
        if (!runs.empty())
            fprintf(f, "%02d%s\n", row, runs.c_str());
    }
    // Only the VT220 protects cells from selective erase.
    std::string protectedCells;
    for (int i = 0; vt && i < r.Columns * r.Rows; ++i)
        if (cells[i].EraseWord == 0)
            protectedCells += " " + std::to_string(i / r.Columns) + "," + std::to_string(i % r.Columns);
    if (vt)
        fprintf(f, "protected:%s\n", protectedCells.c_str());
    UnlockCells();
    if (r.Emulator == &EmulatorTable[EM_3278] && EmulatorSlots[0].StateHandle != 0) {
        Tn3270Entry entry(ToTnWindow(gSession), 0);
        // The cell size too: the Query reply's metrics come from it.
        if (entry.State() != nullptr)
            fprintf(f, "3270:\n%scell: %dx%d\n", Tn3270Dump(*entry.State(), r.Translation).c_str(), r.CellWidth,
                    r.CellHeight);
    }
    if (r.Emulator == &EmulatorTable[EM_5250] && EmulatorSlots[0].StateHandle != 0) {
        Tn5250Entry entry(ToTnWindow(gSession), 0);
        if (entry.Block() != nullptr) {
            std::string boxes;
            for (const std::string& box : gSystem.boxes)
                boxes += (boxes.empty() ? "" : "|") + box;
            fprintf(f, "5250:\n%sfits: %d\nboxes: %s\nproblem: %s\n", Tn5250Dump(*entry.Block()).c_str(), gShell.fits,
                    boxes.c_str(), Tn5250BlockProblem(*entry.Block()).c_str());
        }
    }
    fclose(f);
}

void TypeText(const std::string& text) {
    gDataSinceInput = false;
    for (unsigned char c : text)
        EmulatorKey(ToTnWindow(gSession), 0, c, 1, 0, 0, 0, WM_CHAR, 0);
}

struct Step {
    std::string kind, text;
};
std::vector<Step> gSteps;
size_t gStep = 0, gMark = 0;

// The vttest walk: screens dumped so far for the item, the submenu items still to
// choose, and the screen answered last.
struct Walk {
    bool started = false;
    bool leftMenu = false;     // a screen without the main menu came
    int screens = 0;
    std::vector<std::string> submenu;
    size_t nextChoice = 0;
    std::string answered;
} gWalk;
DWORD gShotUntil = 0;

std::string FirstRow() {
    const Cell* cells = LockedCells();
    std::string first;
    for (int row = 0; cells != nullptr && row < LiveSessions[0].Rows && first.empty(); ++row)
        first = GridRow(cells, row);
    UnlockCells();
    return first;
}

std::string GridText() {
    const Cell* cells = LockedCells();
    std::string text;
    for (int row = 0; cells != nullptr && row < LiveSessions[0].Rows; ++row)
        text += GridRow(cells, row) + "\n";
    UnlockCells();
    return text;
}

void Answer(const std::string& keys) {
    gWalk.answered = GridText();
    TypeText(keys);
}

// One turn of a walk: true when the item is done. A screen counts once it differs from
// the one answered last (the echo of the answer alone does not make a new screen), or
// after three idle seconds.
bool WalkTurn(const std::string& step, std::string* failure) {
    const std::string item = step.substr(0, step.find(':'));
    if (!gWalk.started) {
        gWalk = Walk();
        gWalk.started = true;
        for (size_t at = step.find(':'); at != std::string::npos; at = step.find(',', at + 1))
            gWalk.submenu.push_back(step.substr(at + 1, step.find(',', at + 1) - at - 1));
        Answer(item + "\r");
        return false;
    }
    if (!gDataSinceInput || !Idle())
        return false;
    const std::string text = GridText();
    if (text == gWalk.answered && GetTickCount() - gLastData < 3000)
        return false;
    if (text.find("VT100 test program") == std::string::npos) {
        gWalk.leftMenu = true;
    } else if (gWalk.leftMenu) {
        gWalk.started = false;
        return true;
    } else if (GetTickCount() - gLastData < 3000) {
        return false;
    }
    if (GridShows("RETURN")) {   // "Push <RETURN>", "Finish this test with RETURN"
        if (++gWalk.screens > 120) {
            *failure = "more than 120 screens in item " + item;
            return true;
        }
        DumpGrid(gGridDir + "/" + item + "-" + std::to_string(gWalk.screens) + ".grid");
        Answer("\r");
        return false;
    }
    if (GridShows("Enter choice number")) {
        if (gWalk.nextChoice < gWalk.submenu.size())
            Answer(gWalk.submenu[gWalk.nextChoice++] + "\r");
        else
            Answer("0\r");
        return false;
    }
    *failure = "item " + item + " waits for something else: " + FirstRow();
    return true;
}
DWORD gDeadline;
int gExit = -1;
std::string gFailure;

int Number(const std::string& s) { return atoi(s.c_str()); }

void Finish(int code, const std::string& why) {
    if (gExit >= 0)
        return;
    gExit = code;
    gFailure = why;
    if (gSession && IsWindow(gSession))
        DestroyWindow(gSession);
    PostQuitMessage(code);
}

// Runs the steps that can run now; a waiting step stays until its condition holds.
void RunSteps() {
    while (gExit < 0 && gStep < gSteps.size()) {
        const Step& s = gSteps[gStep];
        const SessionRecord& r = LiveSessions[0];
        bool done = true;
        if (s.kind == "wait") {
            size_t at = gReceived.find(s.text, gMark);
            done = at != std::string::npos;
            if (done)
                gMark = at + s.text.size();
        } else if (s.kind == "send") {
            // Echoed only into a character-mode screen: a block-mode one would read it as a record.
            const bool echo = r.Emulator == nullptr || CharacterRow(static_cast<int>(r.Emulator - EmulatorTable));
            EmulatorSend(0, s.text.data(), static_cast<int>(s.text.size()), echo ? 1 : 0);
        } else if (s.kind == "command") {
            int c = Number(s.text);
            if (c == 101) TelnetSendAreYouThere(0);
            else if (c == 102) TelnetSendBreak(0);
            else if (c == 103) TelnetSendInterrupt(0);
            else if (c == 104) TelnetSendAbortOutput(0);
        } else if (s.kind == "index") {
            done = r.EmulatorIndex == Number(s.text) && r.Emulator != nullptr;
        } else if (s.kind == "phase") {
            done = r.NegotiationPhase == Number(s.text);
        } else if (s.kind == "eor") {
            done = gSockets.recordEnds >= Number(s.text) && RecvReadyQueue.Head == nullptr;
        } else if (s.kind == "closed") {
            done = gClosed;
        } else if (s.kind == "screen") {
            done = gDataSinceInput && Idle() && GridShows(s.text);
        } else if (s.kind == "grid") {
            DumpGrid(s.text);
        } else if (s.kind == "type") {
            TypeText(s.text);
        } else if (s.kind == "key") {
            int vk = 0, modifiers = 0, keyNumber = 0;
            sscanf(s.text.c_str(), "%d,%d,%d", &vk, &modifiers, &keyNumber);
            gDataSinceInput = false;
            EmulatorKey(ToTnWindow(gSession), 0, vk, 0, keyNumber, modifiers, 0, WM_KEYDOWN, 0);
        } else if (s.kind == "shot") {
            if (gShotUntil == 0) {
                printf("SHOT %s\n", s.text.c_str());
                fflush(stdout);
                gShotUntil = GetTickCount() + 10000;
            }
            FILE* signal = fopen((s.text + ".done").c_str(), "r");
            done = signal != nullptr || GetTickCount() > gShotUntil;
            if (signal)
                fclose(signal);
            if (done)
                gShotUntil = 0;
        } else if (s.kind == "walk") {
            std::string failure;
            done = WalkTurn(s.text, &failure);
            if (!failure.empty()) {
                Finish(1, failure);
                return;
            }
        } else if (s.kind == "sleep") {
            static DWORD until = 0;
            if (until == 0)
                until = GetTickCount() + static_cast<DWORD>(Number(s.text));
            done = GetTickCount() >= until;
            if (done)
                until = 0;
        }
        if (!done) {
            if (gClosed && s.kind != "closed")
                Finish(1, "the session closed before step " + std::to_string(gStep + 1) + " (" + s.kind + " " +
                              EscapeText(s.text) + ")");
            return;
        }
        ++gStep;
    }
    if (gExit < 0 && gStep == gSteps.size())
        Finish(0, "");
}

LRESULT CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SessionWindowCreate(ToTnWindow(window), 0);
        return 0;
    case TNM_SOCKET:
        if (SessionWindowSocket(ToTnWindow(window), wParam, lParam))
            return 0;
        break;
    case TNM_DESTROYSESSION:
        SessionWindowDestroyRequest(ToTnWindow(window));
        return 0;
    case WM_PAINT:
        if (!IsIconic(window)) {
            SessionPaint(window, 0);
            return 0;
        }
        break;
    case WM_DESTROY:
        SessionWindowDestroy(ToTnWindow(window));
        gClosed = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (GetTickCount() > gDeadline)
            Finish(1, "timed out at step " + std::to_string(gStep + 1));
        else
            RunSteps();
        return 0;
    case WM_SETCURSOR:
        if (HourglassSetCursor(window))
            return TRUE;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool MessageWaiting() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

std::string PortFromServerEnv(const char* variable) {
    const char* dir = getenv(variable);
    if (dir == nullptr)
        return "";
    std::ifstream env(std::string(dir) + "/server.env");
    for (std::string line; std::getline(env, line);)
        if (line.rfind("PORT=", 0) == 0)
            return line.substr(5);
    return "";
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", port, dump = "harness.dump", trace, compare;
    std::string choices[3] = {"vt220", "vt100", "tty"};
    std::string config;
    int recvBuff = 50, timeout = 30, atX = 0, atY = 0;
    bool col132 = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--closed") {
            gSteps.push_back({"closed", ""});
            continue;
        }
        if (a == "--emulator") {
            gEmulator = true;
            continue;
        }
        if (a == "--col132") {
            col132 = true;
            continue;
        }
        if (a == "--boxes") {
            gSystem.keep = true;
            continue;
        }
        ++i;
        if (a == "--host") host = v;
        else if (a == "--port") port = v;
        else if (a == "--server-env") port = PortFromServerEnv(v.c_str());
        else if (a == "--choice1") choices[0] = v;
        else if (a == "--choice2") choices[1] = v;
        else if (a == "--choice3") choices[2] = v;
        else if (a == "--etc") gShell.etc = v;
        else if (a == "--config") config = v;
        else if (a == "--trace") trace = v;
        else if (a == "--compare-trace") compare = v;
        else if (a == "--recvbuff") recvBuff = Number(v);
        else if (a == "--dump") dump = v;
        else if (a == "--grid-dir") gGridDir = v;
        else if (a == "--at") sscanf(v.c_str(), "%d,%d", &atX, &atY);
        else if (a == "--timeout") timeout = Number(v);
        else if (a == "--wait" || a == "--send" || a == "--screen" || a == "--type")
            gSteps.push_back({a.substr(2), Unescape(v)});
        else if (a == "--command" || a == "--index" || a == "--phase" || a == "--eor" || a == "--sleep" ||
                 a == "--grid" || a == "--key" || a == "--shot" || a == "--walk")
            gSteps.push_back({a.substr(2), v});
        else {
            fprintf(stderr, "engine_harness: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (port.empty() || port.size() > 4) {
        fprintf(stderr, "engine_harness: a port of one to four digits is needed (got '%s')\n", port.c_str());
        return 2;
    }

    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        return 2;
    Engine_InstallWin32(&gTerminal, &gShell);
    gSockets.inner = &EngineSockets();
    Engine_Install({&gSockets, &EngineMemory(), &EngineTerminal(), &EngineShell(), &gSystem});
    if (!LiveSessionsAllocate() || !RecvPoolAllocate(recvBuff)) {
        fprintf(stderr, "engine_harness: out of memory\n");
        return 2;
    }
    for (int i = 0; i < EMULATOR_COUNT; ++i) {
        EmulatorEntry& row = EmulatorTable[i];
        if (RealRow(i)) {
            gRealReceive[i] = row.Receive;
            row.Receive = RealRowReceive;
            continue;
        }
        row.Open = RowOpen;
        row.Close = RowClose;
        row.Receive = RowReceive;
        row.Key = RowKey;
        row.Paste = RowPaste;
    }

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA mainClass = {};
    mainClass.lpfnWndProc = MainProc;
    mainClass.hInstance = instance;
    mainClass.lpszClassName = "HarnessMain";
    RegisterClassA(&mainClass);
    WNDCLASSA sessionClass = {};
    sessionClass.lpfnWndProc = SessionProc;
    sessionClass.cbWndExtra = 2;
    sessionClass.hInstance = instance;
    sessionClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    sessionClass.lpszClassName = "TELNET_Session";
    RegisterClassA(&sessionClass);
    gMain = CreateWindowA("HarnessMain", "Engine harness", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr,
                          instance, nullptr);
    // The program's start: the font file beside it, the font lists, the keyboard layouts.
    char programDir[MAX_PATH];
    ProgramDirectory(programDir, sizeof programDir);
    if (TerminalResourcesStart(gMain, programDir, gShell.etc.c_str()) != 0) {
        fprintf(stderr, "engine_harness: no TCPTRML.FON beside the harness\n");
        return 2;
    }

    SessionRecord& r = LiveSessions[0];
    SetRecordText(r.Hostname, host.c_str());
    SetRecordText(r.PortNumber, port.c_str());
    SetRecordText(r.Choice1Emulator, choices[0].c_str());
    SetRecordText(r.Choice2Emulator, choices[1].c_str());
    SetRecordText(r.Choice3Emulator, choices[2].c_str());
    SetRecordText(r.ConfigurationFile, config.c_str());
    SetRecordText(r.Nickname, "harness");
    r.OemConvertEm1 = r.OemConvertEm2 = r.OemConvertEm3 = 1;
    r.TN5250Col132Em1 = col132 ? 1 : 0;
    r.FontWidth = 8, r.FontHeight = 12;
    if (!trace.empty()) {
        remove(trace.c_str());
        SetRecordText(r.TraceFileName, trace.c_str());
        r.Tracing = 1;
    }
    gDeadline = GetTickCount() + static_cast<DWORD>(timeout) * 1000;
    gSession = CreateWindowA("TELNET_Session", "harness", WS_OVERLAPPEDWINDOW, atX, atY, 640, 400, nullptr, nullptr,
                             instance, nullptr);
    if (gEmulator && gSession != nullptr) {
        ShowWindow(gSession, SW_SHOWNOACTIVATE);
        SessionRecord& shown = LiveSessions[0];
        shown.ViewEndColumn = 131;
        shown.ViewEndRow = 23;
        shown.HScrollPos = shown.VScrollPos = -1;
        gShell.fitWindowToScreen(ToTnWindow(gSession), 0);
        gShell.fits = 0;   // the dump counts the session's own
    }
    if (gSession == nullptr || r.Socket == -1) {
        fprintf(stderr, "engine_harness: the session did not connect\n");
        gExit = 1;
        gFailure = "no connection";
    } else {
        r.Open = 1;
        SetTimer(gMain, 1, 20, nullptr);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            IdleDrainDispatched();
            IdleDrain(MessageWaiting);
        }
    }

    FILE* f = fopen(dump.c_str(), "w");
    if (f) {
        fprintf(f, "received: %s\nindex: %d\nphase: %d\nrecord ends: %ld\nstatus: %s\n", EscapeText(gReceived).c_str(),
                r.EmulatorIndex, r.NegotiationPhase, gSockets.recordEnds, gStatus.c_str());
        fprintf(f, "font: %dx%d cell: %dx%d\n", r.FontWidth, r.FontHeight, r.CellWidth, r.CellHeight);
        fprintf(f, "grid:\n");
        for (const std::string& line : gGrid)
            fprintf(f, "%s\n", EscapeText(line).c_str());
        fclose(f);
    }
    if (gExit == 0 && !compare.empty() && ReadText(trace) != ReadText(compare)) {
        gExit = 1;
        gFailure = "the trace differs from " + compare;
    }
    if (gExit != 0)
        fprintf(stderr, "engine_harness: %s\nreceived: %s\n", gFailure.c_str(),
                EscapeText(gReceived.size() > 2000 ? gReceived.substr(gReceived.size() - 2000) : gReceived).c_str());
    RecvPoolFree();
    LiveSessionsFree();
    TerminalResourcesEnd(programDir);
    WSACleanup();
    return gExit < 0 ? 1 : gExit;
}
