// The connect step under Wine: real windows, WinSock 1.1 and the two dialogs, against a
// listener of this test; boxes are recorded, dialogs run for real.
#include <winsock.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/win32/Presenter.h"
#include "telnet/engine/SessionConnection.h"
#include "telnet/engine/win32/SessionConnect.h"
#include "telnet/engine/win32/Win32Seams.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
HWND gMain;
// The session number for the window about to be created. WM_CREATE arrives inside CreateWindowA,
// so it must be set before that call.
int gNextSession;

// Keeps what the connect step tells the shell, in order, so that a test can compare whole lists.
struct TestShell : Win32Shell {
    std::vector<std::string> status, removed;
    TnWindow mainWindow() override { return ToTnWindow(gMain); }
    void setStatusText(const char* text) override { status.push_back(text); }
    void removeNickname(const char* name) override { removed.push_back(name); }
};

LRESULT CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The connect runs to its end inside this message, while the window is still being
        // created. The result is 0 either way; when the connect fails the window has been
        // destroyed meanwhile, and that is why CreateWindowA then returns null.
        SessionWindowCreate(ToTnWindow(window), gNextSession);
        return 0;
    case TNM_SOCKET:
        // A socket message that the session does not take falls through to the default procedure.
        if (SessionWindowSocket(ToTnWindow(window), wParam, lParam))
            return 0;
        break;
    case WM_DESTROY:
        SessionWindowDestroy(ToTnWindow(window));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Dialogs run for real with the program's procedure; a queued script runs once one is up.
std::vector<std::string> gDialogs;
// Each dialog takes one script from the front as it opens; a dialog that finds the queue empty
// runs without one.
std::deque<std::function<void(HWND)>> gScripts;
// The procedure and script of the innermost dialog. ScriptedProc has no parameter to carry them,
// so they are globals that RecordDialog saves and restores.
DLGPROC gProc;
std::function<void(HWND)> gScript;
const UINT kRunScript = WM_APP + 77;

INT_PTR CALLBACK ScriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunScript) {
        gScript(dialog);
        return TRUE;
    }
    INT_PTR r = gProc(dialog, message, wParam, lParam);
    // Posted rather than called, so the script runs from the dialog's own message loop, after
    // initialisation has returned. A script can then press buttons as a user would.
    if (message == WM_INITDIALOG && gScript)
        PostMessageA(dialog, kRunScript, 0, 0);
    return r;
}

INT_PTR RecordDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    gDialogs.push_back(name);
    // A script may open another session, and with it another dialog, while this one is up. The
    // outer procedure and script are kept here and put back when the inner dialog closes.
    DLGPROC outer = gProc;
    std::function<void(HWND)> outerScript = gScript;
    gProc = proc;
    gScript = nullptr;
    if (!gScripts.empty()) {
        gScript = gScripts.front();
        gScripts.pop_front();
    }
    // Without a script the program's procedure is used directly, with nothing in between.
    INT_PTR r = DialogBoxParamA(instance, name, owner, gScript ? ScriptedProc : proc, param);
    gProc = outer;
    gScript = outerScript;
    return r;
}

// Holds a lookup or a connect open: nothing ever answers.
struct HeldCalls : ConnectCalls {
    // A handle that is not null tells the caller that the lookup has started. No completion
    // message follows, so the wait lasts until it is cancelled.
    HANDLE asyncGetHostByName(HWND, unsigned, const char*, char*, int) override {
        return reinterpret_cast<HANDLE>(0x4242);
    }
    int cancelAsyncRequest(HANDLE) override { return 0; }
    int connect(SOCKET, const sockaddr*, int) override {
        // This is the error a non-blocking socket gives for a connect in progress. The real
        // connect is not called, so no event follows.
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
};

class SessionConnectTest : public ::testing::Test {
protected:
    Win32TerminalWindow terminal;
    TestShell shell;
    ScriptedPresenter presenter;
    SOCKET listener = INVALID_SOCKET;
    int port = 0;

    static void SetUpTestSuite() {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        WNDCLASSA session = {};
        session.lpfnWndProc = SessionProc;
        session.cbWndExtra = 2;
        session.hInstance = GetModuleHandleA(nullptr);
        session.lpszClassName = "TestSession";
        RegisterClassA(&session);
        WNDCLASSA main = {};
        main.lpfnWndProc = DefWindowProcA;
        main.hInstance = GetModuleHandleA(nullptr);
        main.lpszClassName = "TestMain";
        RegisterClassA(&main);
        // Shared by the whole suite and not shown. It stands in as the program's main window,
        // whose enabled state the connect test checks.
        gMain = CreateWindowA("TestMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    }

    void SetUp() override {
        Engine_InstallWin32(&terminal, &shell);
        ASSERT_EQ(LiveSessionsAllocate(), 1);
        RecordingRows::install();
        // Set for each test, so every dialog the connect step opens goes through RecordDialog and
        // its name is noted.
        Present_SetDialogBox(RecordDialog);
        gDialogs.clear();
        gScripts.clear();
        // PortNumber holds four characters: listen on a free four-digit port.
        listener = socket(AF_INET, SOCK_STREAM, 0);
        // Seeding with the process id lets test processes running side by side try different ports
        // first.
        std::mt19937 random(GetCurrentProcessId());
        for (int tries = 0; tries < 200 && port == 0; ++tries) {
            sockaddr_in a = {};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = inet_addr("127.0.0.1");
            // The remainder is 0 to 7999, so the port lies between 2000 and 9999 and has four
            // digits each time. A port in use makes bind fail, and the loop draws another number.
            int p = 2000 + static_cast<int>(random() % 8000);
            a.sin_port = htons(static_cast<u_short>(p));
            if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener, 8) == 0)
                port = p;
        }
        ASSERT_NE(port, 0);
    }

    void TearDown() override {
        closesocket(listener);
        // Windows go before the session table, because their destroy message still works on the
        // records. The IsWindow test passes over handles of windows already gone.
        for (int s = 0; s < SESSION_COUNT; ++s)
            if (LiveSessions[s].Window && IsWindow(ToHwnd(LiveSessions[s].Window)))
                DestroyWindow(ToHwnd(LiveSessions[s].Window));
        // Null puts the real calls back, so a replacement set by one test does not reach the next.
        SessionConnect_SetCalls(nullptr);
        RecordingRows::remove();
        LiveSessionsFree();
    }

    // Opens a session window for the host and port; the window, or null when it is gone.
    HWND Open(int session, const char* host, const char* portText = nullptr) {
        // The record is filled completely before the window is created, since creating it starts
        // the connect from these fields.
        SessionRecord& r = LiveSessions[session];
        SetRecordText(r.Hostname, host);
        // With no port text given, the session goes to this test's own listener. The temporary
        // string lives until the call has returned.
        SetRecordText(r.PortNumber, portText ? portText : std::to_string(port).c_str());
        SetRecordText(r.Choice1Emulator, "vt220");
        SetRecordText(r.Nickname, "loop");
        r.FontWidth = 8, r.FontHeight = 12;
        gNextSession = session;
        return CreateWindowA("TestSession", "session", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    }
};

TEST_F(SessionConnectTest, ConnectsByAddressAndByName) {
    // Only the host text up to the first space counts, so the extra words change nothing. An
    // address needs no lookup and shows one dialog; a name shows the lookup dialog first and then
    // the connect dialog.
    const struct {
        const char* host;
        std::vector<std::string> dialogs;
    } cases[] = {{"127.0.0.1", {"ConnectBox"}},
                 {"127.0.0.1 extra words", {"ConnectBox"}},
                 {"localhost", {"GetHostBox", "ConnectBox"}}};
    // Each case takes the next session and leaves it connected, so the later ones also show that a
    // connect works beside open sessions.
    int session = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        gDialogs.clear();
        HWND w = Open(session, c.host);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(SessionStateFlags(session, STATE_TEST, STATE_CONNECTED), 1);
        EXPECT_NE(LiveSessions[session].Socket, -1);
        EXPECT_EQ(gDialogs, c.dialogs);
        EXPECT_EQ(LiveSessions[session].NegotiationPhase, 2);
        EXPECT_TRUE(IsWindowEnabled(gMain)) << "the hourglass is off again";
        ++session;
    }
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(SessionConnectTest, RefusedConnectionShowsTheSocketBox) {
    // With the listener closed the same port number refuses connections. The variable is reset so
    // that TearDown does not close a handle value that may have been given out again.
    closesocket(listener);
    listener = INVALID_SOCKET;
    EXPECT_EQ(Open(0, "127.0.0.1"), nullptr);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // 10061 is the WinSock code for a refused connection.
    EXPECT_EQ(presenter.boxes[0].text, "connect( ):  Connection refused ERRNO = 10061");
    EXPECT_EQ(presenter.boxes[0].caption, "Telnet error: Windows Sockets Call");
    EXPECT_EQ(presenter.boxes[0].type, static_cast<UINT>(MB_ICONHAND | MB_TASKMODAL));
    // The nickname that Open put in the record has to be taken off the shell's list exactly once.
    EXPECT_EQ(shell.removed, (std::vector<std::string>{"loop"}));
    EXPECT_EQ(LiveSessions[0].Socket, -1);
}

TEST_F(SessionConnectTest, PortTextsWithoutANumberFailInTheConnectBox) {
    // Neither text gives a usable port, yet the attempt is not stopped early: the connect dialog
    // opens and the error comes from the connect call.
    for (const char* text : {"0", "abc"}) {
        SCOPED_TRACE(text);
        presenter.boxes.clear();
        gDialogs.clear();
        EXPECT_EQ(Open(0, "127.0.0.1", text), nullptr);
        EXPECT_EQ(gDialogs, (std::vector<std::string>{"ConnectBox"}));
        ASSERT_EQ(presenter.boxes.size(), 1u);
        // Finding the text at position 0 means "begins with". The rest of the message is left open
        // because the error may differ.
        EXPECT_EQ(presenter.boxes[0].text.rfind("connect( ): ", 0), 0u) << presenter.boxes[0].text;
    }
}

TEST_F(SessionConnectTest, NoHostText) {
    // A leading space leaves as little before the first space as an empty text does, so both cases
    // fail alike, before a dialog opens.
    for (const char* host : {"", " 127.0.0.1"}) {
        SCOPED_TRACE(host);
        presenter.boxes.clear();
        EXPECT_EQ(Open(0, host), nullptr);
        EXPECT_TRUE(gDialogs.empty());
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text,
                  "WSAAsyncGetHostByName( ):  Authoritative Answer: Host not found ERRNO = 11001");
    }
}

TEST_F(SessionConnectTest, CancelledWaitsShowNoBoxAndRefuseASecondConnect) {
    HeldCalls held;
    SessionConnect_SetCalls(&held);
    const struct {
        const char* host;
        const char* dialog;
        std::vector<std::string> status;
    } cases[] = {{"localhost", "GetHostBox", {"Cancelled locate host, cleaning up      "}},
                 {"127.0.0.1", "ConnectBox", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        presenter.boxes.clear();
        shell.status.clear();
        gDialogs.clear();
        // Starts as a value that is not null, so the null expected below also proves that the
        // script ran.
        HWND second = reinterpret_cast<HWND>(1);
        // Runs while the first Open is still waiting in its dialog, which is why capturing the
        // locals by reference works. The second connect has to be tried before Cancel ends that
        // wait.
        gScripts.push_back([&](HWND dialog) {
            second = Open(1, "127.0.0.1");
            ScriptedPresenter::clickButton(dialog, IDCANCEL);
        });
        EXPECT_EQ(Open(0, c.host), nullptr);
        EXPECT_EQ(second, nullptr) << "the second connect is refused";
        // Both attempts could show a box; the single one must be the refusal, so the cancelled
        // wait itself stays silent.
        ASSERT_EQ(presenter.boxes.size(), 1u) << "only the refusal";
        EXPECT_EQ(presenter.boxes[0].text, "Cleaning up previous connection attempt, please try again in 10 seconds");
        EXPECT_EQ(presenter.boxes[0].caption, "Telnet error: TCPT021");
        // The refused attempt must not get as far as a dialog of its own.
        EXPECT_EQ(gDialogs, (std::vector<std::string>{c.dialog}));
        EXPECT_EQ(shell.status, c.status);
    }
    // Once the cancelled wait is over, connecting works again.
    SessionConnect_SetCalls(nullptr);
    // Uses the real calls and a third session, against the listener that is still open.
    EXPECT_NE(Open(2, "127.0.0.1"), nullptr);
}
}  // namespace
