// The file writer: proposed names and prompts as tables, then saving and viewer files
// written into the test's own directory with a scripted save-as answer and a recording
// process starter (under Wine also recorder.exe through CreateProcess).
#include "generic/shared/HTFWriter.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTCommand.h"
#include "generic/shared/HTCopy.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/WebLibReset.h"
#include "RecorderLog.h"
#include "StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"

namespace {

// Checks the file writer from its text helpers up to complete transfers. The helpers that propose
// a local name and word the prompt are compared with tables. The fixture then replaces the save-as
// dialog and the process starter with recording functions and puts the temporary files where the
// test can read them. A stream from SaveLocally or SaveAndExecute is fed and then finished or
// aborted, after which the file, the questions asked, the command lines and the message boxes are
// compared. The replacements keep their notes in static members, so SetUp clears them before a
// test.
TEST(FWriterNames, LocalName) {
    WebLib_ResetForTests();
    // The order of the rows matters: a made-up name takes the next number, gtr0 to gtr5 here, when
    // nothing usable is left of the base. The base is cut to 8 characters, so "verylongname" gives
    // "verylong". An extension of up to 4 characters stays, like "html", while the longer "shtml5"
    // gives way to the type's "htm", or to "tmp" for an unknown type. With several dots the first
    // and last parts count, so "a.tar.gz" becomes "a.gz". Blanks, quotes, colons and backslashes
    // are dropped.
    const struct {
        const char* address;
        const char* type;
        const char* name;
    } rows[] = {
        {"http://h/pictures/holiday.jpeg", "image/jpeg", "holiday.jpeg"},
        {"http://h/verylongname.html", "text/html", "verylong.html"},
        {"http://h/dir/", "text/html", "gtr0.htm"},
        {"http://h/a.tar.gz", "application/x-gzip", "a.gz"},
        {"http://h/page.shtml5", "text/html", "page.htm"},
        {"http://h/x.abcde", "application/x-nothing-known", "x.tmp"},
        {"http://h/my file.txt", "text/plain", "myfile.txt"},
        {"http://h/a\\b.c:x", "text/html", "ab.cx"},
        {"http://h/c:x", "text/html", "cx.htm"},
        {"http://h/?", "text/html", "gtr1.htm"},
        {"http://h/*.\"q\"", "text/html", "gtr2.q"},
        {"http://h/..", "text/html", "gtr3.htm"},
        {"http://h/a..b", "text/html", "a.b"},
        {"http://h/\"a b\".\" \"", "text/html", "ab.htm"},
        {"", "text/html", "gtr4.htm"},
        {nullptr, nullptr, "gtr5.tmp"},
    };
    for (const auto& row : rows) {
        char name[FWRITER_NAME_SIZE];
        HTFWriter_localName(name, sizeof name, row.address, row.type ? HTAtom_intern(row.type) : 0);
        EXPECT_STREQ(name, row.name) << (row.address ? row.address : "(none)");
    }
    // Both parts are far too long: the base is cut to eight letters, and the extension is replaced
    // by the type's and not cut.
    std::string long_name = "http://h/" + std::string(300, 'n') + "." + std::string(300, 'e');
    char name[FWRITER_NAME_SIZE];
    HTFWriter_localName(name, sizeof name, long_name.c_str(), HTAtom_intern("text/html"));
    EXPECT_STREQ(name, "nnnnnnnn.htm");
    // This is a plain TEST without a fixture, so it has to put the name counter back itself.
    WebLib_ResetForTests();
}

TEST(FWriterNames, PromptText) {
    // 9998 is still given in bytes, and 9999 is the first length here given in KB. KB values are
    // rounded down: 9999 / 1024 is 9.76 and shows as 9, and 999998 / 1024 is 976.6 and shows as
    // 976. MB values have one decimal.
    const struct {
        int32_t length;
        const char* size;
    } rows[] = {
        {0, ""},
        {998, "998 byte "},
        {999, "0,999 byte "},
        {1005, "1,005 byte "},
        {9998, "9,998 byte "},
        {9999, "9 KB "},
        {999998, "976 KB "},
        {1048576, "1.0 MB "},
        {2097152, "2.0 MB "},
    };
    for (const auto& row : rows) {
        // The length reaches the prompt through this global and not as an argument, so it must be
        // set before the call. It is put back to 0 after the loop.
        gContentLength = row.length;
        char text[256];
        HTFWriter_promptText(text, sizeof text, HTAtom_intern("image/gif"));
        EXPECT_EQ(std::string(text), std::string("Transfer ") + row.size + "(image/gif) file to:") << row.length;
        // Type 0 means no type is known, and the part in parentheses is left out.
        HTFWriter_promptText(text, sizeof text, 0);
        EXPECT_EQ(std::string(text), std::string("Transfer ") + row.size + "file to:") << row.length;
    }
    gContentLength = 0;
}

#ifdef _WIN32
const char kNativeTemp[] = "";
const char kSeparator[] = "\\";
#else
// Not a directory that has to exist. The backslash added later is an ordinary character in a POSIX
// name, so "fw\x.gif" is one file in the current directory.
const char kNativeTemp[] = "/fw";
const char kSeparator[] = "/";
#endif

std::string here() {
    char path[FWRITER_NAME_SIZE] = "";
#ifdef _WIN32
    GetCurrentDirectoryA(sizeof path, path);
#else
    // getcwd leaves the buffer undefined when it fails, so it is made an empty string again.
    if (!getcwd(path, sizeof path)) path[0] = '\0';
#endif
    return path;
}

std::string read_file(const std::string& path) {
    // Binary, so that carriage returns are compared as they are on disk. A missing file reads as
    // an empty string, which is why exists is a separate check.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

void write_file(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The scripted save-as dialog: notes what it was asked and answers with its name.
struct SaveAs {
    // Static, because ask is installed as a plain function pointer and has no object to keep its
    // answer in.
    static inline std::string answer;   // empty: Cancel
    struct Asked {
        std::string directory, name, title;
        int filter;
    };
    static inline std::vector<Asked> asked;
    // name goes both ways: it comes in holding the proposed name and goes out holding the chosen
    // one. It must therefore be noted before it is overwritten, and the caller's buffer must have
    // FWRITER_NAME_SIZE bytes.
    static int ask(void*, const char* directory, char* name, int filter, const char* title) {
        asked.push_back({directory ? directory : "(none)", name, title, filter});
        // -1 reports Cancel and leaves the proposal as it was, while 1 reports that a name was
        // chosen.
        if (answer.empty()) return -1;
        snprintf(name, FWRITER_NAME_SIZE, "%s", answer.c_str());
        return 1;
    }
};

// The process starter: notes each command line; under Wine it also starts it.
struct Starts {
    static inline std::vector<std::string> lines;
    static inline bool real = false;
    static int start(const char* line, const char* directory) {
        // Noted before the start, so a line is recorded even if the real starter fails.
        lines.push_back(line);
        return real ? HTCommand_systemStarter(line, directory) : 0;
    }
};

size_t gWriteLimit = 0;   // bytes the failing write takes before it fails
// The limit is used up across calls. With 5000 set, a first write of 4096 bytes goes through whole
// and leaves 904. The next 4096 put just 904 bytes in the file, and the short count reports the
// failure.
size_t failing_write(const void* bytes, size_t count, FILE* file) {
    size_t n = count < gWriteLimit ? count : gWriteLimit;
    gWriteLimit -= n;
    return fwrite(bytes, 1, n, file);
}

class FWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that it cannot undo the installing of the replacements below.
        WebLib_ResetForTests();
        HTFWriter_install();
        HTFWriter_setSaveAsAsker(SaveAs::ask);
        HTCommand_setStarter(Starts::start);
        SaveAs::answer.clear();
        SaveAs::asked.clear();
        Starts::lines.clear();
        Starts::real = false;
        // The whole structure is copied, so a test may change preferences freely and TearDown puts
        // them back.
        saved_ = gPrefs;
        gPrefs.viewers = nullptr;
        gPrefs.useTemporaryFiles = 1;
        gPrefs.deleteTempFilesOnExit = 1;
        // Natively the directory gets a backslash too, so the files land here as "fw\\name".
        snprintf(gPrefs.tempDirectory, sizeof gPrefs.tempDirectory, "%s%s", here().c_str(), kNativeTemp);
        char directory[FWRITER_NAME_SIZE] = "";
        // The expected paths are built from what the preferences return and not from the setting,
        // since the returned directory already ends in a separator.
        Prefs_GetTempDir(&gPrefs, sizeof directory, directory);
        temp_ = directory;
        TempFiles_Init();
    }
    void TearDown() override {
        // A test may have turned this off, and then DeleteAll would leave its files behind. Both
        // steps must come before the saved preferences are restored, because those may have it off
        // too.
        gPrefs.deleteTempFilesOnExit = 1;
        TempFiles_DeleteAll();
        gPrefs = saved_;
        WebLib_ResetForTests();
    }
    HTLoadRequest* request() {
        HTLoadRequest* r = HTLoadRequest_new();
        requests_.emplace_back(r);
        return r;
    }
    // Sends the bytes in two blocks split at cut, or in one block when cut is 0 or the full size,
    // so that no empty block is sent. cut must not exceed the size.
    static void feed(HTDataStream* s, const std::string& bytes, size_t cut) {
        if (cut > 0) s->isa->putBlock(s, bytes.data(), static_cast<int32_t>(cut));
        if (cut < bytes.size()) s->isa->putBlock(s, bytes.data() + cut, static_cast<int32_t>(bytes.size() - cut));
    }
    struct Free {
        void operator()(HTLoadRequest* r) const { HTLoadRequest_free(r); }
    };
    // Owned here and not by the tests, so a request outlives the stream made from it even when an
    // ASSERT returns early. They are freed with the fixture, after TearDown.
    std::vector<std::unique_ptr<HTLoadRequest, Free>> requests_;
    Preferences saved_;
    std::string temp_;
};

TEST_F(FWriter, SaveLocallyBinaryExactAndTextWithOneCR) {
    AlertRecorder alerts;
    std::string binary;
    // 7 is odd, so the first 256 steps already produce all 256 byte values. The 7 line-end
    // characters added below bring the total to the 607 bytes named in the prompt.
    for (int i = 0; i < 600; ++i) binary += static_cast<char>(i * 7 & 255);
    binary += "\r\n\r\r\n\n\r";
    const std::string text = "one\r\ntwo\nthree\r\n\r\nlast\r";
#ifdef _WIN32
    const std::string text_on_disk = "one\r\ntwo\r\nthree\r\n\r\nlast\r";
#else
    // A line feed and a carriage return with line feed both become one native line end. The last
    // carriage return has no line feed after it and must survive, even though the data stops
    // there.
    const std::string text_on_disk = "one\ntwo\nthree\n\nlast\r";
#endif
    // The address being loaded is where the proposed name "data.bin" comes from.
    HTLoad_setLoadingAddress("http://h/files/data.bin");
    SaveAs::answer = "saved.bin";
    gContentLength = static_cast<int32_t>(binary.size());
    HTDataStream* s = SaveLocally(request(), nullptr, HTAtom_intern("application/octet-stream"), 0, nullptr);
    ASSERT_NE(s, nullptr);
    feed(s, binary, 100);
    s->isa->finish(s);
    EXPECT_TRUE(read_file("saved.bin") == binary);
    ASSERT_EQ(SaveAs::asked.size(), 1u);
    EXPECT_EQ(SaveAs::asked[0].directory, "(none)");
    EXPECT_EQ(SaveAs::asked[0].name, "data.bin");
    EXPECT_EQ(SaveAs::asked[0].filter, 2);
    EXPECT_EQ(SaveAs::asked[0].title, "Transfer 607 byte (application/octet-stream) file to:");
    remove("saved.bin");

    // text/plain is 7bit by the suffix rules: written in text mode, cut anywhere.
    SaveAs::answer = "saved.txt";
    gContentLength = 0;
    // Tries each possible split. Cut 4 is one of the hard ones: the first block ends in "one" and
    // its carriage return, and the line feed comes first in the next, yet they must still count as
    // one line end.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        HTLoadRequest* r = request();
        s = SaveLocally(r, nullptr, HTAtom_intern("text/plain"), 0, nullptr);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(HTAtom_string(r->contentEncoding), "7bit");
        feed(s, text, cut);
        s->isa->finish(s);
        EXPECT_EQ(read_file("saved.txt"), text_on_disk) << cut;
    }
    remove("saved.txt");
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_TRUE(Starts::lines.empty());
}

TEST_F(FWriter, CancelledSaveFailsTheConversionWith501) {
    AlertRecorder alerts;
    SocketScript script;
    script.chunk("data");
    HTLoadRequest* r = request();
    HTConversions_setup(r->conversions);
    EXPECT_EQ(HTConvert_socket(HTAtom_intern("application/x-unshown"), SocketScript::kHandle, r), -501);
    // One question was asked, so a converter was found for the unknown type. The -501 therefore
    // comes from its giving no stream after Cancel, and no message box follows.
    EXPECT_EQ(SaveAs::asked.size(), 1u);
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(FWriter, ViewerFileInTheTemporaryDirectoryThenTheViewer) {
    HTLoad_setLoadingAddress("http://h/pictures/holiday.jpeg");
    // The viewer command may name the file more than once, and both places are filled with the
    // same path.
    HTDataStream* s = SaveAndExecute(request(), "view.exe %s -t %s", HTAtom_intern("image/jpeg"), 0, nullptr);
    ASSERT_NE(s, nullptr);
    const std::string path = temp_ + "holiday.jpeg";
    s->isa->putString(s, "picture");
    EXPECT_TRUE(Starts::lines.empty());   // only when the transfer is complete
    s->isa->finish(s);
    EXPECT_EQ(read_file(path), "picture");
    EXPECT_EQ(Starts::lines, (std::vector<std::string>{"view.exe " + path + " -t " + path}));
    EXPECT_TRUE(SaveAs::asked.empty());

    // Prompted for a name (which holds a blank), in the temporary directory.
    gPrefs.useTemporaryFiles = 0;
    // An answer with a blank in it, so that the command line below has to put the path in quotes.
    // The path without a blank above went in bare.
    SaveAs::answer = temp_ + "my pic.gif";
    HTLoad_setLoadingAddress("http://h/");
    s = SaveAndExecute(request(), "view.exe %s", HTAtom_intern("image/gif"), 0, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SaveAs::asked.size(), 1u);
    EXPECT_EQ(SaveAs::asked[0].directory, temp_);
    // An address ending in a slash offers no name, so one is made up. It is number 0 because the
    // first file took its name from its address.
    EXPECT_EQ(SaveAs::asked[0].name, "gtr0.gif");
    s->isa->finish(s);
    EXPECT_EQ(Starts::lines.back(), "view.exe \"" + temp_ + "my pic.gif\"");
    SaveAs::answer.clear();
    // Cancel gives no stream, so the caller must check for null before using the result.
    EXPECT_EQ(SaveAndExecute(request(), "view.exe %s", HTAtom_intern("image/gif"), 0, nullptr), nullptr);
}

#ifdef _WIN32
TEST_F(FWriter, RecorderIsTheViewer) {
    RecorderLog log("viewer-runs.log");
    // Makes the recording starter really run the program as well. SetUp turns it off again for the
    // next test.
    Starts::real = true;
    HTLoad_setLoadingAddress("http://h/docs/manual.pdf");
    std::string command = RecorderLog::program() + " %s";
    HTDataStream* s = SaveAndExecute(request(), command.c_str(), HTAtom_intern("application/pdf"), 0, nullptr);
    ASSERT_NE(s, nullptr);
    s->isa->putString(s, "%PDF");
    s->isa->finish(s);
    std::vector<RecorderRun> runs = log.runs(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].command, RecorderLog::program() + " " + temp_ + "manual.pdf");
    // The viewer is started in its own program's directory, not in the one the test runs in.
    EXPECT_EQ(runs[0].directory, RecorderLog::programDirectory());
}
#endif

TEST_F(FWriter, AbortOrFailedWriteDeletesTheFileAndSkipsTheViewer) {
    const struct {
        const char* name;
        int how;   // 0 abort, 1 interrupted then finish, 2 a write that fails
    } rows[] = {{"abort", 0}, {"interrupted", 1}, {"failed write", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlertRecorder alerts;
        Starts::lines.clear();
        gInterrupted = 0;
        HTLoad_setLoadingAddress("http://h/big.gif");
        // Room for the first block of 4096 bytes but not for the second, so the failure comes in
        // mid-transfer, once the file exists.
        gWriteLimit = 5000;
        if (row.how == 2) HTFWriter_setFileWrite(failing_write);
        HTDataStream* s = SaveAndExecute(request(), "view.exe %s", HTAtom_intern("image/gif"), 0, nullptr);
        ASSERT_NE(s, nullptr);
        const std::string block(4096, 'g');
        EXPECT_EQ(s->isa->putBlock(s, block.data(), 4096), 1);
        // Checked before the failure, so that the file's absence later shows a deletion and not a
        // file that was never made.
        EXPECT_TRUE(exists(temp_ + "big.gif"));
        if (row.how == 0) {
            s->isa->abort(s, "stopped");
        } else {
            if (row.how == 1) gInterrupted = 1;
            // An interrupt does not change the answer to a block. It takes effect at finish, which
            // then deletes the file and starts nothing. A failed write answers 0 at once.
            EXPECT_EQ(s->isa->putBlock(s, block.data(), 4096), row.how == 2 ? 0 : 1);
            s->isa->finish(s);
        }
        EXPECT_FALSE(exists(temp_ + "big.gif"));
        EXPECT_TRUE(Starts::lines.empty());
        if (row.how == 2) {
            // Just the failed write brings up a box, with message 2 and the file's path. Aborting
            // and interrupting stay silent.
            ASSERT_EQ(alerts.shown().size(), 1u);
            char expected[ERR_BOX_TEXT];
            snprintf(expected, sizeof expected, ERR_Messages[2], (temp_ + "big.gif").c_str());
            EXPECT_EQ(alerts.shown()[0].text, expected);
        } else {
            EXPECT_TRUE(alerts.shown().empty());
        }
        // Null brings back the ordinary write, as the later rows rely on.
        HTFWriter_setFileWrite(nullptr);
        gInterrupted = 0;
    }
}

TEST_F(FWriter, UnwritableTemporaryDirectoryGivesMessage3) {
    AlertRecorder alerts;
    // Two missing levels are needed. Natively the added backslash makes "sub\x.gif" a plain file
    // name, so it is the missing directory above it that makes the open fail.
    const std::string missing = here() + kSeparator + "no-such-directory" + kSeparator + "sub";
    snprintf(gPrefs.tempDirectory, sizeof gPrefs.tempDirectory, "%s", missing.c_str());
    char directory[FWRITER_NAME_SIZE] = "";
    // Asked for again, because temp_ still holds the directory that SetUp found.
    Prefs_GetTempDir(&gPrefs, sizeof directory, directory);
    HTLoad_setLoadingAddress("http://h/x.gif");
    // The failure shows before any data arrives: there is no stream, and the box has message 3,
    // not the message 2 of a failed write.
    EXPECT_EQ(SaveAndExecute(request(), "view.exe %s", HTAtom_intern("image/gif"), 0, nullptr), nullptr);
    ASSERT_EQ(alerts.shown().size(), 1u);
    char expected[ERR_BOX_TEXT];
    snprintf(expected, sizeof expected, ERR_Messages[3], (std::string(directory) + "x.gif").c_str());
    EXPECT_EQ(alerts.shown()[0].text, expected);
    EXPECT_TRUE(Starts::lines.empty());
}

TEST_F(FWriter, TempFilesDeletedAtExitOnlyWithTheSetting) {
    for (int on = 0; on <= 1; ++on) {
        SCOPED_TRACE(on);
        TempFiles_Init();
        const std::string a = temp_ + "tf-a.tmp", b = temp_ + "tf-b.tmp";
        write_file(a, "a");
        write_file(b, "b");
        TempFiles_Add(a.c_str());
        TempFiles_Add(b.c_str());
        // The same file is added twice, so the list must cope with a name whose file is already
        // gone.
        TempFiles_Add(a.c_str());
        gPrefs.deleteTempFilesOnExit = on;
        TempFiles_DeleteAll();
        // With the setting off both files must still be there, with it on both must be gone.
        EXPECT_EQ(exists(a), !on);
        EXPECT_EQ(exists(b), !on);
        // Cleans up after the round that keeps the files. In the other round there is nothing
        // left, and remove merely reports failure.
        remove(a.c_str());
        remove(b.c_str());
    }
}

}  // namespace
