// Where OpenItem sends an item, over fake templates and a fake opener: each type, with
// and without the built-in text viewer, with no templates, one or all; the item is
// handed over or deleted (the live items come back to none), telnet items enter the
// history and start their program, and a request while one runs is turned away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gopher/GopherStrings.h"
#include "gopher/ViewerItem.h"
#include "gopher/win32/DelvaneApp.h"
#include "gopher/win32/DelvaneDoc.h"
#include "tests/suite/framework/ProfileTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Runs the application's OpenItem with its document openers and program start replaced by
// recorders, so a test sees where an item went without real windows or programs. The fixture
// writes a viewer profile, builds an application with a chosen set of templates, and the test
// passes it a counted item. OpenItem then either reaches an overridden opener, which notes the
// call and deletes the item, or disposes of the item itself. Afterwards the tests compare the
// recorded openings, command lines, history and boxes, and the live count shared by all counted
// items must be back at zero.
int gLive = 0;

// Counts itself in on construction and out on destruction, so a leaked item leaves gLive above
// zero and one deleted twice would push it below.
class CountedItem : public CGopherItem {
public:
    CountedItem(char type, const char* host = "h.example", unsigned short port = 70)
    {
        gLive++;
        SetType(type);
        SetDisplay("item");
        SetHost(host);
        SetPort(port);
    }
    ~CountedItem() override { gLive--; }
};

class DispatchApp : public CDelvaneApp {
public:
    std::vector<std::string> opened;    // "menu 1" ...
    std::vector<std::string> started;   // command lines
    bool reenter = false;               // the opener asks for another item, as a lookup lets one through

    // Stands in for all four openers and, like them, takes ownership of the item. A type 1 item
    // sent to the menu template is recorded as "menu 1 Delvd": the opener's kind, the item's type
    // and the template's document name.
    BOOL Take(const char* kind, CGopherItem* item, CDocTemplate* t)
    {
        CString name;
        t->GetDocString(name, CDocTemplate::docName);
        opened.push_back(std::string(kind) + " " + item->GetType() + " " + static_cast<const char*>(name));
        // This runs while the outer OpenItem is still on the stack. The flag stays set, so if the
        // inner request were not turned away it would come back here and recurse without end.
        if (reenter)
            OpenItem(new CountedItem('1'));
        // The type is read above, so the item can be deleted only now.
        delete item;
        return TRUE;
    }
    BOOL OpenMenuDocument(CGopherItem* item, CDocTemplate* t) override { return Take("menu", item, t); }
    BOOL OpenCSODocument(CGopherItem* item, CDocTemplate* t) override { return Take("cso", item, t); }
    BOOL OpenTextDocument(CGopherItem* item, CDocTemplate* t) override { return Take("text", item, t); }
    BOOL OpenDownloadDocument(CGopherItem* item, CDocTemplate* t) override { return Take("download", item, t); }
    UINT RunProgram(const CString& line) override
    {
        started.push_back(static_cast<const char*>(line));
        // WinExec reports failure with values up to 31, so by that convention 33 means the program
        // started.
        return 33;
    }
    void AddTemplate(UINT id, const char* docName)
    {
        CMultiDocTemplate* t = new CMultiDocTemplate(id, RUNTIME_CLASS(CDelvaneDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                     RUNTIME_CLASS(CView));
        // The document strings are separated by newlines, with the window title first and the
        // document name second. The leading newline leaves the title empty, so that GetDocString
        // finds docName in its place.
        t->m_strDocStrings = CString("\n") + docName + "\n" + docName + " Document";
        AddDocTemplate(t);
    }
};

enum Templates { kNone, kMenuOnly, kAll };

struct Dispatch : ::testing::Test {
    TestEtc etc{"dispatch"};
    ScriptedPresenter presenter;

    // The profile path is kept outside the fixture, so it is set for each test and reset in
    // TearDown, before a later test could read this one's file.
    void SetUp() override { SetViewerProfileFile(etc.path("Delvane.INI").c_str()); }
    void TearDown() override { SetViewerProfileFile(""); }

    std::unique_ptr<DispatchApp> App(Templates templates, int useViewer)
    {
        // The telnet entry has a program and a parameter, the TN3270 entry a program alone. That
        // is why the expected command lines are "tn -x h.example 70" and "tn3270  h.example 70",
        // the second with two spaces where the parameter would stand.
        etc.put("Delvane.INI", "[Viewer]\nText DocumentUseViewer=" + std::to_string(useViewer) +
                                   "\nTelnet sessionProg=tn\nTelnet sessionPar=-x\nTN3270 sessionProg=tn3270\n");
        std::unique_ptr<DispatchApp> app(new DispatchApp);
        // Must follow the construction of the application, because AfxWinInit fills in the current
        // application object, which the constructor registers. SW_HIDE is the show state it hands
        // over.
        AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
        if (templates != kNone)
            app->AddTemplate(3, "Delvd");
        if (templates == kAll) {
            app->AddTemplate(4, "Wtextd");
            app->AddTemplate(17, "WCSOd");
            app->AddTemplate(5, "Wdload");
            app->AddTemplate(6, "Wbookd");
            app->AddTemplate(7, "Whistd");
        }
        return app;
    }
};

}  // namespace

TEST_F(Dispatch, EveryTypeToItsWindow)
{
    // The same type can end differently by row. A type 0 item opens as text when the built-in
    // viewer is on, as a download when it is off, and not at all when just the menu template
    // exists. Types 8 and T need no template, since they start a program.
    const struct {
        char type;
        Templates templates;
        int useViewer;
        const char* opened;   // nullptr: deleted, nothing opened
        int history;          // history entries the dispatch made
        const char* started;
    } rows[] = {
        {'1', kMenuOnly, 1, "menu 1 Delvd", 0, nullptr},
        {'7', kMenuOnly, 1, "menu 7 Delvd", 0, nullptr},
        {'+', kMenuOnly, 1, "menu + Delvd", 0, nullptr},
        {'0', kMenuOnly, 1, nullptr, 0, nullptr},
        {'0', kMenuOnly, 0, nullptr, 0, nullptr},
        {'2', kMenuOnly, 1, nullptr, 0, nullptr},
        {'9', kMenuOnly, 1, nullptr, 0, nullptr},
        {'8', kMenuOnly, 1, nullptr, 1, "tn -x h.example 70"},
        {'T', kMenuOnly, 1, nullptr, 1, "tn3270  h.example 70"},
        {'3', kMenuOnly, 1, nullptr, 0, nullptr},
        {'i', kMenuOnly, 1, nullptr, 0, nullptr},
        {'Z', kMenuOnly, 1, nullptr, 0, nullptr},
        {'0', kAll, 1, "text 0 Wtextd", 0, nullptr},
        {'0', kAll, 0, "download 0 Wdload", 0, nullptr},
        {'2', kAll, 1, "cso 2 WCSOd", 0, nullptr},
        {'9', kAll, 1, "download 9 Wdload", 0, nullptr},
        {'g', kAll, 0, "download g Wdload", 0, nullptr},
        {'s', kAll, 1, "download s Wdload", 0, nullptr},
        {'h', kAll, 1, "download h Wdload", 0, nullptr},
        {'1', kAll, 0, "menu 1 Delvd", 0, nullptr},
        {'8', kAll, 1, nullptr, 1, "tn -x h.example 70"},
        {'-', kAll, 1, nullptr, 0, nullptr},
    };
    for (const auto& r : rows) {
        std::string what = std::string(1, r.type) + " templates " + std::to_string(r.templates) + " viewer " +
                           std::to_string(r.useViewer);
        auto app = App(r.templates, r.useViewer);
        app->OpenItem(new CountedItem(r.type));
        // Holds for the telnet rows too, although the history has an entry by then, so the history
        // does not keep the item it was given.
        EXPECT_EQ(0, gLive) << what;
        EXPECT_EQ(r.opened ? std::vector<std::string>{r.opened} : std::vector<std::string>{}, app->opened) << what;
        EXPECT_EQ(r.history, app->GetHistoryList().GetCount()) << what;
        EXPECT_EQ(r.started ? std::vector<std::string>{r.started} : std::vector<std::string>{}, app->started) << what;
        EXPECT_FALSE(app->IsBusy()) << what;
    }
    // Checked once for the whole table: a type that has no window, or whose template is missing,
    // is dropped without a message.
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(Dispatch, NoTemplatesAtAll)
{
    // Unlike a missing text or download template, which is passed over silently, having no
    // template at all produces a box. The item must still be deleted.
    auto app = App(kNone, 1);
    app->OpenItem(new CountedItem('1'));
    EXPECT_EQ(0, gLive);
    EXPECT_TRUE(app->opened.empty());
    ASSERT_EQ(1u, presenter.boxes.size());   // the class library's message
    EXPECT_EQ("Failed to create empty document.", presenter.boxes[0].text);
}

TEST_F(Dispatch, TelnetHostsAndPorts)
{
    // Port 23, the telnet default, and port 0 are left off the command line, while 2323 is
    // appended. The refused hosts contain a space, a leading dash or a semicolon; "x y" would
    // split into two arguments and "-z" would read as an option.
    const struct {
        const char* host;
        unsigned short port;
        const char* started;   // nullptr: refused with a box
    } rows[] = {
        {"tn.example", 23, "tn -x tn.example"},
        {"tn.example", 0, "tn -x tn.example"},
        {"tn.example", 2323, "tn -x tn.example 2323"},
        {"x y", 23, nullptr},
        {"-z", 23, nullptr},
        {"a;b", 2323, nullptr},
    };
    for (const auto& r : rows) {
        auto app = App(kMenuOnly, 1);
        // The presenter belongs to the fixture and outlives each row's application, so boxes from
        // the previous row must be cleared.
        presenter.boxes.clear();
        app->OpenItem(new CountedItem('8', r.host, r.port));
        EXPECT_EQ(0, gLive) << r.host;
        EXPECT_EQ(1, app->GetHistoryList().GetCount()) << r.host;   // whether or not it starts
        if (r.started) {
            EXPECT_EQ(std::vector<std::string>{r.started}, app->started) << r.host;
            EXPECT_TRUE(presenter.boxes.empty()) << r.host;
        } else {
            EXPECT_TRUE(app->started.empty()) << r.host;
            ASSERT_EQ(1u, presenter.boxes.size()) << r.host;
            EXPECT_EQ(STR_GOPHER_EXEC_ERROR, presenter.boxes[0].caption) << r.host;
            // The message has to quote the refused host, so the user can see which name was turned
            // down.
            EXPECT_NE(std::string::npos, presenter.boxes[0].text.find(std::string("\"") + r.host + "\"")) << r.host;
        }
    }
}

TEST_F(Dispatch, TelnetRecordThatStartsNothing)
{
    // The run flag off (an empty program reads as the default, MORROWIX).
    std::unique_ptr<DispatchApp> app(new DispatchApp);
    app->AddTemplate(3, "Delvd");
    // Written after the application is built and still honoured, so the viewer settings are not
    // fixed at construction.
    etc.put("Delvane.INI", "[Viewer]\nTelnet sessionRunViewer=0\nTelnet sessionProg=tn\n");
    app->OpenItem(new CountedItem('8'));
    EXPECT_EQ(0, gLive);
    EXPECT_TRUE(app->started.empty());
    EXPECT_EQ(1, app->GetHistoryList().GetCount());   // the history entry stays
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(Dispatch, BusyTurnsAway)
{
    auto app = App(kMenuOnly, 1);
    // The opener asks for a second item while the first is being opened. The inner OpenItem shows
    // the busy box and deletes its item, then the outer one finishes, which leaves one recorded
    // opening and no live items.
    app->reenter = true;
    app->OpenItem(new CountedItem('1'));
    EXPECT_EQ(0, gLive);
    EXPECT_EQ(1u, app->opened.size());   // the first only
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ(STR_GOPHER_BUSY, presenter.boxes[0].text);
    EXPECT_EQ(STR_GOPHER_WARNING, presenter.boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_TASKMODAL | MB_ICONSTOP), presenter.boxes[0].type);
    // The busy state must be released once the outer request returns, or later items would be
    // turned away as well.
    EXPECT_FALSE(app->IsBusy());
}

TEST_F(Dispatch, HistoryKeepsTheLastFifty)
{
    auto app = App(kMenuOnly, 1);
    // One entry more than the limit: adding "51" pushes out "1", so the list runs from "2" at the
    // head to "51" at the tail.
    for (int i = 1; i <= 51; i++) {
        // The item dies at the end of each pass, yet its text is read back from the list later, so
        // AddToHistory has to store a copy.
        CGopherItem item;
        item.SetDisplay(std::to_string(i).c_str());
        app->AddToHistory(item);
    }
    CObList& history = app->GetHistoryList();
    ASSERT_EQ(50, history.GetCount());
    EXPECT_STREQ("2", static_cast<CGopherItem*>(history.GetHead())->GetDisplay());
    EXPECT_STREQ("51", static_cast<CGopherItem*>(history.GetTail())->GetDisplay());
}
