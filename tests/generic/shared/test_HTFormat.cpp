// The choice of a converter: the built-in rows and viewer presentations reached
// through recording converters, wildcards, ties, the sink shortcut, and the empty
// converter slot failing the load.
#include "generic/shared/HTFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "browser/shell/Preferences.h"
#include "generic/shared/HTCopy.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTLoadError.h"
#include "generic/shared/NetToText.h"
#include "generic/shared/WebLibReset.h"
#include "StreamTestSupport.h"
#include "TestHeap.h"

namespace {

// Conversion rows are registered in a request's list, a stream is asked for, and the tests check
// which converter was chosen. One index ties three arrays together: kNames[i] is the name,
// kRecorders[i] the function installed for it, and gMarks[i] the stream it answers. The functions
// log their arguments in gCalls, and chosen() turns the returned stream back into a name. The
// fixture must install the recorders after the reset and before a choice is made. The last test
// leaves the recorders out and follows the failure through a socket load.
const char* const kNames[] = {
    "GIF_new", "XBM_new", "MIMEParser_new", "HTML_toPlain", "HTML_toPresent", "PlainToHTML",
    "HTPlain_new", "HTMLToHotList", "HTMLToGlobalHistory", "HTMLToMap", "SaveLocally", "SaveAndExecute",
    "custom A", "custom B",
};
// Counts 14 names. The first 12 are converter slots that SetUp fills; the last two have no slot,
// and tests pass their recorders by index.
constexpr int kCount = sizeof kNames / sizeof kNames[0];

// Each converter answers a stream of its own that only marks who was chosen.
HTDataStream gMarks[kCount];
// The arguments of one converter call, kept so that a test can check what was passed as well as
// who was called.
struct Call {
    std::string command;
    HTAtom input, output;
    HTDataStream* sink;
};
std::vector<Call> gCalls;

// A converter receives nothing that tells it which slot it sits in, so the number is a template
// argument and each slot gets a function of its own. A null command is stored as empty text, since
// a std::string cannot be built from null.
template <int N>
HTDataStream* recorder(HTLoadRequest*, const char* command, HTAtom input, HTAtom output, HTDataStream* sink) {
    gCalls.push_back({command ? command : "", input, output, sink});
    return &gMarks[N];
}

// Expands to recorder<0>, recorder<1> and so on, which puts each function at the index of its name
// in kNames.
template <int... N>
constexpr std::array<HTConvertFn, sizeof...(N)> make_recorders(std::integer_sequence<int, N...>) {
    return {recorder<N>...};
}
const auto kRecorders = make_recorders(std::make_integer_sequence<int, kCount>());

// Null is tested first, so a missing stream reads as "none" even if the sink is null too. The sink
// itself coming back means that no converter was put in between.
std::string chosen(HTDataStream* stream, HTDataStream* sink) {
    if (!stream) return "none";
    if (stream == sink) return "sink";
    for (int i = 0; i < kCount; ++i) {
        if (stream == &gMarks[i]) return kNames[i];
    }
    return "?";
}

ViewerRecord viewer(const char* type, const char* command) {
    ViewerRecord v = {};
    v.mimeType = HTAtom_intern(type);
    // The command goes in as data behind "%s", because its own %s has to survive for the later
    // expansion.
    snprintf(v.command, sizeof v.command, "%s", command);
    return v;
}

// Gives each test a request with an empty conversion list and a plain zeroed sink. That sink has
// no methods, so it serves for comparing addresses; a test whose load writes to or aborts the sink
// must put in a real stream.
class HTFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        gCalls.clear();
        // Stops at 12 because the two custom names are not slots, and installing an unknown name
        // is refused.
        for (int i = 0; i < 12; ++i) HTConvert_install(kNames[i], kRecorders[static_cast<size_t>(i)]);
        request_ = HTLoadRequest_new();
        ASSERT_NE(request_, nullptr);
        request_->sink = &sink_;
        saved_viewers_ = gPrefs.viewers;
        gPrefs.viewers = nullptr;
    }
    void TearDown() override {
        // The viewers set by a test are locals that no longer exist here, so the saved pointer is
        // put back before anything else runs.
        gPrefs.viewers = saved_viewers_;
        HTLoadRequest_free(request_);
        WebLib_ResetForTests();
    }
    std::string choose(const char* input, const char* output) {
        request_->outputFormat = HTAtom_intern(output);
        return chosen(HTConvert_newStream(HTAtom_intern(input), request_), &sink_);
    }

    HTLoadRequest* request_ = nullptr;
    HTDataStream sink_ = {};
    ViewerRecord* saved_viewers_ = nullptr;
};

TEST_F(HTFormatTest, BuiltInRowsAndViewers) {
    // Viewers in list order: jpeg has one, html one that must beat the window.
    ViewerRecord mpeg = viewer("video/mpeg", "player %s");
    ViewerRecord html = viewer("text/html", "browser %s");
    mpeg.next = &html;
    gPrefs.viewers = &mpeg;
    HTConversions_setup(request_->conversions);
    // The 12 built-in rows plus one for each of the two viewers.
    EXPECT_EQ(HTList_length(request_->conversions), 14);

    const struct {
        const char* input;
        const char* output;
        const char* expected;
    } rows[] = {
        {"image/gif", "www/inline_image", "GIF_new"},
        {"image/x-xbitmap", "www/inline_image", "XBM_new"},
        {"www/mime", "www/present", "MIMEParser_new"},
        {"www/mime", "www/hotlist", "MIMEParser_new"},
        {"www/mime", "www/inline_image", "MIMEParser_new"},
        {"text/html", "text/plain", "HTML_toPlain"},
        {"text/html", "www/present", "SaveAndExecute"},     // the viewer wins the tie
        {"text/plain", "text/html", "PlainToHTML"},
        {"text/plain", "www/present", "HTPlain_new"},
        {"text/html", "www/hotlist", "HTMLToHotList"},
        {"text/html", "www/global_history", "HTMLToGlobalHistory"},
        {"text/html", "www/map", "HTMLToMap"},
        {"image/jpeg", "www/present", "SaveLocally"},
        {"image/gif", "www/present", "SaveLocally"},
        {"application/zip", "www/unknown", "SaveLocally"},
        {"video/mpeg", "www/present", "SaveAndExecute"},
        {"image/jpeg", "www/inline_image", "none"},
        {"text/plain", "www/map", "none"},
        // no conversion at all
        {"text/html", "*/*", "sink"},
        {"text/html", "text/html", "sink"},
        {"www/mime", "*/*", "sink"},
    };
    for (const auto& row : rows) {
        gCalls.clear();
        EXPECT_EQ(choose(row.input, row.output), row.expected) << row.input << " -> " << row.output;
        if (std::string(row.expected) == "sink" || std::string(row.expected) == "none") {
            EXPECT_TRUE(gCalls.empty()) << row.input;
        } else {
            ASSERT_EQ(gCalls.size(), 1u);
            EXPECT_EQ(gCalls[0].input, HTAtom_intern(row.input));
            EXPECT_EQ(gCalls[0].output, HTAtom_intern(row.output));
            EXPECT_EQ(gCalls[0].sink, &sink_);
        }
    }
    choose("video/mpeg", "www/present");
    // The viewer's command arrives with its %s still in place; filling it in is left to the
    // converter.
    EXPECT_EQ(gCalls.back().command, "player %s");

    // Without the viewer the window shows HTML.
    HTConversions_free(request_->conversions);
    // The old list is gone after the free, so the request needs a new one before set-up fills it.
    // Starting afresh also drops the viewer rows, which would otherwise still win.
    request_->conversions = HTList_new();
    gPrefs.viewers = nullptr;
    HTConversions_setup(request_->conversions);
    EXPECT_EQ(choose("text/html", "www/present"), "HTML_toPresent");
}

TEST_F(HTFormatTest, BuiltInRowsInOrder) {
    HTConversions_setup(request_->conversions);
    const struct {
        const char* from;
        const char* to;
        const char* converter;
        float quality;
    } rows[] = {
        {"image/gif", "www/inline_image", "GIF_new", 1.0f},
        {"image/x-xbitmap", "www/inline_image", "XBM_new", 0.8f},
        {"www/mime", "*/*", "MIMEParser_new", 1.0f},
        {"text/html", "text/plain", "HTML_toPlain", 0.5f},
        {"text/html", "www/present", "HTML_toPresent", 1.0f},
        {"text/plain", "text/html", "PlainToHTML", 1.0f},
        {"text/plain", "www/present", "HTPlain_new", 1.0f},
        {"text/html", "www/hotlist", "HTMLToHotList", 1.0f},
        {"text/html", "www/global_history", "HTMLToGlobalHistory", 1.0f},
        {"text/html", "www/map", "HTMLToMap", 1.0f},
        {"*/*", "www/present", "SaveLocally", 0.3f},
        {"*/*", "www/unknown", "SaveLocally", 0.3f},
    };
    // No viewers are set here, so the list holds the built-in rows alone.
    ASSERT_EQ(HTList_length(request_->conversions), 12);
    for (int i = 0; i < 12; ++i) {
        // Newest first: the first registration is last in the list.
        const HTConversion* c = static_cast<const HTConversion*>(HTList_at(request_->conversions, 11 - i));
        EXPECT_STREQ(HTAtom_string(c->from), rows[i].from) << i;
        EXPECT_STREQ(HTAtom_string(c->to), rows[i].to) << i;
        EXPECT_EQ(c->converter, HTConvert_byName(rows[i].converter)) << i;
        // Exact comparison is enough, since the value is stored and not calculated.
        EXPECT_EQ(c->quality, rows[i].quality) << i;
        EXPECT_EQ(c->command, nullptr);
        EXPECT_EQ(c->secs, 0.0f);
    }
}

TEST_F(HTFormatTest, WildcardsAndTies) {
    const struct {
        const char* pattern;
        const char* format;
        int match;
    } matches[] = {
        {"*", "anything", 1},        {"*", "a/b", 1},
        {"*/*", "a/b", 1},           {"*/*", "noslash", 0},
        {"image/*", "image/gif", 1}, {"image/*", "IMAGE/GIF", 1},
        {"IMAGE/*", "image/png", 1}, {"image/*", "text/gif", 0},
        {"image/*", "images/gif", 0}, {"*/gif", "IMAGE/GIF", 1},
        {"*/GIF", "image/gif", 1},   {"*/gif", "image/png", 0},
        {"image/gif", "image/gif", 0},   // equality is the caller's test
        {"imag*", "image/gif", 0},   {"image/*", "image", 0},
    };
    for (const auto& row : matches) {
        EXPECT_EQ(HTFormat_wildMatch(HTAtom_intern(row.pattern), HTAtom_intern(row.format)), row.match)
            << row.pattern << " ~ " << row.format;
    }
    // Atom 0 means no format and matches nothing, not even the lone star.
    EXPECT_EQ(HTFormat_wildMatch(0, HTAtom_intern("a/b")), 0);
    EXPECT_EQ(HTFormat_wildMatch(HTAtom_intern("*"), 0), 0);

    HTList* list = request_->conversions;
    // The list starts empty, as set-up was not called. image/gif fits both rows and 0.6 beats 0.5,
    // so custom B wins. image/png fits the first row alone, and for www/map that row's output does
    // not match, which leaves none.
    HTSetConversion(list, "IMAGE/*", "www/present", kRecorders[12], 0.5f, 0.0f, 0.0f);
    HTSetConversion(list, "*/GIF", "WWW/*", kRecorders[13], 0.6f, 0.0f, 0.0f);
    EXPECT_EQ(choose("image/gif", "www/present"), "custom B");
    EXPECT_EQ(choose("image/png", "www/present"), "custom A");
    EXPECT_EQ(choose("image/png", "www/map"), "none");
    // Equal quality: the later registration wins.
    HTSetConversion(list, "image/png", "www/present", kRecorders[0], 0.9f, 0.0f, 0.0f);
    HTSetConversion(list, "image/png", "www/present", kRecorders[1], 0.9f, 0.0f, 0.0f);
    EXPECT_EQ(choose("image/png", "www/present"), "XBM_new");
    // A third entry at 0.9 again wins by being the latest. A presentation takes no output format
    // and no converter: it is registered for www/present with SaveAndExecute.
    HTSetPresentation(list, "image/png", "view %s", 0.9f, 3.0f, 0.0f);
    EXPECT_EQ(choose("image/png", "www/present"), "SaveAndExecute");
    const HTConversion* newest = static_cast<const HTConversion*>(HTList_at(list, 0));
    EXPECT_STREQ(newest->command, "view %s");
    EXPECT_EQ(newest->to, HTAtom_intern("www/present"));
    EXPECT_EQ(newest->secs, 3.0f);
}

TEST_F(HTFormatTest, ConverterSlots) {
    EXPECT_EQ(HTConvert_install("NoSuchConverter", kRecorders[0]), 0);
    EXPECT_EQ(HTConvert_byName("NoSuchConverter"), nullptr);
    // The rows reach a converter installed after the list was made.
    HTConversions_setup(request_->conversions);
    HTConvert_install("HTML_toPresent", kRecorders[13]);
    EXPECT_EQ(choose("text/html", "www/present"), "custom B");
    HTConvert_install("HTML_toPresent", nullptr);
    EXPECT_EQ(choose("text/html", "www/present"), "none");

    // Out of memory while registering: reported, the list as it was.
    {
        // The heap fails from the first allocation and only within these braces, so the length
        // check after them runs with normal memory.
        FailingHeap heap(0);
        ReportRecorder reports;
        HTSetConversion(request_->conversions, "a/b", "c/d", kRecorders[0], 1.0f, 0, 0);
        HTSetPresentation(request_->conversions, "a/b", "x", 1.0f, 0, 0);
        ASSERT_EQ(reports.reports().size(), 2u);
        EXPECT_EQ(reports.reports()[0].first, "..\\..\\..\\generic\\shared\\HTFORMAT");
        EXPECT_EQ(reports.reports()[0].second, "HTSetConversion");
        EXPECT_EQ(reports.reports()[1].second, "HTSetPresentation");
        // These two makers follow the same pattern: null to the caller and one report naming the
        // function. That brings the reports from two to four.
        EXPECT_EQ(HTInputSocket_new(3), nullptr);
        EXPECT_EQ(NetToText(&sink_), nullptr);
        ASSERT_EQ(reports.reports().size(), 4u);
        EXPECT_EQ(reports.reports()[2].first, "..\\..\\..\\generic\\shared\\HTFORMAT");
        EXPECT_EQ(reports.reports()[2].second, "HTInputSocket_new");
        EXPECT_EQ(reports.reports()[3].second, "NetToText");
    }
    EXPECT_EQ(HTList_length(request_->conversions), 12);
}

TEST_F(HTFormatTest, EmptySlotFailsTheLoad) {
    // Undoes the installs made by SetUp, so the rows are registered but lead to empty slots.
    HTConvert_uninstallAll();
    HTConversions_setup(request_->conversions);
    StreamLog log;
    // The failure path aborts the sink, which needs working methods, so a recording stream
    // replaces the bare one from the fixture.
    request_->sink = RecordingStream::make(&log);
    request_->outputFormat = HTAtom_intern("www/present");
    SocketScript script;
    script.chunk("<html>");
    EXPECT_EQ(HTConvert_socket(HTAtom_intern("text/html"), SocketScript::kHandle, request_), -501);
    EXPECT_STREQ(HTML_LastLoadError(), "Sorry, can't convert from text/html to www/present.");
    EXPECT_TRUE(log.aborted);
    EXPECT_EQ(log.abortText, "Load error");
    // The aborted stream is no longer the request's, so freeing the request in TearDown cannot
    // reach it again.
    EXPECT_EQ(request_->sink, nullptr);
    // Data was waiting in the script, but the converter is looked up before the socket is read.
    EXPECT_EQ(SocketScript::reads(), 0);
    // A request without a sink fails the same way.
    EXPECT_EQ(HTConvert_socket(HTAtom_intern("image/jpeg"), SocketScript::kHandle, request_), -501);
    EXPECT_STREQ(HTML_LastLoadError(), "Sorry, can't convert from image/jpeg to www/present.");
}

}  // namespace
