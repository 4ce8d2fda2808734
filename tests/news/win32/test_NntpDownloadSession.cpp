// The download against the scripted peer: articles into ART files recorded in the INI
// file, an empty group passed, blocked and read records left, a refused group, a 423, a
// refused XHDR and 501, a download file that cannot be opened; then a cancel in the middle
// of an article, a second run that fetches the rest, and a connection lost mid-article.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "news/NewsProfile.h"
#include "news/win32/NntpDownloadSession.h"
#include "ReadingTestSupport.h"
#include "tests/news/NewsTestSupport.h"

namespace {

// Makes a group with nothing fetched yet and hands it to the list. The pointer is returned so that
// a test can look at the group's counters after a run; nothing here deletes it.
CNewsgroup* Add(CNewsgroupList& list, const char* name, BOOL download = TRUE)
{
    CNewsgroup* group = new CNewsgroup(name);
    group->m_bDownload = download;
    group->m_nLast = 0;
    list.Add(group);
    return group;
}

// A download directory and INI file of the test's own.
struct DownloadPlace {
    std::string dir, ini;
    // Starts from an empty directory, since files or INI entries of an earlier run would upset the
    // counts. The path is made absolute because the profile functions look for a bare file name in
    // the Windows directory.
    explicit DownloadPlace(const char* name)
    {
        std::filesystem::remove_all(name);
        std::filesystem::create_directories(name);
        dir = std::filesystem::absolute(name).string();
        ini = dir + "\\PELMO.INI";
        SetNewsIniFile(ini.c_str());
    }
    // The INI name is set outside this object and would outlive it, so later tests must not be
    // left pointing at this directory.
    ~DownloadPlace() { SetNewsIniFile(""); }
    std::string Value(const char* section, const char* key) const
    {
        char text[256];
        // The default text tells a key that is not there from one whose value is empty.
        GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text, ini.c_str());
        return text;
    }
    // "number=file-contents" of every key of the group's section.
    std::string Files(const char* group) const
    {
        char keys[4096];
        // A null key asks for the names of the section's keys, each ended by a zero byte, with one
        // more zero after the last.
        DWORD n = GetPrivateProfileStringA(group, nullptr, "", keys, sizeof keys, ini.c_str());
        std::string text;
        // Steps from name to name by length plus the zero byte. The key is the path of the
        // article's file and the value its number, so a file with article 1 gives "1=...|".
        for (const char* key = keys; key < keys + n && *key; key += strlen(key) + 1)
            text += Value(group, key) + "=" + ReadFile(key) + "|";
        return text;
    }
};

// One download of the list, pumped until its end report; the reports of WM_NEWS_GROUPS.
std::string DownloadOnce(CNntpDownloadSession& s, CNewsgroupList& list, RecordingOwner& owner, const NewsSettings& settings)
{
    // Cleared so that the end report of the run before cannot satisfy the wait, and the result
    // covers this run alone.
    owner.reports.clear();
    EXPECT_TRUE(s.Download(&list, &owner.wnd, &settings));
    EXPECT_TRUE(PumpUntil(*AfxGetNetApp(),
                          [&] {
                              // The end report has a zero lParam and shows as "0:0" or "1:0"; a
                              // stored article shows as "0:x" and does not end the wait.
                              std::string done = owner.Of(WM_NEWS_GROUPS);
                              return done.find("0:0") != std::string::npos || done.find("1:0") != std::string::npos;
                          },
                          20000));
    // The session must already be free when its end report is handled, so that an owner can start
    // the next run from there.
    EXPECT_FALSE(s.IsBusy());
    return owner.Of(WM_NEWS_GROUPS);
}

// The boxes shown since the last look.
std::string Boxes(BoxRecorder& boxes)
{
    std::string text = BoxLines(boxes.boxes);
    // Emptied after reading, so the next comparison sees just the boxes of its own run.
    boxes.boxes.clear();
    return text;
}

// Counts by extension, which leaves out the INI file in the same directory.
size_t ArtFiles(const std::string& dir)
{
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        n += entry.path().extension() == ".ART";
    return n;
}

}  // namespace

// Five runs share one session, one directory and one INI file, so their order matters: files and
// records of earlier runs are still there in later ones.
TEST(Peer, DownloadRuns)
{
    PeerService service;
    SharedApp();
    DownloadPlace place("download-runs");
    RecordingOwner owner;
    ProgressRecorder progress;
    NewsSettings settings;
    settings.m_strDownloadPath = place.dir.c_str();
    settings.m_blockedAuthors.Add("blocked@x");
    CNntpDownloadSession s;
    s.SetServer("127.0.0.1");
    BoxRecorder boxes;

    CNewsgroupList first;
    Add(first, "test.server", FALSE);
    Add(first, "bad=name");   // from an old INI file: left alone
    Add(first, "test.empty");
    CNewsgroup* a = Add(first, "test.a");
    // Already read, so article 4 is not fetched, yet the group's last number still moves up to it.
    a->AddArticle(4, TRUE);
    // One "0:x" for each stored article, 1 and 2, then the end. The empty group and the two groups
    // left alone report nothing.
    EXPECT_EQ(DownloadOnce(s, first, owner, settings), "0:x 0:x 0:0 ");
    EXPECT_EQ(Boxes(boxes), "");
    EXPECT_EQ(place.Files("test.a"), "1=Subject: One\r\n\r\n.dot line\r\n|2=Subject: Two\r\n\r\ntwo\r\n|");
    EXPECT_EQ(place.Value("Downloaded Groups", "test.a"), "4");   // 3 blocked, 4 read
    EXPECT_EQ(a->m_nLast, 4);
    // Just the two stored articles count: 3 is blocked and 4 was read before.
    EXPECT_EQ(a->m_nUnread, 2);
    // In an INI file the first equals sign ends the key, so such a name could not be kept as a key
    // of "Downloaded Groups".
    EXPECT_EQ(place.Files("bad=name"), "");
    const std::string log = ProgressRecorder::Joined();
    // A search from position 0 that must find at 0 is a prefix test. No "Initializing" appears for
    // test.server or bad=name.
    EXPECT_EQ(log.rfind("made|caption Downloading groups|text Initializing test.empty|text Initializing test.a|"
                        "text Retrieving article 1|text Retrieving article 2|close|delete", 0),
              0u)
        << log;

    CNewsgroupList second;
    Add(second, "test.missing");
    Add(second, "test.a");
    // A refused group makes the end report 1:0, whereas the runs below show their boxes and still
    // end with 0:0.
    EXPECT_EQ(DownloadOnce(s, second, owner, settings), "1:0 ");
    EXPECT_EQ(Boxes(boxes), "Error received from server: 411 no such group\n");

    CNewsgroupList third;
    CNewsgroup* b = Add(third, "test.b");
    // One article is stored before the 423, and the refusal does not turn the end report into a
    // failure.
    EXPECT_EQ(DownloadOnce(s, third, owner, settings), "0:x 0:0 ");
    EXPECT_EQ(Boxes(boxes), "Error received from server: 423 no such article number\n");
    EXPECT_EQ(b->m_nLast, 2);   // past the missing article, short of the one not fetched
    EXPECT_EQ(place.Value("Downloaded Groups", "test.b"), "2");

    CNewsgroupList fourth;
    Add(fourth, "test.x");
    Add(fourth, "test.c");
    Add(fourth, "test.d");
    EXPECT_EQ(DownloadOnce(s, fourth, owner, settings), "0:0 ");
    EXPECT_EQ(Boxes(boxes), "Error received from server: 502 not for you\n"
                            "Error received from server: Remote server does not support XHDR\n");

    // Counted before the run, so the check afterwards shows that a failed open leaves no file
    // behind.
    const size_t files = ArtFiles(place.dir);
    NewsSettings missing = settings;
    missing.m_strDownloadPath = (place.dir + "\\no_such_dir").c_str();
    CNewsgroupList fifth;
    CNewsgroup* e = Add(fifth, "test.e");
    Add(fifth, "test.f");
    EXPECT_EQ(DownloadOnce(s, fifth, owner, missing), "0:0 ");
    // One box although the list holds two groups: the second does not repeat the complaint.
    EXPECT_EQ(Boxes(boxes), "Error opening file: An error occurred while trying to open the download file\n");
    EXPECT_EQ(ArtFiles(place.dir), files);
    // The number stays at 0, so the article that could not be stored is not passed over.
    EXPECT_EQ(e->m_nLast, 0);
    // The record for article 1 exists by now, since it is used here without a test for null, but
    // it names no file.
    EXPECT_TRUE(e->FindArticle(1)->m_strFileName.IsEmpty());
}

TEST(Peer, CancelThenTheRestAndALostConnection)
{
    PeerService service;
    SharedApp();
    DownloadPlace place("download-cancel");
    RecordingOwner owner;
    NewsSettings settings;
    settings.m_strDownloadPath = place.dir.c_str();
    CNntpDownloadSession s;
    s.SetServer("127.0.0.1");
    BoxRecorder boxes;
    CNewsgroupList list;
    CNewsgroup* a = Add(list, "test.a");

    {
        // Lives in its own block, so it records the cancelled run and is gone before the second
        // one.
        ProgressRecorder progress;
        ASSERT_TRUE(s.Download(&list, &owner.wnd, &settings));
        ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] {
            return ProgressRecorder::Joined().find("Retrieving article 2") != std::string::npos;
        }, 20000));
        PumpFor(*AfxGetNetApp(), 300);   // part of the article is in its file
        EXPECT_TRUE(s.Cancel());
        ASSERT_TRUE(PumpUntil(*AfxGetNetApp(), [&] { return owner.Of(WM_NEWS_GROUPS).find("1:0") != std::string::npos; }));
    }
    EXPECT_EQ(owner.Of(WM_NEWS_GROUPS), "0:x 1:0 ");
    EXPECT_EQ(place.Files("test.a"), "1=\r\none\r\n|");
    // One file left, so the partly written file of article 2 was removed by the cancel.
    EXPECT_EQ(ArtFiles(place.dir), 1u);
    // Stays at the last article stored in full, which is what lets the next run begin with article
    // 2 instead of fetching 1 again.
    EXPECT_EQ(a->m_nLast, 1);
    EXPECT_EQ(Boxes(boxes), "");

    // Same list and session again. Article 2 is stored, then the connection is lost in a later
    // one; that brings a box, but the end report is still 0:0.
    EXPECT_EQ(DownloadOnce(s, list, owner, settings), "0:x 0:0 ");
    EXPECT_EQ(Boxes(boxes), "Error received from server: Remote host closed the connection\n");
    EXPECT_EQ(place.Files("test.a"), "1=\r\none\r\n|2=\r\ntwo\r\n|");
    EXPECT_EQ(ArtFiles(place.dir), 2u);   // the cut one went
    EXPECT_EQ(a->m_nLast, 2);
    EXPECT_EQ(place.Value("Downloaded Groups", "test.a"), "2");
}

// No server is set in either run. An empty list needs none and ends with 0:0; one group is enough
// to make it 1:0. Download itself returns TRUE both times, so the failure shows in the report
// alone.
TEST(Local, NoGroupsAndNoServer)
{
    SharedApp();
    RecordingOwner owner;
    NewsSettings settings;
    CNntpDownloadSession s;
    CNewsgroupList none;
    EXPECT_EQ(DownloadOnce(s, none, owner, settings), "0:0 ");
    CNewsgroupList one;
    Add(one, "test.a");
    EXPECT_EQ(DownloadOnce(s, one, owner, settings), "1:0 ");
}
