// The asynchronous connection over a scripted WinSock: the event queue, the read, write
// and close steps, the event selection and the application's list, and the idle dispatch
// (event against mask, one event per connection per pass, leaving mid-pass, the result,
// reads that fill their buffers going on within a pass).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTest.h"
#include "ScriptedWinSock.h"

namespace {

// The low word is the event and the high word its error, so this is an FD_CLOSE carrying 10053.
// The read and write steps queue it for their own connection once it is over, whatever ended it:
// after a recv error of 10054 the queue holds this word, while GetEndError() keeps the 10054.
const DWORD kAbort = WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNABORTED);
typedef std::vector<std::string> Lines;
typedef std::vector<DWORD> Words;

// A connection whose steps can be watched: what OnReceive saw, and (when `record` is
// set) which step the dispatch chose instead of running it.
class Probe : public CWinConnection {
public:
    // Each entry is copied before the base class may move the input on, so it shows the buffer
    // exactly as the read step handed it over.
    Lines received;
    Lines steps;
    bool record = false;
    bool echo = false;
    // Runs after a step whether the step was recorded or really executed, so a test can change the
    // queue or the application's list in the middle of an idle pass.
    std::function<void(Probe&)> atStep;

    void OnReceive(CString& input) override
    {
        received.push_back(S(input));
        if (echo)
            CWinConnection::OnReceive(input);
    }
    void OnRead(DWORD e) override { Step("read", e, [&] { CWinConnection::OnRead(e); }); }
    void OnWrite(DWORD e) override { Step("write", e, [&] { CWinConnection::OnWrite(e); }); }
    void OnClose(DWORD e) override { Step("close", e, [&] { CWinConnection::OnClose(e); }); }
    // Accept and connect do nothing here even when `record` is off; the base versions are not
    // called.
    void OnAccept(DWORD e) override { Step("accept", e, [] {}); }
    void OnConnect(DWORD e) override { Step("connect", e, [] {}); }

    CString& input() { return m_input; }
    CString& output() { return m_output; }
    // Changes the mask without selecting anything, so a test can set up a mask that
    // WinAsyncSelect() would answer with side effects, such as 0, which takes the connection off
    // the list.
    void setMask(WORD mask) { m_wEventMask = mask; }
    // A copy, oldest word first; looking at the queue takes nothing from it.
    Words queue() const { return Words(m_events.begin(), m_events.end()); }
    void clearQueue() { m_events.clear(); }

private:
    // A recorded step becomes its name and the error from the high word: kAbort gives "close
    // 10053", a plain FD_READ gives "read 0".
    template <class F>
    void Step(const char* name, DWORD e, F run)
    {
        if (record)
            steps.push_back(name + std::string(" ") + std::to_string(WSAGETSELECTERROR(e)));
        else
            run();
        if (atStep)
            atStep(*this);
    }
};

struct Connection : ::testing::Test {
    ScriptedWinSock ws;
    FixedTick tick;
    TestNetApp* app = &SharedApp();

    // A connection with socket 5, listed and reading.
    void Open(Probe& p, SOCKET s = 5, WORD mask = FD_READ | FD_CLOSE)
    {
        p.m_hSocket = s;
        p.setMask(mask);
        // Selecting is what puts the connection on the application's list. What this leaves in the
        // queue, the call record and the log is wiped afterwards, so a test sees the traces of its
        // own steps and nothing of the setup.
        ASSERT_TRUE(p.WinAsyncSelect(WM_NETEVENT, mask));
        p.clearQueue();
        ws.calls.clear();
        CNetEventWnd::ClearLog();
    }
    int Listed() { return app->m_connections.GetSize(); }
};

}  // namespace

// The comparison is with the newest word alone and covers the error half too: READ, WRITE, READ
// stays three words, and FD_READ with error 10054 is not a repeat of a plain FD_READ.
TEST_F(Connection, QueueDropsOnlyAnExactRepeatOfTheNewestWord)
{
    struct Row {
        Words in, out;
    } rows[] = {
        {{FD_READ, FD_READ}, {FD_READ}},
        {{FD_READ, FD_WRITE, FD_READ}, {FD_READ, FD_WRITE, FD_READ}},
        {{FD_READ, WSAMAKESELECTREPLY(FD_READ, 10054)}, {FD_READ, WSAMAKESELECTREPLY(FD_READ, 10054)}},
        {{kAbort, kAbort, kAbort}, {kAbort}},
        {{0, 0, FD_CLOSE}, {0, FD_CLOSE}},
        {{}, {}},
    };
    for (const Row& r : rows) {
        Probe p;
        for (DWORD w : r.in) p.QueueEvent(w);
        EXPECT_EQ(p.queue(), r.out);
        Words taken;
        while (p.HasQueuedEvent()) taken.push_back(p.NextEvent());
        // An empty queue answers 0, but 0 can also be a queued word, as in the fifth row. The two
        // are told apart by HasQueuedEvent(), which is why the loop asks it and does not stop at a
        // 0.
        EXPECT_EQ(taken, r.out);
        EXPECT_EQ(p.NextEvent(), 0u);
    }
}

// The input holds at most 4096 bytes and recv is asked for the room that is left: with 10 bytes
// waiting it is 4086, with a full input 0. An end or a hard error still calls OnReceive with
// whatever input there is, even an empty one, and that is how the session learns of it.
// WSAEWOULDBLOCK is neither data nor end: nothing is delivered and nothing queued.
TEST_F(Connection, ReadStep)
{
    enum Outcome { DATA, END, ERROR10054, WOULDBLOCK };
    struct Row {
        const char* name;
        int inputBefore;
        Outcome outcome;
        bool halfClosed;
        Lines log;
        Lines received;   // what OnReceive saw ("<input>" stands for the input as it was)
        Words queued;
        bool ended;
        int endError;
    } rows[] = {
        {"data", 0, DATA, false, {"Socket: Recv() called with buffer size 4096"}, {"abc"}, {}, false, 0},
        {"data onto input", 10, DATA, false, {"Socket: Recv() called with buffer size 4086"}, {"<input>abc"}, {},
         false, 0},
        {"end", 0, END, false, {"Socket: Recv() called with buffer size 4096"}, {""}, {kAbort}, true, 0},
        {"end with input", 3, END, false, {"Socket: Recv() called with buffer size 4093"}, {"<input>"}, {kAbort},
         true, 0},
        {"error",
         0,
         ERROR10054,
         false,
         {"Socket: Recv() called with buffer size 4096", "Socket: Recv() terminated with error code 10054"},
         {""},
         {kAbort},
         true,
         10054},
        {"would block",
         5,
         WOULDBLOCK,
         false,
         {"Socket: Recv() called with buffer size 4091", "Socket: Recv() terminated with error code 10035"},
         {},
         {},
         false,
         0},
        {"full input", 4096, END, false, {"Socket: Recv() called with buffer size 0"}, {"<input>"}, {kAbort}, true,
         0},
        {"data after the peer's close", 0, DATA, true, {"Socket: Recv() called with buffer size 4096"}, {"abc"},
         {FD_READ}, false, 0},
        {"end after the peer's close", 0, END, true, {"Socket: Recv() called with buffer size 4096"}, {""},
         {kAbort}, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Probe p;
        Open(p);
        // An FD_CLOSE without error leaves the socket open for the data still on its way. That
        // step queues a read itself, so the queue is cleared here; the FD_READ expected in the
        // "data after the peer's close" row must then come from OnRead(), which has to keep itself
        // going until recv reports the end.
        if (r.halfClosed) {
            p.OnClose(FD_CLOSE);
            p.clearQueue();
            CNetEventWnd::ClearLog();
            ws.calls.clear();
        }
        std::string before(static_cast<size_t>(r.inputBefore), 'i');
        p.input() = CString(before.c_str());
        switch (r.outcome) {
        case DATA: ws.recvData("abc"); break;
        case END: ws.recvEnd(); break;
        case ERROR10054: ws.recvError(10054); break;
        case WOULDBLOCK: ws.recvError(WSAEWOULDBLOCK); break;
        }
        p.OnRead(FD_READ);
        EXPECT_EQ(LogLines(), r.log);
        Lines want;
        // Taken by value because the marker is replaced in place: with ten bytes waiting,
        // "<input>abc" becomes ten times 'i' followed by "abc".
        for (std::string w : r.received) {
            if (w.compare(0, 7, "<input>") == 0)
                w = before + w.substr(7);
            want.push_back(w);
        }
        EXPECT_EQ(p.received, want);
        EXPECT_EQ(p.queue(), r.queued);
        EXPECT_EQ(p.HasEnded() != FALSE, r.ended);
        EXPECT_EQ(p.GetEndError(), r.endError);
        // Stops the test before the index below would reach into an empty list.
        ASSERT_FALSE(ws.calls.empty());
        EXPECT_EQ(ws.calls[0], "recv 5 " + std::to_string(4096 - r.inputBefore));
    }
}

TEST_F(Connection, ReadsStopOnceTheEndWasDelivered)
{
    Probe p;
    Open(p);
    ws.recvEnd();
    p.OnRead(FD_READ);
    ASSERT_EQ(p.received, Lines({""}));
    ws.calls.clear();
    // A second end is scripted so that a wrong extra read would find an answer and show up in the
    // calls and in `received`.
    ws.recvEnd();
    p.OnRead(FD_READ);   // a late copy of an event: nothing read, nothing delivered again
    EXPECT_TRUE(ws.calls.empty());
    EXPECT_EQ(p.received, Lines({""}));
}

TEST_F(Connection, InputNeverGrowsBeyondTheMaximum)
{
    Probe p;
    Open(p);
    // 4096 - 4090 leaves room for 6, so 6 of the 100 scripted bytes are taken and the input ends
    // at exactly 4096.
    p.input() = CString('i', 4090);
    ws.recvData(std::string(100, 'x'));
    p.OnRead(FD_READ);
    EXPECT_EQ(ws.calls[0], "recv 5 6");
    ASSERT_EQ(p.received.size(), 1u);
    EXPECT_EQ(p.received[0].size(), 4096u);
}

// Whatever send accepts is cut from the front of the output, and FD_WRITE is queued again even
// when everything went out. The next write step then finds the output empty, and that is what
// switches the connection back to reading. After WSAEWOULDBLOCK nothing is queued, since WinSock
// announces room with an FD_WRITE of its own; a hard error queues kAbort and keeps the unsent
// text.
TEST_F(Connection, WriteStep)
{
    struct Row {
        const char* name;
        const char* output;
        int takes;    // bytes send takes; -1: fails with `error`
        int error;
        Lines log;
        const char* left;
        Words queued;
        Lines calls;
    } rows[] = {
        {"all", "hello", 5, 0, {"Socket: Send() called with buffer size 5"}, "", {FD_WRITE}, {"send 5 5"}},
        {"part", "0123456789", 4, 0, {"Socket: Send() called with buffer size 10"}, "456789", {FD_WRITE},
         {"send 5 10"}},
        {"none", "0123456789", 0, 0, {"Socket: Send() called with buffer size 10"}, "0123456789", {FD_WRITE},
         {"send 5 10"}},
        {"would block",
         "abc",
         -1,
         WSAEWOULDBLOCK,
         {"Socket: Send() called with buffer size 3", "Socket: Send() terminated with error code 10035"},
         "abc",
         {},
         {"send 5 3"}},
        {"error",
         "abc",
         -1,
         10054,
         {"Socket: Send() called with buffer size 3", "Socket: Send() terminated with error code 10054"},
         "abc",
         {kAbort},
         {"send 5 3"}},
        {"empty output: back to reading",
         "",
         0,
         0,
         {"WinConn: WSAAsyncSelect() called with: FD_READ FD_CLOSE enabled"},
         "",
         {FD_READ},
         {"asyncSelect 5 1124 33"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Probe p;
        Open(p, 5, FD_WRITE | FD_CLOSE);
        p.output() = r.output;
        p.input() = "stale";
        // An empty output scripts no answer, because that row must not reach send at all; its
        // single expected call is the selection of 33, which is FD_READ (1) plus FD_CLOSE (32).
        if (*r.output && r.takes >= 0)
            ws.sendTakes(r.takes);
        else if (*r.output)
            ws.sendError(r.error);
        p.OnWrite(FD_WRITE);
        EXPECT_EQ(LogLines(), r.log);
        EXPECT_EQ(S(p.output()), r.left);
        EXPECT_EQ(p.queue(), r.queued);
        EXPECT_EQ(ws.calls, r.calls);
        EXPECT_EQ(S(p.input()), *r.output ? "stale" : "");   // the echo's empty output ends its round
    }
}

// One echo round is a read step and two write steps: the read moves "ping" to the output and
// selects writing, the first write sends it, and the second finds nothing left and selects reading
// again.
TEST_F(Connection, EchoSendsBackWhatCame)
{
    Probe p;
    p.echo = true;
    Open(p);
    ws.recvData("ping");
    p.OnRead(FD_READ);
    EXPECT_EQ(p.GetEventMask(), FD_WRITE | FD_CLOSE);
    EXPECT_EQ(p.queue(), Words({FD_WRITE}));
    p.OnWrite(p.NextEvent());
    EXPECT_EQ(ws.sent, "ping");
    p.OnWrite(p.NextEvent());   // the empty output: read again
    EXPECT_EQ(p.GetEventMask(), FD_READ | FD_CLOSE);
    EXPECT_EQ(p.queue(), Words({FD_READ}));
}

// The error decides. Without one the peer has just stopped sending: socket, buffers and pending
// events stay, and the step matching the mask is queued behind them so that reading or writing can
// finish. With one, the queue and both buffers are emptied, the selection is cleared, the
// connection leaves the list, and the socket is closed in that order.
TEST_F(Connection, CloseStepByErrorAndMask)
{
    struct Row {
        const char* name;
        int error;
        WORD mask;
        // When closesocket fails the connection still counts as valid, yet it is already off the
        // list, because the deselection comes first.
        int closeFails;   // closesocket fails with this error
        Lines log;
        Words queued;
        bool open, listed;
        Lines calls;
    } rows[] = {
        {"orderly, reading",
         0,
         FD_READ | FD_CLOSE,
         0,
         {"WinSock: Received FD_CLOSE message with no error code; Remote side issued FIN or WAIT."},
         {FD_READ},
         true,
         true,
         {}},
        {"orderly, writing",
         0,
         FD_WRITE | FD_CLOSE,
         0,
         {"WinSock: Received FD_CLOSE message with no error code; Remote side issued FIN or WAIT."},
         {FD_WRITE},
         true,
         true,
         {}},
        {"orderly, nothing selected",
         0,
         0,
         0,
         {"WinSock: Received FD_CLOSE message with no error code; Remote side issued FIN or WAIT."},
         {},
         true,
         true,
         {}},
        {"aborted",
         WSAECONNABORTED,
         FD_READ | FD_CLOSE,
         0,
         {"WinSock: Received FD_CLOSE message.", "WinConn: WSAAsyncSelect() called with: No messages enabled.",
          "WinSock: WinAsyncSelect : Removing socket 5 from our list."},
         {},
         false,
         false,
         {"asyncSelect 5 1124 0", "closesocket 5"}},
        {"reset, close fails",
         10054,
         FD_WRITE | FD_CLOSE,
         WSAENOTSOCK,
         {"WinSock: Received FD_CLOSE message.", "WinConn: WSAAsyncSelect() called with: No messages enabled.",
          "WinSock: WinAsyncSelect : Removing socket 5 from our list."},
         {},
         true,
         false,
         {"asyncSelect 5 1124 0", "closesocket 5"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Probe p;
        // Selecting 0 would take the connection off the list, so a row with mask 0 is opened for
        // reading and its mask then set by hand.
        Open(p, 5, r.mask ? r.mask : FD_READ);
        p.setMask(r.mask);
        p.input() = "in";
        p.output() = "out";
        p.QueueEvent(FD_ACCEPT);   // something pending
        if (r.closeFails)
            ws.answer("closesocket", SOCKET_ERROR, r.closeFails);
        p.OnClose(WSAMAKESELECTREPLY(FD_CLOSE, r.error));
        EXPECT_EQ(LogLines(), r.log);
        // The pending FD_ACCEPT survives an orderly close and stays ahead of the newly queued
        // step; an error drops it.
        Words want = r.error ? Words() : Words({FD_ACCEPT});
        want.insert(want.end(), r.queued.begin(), r.queued.end());
        EXPECT_EQ(p.queue(), want);
        EXPECT_EQ(p.IsValid() != FALSE, r.open);
        EXPECT_EQ(app->FindConnection(5) == &p, r.listed);
        EXPECT_EQ(Listed(), r.listed ? 1 : 0);
        EXPECT_EQ(ws.calls, r.calls);
        EXPECT_EQ(S(p.input()), r.error ? "" : "in");
        EXPECT_EQ(S(p.output()), r.error ? "" : "out");
        EXPECT_EQ(p.IsHalfClosed() != FALSE, r.error == 0);
        EXPECT_EQ(p.GetEndError(), r.error);
    }
}

// The list follows the requested mask and not WinSock's answer: a nonzero mask adds the connection
// once, 0 removes it, and a failed selection still leaves it listed.
TEST_F(Connection, SelectionKeepsTheList)
{
    Probe a, b;
    a.m_hSocket = 5;
    b.m_hSocket = 6;
    EXPECT_TRUE(a.WinAsyncSelect(WM_NETEVENT, FD_READ | FD_CLOSE));
    EXPECT_TRUE(a.WinAsyncSelect(WM_NETEVENT, FD_WRITE | FD_CLOSE));
    EXPECT_EQ(Listed(), 1);   // once, however often selected
    EXPECT_TRUE(b.WinAsyncSelect(WM_NETEVENT, 0));
    EXPECT_EQ(Listed(), 1);   // mask 0 on an unlisted one changes nothing
    ws.answer("asyncSelect", SOCKET_ERROR, WSAENOTSOCK);
    EXPECT_FALSE(b.WinAsyncSelect(WM_NETEVENT, FD_READ));
    EXPECT_EQ(Listed(), 2);   // listed although the selection failed
    // Starts at a value neither lookup gives, so it shows that FindConnection() writes the index
    // both when it finds the socket (1, the second place) and when it does not (-1).
    int index = 7;
    EXPECT_EQ(app->FindConnection(6, &index), &b);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(app->FindConnection(99, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(LogLines(), Lines({"WinConn: WSAAsyncSelect() called with: FD_READ FD_CLOSE enabled",
                                 "WinConn: WSAAsyncSelect() called with: FD_WRITE FD_CLOSE enabled",
                                 "WinConn: WSAAsyncSelect() called with: No messages enabled.",
                                 "WinConn: WSAAsyncSelect() called with: FD_READ enabled"}));
    {
        Probe c;
        c.m_hSocket = 7;
        c.WinAsyncSelect(WM_NETEVENT, FD_ACCEPT | FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
        EXPECT_EQ(LogLines().back(),
                  "WinConn: WSAAsyncSelect() called with: FD_ACCEPT FD_CONNECT FD_READ FD_WRITE FD_CLOSE enabled");
        EXPECT_EQ(Listed(), 3);
        // Cleared just before the block ends, so that a WinSock call made by the destructor would
        // be seen.
        ws.calls.clear();
    }
    EXPECT_EQ(Listed(), 2);   // destroyed: out of the list, its socket left open
    EXPECT_TRUE(ws.calls.empty());
    EXPECT_TRUE(a.WinAsyncSelect(WM_NETEVENT, 0));
    EXPECT_EQ(LogLines().back(), "WinSock: WinAsyncSelect : Removing socket 5 from our list.");
    EXPECT_EQ(Listed(), 1);

    // Without the event window nothing is selected.
    app->m_eventWnd.DestroyWindow();
    ws.calls.clear();
    EXPECT_FALSE(a.WinAsyncSelect(WM_NETEVENT, FD_READ));
    EXPECT_TRUE(ws.calls.empty());
    EXPECT_EQ(LogLines().back(), "WinSock: CWinConnection::WinAsyncSelect : Invalid network event window.");
    EXPECT_FALSE(a.EnableRead());
    EXPECT_FALSE(a.HasQueuedEvent());
}

// EnableRead() and EnableWrite() exchange the FD_READ and FD_WRITE bits, add FD_CLOSE and leave
// the rest: FD_READ | FD_CONNECT becomes FD_WRITE | FD_CLOSE | FD_CONNECT. The step is queued
// without waiting for WinSock to announce it, but not if the selection fails.
TEST_F(Connection, EnableQueuesTheStepItSelects)
{
    Probe p;
    Open(p);
    EXPECT_TRUE(p.EnableWrite());
    EXPECT_EQ(p.GetEventMask(), FD_WRITE | FD_CLOSE);
    EXPECT_TRUE(p.EnableRead());
    EXPECT_EQ(p.GetEventMask(), FD_READ | FD_CLOSE);
    EXPECT_TRUE(p.EnableRead());   // queued once
    EXPECT_EQ(p.queue(), Words({FD_WRITE, FD_READ}));
    EXPECT_EQ(ws.calls, Lines({"asyncSelect 5 1124 34", "asyncSelect 5 1124 33", "asyncSelect 5 1124 33"}));
    p.setMask(FD_READ | FD_CONNECT);   // other bits stay
    p.EnableWrite();
    EXPECT_EQ(p.GetEventMask(), FD_WRITE | FD_CLOSE | FD_CONNECT);
    ws.answer("asyncSelect", SOCKET_ERROR, WSAENOTSOCK);
    p.clearQueue();
    EXPECT_FALSE(p.EnableRead());
    EXPECT_FALSE(p.HasQueuedEvent());
    p.SendText("text");
    EXPECT_EQ(S(p.output()), "text");
    EXPECT_EQ(p.queue(), Words({FD_WRITE}));
}

// Reads and writes run when their bit is in the mask; close, accept and connect run even with mask
// 0. A word with two event bits, or with FD_OOB, matches no step. A dropped word still leaves the
// queue, so it cannot block the ones behind it.
TEST_F(Connection, DispatchByEventAndMask)
{
    struct Row {
        DWORD event;
        WORD mask;
        const char* step;   // "" : dropped
        const char* log;    // "" : no line
    } rows[] = {
        {FD_READ, FD_READ | FD_CLOSE, "read 0", "NetEvent: Received FD_READ  network event."},
        {FD_READ, FD_WRITE | FD_CLOSE, "", "NetEvent: Received FD_READ  network event."},
        {FD_WRITE, FD_WRITE | FD_CLOSE, "write 0", "NetEvent: Received FD_WRITE  network event."},
        {FD_WRITE, FD_READ | FD_CLOSE, "", "NetEvent: Received FD_WRITE  network event."},
        {FD_CLOSE, 0, "close 0", "NetEvent: Received FD_CLOSE  network event."},
        {kAbort, FD_READ | FD_CLOSE, "close 10053", "NetEvent: Received FD_CLOSE  network event."},
        {FD_ACCEPT, 0, "accept 0", "NetEvent: Received FD_ACCEPT  network event."},
        {WSAMAKESELECTREPLY(FD_CONNECT, 10061), 0, "connect 10061", "NetEvent: Received FD_CONNECT  network event."},
        {FD_OOB, FD_READ | FD_CLOSE, "", "NetEvent: Received  network event."},
        {FD_READ | FD_WRITE, FD_READ | FD_WRITE | FD_CLOSE, "", "NetEvent: Received FD_READ FD_WRITE  network event."},
        {WSAMAKESELECTREPLY(0, 10054), FD_READ | FD_CLOSE, "", "NetEvent: Received NULL network event."},
        {0, FD_READ | FD_CLOSE, "", ""},   // the empty-queue marker
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.log);
        Probe p;
        p.record = true;
        Open(p);
        p.setMask(r.mask);
        p.QueueEvent(r.event);
        // Called with 1 and not 0, because at 0 the base class has idle work of its own and asks
        // for another pass.
        app->OnIdle(1);
        EXPECT_EQ(p.steps, *r.step ? Lines({r.step}) : Lines());
        EXPECT_EQ(LogLines(), *r.log ? Lines({r.log}) : Lines());
        EXPECT_FALSE(p.HasQueuedEvent());
    }
}

// A pass takes at most one word from each connection and returns TRUE while a word is left
// somewhere. With two words on `a` and one on `b`, the first pass runs a's read and b's close and
// returns TRUE; the second runs a's close and returns FALSE.
TEST_F(Connection, OneEventPerConnectionPerPassAndTheResult)
{
    Probe a, b;
    a.record = b.record = true;
    Open(a, 5);
    Open(b, 6);
    EXPECT_TRUE(app->OnIdle(0));    // the base wants another pass
    EXPECT_FALSE(app->OnIdle(1));   // nothing queued: the loop may wait
    a.QueueEvent(FD_READ);
    a.QueueEvent(FD_CLOSE);
    b.QueueEvent(FD_CLOSE);
    EXPECT_TRUE(app->OnIdle(1));   // a still has one
    EXPECT_EQ(a.steps, Lines({"read 0"}));
    EXPECT_EQ(b.steps, Lines({"close 0"}));
    EXPECT_FALSE(app->OnIdle(2));
    EXPECT_EQ(a.steps, Lines({"read 0", "close 0"}));
    // A step that queues for its own connection is picked up on a later pass.
    a.atStep = [](Probe& self) {
        // The step is recorded before this runs, so the third step queues a fourth and the fourth
        // queues nothing: the pass that runs the third returns TRUE, the next one FALSE.
        if (self.steps.size() < 4)
            self.QueueEvent(FD_READ);
    };
    a.QueueEvent(FD_READ);
    EXPECT_TRUE(app->OnIdle(3));
    EXPECT_EQ(a.steps.size(), 3u);
    EXPECT_FALSE(app->OnIdle(4));
    EXPECT_EQ(a.steps.size(), 4u);
}

// The pass walks the list by index. When `a` at 0 removes itself, `b` moves to 0 and `c` to 1; the
// pass goes on at 1, so `c` runs and `b` waits with its event still queued.
TEST_F(Connection, LeavingMidPassMovesTheNextToTheNextPass)
{
    Probe a, b, c;
    Probe* all[] = {&a, &b, &c};
    for (SOCKET i = 0; i < 3; i++) {
        // Recording keeps the close steps from really running, so the one change to the list is
        // the removal made by `atStep`.
        all[i]->record = true;
        Open(*all[i], 5 + i);
        all[i]->QueueEvent(FD_CLOSE);
    }
    a.atStep = [&](Probe&) { app->RemoveConnection(0); };
    app->OnIdle(1);
    EXPECT_EQ(a.steps.size(), 1u);
    EXPECT_TRUE(b.steps.empty());   // moved into a's place after the pass had been there
    EXPECT_EQ(c.steps.size(), 1u);
    app->OnIdle(1);
    EXPECT_EQ(b.steps.size(), 1u);
    app->RemoveConnection(5);   // out of range: nothing
    app->RemoveConnection(-1);
    EXPECT_EQ(Listed(), 2);
}

TEST_F(Connection, NetEventsAreQueuedOnTheirConnection)
{
    Probe p;
    Open(p);
    HWND wnd = app->m_eventWnd.m_hWnd;
    // SendMessage returns after the window has handled the message, so the queue can be checked
    // without pumping. The socket travels in wParam and the event word in lParam; the handler logs
    // each message before it looks for the connection, which is why the repeat and the unknown
    // socket 99 have log lines but no queue entries.
    SendMessageA(wnd, WM_NETEVENT, 5, FD_READ);
    SendMessageA(wnd, WM_NETEVENT, 5, FD_READ);   // a burst: queued once
    SendMessageA(wnd, WM_NETEVENT, 5, WSAMAKESELECTREPLY(FD_CLOSE, 10054));
    SendMessageA(wnd, WM_NETEVENT, 99, FD_READ);   // nobody's socket: dropped
    SendMessageA(wnd, WM_NETEVENT, 5, 0);
    EXPECT_EQ(p.queue(), Words({FD_READ, WSAMAKESELECTREPLY(FD_CLOSE, 10054), 0}));
    EXPECT_EQ(LogLines(), Lines({"OnSelect: Socket 5 Received FD_READ  message.",
                                 "OnSelect: Socket 5 Received FD_READ  message.",
                                 "OnSelect: Socket 5 Received FD_CLOSE  message.",
                                 "OnSelect: Socket 99 Received FD_READ  message.",
                                 "OnSelect: Socket 5 Received NULL message."}));
    // Events after a close find no connection.
    p.OnClose(kAbort);
    SendMessageA(wnd, WM_NETEVENT, 5, FD_READ);
    EXPECT_FALSE(p.HasQueuedEvent());
}

namespace {

// A clock moved by hand: the slow row advances it by 6 per read, so the time limit is tested
// without waiting.
uint32_t gStepNow = 0;
uint32_t StepTicks() { return gStepNow; }

// A connection that records what each read step brought and lets a row act at the second.
class Reader : public CWinConnection {
public:
    // The list belongs to the test and must outlive the reader, which holds just a pointer to it.
    explicit Reader(Lines* received) : received_(received) {}
    std::function<void(Reader&)> atSecond;
    bool slow = false;                       // every read step takes 6 ms

    void OnReceive(CString& input) override
    {
        received_->push_back(S(input));
        // Emptying the input gives the next recv its full 4096 again; left in place, the first
        // block would leave no room for the second.
        input.Empty();
        if (slow)
            gStepNow += 6;
        if (received_->size() == 2 && atSecond)
            atSecond(*this);
    }

private:
    Lines* received_;
};

}  // namespace

// The script holds 4096 + 4096 + 1 bytes, so two reads fill their buffer and the third falls
// short. After the first full read the selection is narrowed to FD_CLOSE (32) while the pass keeps
// reading, and at the end it is set back to 33. If the session has selected something itself
// meanwhile, 34 for writing or 0 on a close, that must not be overwritten.
TEST_F(Connection, ReadsThatFillTheirBufferGoOnWithinThePass)
{
    enum Second { NOTHING, WRITES, CLOSES, SLOW };
    struct Row {
        const char* name;
        Second second;     // what the session does at the second read; SLOW: 6 ms per read
        size_t inThePass;  // reads of the first idle pass
        Lines calls;       // its WinSock calls
        size_t inAll;      // reads after later passes too
    } rows[] = {
        {"until a short read, with WinSock's messages held meanwhile",
         NOTHING,
         3,
         {"recv 5 4096", "asyncSelect 5 1124 32", "recv 5 4096", "recv 5 4096", "asyncSelect 5 1124 33"},
         3},
        {"the session's own selection stands",
         WRITES,
         2,
         {"recv 5 4096", "asyncSelect 5 1124 32", "recv 5 4096", "asyncSelect 5 1124 34"},
         3},
        {"a close ends the pass's reading", CLOSES, 2,
         {"recv 5 4096", "asyncSelect 5 1124 32", "recv 5 4096", "asyncSelect 5 1124 0", "closesocket 5"}, 2},
        {"one turn of the pass, the rest on the next",
         SLOW,
         2,
         {"recv 5 4096", "asyncSelect 5 1124 32", "recv 5 4096", "asyncSelect 5 1124 33"},
         3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Lines received;
        Reader p(&received);
        p.m_hSocket = 5;
        // Does the whole setup in one call: it selects and lists the socket and queues the FD_READ
        // that the first pass will take.
        p.EnableRead();
        ws.calls.clear();
        // The closing row never reads its last byte; without this, leftovers of one row would be
        // answered to the next.
        ws.clearAnswers();
        ws.recvData(std::string(4096, 'a') + std::string(4096, 'b') + "c");
        TickSource ticks = nullptr;
        switch (r.second) {
        case NOTHING: break;
        case WRITES: p.atSecond = [](Reader& self) { self.EnableWrite(); }; break;
        case CLOSES: p.atSecond = [](Reader& self) { self.OnClose(kAbort); }; break;
        case SLOW:
            // The clock stands at 6 after the first read and at 12 after the second: the pass
            // still goes on at 6 and gives up its turn at 12, leaving "c" for a later one.
            p.slow = true;
            gStepNow = 0;
            ticks = Tick_SetSource(StepTicks);
            break;
        }
        app->OnIdle(1);
        EXPECT_EQ(received.size(), r.inThePass);
        EXPECT_EQ(ws.calls, r.calls);
        // In the writing row the third read needs several passes: the write step finds the output
        // empty, selects reading again, and the read follows after that. Once closed, the
        // connection gets no further read however many passes run.
        for (int pass = 0; pass < 6; pass++) app->OnIdle(1);
        EXPECT_EQ(received.size(), r.inAll);
        // Puts the earlier clock back, as the hand-moved one would otherwise stay in use after
        // this row.
        if (ticks)
            Tick_SetSource(ticks);
    }
}
