// The gopher connections over a scripted WinSock: the request bytes, the end of the data
// and the error end (a reset) in all four kinds, a full text that stops the reading,
// dotted hosts that never reach the resolver, an unresolvable host's box; a reset in the
// middle of a download, a text and a CSO reply as their windows end it.
#include <gtest/gtest.h>

#include <memory>

#include "gopher/win32/DownloadDocument.h"
#include "gopher/win32/GopherCSOConnection.h"
#include "gopher/win32/GopherDownloadConnection.h"
#include "gopher/win32/GopherHostCache.h"
#include "gopher/win32/GopherTextConnection.h"
#include "gopher/win32/TextDocument.h"
#include "platform/classlib/win32/LiveObjects.h"
#include "GopherWinTest.h"
#include "tests/suite/framework/win32/ScriptedWinSock.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Drives the connection and document classes by hand against a scripted WinSock, so each socket
// event happens exactly when a test calls its handler. The usual path is to set or load an item,
// call Begin to bring the connection into data mode, call Feed for each chunk, then queue an end
// or an error and call OnRead once more. Results are read from a recording owner, the status
// texts, the message boxes and the list of WinSock calls. The two tests about host names stop at
// Open, since they concern only what happens before the request.
struct Gopher : ::testing::Test {
    ScriptedWinSock ws;
    FixedTick tick;
    TestNetApp* app = &SharedApp();

    // Open (dotted host), connect, send the request, start receiving.
    void Begin(CGopherConnection& c)
    {
        // Answers and sent bytes left by an earlier connection would otherwise leak into this one,
        // since several tests run more than one connection over the same fixture.
        ws.clearAnswers();
        ws.sent.clear();
        // WSAEWOULDBLOCK is how a non-blocking connect reports that it is still under way, so Open
        // must succeed on it and wait for FD_CONNECT.
        ws.answer("connect", SOCKET_ERROR, WSAEWOULDBLOCK);
        ASSERT_TRUE(c.Open());
        c.OnConnect(FD_CONNECT);
        // Drains the queued events until NextEvent returns 0 and passes on just the write events,
        // which get the request sent.
        while (DWORD e = c.NextEvent())
            if (WSAGETSELECTEVENT(e) == FD_WRITE)
                c.OnWrite(e);
        // A failed ASSERT returns from Begin alone, so the calling test carries on after it.
        ASSERT_TRUE(c.IsDataMode());
    }
    void Feed(CGopherConnection& c, const std::string& piece)
    {
        // The bytes must be queued before OnRead, because the handler's recv takes whatever the
        // script holds at that moment.
        ws.recvData(piece);
        c.OnRead(FD_READ);
    }
};

enum Kind { kMenu, kText, kDownload, kCSO };

}  // namespace

TEST_F(Gopher, EndAndErrorEndInEveryConnection)
{
    // The log shows how each kind ends. A text or CSO reply cut off by a reset logs the error end
    // alone, without the final update or formatting, while a download logs its update first in
    // both cases. 10054 is the number of WSAECONNRESET.
    struct Row {
        const char* what;
        Kind kind;
        bool reset;
        std::vector<std::string> log;   // after the data chunk
    } rows[] = {
        {"text, end", kText, false, {"update 0"}},
        {"text, reset", kText, true, {"error end 10054"}},
        {"download, end", kDownload, false, {"update 0", "download end"}},
        {"download, reset", kDownload, true, {"update 0", "error end 10054"}},
        {"CSO, end", kCSO, false, {"format", "update 0"}},
        {"CSO, reset", kCSO, true, {"error end 10054"}},
    };
    for (const Row& r : rows) {
        // Declared before the connection so that it is destroyed after it; the connection is given
        // a pointer to this owner.
        RecordingOwner owner;
        std::unique_ptr<CGopherConnection> c;
        if (r.kind == kText) {
            // SetOwner is called through the concrete type, before the pointer is stored as the
            // base class.
            auto* t = new CGopherTextConnection;
            t->SetOwner(&owner);
            c.reset(t);
        } else if (r.kind == kDownload) {
            auto* d = new CGopherDownloadConnection;
            d->SetOwner(&owner);
            c.reset(d);
        } else {
            auto* s = new CGopherCSOConnection;
            s->SetOwner(&owner);
            c.reset(s);
        }
        c->SetItem(MenuItem("127.0.0.1", 70, "/x"));
        Begin(*c);
        EXPECT_EQ("/x\r\n", ws.sent) << r.what;
        // Drops whatever opening and sending logged, so the comparison below covers just the data
        // and the end.
        owner.log.clear();
        Feed(*c, "data");
        if (r.reset)
            ws.recvError(WSAECONNRESET);
        else
            ws.recvEnd();
        c->OnRead(FD_READ);
        EXPECT_EQ(r.log, owner.log) << r.what;
        // The chunk that came before the reset stays delivered; an error end does not take it
        // back.
        EXPECT_EQ("data", owner.data) << r.what;
        EXPECT_FALSE(c->IsStarted()) << r.what;
    }
}

TEST_F(Gopher, AResetMidDownloadLeavesNoFileAndStartsNoViewer)
{
    StatusRecorder status;
    ScriptedPresenter presenter;
    char dir[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof dir, dir);
    // The process id keeps test programs running at the same time in one directory from sharing a
    // file.
    const std::string path = std::string(dir) + "\\reset-" + std::to_string(GetCurrentProcessId()) + ".bin";
    auto* doc = new CDvDloadDoc;
    CFrameWnd* frame = ShowInFrame(doc);
    ASSERT_NE(nullptr, frame);
    CGopherItem* item = MenuItem("127.0.0.1", 70, "/x");
    item->SetType('9');
    item->SetFileName(path.c_str());
    ASSERT_TRUE(doc->LoadItem(item));
    Begin(doc->GetConnection());
    Feed(doc->GetConnection(), "partial");
    // The seven bytes of "partial" are counted before the reset, so the transfer really is under
    // way when it breaks.
    EXPECT_EQ(7u, doc->GetCount());
    ws.recvError(WSAECONNRESET);
    doc->GetConnection().OnRead(FD_READ);
    // Invalid attributes here mean that no file is found under the path, so the partial download
    // was not left behind.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str()));
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("Gopher Error", presenter.boxes[0].caption);
    EXPECT_EQ(path + "\r\nWSAECONNRESET: Connection reset by peer", presenter.boxes[0].text);
    EXPECT_FALSE(status.Has("Download completed"));
    EXPECT_FALSE(status.Has("Loading viewer"));
    // Closing depends on window messages, so the test pumps them until the frame is gone or the
    // time limit passes.
    EXPECT_TRUE(PumpUntil(*app, [&] { return !AfxIsLiveFrame(frame); }, 5000));   // the window closes
}

TEST_F(Gopher, AResetShowsWhatArrivedAndWhyItEnded)
{
    const std::string reason = ", Gopher Error: WSAECONNRESET: Connection reset by peer";
    for (bool cso : {false, true}) {
        StatusRecorder status;
        // The cast gives both branches a common type; pointers to two unrelated derived classes
        // cannot be mixed in one conditional expression.
        CDocument* doc = cso ? static_cast<CDocument*>(new CDvCSODoc) : new CDvTextDoc;
        CFrameWnd* frame = ShowInFrame(doc, cso ? RUNTIME_CLASS(CDvCSOView) : RUNTIME_CLASS(CDvTextVw));
        ASSERT_NE(nullptr, frame);
        // LoadItem is reached through GopherFetchDocument, which a CDocument pointer can be turned
        // into only by a run-time cast.
        GopherFetchDocument* fetch = dynamic_cast<GopherFetchDocument*>(doc);
        ASSERT_TRUE(fetch->LoadItem(MenuItem("127.0.0.1", 70, "/x")));
        frame->InitialUpdateFrame(doc, TRUE);
        CGopherConnection& c = cso ? static_cast<CGopherConnection&>(static_cast<CDvCSODoc*>(doc)->GetConnection())
                                   : static_cast<CDvTextDoc*>(doc)->GetConnection();
        Begin(c);
        // The text has 3 + 1 + 3 = 7 bytes, and the unfinished "two" counts as its second line.
        // The CSO reply is 15 bytes long but is reported below as 11 bytes in 3 lines, so that
        // figure does not count the raw bytes received.
        Feed(c, cso ? "-200:1:name: A\n" : "one\ntwo");
        ws.recvError(WSAECONNRESET);
        c.OnRead(FD_READ);
        ASSERT_FALSE(status.texts.empty());
        EXPECT_EQ(cso ? "Loaded 11 bytes of data, 3 Lines" + reason : "Loaded 7 bytes of data, 2 Lines" + reason,
                  status.texts.back())
            << cso;
        frame->DestroyWindow();
    }
}

TEST_F(Gopher, MenuKeepsItsItemsOnAReset)
{
    for (bool reset : {false, true}) {
        StatusRecorder status;
        // The hints are static and outlive the view, so each pass has to start from an empty list.
        HintView::hints.clear();
        bool gone = false;
        auto* doc = new TestMenuDoc(&gone);
        HintView* view = new HintView;
        doc->AddView(view);
        ASSERT_TRUE(doc->LoadItem(MenuItem("127.0.0.1", 70)));
        Begin(doc->GetConnection());
        // Two complete lines and a third without its line end. The third waits in the carry-over;
        // when the transfer ends it is dropped rather than made into an item, which leaves a count
        // of 2.
        Feed(doc->GetConnection(), "1A\t/a\th\t70\r\n1B\t/b\th\t70\r\n1Half\t/h");
        if (reset)
            ws.recvError(WSAECONNRESET);
        else
            ws.recvEnd();
        doc->GetConnection().OnRead(FD_READ);
        EXPECT_EQ(2, doc->GetItemCount());
        EXPECT_TRUE(doc->GetCarryOver().IsEmpty());
        // The view gets the same hints in the same order for a clean end and for a reset; the
        // status text is what tells the two apart.
        EXPECT_EQ((std::vector<long>{2, 0}), HintView::hints) << reset;
        EXPECT_EQ(reset, status.Has("Gopher Error: WSAECONNRESET: Connection reset by peer")) << reset;
        doc->RemoveView(view);   // the last view's going closes the document
        EXPECT_TRUE(gone);
        // Removing the view detaches it without freeing it, so the test still has to delete it.
        delete view;
    }
}

TEST_F(Gopher, EndLineEndsTheTransfer)
{
    StatusRecorder status;
    bool gone = false;
    auto* doc = new TestMenuDoc(&gone);
    ASSERT_TRUE(doc->LoadItem(MenuItem("127.0.0.1", 70)));
    Begin(doc->GetConnection());
    // The line holding a single dot ends the transfer by itself; no end of the connection is
    // scripted here.
    Feed(doc->GetConnection(), "1A\t/a\th\t70\r\n.\r\n");
    EXPECT_FALSE(doc->GetConnection().IsStarted());
    size_t mark = ws.mark();
    Feed(doc->GetConnection(), "1B\t/b\th\t70\r\n");   // a late event reads nothing
    EXPECT_EQ(1, doc->GetItemCount());
    // rfind with position 0 matches only at the start of the call's text, so this checks that no
    // call since the mark begins with "recv".
    for (const std::string& call : ws.since(mark))
        EXPECT_NE(0u, call.rfind("recv", 0)) << call;
    // No view was added whose removal could close the document, so the test closes it directly.
    doc->OnCloseDocument();
    EXPECT_TRUE(gone);
}

TEST_F(Gopher, FullTextStopsTheReading)
{
    RecordingOwner owner;
    // The owner accepts one chunk and refuses the next, which is how a full text document looks to
    // the connection.
    owner.roomForChunks = 1;
    CGopherTextConnection c;
    c.SetOwner(&owner);
    c.SetItem(MenuItem("127.0.0.1", 70));
    Begin(c);
    owner.log.clear();
    Feed(c, "first");
    EXPECT_TRUE(c.IsStarted());
    Feed(c, "second");
    EXPECT_FALSE(c.IsStarted());
    // Running out of room ends like a normal end of data, with the final update and no error end.
    EXPECT_EQ((std::vector<std::string>{"update 0"}), owner.log);
    size_t mark = ws.mark();
    c.OnRead(FD_READ);
    for (const std::string& call : ws.since(mark))
        EXPECT_NE(0u, call.rfind("recv", 0)) << call;
}

TEST_F(Gopher, DottedHostsNeverReachTheResolver)
{
    for (const char* host : {"127.0.0.1", "10.1.2.3"}) {
        StatusRecorder status;
        bool gone = false;
        auto* doc = new TestMenuDoc(&gone);
        ASSERT_TRUE(doc->LoadItem(MenuItem(host, 70)));
        ws.answer("connect", SOCKET_ERROR, WSAEWOULDBLOCK);
        EXPECT_TRUE(doc->GetConnection().Open());
        // Looks through the whole call list, which is why the list is emptied at the end of each
        // pass.
        for (const std::string& call : ws.calls)
            EXPECT_NE(0u, call.rfind("gethostbyname", 0)) << host;
        EXPECT_FALSE(status.Has("Resolving")) << host;
        EXPECT_EQ(std::string("Connecting to ") + host, status.texts.back());
        doc->OnCloseDocument();
        EXPECT_TRUE(gone);
        ws.calls.clear();
    }
}

TEST_F(Gopher, UnresolvableHostShowsTheBox)
{
    ScriptedPresenter presenter;
    StatusRecorder status;
    bool gone = false;
    auto* doc = new TestMenuDoc(&gone);
    ASSERT_TRUE(doc->LoadItem(MenuItem("nowhere.tarnwell.test", 70)));
    EXPECT_FALSE(doc->GetConnection().Open());
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("Unable to resolve nowhere.tarnwell.test\r\nWSAHOST_NOT_FOUND: Host not found", presenter.boxes[0].text);
    EXPECT_EQ("Gopher Error", presenter.boxes[0].caption);
    EXPECT_EQ(UINT(MB_TASKMODAL | MB_ICONSTOP), presenter.boxes[0].type);
    // The failed lookup leaves "Resolving" as the sole status; "Connecting to" would mean that
    // Open went on without an address.
    EXPECT_EQ((std::vector<std::string>{"Resolving nowhere.tarnwell.test"}), status.texts);
    doc->OnCloseDocument();
    EXPECT_TRUE(gone);
}
