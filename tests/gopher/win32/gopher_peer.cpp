// The menu, text and download documents and the download connection over real loopback
// sockets: against the scripted peer (one case per script, chosen with --gtest_filter),
// a refused port, a lookup that the document's close cancels, and gophernicus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "gopher/GopherStrings.h"
#include "gopher/win32/DownloadDocument.h"
#include "gopher/win32/GopherDownloadConnection.h"
#include "gopher/win32/TextDocument.h"
#include "GopherWinTest.h"
#include "platform/classlib/core/CFileException.h"
#include "platform/classlib/core/FileFault.h"
#include "platform/classlib/win32/LiveObjects.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Gives 0 when PEER_PORT is missing or isn't a number.
unsigned short PeerPort()
{
    const char* port = std::getenv("PEER_PORT");
    return static_cast<unsigned short>(port ? std::atoi(port) : 0);
}

// The items expected from the peer's menu, in the type|display|selector|host|port form that
// ItemLines builds. The literal with \x01 is split because the escape would otherwise take the
// following "a" as another hex digit.
std::vector<std::string> FixtureItems()
{
    return {"i|Welcome to the test server||error.host|1",   "1|Software|/soft|gopher.example.org|70",
            "0|About this server|/about.txt|127.0.0.1|7070", "7|Search the archive|/search|search.example.org|70",
            "3|No such item||error.host|1",                  "9|Bin\x01" "ary|/bin\xe9|h|70",
            "0|CR in\rtext|/cr|h|70"};
}

// A menu fetched to its end; the document stays for the test to look at.
struct Fetch {
    StatusRecorder status;
    // The document sets this through a pointer from its destructor. That happens inside ~Fetch,
    // while the members still exist.
    bool gone = false;
    TestMenuDoc* doc = new TestMenuDoc(&gone);
    HintView* view = new HintView;
    Fetch(const char* host, unsigned short port, const char* selector)
    {
        // The list is static and shared by all HintViews, so hints of an earlier fetch have to go
        // first.
        HintView::hints.clear();
        doc->AddView(view);
        doc->LoadItem(MenuItem(host, port, selector));
    }
    // Pumps messages until the connection has stopped, for at most 20 seconds. False means that
    // Open failed or the time ran out; how the connection ended has to be asked separately.
    bool Run()
    {
        TestNetApp& app = SharedApp();
        return doc->GetConnection().Open() &&
               PumpUntil(app, [&] { return !doc->GetConnection().IsStarted(); }, 20000);
    }
    ~Fetch()
    {
        // The document deletes itself here and must not be touched afterwards. The view never had
        // a window whose destruction would delete it, so that is done by hand.
        doc->RemoveView(view);   // the last view's going closes the document
        delete view;
    }
};

// A download window of the peer's item into a file of the test's folder.
struct Download {
    std::string path;
    CDvDloadDoc* doc = new CDvDloadDoc;
    CFrameWnd* frame = nullptr;
    // The item belongs to the document only once LoadItem has accepted it; until then it is
    // deleted here. The path is made absolute from the current directory, so the tests can look
    // for the very file the document writes.
    explicit Download(const char* name)
    {
        char dir[MAX_PATH] = "";
        ::GetCurrentDirectoryA(sizeof dir, dir);
        path = std::string(dir) + "\\" + name;
        frame = ShowInFrame(doc);
        CGopherItem* item = MenuItem("127.0.0.1", PeerPort(), "sel");
        item->SetType('9');
        item->SetFileName(path.c_str());
        if (!frame || !doc->LoadItem(item)) {
            delete item;
            return;
        }
        frame->InitialUpdateFrame(doc, TRUE);
    }
    bool Open() { return frame && doc->OpenConnection(); }
    bool FileExists() const { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // Until the window has closed itself.
    bool WaitGone(TestNetApp& app) { return PumpUntil(app, [&] { return !AfxIsLiveFrame(frame); }, 20000); }
    ~Download()
    {
        // The frame deletes itself when its window closes, so the pointer may be stale and is
        // checked before use. The window goes before the file, because an open file could not be
        // deleted.
        if (AfxIsLiveFrame(frame))
            frame->DestroyWindow();
        ::DeleteFileA(path.c_str());
    }
};

// The values 0 to 255, twice over: 512 bytes, with zero, carriage return, linefeed and the high
// half among them. Any text conversion on the way would change them.
std::string AllBytesTwice()
{
    std::string all;
    for (int i = 0; i < 512; i++)
        all += static_cast<char>(i & 255);
    return all;
}

// The user closes the window while its lookup waits.
TestMenuDoc* gClosing = nullptr;
// A timer repeats until it is killed, so it is killed first; a second tick would close the
// document again.
void CALLBACK CloseOnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    gClosing->OnCloseDocument();
}

}  // namespace

TEST(Peer, MenuAsItArrives)
{
    Fetch f("127.0.0.1", PeerPort(), "sel");
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(FixtureItems(), ItemLines(*f.doc));
    ASSERT_FALSE(f.view->hints.empty());
    EXPECT_EQ(0, HintView::hints.back());
    // The closing 0 marks the end and isn't a count, so it is left out: of {3, 7, 0} only 3 and 7
    // are compared.
    for (size_t i = 1; i + 1 < HintView::hints.size(); i++)
        EXPECT_LE(HintView::hints[i - 1], HintView::hints[i]) << "the item count only grows";
    EXPECT_TRUE(f.status.Has("Connecting to 127.0.0.1"));
    EXPECT_TRUE(f.status.Has("Sending request for Test menu"));
    EXPECT_TRUE(f.status.Has("Receiving data from 127.0.0.1"));
}

// A reply without items still ends with the final update, and it isn't treated as an error: no
// message box appears.
TEST(Peer, EmptySelectorAndAnEmptyReply)
{
    ScriptedPresenter presenter;
    Fetch f("127.0.0.1", PeerPort(), "");
    ASSERT_TRUE(f.Run());
    EXPECT_EQ(0, f.doc->GetItemCount());
    EXPECT_EQ((std::vector<long>{0}), HintView::hints);
    EXPECT_TRUE(presenter.boxes.empty());
}

// The item that arrived before the reset stays in the list, nothing is left in the carry-over, and
// the views get their final update just as after an orderly end.
TEST(Peer, ResetKeepsTheItems)
{
    Fetch f("127.0.0.1", PeerPort(), "sel");
    ASSERT_TRUE(f.Run());
    EXPECT_EQ((std::vector<std::string>{"1|A|/a|h|70"}), ItemLines(*f.doc));
    EXPECT_TRUE(f.doc->GetCarryOver().IsEmpty());
    EXPECT_EQ(0, HintView::hints.back());
    // Wine reports a reset as an orderly close (see the framework's probe); WinSock
    // proper fails the read, and the status says so.
    int end = f.doc->GetConnection().GetEndError();
    EXPECT_TRUE(end == 0 || f.status.Has("Gopher Error: WSAECONNRESET")) << end;
    std::printf("end error after a reset: %d\n", end);
}

// Drives the connection without a document or window, so the bytes are compared as they reach the
// owner. The owner is declared before the connection and therefore outlives it.
TEST(Peer, EveryByteReachesTheDownload)
{
    TestNetApp& app = SharedApp();
    RecordingOwner owner;
    CGopherDownloadConnection c;
    c.SetOwner(&owner);
    c.SetItem(MenuItem("127.0.0.1", PeerPort(), "sel"));
    ASSERT_TRUE(c.Open());
    ASSERT_TRUE(PumpUntil(app, [&] { return !c.IsStarted(); }, 20000));
    std::string all;
    for (int i = 0; i < 512; i++)
        all += static_cast<char>(i & 255);
    EXPECT_EQ(all, owner.data);
    EXPECT_EQ("download end", owner.log.back());
}

// The document keeps the text as received while the edit control needs a carriage return before
// each linefeed. The length must therefore be 999 * 7 + 13 = 7006 without any added bytes, yet the
// control must count 1000 lines.
TEST(Peer, BareLinefeedsShowAsLines)
{
    TestNetApp& app = SharedApp();
    StatusRecorder status;
    CDvTextDoc* doc = new CDvTextDoc;
    CFrameWnd* frame = ShowInFrame(doc, RUNTIME_CLASS(CDvTextVw));
    ASSERT_NE(nullptr, frame);
    CGopherItem* item = MenuItem("127.0.0.1", PeerPort(), "sel");
    item->SetType('0');
    ASSERT_TRUE(doc->LoadItem(item));
    frame->InitialUpdateFrame(doc, TRUE);
    ASSERT_TRUE(doc->OpenConnection());
    ASSERT_TRUE(PumpUntil(app, [&] { return !doc->GetConnection().IsStarted(); }, 20000));
    // The bytes as received, the lines as the control shows them.
    const int bytes = 999 * 7 + 13;
    EXPECT_EQ(bytes, doc->GetTextLength());
    auto* view = static_cast<CDvTextVw*>(frame->GetActiveView());
    EXPECT_EQ(1000, view->GetEditCtrl().GetLineCount());
    ASSERT_FALSE(status.texts.empty());
    EXPECT_EQ("Loaded " + std::to_string(bytes) + " bytes of data, 1000 Lines", status.texts.back());
    frame->DestroyWindow();
}

// The window closes by itself when the data ends, and the file is read only after that. Binary
// mode matters, as the 512 bytes include carriage returns and linefeeds.
TEST(Peer, AFinishedDownloadKeepsItsFile)
{
    TestNetApp& app = SharedApp();
    StatusRecorder status;
    Download d("kept.bin");
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(d.WaitGone(app));
    std::ifstream in(d.path, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(AllBytesTwice(), got);
    EXPECT_TRUE(status.Has("Download completed for file: " + d.path + ", 512 bytes of data Received"));
}

TEST(Peer, AFailedWriteLeavesNoFile)
{
    TestNetApp& app = SharedApp();
    ScriptedPresenter presenter;
    Download d("full.bin");
    // The file exists even before the connection opens, so its absence at the end shows that it
    // was removed and not that it was never made.
    ASSERT_TRUE(d.FileExists());
    // Makes a write fail with a disk-full error. It is armed only now, after the window has set up
    // its file, and cleared below so that later tests can write again.
    FileFault_Arm(faultWrite, 1, CFileException::diskFull);
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(d.WaitGone(app));
    FileFault_Clear();
    EXPECT_FALSE(d.FileExists());
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ(STR_GOPHER_ERROR, presenter.boxes[0].caption);
    // The box starts with the path on a line of its own; the 2 in the next check counts the line
    // end after it.
    EXPECT_EQ(0u, presenter.boxes[0].text.find(d.path + "\r\n"));
    EXPECT_GT(presenter.boxes[0].text.size(), d.path.size() + 2);   // and why
}

TEST(Peer, CancelLeavesNoFile)
{
    TestNetApp& app = SharedApp();
    ScriptedPresenter presenter;
    Download d("cancelled.bin");
    ASSERT_TRUE(d.Open());
    // Waits for the first bytes, so the window is closed in the middle of a transfer and not
    // before it.
    ASSERT_TRUE(PumpUntil(app, [&] { return d.doc->GetCount() > 0; }, 20000));
    ASSERT_TRUE(d.FileExists());
    // SendMessage returns only after the close has been handled, so the checks can follow without
    // pumping. A cancel by the user is no error and shows no box.
    d.frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(AfxIsLiveFrame(d.frame));
    EXPECT_FALSE(d.FileExists());
    EXPECT_TRUE(presenter.boxes.empty());
}

// A CSO window fetched to its end; the last status it showed.
std::string FetchCso()
{
    // Failures come back as short texts that match none of the expected statuses, so the failing
    // check prints the reason. The last status is copied before the frame is destroyed, while the
    // window's own text is still the latest.
    TestNetApp& app = SharedApp();
    StatusRecorder status;
    CDvCSODoc* doc = new CDvCSODoc;
    CFrameWnd* frame = ShowInFrame(doc, RUNTIME_CLASS(CDvCSOView));
    if (!frame)
        return "no frame";
    CGopherItem* item = MenuItem("127.0.0.1", PeerPort(), "sel");
    item->SetType('2');
    doc->LoadItem(item);
    frame->InitialUpdateFrame(doc, TRUE);
    if (!doc->OpenConnection() || !PumpUntil(app, [&] { return !doc->GetConnection().IsStarted(); }, 20000))
        return "no reply";
    std::string last = status.texts.empty() ? "" : status.texts.back();
    frame->DestroyWindow();
    return last;
}

// Only the start and the notice are checked, not the figures between them.
TEST(Peer, ACsoReplyCutAtTheLimitSaysSo)
{
    std::string status = FetchCso();
    EXPECT_EQ(0u, status.find("Loaded ")) << status;
    EXPECT_NE(std::string::npos, status.find(STR_GOPHER_TRUNCATED)) << status;
}

TEST(Peer, AnUncutCsoReplyThatFormatsLongerDoesNot)
{
    // 30000 bytes; each line of five becomes eight.
    std::string status = FetchCso();
    // 30000 bytes are 6000 lines of five, and 6000 * 8 = 48000 after formatting. That is beyond
    // 32766 and still brings no notice, since nothing received was cut. The count of 12001 fits
    // two line ends per received line plus the empty last line.
    EXPECT_EQ("Loaded 48000 bytes of data, 12001 Lines", status);
}

TEST(Local, RefusedPortClosesTheWindow)
{
    TestNetApp& app = SharedApp();
    // A port nobody listens on: bound, then closed.
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so bind picks a free one and getsockname tells which.
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000001);
    ASSERT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a));
    int len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::closesocket(s);
    // Port 0 is the second case: it can't be connected to either, but its error code is left open
    // and only the WSAE prefix is checked.
    for (unsigned short port : {ntohs(a.sin_port), static_cast<unsigned short>(0)}) {
        ScriptedPresenter presenter;
        StatusRecorder status;
        bool gone = false;
        auto* doc = new TestMenuDoc(&gone);
        doc->LoadItem(MenuItem("127.0.0.1", port));
        CFrameWnd* frame = ShowInFrame(doc);
        ASSERT_NE(nullptr, frame);
        // Kept apart because the frame object deletes itself with its window and can't be asked
        // afterwards.
        HWND wnd = frame->m_hWnd;
        // The failure can show at once, as a FALSE from Open, or later while messages are pumped.
        // Only in the first case does the caller have to destroy the frame.
        if (!doc->GetConnection().Open())
            frame->DestroyWindow();   // as the opener does
        EXPECT_TRUE(PumpUntil(app, [&] { return gone; })) << port;
        EXPECT_FALSE(::IsWindow(wnd)) << port;
        EXPECT_EQ("Unable to connect to 127.0.0.1", status.texts.back()) << port;
        ASSERT_EQ(1u, presenter.boxes.size()) << port;
        // Searching backwards from position 0 tests for a prefix.
        EXPECT_EQ(0u, presenter.boxes[0].text.rfind("Unable to connect to 127.0.0.1\r\nWSAE", 0)) << port;
        if (port) {
            EXPECT_EQ("Unable to connect to 127.0.0.1\r\nWSAECONNREFUSED: Connection refused", presenter.boxes[0].text);
        }
        EXPECT_EQ("Gopher Error", presenter.boxes[0].caption);
    }
}

// The texts exist twice, in the program's string resources and in GopherString, and must stay the
// same. LoadString returns 0 for an id that the resources lack, which stops the test there.
TEST(Local, StringTableMatchesTheCode)
{
    for (int id : {9, 10, 11, 18, 19, 20, 21, 22, 23, 24, 76, 77, 78, 79, 82}) {
        char text[400] = {};
        ASSERT_LT(0, ::LoadStringA(::GetModuleHandleA(nullptr), static_cast<UINT>(id), text, sizeof text)) << id;
        EXPECT_EQ(std::string(GopherString(id)), text) << id;
    }
}

TEST(Local, CloseDuringTheLookup)
{
    // TARNWELL_HOSTS answers slow.tarnwell.test after a delay.
    TestNetApp& app = SharedApp();
    (void)app;
    ScriptedPresenter presenter;
    StatusRecorder status;
    bool gone = false;
    gClosing = new TestMenuDoc(&gone);
    // A local copy of the pointer that the timer callback uses.
    TestMenuDoc* doc = gClosing;
    doc->LoadItem(MenuItem("slow.tarnwell.test", 70));
    // The timer starts when the status announces the lookup and fires 100 ms later. It has no
    // window, so its callback runs only if messages are dispatched while Open is still waiting.
    status.onText = [](const std::string& text) {
        if (text.rfind("Resolving", 0) == 0)
            ::SetTimer(nullptr, 0, 100, CloseOnTimer);
    };
    // The close arrives inside this call. Open has to notice it on return from the lookup, give up
    // without a box and not go on to connect. The document may be deleted only by the second close
    // below, because Open is still running in its connection during the first.
    EXPECT_FALSE(doc->GetConnection().Open());
    EXPECT_FALSE(gone) << "the document outlives its connection's Open";
    EXPECT_TRUE(presenter.boxes.empty());
    EXPECT_FALSE(status.Has("Connecting to"));
    doc->OnCloseDocument();   // the opener's frame destroy
    EXPECT_TRUE(gone);
}

// gophernicus on the fixture tree (its state directory in TARNWELL_SERVER_GOPHER_TREE).
TEST(Gophernicus, Menus)
{
    std::ifstream env(std::string(std::getenv("TARNWELL_SERVER_GOPHER_TREE")) + "/server.env");
    unsigned short port = 0;
    // Finds the line that starts with PORT= and converts what follows its five characters. If no
    // such line exists, the port stays 0 and the check below stops the test.
    for (std::string line; std::getline(env, line);)
        if (line.rfind("PORT=", 0) == 0)
            port = static_cast<unsigned short>(std::atoi(line.c_str() + 5));
    ASSERT_NE(0, port);
    const std::string at = "|127.0.0.1|" + std::to_string(port);
    {
        // Each fetch has a block of its own, so its document and status recorder are gone before
        // the next one starts.
        Fetch root("127.0.0.1", port, "");
        ASSERT_TRUE(root.Run());
        // cso, downloads, rows, search and texts are made for the window tests.
        EXPECT_EQ((std::vector<std::string>{"1|cso|/cso/" + at, "1|docs|/docs/" + at, "1|downloads|/downloads/" + at,
                                            "1|find|/find/" + at, "1|many|/many/" + at, "1|map|/map/" + at,
                                            "1|rows|/rows/" + at, "1|search|/search/" + at,
                                            "1|telnet|/telnet/" + at, "1|texts|/texts/" + at,
                                            "0|about.txt|/about.txt" + at, "0|notes.txt|/notes.txt" + at}),
                  ItemLines(*root.doc));
    }
    {
        // Entries with a host and port of their own keep them and don't take those of the server
        // that sent the menu. The information line comes with the host "(NULL)" and port 0 and is
        // kept as it stands.
        Fetch map("127.0.0.1", port, "/map/");
        ASSERT_TRUE(map.Run());
        EXPECT_EQ((std::vector<std::string>{"i|This menu is written by hand|fake|(NULL)|0",
                                            "1|Elsewhere|/pub|gopher.example.org|70",
                                            "0|A remote text|/notes.txt|text.example.org|7070",
                                            "7|Search|/find|search.example.org|70"}),
                  ItemLines(*map.doc));
    }
    {
        Fetch many("127.0.0.1", port, "/many/");
        ASSERT_TRUE(many.Run());
        // Must hold before the loop, which asks for each of the 300 items by index.
        ASSERT_EQ(300, many.doc->GetItemCount());
        for (int i = 0; i < 300; i++)
            EXPECT_EQ('0', many.doc->GetItem(i)->GetType()) << i;
    }
}
