// The option dialogs through the modal-dialog seam, as the frame runs them: members in,
// OK gives them back, Cancel leaves them, each centred over the main window with its
// Help; the signature file's sizes and faults; long lists and paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news/OptionRules.h"
#include "news/win32/OptionDialogs.h"
#include "news/win32/resource.h"
#include "platform/classlib/core/FileFault.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"
#include "tests/platform/classlib/WinTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// A main window for the dialogs to centre over, high on the left, away from the other
// window tests.
struct Main {
    // Declared first because members are initialised in the order of declaration: the application
    // must be running before previous reads its main window.
    bool started = (SharedApp(), true);
    TestEtc etc;
    CWnd frame;
    CWnd* previous;
    HelpRecorder help;
    ScriptedPresenter presenter;

    // The name gives each test its own directory, so files left by one do not show up in another.
    explicit Main(const char* name) : etc(std::string("options-") + name), previous(AfxGetApp()->m_pMainWnd)
    {
        frame.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Options main", WS_OVERLAPPEDWINDOW, 40, 60, 640, 480,
                       nullptr, nullptr);
        frame.ShowWindow(SW_SHOWNOACTIVATE);   // a hidden window is not centred over
        // The dialogs find the window to centre over through the application's main window.
        AfxGetApp()->m_pMainWnd = &frame;
    }
    // The main window is put back before the frame is destroyed, so the application never points
    // to a dead window. Clearing the fault here also covers a test that stopped at a failed ASSERT
    // with one still armed.
    ~Main()
    {
        AfxGetApp()->m_pMainWnd = previous;
        frame.DestroyWindow();
        FileFault_Clear();
    }
    // Two names for the same entry: file is for the test's own reading and writing, path is the
    // form the dialogs are given.
    std::string file(const char* name) const { return etc.dir() + "/" + name; }
    std::string path(const char* name) const { return etc.path(name); }

    // The contexts of the Help calls made, in order. Comparing the result with a list of one also
    // proves that the Help button made exactly one call.
    std::vector<ULONG_PTR> helpContexts() const
    {
        std::vector<ULONG_PTR> contexts;
        for (const HelpCall& call : help.calls) {
            EXPECT_EQ(call.command, static_cast<UINT>(HELP_CONTEXT));
            contexts.push_back(call.data);
        }
        return contexts;
    }
    // One line per box shown, so an empty text means that no box came up.
    std::string boxes() const
    {
        std::string text;
        for (const ShownBox& b : presenter.boxes)
            text += b.caption + ": " + b.text + "\n";
        return text;
    }
};

// Within a pixel of rounding.
void ExpectCentred(HWND dialog, const CWnd& over)
{
    RECT d, f;
    GetWindowRect(dialog, &d);
    GetWindowRect(over.m_hWnd, &f);
    EXPECT_NEAR((d.left + d.right) / 2, (f.left + f.right) / 2, 1);
    EXPECT_NEAR((d.top + d.bottom) / 2, (f.top + f.bottom) / 2, 1);
}

// Each row is followed by a bar, so an empty list gives "" while a single row without text gives
// "|".
std::string ListText(HWND dialog, int id)
{
    std::string text;
    HWND list = GetDlgItem(dialog, id);
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
        // LB_GETTEXTLEN does not count the terminating zero that LB_GETTEXT writes, hence the
        // extra byte; c_str then cuts it off again.
        std::string row(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&row[0]));
        text += row.c_str() + std::string("|");
    }
    return text;
}

// Adds the rows to the selection in the order given. LB_SETSEL works only on lists that allow
// several selected rows.
void SelectRows(HWND dialog, int id, const std::vector<int>& rows)
{
    for (int row : rows)
        SendDlgItemMessageA(dialog, id, LB_SETSEL, TRUE, row);
}

// Works for both kinds of list: LB_SETCURSEL sets the row of a single-selection list,
// LB_SETCARETINDEX that of one with several. Neither makes the list notify its parent, so the
// double click is sent to the dialog by hand.
void DoubleClick(HWND dialog, int id, int row)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LB_SETCURSEL, row, 0);
    SendMessageA(list, LB_SETCARETINDEX, row, FALSE);   // the current row of an extended-selection list
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
}

// The same form as ListText, so that a list box and a string array can be compared with the same
// kind of text.
std::string Joined(const CStringArray& names)
{
    std::string text;
    for (int i = 0; i < names.GetSize(); i++)
        text += static_cast<const char*>(names[i]) + std::string("|");
    return text;
}

// A check box toggles only on a real click.
void Check(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

// For a control that the dialog greys out; the text of a disabled edit can still be read and set.
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

}  // namespace

TEST(PostingOptions, MembersInOutAndTheEditorsEdit)
{
    // The same edits are made both times and only the last button differs, so Cancel is shown to
    // drop changes that OK would have kept.
    for (int button : {IDOK, IDCANCEL}) {
        Main m("posting");
        CPostingOptionsDlg dialog;
        dialog.m_strUserName = "Tester";
        dialog.m_strReplyTo = "r@tarnwell.test";
        dialog.m_strOrganization = "Org";
        dialog.m_bUseSignature = TRUE;
        dialog.m_bUseExternalEditor = FALSE;
        dialog.m_strEditor = "ED.EXE";
        std::vector<std::string> shown;
        std::vector<bool> editor;
        // This only hands over the script. It runs once DoModal below has the dialog open, so the
        // locals it refers to must live until then.
        m.presenter.driveDialog([&](HWND d) {
            ExpectCentred(d, m.frame);
            for (int id : {IDC_USER_NAME, IDC_REPLY_TO, IDC_ORGANIZATION, IDC_EDITOR})
                shown.push_back(ScriptedPresenter::readText(d, id));
            // The two check boxes as digits, signature first: "10" is signature on and external
            // editor off.
            shown.push_back(std::to_string(IsDlgButtonChecked(d, IDC_USE_SIGNATURE)) +
                            std::to_string(IsDlgButtonChecked(d, IDC_USE_EDITOR)));
            // The editor's edit follows its check box: disabled at opening, enabled after the
            // first click, disabled again after the second. The third click leaves it on for the
            // button below.
            editor.push_back(Enabled(d, IDC_EDITOR));
            Check(d, IDC_USE_EDITOR);
            editor.push_back(Enabled(d, IDC_EDITOR));
            Check(d, IDC_USE_EDITOR);
            editor.push_back(Enabled(d, IDC_EDITOR));
            Check(d, IDC_USE_EDITOR);
            Check(d, IDC_USE_SIGNATURE);
            ScriptedPresenter::setText(d, IDC_USER_NAME, "New Name");
            ScriptedPresenter::setText(d, IDC_REPLY_TO, "n@tarnwell.test");
            ScriptedPresenter::setText(d, IDC_ORGANIZATION, std::string(300, 'o'));
            ScriptedPresenter::setText(d, IDC_EDITOR, "NEW.EXE %s");
            // Button 3 is Help. It is clicked before the closing button, and the dialog must stay
            // open after it.
            ScriptedPresenter::clickButton(d, 3);
            ScriptedPresenter::clickButton(d, button);
        });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_EQ(shown, (std::vector<std::string>{"Tester", "r@tarnwell.test", "Org", "ED.EXE", "10"}));
        EXPECT_EQ(editor, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(m.helpContexts(), std::vector<ULONG_PTR>{0xC024});
        const bool ok = button == IDOK;
        EXPECT_EQ(std::string(dialog.m_strUserName), ok ? "New Name" : "Tester");
        EXPECT_EQ(std::string(dialog.m_strReplyTo), ok ? "n@tarnwell.test" : "r@tarnwell.test");
        // Taken at full length.
        EXPECT_EQ(std::string(dialog.m_strOrganization), ok ? std::string(300, 'o') : "Org");
        EXPECT_EQ(dialog.m_bUseSignature, ok ? FALSE : TRUE);
        EXPECT_EQ(dialog.m_bUseExternalEditor, ok ? TRUE : FALSE);
        EXPECT_EQ(std::string(dialog.m_strEditor), ok ? "NEW.EXE %s" : "ED.EXE");
    }
}

TEST(Unblock, DoubleClickUnblockOkAndCancel)
{
    const struct {
        bool subject;
        int button;
    } cases[] = {{false, IDOK}, {false, IDCANCEL}, {true, IDOK}};
    for (const auto& c : cases) {
        Main m("unblock");
        CUnblockAuthorDlg authors;
        CUnblockSubjectDlg subjects;
        // Both dialogs are driven through their common base; only the list's control id differs.
        CUnblockDlg& dialog = c.subject ? static_cast<CUnblockDlg&>(subjects) : authors;
        const int list = c.subject ? IDC_BLOCKED_SUBJECTS : IDC_BLOCKED_AUTHORS;
        // Given out of order, so that the order of the list box can be told from the order of the
        // member array.
        for (const char* name : {"Zed", "Amy", "Bo", "Cy", "Dee"})
            dialog.m_names.Add(name);
        std::vector<std::string> seen;
        m.presenter.driveDialog([&](HWND d) {
            ExpectCentred(d, m.frame);
            seen.push_back(ListText(d, list));   // sorted by the list
            DoubleClick(d, list, 1);              // Bo
            seen.push_back(ListText(d, list));
            // After Bo is gone, the rows are Amy, Cy, Dee, Zed, so 3 is Zed and 0 is Amy. Removing
            // row 0 moves the later rows up, so a removal that used old row numbers would take out
            // the wrong names.
            SelectRows(d, list, {3, 0});          // Zed and Amy, last first
            ScriptedPresenter::clickButton(d, IDC_UNBLOCK);
            seen.push_back(ListText(d, list));
            ScriptedPresenter::clickButton(d, 3);
            ScriptedPresenter::clickButton(d, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(seen, (std::vector<std::string>{"Amy|Bo|Cy|Dee|Zed|", "Amy|Cy|Dee|Zed|", "Cy|Dee|"}));
        // OK: what the list holds, in its order; Cancel: the names as given.
        EXPECT_EQ(Joined(dialog.m_names), c.button == IDOK ? "Cy|Dee|" : "Zed|Amy|Bo|Cy|Dee|");
        EXPECT_EQ(m.helpContexts(), std::vector<ULONG_PTR>{0xC032});
    }
}

TEST(Unblock, RemovingAllAndFiveThousandNames)
{
    Main m("unblock-all");
    CUnblockAuthorDlg dialog;
    for (int i = 0; i < 5000; i++)
        dialog.m_names.Add(CString(("Author " + std::to_string(100000 + i) + " <a@tarnwell.test>").c_str()));
    // Starting at -1 tells a script that never ran from a list that was empty.
    int shown = -1, left = -1;
    m.presenter.driveDialog([&](HWND d) {
        shown = static_cast<int>(SendDlgItemMessageA(d, IDC_BLOCKED_AUTHORS, LB_GETCOUNT, 0, 0));
        // Row -1 means all rows in LB_SETSEL.
        SendDlgItemMessageA(d, IDC_BLOCKED_AUTHORS, LB_SETSEL, TRUE, -1);
        ScriptedPresenter::clickButton(d, IDC_UNBLOCK);
        left = static_cast<int>(SendDlgItemMessageA(d, IDC_BLOCKED_AUTHORS, LB_GETCOUNT, 0, 0));
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, 5000);
    EXPECT_EQ(left, 0);
    // With nothing left in the list, OK must empty the array too and not leave the old names
    // standing.
    EXPECT_EQ(dialog.m_names.GetSize(), 0);
}

TEST(DeferredPosts, RowsDeleteDoubleClickAndOk)
{
    for (int button : {IDOK, IDCANCEL}) {
        Main m("deferred");
        // P1 and P3 are there, P0 and P2 missing, D a directory.
        WriteFile(m.file("P1.PST"), "Subject: First\r\n\r\nbody\r\n");
        WriteFile(m.file("P3.PST"), "From: x@tarnwell.test\r\n\r\nno subject\r\n");
        WriteFile(m.file("P4.PST"), "Subject: Fourth\r\n\r\nbody\r\n");
        CreateDirectoryA(m.file("D").c_str(), nullptr);
        CDeferredPostsDlg dialog;
        for (const char* name : {"P0.PST", "P1.PST", "P2.PST", "D", "P3.PST", "P4.PST"})
            dialog.m_files.Add(m.path(name).c_str());
        // A name far longer than a file system takes: it must simply get no row, like a missing
        // file.
        dialog.m_files.Add(CString((m.etc.etc() + "\\" + std::string(300, 'x') + ".PST").c_str()));
        std::vector<std::string> seen;
        m.presenter.driveDialog([&](HWND d) {
            ExpectCentred(d, m.frame);
            std::string rows = ListText(d, IDC_DEFERRED_LIST);
            // Each digit becomes a 9, so the expected text holds on any day while still fixing the
            // form of the date.
            for (char& ch : rows)   // the dates are today's
                if (ch >= '0' && ch <= '9')
                    ch = '9';
            seen.push_back(rows);
            // Rows are not entries: the missing files have none, so the rows are P1, D, P3 and P4.
            // Row 2 is P3, the fifth of the files, and row 0 is P1, the second. The dialog has to
            // map one to the other.
            SelectRows(d, IDC_DEFERRED_LIST, {2, 0});
            ScriptedPresenter::clickButton(d, IDC_DELETE_POSTS);
            rows = ListText(d, IDC_DEFERRED_LIST);
            for (char& ch : rows)
                if (ch >= '0' && ch <= '9')
                    ch = '9';
            seen.push_back(rows);
            ScriptedPresenter::clickButton(d, 3);
            ScriptedPresenter::clickButton(d, button);
        });
        EXPECT_EQ(dialog.DoModal(), button);
        // A directory has a status: it is a row without a subject.
        EXPECT_EQ(seen, (std::vector<std::string>{"[99/99/9999] First|[99/99/9999] |[99/99/9999] |[99/99/9999] Fourth|",
                                                  "[99/99/9999] |[99/99/9999] Fourth|"}));
        EXPECT_EQ(m.helpContexts(), std::vector<ULONG_PTR>{0xC001});
        // OK: the entries of the rows left (the frame takes them only after OK).
        if (button == IDOK) {
            // The entries that never had a row are gone as well: of the seven given, D and P4 are
            // left.
            EXPECT_EQ(Joined(dialog.m_files), m.path("D") + "|" + m.path("P4.PST") + "|");
        }
    }
}

TEST(DeferredPosts, ADoubleClickAndAThousandEntries)
{
    Main m("deferred-many");
    CDeferredPostsDlg dialog;
    for (int i = 0; i < 1000; i++) {
        std::string name = "P" + std::to_string(i) + ".PST";
        // Only the even numbers exist as files, so half of the thousand entries get a row.
        if (i % 2 == 0)
            WriteFile(m.file(name.c_str()), "Subject: Post " + std::to_string(i) + "\r\n\r\nbody\r\n");
        dialog.m_files.Add(m.path(name.c_str()).c_str());
    }
    int rows = -1;
    std::string first;
    m.presenter.driveDialog([&](HWND d) {
        rows = static_cast<int>(SendDlgItemMessageA(d, IDC_DEFERRED_LIST, LB_GETCOUNT, 0, 0));
        DoubleClick(d, IDC_DEFERRED_LIST, 0);
        // The date in brackets and the blank after it take 13 characters. The next 8 are the
        // subject, the bar and the start of the next row: "Post 2|[" once Post 0 is gone.
        first = ListText(d, IDC_DEFERRED_LIST).substr(13, 8);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(rows, 500);
    EXPECT_EQ(first, "Post 2|[");
    // 500 rows less the one double-clicked; the 500 missing entries are not given back. ASSERT,
    // because the next line reads the first entry.
    ASSERT_EQ(dialog.m_files.GetSize(), 499);
    EXPECT_EQ(std::string(dialog.m_files[0]), m.path("P2.PST"));
}

TEST(SubscribeByName, NamesTaken)
{
    const struct {
        // Blanks around a name are cut off, while a blank or tab inside it or nothing at all is
        // refused. A name of 255 characters is taken whole.
        std::string typed;
        bool refused;   // the box, and the dialog stays
        std::string taken;
    } cases[] = {
        {"a.b", false, "a.b"}, {" a.b ", false, "a.b"}, {"", true, ""}, {"   ", true, ""}, {"a b", true, ""},
        {"a\tb", true, ""}, {std::string(255, 'g'), false, std::string(255, 'g')},
    };
    for (const auto& c : cases) {
        Main m("by-name");
        CSubscribeByNameDlg dialog;
        // An answer is scripted only where a box is expected.
        if (c.refused)
            m.presenter.answerBox(IDOK);
        m.presenter.driveDialog([&](HWND d) {
            ExpectCentred(d, m.frame);
            ScriptedPresenter::setText(d, IDC_GROUP_NAME, c.typed);
            ScriptedPresenter::clickButton(d, 3);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        // Refused: the box, and the dialog is still open when the script ends (-1).
        EXPECT_EQ(dialog.DoModal(), c.refused ? -1 : IDOK) << c.typed;
        EXPECT_EQ(m.presenter.unanswered, c.refused ? 1 : 0) << c.typed;
        EXPECT_EQ(m.boxes(), c.refused ? "Subscribe by Name: A newsgroup name cannot be empty or contain blanks.\n" : "")
            << c.typed;
        // The member is looked at only after a real OK; a refused name leaves the dialog open, so
        // there is nothing to take.
        if (!c.refused) {
            EXPECT_EQ(std::string(dialog.m_strGroup), c.taken) << c.typed;
        }
        EXPECT_EQ(m.helpContexts(), std::vector<ULONG_PTR>{0xC007});
    }
}

TEST(DownloadOptions, FlagPathAndTheTwoLists)
{
    for (int button : {IDOK, IDCANCEL}) {
        Main m("download");
        // Each line of this list ends in two CRs and an LF, and the groups must still be read as
        // test.a and test.b.
        WriteFile(m.file("NEWS.GRP"), "test.a\r\r\ntest.b\r\r\n");
        CDownloadOptionsDlg dialog;
        dialog.m_strGroupListFile = m.path("NEWS.GRP").c_str();
        dialog.m_subscriptions.Add("test.a");
        dialog.m_bAutomatic = FALSE;
        dialog.m_strPath = "C:\\NEWS";
        // 303 characters, more than the 260 of MAX_PATH, so that a path cut to a fixed buffer
        // would show.
        const std::string longPath = "C:\\" + std::string(300, 'd');
        std::string shown;
        m.presenter.driveDialog([&](HWND d) {
            ExpectCentred(d, m.frame);
            // Control 1017 is the tree of all groups and 1018 the download list. The two groups of
            // the file share the one closed node "test", so the tree counts 1.
            shown = std::to_string(IsDlgButtonChecked(d, IDC_AUTOMATIC)) + " " +
                    ScriptedPresenter::readText(d, IDC_DOWNLOAD_PATH) + " " +
                    std::to_string(SendDlgItemMessageA(d, 1017, LB_GETCOUNT, 0, 0)) + " " + ListText(d, 1018);
            Check(d, IDC_AUTOMATIC);
            ScriptedPresenter::setText(d, IDC_DOWNLOAD_PATH, longPath);
            // The list's only row, so OK gives back no subscriptions while Cancel keeps test.a.
            DoubleClick(d, 1018, 0);   // test.a off the download list
            ScriptedPresenter::clickButton(d, 3);
            ScriptedPresenter::clickButton(d, button);
        });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_EQ(shown, "0 C:\\NEWS 1 test.a|");   // the tree's one node, "test"
        EXPECT_EQ(m.helpContexts(), std::vector<ULONG_PTR>{0xC02F});
        const bool ok = button == IDOK;
        EXPECT_EQ(dialog.m_bAutomatic, ok ? TRUE : FALSE);
        EXPECT_EQ(std::string(dialog.m_strPath), ok ? longPath : "C:\\NEWS");
        EXPECT_EQ(Joined(dialog.m_subscriptions), ok ? "" : "test.a|");
    }
}

TEST(DownloadOptions, NoGroupListFile)
{
    Main m("download-none");
    CDownloadOptionsDlg dialog;
    dialog.m_strGroupListFile = m.path("NONE.GRP").c_str();
    m.presenter.driveDialog([](HWND d) { ScriptedPresenter::clickButton(d, IDOK); });
    // The script clicks OK, yet the result is IDCANCEL: without the group list the dialog ends
    // itself after showing the box.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m.boxes(), "File Error: The file " + m.path("NONE.GRP") + " was not found.\n");
}

// What the edit shows, the boxes at opening and whether OK writes the typed text.
TEST(Signature, SizesAndContents)
{
    const std::string warning =
        "Signature File: This signature file is too large for the editor or holds a zero byte. It is shown, but it "
        "will not be changed.\n";
    // Bytes that run through all values, a mebibyte of them. The first zero is at index 73, as 73
    // * 7 + 1 is 512, whose low byte is 0; so the edit shows 73 characters.
    std::string binary(1 << 20, '\0');
    for (size_t i = 0; i < binary.size(); i++)
        binary[i] = static_cast<char>(i * 7 + 1);
    const struct {
        const char* name;
        std::string bytes;
        // A missing file is not an error: the edit starts empty and OK creates the file. It
        // differs from the empty case only in this flag.
        bool present;
        // The edit holds up to 32766 characters, so 40000 are cut to that. Text stops at a zero
        // byte: the case "nul" shows the 7 characters before it, out of 10.
        size_t shown;
        // The limit for writing is one lower than for showing: 32765 bytes are written back, while
        // 32766 fill the edit and cannot be told from a longer file that was cut, so they are left
        // alone.
        bool writes;
    } cases[] = {
        {"missing", "", false, 0, true},
        {"empty", "", true, 0, true},
        {"1024", std::string(1024, 's'), true, 1024, true},
        {"32765", std::string(32765, 's'), true, 32765, true},
        {"32766", std::string(32766, 's'), true, 32766, false},
        {"40000", std::string(40000, 's'), true, 32766, false},
        {"nul", std::string("-- \r\nab\0cd", 10), true, 7, false},
        {"binary", binary, true, binary.find('\0'), false},   // up to its first zero byte
    };
    for (const auto& c : cases) {
        Main m("signature");
        if (c.present)
            WriteFile(m.file("SIG.TXT"), c.bytes);
        CSignatureDlg dialog;
        dialog.m_strFile = m.path("SIG.TXT").c_str();
        size_t shown = 0;
        m.presenter.driveDialog([&](HWND d) {
            ExpectCentred(d, m.frame);
            shown = static_cast<size_t>(GetWindowTextLengthA(GetDlgItem(d, IDC_SIGNATURE_TEXT)));
            // The text is replaced in each case, also where the file must not change. The old
            // bytes afterwards thus prove that OK did not write, not just that nothing was typed.
            ScriptedPresenter::setText(d, IDC_SIGNATURE_TEXT, "-- \r\nTyped");
            ScriptedPresenter::clickButton(d, 3);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        // OK closes the dialog even when the typed text is not written; the warning at opening was
        // the notice.
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(m.boxes(), c.writes ? "" : warning) << c.name;
        // Written without a terminating zero; a file the edit could not hold stays whole.
        EXPECT_EQ(ReadFile(m.file("SIG.TXT")), c.writes ? "-- \r\nTyped" : c.bytes) << c.name;
        EXPECT_EQ(m.helpContexts(), std::vector<ULONG_PTR>{0xC023}) << c.name;
    }
}

// A file that cannot be opened, read or written: the file-error box, and the old file
// stays byte for byte.
TEST(Signature, FileFaults)
{
    const struct {
        // A failed open or read happens while the dialog opens: it still comes up, and its OK
        // closes it without replacing a file it could not show. A failed write happens in OK
        // itself, which then ends as IDCANCEL.
        FileFaultOp op;
        int cause;
        const char* box;
        INT_PTR result;
    } cases[] = {
        {faultOpen, CFileException::accessDenied, "was denied", IDOK},
        {faultRead, CFileException::hardIO, "", IDOK},
        {faultWrite, CFileException::diskFull, "", IDCANCEL},
    };
    for (const auto& c : cases) {
        Main m("signature-fault");
        const std::string old = "-- \r\nOld signature\r\n";
        WriteFile(m.file("SIG.TXT"), old);
        CSignatureDlg dialog;
        dialog.m_strFile = m.path("SIG.TXT").c_str();
        // Faults of opening and reading are armed before DoModal, as the file is read while the
        // dialog opens.
        if (c.op != faultWrite)
            FileFault_Arm(c.op, 1, c.cause);
        m.presenter.driveDialog([&](HWND d) {
            ScriptedPresenter::setText(d, IDC_SIGNATURE_TEXT, "New");
            // Armed only now, just before the click, so that it hits the first write of the save
            // and nothing earlier.
            if (c.op == faultWrite)
                FileFault_Arm(c.op, 1, c.cause);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.op;
        // One box and no second for the same fault. ASSERT, because the next lines read the first
        // box.
        ASSERT_EQ(m.presenter.boxes.size(), 1u) << c.op << m.boxes();
        EXPECT_EQ(m.presenter.boxes[0].caption, "File Error") << c.op;
        EXPECT_NE(m.presenter.boxes[0].text.find(c.box), std::string::npos) << c.op << m.boxes();
        EXPECT_EQ(ReadFile(m.file("SIG.TXT")), old) << c.op;
        // A failed save must not leave the new file lying beside the old one.
        EXPECT_FALSE(GetFileAttributesA(m.file("SIG.TXT.new").c_str()) != INVALID_FILE_ATTRIBUTES) << c.op;
    }
}
