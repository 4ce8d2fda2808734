// Basic authorization: without a network (base64, the parameter parser, templates,
// schemes, the 401 headers fed whole and split, the ask-and-retry flow with a scripted
// presenter and a fake server in place of the HTTP module), then through the HTTP
// module against lighttpd and a scripted proxy (see CMakeLists.txt).
#include "generic/shared/HTAuth.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "browser/shell/Preferences.h"
#include "ConverterFakes.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WebLibReset.h"
#include "generic/shared/WSApi.h"
#include "platform/clock/TickSource.h"
#include "StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ServerFixture.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// In the order they were added (the list runs newest first).
Pairs pairs_of(HTPairList* list) {
    // A missing name or value shows as "(none)", which keeps a null pointer distinct from an empty
    // string when rows are compared.
    Pairs out;
    // The first node is taken as a head that holds no pair, so the walk starts at its next. A null
    // list gives an empty result.
    for (HTList* node = list ? list->next : nullptr; node; node = node->next) {
        const HTPair* pair = static_cast<const HTPair*>(node->object);
        // Inserting at the front turns the newest-first list back into the order of the header
        // text.
        out.insert(out.begin(), {pair->name ? pair->name : "(none)", pair->value ? pair->value : "(none)"});
    }
    return out;
}

// Three bytes become four symbols. One byte left over gives two symbols and "==", two give three
// symbols and "=". For "f", 0x66 splits into 011001 and 10 padded to 100000, which are 25 and 32,
// so "Zg==". The last row has the high bit set in its bytes: ff fe fd splits into 63, 63, 59, 61
// and gives "//79", which fails if bytes are widened with a sign.
TEST(Base64, Vectors) {
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {"user:", "dXNlcjo="}, {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& row : rows) {
        // The longest input has 19 bytes, which need 28 symbols and a NUL, so 64 is enough for the
        // present rows. A longer row needs this checked again.
        char out[64];
        size_t n = HTBase64_encode(reinterpret_cast<const unsigned char*>(row.in), strlen(row.in), out);
        // The buffer is not cleared beforehand, so this comparison also relies on the encoder
        // writing the NUL. The count it returns leaves that NUL out.
        EXPECT_STREQ(out, row.out) << row.in;
        EXPECT_EQ(n, strlen(row.out)) << row.in;
    }
}

TEST(AuthParams, Table) {
    const struct {
        const char* text;
        Pairs pairs;
    } rows[] = {
        {"realm=\"a,b\"", {{"realm", "a,b"}}},
        {"1, 2", {{"1", "1"}, {"2", "2"}}},
        {"realm=x, bare", {{"realm", "x"}, {"2", "bare"}}},
        {"  realm = \"x\" ,\tdomain=y  ", {{"realm", "x"}, {"domain", "y"}}},
        {"\trealm\t=\tv\t,", {{"realm", "v"}}},
        {"realm=x,", {{"realm", "x"}}},
        {"realm=\"abc, def", {{"realm", "abc, def"}}},
        {"realm=\"a \\\"b\\\"\"", {{"realm", "a \\"}, {"2", "b\\\"\""}}},
        {"a=,b", {{"a", ""}, {"2", "b"}}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& row : rows) {
        HTPairList* list = HTAuth_parseParams(row.text);
        EXPECT_EQ(pairs_of(list), row.pairs) << "[" << row.text << "]";
        HTPairList_free(list);
    }
}

// A lookup matches when the asked name is the start of a stored name, whatever the case, and the
// first hit in list order wins.
TEST(AuthParams, LookupByPrefixWithoutCase) {
    HTPairList* list = HTAuth_parseParams("Realm=first, realmx=second, other=3");
    // The list runs other, realmx, Realm. "realm" is the start of "realmx", so that newer pair
    // hides the older one whose name matches in full.
    EXPECT_STREQ(HTPairList_lookup(list, "realm"), "second");   // newest first
    EXPECT_STREQ(HTPairList_lookup(list, "REALMX"), "second");
    EXPECT_STREQ(HTPairList_lookup(list, "oth"), "3");
    EXPECT_EQ(HTPairList_lookup(list, "missing"), nullptr);
    HTPairList_free(list);
}

TEST(AuthTemplates, TemplateFor) {
    const struct {
        const char* path;
        const char* tmpl;
    } rows[] = {
        {"dir/page.html", "dir/*"}, {"a/b/c", "a/b/*"}, {"dir/", "dir/*"},
        {"page.html", "*"},         {"", "*"},          {nullptr, "*"},
    };
    for (const auto& row : rows) {
        char* made = HTAuth_templateFor(row.path);
        EXPECT_STREQ(made, row.tmpl) << (row.path ? row.path : "(none)");
        HT_Free(made);
    }
}

// The star stands for a run of characters that may be empty and may hold slashes, and what follows
// it must be the end of the path. "a*bz" refuses "az" because nothing in it can supply the b.
// Without a star the two texts must be equal, and case counts.
TEST(AuthTemplates, Match) {
    const struct {
        const char* tmpl;
        const char* path;
        int match;
    } rows[] = {
        {"dir/*", "dir/page.html", 1}, {"dir/*", "dir/", 1},        {"dir/*", "dir/sub/x", 1},
        {"dir/*", "dirx/page", 0},     {"dir/*", "Dir/page", 0},    {"dir/*", "di", 0},
        {"*", "", 1},                  {"*", "anything/at/all", 1}, {"*.gif", "a/b.gif", 1},
        {"*.gif", "a/b.gi", 0},        {"a*z", "az", 1},            {"a*z", "abcz", 1},
        {"a*bz", "az", 0},             {"exact", "exact", 1},       {"exact", "exactly", 0},
        {"", "", 1},                   {"", "x", 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HTAuth_matchTemplate(row.tmpl, row.path), row.match) << row.tmpl << " ~ " << row.path;
    }
}

// The known word only has to start the text, so "BASICally" is Basic, while the shorter "BAS" and
// "Kerberos" match nothing and give 0. The numbers are also the positions in the label table
// below, so a change in the order of the schemes has to be made in both.
TEST(AuthSchemes, ParseAndLabel) {
    const struct {
        const char* word;
        HTAuthScheme scheme;
    } words[] = {
        {"Basic", 2},      {"basic", 2}, {"BASICally", 2}, {"BAS", 0},         {"none", 1},  {"Pubkey", 3},
        {"kerberosv4", 4}, {"KerberosV5", 5}, {"Kerberos", 0}, {"Digest", 0}, {"", 0},      {nullptr, 0},
    };
    for (const auto& row : words) EXPECT_EQ(HTAuthScheme_parse(row.word), row.scheme) << (row.word ? row.word : "");
    const char* const labels[] = {"UNKNOWN", "None", "Basic", "Pubkey", "KerberosV4", "KerberosV5"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(HTAuthScheme_label(i), labels[i]);
    // Just past either end of the table the label is a fixed text, so an index outside the table
    // still gives a printable string.
    EXPECT_STREQ(HTAuthScheme_label(6), "THIS-IS-A-BUG");
    EXPECT_STREQ(HTAuthScheme_label(-1), "THIS-IS-A-BUG");
}

// The HTTP module stood in for: each call of the retry sends (prepare), notes the
// header, and answers the next scripted reply: a 401 head, or a load result.
struct FakeServer {
    // One scripted answer. With a head the reply acts as a 401 and `result` is not read; without
    // one `result` goes back to the caller as it is.
    struct Reply {
        std::string head401;   // empty: answer `result`
        int result;
    };
    // The script and the record are static because HTAuth_on401 takes load as a plain function,
    // which cannot carry an object. They outlive a test for the same reason, so the fixture clears
    // them.
    static inline std::deque<Reply> replies;
    static inline std::vector<std::string> sent;   // Authorization values, "" for none

    // This function hands itself to HTAuth_on401, so a retry comes back in here one level deeper,
    // and the innermost result travels out through the levels.
    static int load(HTLoadRequest* request) {
        // The header must be prepared before it is noted, as this call decides whether the request
        // carries credentials.
        HTAuth_prepare(request);
        sent.push_back(request->authorization ? request->authorization : "");
        // One request more than the script foresees ends with a value that no test expects, so it
        // shows as a failure and does not loop.
        if (replies.empty()) return -99;
        // The reply is copied and removed before the retry can start, so that the nested call
        // finds the next one at the front.
        Reply reply = replies.front();
        replies.pop_front();
        if (reply.head401.empty()) return reply.result;
        {
            // The inner block ends the script and its reader before HTAuth_on401 runs, because the
            // nested call may set up a script of its own.
            SocketScript script;
            script.chunk(reply.head401);
            HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
            parse_401_headers(request, reader);
            HTInputSocket_free(reader);
        }
        return HTAuth_on401(request, load);
    }
};

const char kBasicX[] = "WWW-Authenticate: Basic realm=\"x\"\r\n\r\n";
const char kRestricted[] = "This document is restricted.  Enter authorization information for x at h.example";
const char kReenter[] = "Authorization failed.  Re-enter authorization information for x at h.example";
const char kRetry[] = "Authorization failed.  Retry?";

// Runs the authorization code against FakeServer, without the HTTP module. Requests stay alive
// until TearDown, so a test can look at their fields after the load has returned.
class AuthFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is reset before the authorization module is installed; the other way round
        // the reset could undo the installation. The proxy setting is global and is emptied so
        // that no other test's value is used.
        WebLib_ResetForTests();
        HTAuth_install();
        FakeServer::replies.clear();
        FakeServer::sent.clear();
        gPrefs.proxyServer[0] = '\0';
    }
    void TearDown() override {
        // The requests refer to anchors of the library, so they are freed before its state is
        // reset.
        for (HTLoadRequest* r : requests_) HTLoadRequest_free(r);
        WebLib_ResetForTests();
    }
    HTLoadRequest* request(const char* address) {
        HTLoadRequest* r = HTLoadRequest_new();
        // No resolving step runs in these tests, so the physical address is set by hand to the
        // plain address. The proxy test replaces it with one that leads through the proxy.
        r->anchor = HTAnchor_document(HTAnchor_forAddress(address));
        HTAnchor_setPhysical(r->anchor, address);
        requests_.push_back(r);
        return r;
    }
    // A load as the HTTP module makes it: prepare, send, the replies in turn.
    int load(HTLoadRequest* r, std::vector<FakeServer::Reply> replies) {
        FakeServer::replies.assign(replies.begin(), replies.end());
        return FakeServer::load(r);
    }
    // Pairs the kind and the text of each box in the order shown, so one comparison checks
    // sequence, kind and wording together.
    std::vector<std::pair<AlertRecorder::Kind, std::string>> asked(const AlertRecorder& alerts) {
        std::vector<std::pair<AlertRecorder::Kind, std::string>> out;
        for (const auto& s : alerts.shown()) out.push_back({s.kind, s.text});
        return out;
    }
    std::vector<HTLoadRequest*> requests_;
};

TEST_F(AuthFlow, PromptThenCredentialsAndTheRetryResult) {
    AlertRecorder alerts;
    alerts.answerLogin("u", "p");
    HTLoadRequest* r = request("http://h.example:8080/dir/page.html");
    // The first reply refuses and the second answers the retry. LOAD_MOVED comes back unchanged,
    // so the caller sees the outcome of the retry and not just that one took place.
    EXPECT_EQ(load(r, {{kBasicX, 0}, {"", LOAD_MOVED}}), LOAD_MOVED);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].kind, AlertRecorder::USER_PASSWORD);
    EXPECT_EQ(alerts.shown()[0].text, kRestricted);
    // The first request has no header; "dTpw" is the Base64 form of "u:p".
    EXPECT_EQ(FakeServer::sent, (std::vector<std::string>{"", "Basic dTpw"}));

    // Later pages of the area go out with the credentials at once, others without.
    HTAuthSetup* setup = HTAuthSetup_forPath("h.example", 8080, "dir/other.html");
    ASSERT_NE(setup, nullptr);
    EXPECT_STREQ(setup->pathTemplate, "dir/*");
    FakeServer::sent.clear();
    EXPECT_EQ(load(request("http://h.example:8080/dir/sub/x.html"), {{"", LOAD_DONE}}), LOAD_DONE);
    EXPECT_EQ(load(request("http://h.example:8080/other/x.html"), {{"", LOAD_DONE}}), LOAD_DONE);
    EXPECT_EQ(load(request("http://h.example/dir/x.html"), {{"", LOAD_DONE}}), LOAD_DONE);
    EXPECT_EQ(load(request("http://H.example:8080/dir/x.html"), {{"", LOAD_DONE}}), LOAD_DONE);
    EXPECT_EQ(FakeServer::sent, (std::vector<std::string>{"Basic dTpw", "", "", ""}));
    EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(AuthFlow, RefusalAsksRetryThenReenter) {
    AlertRecorder alerts;
    alerts.answerLogin("u", "wrong");
    alerts.answerYes(true);
    alerts.answerLogin("u", "");
    HTLoadRequest* r = request("http://h.example:8080/dir/page.html");
    // The first refusal leads straight to the prompt. The second one refuses credentials that were
    // sent, so the question about a retry comes first and the next prompt has the other wording.
    // The third reply is an ordinary result and ends the chain.
    EXPECT_EQ(load(r, {{kBasicX, 0}, {kBasicX, 0}, {"", -5}}), -5);
    using K = AlertRecorder;
    EXPECT_EQ(asked(alerts), (std::vector<std::pair<K::Kind, std::string>>{
                                 {K::USER_PASSWORD, kRestricted}, {K::YES_NO, kRetry}, {K::USER_PASSWORD, kReenter}}));
    // An empty password still sends the user name and its colon.
    EXPECT_EQ(FakeServer::sent, (std::vector<std::string>{"", "Basic dTp3cm9uZw==", "Basic dTo="}));
}

TEST_F(AuthFlow, NoOrCancelDropsTheArea) {
    const struct {
        const char* name;
        bool firstLogin;   // else Cancel at once
        bool retryYes;
        size_t boxes;
    } rows[] = {
        {"cancel at the first prompt", false, false, 1},
        {"No to Retry?", true, false, 2},
        {"Cancel after Retry?", true, true, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlertRecorder alerts;
        // A prompt with no login left in the recorder counts as cancelled. The third row relies on
        // this: one login for the first prompt, Yes to the retry, then a second prompt that finds
        // nothing and makes the third box.
        if (row.firstLogin) alerts.answerLogin("u", "p");
        alerts.answerYes(row.retryYes);
        HTLoadRequest* r = request("http://h.example:8080/dir/page.html");
        // Giving up yields LOAD_DONE. The scripted -5 would come back only if one more request
        // went out after the refusal.
        EXPECT_EQ(load(r, {{kBasicX, 0}, {kBasicX, 0}, {"", -5}}), LOAD_DONE);
        EXPECT_EQ(alerts.shown().size(), row.boxes);
        // The setup must be gone from the request and from the server's list. The rows share one
        // address with no reset between them, so an area left behind by one row would change the
        // first request of the next.
        EXPECT_EQ(r->protectionSetup, nullptr);
        EXPECT_EQ(HTAuthSetup_forPath("h.example", 8080, "dir/page.html"), nullptr);
    }
}

TEST_F(AuthFlow, ForeverRefusedAsksEachRoundUntilNo) {
    AlertRecorder alerts;
    std::vector<FakeServer::Reply> replies;
    for (int round = 0; round < 5; ++round) {
        replies.push_back({kBasicX, 0});
        alerts.answerLogin("u", "p" + std::to_string(round));
        // Yes for rounds 0 to 2 and No for round 3. What is queued for round 4 is not reached,
        // since the No has ended the load by then.
        alerts.answerYes(round < 3);
    }
    EXPECT_EQ(load(request("http://h.example:8080/dir/page.html"), replies), LOAD_DONE);
    // One prompt, then Yes and a prompt for three refusals, then No.
    EXPECT_EQ(alerts.shown().size(), 1u + 3 * 2 + 1);
    EXPECT_EQ(alerts.shown().back().text, kRetry);
    // One request goes out bare and four with the logins p0 to p3, which uses up the five refusals
    // exactly.
    EXPECT_EQ(FakeServer::sent.size(), 5u);
}

TEST_F(AuthFlow, NoSchemeOrRealmGivesZero) {
    // Each row must end with 0 and without a box. In the last row Basic has no parameters and the
    // realm came with Pubkey: parameters are kept apart by scheme, so one scheme's realm does not
    // serve another.
    const struct {
        const char* name;
        const char* head;
    } rows[] = {
        {"no header", "\r\n"},
        {"unknown scheme", "WWW-Authenticate: Digest realm=\"x\"\r\n\r\n"},
        {"no realm", "WWW-Authenticate: Basic domain=\"x\"\r\n\r\n"},
        {"realm of another scheme", "WWW-Authenticate: Basic\r\nWWW-Authenticate: Pubkey realm=y\r\n\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AlertRecorder alerts;
        // The 0 expected here comes from HTAuth_on401. The 0 in the reply is not read, because the
        // head is not empty.
        EXPECT_EQ(load(request("http://h.example/page"), {{row.head, 0}}), 0);
        EXPECT_TRUE(alerts.shown().empty());
    }
}

TEST_F(AuthFlow, OtherSchemesGoWithoutCredentials) {
    AlertRecorder alerts;
    alerts.answerLogin("u", "p");
    // The login is still asked for, then a second box names the scheme, and the request is
    // repeated without an Authorization value. The 7 shows that the retry's result is passed on.
    EXPECT_EQ(load(request("http://h.example/k/page"), {{"WWW-Authenticate: KerberosV4 realm=k\r\n\r\n", 0}, {"", 7}}),
              7);
    ASSERT_EQ(alerts.shown().size(), 2u);
    char expected[ERR_BOX_TEXT];
    // Message 34 is a format that takes the scheme's label, so the expected text is built from the
    // same table and follows a change in its wording.
    snprintf(expected, sizeof expected, ERR_Messages[34], "KerberosV4");
    EXPECT_EQ(alerts.shown()[1].text, expected);
    EXPECT_EQ(FakeServer::sent, (std::vector<std::string>{"", ""}));
}

TEST_F(AuthFlow, ThroughAProxyTheAreaIsTheSitesOwn) {
    AlertRecorder alerts;
    alerts.answerLogin("u", "p");
    HTLoadRequest* r = request("http://site1.example/a/page.html");
    // Through a proxy the physical address names the proxy as host and holds the site's full
    // address as its path. The area has to be filed under the inner address, or all sites behind
    // one proxy would share their credentials.
    HTAnchor_setPhysical(r->anchor, "http://proxy.example:3128/http://site1.example/a/page.html");
    // The template "*" in the reply replaces the one that would come from the path "a/page.html",
    // so the area covers the whole of site1.
    EXPECT_EQ(load(r, {{"WWW-Protection-Template: *\r\nWWW-Authenticate: Basic realm=\"s1\"\r\n\r\n", 0},
                       {"", LOAD_DONE}}),
              LOAD_DONE);
    EXPECT_NE(alerts.shown()[0].text.find("for s1 at site1.example"), std::string::npos);
    EXPECT_NE(HTAuthServer_find("site1.example", 80), nullptr);
    EXPECT_EQ(HTAuthServer_find("proxy.example", 3128), nullptr);
    FakeServer::sent.clear();
    HTLoadRequest* other = request("http://site2.example/a/page.html");
    HTAnchor_setPhysical(other->anchor, "http://proxy.example:3128/http://site2.example/a/page.html");
    HTLoadRequest* same = request("http://site1.example/elsewhere.html");
    HTAnchor_setPhysical(same->anchor, "http://proxy.example:3128/http://site1.example/elsewhere.html");
    // The site2 path is the same as the first one on site1, so just the host can keep the
    // credentials back. The other request leaves the directory "a/" and still gets them, because
    // of the template "*".
    EXPECT_EQ(load(other, {{"", LOAD_DONE}}), LOAD_DONE);
    EXPECT_EQ(load(same, {{"", LOAD_DONE}}), LOAD_DONE);
    EXPECT_EQ(FakeServer::sent, (std::vector<std::string>{"", "Basic dTpw"}));
}

// The 401 head as the network delivers it: whole and cut at every byte.
TEST_F(AuthFlow, HeadersWholeAndSplit) {
    // The head joins several hard cases: a comma inside a quoted realm, a header continued on an
    // indented line, a header name in lower case, two schemes, and body text right after the blank
    // line.
    const std::string head =
        "Server: x\r\nWWW-Authenticate: Basic realm=\"quoted, realm\",\r\n  domain=\"/d\"\r\n"
        "www-protection-template: dir/*\r\nWWW-Authenticate: Pubkey realm=pk\r\n\r\nbody";
    // Both ends are included: cuts at 0 and at the full length leave the head in one piece, and
    // those between split line ends, names and quoted text.
    for (size_t cut = 0; cut <= head.size(); ++cut) {
        SCOPED_TRACE(cut);
        SocketScript script;
        script.pieces(head, {cut});
        HTLoadRequest* r = HTLoadRequest_new();
        HTInputSocket* reader = HTInputSocket_new(SocketScript::kHandle);
        parse_401_headers(r, reader);
        EXPECT_EQ(HTList_length(r->offeredSchemes), 2);
        EXPECT_EQ(pairs_of(r->schemeParams[HTAUTH_BASIC]), (Pairs{{"realm", "quoted, realm"}, {"domain", "/d"}}));
        EXPECT_EQ(pairs_of(r->schemeParams[HTAUTH_PUBKEY]), (Pairs{{"realm", "pk"}}));
        EXPECT_STREQ(r->protectionTemplate, "dir/*");
        // The next character is the first of the body, so the parser has stopped right after the
        // blank line and taken nothing that belongs to a later reader.
        EXPECT_EQ(HTInputSocket_getChar(reader), 'b');
        HTInputSocket_free(reader);
        HTLoadRequest_free(r);
    }
}

TEST_F(AuthFlow, BadHeadersSurvive) {
    // The realm comes after 200 other parameters, so a fixed limit on their number would lose it
    // and the row would end with 0.
    std::string many = "WWW-Authenticate: Basic ";
    for (int i = 0; i < 200; ++i) many += "p" + std::to_string(i) + "=v,";
    many += "realm=\"last\"\r\n\r\n";
    const struct {
        std::string name;
        std::string head;
        std::string realm;   // empty: refused with 0
    } rows[] = {
        {"200 parameters", many, "last"},
        {"10,000 characters", "WWW-Authenticate: Basic realm=\"" + std::string(10000, 'r') + "\"\r\n\r\n",
         std::string(10000, 'r')},
        {"quotes in the realm", "WWW-Authenticate: Basic realm=\"a\\\"b\"\r\n\r\n", "a\\"},
        {"no realm", "WWW-Authenticate: Basic\r\n\r\n", ""},
        {"unknown scheme", "WWW-Authenticate: Negotiate abc\r\n\r\n", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Forgets what the row before left, since the rows use the same host and path.
        HTAuth_freeAll();
        AlertRecorder alerts;
        // One reply is scripted and no login, so the prompt ends in a cancel. A retry would find
        // the script empty and return -99.
        int result = load(request("http://h.example/dir/page"), {{row.head, 0}});
        if (row.realm.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(alerts.shown().empty());
            continue;
        }
        EXPECT_EQ(result, LOAD_DONE);   // the prompt is cancelled
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(alerts.shown()[0].text,
                  "This document is restricted.  Enter authorization information for " + row.realm + " at h.example");
    }
}

// ---- Through the HTTP module ----

class AuthHTTP : public ::testing::Test {
protected:
    // Sets up the parts a real load needs: sockets, the fake converters, the HTTP protocol and the
    // MIME parser under their names, and authorization. The preferences are global, so viewers,
    // proxy and proxy exceptions are emptied here and a test fills in what it wants.
    void SetUp() override {
        WebLib_ResetForTests();
        ASSERT_EQ(WS_load(1), 0);
        fakes_ = new ConverterFakes;
        HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
        HTConvert_install("MIMEParser_new", MIMEParser_new);
        HTAuth_install();
        gPrefs.viewers = nullptr;
        gPrefs.proxyServer[0] = '\0';
        gPrefs.noProxyHosts[0] = '\0';
    }
    void TearDown() override {
        // The pointer starts as null, so this delete does nothing if SetUp stopped at the failed
        // assertion before the fakes were made.
        delete fakes_;
        gPrefs.proxyServer[0] = '\0';
        WS_unload();
        WebLib_ResetForTests();
    }
    int load(const std::string& address) {
        // The streams made by earlier loads are dropped first, so that body() speaks of this load
        // alone.
        ConverterFakes::made().clear();
        HTLoadRequest* request = HTLoadRequest_new();
        HTConversions_setup(request->conversions);
        request->method = METHOD_GET;
        request->anchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
        HTLoad_resolve(request);
        // The protocol function is called directly, so the test gets its own return value. The
        // request is freed here, and tests look at the result, the boxes and the recorded stream
        // instead.
        int result = HTLoadHTTP(request);
        HTLoadRequest_free(request);
        return result;
    }
    // Without a stream this gives a text, so a failed load shows as a readable mismatch and not as
    // a null access.
    static std::string body() { return ConverterFakes::only() ? ConverterFakes::only()->log.data : "(no stream)"; }
    ConverterFakes* fakes_ = nullptr;
};

std::string server_state() {
    // The variable holds the server's state directory and has the same name that the test passes
    // to ServerFixture.
    const char* state = getenv("TARNWELL_SERVER_AUTH_LIGHTTPD");
    return state ? state : "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The request line, status and user of each access, once the server has written `count`.
std::vector<std::string> accesses(size_t count) {
    std::vector<std::string> out;
    // The log can lag behind the replies, so it is polled until enough entries are there or 10000
    // ticks have passed. A count of 0 returns after one reading. After a timeout the list is
    // shorter than asked, so callers check its size.
    for (uint32_t start = Tick_Count(); Tick_Count() - start < 10000;) {
        // The file is read from the start in each round, so the entries of the round before are
        // dropped or they would count twice.
        out.clear();
        std::ifstream log(server_state() + "/access.log");
        for (std::string line; std::getline(log, line);) {
            // host vhost user [date] "request" status ...
            std::istringstream fields(line);
            std::string host, vhost, user;
            fields >> host >> vhost >> user;
            size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1);
            if (q1 == std::string::npos || q2 == std::string::npos) continue;
            // The status follows the closing quote and one blank, hence the 2. A line with "GET
            // /index.html HTTP/1.0" 200 and the user "-" becomes "GET /index.html HTTP/1.0 200 -".
            std::string status = line.substr(q2 + 2, 3);
            out.push_back(line.substr(q1 + 1, q2 - q1 - 1) + " " + status + " " + user);
        }
        if (out.size() >= count) break;
#ifdef _WIN32
        Sleep(100);
#else
        usleep(100000);
#endif
    }
    return out;
}

using LighttpdAuth = AuthHTTP;

TEST_F(LighttpdAuth, PromptRetryThenTheAreaAtOnce) {
    ServerFixture server("TARNWELL_SERVER_AUTH_LIGHTTPD");
    ASSERT_NE(server.port, 0) << server.missing();
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
    // The pages are read from the fixture directory and compared with what was loaded, so a change
    // to a page needs no change here.
    const std::string www = std::string(TARNWELL_FIXTURES) + "/generic/shared/auth/www/";
    // The state directory, and so the log, may be kept from an earlier run.
    const size_t before = accesses(0).size();
    AlertRecorder alerts;
    alerts.answerLogin("tester", "wrong");
    alerts.answerYes(true);
    alerts.answerLogin("tester", "right");
    // This one load makes three requests: bare, with the wrong password and with the right one.
    // The stream must hold the page itself and none of the text of the two refusals.
    EXPECT_EQ(load(base + "/private/a.html"), LOAD_DONE);
    EXPECT_EQ(body(), read_file(www + "private/a.html"));
    using K = AlertRecorder;
    std::vector<std::pair<K::Kind, std::string>> asked;
    for (const auto& s : alerts.shown()) asked.push_back({s.kind, s.text});
    EXPECT_EQ(asked,
              (std::vector<std::pair<K::Kind, std::string>>{
                  {K::USER_PASSWORD,
                   "This document is restricted.  Enter authorization information for Tarnwell test at 127.0.0.1"},
                  {K::YES_NO, "Authorization failed.  Retry?"},
                  {K::USER_PASSWORD,
                   "Authorization failed.  Re-enter authorization information for Tarnwell test at 127.0.0.1"}}));

    // The page shares the directory of the first, so it loads without a box. index.html lies
    // outside that directory and must go out without the user's name.
    EXPECT_EQ(load(base + "/private/b.html"), LOAD_DONE);
    EXPECT_EQ(body(), read_file(www + "private/b.html"));
    EXPECT_EQ(load(base + "/index.html"), LOAD_DONE);
    EXPECT_EQ(body(), read_file(www + "index.html"));
    EXPECT_EQ(alerts.shown().size(), 3u);

    // Three requests for a.html and one each for b.html and index.html make five. The size is
    // asserted first because the lines below index into the list.
    std::vector<std::string> log = accesses(before + 5);
    ASSERT_EQ(log.size(), before + 5);
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(log[0], "GET /private/a.html HTTP/1.0 401 -");
    // The 32 characters end with the status. The user field of a refused login is left open, as
    // the test does not depend on what the server writes there.
    EXPECT_EQ(log[1].substr(0, 32), "GET /private/a.html HTTP/1.0 401");
    EXPECT_EQ(log[2], "GET /private/a.html HTTP/1.0 200 tester");
    EXPECT_EQ(log[3], "GET /private/b.html HTTP/1.0 200 tester");
    EXPECT_EQ(log[4], "GET /index.html HTTP/1.0 200 -");
}

using PeerAuthProxy = AuthHTTP;

TEST_F(PeerAuthProxy, NoCredentialsCrossBetweenSites) {
    const char* port = getenv("PEER_PORT");
    ASSERT_NE(port, nullptr);
    // The proxy's port comes from the environment, so the setting is built here, after SetUp has
    // emptied it along with the proxy exceptions.
    snprintf(gPrefs.proxyServer, sizeof gPrefs.proxyServer, "http://127.0.0.1:%s/", port);
    AlertRecorder alerts;
    alerts.answerLogin("u1", "p1");
    EXPECT_EQ(load("http://site1.example/a/page.html"), LOAD_DONE);
    EXPECT_EQ(body(), "site one");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].text,
              "This document is restricted.  Enter authorization information for one at site1.example");
    // Same path, same proxy, another site: the page must arrive without a box and without the
    // login given for site1.
    EXPECT_EQ(load("http://site2.example/a/page.html"), LOAD_DONE);
    EXPECT_EQ(body(), "site two");
    EXPECT_EQ(load("http://site1.example/other.html"), LOAD_DONE);
    EXPECT_EQ(body(), "site one again");
    // Still one box after three loads, so neither later load asked again.
    EXPECT_EQ(alerts.shown().size(), 1u);
}

}  // namespace
