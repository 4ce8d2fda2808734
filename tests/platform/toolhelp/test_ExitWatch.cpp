// The exit watch under Wine: one message when the child ends, a second start refused, a
// stop that leaves the child running, a child ended from outside as a crash ends it, a
// missing program, and a wait that a message or a socket event ends. The test program is its own child: "--child MS [FILE]" sleeps that long, then
// writes the file.
#include <winsock.h>
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "platform/toolhelp/ExitWatch.h"

namespace {
const UINT kExited = WM_APP + 1, kSocket = WM_APP + 2;

std::string Self() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string("\"") + path + "\"";
}

HWND MessageWindow() { return CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

// Waits as the message loop does until the exit message came (and a little longer, to see
// that it came once) or the time is over; gives the number of exit messages and their id.
int WaitForExit(HWND window, DWORD milliseconds, WPARAM* id) {
    int seen = 0;
    DWORD until = GetTickCount() + milliseconds;
    SetTimer(window, 1, 100, nullptr);   // the wait ends at least this often
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        ExitWatchWait();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == kExited) {
                if (seen++ == 0)
                    until = GetTickCount() + 500;
                *id = msg.wParam;
            }
    }
    KillTimer(window, 1);
    return seen;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(ExitWatch, ChildThatEnds) {
    HWND window = MessageWindow();
    ASSERT_EQ(ExitWatchStart((Self() + " --child 200").c_str(), SW_HIDE, window, kExited), 33u);
    EXPECT_TRUE(ExitWatchActive());
    // A second start is refused while the first is watched.
    EXPECT_EQ(ExitWatchStart((Self() + " --child 0").c_str(), SW_HIDE, window, kExited), 0u);
    WPARAM id = 0;
    EXPECT_EQ(WaitForExit(window, 30000, &id), 1);
    EXPECT_NE(id, 0u);
    ExitWatchStop();
    EXPECT_FALSE(ExitWatchActive());
    DestroyWindow(window);
}

TEST(ExitWatch, StopLeavesTheChildRunning) {
    HWND window = MessageWindow();
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    const std::string done = std::string(dir) + "exitwatch-" + std::to_string(GetCurrentProcessId()) + ".done";
    DeleteFileA(done.c_str());
    ASSERT_EQ(ExitWatchStart((Self() + " --child 500 " + done).c_str(), SW_HIDE, window, kExited), 33u);
    ExitWatchStop();
    // The child writes its file when it ends of its own accord; no message comes.
    WPARAM id = 0;
    for (int i = 0; i < 300 && !Exists(done); ++i)
        EXPECT_EQ(WaitForExit(window, 100, &id), 0);
    EXPECT_TRUE(Exists(done));
    EXPECT_EQ(WaitForExit(window, 300, &id), 0);
    DeleteFileA(done.c_str());
    DestroyWindow(window);
}

// Our child's process id, 0 when we have none.
DWORD ChildId() {
    DWORD found = 0;
    HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(all, &entry); more && !found; more = Process32Next(all, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId())
            found = entry.th32ProcessID;
    CloseHandle(all);
    return found;
}

TEST(ExitWatch, ChildEndedFromOutside) {
    HWND window = MessageWindow();
    ASSERT_EQ(ExitWatchStart((Self() + " --child 60000").c_str(), SW_HIDE, window, kExited), 33u);
    const DWORD child = ChildId();
    ASSERT_NE(child, 0u);
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, child);
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(TerminateProcess(process, 0xC0000005));
    CloseHandle(process);
    WPARAM id = 0;
    EXPECT_EQ(WaitForExit(window, 30000, &id), 1);
    EXPECT_EQ(id, child);
    ExitWatchStop();
    DestroyWindow(window);
}

TEST(ExitWatch, MissingProgram) {
    HWND window = MessageWindow();
    EXPECT_EQ(ExitWatchStart("no-such-program-here.exe", SW_HIDE, window, kExited), 2u);
    EXPECT_FALSE(ExitWatchActive());
    DestroyWindow(window);
}

TEST(ExitWatch, MessagesAndSocketsEndTheWait) {
    HWND window = MessageWindow();
    ASSERT_EQ(ExitWatchStart((Self() + " --child 2000").c_str(), SW_HIDE, window, kExited), 33u);
    // A message already queued ends it at once.
    PostMessageA(window, WM_APP + 3, 0, 0);
    ExitWatchWait();
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, window, WM_APP + 3, WM_APP + 3, PM_REMOVE));
    // So does a socket event that arrives while it waits.
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    listen(listener, 1);
    SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    SOCKET server = accept(listener, nullptr, nullptr);
    WSAAsyncSelect(server, window, kSocket, FD_READ);
    send(client, "x", 1, 0);
    bool read = false;
    for (int i = 0; i < 50 && !read; ++i) {
        ExitWatchWait();
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            read = read || msg.message == kSocket;
    }
    EXPECT_TRUE(read);
    closesocket(client);
    closesocket(server);
    closesocket(listener);
    WSACleanup();
    ExitWatchStop();
    DestroyWindow(window);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && strcmp(argv[1], "--child") == 0) {
        Sleep(static_cast<DWORD>(atoi(argv[2])));
        if (argc == 4)
            fclose(fopen(argv[3], "w"));
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
