// The plain-text presenter: line ends and tabs in the Pre style, a body of only line
// ends, NULs and a 200k-character line; the stop once gInterrupted is set.
#include <gtest/gtest.h>

#include <string>

#include "browser/document/include/Find.h"
#include "browser/document/include/HTMLGen.h"
#include "DocumentTestSupport.h"
#include "generic/shared/HTProgress.h"

namespace {

class PlainTextTest : public DocumentTest {
protected:
    // Feeds the body whole to a new presenter and keeps the document.
    std::string Present(const std::string& body) {
        HTDataStream* p = HTPlain_new(nullptr, nullptr, 0, 0, nullptr);
        EXPECT_STREQ(p->isa->name, "PlainText");
        p->isa->putBlock(p, body.data(), static_cast<int32_t>(body.size()));
        p->isa->finish(p);
        Adopt();
        return document_ ? Dump() : "(no document)";
    }
};

TEST_F(PlainTextTest, LineEndsAndTabs) {
    const struct {
        const char* name;
        std::string body;
        std::string dump;
    } rows[] = {
        {"CR LF, CR, LF, FF and TAB", "a\r\nb\rc\nd\fe\tf",
         "0 NEWLINE s0 f0 - v0 a0 \"\"\n1 TEXT s11 f0 - v0 a0 \"a\"\n2 NEWLINE s11 f0 - v0 a0 \"\"\n"
         "3 TEXT s11 f0 - v0 a0 \"b\"\n4 NEWLINE s11 f0 - v0 a0 \"\"\n5 TEXT s11 f0 - v0 a0 \"c\"\n"
         "6 NEWLINE s11 f0 - v0 a0 \"\"\n7 TEXT s11 f0 - v0 a0 \"d\"\n8 NEWLINE s11 f0 - v0 a0 \"\"\n"
         "9 TEXT s11 f0 - v0 a0 \"e\"\n10 TAB s11 f0 - v0 a0 \"\"\n11 TEXT s11 f0 - v0 a0 \"f\"\n"},
        {"only line ends", "\n\n\n",
         "0 NEWLINE s0 f0 - v0 a0 \"\"\n1 NEWLINE s11 f0 - v0 a0 \"\"\n2 NEWLINE s11 f0 - v0 a0 \"\"\n"
         "3 NEWLINE s11 f0 - v0 a0 \"\"\n"},
        {"only CRs", "\r\r", "0 NEWLINE s0 f0 - v0 a0 \"\"\n1 NEWLINE s11 f0 - v0 a0 \"\"\n2 NEWLINE s11 f0 - v0 a0 \"\"\n"},
        {"NULs are text", std::string("a\0b", 3), "0 NEWLINE s0 f0 - v0 a0 \"\"\n1 TEXT s11 f0 - v0 a0 \"a\\x00b\"\n"},
        {"an empty body", "", "0 NEWLINE s0 f0 - v0 a0 \"\"\n"},
    };
    for (const auto& row : rows) EXPECT_EQ(Present(row.body), row.dump) << row.name;
}

TEST_F(PlainTextTest, LongLineIsSplitAndExportsWhole) {
    std::string line(200000, 'L');
    Present(line + "\n");
    ASSERT_NE(document_, nullptr);
    int runs = 0;
    for (int32_t i = 0; i < document_->elementCount; i++) {
        const Element& e = document_->elements[i];
        if (e.type != ELE_TEXT) continue;
        runs++;
        EXPECT_EQ(e.style, STYLE_PRE);
        EXPECT_LE(e.textLength, ELEMENT_LENGTH_MAX);
    }
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(Text(Document_ToPlainText(document_)), line + "\r\n");
}

TEST_F(PlainTextTest, StopsOnceInterrupted) {
    HTDataStream* p = HTPlain_new(nullptr, nullptr, 0, 0, nullptr);
    EXPECT_EQ(p->isa->putChar(p, 'a'), 1);
    EXPECT_EQ(p->isa->putString(p, "bc"), 1);
    gInterrupted = 1;
    EXPECT_EQ(p->isa->putBlock(p, "d", 1), 0);
    EXPECT_EQ(p->isa->putChar(p, 'e'), 0);
    p->isa->finish(p);
    Adopt();
    gInterrupted = 0;
    EXPECT_EQ(Dump(), "0 NEWLINE s0 f0 - v0 a0 \"\"\n1 TEXT s11 f0 - v0 a0 \"a\"\n2 TEXT s11 f0 - v0 a0 \"bcde\"\n");
}

}  // namespace
