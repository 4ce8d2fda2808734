// VESPANE.DLL as the programs reach it: through its import library (bound by ordinal)
// and by GetProcAddress with ordinals 3 and 4; both give NUL-terminated texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/vespane/Vespane.h"

TEST(VespaneDll, OrdinalsGiveTexts)
{
    HMODULE dll = LoadLibraryA("VESPANE.DLL");
    ASSERT_NE(nullptr, dll);
    typedef int(WINAPI * TextFn)(char*, int, int);
    auto exec = reinterpret_cast<TextFn>(reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(3))));
    auto sock = reinterpret_cast<TextFn>(reinterpret_cast<void*>(GetProcAddress(dll, MAKEINTRESOURCEA(4))));
    ASSERT_NE(nullptr, exec);
    ASSERT_NE(nullptr, sock);
    EXPECT_EQ(nullptr, GetProcAddress(dll, "VespaneSocketErrorText@12")) << "exported by ordinal only";
    char buffer[300];
    sock(buffer, sizeof buffer, 10061);
    EXPECT_EQ("WSAECONNREFUSED: Connection refused", std::string(buffer));
    exec(buffer, sizeof buffer, 2);
    EXPECT_EQ("The program file was not found", std::string(buffer));
    std::memset(buffer, '#', sizeof buffer);
    sock(buffer, 5, 10061);
    EXPECT_EQ("WSAE", std::string(buffer));
    EXPECT_EQ('#', buffer[5]);
    // The import library's calls land on the same exports.
    VespaneSocketErrorText(buffer, sizeof buffer, 99);
    EXPECT_EQ("WinSock error 99", std::string(buffer));
    VespaneExecErrorText(buffer, sizeof buffer, 11);
    EXPECT_EQ("The program file is not a valid program", std::string(buffer));
    FreeLibrary(dll);
}
