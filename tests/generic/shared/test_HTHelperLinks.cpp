// mailto, telnet, rlogin and tn3270 links through the load manager: the [Helpers]
// program started with the link's parts, or messages 31-33; addresses that would add
// arguments refused; requests that are no click start nothing. Under Wine recorder.exe
// is the program and message 41 names a missing one.
#include "generic/shared/HTHelperLinks.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>

#include <string>
#include <vector>

#include "browser/shell/Preferences.h"
#include "generic/shared/HTCommand.h"
#include "generic/shared/HTError.h"
#include "generic/shared/WebLibReset.h"
#include "RecorderLog.h"
#include "StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"

namespace {

// Links are loaded through the load manager with a replaced program starter, so the tests can
// compare the exact command line that would have run. Starts keeps those lines in static members,
// because the starter is a plain function pointer without an object. The fixture empties the
// settings and puts the starter in place before a load is made, and the test bodies fill in the
// settings they need. What the user would see is caught by an AlertRecorder that lives for one row
// or one test.
struct Starts {
    static inline std::vector<std::string> lines;
    static inline bool real = false;
    static int start(const char* line, const char* directory) {
        // The line is noted before it is passed on, so it is recorded even if the real start
        // fails. Without the real starter the answer is 0, which the callers take as success.
        lines.push_back(line);
        return real ? HTCommand_systemStarter(line, directory) : 0;
    }
};

// The expected text comes from the same message table, so a change of wording does not break the
// tests. Messages with one placeholder ignore the second argument, and null becomes empty text.
std::string message(int number, const char* a, const char* b = nullptr) {
    char text[ERR_BOX_TEXT];
    snprintf(text, sizeof text, ERR_Messages[number], a ? a : "", b ? b : "");
    return text;
}

// The handlers are installed after the reset and the fake starter directly after them, so no test
// starts a real program unless it sets Starts::real.
class HelperLinks : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        HTHelperLinks_install();
        HTCommand_setStarter(Starts::start);
        Starts::lines.clear();
        Starts::real = false;
        gPrefs.mailCommand[0] = gPrefs.telnetCommand[0] = '\0';
        gPrefs.proxyServer[0] = '\0';
    }
    void TearDown() override {
        gPrefs.mailCommand[0] = gPrefs.telnetCommand[0] = '\0';
        WebLib_ResetForTests();
    }
    // A load of the address as a click makes it, or with another output format.
    int load(const std::string& address, const char* output = "www/present", HTDataStream* sink = nullptr) {
        // The request goes through HTLoad_request, so the scheme lookup is tested along with the
        // handler. A sink passed in stays the caller's to finish when the load is turned down.
        HTLoadRequest* request = HTLoadRequest_new();
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        request->outputFormat = HTAtom_intern(output);
        request->sink = sink;
        int result = HTLoad_request(request);
        HTLoadRequest_free(request);
        return result;
    }
};

TEST_F(HelperLinks, SettingsOrMessages) {
    const struct {
        const char* address;
        const char* mail;
        const char* telnet;
        std::string started;   // empty: nothing
        std::string shown;     // empty: nothing
    } rows[] = {
        {"mailto:joe@h.example", "mail.exe -s x %s", "", "mail.exe -s x joe@h.example", ""},
        {"MAILTO:joe@h.example", "mail.exe %s %s %d", "", "mail.exe joe@h.example %s %d", ""},
        {"mailto:joe@h.example", "", "", "", message(33, "joe@h.example")},
        {"telnet://h.example:2323/", "", "tn.exe %s -l %s", "tn.exe h.example:2323 -l ", ""},
        {"telnet://joe@h.example/", "", "tn.exe %s -l %s", "tn.exe h.example -l joe", ""},
        {"rlogin://joe@h.example", "", "tn.exe %s -l %s", "tn.exe h.example -l joe", ""},
        {"tn3270://h.example", "", "tn.exe %s", "tn.exe h.example", ""},
        {"telnet://joe@h.example/", "", "", "", message(32, "h.example", "joe")},
        {"rlogin://h.example", "", "", "", message(31, "h.example")},
        {"tn3270://h.example:23", "", "", "", message(31, "h.example:23")},
        // What would add or change arguments gives the message as if nothing were set.
        {"mailto:a@b -x", "mail.exe %s", "", "", message(33, "a@b -x")},
        {"mailto:\"q\"", "mail.exe %s", "", "", message(33, "\"q\"")},
        {"mailto:-oProgram@h", "mail.exe %s", "", "", message(33, "-oProgram@h")},
        {"telnet://-l root@h.example", "", "tn.exe %s -l %s", "", message(32, "h.example", "-l root")},
        {"telnet://-lroot@h.example", "", "tn.exe %s -l %s", "", message(32, "h.example", "-lroot")},
        {"telnet://a b", "", "tn.exe %s", "", message(31, "a b")},
        {"telnet://-x", "", "tn.exe %s", "", message(31, "-x")},
        {"telnet://h.example;x", "", "tn.exe %s", "", message(31, "h.example;x")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        // Made anew for each row, so the count below covers this row's load alone.
        AlertRecorder alerts;
        Starts::lines.clear();
        snprintf(gPrefs.mailCommand, sizeof gPrefs.mailCommand, "%s", row.mail);
        snprintf(gPrefs.telnetCommand, sizeof gPrefs.telnetCommand, "%s", row.telnet);
        // A refused link or an unset command still counts as a finished load; the message box is
        // the whole answer.
        EXPECT_EQ(load(row.address), LOAD_DONE);
        EXPECT_EQ(Starts::lines, row.started.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{row.started});
        if (row.shown.empty()) {
            EXPECT_TRUE(alerts.shown().empty());
        } else {
            ASSERT_EQ(alerts.shown().size(), 1u);
            EXPECT_EQ(alerts.shown()[0].text, row.shown);
        }
    }
}

TEST_F(HelperLinks, OnlyAClickStartsAProgram) {
    // Both commands are set on purpose: nothing starting must then be due to the kind of request
    // and not to an empty setting.
    snprintf(gPrefs.mailCommand, sizeof gPrefs.mailCommand, "%s", "mail.exe %s");
    snprintf(gPrefs.telnetCommand, sizeof gPrefs.telnetCommand, "%s", "tn.exe %s");
    AlertRecorder alerts;
    StreamLog log;
    for (const char* address : {"mailto:joe@h.example", "telnet://h.example", "tn3270://h.example"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(load(address, "image/gif"), LOAD_NO_SCHEME);      // an inline image
        EXPECT_EQ(load(address, "www/unknown"), LOAD_NO_SCHEME);    // a download
        EXPECT_EQ(load(address, "text/html"), LOAD_NO_SCHEME);      // a map document
    }
    HTDataStream* sink = RecordingStream::make(&log);
    // The output format is that of a click, but a request that brings its own sink wants data, so
    // it is turned down as well. The load leaves the sink untouched, and the test finishes it.
    EXPECT_EQ(load("telnet://h.example", "www/present", sink), LOAD_NO_SCHEME);
    sink->isa->finish(sink);
    // Checked once at the end, after ten loads: three formats for each of three addresses, and the
    // one with a sink.
    EXPECT_TRUE(Starts::lines.empty());
    EXPECT_TRUE(alerts.shown().empty());
}

#ifdef _WIN32
TEST_F(HelperLinks, RecorderIsTheProgram) {
    RecorderLog log("helper-runs.log");
    // The lines are still noted, but now each one is also handed to the real starter.
    Starts::real = true;
    const std::string recorder = RecorderLog::program();
    // The doubled percent sign leaves a plain %s in the setting after this call, ready for the
    // link's address.
    snprintf(gPrefs.mailCommand, sizeof gPrefs.mailCommand, "%s %%s", recorder.c_str());
    snprintf(gPrefs.telnetCommand, sizeof gPrefs.telnetCommand, "%s %%s -l %%s", recorder.c_str());
    AlertRecorder alerts;
    EXPECT_EQ(load("mailto:joe@h.example"), LOAD_DONE);
    EXPECT_EQ(load("telnet://joe@h.example:2323/"), LOAD_DONE);
    EXPECT_EQ(load("tn3270://h.example"), LOAD_DONE);
    std::vector<RecorderRun> runs = log.runs(3);
    ASSERT_EQ(runs.size(), 3u);
    // Started one after another, written in whatever order they end.
    std::vector<std::string> commands;
    for (const auto& run : runs) {
        commands.push_back(run.command);
        EXPECT_EQ(run.directory, RecorderLog::programDirectory());
    }
    // The programs run side by side and may log in a different order from their start, so both
    // lists are sorted before they are compared.
    std::sort(commands.begin(), commands.end());
    std::vector<std::string> expected = {recorder + " joe@h.example", recorder + " h.example:2323 -l joe",
                                         recorder + " h.example -l "};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(commands, expected);
    EXPECT_TRUE(alerts.shown().empty());

    // A program that is not there.
    snprintf(gPrefs.mailCommand, sizeof gPrefs.mailCommand, "%s", "no-such-mailer.exe %s");
    EXPECT_EQ(load("mailto:joe@h.example"), LOAD_DONE);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].text, "Could not execute command (error 2): no-such-mailer.exe joe@h.example");
}
#endif

}  // namespace
