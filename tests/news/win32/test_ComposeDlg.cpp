// The post command through the modal-dialog seam and a fake shell: a follow-up quoting
// the article (from ARTICLE.TXT, or a download group's file) posted, the body's Tab and
// Return and the fields' Return, Help; a new article deferred; Cancel; the advanced
// fields; no group selected and a busy post session; the external editor on a path with
// a blank, and an editor that cannot be started.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FakeShell.h"
#include "news/NewsProfile.h"
#include "news/PostingFile.h"
#include "news/win32/PostingIds.h"
#include "news/win32/Posting.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"
#include "tests/platform/classlib/WinTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Gives the same time on every call, so that the headers built from the clock come out the same on
// each run and FollowUpQuotesAndPosts can compare the whole posting file with a golden one.
bool FixedClock(NewsLocalTime* out)
{
    *out = {1996, 3, 5, 2, 14, 7, 9, 60};
    return true;
}

// Reads a control through a buffer and cuts the string to the count GetDlgItemTextA returns, which
// leaves out the terminator. The 70000 bytes are well above the 32766 characters the longest body
// here has, so a text that comes back cut was cut by the dialog and not by this helper.
std::string Text(HWND dialog, int id)
{
    std::string text(70000, '\0');
    text.resize(static_cast<size_t>(GetDlgItemTextA(dialog, id, &text[0], static_cast<int>(text.size()))));
    return text;
}

// A test ETC (its name has a blank) with a document, the article answered, its group
// selected, and the news clock and tick fixed.
struct Compose {
    bool started = (SharedApp(), true);   // before the ETC: the shared application makes its own
    TestEtc etc;
    std::string profile;
    SetTick tick;
    NewsClock previousClock;
    std::unique_ptr<CPelmoDoc> doc;
    FakeShell shell;
    // Both pointers are borrowed views into the document's subscriptions. The fixture adds the
    // group there and does not delete it itself, so neither pointer may be used once doc has been
    // reset.
    CNewsgroup* group;
    CArticleInfo* article;

    // Points the process-wide news settings at this ETC before the document is created, then sets
    // the document's fields by hand, so the tests run on these values and not on what the
    // constructor left in them.
    explicit Compose(const char* name) : etc(std::string("compose ") + name), profile(AfxGetApp()->m_pszProfileName)
    {
        SetNewsIniFile(etc.path("PELMO.INI").c_str());
        etc.put("NETRIG.INI", "[time]\nTime.Zone.Label=MET\n");
        previousClock = NewsClock_Set(FixedClock);
        // The deferred file takes its name from this tick: NewArticleDeferredWithALongSignature
        // looks for 4242.PST.
        SetTick::Value() = 4242;
        CSuiteApp* app = static_cast<CSuiteApp*>(AfxGetApp());
        app->m_strProductTitle = "ORV Scrivane ";
        app->m_strFullVersion = "3.0";
        doc.reset(new CPelmoDoc);
        doc->m_strFromName = "jdoe";
        doc->m_strHostName = "pc1.example.org";
        doc->m_strOrganization = "Example Net";
        doc->m_strReplyTo = "john@example.org";
        doc->m_bUseSignature = TRUE;
        doc->m_strSignatureFile = etc.path("PELMO.SIG").c_str();
        // Chooses the built-in dialog, template #122. ExternalEditor turns the flag on and gets
        // template #102 instead.
        doc->m_bUseExternalEditor = FALSE;
        Put("ARTICLE.TXT", "Subject: Article 7\r\nFrom: Poster <p@x>\r\n\r\nbody line\r\n");
        Put("PELMO.SIG", "-- \r\nJohn\r\n");
        group = new CNewsgroup("test.a");
        group->m_bSelected = TRUE;
        article = group->AddArticle(7, FALSE);
        article->m_bSelected = TRUE;
        article->m_strSubject = "Article 7";
        article->m_strFrom = "Poster <p@x>";
        article->m_strMessageId = "<7@x>";
        article->m_strReferences = "<6@x>";
        doc->m_subscriptions.Add(group);
        shell.doc = doc.get();
        // Two groups are selected although only test.a holds the article, so the Newsgroups field
        // must be filled from the shell's selection, joined with a comma: "test.a,test.post".
        shell.selected = {"test.a", "test.post"};
    }
    // The document goes first, while its ETC directory, the fixed clock and the INI setting are
    // still in place. The clock, the INI file and the profile name are process-wide and would
    // otherwise carry over into the next test. The directory itself goes later, with the members.
    ~Compose()
    {
        doc.reset();
        NewsClock_Set(previousClock);
        SetNewsIniFile("");
        AfxGetApp()->SetProfileName(profile.c_str());
    }
    void Put(const char* name, const std::string& bytes) { WriteFile(etc.dir() + "/" + name, bytes); }
    // PSTARTCL.TXT is the posting file whose path the command hands to the shell's StartPosting.
    // It is read afresh on each call, so a test can poll it while an editor is still writing.
    std::string Posted() const { return ReadFile(etc.dir() + "/PSTARTCL.TXT"); }
    bool Has(const char* name) const { return std::filesystem::exists(etc.dir() + "/" + name); }
};

std::string Golden(const char* name) { return ReadFile(std::string(TARNWELL_FIXTURES) + "/news/posting/" + name); }

}  // namespace

// PostArticle does not return until its modal dialog ends, so the script for the dialog is
// registered first. It copies what it sees into locals, and the checks run afterwards, when the
// windows no longer exist. The two rounds differ only in where the quoted text comes from:
// ARTICLE.TXT, or the file named by the article record when the group is a download group.
TEST(Compose, FollowUpQuotesAndPosts)
{
    const struct {
        bool download;
        const char* golden;   // the whole posting file, or null
        const char* quoted;   // what the body holds of the article
    } cases[] = {
        {false, "followup_posted.txt", ">body line\r\n"},
        {true, nullptr, ">downloaded body\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.download);
        Compose compose("followup");
        compose.group->m_bDownload = c.download;
        // This file has no From line, unlike ARTICLE.TXT. The quote then lacks ">From:" as well,
        // which shows that the right file was read, while the "writes:" line still names the
        // poster from the article record.
        compose.Put("00000001.ART", "Subject: Article 7\r\n\r\ndownloaded body\r\n");
        compose.article->m_strFileName = compose.etc.path("00000001.ART").c_str();
        ScriptedPresenter presenter;
        HelpRecorder help;
        std::string newsgroups, subject, body;
        bool bodyFocused = false, subjectFocused = false;
        // Starts at 1 so that the check for 0 below fails if the dialog script never ran.
        DWORD selection = 1;
        RECT place = {};
        presenter.driveDialog([&](HWND d) {
            GetWindowRect(d, &place);
            newsgroups = Text(d, IDC_POST_NEWSGROUPS);
            subject = Text(d, IDC_POST_SUBJECT);
            body = Text(d, IDC_POST_BODY);
            bodyFocused = GetFocus() == GetDlgItem(d, IDC_POST_BODY);
            HWND edit = GetDlgItem(d, IDC_POST_BODY);
            // With no pointers passed, EM_GETSEL packs the start into the low word and the end
            // into the high word, so 0 means both are at the first character.
            selection = static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0));
            // Puts the caret at the start so that the two keys below land in front of the quote,
            // where the posted file is searched for them.
            SendMessageA(edit, EM_SETSEL, 0, 0);
            for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN)}) {
                // SendMessage goes straight to the control and past the message loop, so nothing
                // turns the key press into a character. Both messages are sent by hand, and the
                // body must still gain just one tab and one line break: the posted body begins
                // "\t\r\nPoster <p@x> writes:".
                SendMessageA(edit, WM_KEYDOWN, key, 0);
                SendMessageA(edit, WM_CHAR, key, 0);   // as TranslateMessage would add
            }
            SetFocus(GetDlgItem(d, IDC_POST_NEWSGROUPS));
            // Return in a single-line field must move the focus on to the next field, here from
            // Newsgroups to Subject, and not press the default button, which would end the dialog
            // before the rest of the script.
            SendMessageA(GetDlgItem(d, IDC_POST_NEWSGROUPS), WM_KEYDOWN, VK_RETURN, 0);
            subjectFocused = GetFocus() == GetDlgItem(d, IDC_POST_SUBJECT);
            ScriptedPresenter::clickButton(d, IDC_HELP_BUTTON);
            ScriptedPresenter::clickButton(d, IDOK);
        });
        EXPECT_EQ(PostArticle(compose.shell, TRUE, TRUE), IDOK);
        EXPECT_EQ(presenter.dialogs.size(), 1u);
        EXPECT_EQ(presenter.dialogs[0].name, "#122");
        EXPECT_EQ(newsgroups, "test.a,test.post");
        EXPECT_EQ(subject, "Re: Article 7");
        // The expected body is the line naming the poster, then every line of the source file
        // behind ">", headers and the empty line included, then an empty line and the signature.
        // The download round has only the Subject header to quote.
        EXPECT_EQ(body, "Poster <p@x> writes:\r\n" + std::string(c.download ? ">Subject: Article 7\r\n>\r\n"
                                                                           : ">Subject: Article 7\r\n>From: Poster <p@x>\r\n>\r\n") +
                            c.quoted + "\r\n-- \r\nJohn\r\n");
        EXPECT_TRUE(bodyFocused);
        EXPECT_EQ(selection, 0u);   // the caret at the start, nothing selected
        EXPECT_TRUE(subjectFocused);
        // Over the screen's middle, with no main window to centre on.
        EXPECT_NEAR((place.left + place.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        // One pixel of slack covers the integer halving. A dialog 301 high with its top at 389 on
        // a screen 1080 high ends at 690; (389 + 690) / 2 gives 539, against 540 for the screen.
        EXPECT_NEAR((place.top + place.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
        ASSERT_EQ(help.calls.size(), 1u);
        EXPECT_EQ(help.calls[0].command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(help.calls[0].data, static_cast<ULONG_PTR>(49184));
        EXPECT_EQ(BoxLines(presenter.boxes), "");
        const std::string posted = compose.Posted();
        if (c.golden)
            EXPECT_EQ(posted, Golden(c.golden));
        EXPECT_NE(posted.find("\r\n\r\n\t\r\nPoster <p@x> writes:\r\n"), std::string::npos) << posted;
        EXPECT_EQ(compose.shell.started, std::vector<std::string>{compose.etc.path("PSTARTCL.TXT")});
        EXPECT_EQ(compose.shell.status, std::vector<std::string>{"Posting article..."});
    }
}

// Uses a signature longer than the body field takes, then defers in place of posting. Deferring
// must store the article under a name of its own and list it in the INI file, and must not start
// the post session.
TEST(Compose, NewArticleDeferredWithALongSignature)
{
    Compose compose("defer");
    compose.Put("PELMO.SIG", std::string(100000, 's'));
    ScriptedPresenter presenter;
    std::string subject, body;
    bool subjectFocused = false;
    presenter.driveDialog([&](HWND d) {
        subject = Text(d, IDC_POST_SUBJECT);
        body = Text(d, IDC_POST_BODY);
        subjectFocused = GetFocus() == GetDlgItem(d, IDC_POST_SUBJECT);
        SetDlgItemTextA(d, IDC_POST_SUBJECT, "A new article");
        // Replaces the whole body, signature included. The posted file must then end with this
        // text alone, which shows that the signature is put in when the dialog opens and is not
        // added again on the way out.
        SetDlgItemTextA(d, IDC_POST_BODY, "Just this.\r\n");
        ScriptedPresenter::clickButton(d, IDC_POST_DEFER);
    });
    EXPECT_EQ(PostArticle(compose.shell, FALSE, FALSE), IDC_POST_DEFER);
    EXPECT_EQ(subject, "");
    EXPECT_TRUE(subjectFocused);
    // Two characters are the line break of the empty line, which leaves 32764 of the 100000
    // signature bytes.
    EXPECT_EQ(body.size(), 32766u);   // the empty line and the start of the signature
    EXPECT_EQ(body.substr(0, 4), "\r\nss");
    EXPECT_TRUE(compose.shell.started.empty());
    EXPECT_EQ(compose.shell.status, std::vector<std::string>{"Deferred post stored successfully"});
    const std::string deferred = compose.etc.path("4242.PST");
    // The entry's key is the full path of the stored file. TestEtc::raw answers "<missing>" for an
    // entry that does not exist, so this also proves that the entry was written.
    EXPECT_EQ(TestEtc::raw(compose.etc.path("PELMO.INI"), "Deferred Posts", deferred.c_str()), "");
    EXPECT_EQ(ReadFile(compose.etc.dir() + "/4242.PST"), compose.Posted());
    const std::string posted = compose.Posted();
    EXPECT_NE(posted.find("Subject: A new article\r\n"), std::string::npos);
    EXPECT_EQ(posted.find("References:"), std::string::npos);
    // The last 16 bytes are the two line breaks that end the headers (4), "Just this." (10) and
    // its own line break (2).
    EXPECT_EQ(posted.substr(posted.size() - 16), "\r\n\r\nJust this.\r\n");
}

TEST(Compose, CancelAndTheAdvancedFields)
{
    Compose compose("cancel");
    compose.doc->m_strSignatureFile = compose.etc.path("NONE.SIG").c_str();   // missing: nothing added
    ScriptedPresenter presenter;
    std::string body;
    presenter.driveDialog([&](HWND d) {
        body = Text(d, IDC_POST_BODY);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    EXPECT_EQ(PostArticle(compose.shell, FALSE, FALSE), IDCANCEL);
    EXPECT_EQ(body, "\r\n");
    EXPECT_TRUE(compose.shell.started.empty());
    EXPECT_TRUE(compose.shell.status.empty());
    EXPECT_EQ(TestEtc::raw(compose.etc.path("PELMO.INI"), "Deferred Posts", "4242.PST"), "<missing>");

    // Advanced: filled, shown again as filled, cancelled once (kept), then posted.
    std::string shownAgain;
    HelpRecorder help;
    // Scripts are used up in the order in which dialogs open. This one serves the compose dialog;
    // each click on Advanced opens a nested modal dialog that takes the next script, so both
    // clicks return only after their advanced dialog has closed. The two scripts below must
    // therefore stay in this order.
    presenter.driveDialog([&](HWND d) {
        ScriptedPresenter::clickButton(d, IDC_POST_ADVANCED);
        ScriptedPresenter::clickButton(d, IDC_POST_ADVANCED);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    presenter.driveDialog([&](HWND a) {
        SetDlgItemTextA(a, IDC_ADVANCED_FOLLOWUP, "test.post");
        SetDlgItemTextA(a, IDC_ADVANCED_DISTRIBUTION, "local");
        SetDlgItemTextA(a, IDC_ADVANCED_SUMMARY, std::string(200, 'm').c_str());   // cut to 144
        SetDlgItemTextA(a, IDC_ADVANCED_KEYWORDS, "k1, k2");
        ScriptedPresenter::clickButton(a, IDC_HELP_BUTTON);
        ScriptedPresenter::clickButton(a, IDOK);
    });
    presenter.driveDialog([&](HWND a) {
        shownAgain = Text(a, IDC_ADVANCED_FOLLOWUP) + "|" + Text(a, IDC_ADVANCED_DISTRIBUTION) + "|" +
                     std::to_string(Text(a, IDC_ADVANCED_SUMMARY).size()) + "|" + Text(a, IDC_ADVANCED_KEYWORDS);
        // Changed and then cancelled: the posted Keywords header must still read "k1, k2", the
        // value accepted the first time.
        SetDlgItemTextA(a, IDC_ADVANCED_KEYWORDS, "not kept");
        ScriptedPresenter::clickButton(a, IDCANCEL);
    });
    EXPECT_EQ(PostArticle(compose.shell, FALSE, FALSE), IDOK);
    EXPECT_EQ(shownAgain, "test.post|local|144|k1, k2");
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].data, static_cast<ULONG_PTR>(49215));
    const std::string posted = compose.Posted();
    // Checks the order of the headers as well as their values. The empty line at the end of the
    // pattern shows that Organization is the last header.
    EXPECT_NE(posted.find("Keywords: k1, k2\r\nDistribution: local\r\nFollowup-To: test.post\r\nReply-To: "
                          "john@example.org\r\nSummary: " + std::string(144, 'm') + "\r\nOrganization: Example Net\r\n\r\n"),
              std::string::npos)
        << posted;
    EXPECT_EQ(presenter.unanswered, 0);
}

// Both refusals must come before a dialog opens or a posting file is written. The busy round keeps
// its two selected groups, so its message can only come from the busy session.
TEST(Compose, NoGroupOrABusyPostSession)
{
    const struct {
        bool busy;
        const char* boxes;
    } cases[] = {
        {false, "No Groups Selected: You must select a group before trying to post.\n"},
        {true, "Posting In Progress: Another post is still in progress. Please Wait.\n"},
    };
    for (const auto& c : cases) {
        Compose compose("refused");
        compose.shell.postBusy = c.busy;
        if (!c.busy)
            compose.shell.selected.clear();
        ScriptedPresenter presenter;
        EXPECT_EQ(PostArticle(compose.shell, TRUE, TRUE), IDCANCEL);
        EXPECT_EQ(BoxLines(presenter.boxes), c.boxes);
        EXPECT_TRUE(presenter.dialogs.empty());
        EXPECT_FALSE(compose.Has("PSTARTCL.TXT"));
        EXPECT_TRUE(compose.shell.started.empty());
    }
}

TEST(Compose, ExternalEditor)
{
    Compose compose("editor");
    compose.doc->m_bUseExternalEditor = TRUE;
    compose.doc->m_strEditor = STUB_EDITOR;
    const std::string log = std::filesystem::absolute("stub_editor.log").string();
    // The stub editor appends to its log, so lines left by an earlier run would break the exact
    // comparison below.
    std::filesystem::remove(log);
    // Set in this process before the editor is launched, since a child process inherits the
    // environment as it stands at its start.
    SetEnvironmentVariableA("STUB_EDITOR_LOG", log.c_str());
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // Counts the temporary files that match the prefix. Only the counts before and after are
    // compared, so files left there by other programs do no harm unless they come or go during the
    // test.
    auto temporaries = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            // GetTempFileName takes three letters of the prefix.
            n += entry.path().filename().string().rfind("new", 0) == 0 && entry.path().extension() == ".tmp";
        return n;
    };
    const size_t before = temporaries();
    ScriptedPresenter presenter;
    std::string fields, edited;
    presenter.driveDialog([&](HWND d) {
        fields = Text(d, IDC_POST_NEWSGROUPS) + "|" + Text(d, IDC_POST_SUBJECT) + "|" + Text(d, IDC_POST_KEYWORDS) + "|" +
                 Text(d, IDC_POST_DISTRIBUTION) + "|" + Text(d, IDC_POST_ORGANIZATION);
        ScriptedPresenter::clickButton(d, IDC_POST_EDITOR);
        // The editor is a separate process, so the script waits for its line to appear in the
        // posting file. The stub closes its log before it opens that file, which means the log is
        // complete once the wait ends.
        PumpUntil(*AfxGetNetApp(), [&] { return compose.Posted().find("Edited in the editor") != std::string::npos; });
        edited = ReadFile(log);
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(PostArticle(compose.shell, TRUE, TRUE), IDOK);
    EXPECT_EQ(presenter.dialogs[0].name, "#102");
    EXPECT_EQ(fields, "test.a,test.post|Re: Article 7||world|");
    // The path of the posting file holds a blank, from the ETC's name, and must be quoted to reach
    // the editor as one argument. The editor's own command is passed as configured.
    EXPECT_EQ(edited, std::string(STUB_EDITOR) + " \"" + compose.etc.path("PSTARTCL.TXT") + "\"\n");
    const std::string posted = compose.Posted();
    const size_t body = posted.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_NE(posted.find("Distribution: world\r\n"), std::string::npos);
    // The body is what the command wrote before the editor ran, with the stub's line after the
    // signature. Pressing OK must post the file as edited and not write it anew.
    EXPECT_EQ(posted.substr(body + 4), "Poster <p@x> writes:\r\n>Subject: Article 7\r\n>From: Poster <p@x>\r\n>\r\n"
                                       ">body line\r\n\r\n-- \r\nJohn\r\nEdited in the editor\r\n");
    EXPECT_EQ(temporaries(), before);
    EXPECT_EQ(compose.shell.started.size(), 1u);

    compose.doc->m_strEditor = "Z:\\no\\such\\editor.exe";
    // Forgets the successful post above, so that the last check speaks for the failed launch
    // alone.
    compose.shell.started.clear();
    // Only the editor button is pressed. The failed launch must close the dialog by itself, with
    // IDCANCEL as the result.
    presenter.driveDialog([&](HWND d) { ScriptedPresenter::clickButton(d, IDC_POST_EDITOR); });
    EXPECT_EQ(PostArticle(compose.shell, TRUE, TRUE), IDCANCEL);
    // The presenter is shared with the first half, so a single box also means that the successful
    // edit showed none.
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].caption, "Error Loading Z:\\no\\such\\editor.exe");
    EXPECT_EQ(presenter.boxes[0].text, "Could not load the editor Z:\\no\\such\\editor.exe.\nPlease specify an\neditor "
                                       "with the Editor= entry in the [Posting] section of the application .ini.");
    EXPECT_EQ(presenter.boxes[0].owner, nullptr);
    EXPECT_TRUE(compose.shell.started.empty());
    SetEnvironmentVariableA("STUB_EDITOR_LOG", nullptr);
}
