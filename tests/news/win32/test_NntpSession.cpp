// The NNTP session base under Wine: against the scripted peer, one case per script (the
// test names its case with --gtest_filter); over real sockets without a peer (refused
// connect, unknown and delayed names, a close during a lookup); commands that carry a
// line end; and the shared connection over a scripted WinSock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "news/win32/SharedConnection.h"
#include "NntpTestSession.h"
#include "platform/classlib/core/FileFault.h"
#include "tests/news/NewsTestSupport.h"
#include "tests/suite/framework/win32/ScriptedWinSock.h"

namespace {

// A port nobody listens on, as the nntp service.
std::string ClosedServiceLine()
{
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, so bind picks a free port and getsockname reads
    // back which one. The socket is closed without ever listening, so a connect to that port finds
    // nobody.
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000001);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::closesocket(s);
    // The port comes back in network order and is written in host order, as one line of a services
    // file: port 50123 gives "nntp 50123/tcp".
    return "nntp " + std::to_string(ntohs(a.sin_port)) + "/tcp\n";
}

// The application SharedApp started; calling SharedApp again would empty its connection list.
CWinApp& App() { return *AfxGetNetApp(); }

// Runs the session's first command against the peer until n events came.
bool RunFirst(NntpTestSession& s, const char* command, size_t n, DWORD timeout = 10000)
{
    // The command is sent before anything is connected; SendCommand itself has to start the
    // connection, so the application must be up first.
    TestNetApp& app = SharedApp();
    s.SetServer("127.0.0.1");
    s.SendCommand(command);
    // The n events are counted over the session's whole life, including those of commands its
    // after hook sends. The result is false when the timeout in milliseconds passes first.
    return PumpUntil(app, [&] { return s.Has(n); }, timeout);
}

// One line per event: the command's name, the code and the reply line. An event without a line
// keeps the blank after its code, which is why some expected texts read "article 0 " before the
// line end.
std::string Events(const NntpTestSession& s)
{
    std::string text;
    for (const NntpEvent& e : s.events)
        text += e.what + " " + std::to_string(e.code) + " " + e.line + "\n";
    return text;
}

}  // namespace

TEST(Peer, GroupAfterGreeting)
{
    PeerService service;
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "GROUP big.group\r\n", 1));
    // The greeting makes no event of its own; only the reply to the command is reported.
    EXPECT_EQ(Events(s), "group 211 211 40000 1 40000 big.group\n");
    EXPECT_EQ(s.m_group.count, 40000);   // no longer negative in 16 bits
    EXPECT_EQ(s.m_group.last, 40000);
    EXPECT_TRUE(s.IsGreeted());
}

TEST(Peer, RefusingGreetingFailsTheCommand)
{
    PeerService service;
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "GROUP big.group\r\n", 1));
    // The refused greeting is reported under the name of the command that was waiting for it, so
    // its handler learns that no reply will follow.
    EXPECT_EQ(Events(s), "group 502 502 you have no permission to talk\n");
}

TEST(Peer, ArticleRefusalsWriteNoFile)
{
    PeerService service;
    NntpTestSession s;
    // The hook sends the next command from inside the report of the first. The test on 423 ends
    // the chain: the second refusal is 430 and sends nothing more.
    s.after = [](NntpTestSession& self, const NntpEvent& e) {
        if (e.code == 423)
            self.SendCommand("ARTICLE <gone@example.org>\r\n");
    };
    ASSERT_TRUE(RunFirst(s, "ARTICLE 5\r\n", 2));
    EXPECT_EQ(Events(s), "article 423 423 no such article number in this group\narticle 430 430 no such article\n");
    EXPECT_TRUE(s.m_strArticleFile.IsEmpty());
    EXPECT_FALSE(s.IsArticleFileOpen());
}

TEST(Peer, RefusalsReachTheHandlers)
{
    PeerService service;
    NntpTestSession s;
    // As above, the second command goes out from the first one's report, and its 501 does not
    // match 411, so there are exactly two events.
    s.after = [](NntpTestSession& self, const NntpEvent& e) {
        if (e.code == 411)
            self.SendCommand("XHDR subject 1-x\r\n");
    };
    ASSERT_TRUE(RunFirst(s, "GROUP no.such.group\r\n", 2));
    EXPECT_EQ(Events(s), "group 411 411 no such group\nxhdr 501 501 syntax error\n");
    EXPECT_FALSE(s.IsDataMode());   // back to line mode for the next status line
}

TEST(Peer, FileErrorWhileWritingShowsOneBox)
{
    PeerService service;
    BoxRecorder boxes;
    NntpTestSession s;
    s.m_strArticleFile = "article_file_error.txt";
    // The second write fails, not the first, so the file is already open and partly written when
    // the fault comes.
    FileFault_Arm(faultWrite, 2, CFileException::diskFull);
    ASSERT_TRUE(RunFirst(s, "ARTICLE 1\r\n", 1));
    FileFault_Clear();
    // The failed write still ends the command with one event, and the user hears of the fault
    // through the box rather than through a code.
    EXPECT_EQ(Events(s), "article 0 \n");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The disk on which article_file_error.txt resides is full.");
    EXPECT_EQ(boxes.boxes[0].caption, "File Error");
    EXPECT_FALSE(s.IsArticleFileOpen());
}

TEST(Peer, ReconnectAfterIdleClose)
{
    PeerService service;
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "GROUP a.one\r\n", 1));
    // Only the greeted flag shows the idle close, since no event is reported for it.
    ASSERT_TRUE(PumpUntil(App(), [&] { return !s.IsGreeted(); }));   // the idle close
    EXPECT_EQ(s.events.size(), 1u);   // the finished command has nothing to fail
    // The same session object is used again without a new SetServer: SendCommand has to notice
    // that the connection is gone and open another to the same server.
    s.SendCommand("GROUP a.two\r\n");
    ASSERT_TRUE(PumpUntil(App(), [&] { return s.Has(2); }));
    EXPECT_EQ(Events(s), "group 211 211 1 1 1 a.one\ngroup 211 211 2 1 2 a.two\n");
}

TEST(Peer, CommandFromTheLostConnectionReportUsesANewConnection)
{
    PeerService service;
    NntpTestSession s;
    // The new command is sent while the loss is still being reported. The old connection must
    // already be given up at that point, or the command would go down with it. The 211 that
    // follows does not match 400 and ends the chain.
    s.after = [](NntpTestSession& self, const NntpEvent& e) {
        if (e.code == 400)
            self.SendCommand("GROUP a.two\r\n");
    };
    ASSERT_TRUE(RunFirst(s, "GROUP a.one\r\n", 2));
    EXPECT_EQ(Events(s), "group 400 Remote host closed the connection\ngroup 211 211 2 1 2 a.two\n");
}

TEST(Peer, PostFromAStringSource)
{
    PeerService service;
    NntpTestSession s;
    std::string text = "Newsgroups: test.a\r\nSubject: posted\r\n\r\n";
    while (text.size() < 10000)
        text += "A line of the article body that goes on for a while.\r\n";
    // The text carries its own end line, the lone dot that closes an article in NNTP.
    text += ".\r\n";
    s.postText = CString(text.c_str());
    // Two events are awaited: 340 asks for the article, and 240 can only come after the whole
    // text, end line included, has reached the peer.
    ASSERT_TRUE(RunFirst(s, "POST\r\n", 2));
    EXPECT_EQ(Events(s), "post 340 340 send article\npost 240 240 article posted\n");
}

TEST(Peer, ReplyInSmallPieces)
{
    PeerService service;
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "XHDR subject 1-2\r\n", 1));
    // A reply of several lines hands its lines over one by one and then reports a single event,
    // with code 0 and no text. The lines arrive without their line ends, however the pieces were
    // cut.
    EXPECT_EQ(Events(s), "xhdr 0 \n");
    EXPECT_EQ(s.lines, (std::vector<std::string>{"1 a", "2 b"}));
}

TEST(Peer, SlowGreeting)
{
    PeerService service;
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "GROUP big.group\r\n", 1));
    EXPECT_EQ(Events(s), "group 211 211 3 1 3 big.group\n");
}

TEST(Peer, CloseInTheMiddleOfAReply)
{
    PeerService service;
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "LIST\r\n", 1));
    // This 400 is the session's own, not a line from the peer: it carries the session's text for a
    // lost connection.
    EXPECT_EQ(Events(s), "list 400 Remote host closed the connection\n");
    // A line that was handed over before the close is not taken back, so a handler must expect
    // some lines and then a failure.
    EXPECT_EQ(s.lines, (std::vector<std::string>{"a.b 2 1 y"}));
    EXPECT_FALSE(s.IsGreeted());
}

TEST(Peer, SecondGreetingAndALineWithoutACode)
{
    PeerService service;
    NntpTestSession s;
    // Only the 211 sends a further command. The reply without a code is reported as 0 and so ends
    // the chain.
    s.after = [](NntpTestSession& self, const NntpEvent& e) {
        if (e.code == 211)
            self.SendCommand("GROUP other\r\n");
    };
    ASSERT_TRUE(RunFirst(s, "GROUP big.group\r\n", 2));
    // A line that does not start with a number gets code 0 and is passed on whole, under the name
    // of the command it answers.
    EXPECT_EQ(Events(s), "group 211 211 3 1 3 big.group\ngroup 0 no code at all\n");
}

TEST(Peer, LineOfTwoMebibytes)
{
    PeerService service;
    NntpTestSession s;
    // The longer timeout leaves room to read two mebibytes before the limit is reported.
    ASSERT_TRUE(RunFirst(s, "XHDR subject 1-10\r\n", 1, 30000));
    EXPECT_EQ(Events(s), "xhdr 400 Reply line too long\n");
    // The rest of such a line cannot be told from later replies, so the session is expected to
    // drop the connection and not just fail the command.
    EXPECT_FALSE(s.IsGreeted());
    EXPECT_FALSE(s.IsStarted());
}

TEST(Local, RefusedConnect)
{
    // The services file must stay in place while the session connects, so it lives as long as the
    // test. It leads the nntp service to the closed port.
    EnvFile services("TARNWELL_SERVICES", "news_closed_services.txt", ClosedServiceLine());
    NntpTestSession s;
    ASSERT_TRUE(RunFirst(s, "GROUP a.b\r\n", 1));
    EXPECT_EQ(Events(s), "group 400 Connection attempt to news server failed.\n");
    EXPECT_FALSE(s.IsStarted());
    EXPECT_FALSE(s.IsGreeted());
}

TEST(Local, UnknownNameAndNoServer)
{
    EnvFile hosts("TARNWELL_HOSTS", "news_hosts.txt", "127.0.0.5 known.test\n");
    NntpTestSession s;
    s.SetServer("nowhere.test");
    // The lookup fails inside SendCommand, so the event is already there when it returns and
    // nothing has to be pumped.
    EXPECT_FALSE(s.SendCommand("GROUP a.b\r\n"));
    EXPECT_EQ(Events(s), "group 400 Unable to resolve host name nowhere.test\n");
    NntpTestSession none;
    EXPECT_FALSE(none.SendCommand("GROUP a.b\r\n"));   // no server: no message
    EXPECT_TRUE(none.events.empty());
}

TEST(Local, CommandWithALineEndIsNotSent)
{
    // Each command ends in its proper line end; what is refused is a line end before that, whether
    // the pair, a lone CR or a lone LF. Sent as it stands, the first would reach the server as two
    // commands.
    const char* commands[] = {"ARTICLE <a@b>\r\nQUIT\r\n", "GROUP a\rb\r\n", "GROUP a\nb\r\n"};
    for (const char* command : commands) {
        NntpTestSession s;
        s.SetServer("127.0.0.1");
        EXPECT_FALSE(s.SendCommand(command));
        ASSERT_EQ(s.events.size(), 1u) << command;
        EXPECT_EQ(s.events[0].code, 400);
        EXPECT_EQ(s.events[0].line, "Command not sent: invalid characters");
        // The check comes before the connection is started, so a refused command opens no socket.
        EXPECT_FALSE(s.IsStarted());
    }
    NntpTestSession nul;
    // The explicit length keeps the zero byte and what follows it in the string. No server is set
    // here, yet an event is reported, unlike for a plain command without a server: the characters
    // are checked first.
    EXPECT_FALSE(nul.SendCommand(CString("GROUP a\0b\r\n", 12)));
    EXPECT_EQ(Events(nul), "group 400 Command not sent: invalid characters\n");
}

namespace {

// The main frame's flag as the frame keeps it: a close during a blocking call cancels it.
struct TestFrameFlag : CClosePending {
    BOOL pending = FALSE;
    int closes = 0;
    BOOL IsClosePending() const override { return pending; }
    void ClearClosePending() override { pending = FALSE; }
    void PostClose() override { closes++; }
    void Close()
    {
        // A close while a call blocks cancels that call and is only marked as pending; a further
        // close while one is pending just leaves the mark. Closing for real is left to PostClose,
        // which the session code calls once the blocking call has returned.
        CNetApp* app = AfxGetNetApp();
        if (app->m_winSock.IsBlocking() || pending) {
            if (app->m_winSock.IsBlocking())
                app->m_winSock.CancelBlockingCall();
            pending = TRUE;
        }
    }
};

// Runs the function whose address comes in lp. The message is posted, so the function must still
// exist when it is dispatched.
LRESULT CALLBACK StepProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 7) {
        (*reinterpret_cast<std::function<void()>*>(lp))();
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace

TEST(Local, CloseDuringADelayedLookup)
{
    TestNetApp& app = SharedApp();
    EnvFile hosts("TARNWELL_HOSTS", "news_slow_hosts.txt", "127.0.0.1 slow.test delay=1500\n");
    TestFrameFlag frame;
    // The session code keeps this pointer to a local object, so it is set back to null before the
    // test ends.
    NntpSession_SetClosePending(&frame);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StepProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "news_step";
    RegisterClassA(&wc);
    // A message-only window is never shown, but still gets posted messages from whatever loop is
    // running.
    HWND wnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);

    // While the lookup blocks: a second session's lookup is refused, then the user closes.
    NntpTestSession first, second;
    second.SetServer("slow.test");
    // Runs inside the first session's blocked lookup. Only one blocking call can run at a time, so
    // the second session fails at once and reports it; then the close cancels the first.
    std::function<void()> step = [&] {
        second.SendCommand("GROUP b\r\n");
        frame.Close();
    };
    // Posted, not sent: it waits in the queue until the blocking lookup pumps messages, which is
    // the moment the test needs.
    PostMessageA(wnd, WM_USER + 7, 0, reinterpret_cast<LPARAM>(&step));
    first.SetServer("slow.test");
    DWORD start = GetTickCount();
    EXPECT_FALSE(first.SendCommand("GROUP a\r\n"));
    // The name takes 1500 ms to resolve, so a return within 1200 ms can only come from the cancel.
    EXPECT_LT(GetTickCount() - start, 1200u);   // the cancel ended the wait
    EXPECT_EQ(frame.closes, 1);                 // WM_CLOSE again, once
    EXPECT_FALSE(frame.pending);
    // A lookup cancelled by closing fails without an event, as the user is leaving anyway.
    EXPECT_TRUE(first.events.empty());
    EXPECT_EQ(Events(second), "group 400 Unable to resolve host name slow.test\n");
    EXPECT_FALSE(app.m_winSock.IsBlocking());
    NntpSession_SetClosePending(nullptr);
    DestroyWindow(wnd);
}

namespace {

// A source that counts the pieces it gives.
struct CountingSource : CPostingStringSource {
    // Belongs to the test and must outlive the source, which the session holds.
    std::vector<int>* sizes;
    CountingSource(const CString& text, std::vector<int>* out) : CPostingStringSource(text), sizes(out) {}
    CString ReadChunk(int max) override
    {
        CString piece = CPostingStringSource::ReadChunk(max);
        sizes->push_back(piece.GetLength());
        return piece;
    }
};

}  // namespace

TEST(Scripted, PostPiecesAreAtMostTheOutputLimit)
{
    SharedApp();
    ScriptedWinSock ws;
    NntpTestSession s;
    std::vector<int> sizes;
    ASSERT_TRUE(s.Start(119, htonl(0x7F000001), TRUE));
    s.SendCommand("POST\r\n");
    // The session takes the source over; the test does not delete it.
    s.PostSource(new CountingSource(CString(std::string(10000, 'p').c_str()), &sizes));
    // The command's 6 bytes and two full pieces make 8198, so the wait can only end after the
    // third piece.
    ASSERT_TRUE(PumpUntil(App(), [&] { return ws.sent.size() >= 10000; }));
    EXPECT_EQ(sizes, (std::vector<int>{4096, 4096, 1808}));
    s.Disconnect();
}

TEST(Scripted, AcquireConnection)
{
    SharedApp();
    // Sessions: A and B listed, C the newcomer. Cases give who is busy and who is listed.
    const struct {
        // A session already in the list gets true only when idle, and nothing moves. An empty list
        // takes an idle newcomer, without a socket. Otherwise the last idle session gives up its
        // place and its socket: with A and B idle, C replaces B; with B busy, C replaces A. When
        // all are busy, the newcomer is added at the end without a socket.
        const char* name;
        bool listA, listB, listC;
        bool busyA, busyB, busyC;
        bool result;
        const char* list;     // after the call
        const char* owners;   // who holds socket 5 (A's) and 6 (B's)
    } cases[] = {
        {"empty list, idle", false, false, false, false, false, false, true, "C", "A B"},
        {"empty list, busy", false, false, false, false, false, true, false, "", "A B"},
        {"listed, idle", true, true, true, false, false, false, true, "A B C", "A B"},
        {"listed, busy", true, true, true, false, false, true, false, "A B C", "A B"},
        {"new, last idle", true, true, false, false, false, false, true, "A C", "A C"},
        {"new, last busy", true, true, false, false, true, false, true, "C B", "C B"},
        {"new, busy itself", true, true, false, false, false, true, true, "A C", "A C"},
        {"new, all busy", true, true, false, true, true, false, true, "A B C", "A B"},
    };
    for (const auto& c : cases) {
        // A new scripted WinSock for each case, so the sockets are numbered from 5 again.
        ScriptedWinSock ws;
        NntpTestSession a, b, cc;
        NntpTestSession* all[] = {&a, &b, &cc};
        const char* names = "ABC";
        ASSERT_TRUE(a.Start(119, htonl(0x7F000001), TRUE));   // socket 5
        ASSERT_TRUE(b.Start(119, htonl(0x7F000001), TRUE));   // socket 6
        // Set by hand, as no greeting is scripted.
        a.m_bGreeted = b.m_bGreeted = TRUE;
        a.m_bBusy = c.busyA;
        b.m_bBusy = c.busyB;
        cc.m_bBusy = c.busyC;
        // The source sits on B and the file on A, so that a swap with either one shows whether
        // they are lost or end up with two owners.
        CPostingSource* sourceB = new CPostingStringSource("b");
        b.m_pPostingSource = sourceB;
        CFile* fileA = new CFile("swap_article.txt", CFile::modeCreate | CFile::modeWrite);
        a.m_pArticleFile = fileA;
        CObList list;
        if (c.listA) list.AddTail(&a);
        if (c.listB) list.AddTail(&b);
        if (c.listC) list.AddTail(&cc);
        BOOL result = AcquireSharedConnection(list, &cc, "news.test");
        EXPECT_EQ(result != FALSE, c.result) << c.name;
        std::string got;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CObject* o = list.GetNext(pos);
            for (int i = 0; i < 3; i++)
                if (o == all[i])
                    got += std::string(got.empty() ? "" : " ") + names[i];
        }
        EXPECT_EQ(got, c.list) << c.name;
        std::string owners;
        // The first letter holds socket 5 and the second socket 6, so "C B" means that C took A's
        // socket and B kept its own.
        for (SOCKET sock : {SOCKET(5), SOCKET(6)})
            for (int i = 0; i < 3; i++)
                if (all[i]->m_hSocket == sock)
                    owners += std::string(owners.empty() ? "" : " ") + names[i];
        EXPECT_EQ(owners, c.owners) << c.name;
        // Each posting source has one owner; the greeted flag went with the socket.
        int holders = 0, fileHolders = 0;
        for (NntpTestSession* s : all) {
            holders += s->m_pPostingSource == sourceB;
            fileHolders += s->m_pArticleFile == fileA;
            EXPECT_EQ(s->IsGreeted() != FALSE, s->IsValid() != FALSE) << c.name;
        }
        EXPECT_EQ(holders, 1) << c.name;
        EXPECT_EQ(fileHolders, 1) << c.name;
        // The server name is handed on only with a true result, which includes the newcomer added
        // without a socket.
        if (result)
            EXPECT_EQ(S(cc.GetServer()), "news.test") << c.name;
        for (NntpTestSession* s : all)
            s->Disconnect();
    }
}

TEST(Scripted, SwappedConnectionReadsWhatWaits)
{
    SharedApp();
    ScriptedWinSock ws;
    NntpTestSession holder, newcomer;
    ASSERT_TRUE(holder.Start(119, htonl(0x7F000001), TRUE));
    // A greeted connection is taken over as greeted, so the newcomer can send its command without
    // waiting for a greeting.
    holder.m_bGreeted = TRUE;
    CObList list;
    list.AddTail(&holder);
    // The data is there before the swap. The newcomer must still be told of it, or it would wait
    // for ever on a socket whose news had already come.
    ws.recvData("211 7 1 7 waiting.group\r\n");   // arrived while nothing was selected
    ASSERT_TRUE(AcquireSharedConnection(list, &newcomer, "news.test"));
    EXPECT_EQ(list.GetHead(), &newcomer);
    newcomer.SendCommand("GROUP waiting.group\r\n");
    ASSERT_TRUE(PumpUntil(App(), [&] { return newcomer.Has(1); }));
    EXPECT_EQ(Events(newcomer), "group 211 211 7 1 7 waiting.group\n");
    // The command went out on the connection taken over, without a new connect.
    EXPECT_NE(ws.sent.find("GROUP waiting.group\r\n"), std::string::npos);
    EXPECT_TRUE(holder.events.empty());
    newcomer.Disconnect();
}
