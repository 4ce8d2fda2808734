// Local files and the suffix rules: names to type, encoding and quality (viewers
// included), file addresses to DOS paths, directory pages through a recording tag
// stream, and loads of fixture files, devices, directories and other hosts.
#include "generic/shared/HTFile.h"

#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/shell/Preferences.h"
#include "ConverterFakes.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTDirRead.h"
#include "generic/shared/HTLoadError.h"
#include "generic/shared/HTStartAnchor.h"
#include "generic/shared/WebLibReset.h"
#include "tests/support/AlertRecorder.h"

namespace {

// Table-driven tests call the suffix, path and directory functions directly, while the load tests
// run HTLoadFile on resolved requests and look at what reached the fake converters. The two
// fixtures share process-wide state: the suffix rules, the viewer list in gPrefs, the installed
// protocols and the last load error. That is why the library is reset before and after a test, and
// why FileLoadTest builds on FileTest. Directory pages are checked as a list of events, which
// RecordingTags writes into a TagLog that outlives the stream.
std::string atom(HTAtom a) { return HTAtom_string(a) ? HTAtom_string(a) : ""; }

// Viewer records are locals of a test body and are gone by the time TearDown runs. The pointer in
// gPrefs is therefore cleared before the library is reset, so that nothing can follow it into dead
// stack memory.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        gPrefs.viewers = nullptr;
        gPrefs.proxyServer[0] = '\0';
    }
    void TearDown() override {
        gPrefs.viewers = nullptr;
        WebLib_ResetForTests();
    }
};

// The record starts zeroed, so copying at most one byte less than the field leaves a terminator
// even when the suffix text is cut. A null encoding becomes atom 0, meaning that the viewer names
// none.
ViewerRecord viewer(const char* type, const char* suffixes, const char* encoding) {
    ViewerRecord v = {};
    v.mimeType = HTAtom_intern(type);
    strncpy(v.suffixes, suffixes, sizeof v.suffixes - 1);
    v.encoding = encoding ? HTAtom_intern(encoding) : 0;
    return v;
}

TEST_F(FileTest, SuffixTable) {
    // The stray spaces and the closing semicolon belong to the test: clip.vt1, clip.vt2 and
    // clip.vt3 must all find this type. The upper-case encoding is expected back as "binary".
    ViewerRecord v1 = viewer("video/x-test", ".vt1, .vt2 ,  .vt3;", "BINARY");
    // The entry without a dot ends the list, so note.mne gets this type but note.after stays
    // unknown. With no encoding given, the rows expect "binary".
    ViewerRecord v2 = viewer("text/x-mine", ".mne,nodot,.after", nullptr);
    ViewerRecord v3 = viewer("image/x-own", ".gif", "binary");
    // The list is linked through these locals after viewer() has returned its copies, so the three
    // records must stay in place while gPrefs.viewers points at the first.
    v1.next = &v2;
    v2.next = &v3;
    gPrefs.viewers = &v1;
    // This name has 21 suffixes, more than the splitter keeps. The last one must still decide,
    // giving text/html.
    std::string twenty = "a";
    for (int i = 0; i < 20; ++i) twenty += ".b";
    twenty += ".html";
    // Earlier suffixes count towards the quality as well as the last one: paper.ps.Z expects the
    // 0.8 that paper.PS has alone, and doc.etx.txt expects 0.45 where notes.txt has 0.5. A name
    // with no suffix reads as 7bit text, but one with an unknown suffix is binary.
    const struct {
        std::string name;
        const char* type;
        const char* encoding;
        float quality;   // of the matched rules; -1 when none matches
    } rows[] = {
        {"page.html", "text/html", "8bit", 1.0f},
        {"page.htm", "text/html", "8bit", 1.0f},
        {"README", "text/plain", "7bit", -1},
        {"file.unknown", "application/octet-stream", "binary", -1},
        {"PICTURE.GIF", "image/x-own", "binary", 1.0f},
        {"photo.JPEG", "image/jpeg", "binary", 1.0f},
        {"paper.ps.Z", "application/x-compressed", "binary", 0.8f},
        {"paper.PS", "application/postscript", "8bit", 0.8f},
        {"archive.tar.Z", "application/x-compressed", "binary", 1.0f},
        {"archive.tar.gz", "application/octet-stream", "binary", -1},
        {"notes.txt", "text/plain", "7bit", 0.5f},
        {"main.C", "text/plain", "7bit", 0.5f},
        {"my_notes.txt", "text/plain", "7bit", 0.5f},
        {"dir.d/file", "application/octet-stream", "binary", -1},
        {"dir_d/file", "text/plain", "7bit", -1},
        {"comma,gif", "text/plain", "7bit", -1},
        {"clip.vt1", "video/x-test", "binary", 1.0f},
        {"clip.vt2", "video/x-test", "binary", 1.0f},
        {"clip.vt3", "video/x-test", "binary", 1.0f},
        {"note.mne", "text/x-mine", "binary", 1.0f},
        {"note.after", "application/octet-stream", "binary", -1},
        {"doc.hqx", "application/mac-binhex40", "8bit", 0.7f},
        {"doc.etx.txt", "text/plain", "7bit", 0.45f},
        {twenty, "text/html", "8bit", 1.0f},
        {".profile", "application/octet-stream", "binary", -1},
        {"", "text/plain", "7bit", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.substr(0, 40));
        // The language starts as a real atom so that the check for 0 proves HTFileFormat wrote to
        // it, rather than leaving the caller's value alone.
        HTAtom encoding = 0, language = HTAtom_intern("junk");
        EXPECT_EQ(atom(HTFileFormat(row.name.c_str(), &encoding, &language)), row.type);
        EXPECT_EQ(atom(encoding), row.encoding);
        EXPECT_EQ(language, 0);
        // The same name is split and described by hand, because HTFileFormat does not hand out the
        // quality. The count is checked against the limit before the parts are used.
        char* parts[SUFFIX_PARTS_ARRAY];
        int count = HTFile_splitSuffixes(row.name.c_str(), parts);
        EXPECT_LE(count, SUFFIX_PARTS_MAX);
        HTFileDescription* d = HTContentDescription(parts, count);
        // A negative quality in the table stands for no matching rule, where a null description is
        // required instead of a number.
        if (row.quality < 0) {
            EXPECT_EQ(d, nullptr);
        } else if (d) {
            EXPECT_NEAR(d->quality, row.quality, 1e-6);
        } else {
            // A missing description is reported here without being dereferenced, so the remaining
            // rows still run.
            ADD_FAILURE() << "no description";
        }
        HT_Free(d);
        HTFile_freeParts(parts, count);
    }
    // A null name is treated as binary, unlike the empty name in the table, which is plain text.
    // The call also shows that both result pointers may be null.
    EXPECT_EQ(atom(HTFileFormat(nullptr, nullptr, nullptr)), "application/octet-stream");
}

// The long name has 21 parts: the base, .1 to .17, and three more. Fifteen are kept, the base and
// the last fourteen, so .1 to .6 drop out and .7 moves to index 1. Dropping from the middle
// preserves the ending, which decides the type.
TEST_F(FileTest, SplittingKeepsTheBaseNameAndTheLastParts) {
    char* parts[SUFFIX_PARTS_ARRAY];
    int count = HTFile_splitSuffixes("base.1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17,18_19.last", parts);
    ASSERT_EQ(count, 15);
    EXPECT_STREQ(parts[0], "base");
    EXPECT_STREQ(parts[1], ".7");
    EXPECT_STREQ(parts[12], ",18");
    EXPECT_STREQ(parts[13], "_19");
    EXPECT_STREQ(parts[14], ".last");
    HTFile_freeParts(parts, count);
    // Two dots in a row still make two parts. The first is a lone dot, so an empty suffix is
    // neither skipped nor merged with the next.
    count = HTFile_splitSuffixes("a..b", parts);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(parts[1], ".");
    EXPECT_STREQ(parts[2], ".b");
    HTFile_freeParts(parts, count);
}

TEST_F(FileTest, RulesForATypeAndSettingRules) {
    // Several suffixes can share a type, and these lines pin which one is handed back, including
    // its letter case. An unknown type gives null here, and atom 0 from the encoding lookup.
    EXPECT_STREQ(HTFile_suffixForType(HTAtom_intern("text/html")), ".htm");
    EXPECT_STREQ(HTFile_suffixForType(HTAtom_intern("image/jpeg")), ".JPG");
    EXPECT_STREQ(HTFile_suffixForType(HTAtom_intern("application/x-texinfo")), ".texinfo");
    EXPECT_EQ(HTFile_suffixForType(HTAtom_intern("no/such")), nullptr);
    EXPECT_EQ(atom(HTFile_encodingForType(HTAtom_intern("text/html"))), "8bit");
    EXPECT_EQ(HTFile_encodingForType(HTAtom_intern("no/such")), 0);
    // Exact case picks the rule to update; the quality is always set, absent texts are kept.
    HTSuffix* rule = HTSetSuffix(".html", nullptr, "8BIT", "en", 0.25f);
    ASSERT_NE(rule, nullptr);
    // The type was passed as null, so the rule keeps text/html, while the encoding given in
    // capitals reads back in lower case.
    EXPECT_EQ(atom(rule->type), "text/html");
    EXPECT_EQ(atom(rule->encoding), "8bit");
    EXPECT_EQ(atom(rule->language), "en");
    HTAtom encoding = 0, language = 0;
    EXPECT_EQ(atom(HTFileFormat("x.html", &encoding, &language)), "text/html");
    EXPECT_EQ(atom(language), "en");
    // The "*" rule serves names without a suffix: README is text/plain in SuffixTable and takes
    // the new type here. The rules are shared, so other tests depend on the fixture's reset after
    // this change.
    HTSetSuffix("*", "text/x-none", nullptr, nullptr, 1.0f);
    EXPECT_EQ(atom(HTFileFormat("README", nullptr, nullptr)), "text/x-none");
}

TEST_F(FileTest, LocalPaths) {
    // A trailing slash is dropped from /dir/ but kept for a root such as c:/ or /. Escapes are
    // decoded before the drive mark is looked for: in a/c%7Cd.txt the decoded bar becomes a colon
    // and the leading backslash disappears, whereas a%20b/c.txt keeps it. The host localhost
    // counts as local in any letter case.
    const struct {
        const char* address;
        const char* path;   // none: another host
    } rows[] = {
        {"file:///c|/dir/a.htm", "c:\\dir\\a.htm"},
        {"file:///c:/dir/a.htm", "c:\\dir\\a.htm"},
        {"file:/dir/a.htm", "\\dir\\a.htm"},
        {"/dir/a.htm", "\\dir\\a.htm"},
        {"file://localhost/dir/", "\\dir"},
        {"file://LocalHost/x", "\\x"},
        {"file:///c:/", "c:\\"},
        {"file:///", "\\"},
        {"file:///a%20b/c.txt", "\\a b\\c.txt"},
        {"file:///a/c%7Cd.txt", "a\\c:d.txt"},
        {"file://other.host/dir/a.htm", nullptr},
    };
    for (const auto& row : rows) {
        // The path is a new string that the test owns, so it is released after the comparison.
        // Null is the answer for another host.
        char* path = HTFile_localPath(row.address);
        if (row.path) {
            EXPECT_STREQ(path, row.path) << row.address;
        } else {
            EXPECT_EQ(path, nullptr) << row.address;
        }
        HT_Free(path);
    }
}

// Records the element calls and text of a structured stream.
struct TagLog {
    // Entries read "begin N", "end N" or "text ...", in the order of the calls.
    std::vector<std::string> events;
};

// The stream must stay the first member, because of() casts the stream pointer straight back to
// the whole object. The log belongs to the test and is still readable after finish or abort has
// deleted the recorder.
struct RecordingTags {
    HTTagStream stream;
    TagLog* log;
    static RecordingTags* of(HTTagStream* s) { return reinterpret_cast<RecordingTags*>(s); }
    static void finish(HTTagStream* s) { delete of(s); }
    static void abort(HTTagStream* s, const char*) { delete of(s); }
    static int put_char(HTTagStream* s, char c) { return put_string_n(s, std::string(1, c)); }
    static int put_string(HTTagStream* s, const char* t) { return put_string_n(s, t); }
    static int put_block(HTTagStream* s, const char* b, int32_t n) { return put_string_n(s, std::string(b, n)); }
    // Text that follows text is joined to the last event, so the expectations do not depend on how
    // the caller slices it. Writing "Up to " and then "pub" gives the single event "text Up to
    // pub". The search is pinned to position 0, so it is a prefix test.
    static int put_string_n(HTTagStream* s, const std::string& text) {
        auto& e = of(s)->log->events;
        if (!e.empty() && e.back().rfind("text ", 0) == 0)
            e.back() += text;
        else
            e.push_back("text " + text);
        return 1;
    }
    // Attributes are logged for HTML_ELEMENT_A alone. For other elements the two arrays are not
    // read, so a caller may pass null there.
    static void begin(HTTagStream* s, int element, const int* present, const char** values) {
        std::string event = "begin " + std::to_string(element);
        if (element == HTML_ELEMENT_A) {
            for (int i = 0; i < HTML_A_ATTRIBUTES; ++i) {
                // A present attribute without a value is logged as "(none)", which keeps it apart
                // from one with an empty value, as in "4=".
                if (present[i]) event += " " + std::to_string(i) + "=" + (values[i] ? values[i] : "(none)");
            }
        }
        of(s)->log->events.push_back(event);
    }
    static void end(HTTagStream* s, int element) { of(s)->log->events.push_back("end " + std::to_string(element)); }
    static void entity(HTTagStream*, int) {}
    // The entries are matched by position, so they must follow the member order of
    // HTTagStreamClass.
    static inline const HTTagStreamClass kClass = {"Recording", finish, abort, put_char, put_string, put_block,
                                                   begin, end, entity};
    // The caller gets the stream part and must end it with finish or abort, which frees the whole
    // recorder.
    static HTTagStream* make(TagLog* log) {
        RecordingTags* r = new RecordingTags{{&kClass}, log};
        return &r->stream;
    }
};

TEST_F(FileTest, DirectoryPages) {
    // The link up is relative, made of the last segment and "/..", and its label is the parent's
    // name, or "/" when the parent is the root. The root itself has no such link. Names are shown
    // unescaped, so my%20dir reads as "my dir".
    const struct {
        const char* address;
        std::vector<std::string> events;
    } rows[] = {
        {"ftp://host/pub/dir",
         {"begin 60", "text dir directory", "end 60", "begin 21", "text dir", "end 21", "begin 0 1=dir/.. 4=",
          "text Up to pub", "end 0"}},
        {"ftp://host/",
         {"begin 60", "text Welcome  directory", "end 60", "begin 21", "text Welcome", "end 21"}},
        {"ftp://host/top", {"begin 60", "text top directory", "end 60", "begin 21", "text top", "end 21",
                            "begin 0 1=top/.. 4=", "text Up to /", "end 0"}},
        {"ftp://host/my%20pub/my%20dir",
         {"begin 60", "text my dir directory", "end 60", "begin 21", "text my dir", "end 21",
          "begin 0 1=my dir/.. 4=", "text Up to my pub", "end 0"}},
    };
    for (const auto& row : rows) {
        TagLog log;
        HTTagStream* tags = RecordingTags::make(&log);
        DirRead(tags, HTAnchor_document(HTAnchor_forAddress(row.address)));
        EXPECT_EQ(log.events, row.events) << row.address;
        // DirRead leaves the stream open, so the test ends it here. The events are compared first,
        // though the log would survive.
        tags->isa->finish(tags);
    }
    TagLog log;
    HTTagStream* tags = RecordingTags::make(&log);
    // In the address the space becomes %20 and the slash %2F, so the name stays one path segment,
    // while the plus is kept. The visible text is the raw name.
    DirRead_entry(tags, "ftp://host/pub", "a b+c/d");
    tags->isa->finish(tags);
    std::vector<std::string> expected = {"begin 0 1=ftp://host/pub/a%20b+c%2Fd", "text a b+c/d", "end 0"};
    EXPECT_EQ(log.events, expected);
}

// ---- Loads ----

std::string fixture(const std::string& name) { return std::string(TARNWELL_FIXTURES) + "/generic/shared/files/" + name; }

std::string file_address(const std::string& path) { return (path[0] == '/' ? "file://" : "file:///") + path; }

// Binary mode keeps CR LF and Ctrl-Z as stored, so the result can be compared byte for byte with
// what a converter received.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> gFtpAddresses;
int gFtpAnswer = LOAD_DONE;
// Stands in for the FTP loader, so no network is needed. It notes the physical address it was
// handed and returns whatever the test put in gFtpAnswer.
int fake_ftp(HTLoadRequest* request) {
    gFtpAddresses.push_back(request->anchor->physical);
    return gFtpAnswer;
}

class FileLoadTest : public FileTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the library; the fakes and protocols are
        // installed on top of that clean state. TearDown goes the other way round.
        FileTest::SetUp();
        fakes_ = new ConverterFakes;
        HTLoad_installProtocol("HTLoadFile", HTLoadFile);
        HTLoad_installProtocol("HTLoadFTP", fake_ftp);
        gFtpAddresses.clear();
        gFtpAnswer = LOAD_DONE;
    }
    void TearDown() override {
        delete fakes_;
        FileTest::TearDown();
    }
    // Old fakes and the old error are cleared at the start, not the end, because the tests inspect
    // both after the return. HTLoadFile is called directly, so the result is its own and not one
    // the load manager passed on. The request is freed before returning, so checks must not rely
    // on it.
    int load(const std::string& address) {
        ConverterFakes::made().clear();
        HTML_ClearLoadError();
        HTLoadRequest* request = HTLoadRequest_new();
        HTConversions_setup(request->conversions);
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        HTLoad_resolve(request);
        int result = HTLoadFile(request);
        HTLoadRequest_free(request);
        return result;
    }
    ConverterFakes* fakes_ = nullptr;
};

TEST_F(FileLoadTest, FixtureFilesArriveByType) {
    EXPECT_EQ(load(file_address(fixture("bytes.bin"))), LOAD_DONE);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->converter, "SaveLocally");
    EXPECT_EQ(ConverterFakes::only()->input, "application/octet-stream");
    EXPECT_EQ(ConverterFakes::only()->log.data, contents(fixture("bytes.bin")));
    EXPECT_TRUE(ConverterFakes::only()->log.finished);
    // The length is the file's size in bytes and is left in a global, so it must be read before
    // the next load.
    EXPECT_EQ(gContentLength, 768);

    EXPECT_EQ(load(file_address(fixture("page.html"))), LOAD_DONE);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->converter, "HTML_toPresent");
    EXPECT_EQ(ConverterFakes::only()->log.data, contents(fixture("page.html")));

    // 7bit text is read in text mode: on DOS paths CR LF becomes LF and Ctrl-Z ends the file.
    EXPECT_EQ(load(file_address(fixture("lines.txt"))), LOAD_DONE);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->converter, "HTPlain_new");
#ifdef _WIN32
    EXPECT_EQ(ConverterFakes::only()->log.data, "one\ntwo\n");
#else
    EXPECT_EQ(ConverterFakes::only()->log.data, contents(fixture("lines.txt")));
#endif
    // The length counts the stored bytes, not the delivered text: on Windows 8 characters arrive,
    // yet 18 is still expected.
    EXPECT_EQ(gContentLength, 18);

    EXPECT_EQ(load(file_address(fixture("sub/inner.txt"))), LOAD_DONE);
    ASSERT_NE(ConverterFakes::only(), nullptr);
    EXPECT_EQ(ConverterFakes::only()->log.data, "inside\n");
}

TEST_F(FileLoadTest, WhatCannotBeOpenedGives403) {
    AlertRecorder alerts;
    // The name with %00 must not open lines.txt by being cut at the decoded zero byte. Device
    // names are refused in either letter case, with or without an extension, and behind a drive or
    // directory. A directory counts as a file that cannot be opened.
    const std::string rows[] = {
        file_address(fixture("missing.txt")),
        file_address(fixture("sub")),
        file_address(fixture("sub/")),
        file_address(fixture("lines.txt%00.html")),
        "file:///c:/con", "file:///c|/CON.txt", "file:///nul", "file:///dir/LPT1", "file:///COM9.log",
        "file:///aux.c", "file:/prn",
    };
    for (const std::string& address : rows) {
        EXPECT_EQ(load(address), -403) << address;
        EXPECT_STREQ(HTML_LastLoadError(), "Can't access requested file.") << address;
        // The refusal comes before a converter is made, so no half-started page is left behind.
        EXPECT_TRUE(ConverterFakes::made().empty()) << address;
    }
    // These addresses have an empty host, so a failed open is final and is not retried over FTP.
    // The error text is stored without an alert being shown.
    EXPECT_TRUE(gFtpAddresses.empty());
    EXPECT_TRUE(alerts.shown().empty());
    // This request has no anchor set, and it gets the same -12 as a null request.
    HTLoadRequest* request = HTLoadRequest_new();
    EXPECT_EQ(HTLoadFile(request), -12);
    EXPECT_EQ(HTLoadFile(nullptr), -12);
    HTLoadRequest_free(request);
}

TEST_F(FileLoadTest, OtherHostsGoOverFtp) {
    EXPECT_EQ(load("file://ftp.example/pub/x.txt"), LOAD_DONE);
    // Naming localhost explicitly makes a difference: when the local file is missing, the load
    // goes on to FTP with the same host and path.
    EXPECT_EQ(load("file://localhost/no/such/file"), LOAD_DONE);
    // A failing FTP answer is not passed through: -1 comes back as the -403 of a file that cannot
    // be opened. The attempt is still recorded as the third address.
    gFtpAnswer = -1;
    EXPECT_EQ(load("file://ftp.example/pub/y.txt"), -403);
    std::vector<std::string> expected = {"ftp://ftp.example/pub/x.txt", "ftp://localhost/no/such/file",
                                         "ftp://ftp.example/pub/y.txt"};
    EXPECT_EQ(gFtpAddresses, expected);
}

}  // namespace
