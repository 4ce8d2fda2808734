// Binding WinSock under Wine: the real wsock32, every stub with the network off, the
// alternative provider absent, whole, or without setsockopt (each in a process of its
// own, since a loaded quillet.dll stays loaded), the Win32s probe through the version
// seam, and a failing WSAStartup.
#include "generic/shared/win32/WSBindWin32.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/shell/Preferences.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "tests/generic/shared/ConverterFakes.h"
#include "tests/support/AlertRecorder.h"

namespace {

std::string exe_dir() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of("\\/"));
}

class BindTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        gPrefs.useAlternativeWinsock = 0;
    }
    void TearDown() override {
        WS_unload();
        WS_setVersionSource(nullptr);
        WS_setProcSource(nullptr);
        SetDllDirectoryA(nullptr);
        gPrefs.useAlternativeWinsock = 0;
        WebLib_ResetForTests();
    }
};

TEST_F(BindTest, TheSystemsWinSockBinds) {
    AlertRecorder alerts;
    ASSERT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 1);
    EXPECT_EQ(WS_library(), GetModuleHandleA("wsock32.dll"));
    WSInfo info;
    WS_getInfo(&info);
    EXPECT_EQ(info.version, 0x0101);
    EXPECT_EQ(WS_htons(0x1234), 0x3412);
    EXPECT_EQ(WS_inet_addr("1.2.3.4"), 0x04030201u);
    EXPECT_EQ(WS_WSAIsBlocking(), 0);
    // Our hook is the one installed: putting another back returns it.
    WSBlockingHook ours = WS_WSASetBlockingHook(WS_blockingHook);
    EXPECT_EQ(ours, WS_blockingHook);
    EXPECT_EQ(WS_unload(), 0);
    EXPECT_EQ(WS_isLoaded(), 0);
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(BindTest, NetworkOffGivesEveryStub) {
    AlertRecorder alerts;
    ASSERT_EQ(WS_load(0), 0);
    EXPECT_EQ(WS_isLoaded(), 0);
    WSSockAddr address = {};
    int length = sizeof address;
    char buffer[8] = "";
    WSInfo info;
    EXPECT_EQ(WS_accept(1, &address, &length), -1);
    EXPECT_EQ(WS_bind(1, &address, length), -1);
    EXPECT_EQ(WS_closesocket(1), -1);
    EXPECT_EQ(WS_connect(1, &address, length), -1);
    EXPECT_EQ(WS_getsockname(1, &address, &length), -1);
    EXPECT_EQ(WS_htons(80), 0);
    EXPECT_EQ(WS_inet_addr("127.0.0.1"), 0u);
    EXPECT_EQ(WS_listen(1, 5), -1);
    EXPECT_EQ(WS_ntohs(80), 0);
    EXPECT_EQ(WS_recv(1, buffer, 1, 0), -1);
    EXPECT_EQ(WS_send(1, "x", 1, 0), -1);
    EXPECT_EQ(WS_socket(WS_AF_INET, WS_SOCK_STREAM, 0), -1);
    EXPECT_EQ(WS_gethostbyaddr("\x7f\0\0\x01", 4, WS_AF_INET), nullptr);
    EXPECT_EQ(WS_gethostbyname("localhost"), nullptr);
    EXPECT_EQ(WS_gethostname(buffer, sizeof buffer), -1);
    EXPECT_EQ(WS_WSAStartup(0x0101, &info), -1);
    EXPECT_EQ(WS_WSACleanup(), -1);
    EXPECT_EQ(WS_WSAGetLastError(), -1);
    EXPECT_EQ(WS_WSAIsBlocking(), 0);
    EXPECT_EQ(WS_WSACancelBlockingCall(), -1);
    EXPECT_EQ(WS_WSAUnhookBlockingHook(), -1);
    EXPECT_EQ(WS_WSASetBlockingHook(WS_blockingHook), nullptr);
    EXPECT_EQ(WS_setsockopt(1, WS_SOL_SOCKET, WS_SO_REUSEADDR, "1", 1), -1);
    EXPECT_EQ(WS_unload(), 0);
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(BindTest, NetworkOffFilesStillLoad) {
    AlertRecorder alerts;
    ConverterFakes fakes;
    ASSERT_EQ(WS_load(0), 0);
    HTLoad_installProtocol("HTLoadFile", HTLoadFile);
    HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
    HTLoadRequest* request = HTLoadRequest_new();
    HTConversions_setup(request->conversions);
    std::string file = std::string("file:///") + TARNWELL_FIXTURES + "/generic/shared/files/page.html";
    EXPECT_EQ(HTLoad_address(file.c_str(), request), 1);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->converter, "HTML_toPresent");
    request->anchor = HTAnchor_document(HTAnchor_forAddress("http://127.0.0.1:80/"));
    HTLoad_resolve(request);
    EXPECT_LT(HTLoadHTTP(request), 0);
    HTLoadRequest_free(request);
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(BindTest, AlternativeProviderAbsent) {
    AlertRecorder alerts;
    gPrefs.useAlternativeWinsock = 1;
    SetDllDirectoryA(exe_dir().c_str());
    ASSERT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 0);
    EXPECT_EQ(WS_library(), nullptr);
    EXPECT_EQ(WS_socket(WS_AF_INET, WS_SOCK_STREAM, 0), -1);
    EXPECT_TRUE(alerts.shown().empty());
}

// Each of these two runs in a process of its own (see CMakeLists.txt).
TEST_F(BindTest, AlternativeProviderWhole) {
    gPrefs.useAlternativeWinsock = 1;
    SetDllDirectoryA((exe_dir() + "\\quillet_full").c_str());
    ASSERT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 1);
    ASSERT_NE(WS_library(), nullptr);
    EXPECT_EQ(WS_library(), GetModuleHandleA("quillet.dll"));
    WSInfo info;
    WS_getInfo(&info);
    EXPECT_EQ(info.version, 0x0101);
    ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    EXPECT_GE(s, 0);
    EXPECT_EQ(WS_closesocket(s), 0);
}

TEST_F(BindTest, AlternativeProviderWithoutSetsockopt) {
    gPrefs.useAlternativeWinsock = 1;
    SetDllDirectoryA((exe_dir() + "\\quillet_nosetsockopt").c_str());
    ASSERT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 0);
    // The library stays loaded; every call goes to the stubs.
    EXPECT_NE(GetModuleHandleA("quillet.dll"), nullptr);
    EXPECT_EQ(WS_library(), GetModuleHandleA("quillet.dll"));
    EXPECT_EQ(WS_socket(WS_AF_INET, WS_SOCK_STREAM, 0), -1);
}

DWORD win32s_on_windows_31() { return 0x80000A03u; }   // high bit, version 3.10
DWORD windows_95() { return 0xC0000004u; }             // high bit, version 4

TEST_F(BindTest, Win32sNeedsTheSixteenBitWinSock) {
    // Wine has no Win32 "winsock.dll" to load: on Win32s there would be no network.
    WS_setVersionSource(win32s_on_windows_31);
    ASSERT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 0);
    EXPECT_EQ(WS_library(), nullptr);
    WS_unload();
    WS_setVersionSource(windows_95);
    ASSERT_EQ(WS_load(1), 0);
    EXPECT_EQ(WS_isLoaded(), 1);
}

int WINAPI failing_startup(WORD, LPWSADATA) { return WSASYSNOTREADY; }

FARPROC startup_fails(HMODULE library, const char* name) {
    if (strcmp(name, "WSAStartup") == 0) return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(failing_startup));
    return ws11::BindProc(library, name);
}

TEST_F(BindTest, AFailingStartupIsShownAndReturnsMinusOne) {
    AlertRecorder alerts;
    WS_setProcSource(startup_fails);
    EXPECT_EQ(WS_load(1), -1);
    // The table and the bound flag stay as they were.
    EXPECT_EQ(WS_isLoaded(), 1);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].kind, AlertRecorder::WARNING);
    EXPECT_EQ(alerts.shown()[0].caption, "Roamwell Tolmar");
    EXPECT_EQ(alerts.shown()[0].text,
              "Failed to initialize WinSock DLL.  Your TCP/IP network may not be functioning properly.  "
              "Please check with your system administrator.");
}

}  // namespace
