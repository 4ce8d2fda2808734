// The news document over INI files in a test ETC: what DeleteContents and the destructor
// write, the subscriptions saved only once they were loaded, the server's place, the
// connection's own INI file for window places, the sessions of the windows disconnected
// by "new document", the save without a text pane, and the deferred posts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "news/NewsProfile.h"
#include "news/win32/PelmoDoc.h"
#include "news/win32/SessionOwner.h"
#include "NntpTestSession.h"
#include "suite/framework/win32/SuiteApp.h"
#include "tests/news/NewsTestSupport.h"
#include "tests/suite/framework/win32/ScriptedWinSock.h"

namespace {

// One current connection, Home. The tests below find LOGIN_ID again as the sender's name, REPLY_ID
// and REPLY_DOMAIN joined by "@" as the reply address, and NEWS as the key that takes the server.
const char kConnection[] =
    "[CONNECTION]\nCURRENT_CONNECTION=Home\nHome=SLIP,COM1\n"
    "[Home]\nLOGIN_ID=jdoe\nPROVIDER=Example Net\nREPLY_ID=john\nREPLY_DOMAIN=example.org\nNEWS=news.home\n";
// A group kept in the INI file instead of NEWS.RC: its last number under [Downloaded Groups], its
// articles in a section named after the group.
const char kDownloaded[] = "[Downloaded Groups]\nlocal.one=17\n[local.one]\nA1.ART=5\n";

// A test ETC whose program INI file is PELMO.INI, and the application's profile put back
// afterwards (the application is shared by the whole program).
struct DocEtc : TestEtc {
    std::string profile;
    // The profile name is copied in the initializer list, before the body names another INI file;
    // a copy made later could hold the test's own name.
    explicit DocEtc(const char* name) : TestEtc(name), profile(AfxGetApp()->m_pszProfileName)
    {
        SetNewsIniFile(path("PELMO.INI").c_str());
    }
    ~DocEtc()
    {
        SetNewsIniFile("");
        AfxGetApp()->SetProfileName(profile.c_str());
    }
    std::string file(const char* name) const { return dir() + "/" + name; }
    std::string ini() const { return path("PELMO.INI"); }
};

std::string Section(const std::string& file, const char* section)
{
    char text[4096];
    // The keys come back as "key=value" strings, each with its own null, so the string is built
    // from the returned length; from the pointer alone it would stop after the first key. A
    // missing section gives an empty string.
    DWORD n = GetPrivateProfileSectionA(section, text, sizeof text, file.c_str());
    return std::string(text, n);
}

}  // namespace

TEST(PelmoDoc, SubscriptionsAreSavedOnlyOnceLoaded)
{
    SharedApp();
    DocEtc etc("doc-subs");
    // A save would turn "3,1-2" into "1-3" and give a.group a 0, so identical bytes prove that
    // nothing was written.
    const std::string rc = "b.group: 3,1-2\r\na.group\r\n";   // read back, it is written differently
    WriteFile(etc.file("NEWS.RC"), rc);
    etc.put("PELMO.INI", kDownloaded);
    std::unique_ptr<CPelmoDoc> doc(new CPelmoDoc);
    const std::string downloaded = Section(etc.ini(), "Downloaded Groups");
    doc->DeleteContents();
    doc->DeleteContents();
    EXPECT_EQ(ReadFile(etc.file("NEWS.RC")), rc);
    EXPECT_EQ(Section(etc.ini(), "Downloaded Groups"), downloaded);
    // Eight characters and the null that ends the entry, hence the explicit length of 9.
    EXPECT_EQ(Section(etc.ini(), "local.one"), std::string("A1.ART=5\0", 9));

    doc->LoadSubscriptions(doc->m_strSubscriptionFile, doc->m_subscriptions);
    // Two groups from NEWS.RC and local.one from the INI file. The assertion also guards the
    // pointer used on the next line.
    ASSERT_EQ(doc->m_subscriptions.GetCount(), 3);
    doc->m_subscriptions.FindGroup("local.one", TRUE)->m_nLast = 20;
    // The save has to come before the list is emptied: the count is 0 afterwards, yet both files
    // hold the groups.
    doc->DeleteContents();
    EXPECT_EQ(doc->m_subscriptions.GetCount(), 0);
    EXPECT_EQ(ReadFile(etc.file("NEWS.RC")), "b.group 1-3\r\na.group 0\r\n");
    EXPECT_EQ(TestEtc::raw(etc.ini(), "Downloaded Groups", "local.one"), "20");
    // The old text is put back so that another save, even of an empty list, would show.
    WriteFile(etc.file("NEWS.RC"), rc);
    doc->DeleteContents();   // cleared since: nothing to save
    EXPECT_EQ(ReadFile(etc.file("NEWS.RC")), rc);
}

TEST(PelmoDoc, WhichCallWritesWhat)
{
    SharedApp();
    const struct {
        const char* name;
        bool connection;
    } rows[] = {{"no connection: the server under [Servers]", false}, {"a connection: the server in NETRIG.INI", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so the files written for one case can't answer for the other.
        DocEtc etc("doc-writes");
        etc.put("PELMO.INI", "[Options]\nRetrieveSize=0x20\n[Servers]\nServer1=old.news\n");
        if (row.connection)
            etc.put("NETRIG.INI", kConnection);
        // Held by pointer so that the destructor can be run at a chosen point, between the two
        // sets of checks.
        std::unique_ptr<CPelmoDoc> doc(new CPelmoDoc);
        // The hexadecimal 0x20 is read as 32; the size is written back in decimal.
        EXPECT_EQ(doc->m_nRetrieveSize, 32);
        doc->m_strServer = "typed.news";
        doc->m_nRetrieveSize = 250;
        doc->m_strFromName = "Changed";
        doc->DeleteContents();
        EXPECT_EQ(TestEtc::raw(etc.ini(), "Options", "RetrieveSize"), "250");
        // DeleteContents saves the options and the server, but the posting settings wait for the
        // destructor.
        EXPECT_EQ(TestEtc::raw(etc.ini(), "Posting", "From Name"), "<missing>");
        // Just one place takes the typed server; with a connection, the old entry under [Servers]
        // stays as it was.
        EXPECT_EQ(TestEtc::raw(etc.ini(), "Servers", "Server1"), row.connection ? "old.news" : "typed.news");
        EXPECT_EQ(TestEtc::raw(etc.path("NETRIG.INI"), "Home", "NEWS"), row.connection ? "typed.news" : "<missing>");
        doc.reset();
        EXPECT_EQ(TestEtc::raw(etc.ini(), "Posting", "From Name"), "Changed");
        EXPECT_EQ(TestEtc::raw(etc.ini(), "Posting", "Use Signature File"), "1");
        EXPECT_EQ(TestEtc::raw(etc.ini(), "Posting", "Editor"), "NOTEPAD.EXE");
    }
}

TEST(PelmoDoc, WithAConnectionWindowPlacesGoToTheUsersFile)
{
    SharedApp();
    DocEtc etc("doc-places");
    etc.put("NETRIG.INI", kConnection);
    // With another user already listed, Home gets PELMO1.INI. In the test above, which has no
    // [Users] section, the options go to PELMO.INI even with a connection.
    etc.put("PELMO.INI", "[Users]\nOther=OTHER.INI\n");
    CPelmoDoc doc;
    EXPECT_EQ(S(GetNewsIniFile()), etc.path("PELMO1.INI"));
    EXPECT_STREQ(AfxGetApp()->m_pszProfileName, etc.path("PELMO1.INI").c_str());
    WriteWindowRect("MainFrame", RECT{1, 2, 3, 4});
    EXPECT_EQ(TestEtc::raw(etc.path("PELMO1.INI"), "Settings", "MainFramePos"), "1,2,3,4");
    EXPECT_EQ(TestEtc::raw(etc.ini(), "Settings", "MainFramePos"), "<missing>");
    EXPECT_EQ(S(doc.m_strFromName), "jdoe");
    EXPECT_EQ(S(doc.m_strReplyTo), "john@example.org");
}

namespace {

// A main window that lists its session members, as the frame does.
struct FakeFrame : CWnd, CSessionOwner {
    std::vector<CNntpSession*> members;
    // The list borrows the pointers; the sessions stay owned by the test.
    void GetSessions(CObList& sessions) const override
    {
        for (CNntpSession* s : members)
            sessions.AddTail(s);
    }
};

}  // namespace

TEST(PelmoDoc, NewDocumentDisconnectsTheWindowsSessions)
{
    TestNetApp& app = SharedApp();
    DocEtc etc("doc-new");
    ScriptedWinSock ws;
    NntpTestSession started, idle;
    ASSERT_TRUE(started.Start(119, htonl(0x7F000001), TRUE));
    started.m_bGreeted = TRUE;
    // The flag serves as a marker: disconnecting clears it, as the started session shows.
    idle.m_bGreeted = TRUE;   // not started: left as it is
    FakeFrame frame;
    frame.members = {&started, &idle};
    CWnd* mainWnd = app.m_pMainWnd;
    // The document reaches the frame through the application's main window, so this must be set
    // before OnNewDocument.
    app.m_pMainWnd = &frame;
    CPelmoDoc doc;
    doc.m_sessions.AddTail(&started);
    EXPECT_TRUE(doc.OnNewDocument());
    // Put back before the checks, since the application is shared and the frame ends with this
    // test.
    app.m_pMainWnd = mainWnd;
    EXPECT_FALSE(started.IsStarted());
    EXPECT_FALSE(started.IsGreeted());
    EXPECT_TRUE(idle.IsGreeted());
    EXPECT_TRUE(doc.m_sessions.IsEmpty());
}

TEST(PelmoDoc, SaveWithoutATextPaneShowsItsBox)
{
    SharedApp();
    DocEtc etc("doc-save");
    CPelmoDoc doc;
    // Must exist before the save, to catch the message box it raises.
    BoxRecorder boxes;
    EXPECT_FALSE(doc.OnSaveDocument(etc.path("saved.txt").c_str()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "An article must be currently loaded in order to be saved.");
    EXPECT_EQ(boxes.boxes[0].caption, "Article cannot be saved");
    EXPECT_EQ(doc.FindTextView(), nullptr);
    EXPECT_EQ(doc.FindArticleView(), nullptr);
}

TEST(PelmoDoc, DeferredPostsRoundTrip)
{
    SharedApp();
    DocEtc etc("doc-deferred");
    CPelmoDoc doc;
    doc.AddDeferredPost("C:\\ETC\\1234.PST");
    doc.AddDeferredPost("C:\\ETC\\5678.PST");
    CStringList list;
    EXPECT_EQ(doc.ReadDeferredPosts(list), 2);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(S(list.GetHead()), "C:\\ETC\\1234.PST");
    list.RemoveHead();
    list.AddTail("C:\\ETC\\9999.PST");
    // Writing replaces the stored list instead of adding to it: 1234.PST is gone and the count
    // stays 2, in list order.
    doc.WriteDeferredPosts(list);
    CStringList again;
    EXPECT_EQ(doc.ReadDeferredPosts(again), 2);
    EXPECT_EQ(S(again.GetHead()) + " " + S(again.GetTail()), "C:\\ETC\\5678.PST C:\\ETC\\9999.PST");
    // The path itself is the key; an entry that was not there would read as "<missing>".
    EXPECT_EQ(TestEtc::raw(etc.ini(), "Deferred Posts", "C:\\ETC\\9999.PST"), "");
}
