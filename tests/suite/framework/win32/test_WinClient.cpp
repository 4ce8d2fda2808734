// The line client over a scripted WinSock: line splitting (one line per read, lines split
// over reads, overflow, zero bytes), data mode's chunks and end, sends in both modes,
// Start and Stop and their refusals, the pending-error faking on connect and close, and
// a session that reconnects inside its Abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTest.h"
#include "ScriptedWinSock.h"
#include "suite/framework/win32/WinClient.h"

namespace {

// Drives CWinClient step by step over a scripted WinSock, without waiting for window messages.
// Session overrides the client's handlers to record what reaches them, in most cases calling the
// base only where its behaviour is under test. The Client fixture supplies the script, a fixed
// tick and the shared application. Begin brings a session to a connected, reading state with clean
// records, and Feed runs one OnRead for each piece. A test then calls the event handlers directly,
// or passes a queued event from NextEvent to OnWrite, and checks the records, the WinSock calls
// and the log.
typedef std::vector<std::string> Lines;

// A session that records what reaches it.
class Session : public CWinClient {
public:
    Lines lines, overflows, chunks, opened, notes;
    std::function<BOOL(Session&)> onAbort;
    bool echoLines = false;

    void OnLine(CString& line) override
    {
        // The base handler sends an answer, which takes the session out of reading, so it runs
        // only when a test asks for it.
        lines.push_back(S(line));
        if (echoLines)
            CWinClient::OnLine(line);
    }
    void OnLineOverflow(CString& text) override { overflows.push_back(S(text)); }
    void OnData(CString& chunk) override { chunks.push_back(S(chunk)); }
    // The error is read inside the handler, as a session would do, before a later call can change
    // it.
    void OnOpen(BOOL ok) override { opened.push_back(ok ? "open" : "failed " + std::to_string(WinSock().getLastError())); }
    void OnDataSent(CString&) override { notes.push_back("data sent"); }
    void OnLineSent() override
    {
        notes.push_back("line sent");
        // The base step puts the session back to reading lines.
        CWinClient::OnLineSent();
    }
    BOOL Abort() override
    {
        notes.push_back("abort");
        // Lets a test stop or restart the session from inside its own Abort.
        return onAbort ? onAbort(*this) : CWinClient::Abort();
    }
    CString& input() { return m_input; }
    CString& output() { return m_output; }
    void clearQueue()
    {
        // NextEvent takes an event off the queue and returns 0 when none is left.
        while (NextEvent()) {
        }
    }
};

struct Client : ::testing::Test {
    ScriptedWinSock ws;
    FixedTick tick;
    TestNetApp* app = &SharedApp();
    const u_long kPeer = htonl(0x7F000001);

    // Started on socket 5, connected, reading in the given mode.
    void Begin(Session& s, bool data)
    {
        // A former session may have left answers unused, which would otherwise go to this one's
        // calls.
        ws.clearAnswers();
        // The usual reply of a non-blocking connect; the OnConnect below then stands for the event
        // that completes it.
        ws.answer("connect", SOCKET_ERROR, WSAEWOULDBLOCK);
        ASSERT_TRUE(s.Start(119, kPeer, TRUE));
        s.OnConnect(FD_CONNECT);
        if (data)
            s.ReceiveData();
        else
            s.ReceiveLines();
        // Choosing a mode queues events of its own. They are dropped here, together with the calls
        // and log lines of the start, so a test sees only its own steps.
        s.clearQueue();
        ws.calls.clear();
        CNetEventWnd::ClearLog();
    }
    // One read step per piece.
    void Feed(Session& s, const std::vector<std::string>& pieces)
    {
        for (const std::string& p : pieces) {
            ws.recvData(p);
            s.OnRead(FD_READ);
        }
    }
};

}  // namespace

// Each read step delivers at most one line, ended by CR LF, and drops what follows it in the same
// read. The input holds up to 4096 bytes; when it is full without a line end, the text goes to
// OnLineOverflow and the input starts empty.
TEST_F(Client, LineModeDeliversOneLinePerRead)
{
    std::string big(4096, 'a');
    // The length is given because the literal contains a zero byte. The search for CR LF stops at
    // that byte, so the 7 bytes stay in the input. Another 4089 fill it to 4096, and the overflow
    // text is then only "AB".
    std::string nul("AB\0CD\r\n", 7);
    struct Row {
        const char* name;
        std::vector<std::string> reads;
        Lines lines, overflows;
        std::string left;
    } rows[] = {
        {"one line", {"200 ready\r\n"}, {"200 ready\r\n"}, {}, ""},
        {"two in one read: the second is lost", {"211 one\r\n211 two\r\n"}, {"211 one\r\n"}, {}, ""},
        {"split over reads", {"22", "0 hi\r", "\n"}, {"220 hi\r\n"}, {}, ""},
        {"terminator split", {"x\r", "\ny\r\n"}, {"x\r\n"}, {}, ""},
        {"no terminator yet", {"partial"}, {}, {}, "partial"},
        {"a bare LF is no terminator", {"a\nb\n"}, {}, {}, "a\nb\n"},
        {"4096 bytes without CR LF", {big}, {}, {big}, ""},
        {"4096 over two reads", {big.substr(0, 4000), big.substr(0, 200)}, {}, {big}, ""},
        {"zero byte before CR LF", {nul}, {}, {}, nul},
        {"zero byte, then full", {nul, std::string(4089, 'x')}, {}, {"AB"}, ""},
        {"8-bit bytes", {"\xff\xfe\x80 line\r\n"}, {"\xff\xfe\x80 line\r\n"}, {}, ""},
        {"only CR LF", {"\r\n"}, {"\r\n"}, {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Session s;
        Begin(s, false);
        Feed(s, r.reads);
        EXPECT_EQ(s.lines, r.lines);
        EXPECT_EQ(s.overflows, r.overflows);
        EXPECT_EQ(S(s.input()), r.left);
        s.Stop();
    }
    // The rest of an overflowing line starts the next one.
    Session s;
    Begin(s, false);
    Feed(s, {big, "tail\r\n"});
    EXPECT_EQ(s.overflows, Lines({big}));
    EXPECT_EQ(s.lines, Lines({"tail\r\n"}));
    s.Stop();
}

// The first line is 21 characters and the text 33. A cut at 20 parts CR from LF, and the second
// line is dropped with the rest of that read. A cut at 21 delivers both. A cut at 25 loses "201 "
// and delivers "second" as a line. A cut at 32 leaves only a LF in the input.
TEST_F(Client, EverySplitOfTwoLinesInTwoReads)
{
    // Whatever follows the first line in its read is dropped; what the next read brings
    // is a line of its own.
    const std::string first = "220 news.test ready\r\n", text = first + "201 second\r\n";
    for (size_t cut = 1; cut < text.size(); cut++) {
        SCOPED_TRACE(cut);
        Session s;
        Begin(s, false);
        Feed(s, {text.substr(0, cut), text.substr(cut)});
        Lines want = {first};
        // Before the cut reaches the end of the first line, the second read completes that line
        // and its remainder is lost.
        std::string rest = cut >= first.size() ? text.substr(cut) : "";
        if (rest.find("\r\n") != std::string::npos) {
            want.push_back(rest);
            rest.clear();
        }
        EXPECT_EQ(s.lines, want);
        EXPECT_EQ(S(s.input()), rest);
        s.Stop();
    }
}

// Data arrives unchanged, zero bytes included, and the end of the connection is reported once as
// an empty chunk. Further reads, a close event and Stop must not report it again.
TEST_F(Client, DataModeDeliversChunksAndOneEmptyEnd)
{
    Session s;
    Begin(s, true);
    Feed(s, {"first", std::string("\0\xff", 2)});
    ws.recvEnd();
    s.OnRead(FD_READ);
    EXPECT_EQ(s.chunks, Lines({"first", std::string("\0\xff", 2), ""}));
    EXPECT_EQ(s.notes, Lines({"abort"}));   // the end calls the session's Abort
    EXPECT_FALSE(s.HasQueuedEvent());       // whose default does nothing
    EXPECT_EQ(s.GetEndError(), 0);
    // Late copies of events deliver nothing twice.
    ws.recvEnd();
    s.OnRead(FD_READ);
    s.OnClose(FD_CLOSE);
    s.OnRead(FD_READ);
    EXPECT_EQ(s.chunks.size(), 3u);
    s.Stop();
    EXPECT_EQ(s.chunks.size(), 3u);
}

// Sending takes one write event for each piece and one more to find that nothing is left, which is
// when the sent handler runs. The session selects either writing or reading, with FD_CLOSE in both
// cases.
TEST_F(Client, SendsInBothModes)
{
    Session s;
    Begin(s, false);
    s.SendLine("GROUP alt.test\r\n");
    EXPECT_FALSE(s.IsDataMode());
    EXPECT_EQ(s.GetEventMask(), FD_WRITE | FD_CLOSE);
    s.OnWrite(s.NextEvent());
    EXPECT_EQ(ws.sent, "GROUP alt.test\r\n");
    s.OnWrite(s.NextEvent());   // all sent: line sent, back to reading lines
    EXPECT_EQ(s.notes, Lines({"line sent"}));
    EXPECT_EQ(s.GetEventMask(), FD_READ | FD_CLOSE);
    s.SendData("selector\r\n");
    EXPECT_TRUE(s.IsDataMode());
    // Of the 10 bytes the first write takes 3 and the second the other 7; the third reports the
    // data as sent.
    ws.sendTakes(3);
    s.OnWrite(s.NextEvent());
    s.OnWrite(s.NextEvent());
    s.OnWrite(s.NextEvent());
    EXPECT_EQ(ws.sent, "GROUP alt.test\r\nselector\r\n");
    EXPECT_EQ(s.notes, Lines({"line sent", "data sent"}));
    // The default line handler answers each line.
    s.echoLines = true;
    s.ReceiveLines();
    s.clearQueue();
    Feed(s, {"HELP\r\n"});
    EXPECT_EQ(S(s.output()), "Received Command ==>HELP\r\n");
    EXPECT_EQ(s.GetEventMask(), FD_WRITE | FD_CLOSE);
    s.Stop();
}

// A session is started from a successful Start until Stop, even if the connection fails in
// between. Start on a started session and Stop on a stopped one are refused with a log line and no
// effect on the socket.
TEST_F(Client, StartAndStop)
{
    Session s;
    EXPECT_FALSE(s.Stop());
    EXPECT_EQ(LogLines(), Lines({"WinClnt: Stop() failed; must use Start() first."}));
    CNetEventWnd::ClearLog();
    ws.answer("connect", SOCKET_ERROR, WSAEWOULDBLOCK);
    EXPECT_TRUE(s.Start(119, kPeer, TRUE));
    // 48 is FD_CONNECT plus FD_CLOSE. The selection comes before the connect, so that its
    // completion cannot be missed.
    EXPECT_EQ(ws.calls, Lines({"socket 2 1 6", "asyncSelect 5 1124 48",
                               "connect 5 16 119 " + std::to_string(kPeer)}));
    EXPECT_EQ(s.GetEventMask(), 0);   // the connect selection is not the mask
    EXPECT_EQ(app->FindConnection(5), &s);
    ws.calls.clear();
    EXPECT_FALSE(s.Start(119, kPeer, TRUE));
    EXPECT_TRUE(ws.calls.empty());
    EXPECT_EQ(LogLines().back(), "WinClnt: Start() failed; must use Stop() first.");
    // The macro puts the error in the high word, as WinSock does in its own message.
    s.OnConnect(WSAMAKESELECTREPLY(FD_CONNECT, WSAECONNREFUSED));   // the peer refused
    EXPECT_EQ(s.opened, Lines({"failed 10061"}));
    EXPECT_TRUE(s.IsStarted());   // still, until Stop
    ws.calls.clear();
    CNetEventWnd::ClearLog();
    EXPECT_TRUE(s.Stop());
    // Event selection is switched off before the socket is closed, so no new events are asked for
    // on a number that may soon be reused.
    EXPECT_EQ(ws.calls, Lines({"asyncSelect 5 0 0", "asyncSelect 5 1124 0", "closesocket 5"}));
    EXPECT_EQ(LogLines(), Lines({"WinConn: WSAAsyncSelect() called with: No messages enabled.",
                                 "WinSock: WinAsyncSelect : Removing socket 5 from our list.",
                                 "WinSock: Received FD_CLOSE message.",
                                 "WinConn: WSAAsyncSelect() called with: No messages enabled."}));
    EXPECT_FALSE(s.IsStarted());
    EXPECT_FALSE(s.IsValid());
    // A local Stop ends the session with this error, not with the refusal reported earlier.
    EXPECT_EQ(s.GetEndError(), WSAECONNABORTED);
    EXPECT_FALSE(s.Stop());
    // A new start begins afresh.
    EXPECT_TRUE(s.Start(70, kPeer, TRUE));
    EXPECT_EQ(s.GetEndError(), 0);
    EXPECT_FALSE(s.HasEnded());
    s.Stop();
}

// Whichever step fails, Start undoes the ones before it: selection off, socket closed, connection
// out of the application's list. A failure of socket itself has nothing to undo.
TEST_F(Client, FailedStartsLeaveNoSocket)
{
    struct Row {
        const char* name;
        const char* failing;   // the call that fails
        int error;
        BOOL stream;
        const char* log;   // "" : none
        Lines calls;
    } rows[] = {
        {"socket", "socket", WSAEMFILE, TRUE, "WinClnt: Socket() call failed with rc=10024", {"socket 2 1 6"}},
        {"datagram socket", "socket", WSAEMFILE, FALSE, "", {"socket 2 2 17"}},
        {"selection",
         "asyncSelect",
         WSAENOTSOCK,
         TRUE,
         "WinClnt: WinAsyncSelect() call failed",
         {"socket 2 1 6", "asyncSelect 5 1124 48", "asyncSelect 5 1124 0", "closesocket 5"}},
        {"connect",
         "connect",
         WSAEADDRNOTAVAIL,
         TRUE,
         "WinClnt: Connect() call failed with rc=10049",
         {"socket 2 1 6", "asyncSelect 5 1124 48", "connect 5 16 119 " + std::to_string(kPeer),
          "asyncSelect 5 1124 0", "closesocket 5"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ws.calls.clear();
        // Restarts the numbering, so that each row's expected calls can name socket 5.
        ws.nextSocket = 5;
        CNetEventWnd::ClearLog();
        Session s;
        ws.answer(r.failing, SOCKET_ERROR, r.error);
        EXPECT_FALSE(s.Start(119, kPeer, r.stream));
        EXPECT_EQ(ws.calls, r.calls);
        Lines log = LogLines();
        if (*r.log) {
            EXPECT_NE(std::find(log.begin(), log.end(), r.log), log.end());
        } else {
            EXPECT_TRUE(log.empty());
        }
        EXPECT_FALSE(s.IsStarted());
        EXPECT_FALSE(s.IsValid());
        EXPECT_EQ(app->m_connections.GetSize(), 0);
        // The cleaning up must not hide the cause: the caller still reads the error of the call
        // that failed.
        EXPECT_EQ(ws.lastError, r.error);
    }
}

// When an event carries no error the client asks for SO_ERROR and, for certain codes, acts as if
// the event had brought it. Connect and close accept different codes: 10061 counts for a connect
// but not for a close, 10054 the other way round. An error in the event itself is used without
// asking.
TEST_F(Client, PendingErrorsAreFakedIntoTheEvent)
{
    struct Connect {
        DWORD event;
        int soError;     // -1: getsockopt fails
        const char* opened;
        const char* log;
    } connects[] = {
        {FD_CONNECT, 0, "open", ""},
        {FD_CONNECT, 10061, "failed 10061", "WinClnt: Faking FD_CONNECT error 10061"},
        {FD_CONNECT, 10060, "failed 10060", "WinClnt: Faking FD_CONNECT error 10060"},
        {FD_CONNECT, 10014, "failed 10014", "WinClnt: Faking FD_CONNECT error 10014"},
        {FD_CONNECT, 10035, "open", ""},   // not a connect failure
        {FD_CONNECT, 10054, "open", ""},
        {FD_CONNECT, -1, "open", ""},
        {WSAMAKESELECTREPLY(FD_CONNECT, 10051), 10061, "failed 10051", ""},   // the event's own wins
    };
    for (const Connect& c : connects) {
        SCOPED_TRACE(c.soError);
        Session s;
        Begin(s, false);
        // Set after Begin, whose own OnConnect also reads this option. What that call recorded in
        // `opened` is cleared below.
        ws.options[SO_ERROR] = c.soError;
        if (c.soError < 0)
            ws.answer("getsockopt", SOCKET_ERROR, WSAENOTSOCK);
        ws.lastError = 0;
        s.opened.clear();
        s.OnConnect(c.event);
        EXPECT_EQ(s.opened, Lines({c.opened}));
        EXPECT_EQ(LogLines(), *c.log ? Lines({c.log}) : Lines());
        s.Stop();
    }
    struct Close {
        int soError;
        bool closed;
        const char* log;
    } closes[] = {
        {0, false, "WinSock: Received FD_CLOSE message with no error code; Remote side issued FIN or WAIT."},
        {10054, true, "WinClnt: Faking FD_CLOSE error 10054"},
        {10053, true, "WinClnt: Faking FD_CLOSE error 10053"},
        {10050, true, "WinClnt: Faking FD_CLOSE error 10050"},
        {10061, false, "WinSock: Received FD_CLOSE message with no error code; Remote side issued FIN or WAIT."},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.soError);
        Session s;
        Begin(s, true);
        ws.options[SO_ERROR] = c.soError;
        // With an accepted error the session calls Abort and closes the socket. Otherwise it is
        // only half closed: the socket stays valid, so data still waiting can be read.
        s.OnClose(FD_CLOSE);
        EXPECT_EQ(LogLines()[0], c.log);
        EXPECT_EQ(!s.IsValid(), c.closed);
        EXPECT_EQ(s.notes, c.closed ? Lines({"abort"}) : Lines());
        EXPECT_EQ(s.GetEndError(), c.closed ? c.soError : 0);
        EXPECT_EQ(s.IsHalfClosed() != FALSE, !c.closed);
        if (c.closed) {
            EXPECT_EQ(ws.lastError, c.soError);
        }
        s.Stop();
    }
}

// OnClose calls Abort before it closes the socket. If Abort has already stopped and started the
// session, the close step must leave the new connection alone, even when it has the same socket
// number as the old one.
TEST_F(Client, AReconnectInsideAbortKeepsItsConnection)
{
    for (SOCKET reused : {static_cast<SOCKET>(6), static_cast<SOCKET>(5)}) {
        SCOPED_TRACE(reused);
        ws.nextSocket = 5;
        Session s;
        Begin(s, true);
        s.onAbort = [&](Session& self) {
            self.Stop();
            ws.nextSocket = reused;   // the system may hand out the old number again
            ws.answer("connect", SOCKET_ERROR, WSAEWOULDBLOCK);
            self.Start(119, kPeer, TRUE);
            return TRUE;
        };
        ws.calls.clear();
        s.OnClose(WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNRESET));
        EXPECT_TRUE(s.IsStarted());
        EXPECT_EQ(s.GetHandle(), reused);
        EXPECT_EQ(app->FindConnection(reused), &s);
        // With number 5 reused, one close belongs to the old socket and a second would hit the new
        // one. With 6, no close of it may appear.
        EXPECT_EQ(std::count(ws.calls.begin(), ws.calls.end(), "closesocket " + std::to_string(reused)),
                  reused == 5 ? 1 : 0);   // only the old socket's close
        // The connect is the last call, so the close step did nothing to the new socket after
        // Abort returned.
        EXPECT_EQ(ws.calls.back(), "connect " + std::to_string(reused) + " 16 119 " + std::to_string(kPeer));
        s.onAbort = nullptr;
        s.Stop();
    }
    // An Abort that only stops: the close step has nothing left to close.
    ws.nextSocket = 5;
    Session s;
    Begin(s, true);
    s.onAbort = [](Session& self) { return self.Stop(); };
    ws.calls.clear();
    s.OnClose(WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNRESET));
    // Stop inside Abort has closed the socket already, and OnClose must not close that number a
    // second time.
    EXPECT_EQ(std::count(ws.calls.begin(), ws.calls.end(), "closesocket 5"), 1);
    EXPECT_FALSE(s.IsStarted());
}
