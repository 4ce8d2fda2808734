// The document window under Wine on pages lighttpd serves: a link click with its
// Referer, the server-side map's point and its redirect, a client-side map before and
// after its image is loaded with a right click, a failed image asked for again, and
// Save As of served LF and CR LF pages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/document/include/Form.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/Frame.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ServerFixture.h"
#include "DocWinDriver.h"

namespace {

// Gives each test a running lighttpd, its base address and a look into its access log, on top of
// the window driver. The log shows which requests really went out, which the window alone can't
// tell.
class DocWinServedTest : public DocWinDriver {
protected:
    void SetUp() override {
        DocWinDriver::SetUp();
        Image_FreeCache();   // each case fetches its pictures itself
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs
        // without a server.
        ASSERT_GT(server_.port, 0) << server_.missing();
        base_ = "http://127.0.0.1:" + std::to_string(server_.port);
        // Set for every case because OpenMapWithoutItsImage turns the global off and doesn't turn
        // it back on.
        gPrefs.displayInlineImages = 1;
    }
    // The access log's lines holding the text once there are at least count of them;
    // lighttpd writes its log about once a second.
    std::vector<std::string> Logged(const std::vector<std::string>& texts, size_t count) {
        std::vector<std::string> found;
        // Up to 150 rounds with a pause of 100 ms, so about 15 seconds at most. When the time runs
        // out, the lines found so far are returned and the caller's check of the size fails.
        for (int round = 0; round < 150; round++) {
            // The log is read from its start in each round, so lines kept from the round before
            // would be counted twice.
            found.clear();
            std::ifstream log(server_.dir() + "/access.log");
            for (std::string line; std::getline(log, line);) {
                bool all = true;
                for (const std::string& text : texts) all = all && line.find(text) != std::string::npos;
                if (all) found.push_back(line);
            }
            if (found.size() >= count) break;
            Sleep(100);
        }
        return found;
    }
    // The links page without its pictures: w_ and its client map's element map_.
    void OpenMapWithoutItsImage() {
        // Must come before the page is opened, since the load would otherwise fetch the picture. A
        // failed assertion in here only leaves this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        gPrefs.displayInlineImages = 0;
        w_ = OpenAddress(base_ + "/docwin/links.html?" + Mark());
        ASSERT_EQ(Title(w_), "Links");
        map_ = Flagged(w_->currentDocument, ELEFLAG_USEMAP);
        ASSERT_GE(map_, 0);
        ASSERT_FALSE(Image_IsReady(w_->currentDocument->elements[map_].image));
    }
    // A unique mark for this run's requests: the log outlives a run of the server.
    static std::string Mark() { return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()); }

    ServerFixture server_{"TARNWELL_SERVER_DOCWIN_LIGHTTPD"};
    std::string base_;
    BrowserWindow* w_ = nullptr;
    int32_t map_ = -1;
};

TEST_F(DocWinServedTest, ALinkSendsItsPageAsRefererAndAServerMapGetsItsPoint) {
    // The mark is in the page's own address. The request for next.html carries none, but its
    // Referer repeats this address, and that singles out the log line of this run.
    std::string page = base_ + "/docwin/links.html?" + Mark();
    BrowserWindow* w = OpenAddress(page);
    ASSERT_EQ(Title(w), "Links");
    Document* d = w->currentDocument;
    int32_t link = Flagged(d, ELEFLAG_LINK);
    ASSERT_GE(link, 0);
    Click(w, d->elements[link].left + 2, d->elements[link].top + 2);
    EXPECT_EQ(Title(w), "Next");
    // The page's address as Referer, which holds this run's mark.
    EXPECT_EQ(Logged({"\"GET /docwin/next.html HTTP", "\"" + page + "\""}, 1).size(), 1u);

    // The point within the picture, border included, halves telling the page.
    const struct {
        int32_t dx, dy;
    } points[] = {{5, 6}, {60, 20}};
    const char* titles[] = {"Left", "Right"};
    for (int k = 0; k < 2; k++) {
        // The page is loaded again for each point because the click before has moved the window on
        // to another page.
        ASSERT_EQ(BrowserWindow_LoadURL(w, page.c_str(), 1, 0, 0, 0), 0);
        Pump();
        d = w->currentDocument;
        int32_t map = Flagged(d, ELEFLAG_ISMAP);
        ASSERT_GE(map, 0);
        const Element& e = d->elements[map];
        ASSERT_TRUE(Image_IsReady(e.image));
        Click(w, e.left + points[k].dx, e.top + points[k].dy);
        EXPECT_EQ(Title(w), titles[k]);
        // The server gets the point with the border added. With a border of 2, a click at 5,6
        // would be sent as "?7,8".
        int32_t border = d->styleSheet ? d->styleSheet->imageBorder : 0;
        std::string query = "/cgi-bin/docmap.py?" + std::to_string(points[k].dx + border) + "," +
                            std::to_string(points[k].dy + border);
        EXPECT_EQ(Logged({"\"GET " + query + " HTTP", "\"" + page + "\""}, 1).size(), 1u) << query;
    }
}

// Without its picture the map follows no area: pointing at it shows a general text, and a click
// gives a hint instead of a load. A right click fetches the picture, and then the areas work.
TEST_F(DocWinServedTest, AClientMapWaitsForItsImageWhichARightClickLoads) {
    AlertRecorder alerts;
    ASSERT_NO_FATAL_FAILURE(OpenMapWithoutItsImage());
    BrowserWindow* w = w_;
    Document* d = w->currentDocument;
    int32_t map = map_;
    // A copy, so the numbers stay those of the small box. It has to be taken again once the layout
    // has changed.
    Element e = d->elements[map];
    // Not loaded, the picture is a small box.
    int32_t x = (e.left + e.right) / 2, y = (e.top + e.bottom) / 2;
    Mouse(w, WM_MOUSEMOVE, x, y);
    EXPECT_STREQ(gStatusBar.text, "Link: (Image map)");
    Click(w, x, y);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find("right mouse button"), std::string::npos);
    EXPECT_EQ(Title(w), "Links");

    Mouse(w, WM_RBUTTONUP, x, y);
    Pump();
    ASSERT_TRUE(Image_IsReady(d->elements[map].image));
    UpdateWindow(w->window);   // laid out again with the picture's size
    e = d->elements[map];
    Mouse(w, WM_MOUSEMOVE, e.left + 5, e.top + 5);
    EXPECT_EQ(std::string(gStatusBar.text), "Link: " + base_ + "/docwin/left.html");
    // Near the right edge no area of the map is hit, so the status bar says so, although the
    // pointer is still on the picture.
    Mouse(w, WM_MOUSEMOVE, e.right - 5, e.top + 5);
    EXPECT_STREQ(gStatusBar.text, "(No Link)");
    Click(w, e.left + 5, e.top + 5);
    EXPECT_EQ(Title(w), "Left");
    // Still the one hint from the first click; neither the right click nor the followed area added
    // another.
    EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(DocWinServedTest, ARightClickAsksForAFailedImageAgain) {
    // The mark makes the picture's address unique to this run, so the log can be counted exactly:
    // one request after the page has loaded, two after the right click.
    std::string picture = "/images/missing.gif?" + Mark();
    BrowserWindow* w = Open("failed.htm", "<p>Failed: <img src=\"" + base_ + picture + "\" alt=\"missing\">");
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    int32_t failed = -1;
    for (int32_t i = 0; i < d->elementCount; i++)
        if (d->elements[i].type == ELE_IMAGE && d->elements[i].image &&
            strstr(d->elements[i].image->address, "missing.gif"))
            failed = i;
    ASSERT_GE(failed, 0);
    ASSERT_TRUE(d->elements[failed].image->state & IMAGE_FAILED);
    std::string asked = "\"GET " + picture + " HTTP";
    ASSERT_EQ(Logged({asked}, 1).size(), 1u);
    // Copied before the click, as the right click may cause a new layout.
    const Element e = d->elements[failed];
    Mouse(w, WM_RBUTTONUP, e.left + 2, e.top + 2);
    Pump();
    EXPECT_EQ(Logged({asked}, 2).size(), 2u);
}

// Saving must not touch line ends in either direction, so one page with LF and one with CR LF are
// each compared with the file the server delivers. View Source's Save differs: it writes LF only.
TEST_F(DocWinServedTest, SaveAsOfServedPagesIsByteIdentical) {
    AlertRecorder alerts;
    for (const char* name : {"lf.html", "crlf.html"}) {
        BrowserWindow* w = OpenAddress(base_ + "/docwin/" + name);
        ASSERT_TRUE(w && w->currentDocument) << name;
        gSaveName = folder_ + name;
        files_.push_back(gSaveName);
        gSaveFilter = 1;
        HTML_OnCommand(w->window, CMD_SAVE_AS, nullptr, 0);
        EXPECT_EQ(read_file(gSaveName), read_file(std::string(TARNWELL_FIXTURES) + "/generic/shared/www/docwin/" + name))
            << name;
    }
    EXPECT_TRUE(alerts.shown().empty());
}

// The address with its 5000 characters must be turned down as a whole, not cut to fit and then
// requested. The signs are one alert and a window that keeps the same document.
TEST_F(DocWinServedTest, AServerMapWithA5000CharacterHrefIsRefusedWhole) {
    AlertRecorder alerts;
    std::string href(5000, 'a');
    BrowserWindow* w = Open("long.htm", "<a href=\"http://127.0.0.1/" + href + "\"><img src=\"" + base_ +
                                            "/images/b.gif?long\" ismap></a>");
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    int32_t map = Flagged(d, ELEFLAG_ISMAP);
    ASSERT_GE(map, 0);
    ASSERT_TRUE(Image_IsReady(d->elements[map].image));
    Click(w, d->elements[map].left + 3, d->elements[map].top + 3);
    ASSERT_EQ(alerts.shown().size(), 1u);
    // A result of 0 from rfind with start 0 means that the message begins with this text.
    EXPECT_EQ(alerts.shown()[0].text.rfind("The attempt to load", 0), 0u) << alerts.shown()[0].text;
    EXPECT_EQ(w->currentDocument, d);
}

}  // namespace

namespace {

// The first form has one field and no button, the second a field with submit and reset. Enter must
// submit the first and do nothing in the second, whose buttons are then pressed.
TEST_F(DocWinServedTest, EnterSubmitsAOneFieldFormAndButtonsSubmitAndReset) {
    std::string mark = Mark();
    std::string html = "<form action=\"" + base_ + "/docwin/next.html\"><input name=one></form>"
                       "<form action=\"" + base_ + "/docwin/left.html\"><input name=two value=orig>"
                       "<input type=submit><input type=reset></form>";
    std::string address = URL(Write("forms.htm", html));
    BrowserWindow* w = OpenAddress(address);
    ASSERT_TRUE(w && w->currentDocument);
    Document* d = w->currentDocument;
    std::vector<int32_t> controls;
    // Follows the next links and not the array order, so the four windows come out as the page
    // shows them: field one, field two, submit, reset. A negative next ends the walk.
    for (int32_t i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next)
        if (d->elements[i].control && d->elements[i].control->window) controls.push_back(i);
    ASSERT_EQ(controls.size(), 4u);
    HWND one = d->elements[controls[0]].control->window, two = d->elements[controls[1]].control->window;
    HWND submit = d->elements[controls[2]].control->window, reset = d->elements[controls[3]].control->window;
    // Sends the window the notification that a clicked button sends its parent. Pump then handles
    // whatever the click has posted.
    auto press = [&](HWND button) {
        SendMessageA(w->window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        Pump();
    };
    char text[64];

    // A field and a button: Enter does nothing; reset puts the value back.
    SetWindowTextA(two, ("typed" + mark).c_str());
    SetFocus(two);
    SendMessageA(two, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    // The same document pointer means that no page was loaded.
    EXPECT_EQ(w->currentDocument, d);
    press(reset);
    GetWindowTextA(two, text, sizeof text);
    EXPECT_STREQ(text, "orig");
    SetWindowTextA(two, ("typed" + mark).c_str());
    press(submit);
    EXPECT_EQ(Title(w), "Left");
    EXPECT_EQ(Logged({"\"GET /docwin/left.html?two=typed" + mark}, 1).size(), 1u);

    // The one-field form submits on Enter.
    w = OpenAddress(address);
    ASSERT_TRUE(w && w->currentDocument);
    d = w->currentDocument;
    // The page was opened anew, so the old field handles no longer apply. The first edit control
    // with a window is the field of the first form.
    for (int32_t i = 0; i < d->elementCount; i++)
        if (d->elements[i].type == ELE_EDIT && d->elements[i].control && d->elements[i].control->window) {
            one = d->elements[i].control->window;
            break;
        }
    SetWindowTextA(one, ("entered" + mark).c_str());
    SetFocus(one);
    SendMessageA(one, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(Title(w), "Next");
    EXPECT_EQ(Logged({"\"GET /docwin/next.html?one=entered" + mark}, 1).size(), 1u);
}

// The menu command must fetch the picture without the hint a click would give. Find Again is then
// tried with a word that occurs and with one that doesn't; the second must leave the selection in
// place.
TEST_F(DocWinServedTest, LoadMissingImagesAndFindAgain) {
    AlertRecorder alerts;
    ASSERT_NO_FATAL_FAILURE(OpenMapWithoutItsImage());
    BrowserWindow* w = w_;
    Document* d = w->currentDocument;
    int32_t map = map_;
    HTML_OnCommand(w->window, CMD_LOAD_MISSING_IMAGES, nullptr, 0);
    Pump();
    EXPECT_TRUE(Image_IsReady(d->elements[map].image));
    EXPECT_TRUE(alerts.shown().empty());

    snprintf(gFindText, sizeof gFindText, "%s", "page");
    HTML_OnCommand(w->window, CMD_FIND_AGAIN, nullptr, 0);
    // A start element of -1 stands for no selection, so any other value means the word was found.
    ASSERT_NE(d->selStartElement, -1);
    int32_t found[2] = {d->selStartElement, d->selStartOffset};
    snprintf(gFindText, sizeof gFindText, "%s", "nowhere on the page");
    HTML_OnCommand(w->window, CMD_FIND_AGAIN, nullptr, 0);
    EXPECT_EQ(d->selStartElement, found[0]);
    EXPECT_EQ(d->selStartOffset, found[1]);
    ASSERT_EQ(alerts.shown().size(), 1u) << alerts.shown()[0].text;   // nothing found
    EXPECT_NE(alerts.shown()[0].text.find("nowhere on the page"), std::string::npos) << alerts.shown()[0].text;
}

}  // namespace

namespace {

// The text of an index field goes straight after the question mark, with no field name: "index"
// plus the mark is requested as "isindex.html?index" plus the mark.
TEST_F(DocWinServedTest, EnterInAnIndexFieldSearchesTheDocument) {
    BrowserWindow* w = OpenAddress(base_ + "/docwin/isindex.html");
    ASSERT_EQ(Title(w), "Search");
    Document* d = w->currentDocument;
    HWND field = nullptr;
    for (int32_t i = 0; i < d->elementCount && !field; i++)
        if (d->elements[i].type == ELE_EDIT && d->elements[i].control) field = d->elements[i].control->window;
    ASSERT_NE(field, nullptr);
    std::string mark = Mark();
    SetWindowTextA(field, ("index" + mark).c_str());
    SetFocus(field);
    SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(Logged({"\"GET /docwin/isindex.html?index" + mark + " HTTP"}, 1).size(), 1u);
}

}  // namespace

// A click at a link while another load runs is dropped by the load's pump: the link is not
// followed then, and nothing of it is left in the queue for after the load.
TEST_F(DocWinServedTest, ClicksDuringALoadAreDropped) {
    BrowserWindow* w = OpenAddress(base_ + "/docwin/links.html?" + Mark());
    ASSERT_EQ(Title(w), "Links");
    const Element& link = w->currentDocument->elements[Flagged(w->currentDocument, ELEFLAG_LINK)];
    // Worked out before the load starts, because the thread must not read a document that the load
    // may replace. Mouse messages use window coordinates, so the scroll position is taken off.
    const LPARAM at = MAKELPARAM(static_cast<int16_t>(link.left + 2 - w->scrollX),
                                 static_cast<int16_t>(link.top + 2 - w->scrollY));
    const std::string name = "release-" + Mark();
    const std::string release = server_.dir() + "/" + name;
    HWND window = w->window;
    // Clicks come while the slow page is awaited; then the page is let go.
    std::thread clicker([&] {
        // Half a second lets the load get under way before the clicks arrive. The second pause, of
        // 700 ms, gives the load's message loop time to take them before the page is released.
        Sleep(500);
        for (int i = 0; i < 2; i++) {
            // Posted and not sent, so the clicks go through the message queue like real input and
            // are picked up by the loop running during the load.
            PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(window, WM_LBUTTONUP, 0, at);
        }
        Sleep(700);
        std::ofstream(release) << "go";
    });
    BrowserWindow_LoadURL(w, (base_ + "/cgi-bin/slow.py?" + name).c_str(), 1, 0, 0, 0);
    clicker.join();
    MSG left;
    // Looks without removing anything. It has to come before Pump, which would handle a leftover
    // click and hide it.
    EXPECT_FALSE(PeekMessageA(&left, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    Pump();
    EXPECT_EQ(Title(w), "Slow page");
    std::remove(release.c_str());
}
