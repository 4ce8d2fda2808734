// The hotlist and the histories without windows: the readers fed through the SGML
// parser as the load manager feeds them, the writers' files byte for byte, the
// history rules over a fake clock, and the saves over a failing file-open seam.
#include "browser/shell/include/History.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "browser/shell/include/Hotlist.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTLoad.h"
#include "HistoryTestFiles.h"
#include "platform/clock/Clock.h"
#include "tests/support/AlertRecorder.h"

namespace {

// Checks how links become entries in the history and hotlist tables and how those tables become
// files again. Read() sends text through the stream of the chosen reader into a global table, and
// History() and Hotlist() copy that table into vectors that can be compared in order. Other tests
// fill the tables directly, then write a file and look at its text or at which path was opened.
// The tables, preferences, clock, file opener and configuration directory are global, so the
// fixture resets them around each test.
typedef std::tuple<std::string, std::string, long> Entry;   // address, title, time
// The fields are in the reverse order of Entry because each type puts its table's key first: the
// history is keyed by address and the hotlist by title.
typedef std::pair<std::string, std::string> Item;           // title, address

const char kFile[] = "file:///C|/etc/globhist.htm";
// A fixed present, so that ages in days do not depend on when the tests run.
const time_t kNow = 800000000;

time_t fake_now() { return kNow; }


// Copies the strings out of the table at once, so a result stays usable after the table is freed
// or changed.
std::vector<Entry> History() {
    std::vector<Entry> out;
    for (int32_t i = 0; i < Hash_Count(&gGlobalHistory); i++) {
        const char* address = nullptr;
        const char* title = nullptr;
        HashData when = 0;
        Hash_GetAt(&gGlobalHistory, i, &address, &title, &when);
        out.emplace_back(address, title, static_cast<long>(when));
    }
    return out;
}

std::vector<Item> Hotlist() {
    std::vector<Item> out;
    for (int32_t i = 0; i < Hash_Count(&gHotlist); i++) {
        const char* title = nullptr;
        const char* address = nullptr;
        Hash_GetAt(&gHotlist, i, &title, &address, nullptr);
        out.emplace_back(title, address);
    }
    return out;
}

class HistoryTest : public ::testing::Test {
protected:
    // The tables are emptied before use because an earlier test may have left entries in them. The
    // empty configuration directory means that a history save opens no file until a test sets a
    // real one.
    void SetUp() override {
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        GlobalHistory_Free();
        SessionHistory_Init();
        Hotlist_Free();
        Hash_Init(&gGlobalHistory);
        Hash_Init(&gHotlist);
        // Keeps the clock that was in place so that TearDown can put it back.
        clock_ = Clock_SetNow(fake_now);
        ConfigDir::set("");
    }
    void TearDown() override {
        Clock_SetNow(clock_);
        // Some tests install openers that return null. Without this reset, later tests would fail
        // to write their files.
        History_SetFileOpen(nullptr);
        GlobalHistory_Free();
        SessionHistory_Free();
        Hotlist_Free();
    }
    // The file's text through a reader, as the load of the address hands it over.
    // piece 0 hands the text over whole, 1 a character at a time.
    void Read(bool hotlist, const std::string& text, const char* address = kFile, size_t piece = 0) {
        HTLoadRequest* request = HTLoadRequest_new();
        // The anchor gives the reader its base address, so it has to be set before the stream is
        // made.
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address));
        HTAtom html = HTAtom_intern("text/html");
        HTDataStream* s = hotlist ? HTMLToHotList(request, nullptr, html, HTAtom_intern("www/hotlist"), nullptr)
                                  : HTMLToGlobalHistory(request, nullptr, html,
                                                        HTAtom_intern("www/global_history"), nullptr);
        // A failed assertion here leaves Read() only. The calling test goes on and then compares a
        // table that was not filled.
        ASSERT_NE(s, nullptr);
        // A step longer than the text makes the loop below run once, with std::min cutting the
        // block to the real length.
        if (piece == 0) piece = text.size() + 1;
        for (size_t at = 0; at < text.size(); at += piece)
            s->isa->putBlock(s, text.data() + at, static_cast<int32_t>(std::min(piece, text.size() - at)));
        // Finishing comes before the request is freed, because the stream was made from that
        // request.
        s->isa->finish(s);
        HTLoadRequest_free(request);
    }
    std::string Path(const char* name) { return (dir_ / name).string(); }

    // Must stay declared before dir_, which is a reference to the path this object holds. Members
    // are initialised in the order of their declaration.
    ConfigDir config_{"tarnwell_history_"};
    const std::filesystem::path& dir_ = config_.path();
    ClockNow clock_ = nullptr;
};

TEST_F(HistoryTest, TheHistoryReaderTakesEveryAnchor) {
    std::string title600(600, 't');
    // NAME carries the visit time, read as a decimal number that may have leading blanks and a
    // sign. Text that is no number gives 0, and a number too large gives LONG_MAX. An anchor
    // without HREF uses the last address seen. A repeated address replaces its entry and moves to
    // the end: visiting 1, 2, 1 leaves 2 and then 1, with the last title and time. An entry is
    // added at the end tag, so a link left open adds nothing.
    struct Case {
        const char* what;
        std::string text;
        std::vector<Entry> entries;
    } cases[] = {
        {"relative, absolute, simplified",
         "<a href=\"a.htm\" name=\"5\">A</a><a href=\"http://h/x/../b\" name=\"6\">B</a>",
         {{"file:///C|/etc/a.htm", "A", 5}, {"http://h/b", "B", 6}}},
        {"blanks kept, tabs and line ends as blanks", "<a href=\"http://h/\">  one\ttwo\r\nthree </a>",
         {{"http://h/", "  one two  three ", 0}}},
        {"entities", "<a href=\"http://h/\">x &lt;&amp;&gt; caf&eacute;</a>", {{"http://h/", "x <&> caf\xE9", 0}}},
        {"no text: the address", "<a href=\"http://h/e\"></a>", {{"http://h/e", "http://h/e", 0}}},
        {"only blanks stay blanks", "<a href=\"http://h/e\">   </a>", {{"http://h/e", "   ", 0}}},
        {"600 characters cut at 512", "<a href=\"http://h/\">" + title600 + "</a>",
         {{"http://h/", std::string(512, 't'), 0}}},
        {"NAME only, first: the file's own address", "<a name=\"9\">self</a>", {{kFile, "self", 9}}},
        {"NAME only, later: the one before", "<a href=\"http://h/p\" name=\"1\">p</a><a name=\"2\">q</a>",
         {{"http://h/p", "q", 2}}},
        {"a revisit moves to the end",
         "<a href=\"http://h/1\" name=\"1\">a</a><a href=\"http://h/2\" name=\"2\">b</a>"
         "<a href=\"http://h/1\" name=\"3\">c</a>",
         {{"http://h/2", "b", 2}, {"http://h/1", "c", 3}}},
        {"NAME with blanks and a sign", "<a href=\"http://h/\" name=\"  +12\">x</a>", {{"http://h/", "x", 12}}},
        {"NAME negative", "<a href=\"http://h/\" name=\"-5\">x</a>", {{"http://h/", "x", -5}}},
        {"NAME out of range saturates", "<a href=\"http://h/\" name=\"99999999999999999999\">x</a>",
         {{"http://h/", "x", LONG_MAX}}},
        {"NAME not a number", "<a href=\"http://h/\" name=\"soon\">x</a>", {{"http://h/", "x", 0}}},
        {"a stray end tag adds nothing", "<a href=\"http://h/\" name=\"4\">x</a> between </a>",
         {{"http://h/", "x", 4}}},
        {"left open at the end", "<a href=\"http://h/\">open", {}},
    };
    for (const Case& c : cases) {
        // Each text runs whole and then one character at a time, so that tags, entities and line
        // ends are also split between blocks. The outcome must not depend on where a block ends.
        for (size_t piece : {0, 1}) {
            GlobalHistory_Free();
            Read(false, c.text, kFile, piece);
            EXPECT_EQ(History(), c.entries) << c.what << (piece ? ", a character at a time" : "");
        }
    }
}

TEST_F(HistoryTest, TheHotlistReaderTakesLinksWithText) {
    // The hotlist differs from the history in three ways: the first link with a given title wins,
    // a link with no text or only blanks is left out, and leading blanks are dropped while
    // trailing ones stay. Thus tab, line end, " one", tab, "two " becomes "one two ".
    struct Case {
        const char* what;
        std::string text;
        std::vector<Item> items;
    } cases[] = {
        {"two links with one text: the first",
         "<a href=\"http://h/1\">Same</a><a href=\"http://h/2\">Same</a>", {{"Same", "http://h/1"}}},
        {"600 characters cut at 512", "<a href=\"http://h/\">" + std::string(600, 'x') + "</a>",
         {{std::string(512, 'x'), "http://h/"}}},
        {"links without text are left out", "<a href=\"http://h/1\"></a><a href=\"http://h/2\">  </a>", {}},
        {"leading blanks dropped, tabs and line ends", "<a href=\"http://h/\">\t \r\n one\ttwo </a>",
         {{"one two ", "http://h/"}}},
        {"entities", "<a href=\"http://h/\">&lt;b&gt; &amp; &Auml;</a>", {{"<b> & \xC4", "http://h/"}}},
        {"only entities", "<a href=\"http://h/\">&amp;&amp;</a>", {{"&&", "http://h/"}}},
        {"NAME first: the file's own", "<a name=\"top\">Top</a>", {{"Top", kFile}}},
        {"NAME later: the address before", "<a href=\"sub/p.htm\">P</a><a name=\"n\">N</a>",
         {{"P", "file:///C|/etc/sub/p.htm"}, {"N", "file:///C|/etc/sub/p.htm"}}},
        {"an address with blanks trimmed", "<a href=\"  http://h/t  \">T</a>", {{"T", "http://h/t"}}},
    };
    for (const Case& c : cases) {
        for (size_t piece : {0, 1}) {
            Hotlist_Free();
            Read(true, c.text, kFile, piece);
            EXPECT_EQ(Hotlist(), c.items) << c.what << (piece ? ", a character at a time" : "");
        }
    }
}

TEST_F(HistoryTest, TheWritersFilesByteForByte) {
    // The times go in as 100, 300, 200 and come out as 300, 200, 100, so the writer sorts newest
    // first. A quote in an address is written as %22, since it would otherwise end the HREF.
    // Titles get entities for <, > and &, and an empty title is replaced by the address.
    GlobalHistory_Add("http://h/old", "Old", 100);
    GlobalHistory_Add("http://h/q?a=\"1\"", "a < b & c > d", 300);
    GlobalHistory_Add("http://h/new", "", 200);
    ASSERT_EQ(GlobalHistory_Write(Path("g.htm").c_str(), -1), 0);
    EXPECT_EQ(Slurp(Path("g.htm")),
              "<title>Global History</title>\n\n<h1>Global History Page</h1>\n"
              "<a href=\"http://h/q?a=%221%22\" name=\"300\">a &lt; b &amp; c &gt; d</a><p>\n"
              "<a href=\"http://h/new\" name=\"200\">http://h/new</a><p>\n"
              "<a href=\"http://h/old\" name=\"100\">Old</a><p>\n");

    // A recorded visit enters both histories, but the entries added above went to the global one
    // alone. The session file therefore holds just this link.
    History_RecordVisit("http://h/s", "S", 7);
    ASSERT_EQ(SessionHistory_Write(Path("s.htm").c_str(), "Sunday March 05, 1995  02:03:04 PM"), 0);
    EXPECT_EQ(Slurp(Path("s.htm")),
              "<title>Session History</title>\n\n<h1>Session History for Sunday March 05, 1995  02:03:04 PM</h1>\n"
              "<a href=\"http://h/s\" name=\"7\">S</a><p>\n");

    // Inserting into the table directly leaves out the file write that Hotlist_Add makes. The
    // title contains markup of its own and must come back as text, with its quotes left as they
    // are.
    Hash_Insert(&gHotlist, "x</a><a href=\"telnet://h/\">Home", "http://h/\"", 0);
    Hash_Insert(&gHotlist, "Plain", "http://h/p", 0);
    ASSERT_EQ(Hotlist_Write(Path("h.htm").c_str()), 0);
    EXPECT_EQ(Slurp(Path("h.htm")),
              "<title>Hotlist</title>\n\n<h1>Hotlist Page</h1>\n"
              "<a href=\"http://h/%22\">x&lt;/a&gt;&lt;a href=\"telnet://h/\"&gt;Home</a><p>\n"
              "<a href=\"http://h/p\">Plain</a><p>\n");

    // Deleting the last item leaves only the title and heading lines.
    Hash_DeleteAt(&gHotlist, 1);
    Hash_DeleteAt(&gHotlist, 0);
    ASSERT_EQ(Hotlist_Write(Path("h.htm").c_str()), 0);
    EXPECT_EQ(Slurp(Path("h.htm")), "<title>Hotlist</title>\n\n<h1>Hotlist Page</h1>\n");

    // The directory "none" does not exist, so the file cannot be opened and each writer must
    // return -1.
    EXPECT_EQ(GlobalHistory_Write((dir_ / "none" / "g.htm").string().c_str(), -1), -1);
    EXPECT_EQ(Hotlist_Write((dir_ / "none" / "h.htm").string().c_str()), -1);
    EXPECT_EQ(SessionHistory_Write((dir_ / "none" / "s.htm").string().c_str(), "d"), -1);
}

// What the writers write, the readers read back the same.
TEST_F(HistoryTest, ARoundTripKeepsTitleAddressAndTime) {
    // Covers the characters that writing has to change or keep: markup, letters above 127, runs of
    // blanks, quotes, and a negative time for a date before 1970.
    std::vector<Entry> table = {
        {"http://h/a?x=1&y=2", "<b> & </b>", 1000},
        {"http://h/caf\xE9", "Caf\xE9 d\xE9j\xE0 vu", 900},
        {"http://h/sp", "  blanks  around  ", 800},
        {"http://h/q\"uote", "\"quoted\"", 700},
        {"http://h/neg", "before 1970", -86400},
    };
    for (const Entry& e : table) GlobalHistory_Add(std::get<0>(e).c_str(), std::get<1>(e).c_str(), std::get<2>(e));
    ASSERT_EQ(GlobalHistory_Write(Path("g.htm").c_str(), -1), 0);
    GlobalHistory_Free();
    Read(false, Slurp(Path("g.htm")));
    std::vector<Entry> back = History();
    std::reverse(back.begin(), back.end());   // read oldest last; the file is newest first
    std::vector<Entry> expected = table;
    // The one lasting change: a quote in an address is written as %22 and is not turned back when
    // read.
    std::get<0>(expected[3]) = "http://h/q%22uote";
    std::reverse(expected.begin(), expected.end());
    // Sorting both sides makes this a comparison of contents only, so it says nothing about the
    // order of the entries.
    std::sort(back.begin(), back.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);

    for (const Entry& e : table) Hash_Insert(&gHotlist, std::get<1>(e).c_str(), std::get<0>(e).c_str(), 0);
    ASSERT_EQ(Hotlist_Write(Path("h.htm").c_str()), 0);
    Hotlist_Free();
    Read(true, Slurp(Path("h.htm")));
    std::vector<Item> items = Hotlist();
    // Stops the test on a wrong count, because the loop below indexes items by the table's
    // positions. That comparison also shows that the hotlist keeps its order through the file.
    ASSERT_EQ(items.size(), table.size());
    for (size_t i = 0; i < table.size(); i++) {
        std::string title = std::get<1>(table[i]);
        title.erase(0, title.find_first_not_of(' '));   // the hotlist drops leading blanks
        std::string address = i == 3 ? "http://h/q%22uote" : std::get<0>(table[i]);
        EXPECT_EQ(items[i], Item(title, address)) << i;
    }
}

// Age is counted in whole days: 30 days and 5 hours is 30 and stays under a limit of 30, while
// exactly 31 days is dropped. A time of 0 lies more than 9000 days back. A limit of 0 drops even
// the entry from the future, and -1 turns expiry off.
TEST_F(HistoryTest, ExpiryInWholeDays) {
    const long day = 86400;
    GlobalHistory_Add("http://h/future", "F", kNow + 5 * day);
    GlobalHistory_Add("http://h/30", "30", kNow - 30 * day - 5 * 3600);
    GlobalHistory_Add("http://h/31", "31", kNow - 31 * day);
    GlobalHistory_Add("http://h/none", "N", 0);
    struct Case {
        int days;
        std::vector<std::string> kept;
    } cases[] = {
        {30, {"http://h/future", "http://h/30"}},
        {0, {}},
        {-1, {"http://h/future", "http://h/30", "http://h/31", "http://h/none"}},
    };
    // The same table serves all three limits. The last one, -1, still finds four entries, so
    // expiry leaves entries out of the file without removing them from memory.
    for (const Case& c : cases) {
        ASSERT_EQ(GlobalHistory_Write(Path("g.htm").c_str(), c.days), 0);
        std::string text = Slurp(Path("g.htm"));
        std::vector<std::string> kept;
        // Collects the addresses in file order. Adding 6 skips the length of href=" and the text
        // up to the next quote is the address.
        for (size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1))
            kept.push_back(text.substr(at + 6, text.find('"', at + 6) - at - 6));
        EXPECT_EQ(kept, c.kept) << c.days;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // file begins with its heading even when no entry is kept.
        EXPECT_EQ(text.rfind("<title>Global History</title>\n\n<h1>Global History Page</h1>\n", 0), 0u);
    }
    // Newest first after a write, and the table keeps that order.
    EXPECT_EQ(std::get<0>(History()[0]), "http://h/future");
    EXPECT_EQ(std::get<0>(History()[3]), "http://h/none");
}

// A second visit to an address gives one entry at the end with the new title and time, and a null
// title is stored as the address. Both histories follow this rule, but deleting from the global
// one leaves the session's two entries in place.
TEST_F(HistoryTest, VisitsKeepOneEntryAtTheEnd) {
    History_RecordVisit("http://h/a", "First", 10);
    History_RecordVisit("http://h/b", nullptr, 20);
    History_RecordVisit("http://h/a", "Second", 30);
    std::vector<Entry> expected = {{"http://h/b", "http://h/b", 20}, {"http://h/a", "Second", 30}};
    EXPECT_EQ(History(), expected);
    ASSERT_EQ(Hash_Count(&gSessionHistory), 2);
    const char* address = nullptr;
    Hash_GetAt(&gSessionHistory, 1, &address, nullptr, nullptr);
    EXPECT_STREQ(address, "http://h/a");
    GlobalHistory_DeleteAt(0);
    EXPECT_EQ(History(), std::vector<Entry>({{"http://h/a", "Second", 30}}));
    EXPECT_EQ(Hash_Count(&gSessionHistory), 2);
}

TEST_F(HistoryTest, TheHotlistAddsUniqueTitles) {
    ConfigDir::set(dir_.string());
    int opened = 0;
    // The opener is a plain function pointer, so its lambda cannot capture a local. It reaches the
    // count through this static pointer, which is set again on each run.
    static int* counter;
    counter = &opened;
    History_SetFileOpen([](const char*, const char*) -> FILE* {
        (*counter)++;
        return nullptr;
    });
    AlertRecorder alerts;
    // An empty title is accepted as a title of its own. The return value is 1 for an added item
    // and 0 for a title already present, whose first address stays.
    EXPECT_EQ(Hotlist_Add("", "http://h/empty"), 1);
    EXPECT_EQ(Hotlist_Add("T", "http://h/t"), 1);
    EXPECT_EQ(Hotlist_Add("T", "http://h/other"), 0);
    Hotlist_Delete(0);
    EXPECT_EQ(Hotlist(), std::vector<Item>({{"T", "http://h/t"}}));
    // Every change rewrites the file; a failed write is told once and kept in memory.
    EXPECT_EQ(opened, 3);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find(dir_.string() + "\\hotlist.htm"), std::string::npos);
    ConfigDir::set("");
}

// The exit write goes to the configuration directory with the expiry setting; a
// failure is not told, and a directory too long for the name counts as no file.
TEST_F(HistoryTest, TheSavesGoToTheConfigurationDirectory) {
    static std::vector<std::string> paths;
    paths.clear();
    History_SetFileOpen([](const char* path, const char*) -> FILE* {
        paths.push_back(path);
        return nullptr;
    });
    AlertRecorder alerts;
    ConfigDir::set(dir_.string());
    GlobalHistory_Save();
    // The file is opened even though the history is empty, and the path is joined with a backslash
    // on each platform.
    EXPECT_EQ(paths, std::vector<std::string>{dir_.string() + "\\globhist.htm"});
    EXPECT_TRUE(alerts.shown().empty());

    // What it writes keeps History_Expire_Days.
    static std::string real;
    real = Path("saved.htm");
    // This opener ignores the path it is given and uses saved.htm, so the test can read the result
    // under a name it knows.
    History_SetFileOpen([](const char*, const char* mode) { return fopen(real.c_str(), mode); });
    GlobalHistory_Add("http://h/recent", "R", kNow - 10 * 86400);
    GlobalHistory_Add("http://h/stale", "S", kNow - 40 * 86400);
    // With a limit of 30 days the visit 10 days old is written and the one 40 days old is not.
    gPrefs.historyExpireDays = 30;
    GlobalHistory_Save();
    std::string saved = Slurp(real);
    EXPECT_NE(saved.find("http://h/recent"), std::string::npos);
    EXPECT_EQ(saved.find("http://h/stale"), std::string::npos);
    History_SetFileOpen([](const char* path, const char*) -> FILE* {
        paths.push_back(path);
        return nullptr;
    });

    // 250 characters plus the 13 of \globhist.htm make 263, and \hotlist.htm makes 262. Both saves
    // must give up before they try to open a file, and neither shows an alert, unlike a hotlist
    // write whose open fails.
    std::string longDir(250, 'd');
    ConfigDir::set(longDir);
    paths.clear();
    GlobalHistory_Save();
    Hotlist_Save();
    EXPECT_TRUE(paths.empty());
    EXPECT_TRUE(alerts.shown().empty());
    ConfigDir::set("");
    GlobalHistory_Save();   // no directory at all
    EXPECT_TRUE(paths.empty());
}

TEST_F(HistoryTest, TheSessionSaveAsksForAName) {
    // Supplies a fixed local time, so the result does not depend on the time zone. The year counts
    // from 1900 and the month from 0, so 95, 2 and 5 give March 5, 1995, and hour 14 is printed as
    // 02 PM.
    Clock_SetLocalTime([](time_t, struct tm* out) {
        memset(out, 0, sizeof *out);
        out->tm_year = 95;
        out->tm_mon = 2;
        out->tm_mday = 5;
        out->tm_wday = 0;
        out->tm_hour = 14;
        out->tm_min = 3;
        out->tm_sec = 4;
        return 0;
    });
    static std::string proposed, path;
    path = Path("session.htm");
    // The name buffer carries the proposal in and the chosen path out. Returning 1 accepts it, and
    // the copy is limited to the buffer's size. The proposed HS030595.HTM is built from month, day
    // and two-digit year.
    HTSaveAsAsker previous = HTFWriter_setSaveAsAsker([](void*, const char*, char* name, int filter, const char* title) {
        proposed = std::string(name) + "|" + std::to_string(filter) + "|" + title;
        snprintf(name, FWRITER_NAME_SIZE, "%s", path.c_str());
        return 1;
    });
    History_RecordVisit("http://h/a", "A", 1);
    AlertRecorder alerts;
    SessionHistory_Save();
    EXPECT_EQ(proposed, "HS030595.HTM|1|Save Session History");
    EXPECT_NE(Slurp(path).find("<h1>Session History for Sunday March 05, 1995  02:03:04 PM</h1>"),
              std::string::npos);
    EXPECT_TRUE(alerts.shown().empty());

    // The chosen directory does not exist. As the user asked for this save, the failure is told
    // once, with the path in the text.
    path = (dir_ / "none" / "s.htm").string();
    SessionHistory_Save();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_NE(alerts.shown()[0].text.find(path), std::string::npos);

    // Cancel writes nothing and tells nothing.
    HTFWriter_setSaveAsAsker(nullptr);
    SessionHistory_Save();
    EXPECT_EQ(alerts.shown().size(), 1u);
    // The asker and the local time are not part of the fixture's TearDown, so this test has to put
    // them back itself.
    HTFWriter_setSaveAsAsker(previous);
    Clock_SetLocalTime(nullptr);
}

// Bad files end without a crash and with what can be had.
TEST_F(HistoryTest, BadFilesAreSurvived) {
    // One mebibyte of noise computed from the index, so each run gets the same bytes. Reaching the
    // end is the whole check for both readers.
    std::string garbage(1 << 20, '\0');
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    Read(false, garbage);
    Read(true, garbage);

    std::string same;
    // One title under 100000 addresses shows the two keys at scale: the hotlist keeps the first
    // link only, while the history keeps them all.
    for (int i = 0; i < 100000; i++) same += "<a href=\"http://h/" + std::to_string(i) + "\">One</a>\n";
    Read(true, same);
    EXPECT_EQ(Hotlist(), std::vector<Item>({{"One", "http://h/0"}}));
    GlobalHistory_Free();
    Read(false, same);
    EXPECT_EQ(Hash_Count(&gGlobalHistory), 100000);

    std::string longHref = "http://h/" + std::string(5000, 'h');
    GlobalHistory_Free();
    // The first link is complete, and its address is cut to HISTORY_HREF - 1 characters. The
    // second breaks off inside its HREF and must add no entry.
    Read(false, "<a href=\"" + longHref + "\">L</a><a href=\"" + longHref);
    ASSERT_EQ(Hash_Count(&gGlobalHistory), 1);
    EXPECT_EQ(std::get<0>(History()[0]), longHref.substr(0, HISTORY_HREF - 1));
}

}  // namespace
