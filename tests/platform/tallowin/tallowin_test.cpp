// tallowin_test: gets files through TALLOWIN.DLL by ordinal, as the archie program does
// (Begin, Get, LastError, End, Release), while a 100 ms timer counts the ticks that reach
// the program during each get and can call Abort.
//
//   tallowin_test [--abort-after MS] [--abort-twice] [--idle] [--lookup NAME]
//                 HOST USER PASSWORD LOCAL REMOTE MODE TYPE [HOST USER ...]
//
// Texts take \r \n \\ escapes; "(null)" is a null pointer. Prints one line a get:
// "get result=R code=C ticks=T ms=M cpu_ms=X"; with --idle first "idle abort=A end=E
// release=R"; with --lookup the program's own lookup through its blocking layer first.
#include <windows.h>
#include <winsock11.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tallowin/Tallowin.h"

namespace {
bool g_in_get = false;
int g_ticks = 0;
DWORD g_get_start = 0;
long g_abort_after = -1;
int g_aborts = 1;

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_in_get) return;
    ++g_ticks;
    if (g_abort_after >= 0 && GetTickCount() - g_get_start >= static_cast<DWORD>(g_abort_after)) {
        g_abort_after = -1;
        for (int i = 0; i < g_aborts; ++i) TallowinAbortTransfer();
    }
}

std::string unescape(const char* s) {
    std::string out;
    for (; *s; ++s) {
        if (*s == '\\' && (s[1] == 'r' || s[1] == 'n' || s[1] == '\\')) {
            ++s;
            out += *s == 'r' ? '\r' : *s == 'n' ? '\n' : '\\';
        } else {
            out += *s;
        }
    }
    return out;
}

double cpu_ms() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}
}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    bool idle = false;
    const char* lookup = nullptr;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--abort-after") == 0 && i + 1 < argc) {
            g_abort_after = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--abort-twice") == 0) {
            g_aborts = 2;
        } else if (std::strcmp(argv[i], "--idle") == 0) {
            idle = true;
        } else if (std::strcmp(argv[i], "--lookup") == 0 && i + 1 < argc) {
            lookup = argv[++i];
        } else {
            std::fprintf(stderr, "tallowin_test: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if ((argc - i) % 7 != 0) {
        std::fprintf(stderr, "usage: tallowin_test [options] HOST USER PASSWORD LOCAL REMOTE MODE TYPE ...\n");
        return 2;
    }
    if (lookup) {
        WSADATA data;
        ws11::WSAStartup(0x0101, &data);
        std::printf("lookup %s %s\n", lookup, ws11::gethostbyname(lookup) ? "found" : "not found");
    }
    if (idle) {
        short a = TallowinAbortTransfer();
        short e = TallowinEndTransfer();
        short r = TallowinReleaseTransfer();
        std::printf("idle abort=%d end=%d release=%d code=%d\n", a, e, r, TallowinLastError());
    }
    SetTimer(nullptr, 0, 100, tick);
    for (; i < argc; i += 7) {
        std::vector<std::string> text;
        std::vector<const char*> arg;
        for (int k = 0; k < 6; ++k) text.push_back(unescape(argv[i + k]));
        for (int k = 0; k < 6; ++k) arg.push_back(std::strcmp(argv[i + k], "(null)") == 0 ? nullptr : text[k].c_str());
        short type = static_cast<short>(std::atoi(argv[i + 6]));
        double cpu = cpu_ms();
        TallowinBeginTransfer();
        g_ticks = 0;
        g_get_start = GetTickCount();
        g_in_get = true;
        short result = TallowinGetFile(arg[0], arg[1], arg[2], nullptr, arg[3], arg[4], arg[5], type);
        g_in_get = false;
        DWORD ms = GetTickCount() - g_get_start;
        short code = TallowinLastError();
        TallowinEndTransfer();
        TallowinReleaseTransfer();
        std::printf("get result=%d code=%d ticks=%d ms=%lu cpu_ms=%.0f\n", result, code, g_ticks,
                    static_cast<unsigned long>(ms), cpu_ms() - cpu);
        std::fflush(stdout);
    }
    return 0;
}
