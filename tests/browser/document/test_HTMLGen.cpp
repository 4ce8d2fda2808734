// The HTML generator and PlainToHTML: events in, exact HTML out; what they write
// parses back to the same text and values; abort reaches the target as an abort.
#include "browser/document/include/HTMLGen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/document/include/SGML.h"
#include "generic/shared/WebLibReset.h"
#include "tests/generic/shared/StreamTestSupport.h"

namespace {

struct Attribute {
    // Place in the element's attribute list, one of the HTML_ constants. Events::begin uses it
    // unchecked to index arrays of SGML_MAX_ATTRIBUTES.
    int index;
    const char* value;   // none: present without a value
};

struct Events {
    HTTagStream* g;
    void text(const std::string& t) const { g->isa->putBlock(g, t.data(), static_cast<int32_t>(t.size())); }
    void begin(int element, const std::vector<Attribute>& attributes = {}) const {
        // Absent attributes stay 0 and null. The arrays are ordered by index, so the order in
        // which a test lists its attributes does not matter.
        int present[SGML_MAX_ATTRIBUTES] = {};
        const char* values[SGML_MAX_ATTRIBUTES] = {};
        for (const Attribute& a : attributes) {
            present[a.index] = 1;
            values[a.index] = a.value;
        }
        g->isa->beginElement(g, element, present, values);
    }
    void end(int element) const { g->isa->endElement(g, element); }
    void entity(const char* name) const { g->isa->putEntity(g, SGML_findEntity(&gHtmlDtd, name)); }
};

// Finishes the generator itself, so the events must not; text still held in the generator reaches
// the log with that finish.
StreamLog Generate(const std::function<void(const Events&)>& events) {
    StreamLog log;
    HTTagStream* g = HTMLGenerator(RecordingStream::make(&log));
    events(Events{g});
    g->isa->finish(g);
    return log;
}

// What a structured stream receives from the parser: the text (entities as their
// characters) and each element's values.
struct ParsedBack {
    const HTTagStreamClass* isa;
    std::string text;
    std::vector<std::string> values;
};
ParsedBack* back(HTTagStream* s) { return reinterpret_cast<ParsedBack*>(s); }
// Frees nothing, since the object is a local of Parse and is returned from there after the parser
// has finished.
void pb_finish(HTTagStream*) {}
void pb_abort(HTTagStream*, const char*) {}
int pb_char(HTTagStream* s, char c) { return back(s)->text += c, 1; }
int pb_string(HTTagStream* s, const char* t) { return back(s)->text += t, 1; }
int pb_block(HTTagStream* s, const char* b, int32_t n) { return back(s)->text.append(b, n), 1; }
// Values are collected in the order of the DTD's attribute list, not in the order the tag gives
// them, and for all elements in one list. An attribute without a value is recorded as (none),
// which keeps it apart from an empty one.
void pb_begin(HTTagStream* s, int element, const int* present, const char** values) {
    for (int i = 0; i < gHtmlDtd.elements[element].attributeCount; i++)
        if (present[i]) back(s)->values.push_back(values[i] ? values[i] : "(none)");
}
void pb_end(HTTagStream*, int) {}
void pb_entity(HTTagStream* s, int n) { back(s)->text += gEntityText[n]; }
const HTTagStreamClass kParsedBack = {"ParsedBack", pb_finish, pb_abort, pb_char, pb_string, pb_block,
                                      pb_begin, pb_end, pb_entity};

ParsedBack Parse(const std::string& html) {
    ParsedBack result{&kParsedBack, "", {}};
    HTDataStream* parser = SGML_new(&gHtmlDtd, reinterpret_cast<HTTagStream*>(&result));
    parser->isa->putBlock(parser, html.data(), static_cast<int32_t>(html.size()));
    parser->isa->finish(parser);
    return result;
}

// 88 characters with 14 blanks: too long for a line of 80, so a generator that cut at blanks
// inside quotes would show it.
const char kLongValue[] = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen";

class HTMLGenTest : public ::testing::Test {
protected:
    void SetUp() override { WebLib_ResetForTests(); }
    void TearDown() override { WebLib_ResetForTests(); }
};

TEST_F(HTMLGenTest, Output) {
    const std::string x40(40, 'x'), z40(40, 'z'), y10(10, 'y');
    const struct {
        const char* name;
        std::function<void(const Events&)> events;
        std::string html;
    } rows[] = {
        {"cut after the last \". \" before column 80, its blank dropped",
         [&](const Events& e) { e.text(x40 + ". " + y10 + " " + z40); }, x40 + ".\n" + y10 + " " + z40 + "\n"},
        {"the cleanest break wins: \".\" over \":\" over \";\" over \",\" over a blank",
         [&](const Events& e) { e.text("a; b. c, d: e " + std::string(80, 'f')); },
         "a; b.\nc, d: e " + std::string(80, 'f') + "\n"},
        {"a 200-character word goes out as it is",
         [](const Events& e) { e.text(std::string(200, 'w')); }, std::string(200, 'w') + "\n"},
        {"PRE: no cut at blanks, a LF after each tag",
         [](const Events& e) {
             e.begin(HTML_PRE);
             // 100 characters, with a blank at column 61 that could be a cut outside PRE.
             e.text(std::string(60, 'a') + " " + std::string(39, 'b'));
             e.end(HTML_PRE);
         },
         "<PRE>\n" + std::string(60, 'a') + " " + std::string(39, 'b') + "</PRE>\n\n"},
        {"an end tag after a long text is cut before, its '<' kept",
         [](const Events& e) {
             e.begin(HTML_A, {{HTML_A_HREF, "x"}});
             // 78 letters and the four characters of the end tag make 82, so the LF goes in front
             // of the whole tag.
             e.text(std::string(78, 'l'));
             e.end(HTML_A);
         },
         "<A HREF=\"x\">\n" + std::string(78, 'l') + "\n</A>\n\n"},
        {"tag formats: values, present without value, an empty element, entities",
         [](const Events& e) {
             // NAME is given first but HREF comes out first: the generator writes attributes in
             // index order.
             e.begin(HTML_A, {{HTML_A_NAME, "n"}, {HTML_A_HREF, "h.html"}});
             e.text("x");
             e.entity("amp");
             e.entity("eacute");
             e.end(HTML_A);
             e.begin(HTML_IMG, {{HTML_IMG_SRC, "i.gif"}, {HTML_IMG_ISMAP, nullptr}});
         },
         "<A HREF=\"h.html\" NAME=\"n\">\nx&amp;&eacute;</A>\n<IMG ISMAP SRC=\"i.gif\">\n\n"},
        {"quotes: single around a double, &quot; when both",
         [](const Events& e) {
             e.begin(HTML_IMG, {{HTML_IMG_ALT, "say \"hi\""}, {HTML_IMG_SRC, "it's"}});
             // With both kinds of quote in the value, double quotes go around it and the inner
             // double one becomes &quot;, while the single one stays.
             e.begin(HTML_IMG, {{HTML_IMG_ALT, "a\"b'c"}});
         },
         "<IMG ALT='say \"hi\"' SRC=\"it's\">\n<IMG ALT=\"a&quot;b'c\">\n\n"},
        {"text escapes, except in XMP, LISTING and PLAINTEXT",
         [](const Events& e) {
             e.text("a<b & c>d");
             e.begin(HTML_XMP);
             e.text("<&>");
             e.end(HTML_XMP);
             e.begin(HTML_LISTING);
             e.text("<&>");
             e.end(HTML_LISTING);
             // Escaping is back on once LISTING has ended. PLAINTEXT below is never ended, and
             // finish adds no end tag for it.
             e.text("<");
             e.begin(HTML_PLAINTEXT);
             e.text("<&>");
         },
         "a&lt;b &amp; c&gt;d<XMP>\n<&></XMP>\n<LISTING>\n<&></LISTING>\n&lt;<PLAINTEXT>\n<&>\n"},
        {"no cut inside a quoted value; the blank before it is the cut",
         [](const Events& e) { e.begin(HTML_IMG, {{HTML_IMG_ALT, kLongValue}}); },
         std::string("<IMG\nALT=\"") + kLongValue + "\">\n\n"},
        {"text of only blanks", [](const Events& e) { e.text(std::string(100, ' ')); },
         std::string(79, ' ') + "\n" + std::string(20, ' ') + "\n"},
        {"unknown element and entity numbers write nothing",
         [](const Events& e) {
             // Numbers past the tables and below them; the LF in the result is the one finish
             // writes.
             e.begin(HTML_ELEMENTS);
             e.end(-1);
             e.g->isa->putEntity(e.g, HTML_ENTITIES);
         },
         "\n"},
    };
    for (const auto& row : rows) {
        StreamLog log = Generate(row.events);
        EXPECT_EQ(log.data, row.html) << row.name;
        EXPECT_TRUE(log.finished) << row.name;
    }
}

TEST_F(HTMLGenTest, LinesNeverPassEightyWithABreak) {
    std::string words;
    // Words run from 1 to 13 letters, and every seventh, beginning with the first, ends in a full
    // stop: "a. bb ccc ". So a break is always within reach of column 80, and the text has no LF
    // of its own.
    for (int i = 0; words.size() < 5000; i++) words += std::string(1 + i % 13, 'a' + i % 26) + (i % 7 ? " " : ". ");
    StreamLog log = Generate([&](const Events& e) { e.text(words); });
    size_t start = 0;
    // start is the first character of a line and at is its LF, so at - start is the length without
    // the LF. The last line counts too, because finish ends it with one.
    for (size_t at = log.data.find('\n'); at != std::string::npos; start = at + 1, at = log.data.find('\n', start))
        EXPECT_LE(at - start, 80u) << "line at " << start;
}

TEST_F(HTMLGenTest, WhatItWritesParsesBack) {
    const std::string text = "news: <b> & \"c\" > d, e";
    // The third value is 94 characters long and has a double blank, so a cut or a squeezed blank
    // inside the quotes would change it. The list is in index order, ALT, SRC, USEMAP, the order
    // in which pb_begin collects.
    const std::vector<std::string> values = {"say \"hi\"", "it's", std::string(30, 'v') + " with  blanks " +
                                                                          std::string(50, 'w')};
    StreamLog log = Generate([&](const Events& e) {
        e.text(text);
        e.begin(HTML_IMG, {{HTML_IMG_ALT, values[0].c_str()}, {HTML_IMG_SRC, values[1].c_str()},
                           {HTML_IMG_USEMAP, values[2].c_str()}});
    });
    ParsedBack parsed = Parse(log.data);
    // A cut turns its blank into a LF, which reads as a blank again.
    for (char& c : parsed.text)
        if (c == '\n') c = ' ';
    EXPECT_EQ(parsed.text.substr(0, text.size()), text) << log.data;
    EXPECT_EQ(parsed.values, values) << log.data;
}

TEST_F(HTMLGenTest, AbortFlushesAndAbortsTheTarget) {
    StreamLog log;
    HTTagStream* g = HTMLGenerator(RecordingStream::make(&log));
    g->isa->putString(g, "partial listing");
    g->isa->abort(g, "Load error");
    // Text still held in the line must go out before the abort is passed on, and without the LF
    // that finish would add.
    EXPECT_EQ(log.data, "partial listing");
    EXPECT_TRUE(log.aborted);
    EXPECT_FALSE(log.finished);
    EXPECT_EQ(log.abortText, "Load error");
}

TEST_F(HTMLGenTest, PlainToHTML) {
    const struct {
        const char* name;
        std::string text;
        bool abort;
        std::string html;
    } rows[] = {
        {"wrapped in HTML, BODY and PRE, escaped", "a<b & c\nline two\n", false,
         "<HTML>\n<BODY>\n<PRE>\na&lt;b &amp; c\nline two\n</PRE>\n</BODY>\n</HTML>\n\n"},
        {"long lines are not cut at blanks", std::string(50, 'a') + " " + std::string(49, 'b'), false,
         "<HTML>\n<BODY>\n<PRE>\n" + std::string(50, 'a') + " " + std::string(49, 'b') +
             "</PRE>\n</BODY>\n</HTML>\n\n"},
        {"an abort closes the elements and aborts", "cut", true,
         "<HTML>\n<BODY>\n<PRE>\ncut</PRE>\n</BODY>\n</HTML>\n"},
    };
    for (const auto& row : rows) {
        StreamLog log;
        HTDataStream* p = PlainToHTML(nullptr, nullptr, 0, 0, RecordingStream::make(&log));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->isa->name, "plaintexttoHTML");
        p->isa->putBlock(p, row.text.data(), static_cast<int32_t>(row.text.size()));
        // Both ways of ending close PRE, BODY and HTML; finish writes one more LF than abort does.
        if (row.abort) {
            p->isa->abort(p, "Load error");
        } else {
            p->isa->finish(p);
        }
        EXPECT_EQ(log.data, row.html) << row.name;
        EXPECT_EQ(log.aborted, row.abort) << row.name;
        EXPECT_EQ(log.finished, !row.abort) << row.name;
    }
}

TEST_F(HTMLGenTest, HostileInput) {
    std::string value(100000, 'v');
    // One quote of each kind makes the generator fall back on &quot;, in a value far longer than a
    // line.
    value[500] = '"';
    value[600] = '\'';
    StreamLog log = Generate([&](const Events& e) {
        e.begin(HTML_IMG, {{HTML_IMG_ALT, value.c_str()}});
        // None is closed until after the text, so the nesting really reaches 10000.
        for (int i = 0; i < 10000; i++) e.begin(HTML_BLOCKQUOTE);
        e.text("deep");
        for (int i = 0; i < 10000; i++) e.end(HTML_BLOCKQUOTE);
    });
    ParsedBack parsed = Parse(log.data);
    ASSERT_FALSE(parsed.values.empty());
    // The parser leaves entities in values as they are.
    std::string got = parsed.values[0];
    size_t quot = got.find("&quot;");
    // One replacement is enough, as the value holds a single double quote.
    if (quot != std::string::npos) got.replace(quot, 6, "\"");
    EXPECT_TRUE(got == value) << "the 100k value came back with " << got.size() << " characters";
    EXPECT_NE(parsed.text.find("deep"), std::string::npos);
}

}  // namespace
