// Reading brovia.ini into the preferences, natively through the INI reader and under
// Wine through the real profile API, from the same fixtures; and what is written back.
#include "browser/shell/Preferences.h"

#include <gtest/gtest.h>

#include <string.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/shell/PrefsPaths.h"
#include "platform/profile/PrivateProfile.h"
#include "PrefsTestFiles.h"

namespace {

// Checks how INI text becomes fields of Preferences, and which keys and values go back. Most tests
// create a Read, which points the profile functions at a fixture or a freshly written file, sets
// the defaults and reads over them, so a field without a key shows its default. Tables then list
// text and expected field side by side. The write tests either put a recording store in place of
// the real one or write a file and read it back into changed preferences. Colours are compared as
// packed numbers with red in the lowest byte.
uint32_t Rgb(int r, int g, int b) { return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16); }

// The preferences after defaults and a read of `path`.
class Read {
public:
    // The order matters: the structure is cleared first, the file is selected before anything
    // reads it, and the defaults go in before Prefs_Read, which replaces what the file supplies.
    explicit Read(const std::string& path) {
        memset(&prefs, 0, sizeof prefs);
        UseIni(path);
        Prefs_SetDefaults(&prefs);
        Prefs_Read(&prefs);
    }
    // Frees what the read allocated, so each table row starts with a new object and no menu items
    // or viewers are carried over.
    ~Read() { Prefs_Free(&prefs); }
    Preferences prefs;
};

// Lists the menu in its stored order. A null address becomes an empty string, because std::string
// cannot be built from a null pointer.
std::vector<std::pair<std::string, std::string>> CustomItems(const Preferences& prefs) {
    std::vector<std::pair<std::string, std::string>> items;
    for (int32_t i = 0; i < Hash_Count(&prefs.customMenu); i++) {
        const char *title, *url;
        Hash_GetAt(&prefs.customMenu, i, &title, &url, nullptr);
        items.emplace_back(title, url ? url : "");
    }
    return items;
}

// Serves two tests: reading a missing file, and reading back defaults that were written. A new
// default therefore has to hold in both. The row text only labels a failure.
void ExpectDefaults(const Preferences& p, const std::string& row) {
    EXPECT_EQ(p.displayInlineImages, 1) << row;
    EXPECT_EQ(p.linkFontBits, 4) << row;
    EXPECT_STREQ(p.proxyServer, "") << row;
    EXPECT_STREQ(p.newsServer, "") << row;
    EXPECT_EQ(p.documentCacheSize, 4) << row;
    EXPECT_EQ(p.imageCacheSize, 50) << row;
    EXPECT_EQ(p.visitedHorizonDays, 1) << row;
    EXPECT_STREQ(p.defaultStyleSheet, "MixedMedium") << row;
    EXPECT_EQ(p.historyExpireDays, 30) << row;
    EXPECT_STREQ(p.homePage, "initial.htm") << row;
    EXPECT_EQ(p.linkColor, Rgb(0, 0, 255)) << row;
    EXPECT_EQ(p.visitedLinkColor, Rgb(0, 128, 128)) << row;
    EXPECT_STREQ(p.noProxyHosts, "") << row;
    EXPECT_EQ(p.customMenuEnabled, 0) << row;
    EXPECT_EQ(p.saveSessionHistoryOnExit, 0) << row;
    EXPECT_EQ(p.useTemporaryFiles, 0) << row;
    EXPECT_STREQ(p.tempDirectory, "") << row;
    EXPECT_EQ(p.deleteTempFilesOnExit, 1) << row;
    EXPECT_FLOAT_EQ(p.pageSetup.marginLeft, 0.75f) << row;
    EXPECT_FLOAT_EQ(p.pageSetup.marginTop, 0.75f) << row;
    EXPECT_FLOAT_EQ(p.pageSetup.marginRight, 0.75f) << row;
    EXPECT_FLOAT_EQ(p.pageSetup.marginBottom, 0.75f) << row;
    EXPECT_STREQ(p.pageSetup.headerLeft, "&w") << row;
    EXPECT_STREQ(p.pageSetup.headerRight, "Page &p of &P") << row;
    EXPECT_STREQ(p.pageSetup.footerLeft, "&D") << row;
    EXPECT_STREQ(p.pageSetup.footerRight, "&t") << row;
    EXPECT_STREQ(p.helpFile, "topics.htm") << row;
    EXPECT_EQ(p.useAlternativeWinsock, 0) << row;
    EXPECT_EQ(p.greyBackground, 0) << row;
    EXPECT_EQ(p.documentWindowWidth, 500) << row;
    EXPECT_EQ(p.documentWindowHeight, 400) << row;
    EXPECT_STREQ(p.hotlistFile, "hotlist.htm") << row;
    EXPECT_EQ(p.toolbarButtonSize, 32) << row;
    EXPECT_EQ(p.toolbarButtonCount, 10) << row;
    EXPECT_EQ(p.viewers, nullptr) << row;
    EXPECT_STREQ(p.mailCommand, "") << row;
    EXPECT_STREQ(p.telnetCommand, "") << row;
}

// Pairs a fixture file with the checks for it, so a new file needs just one more row.
struct FileRow {
    const char* name;
    std::function<void(const Preferences&)> check;
};

}  // namespace

// Switches are on for words such as TRUE, and anything not recognised is off, including "1" and
// "on". That holds even where the default is on, so deleteTempFilesOnExit goes from 1 to 0.
TEST(Preferences, FixtureFilesGiveTheseFields) {
    const FileRow rows[] = {
        {"missing.ini", [](const Preferences& p) { ExpectDefaults(p, "missing file"); }},
        {"switches.ini",
         [](const Preferences& p) {
             EXPECT_EQ(p.displayInlineImages, 1) << "TRUE is on";
             EXPECT_EQ(p.deleteTempFilesOnExit, 0) << "1 is off";
             // The underline is held as font bits, not as a flag: 4 when on, as in the defaults,
             // and 0 when off.
             EXPECT_EQ(p.linkFontBits, 0) << "No clears the underline";
             EXPECT_EQ(p.saveSessionHistoryOnExit, 1);
             EXPECT_EQ(p.greyBackground, 1);
             EXPECT_EQ(p.useTemporaryFiles, 1);
             EXPECT_EQ(p.useAlternativeWinsock, 0) << "on is off";
         }},
        {"values.ini",
         [](const Preferences& p) {
             EXPECT_STREQ(p.tempDirectory, "C:\\TMP");
             EXPECT_STREQ(p.helpFile, "help.htm");
             EXPECT_STREQ(p.hotlistFile, "my hotlist.htm");
             EXPECT_STREQ(p.homePage, "http://h/x");
             EXPECT_EQ(p.visitedHorizonDays, 16);
             EXPECT_EQ(p.historyExpireDays, -3);
             EXPECT_STREQ(p.defaultStyleSheet, "SmallSerif");
             EXPECT_STREQ(p.newsServer, "news.example");
             EXPECT_STREQ(p.proxyServer, "http://proxy:8080/");
             EXPECT_STREQ(p.noProxyHosts, "localhost, .local");
             EXPECT_EQ(p.documentCacheSize, 0);
             EXPECT_EQ(p.imageCacheSize, 0);
             EXPECT_EQ(p.documentWindowWidth, 640);
             EXPECT_EQ(p.documentWindowHeight, 1215752191);
             EXPECT_FLOAT_EQ(p.pageSetup.marginLeft, 1.5f);
             EXPECT_FLOAT_EQ(p.pageSetup.marginTop, 0.0f);
             EXPECT_FLOAT_EQ(p.pageSetup.marginRight, 0.0f);
             EXPECT_FLOAT_EQ(p.pageSetup.marginBottom, 0.75f);
             EXPECT_STREQ(p.pageSetup.headerLeft, "&t");
             EXPECT_STREQ(p.pageSetup.headerRight, "Page &p of &P");
             EXPECT_STREQ(p.pageSetup.footerRight, "");
             EXPECT_STREQ(p.mailCommand, "mailer.exe %s");
             EXPECT_STREQ(p.telnetCommand, "tel.exe");
             EXPECT_EQ(p.customMenuEnabled, 0);
         }},
        {"custom.ini",
         [](const Preferences& p) {
             EXPECT_EQ(p.customMenuEnabled, 1);
             EXPECT_STREQ(p.customMenuName, "URL");
             std::vector<std::pair<std::string, std::string>> want = {
                 {"One", "http://h/1"}, {"-", ""}, {"http://h/untitled", "http://h/untitled"}};
             // Items 6 to 32 give 27 entries, which with the three above makes 30 from 32 items.
             // An item without a title uses its address as the title.
             for (int i = 6; i <= 32; i++)
                 want.emplace_back("Item" + std::to_string(i), "http://h/" + std::to_string(i));
             EXPECT_EQ(CustomItems(p), want) << "32 items read, one separator, repeated title dropped";
         }},
        {"viewers.ini",
         [](const Preferences& p) {
             struct Want {
                 const char *type, *command, *suffixes, *encoding, *description;
             } want[] = {
                 {"application/x-thing", "thing -x %", ".thg,.th", "7bit", "A Thing"},
                 {"video/mpeg", "mplayer %s", "", "binary", "video/mpeg"},
                 {"image/gif", "xv %s", "", "binary", "image/gif"},
             };
             const ViewerRecord* v = p.viewers;
             // Walks the expected rows and the linked list in step, so the order of the viewers is
             // checked as well. The assertion stops the walk before a list that is too short is
             // followed through a null pointer.
             for (const Want& w : want) {
                 ASSERT_NE(v, nullptr) << w.type;
                 EXPECT_STREQ(HTAtom_string(v->mimeType), w.type);
                 EXPECT_STREQ(v->command, w.command) << w.type;
                 EXPECT_STREQ(v->suffixes, w.suffixes) << w.type;
                 EXPECT_STREQ(HTAtom_string(v->encoding), w.encoding) << w.type;
                 EXPECT_STREQ(v->description, w.description) << w.type;
                 v = v->next;
             }
             EXPECT_EQ(v, nullptr) << "an empty TYPE3 ends the list";
         }},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one pass only, so the preferences are freed before the next file is read.
        Read read(Fixture(row.name));
        row.check(read.prefs);
    }
}

TEST(Preferences, ColoursAndCountsFromOneLineFiles) {
    // A colour component that is missing or outside 0 to 255 keeps the default's value, and the
    // default is 0,0,255. So 300,20,-1 gives 0,20,255, and 1,2 gives 1,2,255. Blanks around a
    // number are ignored. For the menu, a count that is negative or no number gives no items.
    struct Row {
        const char* ini;
        uint32_t link;
        size_t customItems;
    } rows[] = {
        {"[Settings]\nAnchor Color=300,20,-1\n", Rgb(0, 20, 255), 0},
        {"[Settings]\nAnchor Color=a,b\n", Rgb(0, 0, 255), 0},
        {"[Settings]\nAnchor Color=99999999999,0,0\n", Rgb(0, 0, 0), 0},
        {"[Settings]\nAnchor Color=1,2\n", Rgb(1, 2, 255), 0},
        {"[Settings]\nAnchor Color=,,,\n", Rgb(0, 0, 255), 0},
        {"[Settings]\nAnchor Color= 10, 20 ,30\n", Rgb(10, 20, 255), 0},
        {"[Settings]\nAnchor Color=255,255,255\n", Rgb(255, 255, 255), 0},
        {"[Settings]\nAnchor Color=\n", Rgb(0, 0, 255), 0},
        {"[Custom_URL_Menu]\nEnable=TRUE\nCount=abc\nTitle_1=A\nURL_1=u\n", Rgb(0, 0, 255), 0},
        {"[Custom_URL_Menu]\nEnable=yes\nCount=-5\nTitle_1=A\nURL_1=u\n", Rgb(0, 0, 255), 0},
        {"[Custom_URL_Menu]\nEnable=yes\nCount=99999999999\nTitle_1=A\nURL_1=u\n", Rgb(0, 0, 255), 2},
        {"[Custom_URL_Menu]\nEnable=yes\nCount=2\nURL_1=\nURL_2=\n", Rgb(0, 0, 255), 1},
    };
    // Numbers the files so that each row reads one of its own and not the text of an earlier row.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ini);
        Read read(WriteIni("one_line_" + std::to_string(n++) + ".ini", row.ini));
        EXPECT_EQ(read.prefs.linkColor, row.link);
        // None of the rows sets the visited colour, so it must keep its default whatever happens
        // to the link colour.
        EXPECT_EQ(read.prefs.visitedLinkColor, Rgb(0, 128, 128));
        // The item count is compared only when the menu is on, so the 0 in the colour rows is just
        // a filler. Items with neither title nor address share one empty title and count once: the
        // huge count gives A plus that one, or 2, and two empty items give 1.
        if (read.prefs.customMenuEnabled) {
            EXPECT_EQ((size_t)Hash_Count(&read.prefs.customMenu), row.customItems);
        }
    }
}

TEST(Preferences, ValuesOneLongerThanTheirLimitAreCutAtIt) {
    // The limit is the number of characters that survive, without the closing NUL. The function
    // picks the field in which the value must arrive.
    struct Limit {
        const char *section, *key;
        size_t limit;
        std::function<const char*(const Preferences&)> field;
    } limits[] = {
        {"Services", "Proxy_Server", 1023, [](const Preferences& p) { return p.proxyServer; }},
        {"Services", "NNTP_Server", 255, [](const Preferences& p) { return p.newsServer; }},
        {"Styles", "Default_Style_Sheet", 255, [](const Preferences& p) { return p.defaultStyleSheet; }},
        {"Main", "Home Page", 1023, [](const Preferences& p) { return p.homePage; }},
        {"Services", "No_Proxy", 1023, [](const Preferences& p) { return p.noProxyHosts; }},
        {"Main", "Temp_Directory", 259, [](const Preferences& p) { return p.tempDirectory; }},
        {"Main", "Help_File", 259, [](const Preferences& p) { return p.helpFile; }},
        {"Main", "Hotlist_File", 259, [](const Preferences& p) { return p.hotlistFile; }},
        {"PageSetup", "header_left", 63, [](const Preferences& p) { return p.pageSetup.headerLeft; }},
        {"PageSetup", "header_right", 63, [](const Preferences& p) { return p.pageSetup.headerRight; }},
        {"PageSetup", "footer_left", 63, [](const Preferences& p) { return p.pageSetup.footerLeft; }},
        {"PageSetup", "footer_right", 63, [](const Preferences& p) { return p.pageSetup.footerRight; }},
        {"Helpers", "mailto", 259, [](const Preferences& p) { return p.mailCommand; }},
        {"Helpers", "telnet", 259, [](const Preferences& p) { return p.telnetCommand; }},
        {"Custom_URL_Menu", "Name", 254, [](const Preferences& p) { return p.customMenuName; }},
    };
    // One section header each: only the first section of a name is read.
    std::vector<std::pair<std::string, std::string>> sections;
    char letter = 'a';
    for (const Limit& l : limits) {
        // Each value is one character too long and is made of its own letter, from a to o over the
        // 15 rows. A value that lands in the wrong field then shows by its letter and not just by
        // its length.
        std::string line = std::string(l.key) + "=" + std::string(l.limit + 1, letter++) + "\n";
        // Looks for a section that was already started and adds the line there. A new section is
        // begun only when none has that name, so that no line ends up in a repeated section.
        bool found = false;
        for (auto& s : sections)
            if (s.first == l.section) s.second += line, found = true;
        if (!found) sections.emplace_back(l.section, line);
    }
    std::string ini;
    for (auto& s : sections) {
        ini += "[" + s.first + "]\n" + s.second;
        // The menu's items are read only when it is enabled and has a count, so these keys join
        // its name here. The title and the address are again one character over their limits of
        // 254 and 1023.
        if (s.first == "Custom_URL_Menu")
            ini += "Enable=yes\nCount=1\nTitle_1=" + std::string(255, 'T') + "\nURL_1=" +
                   std::string(1024, 'U') + "\n";
    }
    // The type is written with 63 characters, but the keys below use 62. They are found only if
    // the type was cut to 62 before it was used to look up its command, suffixes, encoding and
    // description.
    ini += "[Viewers]\nTYPE0=" + std::string(63, 't') + "\n";
    std::string type(62, 't');
    ini += type + "=" + std::string(260, 'c') + "\n";
    ini += "[Suffixes]\n" + type + "=" + std::string(255, 's') + "\n";
    ini += "[Encodings]\n" + type + "=" + std::string(31, 'e') + "\n";
    ini += "[MIME_Descriptions]\n" + type + "=" + std::string(64, 'd') + "\n";
    Read read(WriteIni("limits.ini", ini));
    // Starts the letters again. The loop must go through the limits in the same order as the one
    // that wrote them.
    letter = 'a';
    for (const Limit& l : limits) {
        EXPECT_EQ(std::string(l.field(read.prefs)), std::string(l.limit, letter++)) << l.key;
    }
    // Custom URL items: title at 254, address at 1023.
    ASSERT_EQ(Hash_Count(&read.prefs.customMenu), 1);
    EXPECT_EQ(CustomItems(read.prefs)[0],
              std::make_pair(std::string(254, 'T'), std::string(1023, 'U')));
    // The viewer fields have limits of their own: 259 for the command, 254 for the suffixes, 30
    // for the encoding and 63 for the description, each written one longer above.
    const ViewerRecord* v = read.prefs.viewers;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::string(HTAtom_string(v->mimeType)), type);
    EXPECT_EQ(std::string(v->command), std::string(259, 'c'));
    EXPECT_EQ(std::string(v->suffixes), std::string(254, 's'));
    EXPECT_EQ(std::string(HTAtom_string(v->encoding)), std::string(30, 'e'));
    EXPECT_EQ(std::string(v->description), std::string(63, 'd'));
}

TEST(Preferences, ViewerCommandsKeepTheirPercentSignsButOneL) {
    // Only the first percent sign is looked at, and a single l right after it is removed: %ls
    // becomes %s and %lls becomes %ls. In "b %s %ls" the first sign has no l, so the second keeps
    // its own. An empty command is stored as mplayer %s.
    struct Row {
        const char *command, *stored;
    } rows[] = {
        {"xv %ls", "xv %s"}, {"%", "%"}, {"view %l", "view %"}, {"%%s", "%%s"},
        {"a %lls", "a %ls"}, {"b %s %ls", "b %s %ls"}, {"", "mplayer %s"},
    };
    int n = 0;
    for (const Row& row : rows) {
        Read read(WriteIni("viewer_" + std::to_string(n++) + ".ini",
                           std::string("[Viewers]\nTYPE0=x/y\nx/y=") + row.command + "\n"));
        ASSERT_NE(read.prefs.viewers, nullptr) << row.command;
        EXPECT_STREQ(read.prefs.viewers->command, row.stored) << row.command;
    }
}

namespace {

// Global because the store holds plain function pointers, so the recorder has no object in which
// to keep its list.
std::vector<std::string> gWrites;
// Keeps section, key and value in the order of the calls. The file name is not recorded, and 1
// reports success.
int RecordWrite(const char* section, const char* key, const char* value, const char*) {
    gWrites.push_back(std::string(section) + "|" + key + "|" + value);
    return 1;
}

}  // namespace

TEST(Preferences, WriteSetsExactlyThe13KeysInOrder) {
    Preferences prefs;
    memset(&prefs, 0, sizeof prefs);
    Prefs_SetDefaults(&prefs);
    // Four values differ from the defaults, so the expected list shows that the fields themselves
    // are written and not fixed default text.
    prefs.displayInlineImages = 0;
    prefs.historyExpireDays = 12;
    prefs.visitedLinkColor = Rgb(1, 2, 3);
    snprintf(prefs.tempDirectory, sizeof prefs.tempDirectory, "C:\\TMP");
    // Only the write entry is filled in. Writing must therefore work without reading or any other
    // call on the store.
    ProfileStore recorder = {nullptr, nullptr, RecordWrite, nullptr};
    ProfileStore previous = Profile_SetStore(recorder);
    gWrites.clear();
    Prefs_Write(&prefs);
    // Puts the earlier store back, because the tests after this one use real files again.
    Profile_SetStore(previous);
    // Switches are written as yes or no and colours as decimal red, green, blue. Empty values are
    // written too, as with Proxy_Server, so that they replace an older entry in the file.
    EXPECT_EQ(gWrites, (std::vector<std::string>{
                           "Main|Display Inline Images|no",
                           "Main|Anchor Underline|yes",
                           "Main|Delete_Temp_Files_On_Exit|yes",
                           "Main|Save_Session_History_On_Exit|no",
                           "Main|History_Expire_Days|12",
                           "Main|Anchor_Visitation_Horizon|1",
                           "Viewers|Use_Temporary_Files|no",
                           "Styles|Default_Style_Sheet|MixedMedium",
                           "Services|Proxy_Server|",
                           "Main|Home Page|initial.htm",
                           "Main|Temp_Directory|C:\\TMP",
                           "Settings|Anchor Color|0,0,255",
                           "Settings|Anchor Color Visited|1,2,3",
                       }));
}

TEST(Preferences, WrittenDefaultsReadBackEqual) {
    Preferences defaults;
    memset(&defaults, 0, sizeof defaults);
    Prefs_SetDefaults(&defaults);
    // Begins with an empty file, so what is read back can only come from the write below.
    std::string path = WriteIni("written.ini", "");
    UseIni(path);
    Prefs_Write(&defaults);

    // Start from other values: each of the 13 must come back from the file.
    Preferences back;
    memset(&back, 0, sizeof back);
    // ExpectDefaults also looks at fields that are not among the written keys. They must hold
    // their defaults already, since the file says nothing about them.
    Prefs_SetDefaults(&back);
    back.displayInlineImages = 0;
    back.linkFontBits = 0;
    back.deleteTempFilesOnExit = 0;
    back.saveSessionHistoryOnExit = 1;
    back.historyExpireDays = 99;
    back.visitedHorizonDays = 99;
    back.useTemporaryFiles = 1;
    snprintf(back.defaultStyleSheet, sizeof back.defaultStyleSheet, "other");
    // The file has an empty value for this key and for Temp_Directory. Reading must take that as
    // an empty string and not as a missing key, or "other" would remain.
    snprintf(back.proxyServer, sizeof back.proxyServer, "other");
    snprintf(back.homePage, sizeof back.homePage, "other");
    snprintf(back.tempDirectory, sizeof back.tempDirectory, "other");
    back.linkColor = back.visitedLinkColor = Rgb(9, 9, 9);
    Prefs_Read(&back);
    ExpectDefaults(back, "read back");
    Prefs_Free(&back);
}

TEST(Preferences, WritingAReadOnlyFileChangesThisRunOnly) {
    std::string path = WriteIni("readonly.ini", "[Main]\r\nHistory_Expire_Days=7\r\n");
#ifndef _WIN32
    chmod("readonly.ini", 0444);
#else
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
#endif
    Preferences prefs;
    memset(&prefs, 0, sizeof prefs);
    Prefs_SetDefaults(&prefs);
    // Differs from the 7 in the file and from the default of 30, so if the value were reloaded or
    // reset, the check in the loop would notice.
    prefs.historyExpireDays = 8;
    // Two ways for a write to fail: a file that is read-only and a directory that does not exist.
    const std::string places[] = {path, ProfilePath("no_such_dir/brovia.ini")};
    for (const std::string& place : places) {
        UseIni(place);
        Prefs_Write(&prefs);   // results are not checked; nothing may break
        EXPECT_EQ(prefs.historyExpireDays, 8);
    }
#ifdef _WIN32
    // A read-only file cannot be overwritten on Windows, so the attribute is taken off again for
    // the next run to create its file.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}
