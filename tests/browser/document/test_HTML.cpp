// The HTML object's routing by output format and its converters in the load
// manager's slots, and pages that make one document however their bytes arrive; what
// it makes of pages is held to golden dumps (html_tests).
#include "browser/document/include/HTML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/document/include/HTMLGen.h"
#include "DocumentTestSupport.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "tests/generic/shared/StreamTestSupport.h"
#include "tests/support/AlertRecorder.h"

namespace {

// A converter function has no argument for a test's own data, so the log to record into is handed
// over here. It points at a test's local, so that test clears it before the log goes away.
StreamLog* gListingLog = nullptr;

HTDataStream* ListingSink(HTLoadRequest*, const char*, HTAtom, HTAtom, HTDataStream*) {
    return RecordingStream::make(gListingLog);
}

// The request is made after the base fixture's set-up and freed before its tear-down. Tests finish
// a stream first, then call Adopt(), then look at document_ or Dump().
class HTMLTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        request_ = HTLoadRequest_new();
    }
    void TearDown() override {
        HTLoadRequest_free(request_);
        DocumentTest::TearDown();
    }
    // Sets the output format on the request as well as passing it, so the two agree. The result is
    // null when no conversion leads to the format.
    HTTagStream* New(const char* output) {
        request_->outputFormat = HTAtom_intern(output);
        return HTML_new(request_, nullptr, HTAtom_intern("text/html"), request_->outputFormat, nullptr);
    }
    HTLoadRequest* request_ = nullptr;
};

TEST_F(HTMLTest, DisplayAndPlainTextGiveTheHTMLObject) {
    for (const char* output : {"www/present", "text/plain"}) {
        HTTagStream* h = New(output);
        ASSERT_NE(h, nullptr) << output;
        EXPECT_STREQ(h->isa->name, "text/html") << output;
        h->isa->putString(h, "  words");
        h->isa->finish(h);
        Adopt();
        ASSERT_NE(document_, nullptr) << output;
        EXPECT_NE(Dump().find("TEXT s0 f0 - v0 a0 \"words\""), std::string::npos) << output << "\n" << Dump();
    }
}

TEST_F(HTMLTest, AnotherFormatGetsTheGenerator) {
    StreamLog log;
    gListingLog = &log;
    // Without this entry HTML_new would have nowhere to send the generated HTML and would return
    // null with an alert, as the next test shows.
    HTSetConversion(request_->conversions, "text/html", "www/listing", ListingSink, 1.0f, 0, 0);
    AlertRecorder alerts;
    HTTagStream* h = New("www/listing");
    ASSERT_NE(h, nullptr);
    HTML_StartAnchor(h, nullptr, "a&b.txt");
    h->isa->putString(h, "a&b.txt");
    h->isa->endElement(h, HTML_A);
    h->isa->finish(h);
    // The ampersand stays bare in the attribute value but is escaped in the text. One of the last
    // two LFs belongs to the end tag, the other is written by finish.
    EXPECT_EQ(log.data, "<A HREF=\"a&b.txt\">\na&amp;b.txt</A>\n\n");
    EXPECT_TRUE(log.finished);
    EXPECT_TRUE(alerts.shown().empty());
    gListingLog = nullptr;
}

TEST_F(HTMLTest, NoConversionIsMessage41) {
    AlertRecorder alerts;
    EXPECT_EQ(New("www/listing"), nullptr);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].text, "Can't parse HTML towww/listing");
}

TEST_F(HTMLTest, ConvertersAreReachedThroughTheLoadManager) {
    // The converters go into the load manager's slots before the request's conversion list is set
    // up, so that the lookups below find them.
    HTML_InstallConverters();
    HTConversions_setup(request_->conversions);
    const struct {
        const char* input;
        const char* output;
        const char* stream;
    } rows[] = {
        {"text/html", "www/present", "SGMLParser"},
        {"text/plain", "www/present", "PlainText"},
        {"text/html", "text/plain", "SGMLParser"},
    };
    // The class name tells which converter was picked; HTML goes through the SGML parser for both
    // outputs. A single character and a finish must be enough to make a document.
    for (const auto& row : rows) {
        request_->outputFormat = HTAtom_intern(row.output);
        HTDataStream* s = HTConvert_newStream(HTAtom_intern(row.input), request_);
        ASSERT_NE(s, nullptr) << row.input;
        EXPECT_STREQ(s->isa->name, row.stream) << row.input;
        s->isa->putString(s, "x");
        s->isa->finish(s);
        Adopt();
        EXPECT_NE(document_, nullptr) << row.input;
    }
    // The sink of a plain-text body that is to be HTML.
    StreamLog log;
    request_->outputFormat = HTAtom_intern("text/html");
    request_->sink = RecordingStream::make(&log);
    HTDataStream* s = HTConvert_newStream(HTAtom_intern("text/plain"), request_);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->isa->name, "plaintexttoHTML");
    s->isa->finish(s);
    EXPECT_TRUE(log.finished);
}

TEST_F(HTMLTest, FinishAndAbortReachTheSink) {
    for (bool abort : {false, true}) {
        StreamLog log;
        HTTagStream* h = HTML_new(request_, nullptr, 0, HTAtom_intern("www/present"), RecordingStream::make(&log));
        ASSERT_NE(h, nullptr);
        if (abort) {
            h->isa->abort(h, "Load error");
        } else {
            h->isa->finish(h);
        }
        EXPECT_EQ(log.finished, !abort);
        EXPECT_EQ(log.aborted, abort);
        EXPECT_EQ(log.abortText, abort ? "Load error" : "");
        // Finishing leaves a document in gLoadedDocument, aborting leaves none. The finishing pass
        // comes first, so its document has to be taken out by Adopt() before the aborting pass can
        // expect null.
        EXPECT_EQ(gLoadedDocument != nullptr, !abort);
        Adopt();
    }
}

TEST_F(HTMLTest, HostilePagesGiveValidDocuments) {
    std::string garbage;
    // The bytes are the same on every run: 0 for i = 0, 131 for i = 1, and 917 + 1 = 918, cut to
    // 150, for i = 7. The i / 7 term keeps the pattern from repeating every 256 bytes.
    for (int i = 0; i < 4096; i++) garbage += static_cast<char>((i * 131 + i / 7) & 255);
    const struct {
        const char* name;
        std::string page;
    } rows[] = {
        {"100 nested elements", [] {
             std::string p;
             for (int i = 0; i < 100; i++) p += i % 2 ? "<BLOCKQUOTE>" : "<H2>";
             return p + "deep";
         }()},
        {"a file ending inside a tag", "text <A HREF=\"x"},
        {"a file ending inside a comment", "text <!-- and"},
        {"binary garbage", garbage},
        {"an unclosed SELECT and TEXTAREA", "<SELECT><OPTION>a<TEXTAREA>b"},
    };
    for (const auto& row : rows) {
        HTTagStream* h = New("www/present");
        HTDataStream* parser = SGML_new(&gHtmlDtd, h);
        parser->isa->putBlock(parser, row.page.data(), static_cast<int32_t>(row.page.size()));
        parser->isa->finish(parser);
        Adopt();
        ASSERT_NE(document_, nullptr) << row.name;
        int32_t steps = 0;
        // Follows the chain from element 0 until next is -1. The bound on steps ends the walk one
        // past elementCount, so a chain that loops back fails the comparison below instead of
        // running forever; one that misses elements comes out short.
        for (int32_t i = 0; i != -1 && steps <= document_->elementCount; i = document_->elements[i].next) steps++;
        EXPECT_EQ(steps, document_->elementCount) << row.name;
    }
}

TEST_F(HTMLTest, TitlesOfAnyLengthReachTheAnchorWhole) {
    // A megabyte-long title, then a short one that must not inherit its growth.
    const std::string long_title(1 << 20, 't');
    const struct {
        std::string page;
        std::string title;
    } rows[] = {
        {"<TITLE>" + long_title + "</TITLE>x", long_title},
        {"<TITLE>" + long_title + "</TITLE><TITLE>short &amp; sweet</TITLE>", "short & sweet"},
    };
    for (const auto& row : rows) {
        request_->anchor = HTAnchor_document(HTAnchor_forAddress("http://example.org/titled.html"));
        HTTagStream* h = New("www/present");
        HTDataStream* parser = SGML_new(&gHtmlDtd, h);
        parser->isa->putBlock(parser, row.page.data(), static_cast<int32_t>(row.page.size()));
        parser->isa->finish(parser);
        Adopt();
        const char* title = HTAnchor_title(request_->anchor);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::string(title), row.title) << row.title.substr(0, 20);
        request_->anchor = nullptr;
    }
}

// Passes everything on to the HTML object, a block of text as one character at a time.
struct OneByOne {
    // Has to be the first member: callers hold the object as an HTTagStream and reach the methods
    // through its isa, so the two layouts must agree there.
    const HTTagStreamClass* isa;
    HTTagStream* to;
};
HTTagStream* to(HTTagStream* s) { return reinterpret_cast<OneByOne*>(s)->to; }
// The wrapped stream is finished first, since its pointer is read out of the wrapper, and then the
// wrapper deletes itself. Exactly one of finish and abort may be called, and nothing after it.
void ob_finish(HTTagStream* s) {
    to(s)->isa->finish(to(s));
    delete reinterpret_cast<OneByOne*>(s);
}
void ob_abort(HTTagStream* s, const char* e) {
    to(s)->isa->abort(to(s), e);
    delete reinterpret_cast<OneByOne*>(s);
}
int ob_char(HTTagStream* s, char c) { return to(s)->isa->putChar(to(s), c); }
int ob_string(HTTagStream* s, const char* t) { return to(s)->isa->putString(to(s), t); }
int ob_block(HTTagStream* s, const char* b, int32_t n) {
    for (int32_t i = 0; i < n; i++) to(s)->isa->putChar(to(s), b[i]);
    return 1;
}
void ob_begin(HTTagStream* s, int e, const int* p, const char** v) { to(s)->isa->beginElement(to(s), e, p, v); }
void ob_end(HTTagStream* s, int e) { to(s)->isa->endElement(to(s), e); }
void ob_entity(HTTagStream* s, int n) { to(s)->isa->putEntity(to(s), n); }
// The functions stand in the slot order of HTTagStreamClass. The last two have the same signature,
// so swapping them would still compile and send end tags to the entity method.
const HTTagStreamClass kOneByOne = {"OneByOne", ob_finish, ob_abort, ob_char, ob_string, ob_block,
                                    ob_begin, ob_end, ob_entity};

// Everything a page leaves behind: the chain, the pool, the kept source and the title;
// the page fed in blocks cut at the given places, or one character at a time all the
// way to the builder.
std::string Everything(HTLoadRequest* request, const std::string& page, const std::vector<size_t>& cuts,
                       bool one_by_one = false) {
    // The same anchor serves every run, so the title is cleared first; otherwise a page that sets
    // none could report the one left by the run before.
    HTAnchor_setTitle(request->anchor, "");
    gSourceBuffer = ByteBuffer_New();
    HTTagStream* h = HTML_new(request, nullptr, HTAtom_intern("text/html"), HTAtom_intern("www/present"), nullptr);
    if (one_by_one) h = reinterpret_cast<HTTagStream*>(new OneByOne{&kOneByOne, h});
    HTDataStream* parser = SGML_new(&gHtmlDtd, h);
    size_t at = 0;
    // Cuts are rising offsets into the page: for 5 bytes and a cut at 2 the parser gets bytes 0 to
    // 1, then 2 to 4 from the last putBlock. A cut at 0 or at the page's end makes one block
    // empty, which must change nothing.
    for (size_t cut : cuts) {
        parser->isa->putBlock(parser, page.data() + at, static_cast<int32_t>(cut - at));
        at = cut;
    }
    // Bytes enter the parser singly, and the wrapper splits whatever blocks the parser passes on.
    // Afterwards at equals the page size, so the putBlock below has length 0.
    if (one_by_one) {
        for (; at < page.size(); at++) parser->isa->putChar(parser, page[at]);
    }
    parser->isa->putBlock(parser, page.data() + at, static_cast<int32_t>(page.size() - at));
    parser->isa->finish(parser);
    gSourceBuffer = nullptr;
    Document* d = gLoadedDocument;
    if (!d) return "(no document)";
    std::string all = Text(Document_Dump(d));
    // The capacity is part of the text, so the pool has to end up the same size however the bytes
    // came, not just hold the same characters.
    all += "pool " + std::to_string(d->poolCapacity) + " \"" + std::string(d->pool, d->poolUsed) + "\"\n";
    all += "source \"" + std::string(ByteBuffer_Data(d->source), ByteBuffer_Length(d->source)) + "\"\n";
    const char* title = HTAnchor_title(request->anchor);
    all += std::string("title \"") + (title ? title : "") + "\"\n";
    Document_Free(nullptr, d);
    HT_Free(d);
    gLoadedDocument = nullptr;
    return all;
}

TEST_F(HTMLTest, PagesGiveOneDocumentHoweverTheirBytesArrive) {
    std::vector<std::pair<std::string, std::string>> pages = {
        {"line end in a link in PRE", "<PRE><A HREF=x>a\nb</A>\n\tc</PRE>"},
        {"title, then blanks before the first text", "<TITLE>a &amp;\nb</TITLE>  \n  text\n more"},
        {"comment and list item", "<COMMENT>hidden</COMMENT>x<UL><LI>   item\n one</UL>"},
        {"literal", "<XMP>a\tb\r\nc&amp;<B></XMP>d"},
        {"CR LF in the source", "a\r\nb\n\nc\r"},
    };
    for (const char* folder : {"/browser/document/golden", "/browser/document/plain"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TARNWELL_FIXTURES) + folder))
            if (entry.path().extension() == ".html") files.push_back(entry.path());
        ASSERT_FALSE(files.empty()) << folder;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            pages.emplace_back(file.filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    request_->anchor = HTAnchor_document(HTAnchor_forAddress("http://example.org/dir/page.html"));
    for (const auto& [name, page] : pages) {
        // The run by single characters is the reference for the others. A page of n bytes is then
        // parsed n + 1 times with one cut, so the work grows with the square of its length.
        std::string by_character = Everything(request_, page, {}, true);
        EXPECT_EQ(Everything(request_, page, {}), by_character) << name << " whole";
        for (size_t cut = 0; cut <= page.size(); cut++)
            EXPECT_EQ(Everything(request_, page, {cut}), by_character) << name << " cut at " << cut;
    }
    // Runs longer than an element holds, and a pool that grows inside a run.
    std::string run(70000, 'x');
    std::string page = "<P>" + run + " y " + run;
    // (Compared without printing, the texts are long.)
    std::string by_character = Everything(request_, page, {}, true);
    EXPECT_TRUE(Everything(request_, page, {}) == by_character) << "long runs whole";
    // All six cuts fall inside the first run, which fills offsets 3 to 70002 after the three bytes
    // of the P tag. A cut at 65538, for instance, has 65535 letters in front of it.
    for (size_t cut : {8190, 8191, 8192, 65537, 65538, 65539})
        EXPECT_TRUE(Everything(request_, page, {cut}) == by_character) << "long runs cut at " << cut;
    request_->anchor = nullptr;
}

}  // namespace
