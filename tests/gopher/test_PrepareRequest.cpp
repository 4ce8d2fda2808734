// Request preparation over fake services: for each type, viewer record, dialog answer
// and file probe, the copy handed on, the boxes shown, the calls made and the result;
// the chosen item never changes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gopher/GopherItem.h"
#include "gopher/GopherServices.h"
#include "GopherCoreTest.h"

namespace {

// Stands in for the program around a request and writes most calls into one log, so that a row
// checks which dialogs and boxes appear, and in what order, by comparing a single string. A row's
// setup fills the answers, PrepareRequest runs against them through the installed services
// pointer, and the item it hands on is kept for inspection. File probes and the record lookup
// leave no trace in the log; their effect shows in the file name. The tests put the previous
// services back after each call, because the pointer outlives the fake.
class FakeServices : public GopherServices {
public:
    // Set by a row.
    bool haveRecord = true;
    // Given out for whatever type is asked, and copied even when haveRecord is false; only the
    // return value then says that there is none.
    GopherViewerRecord record;
    bool dirExists = true;
    // Three independent sets of full paths. A locked file must be listed in existing too, or
    // FileExists denies it.
    std::set<std::string> existing, locked, downloading;
    // Used up from the front, one for each call. Once the list is empty every further call
    // cancels, so a chooser that is asked too often cannot loop for ever.
    std::vector<std::string> chooserAnswers;   // "" cancels, "path|title"
    bool csoOk = true, searchOk = true;
    std::string searchWords = "cats";

    // What happened.
    std::string log;
    std::unique_ptr<CGopherItem> opened;

    void OpenItem(CGopherItem* item) override
    {
        log += "open;";
        // The fake takes ownership, so the item must come from new and is freed together with the
        // fake or by a second open.
        opened.reset(item);
    }
    // No row expects a history or bookmark entry, so a call to either of these makes the row's log
    // differ.
    void AddToHistory(const CGopherItem&) override { log += "history;"; }
    void AddBookmark(const CGopherItem&) override { log += "bookmark;"; }
    BOOL IsDownloadFileInUse(const CString& path) override { return downloading.count(S(path)) > 0; }
    BOOL GetViewerRecord(char, GopherViewerRecord& r) override
    {
        r = record;
        return haveRecord;
    }
    BOOL DirectoryExists(const CString&) override { return dirExists; }
    BOOL FileExists(const CString& path) override { return existing.count(S(path)) > 0; }
    // A file that does not exist cannot be opened either, so false alone does not mean that it is
    // in use.
    BOOL CanOpenExclusive(const CString& path) override { return existing.count(S(path)) && !locked.count(S(path)); }
    BOOL ChooseFile(const CString& title, const CString& startDir, const CString& proposed, const CString& filter,
                    CString& path, CString& fileTitle) override
    {
        log += "choose(" + S(title) + "," + S(startDir) + "," + S(proposed) + "," + S(filter) + ");";
        if (chooserAnswers.empty())
            return FALSE;
        std::string answer = chooserAnswers.front();
        chooserAnswers.erase(chooserAnswers.begin());
        if (answer.empty())
            return FALSE;
        // "E:\\mine.txt|mine.txt" gives the path before the bar and the title after it. "E:\\|"
        // gives a path with an empty title, which is how a row chooses a directory without a file.
        size_t bar = answer.find('|');
        path = C(answer.substr(0, bar));
        fileTitle = C(answer.substr(bar + 1));
        return TRUE;
    }
    BOOL PromptCsoQuery(GopherCsoFields& f) override
    {
        log += "cso;";
        // Filled in on cancel too, so the cancel row proves that the result decides and not the
        // fields. Address and email stay empty and must not appear in the query.
        f.name = "Ann";
        f.phone = "42";
        return csoOk;
    }
    BOOL PromptSearchWords(CString& words) override
    {
        log += "search;";
        // Also set on cancel. With the default words the selector "/s\tdogs" has to become
        // "/s\tcats", the old words being replaced.
        words = C(searchWords);
        return searchOk;
    }
    int MessageBox(const CString& text, const CString& caption, unsigned type) override
    {
        std::string t = S(text);
        // Long texts are cut to 40 characters and three dots, so rows fix only how a message
        // begins. A text of exactly 40 stays whole.
        if (t.size() > 40)
            t = t.substr(0, 40) + "...";
        // The type is logged in decimal: 0x2010 appears as 8208.
        log += "box(" + t + "," + S(caption) + "," + std::to_string(type) + ");";
        return 1;
    }
};

// Display, host and port are the same in every row; only type and selector vary, and the expected
// file names come from the selector.
CGopherItem Item(char type, const char* selector)
{
    CGopherItem item;
    item.SetType(type);
    item.SetDisplay("Chosen");
    item.SetSelector(selector);
    item.SetHost("gopher.example.org");
    item.SetPort(70);
    return item;
}

// What the chooser must be given for type 0 with the extension TXT: the type's name and pattern
// first, then all files.
const char* const kFilterTxt = "Text Document (*.TXT) |*.TXT | All Files (*.*) |*.* ||";

}  // namespace

TEST(PrepareRequest, Table)
{
    const unsigned stop = 0x2010;
    struct Row {
        const char* what;
        char type;
        const char* selector;
        // Lambdas without captures convert to this plain pointer, so a row can change nothing but
        // the fake it is passed.
        void (*setup)(FakeServices&);
        BOOL result;
        // Null in rows that expect FALSE. The loop leaves such a row before reading it, since a
        // null must not be compared as a string.
        const char* selectorSent;   // of the copy handed on
        const char* fileName;
        std::string log;
    } rows[] = {
        {"menu", '1', "/m", [](FakeServices&) {}, TRUE, "/m", "", "open;"},
        {"redundant menu", '+', "/m", [](FakeServices&) {}, TRUE, "/m", "", "open;"},
        {"error line", '3', "", [](FakeServices&) {}, TRUE, "", "", "open;"},
        {"text, built-in viewer", '0', "/a.txt", [](FakeServices& s) { s.record.useViewer = TRUE; }, TRUE, "/a.txt", "",
         "open;"},
        {"text, no record", '0', "/a.txt", [](FakeServices& s) { s.haveRecord = false; }, TRUE, "/a.txt", "", "open;"},
        {"text to a configured directory", '0', "/pub/readme.txt",
         [](FakeServices& s) {
             // The name is the last part of the selector with its extension replaced by the
             // record's: "/pub/readme.txt" gives readme.TXT, joined to the directory with a
             // backslash.
             s.record.dir = "C:\\TEMP";
             s.record.ext = "TXT";
         },
         TRUE, "/pub/readme.txt", "C:\\TEMP\\readme.TXT", "open;"},
        {"directory ending in a backslash", '9', "/f.bin",
         [](FakeServices& s) {
             // The directory already ends in a backslash, so no second one may be added.
             s.record.dir = "C:\\";
             s.record.ext = "BIN";
         },
         TRUE, "/f.bin", "C:\\f.BIN", "open;"},
        {"no directory", 'g', "/pic.gif", [](FakeServices& s) { s.record.ext = "GIF"; }, TRUE, "/pic.gif", "pic.GIF",
         "open;"},
        {"binary without a record", '9', "/f", [](FakeServices& s) { s.haveRecord = false; }, FALSE, nullptr, nullptr,
         ""},
        {"existing file, free: overwritten", '0', "/r.txt",
         [](FakeServices& s) {
             s.record.dir = "D:\\IN";
             s.record.ext = "TXT";
             s.existing = {"D:\\IN\\r.TXT"};
         },
         TRUE, "/r.txt", "D:\\IN\\r.TXT", "open;"},
        {"existing file locked: next name", '0', "/r.txt",
         [](FakeServices& s) {
             s.record.dir = "D:\\IN";
             s.record.ext = "TXT";
             // r.TXT is locked, so its last character gives way to 1. 1.TXT exists as well but is
             // free, and a free file may be overwritten, so the search ends there.
             s.existing = {"D:\\IN\\r.TXT", "D:\\IN\\1.TXT"};
             s.locked = {"D:\\IN\\r.TXT"};
         },
         TRUE, "/r.txt", "D:\\IN\\1.TXT", "open;"},
        {"file being downloaded: next name", '0', "/",
         [](FakeServices& s) {
             s.record.dir = "D:\\IN";
             s.record.ext = "TXT";
             s.existing = {"D:\\IN\\GO0.TXT", "D:\\IN\\GO1.TXT"};
             // A selector without a name starts at GO0. Neither file is locked, so only the check
             // for running downloads can push the name on to GO2.
             s.downloading = {"D:\\IN\\GO0.TXT", "D:\\IN\\GO1.TXT"};
         },
         TRUE, "/", "D:\\IN\\GO2.TXT", "open;"},
        {"every name taken", '0', "/",
         [](FakeServices& s) {
             s.record.ext = "TXT";
             // Takes all 36 names from GO0 to GOZ. The comma joins the two inserts into one
             // statement, so both belong to the loop without braces.
             for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
                 s.existing.insert(std::string("GO") + c + ".TXT"), s.locked.insert(std::string("GO") + c + ".TXT");
         },
         FALSE, nullptr, nullptr, "box(No free file name could be found for the...,Gopher Error," + std::to_string(stop) + ");"},
        {"prompt, OK", '0', "/pub/readme.txt",
         [](FakeServices& s) {
             s.record.dir = "C:\\DL";
             s.record.ext = "TXT";
             s.record.prompt = TRUE;
             // The chosen path is used as it stands; the record's extension is not forced on it.
             s.chooserAnswers = {"E:\\mine.txt|mine.txt"};
         },
         TRUE, "/pub/readme.txt", "E:\\mine.txt",
         std::string("choose(Download File As,C:\\DL,readme.TXT,") + kFilterTxt + ");open;"},
        {"prompt, cancel", '0', "/x",
         [](FakeServices& s) {
             s.record.ext = "TXT";
             s.record.prompt = TRUE;
         },
         FALSE, nullptr, nullptr, std::string("choose(Download File As,,x.TXT,") + kFilterTxt + ");"},
        {"prompt, OK without a file title", '0', "/x",
         [](FakeServices& s) {
             s.record.ext = "TXT";
             s.record.prompt = TRUE;
             // An empty title ends the request without a box and without asking again.
             s.chooserAnswers = {"E:\\|"};
         },
         FALSE, nullptr, nullptr, std::string("choose(Download File As,,x.TXT,") + kFilterTxt + ");"},
        {"prompt, chosen file in use, asked again", '0', "/x",
         [](FakeServices& s) {
             s.record.ext = "TXT";
             s.record.prompt = TRUE;
             s.existing = {"E:\\x.TXT"};
             s.locked = {"E:\\x.TXT"};
             s.chooserAnswers = {"E:\\x.TXT|x.TXT", "E:\\other.txt|other.txt"};
         },
         TRUE, "/x", "E:\\other.txt",
         std::string("choose(Download File As,,x.TXT,") + kFilterTxt + ");box(The file name you chose is the name of a...,Gopher Error," +
             std::to_string(stop) + ");choose(Download File As,,1.TXT," + kFilterTxt + ");open;"},
        {"missing directory", 'I', "/p",
         [](FakeServices& s) {
             s.record.dir = "Q:\\NONE";
             s.record.ext = "GIF";
             // The chooser opens although the record does not ask for a prompt, and it gets
             // neither a title nor the missing directory as its start.
             s.dirExists = false;
             s.chooserAnswers = {"C:\\p.GIF|p.GIF"};
         },
         TRUE, "/p", "C:\\p.GIF",
         "box(Your pre-configured directory of Q:\\NONE...,Gopher Error," + std::to_string(stop) +
             ");choose(,,p.GIF,Image file (*.GIF) |*.GIF | All Files (*.*) |*.* ||);open;"},
        {"CSO, OK", '2', "", [](FakeServices&) {}, TRUE, "query name=\"Ann\" phone=\"42\" \nquit\n", "", "cso;open;"},
        {"CSO, cancel", '2', "", [](FakeServices& s) { s.csoOk = false; }, FALSE, nullptr, nullptr, "cso;"},
        {"search, OK", '7', "/s", [](FakeServices&) {}, TRUE, "/s\tcats", "", "search;open;"},
        {"search from the history", '7', "/s\tdogs", [](FakeServices&) {}, TRUE, "/s\tcats", "", "search;open;"},
        {"search, cancel", '7', "/s", [](FakeServices& s) { s.searchOk = false; }, FALSE, nullptr, nullptr, "search;"},
        {"search, no words", '7', "/s", [](FakeServices& s) { s.searchWords = ""; }, FALSE, nullptr, nullptr,
         "search;"},
        {"telnet", '8', "login guest", [](FakeServices&) {}, TRUE, "login guest", "",
         "box(Host:\t\tgopher.example.org\r\nPort:\t\t70\r\nDe...,Telnet Connection Information,8192);open;"},
        {"tn3270", 'T', "", [](FakeServices&) {}, TRUE, "", "",
         "box(Host:\t\tgopher.example.org\r\nPort:\t\t70\r\nDe...,TN3270 Connection Information,8192);open;"},
    };
    for (const Row& r : rows) {
        FakeServices services;
        r.setup(services);
        GopherServices* previous = SetGopherServices(&services);
        // Being const, the item also makes the compiler check that PrepareRequest can be called on
        // an item it may not change.
        const CGopherItem chosen = Item(r.type, r.selector);
        CGopherItem untouched(chosen);
        EXPECT_EQ(r.result, chosen.PrepareRequest()) << r.what;
        // Restored before the first ASSERT, which may leave the function; the global pointer would
        // otherwise point at a destroyed fake.
        SetGopherServices(previous);
        EXPECT_EQ(r.log, services.log) << r.what;
        // IsEqual ignores the file name, so that is checked separately: a name that was worked out
        // belongs to the copy alone.
        EXPECT_TRUE(chosen.IsEqual(untouched) && chosen.GetFileName().IsEmpty()) << r.what;
        if (!r.result) {
            EXPECT_EQ(nullptr, services.opened) << r.what;
            continue;
        }
        ASSERT_NE(nullptr, services.opened) << r.what;
        EXPECT_EQ(r.selectorSent, S(services.opened->GetSelector())) << r.what;
        EXPECT_EQ(r.fileName, S(services.opened->GetFileName())) << r.what;
        EXPECT_EQ(r.type, services.opened->GetType()) << r.what;
        EXPECT_EQ("gopher.example.org", S(services.opened->GetHost())) << r.what;
    }
}

TEST(PrepareRequest, NoServicesNoRequest)
{
    GopherServices* previous = SetGopherServices(nullptr);
    // A menu needs no dialog or file and succeeds in the table above, so FALSE here can only come
    // from the missing services.
    EXPECT_FALSE(Item('1', "/").PrepareRequest());
    SetGopherServices(previous);
}
