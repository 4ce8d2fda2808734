// The Hotlist and Edit Title-URL dialogs under Wine, driven through the presenter's
// scripts: the list and buttons by mode, Add Current, Delete, Edit, Export, Go To and a
// dialog that cannot start. Loads go to the browser windows' stand-in, which logs them.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/document/include/Document.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/History.h"
#include "browser/shell/include/Hotlist.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFWriter.h"
#include "tests/browser/shell/HistoryTestFiles.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Control ids as the dialogs' resources number them. LIST to CLOSE belong to the list dialog,
// EDIT_TITLE and EDIT_ADDRESS to the one its Edit button opens. Every lookup here goes by number,
// so the values have to follow the resources.
enum { LIST = 657, ADD = 658, ADDRESS = 659, DEL = 660, EDIT = 661, EXPORT = 662, GOTO = 663, CLOSE = 664,
       EDIT_TITLE = 1121, EDIT_ADDRESS = 1122 };

// The path the save-as asker answers with. It sits at namespace scope because the asker is a
// lambda without captures and cannot reach a test's locals.
std::string gExportPath;

// Copies the rows out while the dialog is still open, since its window is gone once the run
// returns. LB_GETTEXT takes no buffer size, so a row has to stay under 600 bytes. A failed count
// is -1 and gives an empty vector.
std::vector<std::string> Lines(HWND dialog) {
    std::vector<std::string> out;
    LRESULT n = SendDlgItemMessageA(dialog, LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        char text[600] = "";
        SendDlgItemMessageA(dialog, LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// LB_GETCURSEL answers -1 when no row is selected.
int Selected(HWND dialog) { return static_cast<int>(SendDlgItemMessageA(dialog, LIST, LB_GETCURSEL, 0, 0)); }

void Select(HWND dialog, int index) {
    SendDlgItemMessageA(dialog, LIST, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL moves the selection without notifying the parent, so the notification a user's
    // click would cause is sent by hand. Without it the dialog would not learn of the new row and
    // the address field would stay behind.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, LIST)));
}

// Enabled buttons as a word: Add, Delete, Edit, Export, Go To.
std::string Buttons(HWND dialog) {
    std::string out;
    // The order of this list fixes the place of each digit: "01011" means Delete, Export and Go To
    // are enabled while Add and Edit are not.
    for (int id : {ADD, DEL, EDIT, EXPORT, GOTO}) out += IsWindowEnabled(GetDlgItem(dialog, id)) ? '1' : '0';
    return out;
}

// Gives each test a hotlist of three, a global history of three and a window showing a document,
// all rebuilt from scratch because both tables and the preferences are globals.
class HotlistDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        // Points the configuration at this test's own directory, where HotlistFile looks for
        // hotlist.htm.
        ConfigDir::set(dir_.string());
        // The tables outlive a test, so old entries are freed before the tables are initialised
        // again and filled.
        Hotlist_Free();
        GlobalHistory_Free();
        Hash_Init(&gHotlist);
        Hash_Init(&gGlobalHistory);
        Hash_Insert(&gHotlist, "One", "http://h/1", 0);
        Hash_Insert(&gHotlist, "Two", "http://h/2", 0);
        Hash_Insert(&gHotlist, "Three", "http://h/3", 0);
        // The last argument is the time that history mode sorts by. The entries go in as 100, 300,
        // 200, so the expected order New, mid, Old cannot come from insertion order.
        GlobalHistory_Add("http://h/old", "Old", 100);
        GlobalHistory_Add("http://h/new", "New", 300);
        GlobalHistory_Add("http://h/mid", "", 200);
        memset(&window_, 0, sizeof window_);
        memset(&document_, 0, sizeof document_);
        // The anchor gets an address but no title, which is what lets Add Current be tried on an
        // untitled document.
        document_.anchor = HTAnchor_document(HTAnchor_forAddress("http://h/current"));
        window_.currentDocument = &document_;
        Stub_ClearLog();
    }
    void TearDown() override {
        // The asker is global state, so it is unset here to keep the export test's answer from
        // reaching a later test.
        HTFWriter_setSaveAsAsker(nullptr);
        Hotlist_Free();
        GlobalHistory_Free();
        HTAnchor_freeAll();
    }
    // Reads the file from disk, so the expectations see what the dialog wrote and not the table in
    // memory.
    std::string HotlistFile() { return Slurp((dir_ / "hotlist.htm").string()); }

    ConfigDir config_{"tarnwell_hotlist_"};
    // A reference into config_, which therefore has to be declared above it: members are
    // initialised in declaration order.
    const std::filesystem::path& dir_ = config_.path();
    BrowserWindow window_;
    Document document_;
};

TEST_F(HotlistDialogTest, TheListTheSelectionAndTheButtonsByMode) {
    ScriptedPresenter presenter;
    struct Seen {
        std::string title, buttons, address, afterSelect;
        std::vector<std::string> lines;
        int selected;
    } hotlist, bare, history;
    auto look = [](Seen* seen) {
        // The pointer is captured by value because the script runs later, inside DlgHotlist_Run,
        // when the parameter of look is gone. The Seen it points to must outlive that run.
        return [seen](HWND dialog) {
            char text[64] = "";
            GetWindowTextA(dialog, text, sizeof text);
            seen->title = text;
            seen->lines = Lines(dialog);
            seen->selected = Selected(dialog);
            seen->buttons = Buttons(dialog);
            seen->address = ScriptedPresenter::readText(dialog, ADDRESS);
            Select(dialog, 2);
            seen->afterSelect = ScriptedPresenter::readText(dialog, ADDRESS);
            ScriptedPresenter::clickButton(dialog, CLOSE);
        };
    };
    // The script is queued before the run because DlgHotlist_Run returns only after the dialog has
    // closed. The same order holds in every test here.
    presenter.driveDialog(look(&hotlist));
    DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
    presenter.driveDialog(look(&bare));
    DlgHotlist_Run(nullptr, HOTLIST_MODE, nullptr);
    presenter.driveDialog(look(&history));
    DlgHotlist_Run(nullptr, HISTORY_MODE, &window_);
    EXPECT_EQ(presenter.unanswered, 0);

    EXPECT_EQ(hotlist.title, "Hotlist");
    EXPECT_EQ(hotlist.lines, (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(hotlist.selected, 0);
    EXPECT_EQ(hotlist.buttons, "11111");
    EXPECT_EQ(hotlist.address, "http://h/1");
    EXPECT_EQ(hotlist.afterSelect, "http://h/3");
    EXPECT_EQ(bare.buttons, "01111");   // Add Current wants a window
    // History: newest first, an empty title listed under the address; no Edit, no Add.
    EXPECT_EQ(history.title, "History");
    EXPECT_EQ(history.lines, (std::vector<std::string>{"New", "http://h/mid", "Old"}));
    EXPECT_EQ(history.buttons, "01011");
    EXPECT_EQ(history.address, "http://h/new");
    EXPECT_EQ(history.afterSelect, "http://h/old");
    // Closing loads nothing; the hotlist file is written after each use in hotlist mode.
    EXPECT_TRUE(Stub_Calls("BrowserWindow_").empty());
    EXPECT_NE(HotlistFile().find("<a href=\"http://h/3\">Three</a>"), std::string::npos);

    // An empty list: nothing selected, only Add Current.
    Hotlist_Free();
    Hash_Init(&gHotlist);
    // The address starts as "x" so that a field read as empty can be told from a script that never
    // ran.
    std::string buttons, address = "x";
    presenter.driveDialog([&](HWND dialog) {
        buttons = Buttons(dialog);
        address = ScriptedPresenter::readText(dialog, ADDRESS);
        ScriptedPresenter::clickButton(dialog, IDCANCEL);
    });
    DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
    EXPECT_EQ(buttons, "10000");
    EXPECT_EQ(address, "");
}

TEST_F(HotlistDialogTest, AddCurrentDeleteAndADuplicate) {
    ScriptedPresenter presenter;
    AlertRecorder alerts;
    std::vector<std::string> added, deleted;
    int selectedAfterDelete = -1;
    presenter.driveDialog([&](HWND dialog) {
        ScriptedPresenter::clickButton(dialog, ADD);      // an empty title: the address
        // The title changes while the dialog is open, so the second press must read it afresh. It
        // now equals the first row's title and is refused, which is why the list holds four rows
        // and not five.
        HTAnchor_setTitle(document_.anchor, "One");
        ScriptedPresenter::clickButton(dialog, ADD);      // a duplicate: message 38
        added = Lines(dialog);
        // Row 1 is "Two", so "One", "Three" and the added address remain.
        Select(dialog, 1);
        ScriptedPresenter::clickButton(dialog, DEL);
        deleted = Lines(dialog);
        selectedAfterDelete = Selected(dialog);
        ScriptedPresenter::clickButton(dialog, CLOSE);
    });
    DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
    EXPECT_EQ(added, (std::vector<std::string>{"One", "Two", "Three", "http://h/current"}));
    EXPECT_EQ(deleted, (std::vector<std::string>{"One", "Three", "http://h/current"}));
    // After a delete the selection returns to the first row, not to the neighbour that moved up
    // into row 1.
    EXPECT_EQ(selectedAfterDelete, 0);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find("There is already a hotlist item with this title."), std::string::npos);
    EXPECT_EQ(HotlistFile(),
              "<title>Hotlist</title>\n\n<h1>Hotlist Page</h1>\n<a href=\"http://h/1\">One</a><p>\n"
              "<a href=\"http://h/3\">Three</a><p>\n<a href=\"http://h/current\">http://h/current</a><p>\n");

    // History mode deletes from the global table.
    presenter.driveDialog([&](HWND dialog) {
        // Nothing is selected first, so the delete takes the row selected at opening: row 0, the
        // newest entry.
        ScriptedPresenter::clickButton(dialog, DEL);
        deleted = Lines(dialog);
        ScriptedPresenter::clickButton(dialog, CLOSE);
    });
    DlgHotlist_Run(nullptr, HISTORY_MODE, nullptr);
    EXPECT_EQ(deleted, (std::vector<std::string>{"http://h/mid", "Old"}));
    // The global history is keyed by address, whereas the hotlist is keyed by title. An absent key
    // gives -1.
    EXPECT_EQ(Hash_Find(&gGlobalHistory, "http://h/new", nullptr, nullptr), -1);
}

TEST_F(HotlistDialogTest, EditThroughTheTitleURLDialog) {
    ScriptedPresenter presenter;
    // What is typed into the edit dialog, and the titles the list should show afterwards.
    struct Step {
        const char* title;
        const char* address;
        std::vector<std::string> lines;
    } steps[] = {
        {"Renamed", "http://h/r", {"Renamed", "Two", "Three"}},
        {"Two", "http://h/dup", {"One", "Two", "Three"}},     // another item's title: refused
        {"", "http://h/empty", {"One", "Two", "Three"}},      // empty: refused
    };
    for (const Step& step : steps) {
        // Each round needs the original three entries again, since an accepted edit renames the
        // first one.
        Hotlist_Free();
        Hash_Init(&gHotlist);
        Hash_Insert(&gHotlist, "One", "http://h/1", 0);
        Hash_Insert(&gHotlist, "Two", "http://h/2", 0);
        Hash_Insert(&gHotlist, "Three", "http://h/3", 0);
        std::vector<std::string> lines;
        std::string shownTitle, shownAddress;
        // Two scripts are queued in the order the dialogs open. The click on Edit returns only
        // when the inner dialog has closed, so Lines already sees the outcome of the edit.
        presenter.driveDialog([&](HWND dialog) {
            ScriptedPresenter::clickButton(dialog, EDIT);
            lines = Lines(dialog);
            ScriptedPresenter::clickButton(dialog, CLOSE);
        });
        presenter.driveDialog([&](HWND edit) {
            shownTitle = ScriptedPresenter::readText(edit, EDIT_TITLE);
            shownAddress = ScriptedPresenter::readText(edit, EDIT_ADDRESS);
            ScriptedPresenter::setText(edit, EDIT_TITLE, step.title);
            ScriptedPresenter::setText(edit, EDIT_ADDRESS, step.address);
            ScriptedPresenter::clickButton(edit, IDOK);
        });
        DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
        EXPECT_EQ(shownTitle, "One");
        EXPECT_EQ(shownAddress, "http://h/1");
        EXPECT_EQ(lines, step.lines) << step.title;
    }
    const char* address = nullptr;
    ASSERT_GE(Hash_Find(&gHotlist, "One", &address, nullptr), 0);
    EXPECT_STREQ(address, "http://h/1");

    // The fields hold their limits; typed past them, the texts are cut.
    char title[257], url[1026];
    int titleLimit = 0, urlLimit = 0;
    presenter.driveDialog([&](HWND edit) {
        titleLimit = static_cast<int>(SendDlgItemMessageA(edit, EDIT_TITLE, EM_GETLIMITTEXT, 0, 0));
        urlLimit = static_cast<int>(SendDlgItemMessageA(edit, EDIT_ADDRESS, EM_GETLIMITTEXT, 0, 0));
        // An edit control's limit holds back typing but not text set by a program, so all 400 and
        // 2000 characters reach the fields. The cut to 256 and 1025 has to happen when the dialog
        // hands the texts back.
        SetDlgItemTextA(edit, EDIT_TITLE, std::string(400, 't').c_str());
        SetDlgItemTextA(edit, EDIT_ADDRESS, std::string(2000, 'u').c_str());
        ScriptedPresenter::clickButton(edit, IDOK);
    });
    EXPECT_EQ(DlgEditTitleURL_Run(nullptr, "a", "b", title, url, 256, 1025), 0);
    EXPECT_EQ(titleLimit, 256);
    EXPECT_EQ(urlLimit, 1025);
    EXPECT_EQ(strlen(title), 256u);
    EXPECT_EQ(strlen(url), 1025u);
    presenter.driveDialog([](HWND edit) { ScriptedPresenter::clickButton(edit, IDCANCEL); });
    // Cancel returns -1, where OK returned 0.
    EXPECT_EQ(DlgEditTitleURL_Run(nullptr, "a", "b", title, url, 256, 1025), -1);
}

TEST_F(HotlistDialogTest, ExportWritesTheFileAndOpensIt) {
    ScriptedPresenter presenter;
    // Static, so that the lambda below can write it without a capture.
    static std::string asked;
    HTFWriter_setSaveAsAsker([](void*, const char*, char* name, int filter, const char* title) {
        // Recorded before the next line overwrites name, which is both the suggested name and the
        // place for the answer. The expected texts end in a bar because the suggested name is
        // empty.
        asked = std::string(title) + "|" + std::to_string(filter) + "|" + name;
        snprintf(name, FWRITER_NAME_SIZE, "%s", gExportPath.c_str());
        return 1;
    });
    struct Case {
        int mode;
        const char* asked;
        const char* titleLine;
    } cases[] = {{HOTLIST_MODE, "Export Hotlist|1|", "<title>Hotlist</title>"},
                 {HISTORY_MODE, "Export History|1|", "<title>Global History</title>"}};
    for (const Case& c : cases) {
        // The space in the name shows that the address opened afterwards carries it as it is.
        gExportPath = (dir_ / "my export.htm").string();
        Stub_ClearLog();
        presenter.driveDialog([](HWND dialog) {
            ScriptedPresenter::clickButton(dialog, EXPORT);
            ScriptedPresenter::clickButton(dialog, CLOSE);
        });
        DlgHotlist_Run(nullptr, c.mode, &window_);
        EXPECT_EQ(asked, c.asked);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the file begins with the title line.
        EXPECT_EQ(Slurp(gExportPath).rfind(c.titleLine, 0), 0u) << c.asked;
        std::vector<std::string> opened = Stub_Calls("BrowserWindow_OpenNew");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NE(opened[0].find("file:///"), std::string::npos);
        EXPECT_NE(opened[0].find("/my export.htm"), std::string::npos) << opened[0];
        EXPECT_EQ(Hash_Count(&gGlobalHistory), 3);   // every entry, none expired
    }
    // A file that cannot be written opens nothing.
    gExportPath = (dir_ / "none" / "x.htm").string();
    Stub_ClearLog();
    presenter.driveDialog([](HWND dialog) {
        ScriptedPresenter::clickButton(dialog, EXPORT);
        ScriptedPresenter::clickButton(dialog, CLOSE);
    });
    DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
    EXPECT_TRUE(Stub_Calls("BrowserWindow_OpenNew").empty());
}

TEST_F(HotlistDialogTest, GoToAndADoubleClickLoad) {
    ScriptedPresenter presenter;
    presenter.driveDialog([](HWND dialog) {
        Select(dialog, 1);
        // No click on Close follows: Go To ends the dialog itself, or the run would not return.
        ScriptedPresenter::clickButton(dialog, GOTO);
    });
    DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
    presenter.driveDialog([](HWND dialog) {
        Select(dialog, 2);
        // Sends the notification the list box gives its parent on a double click.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, LIST)));
        MSG m;
        // Handles what is already queued and stops when the queue is empty, so anything the double
        // click posted takes effect before the script ends.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &m)) DispatchMessageA(&m);
        }
    });
    // With no window to load into, the address is opened in a new one, as the second logged call
    // shows.
    DlgHotlist_Run(nullptr, HOTLIST_MODE, nullptr);
    // OK acts as Go To on the row selected at opening, here the newest history entry.
    presenter.driveDialog([](HWND dialog) { ScriptedPresenter::clickButton(dialog, IDOK); });
    DlgHotlist_Run(nullptr, HISTORY_MODE, &window_);
    EXPECT_EQ(presenter.unanswered, 0);
    std::vector<std::string> loads = Stub_Calls("BrowserWindow_");
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0], "BrowserWindow_LoadURL(ptr,\"http://h/2\",1,0,0,0)");
    EXPECT_EQ(loads[1], "BrowserWindow_OpenNew(\"http://h/3\")");
    EXPECT_EQ(loads[2], "BrowserWindow_LoadURL(ptr,\"http://h/new\",1,0,0,0)");
}

TEST_F(HotlistDialogTest, ADialogThatCannotStartIsReported) {
    ScriptedPresenter presenter;
    AlertRecorder alerts;
    // Makes the dialog call yield -1, the value Windows gives when a dialog box cannot be created.
    // One answer is queued for each of the two runs.
    presenter.answerDialog(-1);
    DlgHotlist_Run(nullptr, HOTLIST_MODE, &window_);
    presenter.answerDialog(-1);
    char title[8], url[8];
    // A dialog that fails to start returns the same -1 as Cancel, so only the alert tells the two
    // apart.
    EXPECT_EQ(DlgEditTitleURL_Run(nullptr, "a", "b", title, url, 7, 7), -1);
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_NE(alerts.shown()[0].text.find("Cannot start dialog [Hotlist]."), std::string::npos);
    EXPECT_NE(alerts.shown()[1].text.find("Cannot start dialog [Edit Title-URL]."), std::string::npos);
    EXPECT_TRUE(Stub_Calls("BrowserWindow_").empty());
}

}  // namespace
