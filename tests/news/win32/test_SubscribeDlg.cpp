// The subscribe command through the modal-dialog seam and a fake shell: the tree opened
// (double click and Return) and closed, groups added (once, whatever their case) and
// removed, type-ahead, Help; OK applies the change and starts the group check, or says a
// refresh runs already; Cancel changes nothing; a missing group list file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeShell.h"
#include "news/NewsProfile.h"
#include "news/win32/PostingIds.h"
#include "news/win32/SubscribeDlg.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"
#include "tests/platform/classlib/WinTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// A document whose group list file holds four groups, and a shell with two server rows.
struct Subscribe {
    bool started = (SharedApp(), true);   // before the ETC: the shared application makes its own
    TestEtc etc;
    std::string profile;
    std::unique_ptr<CPelmoDoc> doc;
    FakeShell shell;
    RecordingOwner report;

    // Members are initialised in the order of their declaration, so the shared application exists
    // by the time its profile name is read here.
    explicit Subscribe(const char* name) : etc(std::string("subscribe-") + name), profile(AfxGetApp()->m_pszProfileName)
    {
        // Named before the document is built, so that the document starts with this case's own
        // settings file in place.
        SetNewsIniFile(etc.path("PELMO.INI").c_str());
        doc.reset(new CPelmoDoc);
        doc->m_strGroupListFile = etc.path("NEWS.GRP").c_str();
        // The lines end in two carriage returns and a line feed; the trees expected below show the
        // bare names.
        WriteFile(etc.dir() + "/NEWS.GRP",
                  "comp.lang.c\r\r\nrec.arts.books\r\r\nrec.arts.movies\r\r\nsci.physics\r\r\n");
        // One name is in the group list in another case, the other is not in it at all, so the
        // tests can tell a duplicate from a group known only as a subscription.
        for (const char* n : {"Rec.Arts.Books", "test.a"})
            doc->m_subscriptions.Add(new CNewsgroup(n));
        shell.doc = doc.get();
        shell.rows = {"Rec.Arts.Books", "test.a"};
        shell.report = &report.wnd;
    }
    // The document goes first, while its settings file is still the current one; then the
    // application gets its old profile name back for the tests that follow.
    ~Subscribe()
    {
        doc.reset();
        SetNewsIniFile("");
        AfxGetApp()->SetProfileName(profile.c_str());
    }
};

// The cast is unchecked: the handle must be that of a subscribe dialog that is still open.
CSubscribeDlg& Dialog(HWND d) { return *static_cast<CSubscribeDlg*>(CWnd::FromHandlePermanent(d)); }

// "text+" for a node, "text" for a group, each after its level's worth of dots.
std::string Tree(HWND d)
{
    CHierListBox& list = Dialog(d).m_available;
    std::string text;
    // Walks only the rows now in the list, so the children of a closed node do not appear.
    for (int i = 0; i < list.GetCount(); i++) {
        const GroupTreeRow* row = list.RowAt(i);
        text += std::string(static_cast<size_t>(row->level), '.') + TreeRowText(*row) + (IsTreeNode(*row) ? "+" : "") +
                " ";
    }
    return text;
}

// Each name is followed by a space, the last one too. The buffer takes names of up to 255
// characters.
std::string Chosen(HWND d)
{
    std::string text;
    HWND list = GetDlgItem(d, IDC_SUBSCRIBE_CHOSEN);
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
        char name[256] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
        text += std::string(name) + " ";
    }
    return text;
}

// Setting the selection by message sends the dialog no notification, so the double click is sent
// by hand. Both are sent, not posted, so the dialog has reacted when this returns.
void DoubleClick(HWND d, int id, int row)
{
    HWND list = GetDlgItem(d, id);
    SendMessageA(list, LB_SETCURSEL, row, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
}

}  // namespace

TEST(Subscribe, TreeChoicesAndOk)
{
    Subscribe s("tree");
    ScriptedPresenter presenter;
    HelpRecorder help;
    std::vector<std::string> seen;
    // The value -2 is neither a row nor LB_ERR (-1), so a step that never ran cannot pass for a
    // result.
    int selected = -2, afterBackspace = -2;
    // Runs while EditSubscriptions is inside its modal dialog. It mostly records what it sees; the
    // comparisons come after the dialog has closed.
    presenter.driveDialog([&](HWND d) {
        seen.push_back(Tree(d) + "| " + Chosen(d));
        // The closed tree has comp, rec and sci as rows 0 to 2. Opening rec puts rec.arts at row
        // 2.
        DoubleClick(d, IDC_SUBSCRIBE_AVAILABLE, 1);   // rec
        seen.push_back(Tree(d));
        HWND list = GetDlgItem(d, IDC_SUBSCRIBE_AVAILABLE);
        SendMessageA(list, LB_SETCURSEL, 2, 0);   // rec.arts, opened by Return
        SetFocus(list);
        SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
        // Two nodes are open now, rec and rec.arts.
        seen.push_back(Tree(d) + "| " + std::to_string(ProgramTreeState().expanded.size()));
        // The rows are now comp, rec, rec.arts, books, movies and sci, numbered 0 to 5.
        DoubleClick(d, IDC_SUBSCRIBE_AVAILABLE, 3);   // rec.arts.books: there in another case
        DoubleClick(d, IDC_SUBSCRIBE_AVAILABLE, 4);   // rec.arts.movies
        seen.push_back(Chosen(d));
        // Typing "s" moves the selection to sci at row 5; the backspace then empties the typed
        // text and the selection returns to row 0.
        SendMessageA(list, WM_CHAR, 's', 0);
        selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        SendMessageA(list, WM_CHAR, '\b', 0);
        afterBackspace = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        // Closing rec must forget rec.arts as well, so the count of open nodes falls from 2 to 0.
        DoubleClick(d, IDC_SUBSCRIBE_AVAILABLE, 1);   // rec closes with its open child
        seen.push_back(Tree(d) + "| " + std::to_string(ProgramTreeState().expanded.size()));
        // The chosen list holds Rec.Arts.Books, test.a and rec.arts.movies at this point, so row 1
        // is test.a.
        DoubleClick(d, IDC_SUBSCRIBE_CHOSEN, 1);   // test.a goes
        seen.push_back(Chosen(d));
        ScriptedPresenter::clickButton(d, IDC_HELP_BUTTON);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(EditSubscriptions(s.shell), IDOK);
    EXPECT_EQ(presenter.dialogs[0].name, "#106");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "comp+ rec+ sci+ | Rec.Arts.Books test.a ",
                        "comp+ rec+ .rec.arts+ sci+ ",
                        "comp+ rec+ .rec.arts+ ..rec.arts.books ..rec.arts.movies sci+ | 2",
                        "Rec.Arts.Books test.a rec.arts.movies ",
                        "comp+ rec+ sci+ | 0",
                        "Rec.Arts.Books rec.arts.movies ",
                    }));
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(afterBackspace, 0);
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].data, static_cast<ULONG_PTR>(49159));
    // Only the difference reaches the shell: Rec.Arts.Books was there before and after, so it is
    // reported neither as removed nor as added.
    EXPECT_EQ(s.shell.removed, std::vector<std::string>{"test.a"});
    EXPECT_EQ(s.shell.added, std::vector<std::string>{"rec.arts.movies"});
    EXPECT_NE(s.doc->m_subscriptions.FindGroup("rec.arts.movies", FALSE), nullptr);
    EXPECT_EQ(s.doc->m_subscriptions.FindGroup("test.a", FALSE), nullptr);
    // The check ran over the new subscriptions and ended (this document has no server).
    ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return !s.report.reports.empty(); }));
    EXPECT_EQ(s.report.Of(WM_NEWS_GROUPS), "1:0 ");
    EXPECT_EQ(presenter.boxes.size(), 0u);
}

// Both cases remove test.a in the dialog. Cancel throws that away, while OK applies it even though
// the group check cannot start.
TEST(Subscribe, CancelAndARefreshAlreadyRunning)
{
    const struct {
        int button;
        const char* boxes;
        std::vector<std::string> removed;
    } cases[] = {
        {IDCANCEL, "", {}},
        {IDOK, "Refresh failed: A group refresh is already in progress\n", {"test.a"}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since OK changes the subscriptions.
        Subscribe s("refresh");
        // Makes the shell's group check look as if it were running already.
        s.shell.check.m_bBusy = TRUE;
        ScriptedPresenter presenter;
        presenter.driveDialog([&](HWND d) {
            DoubleClick(d, IDC_SUBSCRIBE_CHOSEN, 1);
            ScriptedPresenter::clickButton(d, c.button);
        });
        EXPECT_EQ(EditSubscriptions(s.shell), c.button);
        // All boxes are joined into one string, so an empty expectation also proves that none was
        // shown.
        std::string boxes;
        for (const ShownBox& b : presenter.boxes) {
            boxes += b.caption + ": " + b.text + "\n";
            EXPECT_EQ(b.type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(s.shell.removed, c.removed);
        EXPECT_TRUE(s.shell.added.empty());
    }
}

TEST(Subscribe, MissingGroupListFile)
{
    Subscribe s("missing");
    // Replaces the path of the file the fixture wrote with one that was never created.
    s.doc->m_strGroupListFile = s.etc.path("NONE.GRP").c_str();
    ScriptedPresenter presenter;
    presenter.driveDialog([&](HWND d) { ScriptedPresenter::clickButton(d, IDOK); });
    // The result is IDCANCEL although the script would press OK, so the missing file alone decides
    // the outcome.
    EXPECT_EQ(EditSubscriptions(s.shell), IDCANCEL);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].caption, "File Error");
    EXPECT_EQ(presenter.boxes[0].text, "The file " + s.etc.path("NONE.GRP") + " was not found.");
    EXPECT_TRUE(s.shell.removed.empty());
    EXPECT_TRUE(s.shell.added.empty());
    // Both subscriptions from the fixture are still there.
    EXPECT_EQ(s.doc->m_subscriptions.GetCount(), 2);
}
