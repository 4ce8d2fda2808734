// Navigation over a fake load function that serves canned pages through the real
// streams: fragments, the same page, the window's cache and history, moves and their
// limits, failures and roll-back, Reload and Home; URL_FixUp, visited links and file
// addresses.
#include "browser/shell/include/BrowserWindow.h"

#include <gtest/gtest.h>

#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "browser/document/include/HTML.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/BrowserWindowOps.h"
#include "browser/shell/ControlWindowFake.h"
#include "browser/shell/include/History.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/ShellStartup.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WebLibReset.h"
#include "platform/clock/Clock.h"
#include "PrefsTestFiles.h"
#include "tests/browser/document/DocumentTestSupport.h"
#include "tests/browser/document/LayoutTestSupport.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/support/AlertRecorder.h"

namespace {

// A made-up handle that stands for a window on screen. It must not reach a real window call, which
// is why the fixture replaces the window operations before using it.
const HWND kScreen = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5150));

// What the fake server answers for an address.
struct Served {
    std::string body;
    std::string movedTo;           // a move instead of a body ("" with moved: to nowhere)
    bool moved = false;
    bool failMidway = false;       // half the body, then a failure
    bool abortMidway = false;      // half the body, then Esc
};

// Pages are looked up by their exact address. gRequests keeps the addresses in the order asked
// for, which is how a test tells a page from the cache (no new entry) from one that was loaded.
// gOps records the window operations in the same way.
std::map<std::string, Served> gServed;
std::vector<std::string> gRequests;
std::vector<std::string> gOps;

// Stands in for the protocol modules. An address not in gServed fails with -404, a move returns
// LOAD_MOVED with the target in gRedirectAddress, and a body goes through the real HTML converter
// and returns LOAD_DONE.
int fake_load(HTLoadRequest* request) {
    std::string address = request->anchor->address;
    gRequests.push_back(address);
    auto found = gServed.find(address);
    if (found == gServed.end()) return -404;
    const Served& s = found->second;
    if (s.moved) {
        // When the target is refused, as one too long to hold is, the buffer is emptied. Otherwise
        // the address of an earlier move could still be there and be followed.
        if (!HTLoad_setRedirectAddress(s.movedTo.c_str())) gRedirectAddress[0] = '\0';
        return LOAD_MOVED;
    }
    HTDataStream* stream = HTConvert_newStream(HTAtom_intern("text/html"), request);
    if (!stream) return -501;
    // Both kinds of failure send half the body first, so the document is already begun when the
    // load breaks off. A 421-character page sends 210.
    size_t half = s.failMidway || s.abortMidway ? s.body.size() / 2 : s.body.size();
    stream->isa->putBlock(stream, s.body.data(), static_cast<int32_t>(half));
    if (s.failMidway || s.abortMidway) {
        // The flag is raised before abort, so that whatever runs inside abort already sees the
        // load as interrupted. A stream ends with either abort or finish, not both.
        if (s.abortMidway) gInterrupted = 1;
        stream->isa->abort(stream, nullptr);
        return -1;
    }
    stream->isa->finish(stream);
    return LOAD_DONE;
}

std::string Page(const std::string& title, const std::string& body = "<P>text") {
    return "<TITLE>" + title + "</TITLE>" + body;
}

// Runs navigation with the network, the control windows and the window operations replaced by
// recorders. Tests put pages in with Serve and Move, navigate with Go, then compare gRequests,
// gOps, the history, the cache and the warnings.
class NavigationTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        HTML_InstallConverters();
        // The fake serves telnet and mailto too. A move to one of those that was wrongly followed
        // would then show up as a second entry in gRequests.
        HTLoad_installProtocol("HTLoadHTTP", fake_load);
        HTLoad_installProtocol("HTLoadFile", fake_load);
        HTLoad_installProtocol("HTLoadTelnet", fake_load);
        HTLoad_installProtocol("HTLoadMailto", fake_load);
        gServed.clear();
        gRequests.clear();
        gOps.clear();
        previousControls_ = ControlWindow_SetProvider(ControlWindow_FakeProvider());
        ControlWindow_FakeReset();
        BrowserWindowOps mine = {};
        mine.setTitle = [](HWND, const char* text) { gOps.push_back(std::string("title ") + text); };
        mine.close = [](HWND) { gOps.push_back("close"); };
        mine.destroy = [](HWND) { gOps.push_back("destroy"); };
        mine.showMDIClient = [](int show) { gOps.push_back(show ? "show client" : "hide client"); };
        mine.mdiNext = [] { gOps.push_back("mdi next"); };
        previousOps_ = BrowserWindow_SetOps(mine);
        window_ = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
        ASSERT_NE(window_, nullptr);
        window_->window = kScreen;
    }
    // The windows are closed first, while the fakes are still installed: closing calls destroy
    // with the made-up handle and frees documents whose controls belong to the fake provider.
    // CloseAll walks gWindowList, not window_, so it also works after a test has closed its
    // window.
    void TearDown() override {
        BrowserWindow_CloseAll();
        EXPECT_EQ(gWindowList, nullptr);
        BrowserWindow_SetOps(previousOps_);
        ControlWindow_FakeReset();
        ControlWindow_SetProvider(previousControls_);
        GlobalHistory_Free();
        SessionHistory_Free();
        DocumentTest::TearDown();
    }

    void Serve(const std::string& address, const std::string& body) { gServed[address].body = body; }
    // The moved flag is what marks a move, so a move to an empty address differs from a page with
    // an empty body.
    void Move(const std::string& from, const std::string& to) {
        gServed[from].moved = true;
        gServed[from].movedTo = to;
    }
    // A result of 0 does not prove that the page loaded: a failed load that goes back to the page
    // before it also gives 0. It is -1 when there was no page to go back to. Tests therefore check
    // Shown() as well.
    int Go(const std::string& address) { return BrowserWindow_LoadURL(window_, address.c_str(), 1, 0, 0, 0); }
    std::string Shown() {
        Document* d = window_->currentDocument;
        return d && d->anchor ? d->anchor->address : "(none)";
    }
    // Entry 0 is the newest address, so Back raises historyIndex and Forward lowers it.
    std::vector<std::string> History() {
        std::vector<std::string> entries;
        for (int32_t i = 0; i < HTList_length(window_->history); i++)
            entries.push_back(static_cast<const char*>(HTList_at(window_->history, i)));
        return entries;
    }
    // The keys come in table order, which runs from the least to the most recently shown page. The
    // eviction test depends on that order.
    std::vector<std::string> Cached() {
        std::vector<std::string> keys;
        for (int32_t i = 0; i < Hash_Count(&window_->documentCache); i++) {
            const char* key = nullptr;
            Hash_GetAt(&window_->documentCache, i, &key, nullptr, nullptr);
            keys.push_back(key);
        }
        return keys;
    }
    std::vector<std::string> Warnings() {
        std::vector<std::string> texts;
        for (const AlertRecorder::Shown& s : alerts_.shown()) texts.push_back(s.text);
        return texts;
    }

    TestFonts fonts_;
    AlertRecorder alerts_;
    ControlWindows previousControls_;
    BrowserWindowOps previousOps_;
    BrowserWindow* window_ = nullptr;
};

TEST_F(NavigationTest, FragmentsAndTheSamePageNeedNoLoad) {
    Serve("http://h/a.html", Page("A", "<P>top<P><A NAME=\"sec\">here</A><P>after"));
    ASSERT_EQ(Go("http://h/a.html"), 0);
    EXPECT_EQ(gOps.back(), "title A");
    // The anchor stands after other text so that its index is above 0. A scroll to it then cannot
    // be mistaken for a scroll to the top.
    int32_t named = Document_FindNamedAnchor(window_->currentDocument, "sec");
    EXPECT_GT(named, 0);
    Stub_ClearLog();

    // Five navigations within the shown page. The first two find the anchor; the plain address, an
    // empty fragment and an unknown name all scroll to element 0. None of them asks the server
    // again.
    EXPECT_EQ(Go("#sec"), 0);
    EXPECT_EQ(Go("http://h/a.html#sec"), 0);
    EXPECT_EQ(Go("http://h/a.html"), 0);
    EXPECT_EQ(Go("#"), 0);
    EXPECT_EQ(Go("#nowhere"), 0);
    EXPECT_EQ(gRequests.size(), 1u);
    std::string element = "DocWin_ScrollToElement(ptr," + std::to_string(named) + ")";
    EXPECT_EQ(Stub_Calls("DocWin_ScrollToElement"),
              (std::vector<std::string>{element, element, "DocWin_ScrollToElement(ptr,0)",
                                        "DocWin_ScrollToElement(ptr,0)", "DocWin_ScrollToElement(ptr,0)"}));
    EXPECT_EQ(Stub_Calls("DocWin_Invalidate").size(), 2u);   // the two same-page loads repaint
    // The fragment is not part of what the history keeps, so moving about in one page adds no
    // entries.
    EXPECT_EQ(History(), std::vector<std::string>{"http://h/a.html"});
}

TEST_F(NavigationTest, AFragmentWithoutADocumentFails) {
    // With no page shown there is nothing to search for the name, so the call fails before any
    // load.
    EXPECT_EQ(Go("#sec"), -1);
    EXPECT_TRUE(gRequests.empty());
}

TEST_F(NavigationTest, BackAndForwardComeFromTheCache) {
    for (const char* name : {"a", "b", "c"}) Serve(std::string("http://h/") + name, Page(name));
    Go("http://h/a");
    Go("http://h/b");
    EXPECT_EQ(BrowserWindow_Forward(window_), -1);
    EXPECT_EQ(BrowserWindow_Back(window_), 0);
    EXPECT_EQ(Shown(), "http://h/a");
    EXPECT_EQ(BrowserWindow_Back(window_), -1);   // nothing older
    EXPECT_EQ(BrowserWindow_Forward(window_), 0);
    EXPECT_EQ(Shown(), "http://h/b");
    EXPECT_EQ(gRequests.size(), 2u);
    // Back and Forward move historyIndex and leave the list as it was.
    EXPECT_EQ(History(), (std::vector<std::string>{"http://h/b", "http://h/a"}));
    EXPECT_EQ(gOps.back(), "title b");

    // Back twice, then a link: the forward entries go.
    Go("http://h/c");
    // The list is now c, b, a with the index at 0, and two steps back put it at 2, on a. Going to
    // b drops the two newer entries and then adds b, which leaves b, a. The page b is still
    // cached, so the server has seen three requests in total.
    BrowserWindow_Back(window_);
    BrowserWindow_Back(window_);
    EXPECT_EQ(window_->historyIndex, 2);
    Go("http://h/b");
    EXPECT_EQ(History(), (std::vector<std::string>{"http://h/b", "http://h/a"}));
    EXPECT_EQ(window_->historyIndex, 0);
    EXPECT_EQ(BrowserWindow_Forward(window_), -1);
    EXPECT_EQ(gRequests.size(), 3u);

    // One address pushed twice is kept once.
    BrowserWindow_PushHistory(window_, "http://h/b");
    EXPECT_EQ(History().size(), 2u);
}

TEST_F(NavigationTest, TheCacheEvictsTheLeastRecentlyShownUnshownPage) {
    // The four pages fill the cache. Going back shows 3, 2 and 1 again, so the order from least
    // recent becomes 4, 3, 2, 1, and loading 5 pushes out 4.
    gPrefs.documentCacheSize = 4;
    for (int i = 1; i <= 6; i++) Serve("http://h/" + std::to_string(i), Page(std::to_string(i)));
    for (int i = 1; i <= 4; i++) Go("http://h/" + std::to_string(i));
    BrowserWindow_Back(window_);
    BrowserWindow_Back(window_);
    BrowserWindow_Back(window_);   // 4 is the least recently shown now
    Go("http://h/5");
    EXPECT_EQ(Cached(), (std::vector<std::string>{"http://h/3", "http://h/2", "http://h/1", "http://h/5"}));   // 4 went

    // Every cached page shown somewhere: nothing goes, the cache grows.
    for (int32_t i = 0; i < Hash_Count(&window_->documentCache); i++) {
        HashData data = 0;
        Hash_GetAt(&window_->documentCache, i, nullptr, nullptr, &data);
        // A raised count makes the page look as if another window showed it too, and a page that
        // is shown may not be freed.
        reinterpret_cast<Document*>(data)->windowsShowing++;
    }
    Go("http://h/6");
    EXPECT_EQ(Cached().size(), 5u);
    for (int32_t i = 0; i < Hash_Count(&window_->documentCache); i++) {
        HashData data = 0;
        Hash_GetAt(&window_->documentCache, i, nullptr, nullptr, &data);
        Document* d = reinterpret_cast<Document*>(data);
        // Takes back the extra count. Page 6 came after the raise and was not given one, so it is
        // skipped; lowering it would leave the shown page at 0.
        if (d != window_->currentDocument) d->windowsShowing--;
    }
}

// With room for one page (or less), the page a failed load began must not push out
// the page it rolls back to.
TEST_F(NavigationTest, ASmallCacheKeepsThePreviousPageThroughAFailure) {
    for (int number : {1, 0, -3}) {
        SCOPED_TRACE(number);
        gPrefs.documentCacheSize = number;
        // Freeing the cache also frees the page on display, so currentDocument is cleared before
        // anything can use it, and the table is set up again for the next pass.
        BrowserWindow_FreeDocumentCache(window_);
        window_->currentDocument = nullptr;
        Hash_Init(&window_->documentCache);
        Serve("http://h/a", Page("A"));
        // The page is 421 characters: 18 for the title with its tags, 3 for the paragraph tag and
        // 400 letters. Half is 210, so the title and part of the text arrive before the failure.
        Serve("http://h/bad", Page("Bad", "<P>" + std::string(400, 'x')));
        gServed["http://h/bad"].failMidway = true;
        ASSERT_EQ(Go("http://h/a"), 0);
        EXPECT_EQ(Go("http://h/bad"), 0);
        EXPECT_EQ(Shown(), "http://h/a");
        EXPECT_EQ(Cached(), std::vector<std::string>{"http://h/a"});
        // The old page was detached for the new one and attached again afterwards. The count must
        // come back to exactly 1, or the page could later be freed while shown or be kept for
        // good.
        EXPECT_EQ(window_->currentDocument->windowsShowing, 1);
        // The half-read source must not stay behind for the next load to pick up.
        EXPECT_EQ(gSourceBuffer, nullptr);
    }
}

TEST_F(NavigationTest, AFailureKeepsPageAndHistoryAndNamesTheAddress) {
    Serve("http://h/a", Page("A"));
    Go("http://h/a");
    Serve("http://h/half", Page("Half", "<P>" + std::string(400, 'y')));
    gServed["http://h/half"].abortMidway = true;
    // One address fails before a stream exists, the other is interrupted after half the page. Both
    // must end alike: the old page shown, no new entry in history or cache, one warning, and
    // loading back at 0.
    for (const char* address : {"http://h/missing", "http://h/half"}) {
        SCOPED_TRACE(address);
        alerts_.clear();
        EXPECT_EQ(Go(address), 0);
        EXPECT_EQ(Shown(), "http://h/a");
        EXPECT_EQ(History(), std::vector<std::string>{"http://h/a"});
        EXPECT_EQ(Warnings(), std::vector<std::string>{std::string("The attempt to load '") + address + "' failed."});
        EXPECT_EQ(window_->loading, 0);
    }
    EXPECT_EQ(Cached(), std::vector<std::string>{"http://h/a"});
}

TEST_F(NavigationTest, ReloadFetchesAgainAndHomeFallsBack) {
    Serve("http://h/a", Page("A"));
    Go("http://h/a");
    EXPECT_EQ(BrowserWindow_Reload(window_), 0);
    EXPECT_EQ(gRequests, (std::vector<std::string>{"http://h/a", "http://h/a"}));
    // The reloaded page takes the place of the old copy under the same key, so there is still one
    // entry.
    EXPECT_EQ(Cached(), std::vector<std::string>{"http://h/a"});

    char fallback[PREFS_URL];
    Prefs_GetFallbackHomeURL(fallback, sizeof fallback);
    strcpy(gPrefs.homePage, "http://h/gone.html");
    Serve(fallback, Page("Initial"));
    gRequests.clear();
    EXPECT_EQ(BrowserWindow_Home(window_), 0);
    // The failure leaves "a" shown, which counts as shown: no fallback then.
    EXPECT_EQ(gRequests, std::vector<std::string>{"http://h/gone.html"});

    // A new window has no page to go back to, so the failed home page leaves it empty and Home
    // goes on to the fallback. That gives two requests, where window_ above made one.
    BrowserWindow* fresh = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
    gRequests.clear();
    EXPECT_EQ(BrowserWindow_Home(fresh), 0);
    EXPECT_EQ(gRequests, (std::vector<std::string>{"http://h/gone.html", fallback}));
    EXPECT_EQ(std::string(fresh->currentDocument->anchor->address), fallback);
    Plan_close(fresh);
}

TEST_F(NavigationTest, AMoveIsRecordedAndKeepsTheFirstFragment) {
    // Starts from an empty global history, so the count of 2 below is the old address and the page
    // it led to.
    GlobalHistory_Free();
    Move("http://h/old.html", "http://h/new.html");
    Serve("http://h/new.html", Page("New", "<P>top<P><A NAME=\"part\">x</A>"));
    // The fragment is given with the old address and the target has none, so it has to be carried
    // across the move and looked up in the new page.
    EXPECT_EQ(Go("http://h/old.html#part"), 0);
    EXPECT_EQ(Shown(), "http://h/new.html");
    ASSERT_EQ(Hash_Count(&gGlobalHistory), 2);
    const char* address = nullptr;
    const char* title = nullptr;
    ASSERT_EQ(Hash_GetAt(&gGlobalHistory, 0, &address, &title, nullptr), 0);
    EXPECT_STREQ(address, "http://h/old.html");
    EXPECT_STREQ(title, "Document moved");
    int32_t named = Document_FindNamedAnchor(window_->currentDocument, "part");
    EXPECT_GT(named, 0);
    EXPECT_EQ(Stub_Calls("DocWin_ScrollToElement").back(), "DocWin_ScrollToElement(ptr," + std::to_string(named) + ")");
    // The window's own history gets just the final address. Back therefore does not land on the
    // old address and get sent forward again.
    EXPECT_EQ(History(), std::vector<std::string>{"http://h/new.html"});
}

// A chain of moves ends: a loop, a move to nowhere, to a helper program or to an
// address too long to hold.
TEST_F(NavigationTest, MovesAreBounded) {
    Serve("http://h/a", Page("A"));
    Move("http://h/loop", "http://h/loop");
    Move("http://h/empty", "");
    Move("http://h/telnet", "telnet://host");
    Move("http://h/mail", "mailto:someone@h");
    Move("http://h/long", "http://h/" + std::string(1100, 'l'));
    // The loop makes 11 requests: the first one and ten moves. The other targets are refused
    // without a load, so they stop after 1.
    struct Case {
        const char* address;
        size_t requests;
    } cases[] = {{"http://h/loop", 11}, {"http://h/empty", 1}, {"http://h/telnet", 1}, {"http://h/mail", 1},
                 {"http://h/long", 1}};
    // A page is shown first so that each failed chain has something to go back to, which is why Go
    // gives 0 below.
    Go("http://h/a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        gRequests.clear();
        alerts_.clear();
        EXPECT_EQ(Go(c.address), 0);
        EXPECT_EQ(gRequests.size(), c.requests);
        for (const std::string& r : gRequests) EXPECT_EQ(r, c.address);
        EXPECT_EQ(Shown(), "http://h/a");
        // One warning for the whole chain, not one per move.
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_EQ(Warnings()[0].find("The attempt to load '"), 0u);
    }
}

TEST_F(NavigationTest, BadAddresses) {
    Serve("http://h/a", Page("A"));
    // A null and an empty address are treated alike: -1 and the same warning, before anything is
    // loaded.
    EXPECT_EQ(BrowserWindow_LoadURL(window_, nullptr, 1, 0, 0, 0), -1);
    EXPECT_EQ(Go(""), -1);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"No URL was specified.", "No URL was specified."}));
    alerts_.clear();
    std::string huge = "http://h/" + std::string(5000, 'z');
    EXPECT_EQ(Go(huge), -1);
    EXPECT_EQ(gOps, std::vector<std::string>{"title Untitled"});
    // 1023 characters after the "/" URL_FixUp adds: refused too.
    EXPECT_EQ(Go("http://" + std::string(1016, 'q')), -1);
    EXPECT_EQ(Warnings().size(), 2u);
    EXPECT_TRUE(gRequests.empty());
    // Bytes above 127 and the space reach the load function unchanged. The result is -1 because
    // the page is not served and no earlier one is shown.
    EXPECT_EQ(Go("http://h/\xe9t\xe9 page"), -1);
    EXPECT_EQ(gRequests, std::vector<std::string>{"http://h/\xe9t\xe9 page"});
}

TEST_F(NavigationTest, WindowsOpenAndClose) {
    Serve("http://h/a", Page("A"));
    // Each call makes its own window, so 20 of them and the fixture's make 21. The failed one
    // after them must leave no window in the list.
    for (int i = 0; i < 20; i++) ASSERT_EQ(BrowserWindow_OpenNew("http://h/a"), 0);
    EXPECT_EQ(BrowserWindow_OpenNew("http://h/missing"), -1);   // its window closes again
    int count = 0;
    for (BrowserWindow* w = gWindowList; w; w = w->next) count++;
    EXPECT_EQ(count, 21);
    gOps.clear();
    BrowserWindow_CloseAll();
    // The client is hidden before the first window closes and shown again after the last.
    EXPECT_EQ(gOps.front(), "hide client");
    EXPECT_EQ(gOps.back(), "show client");
    EXPECT_EQ(std::count(gOps.begin(), gOps.end(), "destroy"), 1);   // only the fixture's has a screen window
    // The window is gone, so the pointer is cleared. The CloseAll in TearDown then finds an empty
    // list.
    window_ = nullptr;
}

TEST_F(NavigationTest, CloseDestroysTheScreenWindow) {
    Serve("http://h/a", Page("A"));
    Go("http://h/a");
    gOps.clear();
    Plan_close(window_);
    window_ = nullptr;
    EXPECT_EQ(gOps, std::vector<std::string>{"destroy"});
}

TEST(UrlFixUp, Table) {
    // URL_FixUp lowers the first four characters and no more, so "MAILTO" becomes "mailTO", and it
    // leaves bytes outside ASCII as they are. A slash is added to an http address with no path,
    // even with an empty host, but not to an ftp one.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"HTTP://Host", "http://Host/"},   {"HTTP://Host/Path", "http://Host/Path"},
        {"Http://h", "http://h/"},         {"FTP://h", "ftp://h"},
        {"FILE:///C|/A.HTM", "file:///C|/A.HTM"}, {"http://", "http:///"},
        {"HT", "ht"},                      {"", ""},
        {"MAILTO:x@y", "mailTO:x@y"},      {"\xc9TEST://h", "\xc9tesT://h"},
    };
    for (const Case& c : cases) {
        // The address is changed in place and can grow by the added slash, so the buffer has to be
        // larger than the input.
        char buffer[64];
        strcpy(buffer, c.in);
        URL_FixUp(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
}

// Tests Document_IsLinkVisited without loading pages: the global history is filled by hand, with
// the time of the visit as each entry's data.
class VisitedTest : public ::testing::Test {
protected:
    void SetUp() override {
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        Hash_Init(&gGlobalHistory);
        time_t now = time(nullptr);
        Hash_Insert(&gGlobalHistory, "http://h/today", "t", static_cast<HashData>(now));
        // Three days and one minute ago. The minute keeps the age above three whole days, so a
        // horizon of 3 leaves it out and 4 takes it in.
        Hash_Insert(&gGlobalHistory, "http://h/old", "o", static_cast<HashData>(now - 3 * 86400 - 60));
        memset(&document_, 0, sizeof document_);
        // The pool is a member of the fixture, not heap memory, so this document must not be given
        // to Document_Free.
        document_.pool = pool_;
    }
    void TearDown() override { Hash_Free(&gGlobalHistory); }
    int Visited(const std::string& href, uint32_t flags = ELEFLAG_LINK) {
        // The href is copied without a closing zero, as a pool holds text by offset and length.
        // Bytes of a longer href from an earlier row may follow it, so the code under test has to
        // go by hrefLength.
        memcpy(pool_, href.data(), href.size());
        document_.poolUsed = static_cast<int32_t>(href.size());
        Element e = {};
        e.flags = flags;
        e.hrefOffset = 0;
        e.hrefLength = static_cast<uint16_t>(href.size());
        return Document_IsLinkVisited(&document_, &e);
    }
    char pool_[2048];
    Document document_;
};

TEST_F(VisitedTest, Table) {
    struct Case {
        int horizon;
        const char* href;
        uint32_t flags;
        int visited;
    } cases[] = {
        {30, "http://h/today", ELEFLAG_LINK, 1},
        {30, "http://h/today#part", ELEFLAG_LINK, 1},
        {30, "http://h/today#a#b", ELEFLAG_LINK, 0},   // cut at the last "#"
        {30, "http://h/never", ELEFLAG_LINK, 0},
        {30, "#anywhere", ELEFLAG_LINK, 1},
        {30, "http://h/today", ELEFLAG_LINK | ELEFLAG_ISMAP, 0},
        {30, "http://h/today", ELEFLAG_LINK | ELEFLAG_USEMAP, 0},
        {0, "http://h/today", ELEFLAG_LINK, 0},
        {0, "#anywhere", ELEFLAG_LINK, 0},
        {-1, "http://h/today", ELEFLAG_LINK, 0},
        {1, "http://h/today", ELEFLAG_LINK, 1},
        {3, "http://h/old", ELEFLAG_LINK, 0},          // three whole days ago
        {4, "http://h/old", ELEFLAG_LINK, 1},
        {30, "HTTP://h/today", ELEFLAG_LINK, 0},       // exact
    };
    for (const Case& c : cases) {
        gPrefs.visitedHorizonDays = c.horizon;
        EXPECT_EQ(Visited(c.href, c.flags), c.visited) << c.horizon << " " << c.href;
    }
    // Whole days back from the clock's now.
    ClockNow system = Clock_SetNow([]() -> time_t { return 1000000000; });
    // The age in whole days must be below the horizon: 86399 seconds is 0 days and passes a
    // horizon of 1, 86400 is 1 day and does not. A visit 5000 seconds in the future still counts.
    struct Horizon {
        int days;
        long ago;
        int visited;
    } horizons[] = {{1, 86399, 1}, {1, 86400, 0}, {2, 172799, 1}, {2, 172800, 0}, {1, -5000, 1}};
    for (const Horizon& h : horizons) {
        Hash_Insert(&gGlobalHistory, "http://h/clock", "c", static_cast<HashData>(1000000000 - h.ago));
        gPrefs.visitedHorizonDays = h.days;
        EXPECT_EQ(Visited("http://h/clock"), h.visited) << h.days << " " << h.ago;
        // Removed after each row, so the next one finds its own time and not an older entry.
        Hash_DeleteAt(&gGlobalHistory, Hash_Find(&gGlobalHistory, "http://h/clock", nullptr, nullptr));
    }
    // The system clock must be back before the last check, whose entry is stored with the real
    // time.
    Clock_SetNow(system);
    // An href longer than an address is taken up to one.
    Hash_Insert(&gGlobalHistory, ("http://h/" + std::string(1014, 'k')).c_str(), "k", time(nullptr));
    gPrefs.visitedHorizonDays = 30;
    // The stored key is 1023 characters, 9 and 1014. The href has 4 more and is cut to 1023, so it
    // matches.
    EXPECT_EQ(Visited("http://h/" + std::string(1014, 'k') + "more"), 1);
}

TEST(FileAddresses, EscapeWhatAnAddressReads) {
    // The drive colon becomes "|" and backslashes become slashes. "#" and "%" are escaped because
    // an address would read them as the start of a fragment or of an escape; spaces stay.
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"C:\\ORV\\ETC\\hotlist.htm", "file:///C|/ORV/ETC/hotlist.htm"},
        {"C:\\My #1\\a.htm", "file:///C|/My %231/a.htm"},
        {"C:\\100%\\a.htm", "file:///C|/100%25/a.htm"},
        {"C:\\two words\\", "file:///C|/two words/"},
        {"", "file:///"},
    };
    for (const Case& c : cases) {
        char url[64];
        EXPECT_EQ(Path_FileURL(c.path, url, sizeof url), 1) << c.path;
        EXPECT_STREQ(url, c.url);
    }
    // Starts with text in it, so the check below shows that a refusal empties the buffer and does
    // not just leave it alone.
    char small[12] = "x";
    EXPECT_EQ(Path_FileURL("C:\\abc", small, sizeof small), 0);   // 14 characters: refused, not cut
    EXPECT_STREQ(small, "");
    EXPECT_EQ(Path_FileURL(nullptr, small, sizeof small), 0);
}

}  // namespace

namespace {

// The start-up wiring, with no fake in place: a local file loads through the real
// file module and the HTML converters.
TEST_F(NavigationTest, TheWiringLoadsALocalPage) {
    // The reset comes first, so the fake load functions from SetUp are out before the real modules
    // go in. The fixture's window and its recorded operations stay in use.
    WebLib_ResetForTests();
    Shell_InstallModules();
    const char kPage[] = "<TITLE>Local page</TITLE><P>from a file";
    // The name holds a space and a "#". The page is found only if the "#" is escaped in the
    // address and turned back before the file is opened.
    std::string path = WriteIni("navigation #1.htm", kPage);
#ifndef _WIN32
    path = std::filesystem::absolute(path).string().substr(1);
#endif
    char url[PREFS_URL];
    ASSERT_EQ(Path_FileURL(path.c_str(), url, sizeof url), 1);
    ASSERT_EQ(Go(url), 0) << url << " " << ::testing::PrintToString(Warnings());
    // An empty list shows that the page came from the real file module and not from fake_load.
    EXPECT_TRUE(gRequests.empty());
    EXPECT_EQ(gOps.back(), "title Local page");
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

}  // namespace
