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

#include "BlockModeStubs.h"
#include "EmulatorTable.h"
#include "Hourglass.h"
#include "RecvPool.h"
#include "SessionConnection.h"
#include "SessionShell.h"
#include "ScreenPaint.h"
#include "TelnetParse.h"
#include "TerminalStart.h"
#include "Win32Seams.h"

namespace {
HWND gMain, gSession;
bool gClosed = false;
std::string gReceived;                 // every byte the emulator was given
std::vector<std::string> gGrid(1);     // the same as lines of text
std::string gStatus;

struct HarnessShell : Win32ShellServices {
    std::string etc;
    TnWindow mainWindow() override { return ToTnWindow(gMain); }
    const char* configDirectory() override { return etc.c_str(); }
    void setStatusText(const char* text) override { gStatus = text; }
};
HarnessShell gShell;

// Recording rows: each keeps what it receives; the block-mode rows hold a state block so
// that the record ends reach them.
int RowOpen(TnWindow, int session) {
    if (LiveSessions[session].Emulator == &EmulatorTable[EM_3278])
        EmulatorSlots[session].StateHandle = EngineMemory().localAlloc(64);
    else if (LiveSessions[session].Emulator == &EmulatorTable[EM_5250])
        EmulatorSlots[session].StateHandle = EngineMemory().globalAlloc(64);
    return 1;
}

int RowClose(TnWindow, int session) {
    BlockHandle state = EmulatorSlots[session].StateHandle;
    if (state != 0 && LiveSessions[session].Emulator == &EmulatorTable[EM_3278])
        FreeLocalBlock(state);
    else if (state != 0)
        FreeGlobalBlock(state);
    EmulatorSlots[session].StateHandle = 0;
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

std::string Escape(const std::string& s) {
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

struct Step {
    std::string kind, text;
};
std::vector<Step> gSteps;
size_t gStep = 0, gMark = 0;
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
            EmulatorSend(0, s.text.data(), static_cast<int>(s.text.size()), 1);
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
            done = static_cast<int>(BlockModeStubCalls.size()) >= Number(s.text);
        } else if (s.kind == "closed") {
            done = gClosed;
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
                              Escape(s.text) + ")");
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
    int recvBuff = 50, timeout = 30;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--closed") {
            gSteps.push_back({"closed", ""});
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
        else if (a == "--timeout") timeout = Number(v);
        else if (a == "--wait" || a == "--send") gSteps.push_back({a.substr(2), Unescape(v)});
        else if (a == "--command" || a == "--index" || a == "--phase" || a == "--eor" || a == "--sleep")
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
    Engine_InstallWin32(&gShell);
    if (!LiveSessionsAllocate() || !RecvPoolAllocate(recvBuff)) {
        fprintf(stderr, "engine_harness: out of memory\n");
        return 2;
    }
    for (EmulatorEntry& row : EmulatorTable) {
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
    r.FontWidth = 8, r.FontHeight = 12;
    if (!trace.empty()) {
        remove(trace.c_str());
        SetRecordText(r.TraceFileName, trace.c_str());
        r.Tracing = 1;
    }
    gDeadline = GetTickCount() + static_cast<DWORD>(timeout) * 1000;
    gSession = CreateWindowA("TELNET_Session", "harness", WS_OVERLAPPEDWINDOW, 0, 0, 640, 400, nullptr, nullptr,
                             instance, nullptr);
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
        fprintf(f, "received: %s\nindex: %d\nphase: %d\nrecord ends: %zu\nstatus: %s\n", Escape(gReceived).c_str(),
                r.EmulatorIndex, r.NegotiationPhase, BlockModeStubCalls.size(), gStatus.c_str());
        fprintf(f, "font: %dx%d cell: %dx%d\n", r.FontWidth, r.FontHeight, r.CellWidth, r.CellHeight);
        fprintf(f, "grid:\n");
        for (const std::string& line : gGrid)
            fprintf(f, "%s\n", Escape(line).c_str());
        fclose(f);
    }
    if (gExit == 0 && !compare.empty() && ReadText(trace) != ReadText(compare)) {
        gExit = 1;
        gFailure = "the trace differs from " + compare;
    }
    if (gExit != 0)
        fprintf(stderr, "engine_harness: %s\nreceived: %s\n", gFailure.c_str(), Escape(gReceived).c_str());
    RecvPoolFree();
    LiveSessionsFree();
    TerminalResourcesEnd(programDir);
    WSACleanup();
    return gExit < 0 ? 1 : gExit;
}
