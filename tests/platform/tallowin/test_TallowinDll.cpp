// TALLOWIN.DLL as the programs reach it: exports by ordinal only, the calls around a get
// harmless in any order, and arguments refused before anything connects.
#include <gtest/gtest.h>

#include <winsock.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "platform/tallowin/Tallowin.h"

// Loads the transfer library and checks its exports, its refusal of bad arguments and its calls
// outside a get. The get reports failure as -1 and leaves the reason to be asked for through the
// last-error call, so the tests read the two together. The refusal test sets up a local listener
// and points the library at it through environment variables, which it clears again at the end.
TEST(TallowinDll, ExportsByOrdinalOnly) {
    HMODULE dll = LoadLibraryA("TALLOWIN.DLL");
    ASSERT_NE(nullptr, dll);
    for (int ordinal : {5, 6, 20, 21, 22, 23})
        EXPECT_NE(nullptr, GetProcAddress(dll, MAKEINTRESOURCEA(ordinal))) << ordinal;
    // Neither form of the name may resolve. The @32 is the stdcall suffix for eight arguments of
    // four bytes each.
    EXPECT_EQ(nullptr, GetProcAddress(dll, "TallowinGetFile@32"));
    EXPECT_EQ(nullptr, GetProcAddress(dll, "TallowinGetFile"));
    // The import library's calls land on the same exports.
    typedef short(WINAPI * NoArgs)();
    auto last = reinterpret_cast<NoArgs>(reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(23))));
    // The empty host makes this get fail through the import library; the code is then read through
    // the pointer found by ordinal, which shows that both reach the same state.
    TallowinGetFile("", "u", "p", nullptr, "x", "y", "w", 3);
    EXPECT_EQ(last(), TALLOWIN_BAD_ARGUMENT);
    FreeLibrary(dll);
}

TEST(TallowinDll, RefusedBeforeConnecting) {
    // A listener that the tests' services file names as the ftp port: nothing may reach it.
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(0x0101, &wsa), 0);
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still 0, so the system picks a free one, and getsockname below is
    // what tells its number.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    int len = sizeof at;
    getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len);
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string services = std::string(dir) + "tallowin_services";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the variable names it.
    std::ofstream(services) << "ftp " << ntohs(at.sin_port) << "/tcp\n";
    SetEnvironmentVariableA("TARNWELL_SERVICES", services.c_str());

    std::string local = std::string(dir) + "tallowin_refused.bin";
    std::string long_path(10000, 'p');
    // Each row spoils one argument and keeps the others usable, so a refusal can be put down to
    // that argument.
    struct Row {
        const char* what;
        const char* host;
        const char* user;
        const char* password;
        const char* local;
        const char* remote;
        const char* mode;
        short type;
    } rows[] = {
        {"null host", nullptr, "u", "p", local.c_str(), "/f", "w", 3},
        {"null user", "127.0.0.1", nullptr, "p", local.c_str(), "/f", "w", 3},
        {"null password", "127.0.0.1", "u", nullptr, local.c_str(), "/f", "w", 3},
        {"null local path", "127.0.0.1", "u", "p", nullptr, "/f", "w", 3},
        {"null remote path", "127.0.0.1", "u", "p", local.c_str(), nullptr, "w", 3},
        {"null mode", "127.0.0.1", "u", "p", local.c_str(), "/f", nullptr, 3},
        {"empty host", "", "u", "p", local.c_str(), "/f", "w", 3},
        {"only a port", "(21)", "u", "p", local.c_str(), "/f", "w", 3},
        {"type 0", "127.0.0.1", "u", "p", local.c_str(), "/f", "w", 0},
        {"type 2", "127.0.0.1", "u", "p", local.c_str(), "/f", "w", 2},
        {"mode r", "127.0.0.1", "u", "p", local.c_str(), "/f", "r", 3},
        {"CR LF in the path", "127.0.0.1", "u", "p", local.c_str(), "/f\r\nDELE /g", "w", 3},
        {"LF in the user", "127.0.0.1", "u\nDELE g", "p", local.c_str(), "/f", "w", 3},
        {"CR in the password", "127.0.0.1", "u", "p\rSITE x", local.c_str(), "/f", "w", 3},
        {"LF in the host", "127.0.0.1\nx", "u", "p", local.c_str(), "/f", "w", 3},
        {"empty remote path", "127.0.0.1", "u", "p", local.c_str(), "", "w", 3},
    };
    for (const Row& row : rows) {
        TallowinBeginTransfer();
        EXPECT_EQ(TallowinGetFile(row.host, row.user, row.password, nullptr, row.local, row.remote, row.mode,
                                  row.type),
                  -1)
            << row.what;
        EXPECT_EQ(TallowinLastError(), TALLOWIN_BAD_ARGUMENT) << row.what;
        EXPECT_EQ(TallowinEndTransfer(), 0);
        EXPECT_EQ(TallowinReleaseTransfer(), 0);
        // The local file must not have been created either, so the refusal comes before the output
        // is opened.
        EXPECT_EQ(GetFileAttributesA(local.c_str()), INVALID_FILE_ATTRIBUTES) << row.what;
    }
    // A long path is not refused for its length: it reaches the server (which says nothing).
    SetEnvironmentVariableA("TARNWELL_TALLOWIN_TIMEOUT", "1");
    // The listener never calls accept, but its backlog lets the connection complete. The client
    // then waits for a greeting that does not come, so the expected code is the timeout and not a
    // bad argument.
    EXPECT_EQ(TallowinGetFile("127.0.0.1", "u", "p", nullptr, local.c_str(), long_path.c_str(), "w", 3), -1);
    EXPECT_EQ(TallowinLastError(), TALLOWIN_TIMED_OUT);
    SetEnvironmentVariableA("TARNWELL_TALLOWIN_TIMEOUT", nullptr);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    // A zero timeout makes select a plain poll. A listening socket counts as readable when a
    // connection is waiting to be accepted.
    timeval none = {0, 0};
    EXPECT_EQ(select(0, &set, nullptr, nullptr, &none), 1) << "the long path's get connected";
    closesocket(listener);
    // The variables belong to the whole process and would otherwise carry over to tests that run
    // later in it.
    SetEnvironmentVariableA("TARNWELL_SERVICES", nullptr);
    DeleteFileA(services.c_str());
}

// The calls come in an order that no transfer uses: Release before End, and Begin twice with no
// End between. Each must return 0, and no error code may be left at the end.
TEST(TallowinDll, IdleCallsAreHarmless) {
    EXPECT_EQ(TallowinAbortTransfer(), 0);
    EXPECT_EQ(TallowinAbortTransfer(), 0);
    EXPECT_EQ(TallowinEndTransfer(), 0);
    EXPECT_EQ(TallowinReleaseTransfer(), 0);
    EXPECT_EQ(TallowinReleaseTransfer(), 0);
    EXPECT_EQ(TallowinEndTransfer(), 0);
    EXPECT_EQ(TallowinBeginTransfer(), 0);
    EXPECT_EQ(TallowinBeginTransfer(), 0);
    EXPECT_EQ(TallowinLastError(), 0);
}
