// Binding WinSock under Wine: the real wsock32, every stub with the network off, the
// alternative provider absent, whole, or without setsockopt (each in a process of its
// own, since a loaded quillet.dll stays loaded), the Win32s probe through the version
// seam, and a failing WSAStartup. The Peer* suites load over the bound WinSock through the
// real busy pump from http_peer.py (see CMakeLists.txt): Stop ends a 50 MB load at once,
// a body sent one byte at a time arrives whole with the pump turning and can be stopped,
// and a server gone silent is waited for without spinning until Stop.
#include "generic/shared/win32/WSBindWin32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "browser/shell/Preferences.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "tests/generic/shared/ConverterFakes.h"
#include "tests/generic/shared/LoadRequest.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ProcessTime.h"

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

// ---- Loads from http_peer.py through the real pump ----

typedef std::chrono::steady_clock Clock;

// Checks the peer's pattern (byte i is (i * 7 + i / 4096) & 255); `pumps` makes it run the
// pump after every block as the browser's own streams do, `at` runs once a count is reached.
struct Sink {
    HTDataStream stream;
    int64_t count = 0, wrong = 0;
    bool pumps = false, finished = false;
    int64_t atCount = -1;
    std::function<void()> at;
};
Sink gSink;

int sink_block(HTDataStream*, const char* bytes, int32_t n) {
    for (int32_t i = 0; i < n; ++i, ++gSink.count)
        if (static_cast<unsigned char>(bytes[i]) != ((gSink.count * 7 + gSink.count / 4096) & 255)) ++gSink.wrong;
    if (gSink.at && gSink.atCount >= 0 && gSink.count >= gSink.atCount) {
        gSink.atCount = -1;
        gSink.at();
    }
    if (gSink.pumps && !gInterrupted && Progress_Update(-1)) gInterrupted = 1;
    return 1;
}
int sink_char(HTDataStream* s, char c) { return sink_block(s, &c, 1); }
int sink_string(HTDataStream* s, const char* t) { return sink_block(s, t, static_cast<int32_t>(strlen(t))); }
void sink_finish(HTDataStream*) { gSink.finished = true; }
void sink_abort(HTDataStream*, const char*) {}
const HTDataStreamClass kSinkClass = {"PatternSink", sink_finish, sink_abort, sink_char, sink_string, sink_block};

std::vector<Clock::time_point> gPasses;
void recorded_pass() {
    gPasses.push_back(Clock::now());
    Busy_PumpMessages();
}

// The Stop window: a click asks for the abort, as the frame's Stop button does; its timer
// is a click that comes later.
Clock::time_point gPressed;
LRESULT CALLBACK stop_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN) {
        Progress_SetAbort(1);
        return 0;
    }
    if (msg == WM_TIMER) {
        KillTimer(window, wp);
        gPressed = Clock::now();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

class PeerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        ASSERT_EQ(WS_load(1), 0);
        HTConvert_install("MIMEParser_new", MIMEParser_new);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = stop_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PeerLoadStop";
        RegisterClassA(&wc);
        stop_ = CreateWindowA(wc.lpszClassName, "Stop", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(stop_, nullptr);
        Progress_SetStopWindow(stop_);
        Busy_SetPumpPass(recorded_pass);
    }
    void TearDown() override {
        Busy_SetPumpPass(nullptr);
        Progress_SetStopWindow(nullptr);
        DestroyWindow(stop_);
        WS_unload();
        WebLib_ResetForTests();
    }
    // The peer's body loaded into a fresh sink set up by `prepare`; the load's result.
    int load(const std::function<void(Sink&)>& prepare) {
        const char* port = getenv("PEER_PORT");
        std::string address = std::string("http://127.0.0.1:") + (port ? port : "0") + "/body";
        gSink = Sink();
        gSink.stream.isa = &kSinkClass;
        prepare(gSink);
        gPasses.clear();
        gInterrupted = 0;
        HTLoadRequest* request = MakeGetRequest(address, &gSink.stream);
        ProgressFrame frame;
        ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", nullptr);
        started_ = Clock::now();
        int result = HTLoadHTTP(request);
        ended_ = Clock::now();
        Progress_Pop(previous);
        HTLoadRequest_free(request);
        return result;
    }
    // The click as the user makes it: a message for the Stop window, now.
    void press() {
        gPressed = Clock::now();
        PostMessageA(stop_, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    }
    static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
    // The longest the pump went without a pass during the load.
    double longest_gap() const {
        Clock::time_point last = started_;
        double longest = 0;
        for (Clock::time_point t : gPasses) {
            longest = std::max(longest, ms(t - last));
            last = t;
        }
        return std::max(longest, ms(ended_ - last));
    }

    HWND stop_ = nullptr;
    Clock::time_point started_, ended_;
};

const int64_t kFiftyMegabytes = 50LL << 20;

using PeerCut = PeerLoad;

// The body never keeps the load waiting: only the streams' own pump sees the click.
TEST_F(PeerCut, StopEndsAFiftyMegabyteLoadWithinATenthOfASecond) {
    int result = load([&](Sink& sink) {
        sink.pumps = true;
        sink.atCount = 8 << 20;
        sink.at = [&] { press(); };
    });
    EXPECT_LT(result, 0);
    EXPECT_LT(ms(ended_ - gPressed), 100.0);
    EXPECT_GE(gSink.count, 8 << 20);
    EXPECT_LT(gSink.count, kFiftyMegabytes);
    EXPECT_EQ(gSink.wrong, 0);
    EXPECT_FALSE(gSink.finished);
}

using PeerTrickle = PeerLoad;

// Every read waits: the pump turns from the blocking hook alone, and a click cancels the
// waiting read.
TEST_F(PeerTrickle, OneByteAtATimeArrivesWholeAndStopStillCancels) {
    EXPECT_EQ(load([](Sink&) {}), LOAD_DONE);
    EXPECT_EQ(gSink.count, 1000);
    EXPECT_EQ(gSink.wrong, 0);
    EXPECT_TRUE(gSink.finished);
    EXPECT_LT(longest_gap(), 250.0);

    int result = load([&](Sink& sink) {
        sink.atCount = 200;
        sink.at = [&] { press(); };
    });
    EXPECT_LT(result, 0);
    EXPECT_LT(ms(ended_ - gPressed), 100.0);
    EXPECT_LT(gSink.count, 1000);
    EXPECT_FALSE(gSink.finished);
}

using PeerPause = PeerLoad;

// After its first 64 KiB the server sends nothing and keeps the connection: the load waits
// in short turns with the pump turning and the processor idle, until Stop a second later.
TEST_F(PeerPause, ASilentServerIsWaitedForWithoutSpinningUntilStop) {
    double cpu_at_silence = 0;
    Clock::time_point silence;
    int result = load([&](Sink& sink) {
        sink.atCount = 65536;
        sink.at = [&] {
            silence = Clock::now();
            cpu_at_silence = ProcessCpuSeconds();
            SetTimer(stop_, 1, 1000, nullptr);
        };
    });
    double cpu = ProcessCpuSeconds() - cpu_at_silence;
    EXPECT_LT(result, 0);
    EXPECT_EQ(gSink.count, 65536);
    EXPECT_GE(ms(gPressed - silence), 900.0);
    EXPECT_LT(ms(ended_ - gPressed), 100.0);
    EXPECT_LT(longest_gap(), 250.0);
    EXPECT_LT(cpu, 0.25 * ms(ended_ - silence) / 1000.0);
}

}  // namespace
