// The load manager with fake protocol modules: the scheme table, methods, the proxy
// on the physical address, unknown schemes, and chains of moves.
#include "generic/shared/HTLoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/shell/Preferences.h"
#include "generic/shared/ByteBuffer.h"
#include "generic/shared/HTString.h"
#include "generic/shared/WebLibReset.h"
#include "StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"

namespace {

// The position of a name is also the template argument of its fake and the index in kFakes, so a
// change of order here must be made there as well.
const char* const kProtocols[] = {"HTLoadHTTP",   "HTLoadFTP",    "HTLoadFile",  "HTLoadGopher",
                                  "HTLoadNews",   "HTLoadMailto", "HTLoadTelnet"};

// A snapshot of one call to a fake. The strings are copied, because the physical address can
// change with the next move. The request, anchor and sink are plain pointers that the tests
// compare by address; a request made for a move need not exist any more when the test looks at the
// record.
struct Visit {
    std::string protocol;
    std::string physical;
    HTLoadRequest* request;
    HTDocumentAnchor* anchor;
    HTMethod method;
    HTAtom output;
    HTDataStream* sink;
    int conversions;
};
std::vector<Visit> gVisits;
// What the fakes answer; LOAD_DONE unless a test says otherwise.
std::function<int(const Visit&)> gAnswer;

// A load function receives nothing but the request, so it can't be told which protocol it stands
// for. The template makes a separate function for each number, and N selects the name that goes
// into the record.
template <int N>
int fake(HTLoadRequest* request) {
    // A missing physical address is recorded as an empty string, since std::string can't be built
    // from null.
    Visit visit = {kProtocols[N], request->anchor->physical ? request->anchor->physical : "",
                   request, request->anchor, request->method, request->outputFormat, request->sink,
                   HTList_length(request->conversions)};
    gVisits.push_back(visit);
    // The visit is already in gVisits at this point, so a test sees the call whatever gAnswer
    // returns. The answer works on the local copy.
    return gAnswer ? gAnswer(visit) : LOAD_DONE;
}
const HTLoadFn kFakes[] = {fake<0>, fake<1>, fake<2>, fake<3>, fake<4>, fake<5>, fake<6>};

class LoadTest : public ::testing::Test {
protected:
    // The reset comes first and the fakes are installed after it, so each test starts with the
    // seven load functions replaced, no visits, no proxy and a new request that has its
    // conversions.
    void SetUp() override {
        WebLib_ResetForTests();
        for (int i = 0; i < 7; ++i) HTLoad_installProtocol(kProtocols[i], kFakes[i]);
        gVisits.clear();
        gAnswer = nullptr;
        gPrefs.proxyServer[0] = '\0';
        gPrefs.noProxyHosts[0] = '\0';
        gPrefs.viewers = nullptr;
        request_ = HTLoadRequest_new();
        ASSERT_NE(request_, nullptr);
        HTConversions_setup(request_->conversions);
    }
    void TearDown() override {
        HTLoadRequest_free(request_);
        gPrefs.proxyServer[0] = '\0';
        gPrefs.noProxyHosts[0] = '\0';
        // The answers of some tests capture local variables by reference, so the function must not
        // outlive the test that set it.
        gAnswer = nullptr;
        WebLib_ResetForTests();
    }
    HTLoadRequest* request_ = nullptr;
};

// Scheme names match in upper, lower or mixed case, rlogin and tn3270 share the telnet function,
// and an address without a scheme goes to the file function. The physical address keeps the
// spelling it was given.
TEST_F(LoadTest, SchemesReachTheirHandlers) {
    const struct {
        const char* address;
        const char* protocol;
    } rows[] = {
        {"HTTP://h/", "HTLoadHTTP"},       {"Ftp://h/f", "HTLoadFTP"},       {"FILE:/x", "HTLoadFile"},
        {"Gopher://h/1", "HTLoadGopher"},  {"NEWS:comp.x", "HTLoadNews"},    {"MailTo:x@y", "HTLoadMailto"},
        {"TELNET://h", "HTLoadTelnet"},    {"RLogin://h", "HTLoadTelnet"},   {"tn3270://h", "HTLoadTelnet"},
        {"/local/x.html", "HTLoadFile"},   {"x.html", "HTLoadFile"},
    };
    for (const auto& row : rows) {
        gVisits.clear();
        EXPECT_EQ(HTLoad_address(row.address, request_), 1) << row.address;
        ASSERT_EQ(gVisits.size(), 1u) << row.address;
        EXPECT_EQ(gVisits[0].protocol, row.protocol) << row.address;
        EXPECT_EQ(gVisits[0].physical, row.address);
        // The test sets neither method nor output format, so these two checks show the defaults.
        // One request serves all the rows, which means that a load must leave those defaults
        // usable for the next one.
        EXPECT_EQ(gVisits[0].method, METHOD_GET);
        EXPECT_EQ(gVisits[0].output, HTAtom_intern("www/present"));
        EXPECT_EQ(gViaProxy, 0);
    }
    // The table runs http first.
    const char* order[] = {"http", "ftp", "file", "gopher", "news", "mailto", "telnet", "rlogin", "tn3270"};
    // There are nine schemes for seven load functions, because telnet, rlogin and tn3270 are
    // separate entries with one function.
    ASSERT_EQ(HTList_length(gSchemeHandlers), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(static_cast<HTSchemeHandler*>(HTList_at(gSchemeHandlers, i))->name, order[i]);
    }
}

TEST_F(LoadTest, UnknownSchemesAndEmptyAddresses) {
    AlertRecorder alerts;
    // An unknown scheme counts as dealt with once the alert has been shown: the result is 1
    // although no load function ran.
    EXPECT_EQ(HTLoad_address("foo:bar", request_), 1);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].text, "This program doesn't support the protocol for accessing 'foo:bar'.");
    EXPECT_TRUE(gVisits.empty());
    // The request still holds the anchor of "foo:bar" from the call above, so this shows the alert
    // a second time. HTLoad_resolve then reports the same case by its code alone, as the count of
    // 2 further down confirms.
    EXPECT_EQ(HTLoad_request(request_), LOAD_DONE);
    EXPECT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(HTLoad_resolve(request_), LOAD_NO_SCHEME);

    EXPECT_EQ(HTLoad_address("", request_), 0);
    EXPECT_EQ(HTLoad_address(nullptr, request_), 0);
    EXPECT_EQ(HTLoad_fromAnchor(nullptr, request_), 0);
    // The other entry points are tried with a request that has no anchor. They answer 0 or
    // LOAD_NO_SCHEME, with neither a visit nor an alert.
    request_->anchor = nullptr;
    EXPECT_EQ(HTLoad_request(request_), 0);
    EXPECT_EQ(HTLoad_withMoves(request_), 0);
    EXPECT_EQ(HTLoad_resolve(request_), LOAD_NO_SCHEME);
    EXPECT_TRUE(gVisits.empty());
    EXPECT_EQ(alerts.shown().size(), 2u);

    // A load function that is not installed answers -1.
    HTLoad_installProtocol("HTLoadNews", nullptr);
    // HTLoad_address turns the failure into 0, while HTLoad_request, called on the same address
    // below, hands the -1 on unchanged.
    EXPECT_EQ(HTLoad_address("news:x", request_), 0);
    request_->anchor = HTAnchor_document(HTAnchor_forAddress("news:x"));
    EXPECT_EQ(HTLoad_request(request_), -1);
    // A name outside the known load functions is refused with 0; installing replaces a function
    // and doesn't add a new one.
    EXPECT_EQ(HTLoad_installProtocol("HTLoadGemini", kFakes[0]), 0);
}

TEST_F(LoadTest, MethodsAndRequests) {
    // The order mirrors the HTMethod values from 1 for GET to 10 for UNLINK, so index i stands for
    // the value i + 1, and 11 is the first one past the end.
    const char* names[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "CHECKOUT", "CHECKIN", "SHOWMETHOD", "LINK", "UNLINK"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(HTMethod_fromName(names[i]), static_cast<HTMethod>(i + 1));
        EXPECT_STREQ(HTMethod_toName(static_cast<HTMethod>(i + 1)), names[i]);
    }
    // Method names are case-sensitive, unlike the scheme names.
    EXPECT_EQ(HTMethod_fromName("get"), METHOD_INVALID);
    EXPECT_EQ(HTMethod_fromName(nullptr), METHOD_INVALID);
    EXPECT_STREQ(HTMethod_toName(METHOD_INVALID), "INVALID-METHOD");
    EXPECT_STREQ(HTMethod_toName(static_cast<HTMethod>(11)), "INVALID-METHOD");

    // A set method and output stay; the sink goes to the handler.
    StreamLog log;
    HTDataStream* sink = RecordingStream::make(&log);
    request_->sink = sink;
    request_->method = METHOD_POST;
    request_->outputFormat = HTAtom_intern("www/unknown");
    EXPECT_EQ(HTLoad_address("http://h/form", request_), 1);
    EXPECT_EQ(gVisits[0].method, METHOD_POST);
    EXPECT_EQ(gVisits[0].sink, sink);
    EXPECT_EQ(gVisits[0].output, HTAtom_intern("www/unknown"));
    // The fake load function only records the sink, so the test finishes the stream itself and
    // then takes the pointer out of the request, which lives on until TearDown.
    sink->isa->finish(sink);
    request_->sink = nullptr;

    // The authorization fields are freed through the hook.
    static int cleared = 0;
    cleared = 0;
    HTLoadRequest_setAuthClear([](HTLoadRequest* r) {
        ++cleared;
        HT_Free(r->authorization);
    });
    HTLoadRequest* request = HTLoadRequest_new();
    HTSACopy(&request->authorization, "Basic eDp5");
    HTLoadRequest_free(request);
    EXPECT_EQ(cleared, 1);
    // The hook is removed before the fixture frees its own request, so it does not run for that
    // one or for later tests.
    HTLoadRequest_setAuthClear(nullptr);
    HTLoadRequest_free(nullptr);
}

TEST_F(LoadTest, ProxyOnThePhysicalAddress) {
    snprintf(gPrefs.proxyServer, sizeof gPrefs.proxyServer, "%s", "http://proxy:3128/");
    snprintf(gPrefs.noProxyHosts, sizeof gPrefs.noProxyHosts, "%s", ".lan, intranet:8080");
    const struct {
        const char* address;
        const char* protocol;
        const char* physical;
        int via;
    } rows[] = {
        {"http://h/x", "HTLoadHTTP", "http://proxy:3128/http://h/x", 1},
        {"gopher://g/1", "HTLoadHTTP", "http://proxy:3128/gopher://g/1", 1},
        {"GOPHER://G2/1", "HTLoadHTTP", "http://proxy:3128/GOPHER://G2/1", 1},
        {"ftp://f/pub", "HTLoadHTTP", "http://proxy:3128/ftp://f/pub", 1},
        {"news:x", "HTLoadNews", "news:x", 0},
        {"file:/x", "HTLoadFile", "file:/x", 0},
        {"http://www.lan/", "HTLoadHTTP", "http://www.lan/", 0},
        {"http://intranet:8080/", "HTLoadHTTP", "http://intranet:8080/", 0},
        {"http://intranet/", "HTLoadHTTP", "http://proxy:3128/http://intranet/", 1},
    };
    for (const auto& row : rows) {
        gVisits.clear();
        EXPECT_EQ(HTLoad_address(row.address, request_), 1) << row.address;
        ASSERT_EQ(gVisits.size(), 1u);
        EXPECT_EQ(gVisits[0].protocol, row.protocol) << row.address;
        EXPECT_EQ(gVisits[0].physical, row.physical) << row.address;
        // Rows with 1 and 0 follow each other on one request, so the flag has to be set anew by
        // each load and not just switched on.
        EXPECT_EQ(gViaProxy, row.via) << row.address;
        // Only the physical address gets the prefix; the anchor keeps the address of the document
        // itself.
        EXPECT_STREQ(request_->anchor->address, row.address);
    }
    // A setting without its "/" is used as given.
    snprintf(gPrefs.proxyServer, sizeof gPrefs.proxyServer, "%s", "http://proxy:3128");
    gVisits.clear();
    EXPECT_EQ(HTLoad_address("http://h/x", request_), 1);
    EXPECT_EQ(gVisits[0].physical, "http://proxy:3128http://h/x");
    EXPECT_EQ(gVisits[0].protocol, "HTLoadHTTP");
    // An odd prefix still has its scheme taken with "http" as the default.
    snprintf(gPrefs.proxyServer, sizeof gPrefs.proxyServer, "%s", "proxy/");
    gVisits.clear();
    // With "proxy/" in front, the address no longer begins with "ftp:". The function is chosen
    // from the prefixed address, so HTTP is expected here and not FTP.
    EXPECT_EQ(HTLoad_address("ftp://f/", request_), 1);
    EXPECT_EQ(gVisits[0].protocol, "HTLoadHTTP");
}

TEST_F(LoadTest, FollowsMoves) {
    ByteBuffer* source = ByteBuffer_New();
    ASSERT_NE(source, nullptr);
    ByteBuffer_Append(source, "old page", 8);
    gSourceBuffer = source;
    const std::vector<std::string> chain = {"http://h/a", "http://h/b", "ftp://f/c", "http://h/d"};
    // Answers each address in the chain with a move to the next one and the last with LOAD_DONE:
    // three moves, four visits. The casts give both return statements the type int, which the
    // lambda needs to have its return type deduced.
    gAnswer = [&](const Visit& visit) {
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            if (visit.physical == chain[i]) {
                HTLoad_setRedirectAddress(chain[i + 1].c_str());
                return static_cast<int>(LOAD_MOVED);
            }
        }
        return static_cast<int>(LOAD_DONE);
    };
    StreamLog log;
    HTDataStream* sink = RecordingStream::make(&log);
    request_->sink = sink;
    request_->method = METHOD_POST;
    request_->outputFormat = HTAtom_intern("www/unknown");
    // The "#part" makes this an anchor inside a document, so the test can tell the document's
    // anchor, which is loaded, from the fragment, which the request remembers.
    HTAnchor* start = HTAnchor_forAddress("http://h/a#part");
    EXPECT_EQ(HTLoad_fromAnchor(start, request_), 1);
    ASSERT_EQ(gVisits.size(), 4u);
    for (size_t i = 0; i < gVisits.size(); ++i) {
        EXPECT_EQ(gVisits[i].physical, chain[i]);
        EXPECT_EQ(gVisits[i].anchor, HTAnchor_document(start)) << i;
        EXPECT_EQ(gVisits[i].output, HTAtom_intern("www/unknown")) << i;
        // The request made for a move must have a full set of conversions too, the same 12 that
        // the caller's request has.
        EXPECT_EQ(gVisits[i].conversions, 12) << i;
        // The first load uses the caller's request with its POST and its sink. Each move runs on
        // another request that takes over the output format but goes back to GET and has no sink.
        if (i == 0) {
            EXPECT_EQ(gVisits[i].request, request_);
            EXPECT_EQ(gVisits[i].method, METHOD_POST);
            EXPECT_EQ(gVisits[i].sink, sink);
        } else {
            EXPECT_NE(gVisits[i].request, request_);
            EXPECT_EQ(gVisits[i].method, METHOD_GET) << i;
            EXPECT_EQ(gVisits[i].sink, nullptr) << i;
        }
    }
    EXPECT_EQ(gVisits[2].protocol, "HTLoadFTP");
    EXPECT_STREQ(gLoadingAddress, "http://h/d");
    EXPECT_STREQ(HTAnchor_document(start)->address, "http://h/d");
    EXPECT_EQ(request_->fragment, HTAnchor_asFragment(start));
    // The eight bytes of the old page put in before the load must be gone after the moves.
    EXPECT_EQ(ByteBuffer_Length(source), 0);
    // The anchor stays where it was filed; the new address gets an anchor of its own.
    EXPECT_NE(HTAnchor_document(HTAnchor_forAddress("http://h/d")), HTAnchor_document(start));
    sink->isa->finish(sink);
    request_->sink = nullptr;
    gSourceBuffer = nullptr;
    ByteBuffer_Delete(source);

    // HTLoad_request leaves the move to its caller.
    gVisits.clear();
    request_->anchor = HTAnchor_document(HTAnchor_forAddress("http://h/a"));
    // One visit is expected: the target is left in gRedirectAddress and is not loaded.
    EXPECT_EQ(HTLoad_request(request_), LOAD_MOVED);
    EXPECT_STREQ(gRedirectAddress, "http://h/b");
    EXPECT_EQ(gVisits.size(), 1u);
}

TEST_F(LoadTest, MovesThatAreNotFollowed) {
    // An endless chain stops after ten moves.
    int n = 0;
    // Each answer names a new address, n1, n2 and so on, so what ends the chain is the number of
    // moves and not a repeated address. The first load and ten moves make 11 visits, and the
    // eleventh answer is not followed.
    gAnswer = [&](const Visit&) {
        HTLoad_setRedirectAddress(("http://h/n" + std::to_string(++n)).c_str());
        return static_cast<int>(LOAD_MOVED);
    };
    EXPECT_EQ(HTLoad_address("http://h/start", request_), 0);
    EXPECT_EQ(gVisits.size(), static_cast<size_t>(LOAD_MOVES_MAX + 1));

    // A move to a helper scheme, to nowhere, or too long to store.
    const struct {
        std::string target;
        bool stored;
        int result;
    } rows[] = {
        {"telnet://h/", true, 1}, {"MAILTO:x@y", true, 1}, {"rlogin://h", true, 1}, {"tn3270://h", true, 1},
        {"", false, 1}, {"http://h/" + std::string(2000, 'x'), false, 0},
    };
    for (const auto& row : rows) {
        gVisits.clear();
        gAnswer = [&](const Visit& visit) {
            // If a move to telnet or mailto were followed, its fake would land here and end the
            // load normally; the visit count of 1 below would then fail.
            if (visit.protocol != "HTLoadHTTP") return static_cast<int>(LOAD_DONE);
            EXPECT_EQ(HTLoad_setRedirectAddress(row.target.c_str()), row.result);
            return static_cast<int>(LOAD_MOVED);
        };
        EXPECT_EQ(HTLoad_address("http://h/x", request_), 0) << row.target.substr(0, 20);
        ASSERT_EQ(gVisits.size(), 1u) << row.target.substr(0, 20);
        EXPECT_EQ(gRedirectAddress[0] != '\0', row.stored);
        // A move that isn't followed must leave the document's address as it was.
        EXPECT_STREQ(request_->anchor->address, "http://h/x");
    }
    // The buffers take an address of 1027 characters, never a longer one cut down.
    std::string fits = "http://h/" + std::string(1027 - 9, 'y');
    EXPECT_EQ(HTLoad_setLoadingAddress(fits.c_str()), 1);
    EXPECT_EQ(std::string(gLoadingAddress), fits);
    EXPECT_EQ(HTLoad_setLoadingAddress((fits + "z").c_str()), 0);
    EXPECT_STREQ(gLoadingAddress, "");
    EXPECT_EQ(HTLoad_setRedirectAddress(nullptr), 0);

    // A failure ends the chain with 0; the redirect buffer is emptied before a dispatch.
    gAnswer = [](const Visit&) { return -1; };
    // Without the clearing before dispatch, a target left by an earlier load could be taken for
    // the answer of this one.
    HTLoad_setRedirectAddress("http://h/stale");
    EXPECT_EQ(HTLoad_address("http://h/x", request_), 0);
    EXPECT_STREQ(gRedirectAddress, "");
}

}  // namespace
