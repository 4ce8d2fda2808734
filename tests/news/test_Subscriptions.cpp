// The subscription file and the download groups of the INI file: loaded and saved with
// and without a subscription file, after failed writes, with names an INI file cannot
// hold, long key lists and junk.
#include <gtest/gtest.h>

#include <string>

#include "news/NewsProfile.h"
#include "news/NewsrcFile.h"
#include "news/Subscriptions.h"
#include "NewsTestSupport.h"
#include "platform/classlib/core/FileFault.h"
#include "tests/suite/framework/ProfileTestSupport.h"

namespace {

// ETC with the program's INI file set, and the paths a test names.
struct NewsEtc : TestEtc {
    // The base class is built first, so path() can already be used here to name the INI file.
    explicit NewsEtc(const char* name) : TestEtc(name) { SetNewsIniFile(path("PELMO.INI").c_str()); }
    // Runs before the base destructor, so the INI setting is changed while the test's folder
    // object still exists.
    ~NewsEtc() { SetNewsIniFile(""); }
    std::string rc() const { return path("NEWS.RC"); }
    std::string ini() const { return path("PELMO.INI"); }
    std::string file(const char* name) const { return dir() + "/" + name; }
    // Hides the base version that takes a file, so tests name just the section and key of
    // PELMO.INI.
    std::string raw(const char* section, const char* key) const { return TestEtc::raw(ini(), section, key); }
};

// One line for each group in list order, with "L " before download groups, so a single comparison
// covers order, kind and ranges.
std::string Lines(const CNewsgroupList& list)
{
    std::string text;
    POSITION pos = list.m_groups.GetHeadPosition();
    while (pos) {
        const CNewsgroup* g = static_cast<const CNewsgroup*>(list.m_groups.GetNext(pos));
        text += (g->m_bDownload ? "L " : "") + FormatNewsrcLine(*g) + "\n";
    }
    return text;
}

// The value of a group is its last article number, and the value of a file key is that file's
// article number. The empty values test the defaults.
const char kDownloadIni[] =
    "[Downloaded Groups]\nlocal.one=17\nlocal.two=\n"
    "[local.one]\nA1.ART=5\nA2.ART=\nA3.ART=9\n"
    "[local.two]\n";

}  // namespace

TEST(Subscriptions, LoadsServerAndDownloadGroups)
{
    NewsEtc etc("subs-load");
    WriteFile(etc.file("NEWS.RC"), "a.b: 1-10,12\r\nc.d\r\ne.f! 1-5\r\n");
    etc.put("PELMO.INI", kDownloadIni);
    CNewsgroupList list;
    LoadSubscriptions(etc.rc().c_str(), list);
    // Server groups come first, then download groups. The line with "!" is left out, the colon is
    // not printed, and a server group without ranges shows 0.
    EXPECT_EQ(Lines(list), "a.b 1-10,12\nc.d 0\nL local.one \nL local.two 0\n");
    CNewsgroup* one = list.FindGroup("local.one", TRUE);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->m_bChecked);
    EXPECT_EQ(one->m_nLast, 17);
    EXPECT_EQ(one->m_nFirst, 0);
    // One unread article for each of the three file keys.
    EXPECT_EQ(one->m_nUnread, 3);
    // A2.ART is the second key, so counting from 0 its number is 1.
    ASSERT_NE(one->FindArticle(1), nullptr);   // no value: its index
    EXPECT_EQ(std::string(one->FindArticle(1)->m_strFileName), "A2.ART");
    EXPECT_TRUE(one->FindArticle(5)->m_bDownloaded);
    EXPECT_EQ(list.FindGroup("local.two", TRUE)->m_nLast, 0);
}

TEST(Subscriptions, DownloadGroupsLoadAndSaveWithoutASubscriptionFile)
{
    NewsEtc etc("subs-norc");
    etc.put("PELMO.INI", kDownloadIni);
    CNewsgroupList list;
    LoadSubscriptions(etc.rc().c_str(), list);
    EXPECT_EQ(Lines(list), "L local.one \nL local.two 0\n");
    BoxRecorder boxes;
    SaveSubscriptions(etc.rc().c_str(), list);
    EXPECT_TRUE(boxes.boxes.empty());
    // Download groups belong to the INI file alone, so with no server group there is nothing to
    // find in the subscription file.
    EXPECT_EQ(ReadFile(etc.file("NEWS.RC")), "");
    EXPECT_EQ(etc.raw("Downloaded Groups", "local.one"), "17");
    // The empty value was loaded as 0 and is written back as that number.
    EXPECT_EQ(etc.raw("Downloaded Groups", "local.two"), "0");
    EXPECT_EQ(etc.raw("local.one", "A2.ART"), "");   // not loaded this run: kept as it was
}

TEST(Subscriptions, SavedDownloadGroupLoadedThisRunKeepsItsUnreadFiles)
{
    NewsEtc etc("subs-loaded");
    etc.put("PELMO.INI", kDownloadIni);
    // A real file on disk, so that its removal by the save can be seen.
    WriteFile(etc.file("read.art"), "x");
    CNewsgroupList list;
    LoadSubscriptions(etc.rc().c_str(), list);
    CNewsgroup* one = list.FindGroup("local.one", TRUE);
    // A nonzero time marks the group as loaded in this run, which lets the save rewrite its file
    // keys. In the test before, it was left alone and the section stayed as it was.
    one->m_nLoadedTime = 1;
    // Number 9 is the one A3.ART stands for. Once it is read, the save must drop that key and
    // delete the file the record names.
    one->AddArticle(9, TRUE)->m_strFileName = etc.path("read.art").c_str();
    one->m_nLast = 20;
    SaveSubscriptions(etc.rc().c_str(), list);
    EXPECT_EQ(etc.raw("local.one", "A1.ART"), "5");
    // The index given at loading is now written out as an explicit number.
    EXPECT_EQ(etc.raw("local.one", "A2.ART"), "1");
    EXPECT_EQ(etc.raw("local.one", "A3.ART"), "<missing>");
    EXPECT_FALSE(std::filesystem::exists(etc.file("read.art")));
    EXPECT_EQ(etc.raw("Downloaded Groups", "local.one"), "20");
}

TEST(Subscriptions, FailedWritesKeepTheOldFileAndStillWriteTheIni)
{
    const struct {
        FileFaultOp op;
        // The first open fails in one round and the first write in the other, so both ways of
        // losing the new file are covered.
        int n;
    } faults[] = {{faultOpen, 1}, {faultWrite, 1}};
    for (const auto& fault : faults) {
        NewsEtc etc("subs-fail");
        WriteFile(etc.file("NEWS.RC"), "old.group 1-5\r\n");
        etc.put("PELMO.INI", kDownloadIni);
        CNewsgroupList list;
        LoadSubscriptions(etc.rc().c_str(), list);
        // Makes the list differ from the file on disk, so a save that got through would show.
        list.Add(new CNewsgroup("new.group"));
        list.FindGroup("local.one", TRUE)->m_nLast = 99;
        BoxRecorder boxes;
        // Armed after loading, so that the fault hits the save and not the reading of the files.
        FileFault_Arm(fault.op, fault.n, CFileException::diskFull);
        SaveSubscriptions(etc.rc().c_str(), list);
        FileFault_Clear();
        ASSERT_EQ(boxes.boxes.size(), 1u) << fault.op;
        EXPECT_EQ(boxes.boxes[0].text, "Error Writing " + etc.rc());
        EXPECT_EQ(boxes.boxes[0].caption, "Scrivane Error");
        EXPECT_EQ(ReadFile(etc.file("NEWS.RC")), "old.group 1-5\r\n") << fault.op;
        // The INI part is still saved after the subscription file has failed.
        EXPECT_EQ(etc.raw("Downloaded Groups", "local.one"), "99") << fault.op;
    }
}

TEST(Subscriptions, NamesAnIniFileCannotHoldAreNotWritten)
{
    NewsEtc etc("subs-names");
    CNewsgroupList list;
    // In an INI file "]" ends a section name, "=" ends a key, ";" starts a comment, "[" starts a
    // section and a carriage return ends the line, so five of these six names would not read back
    // as written.
    for (const char* name : {"ok.group", "bad]group", "bad=group", ";bad", "[bad", "bad\rgroup"}) {
        CNewsgroup* g = new CNewsgroup(name);
        g->m_bDownload = TRUE;
        g->m_nLast = 3;
        list.Add(g);
    }
    BoxRecorder boxes;
    SaveSubscriptions(etc.rc().c_str(), list);
    // One message for each refused name, while the good one is still saved.
    ASSERT_EQ(boxes.boxes.size(), 5u);
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.text, "Error Writing " + etc.ini());
    CStringList keys;
    ReadSectionKeys("Downloaded Groups", keys);
    ASSERT_EQ(keys.GetCount(), 1);
    EXPECT_EQ(std::string(keys.GetHead()), "ok.group");
    // The explicit length keeps the zero byte inside the name; as a plain C string it would end
    // after "a".
    EXPECT_FALSE(IsStorableGroupName(CString("a\0b", 3)));
    EXPECT_TRUE(IsStorableGroupName("comp.lang.c++"));
}

TEST(Subscriptions, LongKeyListsAreReadWhole)
{
    NewsEtc etc("subs-keys");
    std::string ini = "[Downloaded Groups]\nbig=1\n[big]\n";
    // The names alone come to 5000 times 23, or 115000 characters, so a key buffer of 64 KB would
    // lose the end of the list.
    for (int i = 0; i < 5000; i++)
        ini += "ARTICLE-FILE-" + std::to_string(100000 + i) + ".ART=" + std::to_string(i) + "\n";
    etc.put("PELMO.INI", ini);
    CStringList keys;
    ASSERT_TRUE(ReadSectionKeys("big", keys));
    ASSERT_EQ(keys.GetCount(), 5000);
    // The last key is 100000 + 4999, which shows that the tail was read.
    EXPECT_EQ(std::string(keys.GetTail()), "ARTICLE-FILE-104999.ART");
    CNewsgroupList list;
    LoadSubscriptions(etc.rc().c_str(), list);
    EXPECT_EQ(list.FindGroup("big", TRUE)->RecordCount(), 5000);
}

TEST(Subscriptions, JunkDuplicatesAndManyGroupsSurviveARoundTrip)
{
    NewsEtc etc("subs-junk");
    // Mixes lone CR, CRLF and LF line ends with a repeated name, control bytes, a broken range
    // list and blank lines.
    std::string rc = "dup 1-3\rdup 5\rjunk\x01\x02\xff 7,,x\r\n\r\n  \r\n";
    for (int i = 0; i < 100000; i++)
        rc += "group." + std::to_string(i) + " 1-" + std::to_string(i % 50 + 1) + "\n";
    WriteFile(etc.file("NEWS.RC"), rc);
    CNewsgroupList list;
    LoadSubscriptions(etc.rc().c_str(), list);
    // The 100000 generated groups plus two "dup" and one "junk": duplicates are kept as separate
    // entries and blank lines add none.
    ASSERT_EQ(list.GetCount(), 100003);
    SaveSubscriptions(etc.rc().c_str(), list);
    const std::string saved = ReadFile(etc.file("NEWS.RC"));
    // Saving tidies the text: line ends become CRLF, "7,,x" keeps just the 7, and the range 1-1
    // shrinks to 1.
    const std::string head = "dup 1-3\r\ndup 5\r\njunk\x01\x02\xff 7\r\ngroup.0 1\r\n";
    EXPECT_EQ(saved.substr(0, head.size()), head);
    CNewsgroupList again;
    LoadSubscriptions(etc.rc().c_str(), again);
    // A second load must give the same list, so the tidying loses nothing that the first load had
    // kept.
    EXPECT_EQ(Lines(again), Lines(list));
}
