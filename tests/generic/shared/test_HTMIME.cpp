// The MIME parser fed header tables whole, byte by byte and split at every position:
// content type, length, encoding, Location, the body's stream and the bytes it gets.
#include "generic/shared/HTMIME.h"

#include <gtest/gtest.h>

#include <string>

#include "ConverterFakes.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/WebLibReset.h"

namespace {

// What one input must lead to. A row with an empty converter expects that no body stream is made,
// so its type and body are empty as well. The length and the encoding can still be set in such a
// row, because they are taken from the header lines and not from the body.
struct Expected {
    const char* converter;   // the body's converter, "" for none
    const char* type;        // its input format
    int32_t length;
    const char* encoding;    // "" for none
    const char* redirect;    // "" for none
    std::string body;
    bool stops;              // some put answered 0
};

struct Case {
    const char* name;
    std::string input;
    Expected expected;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }
// A literal with its NULs.
template <size_t N>
std::string bytes(const char (&text)[N]) {
    // N counts the terminating NUL of the literal, so N - 1 keeps the inner NULs and drops just
    // that one.
    return std::string(text, N - 1);
}

// Must stand before kCases, which stores the c_str() of this string: objects in one source file
// are initialized in the order of their definitions, and the pointer stays valid because the
// string is never changed.
const std::string kLongLocation = "http://host/" + repeat('a', 288);     // 300 characters
// Comes to 12 + 1100 = 1112 characters. It is not kept as a redirect, so parsing goes on and the
// body is shown.
const std::string kTooLongLocation = "http://host/" + repeat('b', 1100);

// Blanks inside a value are dropped and the value is applied again as it grows: "12 34" first
// counts as 12 and ends as 1234, and "text/ html" becomes "text/html". A length that is negative,
// has letters or exceeds 2147483647 counts as 0. Without a content type the body is text/plain. A
// Location that can be kept stops the parser with 0 at the end of the header, so no converter is
// made even if a type was given. The header that never ends shows that the length is set before
// any blank line arrives.
const Case kCases[] = {
    {"mixed-case name, upper-case type",
     "cOnTeNt-TyPe: TEXT/HTML\r\nContent-Length: 1234\r\n\r\n<p>x", {"HTML_toPresent", "text/html", 1234, "", "", "<p>x", false}},
    {"no content type", "Server: x\r\nDate: today\r\n\r\nbody", {"HTPlain_new", "text/plain", 0, "", "", "body", false}},
    {"parameter after the type", "Content-type: text/html; charset=utf-8\r\n\r\nB",
     {"HTML_toPresent", "text/html", 0, "", "", "B", false}},
    {"parameter without blank", "Content-Type: text/html;charset=utf-8\r\n\r\nB",
     {"HTML_toPresent", "text/html", 0, "", "", "B", false}},
    {"unknown type", "Content-Type: image/jpeg\r\n\r\n\xff\xd8", {"SaveLocally", "image/jpeg", 0, "", "", "\xff\xd8", false}},
    {"absolute Location", "Location: http://other/x.html\r\n\r\nbody", {"", "", 0, "", "http://other/x.html", "", true}},
    {"Location with a path", "location: /new/place.html\r\nContent-type: text/html\r\n\r\nbody",
     {"", "", 0, "", "http://host/new/place.html", "", true}},
    {"relative Location", "LOCATION: other.html\r\n\r\n", {"", "", 0, "", "http://host/dir/other.html", "", true}},
    {"300-character Location", "Location: " + kLongLocation + "\r\n\r\n", {"", "", 0, "", kLongLocation.c_str(), "", true}},
    {"Location too long to keep", "Location: " + kTooLongLocation + "\r\nContent-type: text/html\r\n\r\nshown",
     {"HTML_toPresent", "text/html", 0, "", "", "shown", false}},
    {"name beyond Content-Length", "Content-Length-Extra: 5\r\nContent-Lengthy: 6\r\n\r\n",
     {"HTPlain_new", "text/plain", 0, "", "", "", false}},
    {"negative length", "Content-length: -5\r\n\r\n", {"HTPlain_new", "text/plain", 0, "", "", "", false}},
    {"length with letters", "Content-length: 12abc\r\n\r\n", {"HTPlain_new", "text/plain", 0, "", "", "", false}},
    {"length over 2^31-1", "Content-length: 99999999999\r\n\r\n", {"HTPlain_new", "text/plain", 0, "", "", "", false}},
    {"largest length", "Content-length: 2147483647\r\n\r\n", {"HTPlain_new", "text/plain", 2147483647, "", "", "", false}},
    {"encoding keeps its case", "Content-Transfer-Encoding: BASE64\r\n\r\nQQ==",
     {"HTPlain_new", "text/plain", 0, "BASE64", "", "QQ==", false}},
    {"value on a continuation line", "Content-type:\r\n\ttext/html\r\n\r\nX",
     {"HTML_toPresent", "text/html", 0, "", "", "X", false}},
    {"continuation after a value starts a header",
     "Content-type: text/plain\r\n Content-type: text/html\r\n\r\nX", {"HTML_toPresent", "text/html", 0, "", "", "X", false}},
    {"blanks inside a value go", "Content-type: text/ html\r\n\r\n", {"HTML_toPresent", "text/html", 0, "", "", "", false}},
    {"line of another letter", "Xontent-type: text/html\r\nAccept: text/html\r\n\r\n",
     {"HTPlain_new", "text/plain", 0, "", "", "", false}},
    {"value over 127 characters", "Content-type: text/html " + repeat('x', 200) + "\r\n\r\nY",
     {"HTML_toPresent", "text/html", 0, "", "", "Y", false}},
    {"NUL in a value is white", bytes("Content-type: text/h\0tml\r\n\r\nB"),
     {"HTML_toPresent", "text/html", 0, "", "", "B", false}},
    {"LF line ends", "Content-type: text/html\nContent-length: 3\n\nabc", {"HTML_toPresent", "text/html", 3, "", "", "abc", false}},
    {"no header lines", "\r\nbody\r\n\r\nmore", {"HTPlain_new", "text/plain", 0, "", "", "body\r\n\r\nmore", false}},
    {"no header lines, LF", "\nbody", {"HTPlain_new", "text/plain", 0, "", "", "body", false}},
    {"header never ends", "Content-type: text/html\r\nContent-length: 10\r\n", {"", "", 10, "", "", "", false}},
    {"value re-applied at each blank", "Content-length: 12 34\r\n\r\n", {"HTPlain_new", "text/plain", 1234, "", "", "", false}},
};

// WHOLE gives the input in one putBlock, BYTES uses putChar for each byte, and SPLIT makes two
// putBlock calls, so both entry points have to keep the parser's state between calls.
enum Feed { WHOLE, BYTES, SPLIT };

class MIMETest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        fakes_ = new ConverterFakes;
        request_ = HTLoadRequest_new();
        ASSERT_NE(request_, nullptr);
        HTConversions_setup(request_->conversions);
        request_->anchor = HTAnchor_document(HTAnchor_forAddress("http://host/dir/page.html"));
    }
    // Undoes SetUp in reverse order: the request goes first, then the fakes, and the reset comes
    // last.
    void TearDown() override {
        HTLoadRequest_free(request_);
        delete fakes_;
        WebLib_ResetForTests();
    }

    struct Seen {
        std::string converter, type, encoding, redirect, body;
        int32_t length = 0;
        bool stops = false;
        bool finished = false;
    };

    // One parse of the input, fed in two blocks cut at `cut` (or as the feed says).
    Seen parse(const std::string& input, Feed feed, size_t cut = 0) {
        // Many parses share one fixture, so the streams made, the redirect, the length and the
        // encoding of the previous parse are wiped first; a leftover would look like a result of
        // this one.
        ConverterFakes::made().clear();
        gRedirectAddress[0] = '\0';
        // A value that no parse produces. The check for 0 right after MIMEParser_new therefore
        // proves that creating the parser clears the length.
        gContentLength = -7;
        request_->contentEncoding = 0;
        HTDataStream* p = MIMEParser_new(request_, nullptr, HTAtom_intern("www/mime"), HTAtom_intern("*/*"), nullptr);
        EXPECT_EQ(gContentLength, 0);
        Seen seen;
        if (!p) return seen;
        int go = 1;
        if (feed == WHOLE) {
            go = p->isa->putBlock(p, input.data(), static_cast<int32_t>(input.size()));
        } else if (feed == BYTES) {
            // Stops at the first 0, as the answer means that the parser wants no more data. The
            // last answer is also what decides seen.stops.
            for (size_t i = 0; i < input.size() && go; ++i) go = p->isa->putChar(p, input[i]);
        } else {
            // With a cut of 0 this block is empty and must still be answered with a value other
            // than 0, or the input itself would never be passed on.
            go = p->isa->putBlock(p, input.data(), static_cast<int32_t>(cut));
            if (go) go = p->isa->putBlock(p, input.data() + cut, static_cast<int32_t>(input.size() - cut));
        }
        seen.stops = go == 0;
        // The globals and the encoding are read before finish, so they show what the puts alone
        // have set.
        seen.length = gContentLength;
        seen.redirect = gRedirectAddress;
        // With no encoding set, the atom's string may be null, which becomes an empty string to
        // match the table.
        seen.encoding = HTAtom_string(request_->contentEncoding) ? HTAtom_string(request_->contentEncoding) : "";
        p->isa->finish(p);
        // Looked at after finish, so that the log can also tell whether the end of the data
        // reached the converter's stream.
        if (const MadeStream* made = ConverterFakes::only()) {
            seen.converter = made->converter;
            seen.type = made->input;
            seen.body = made->log.data;
            seen.finished = made->log.finished;
        }
        return seen;
    }

    void check(const Case& c, const Seen& seen, const std::string& how) {
        SCOPED_TRACE(std::string(c.name) + " (" + how + ")");
        // Checks the number of streams as well as their content: exactly one where a converter is
        // expected, and none otherwise.
        EXPECT_EQ(ConverterFakes::made().size(), *c.expected.converter ? 1u : 0u);
        EXPECT_EQ(seen.converter, c.expected.converter);
        EXPECT_EQ(seen.type, c.expected.type);
        EXPECT_EQ(seen.length, c.expected.length);
        EXPECT_EQ(seen.encoding, c.expected.encoding);
        EXPECT_EQ(seen.redirect, c.expected.redirect);
        EXPECT_EQ(seen.body, c.expected.body);
        EXPECT_EQ(seen.stops, c.expected.stops);
        if (*c.expected.converter) {
            EXPECT_TRUE(seen.finished);
        }
    }

    ConverterFakes* fakes_ = nullptr;
    HTLoadRequest* request_ = nullptr;
};

TEST_F(MIMETest, HeaderTableWholeBytewiseAndSplit) {
    request_->outputFormat = HTAtom_intern("www/present");
    for (const Case& c : kCases) {
        check(c, parse(c.input, WHOLE), "whole");
        check(c, parse(c.input, BYTES), "byte by byte");
        // Runs from 0 up to and including the size, so the cut also falls between CR and LF,
        // inside names and values, and at both ends of the input.
        for (size_t cut = 0; cut <= c.input.size(); ++cut) {
            Seen seen = parse(c.input, SPLIT, cut);
            check(c, seen, "split at " + std::to_string(cut));
            // Leaves at the first failure. A broken row would otherwise repeat its messages for
            // each remaining position.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST_F(MIMETest, NoConverterStopsAfterTheHeader) {
    // Nothing turns text/plain into an inline image.
    request_->outputFormat = HTAtom_intern("www/inline_image");
    Seen seen = parse("Content-type: text/plain\r\n\r\nbody", WHOLE);
    EXPECT_TRUE(seen.stops);
    EXPECT_TRUE(ConverterFakes::made().empty());
    // A second parser is driven by hand to see the single answers. The empty line that ends the
    // header is still accepted with 1; the first body character gets 0, and so do a string and a
    // block after it.
    HTDataStream* p = MIMEParser_new(request_, nullptr, HTAtom_intern("www/mime"), HTAtom_intern("*/*"), nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->isa->putString(p, "\r\n"), 1);
    EXPECT_EQ(p->isa->putChar(p, 'x'), 0);
    EXPECT_EQ(p->isa->putString(p, "more"), 0);
    EXPECT_EQ(p->isa->putBlock(p, "more", 4), 0);
    // Abort has to cope with a parser that never got a stream for the body, and it ends this
    // parser in place of finish.
    p->isa->abort(p, "gone");
}

TEST_F(MIMETest, OutputAnyGoesToTheRequestsSinkAndAbortReachesIt) {
    request_->outputFormat = HTAtom_intern("*/*");
    StreamLog log;
    request_->sink = RecordingStream::make(&log);
    HTDataStream* p = MIMEParser_new(request_, nullptr, HTAtom_intern("www/mime"), HTAtom_intern("*/*"), nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->isa->putString(p, "Content-type: text/html\r\n\r\n<p>"), 1);
    EXPECT_EQ(p->isa->putString(p, "after"), 1);
    EXPECT_EQ(p->isa->putBlock(p, "!!", 2), 1);
    p->isa->abort(p, "why");
    EXPECT_EQ(log.data, "<p>after!!");
    EXPECT_TRUE(log.aborted);
    EXPECT_EQ(log.abortText, "why");
    // The "<p>" that shares a call with the header is not counted as a string or a block. Once the
    // body has begun, "after" and "!!" are passed on as one string and one block.
    EXPECT_EQ(log.strings, 1);
    EXPECT_EQ(log.blocks, 1);
}

TEST_F(MIMETest, EndlessHeaderNeverReachesASink) {
    request_->outputFormat = HTAtom_intern("www/present");
    HTDataStream* p = MIMEParser_new(request_, nullptr, HTAtom_intern("www/mime"), HTAtom_intern("*/*"), nullptr);
    ASSERT_NE(p, nullptr);
    std::string line = "X-Filler: " + repeat('z', 1000) + "\r\n";
    // Each line has 10 + 1000 + 2 = 1012 bytes, so about a megabyte of header goes in without an
    // empty line. Each block must still be accepted with 1, and finishing must not create a stream
    // for a body that never began.
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(p->isa->putBlock(p, line.data(), static_cast<int32_t>(line.size())), 1);
    p->isa->finish(p);
    EXPECT_TRUE(ConverterFakes::made().empty());
}

}  // namespace
