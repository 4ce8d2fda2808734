// Find over documents made by builder calls: runs joined by a font change, gaps,
// case folding, repeated finds, the selection a find leaves, and the window's part
// (beep, message 35, scroll and repaint).
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "browser/document/include/Find.h"
#include "browser/shell/include/Dialogs.h"
#include "DocumentTestSupport.h"
#include "tests/support/AlertRecorder.h"

namespace {

struct Selection {
    int32_t startElement, startOffset, endElement, endOffset;
};

// Writes the selection as "(startElement,startOffset)-(endElement,endOffset)", so one string
// comparison checks both ends and a failure prints them together. Four ints of up to 11 characters
// and seven marks fit easily in 96 bytes.
std::string Show(const Document* d) {
    char text[96];
    snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", d->selStartElement, d->selStartOffset, d->selEndElement,
             d->selEndOffset);
    return text;
}

std::string Show(const Selection& s) {
    char text[96];
    snprintf(text, sizeof text, "(%d,%d)-(%d,%d)", s.startElement, s.startOffset, s.endElement, s.endOffset);
    return text;
}

// A document with nothing selected holds -1 in all four fields. Matches also derives the expected
// return value from this text: a row that expects kNone expects the find to return 0.
const std::string kNone = "(-1,-1)-(-1,-1)";

class FindTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        memset(&window_, 0, sizeof window_);
        // The search text and the case switch are globals, so they are cleared both before and
        // after each test to keep one test's search out of the next.
        gFindText[0] = '\0';
        gFindMatchCase = 0;
    }
    void TearDown() override {
        gFindText[0] = '\0';
        gFindMatchCase = 0;
        DocumentTest::TearDown();
    }
    // Runs a find through the window, which reads its text and case switch from the globals and
    // may beep, warn, scroll or repaint. Tests that need only the search call Document_FindText. A
    // text longer than gFindText is cut by snprintf.
    int Find(const std::string& text, int matchCase = 0) {
        snprintf(gFindText, sizeof gFindText, "%s", text.c_str());
        gFindMatchCase = matchCase;
        window_.currentDocument = document_;
        return Document_Find(&window_);
    }
    BrowserWindow window_;
};

TEST_F(FindTest, Matches) {
    // Element 0 is "say Hel" and element 1 is "lo there". "Hello" therefore starts at (0,4) and
    // ends at (1,2), the end offset being one past the last matched character.
    const BuildCalls font_change = [](BuilderHandle* h) {
        Put(h, "say Hel");
        Builder_BoldOn(h);
        Put(h, "lo there");
    };
    // The break is element 1, between "Hel" and "lo Hello". The letters on both sides of it must
    // not join into a match, so the find ends on "Hello" inside element 2, offsets 3 to 8.
    const BuildCalls line_break = [](BuilderHandle* h) {
        Put(h, "Hel");
        Builder_LineBreak(h);
        Put(h, "lo Hello");
    };
    const struct {
        const char* name;
        BuildCalls calls;
        std::string text;
        int matchCase;
        std::string selection;   // after the find
    } rows[] = {
        {"a word split by a font change", font_change, "hello", 0, "(0,4)-(1,2)"},
        {"the end after the whole second run", font_change, "hello there", 0, "(0,4)-(1,8)"},
        {"across a line break: only the later one", line_break, "hello", 0, "(2,3)-(2,8)"},
        {"upper case found by lower case", font_change, "HELLO", 0, "(0,4)-(1,2)"},
        {"match case refuses another case", font_change, "hello", 1, kNone},
        {"match case finds the same case", font_change, "Hello", 1, "(0,4)-(1,2)"},
        {"a text longer than the document", font_change, std::string(40, 'x'), 0, kNone},
        {"a text of 511 characters", font_change, std::string(511, 'a'), 0, kNone},
        {"a document without text", [](BuilderHandle* h) { Builder_HorizontalRule(h); }, "a", 0, kNone},
        {"an empty document", [](BuilderHandle*) {}, "a", 0, kNone},
        {"a partial match, then the real one", [](BuilderHandle* h) { Put(h, "aaab"); }, "aab", 0, "(0,1)-(0,4)"},
    };
    for (const auto& row : rows) {
        Build(row.calls);
        int found = Document_FindText(document_, row.text.c_str(), row.matchCase);
        EXPECT_EQ(found, row.selection != kNone) << row.name << "\n" << Dump();
        EXPECT_EQ(Show(document_), row.selection) << row.name;
    }
}

TEST_F(FindTest, FindAfterFindMovesOnThenReports) {
    // The matches start at offsets 0, 4 and 7. The one at 4 lies inside "cab", so a match need not
    // begin at a word. Each find continues from the selection the previous one left.
    Build([](BuilderHandle* h) { Put(h, "ab cab ab"); });
    AlertRecorder alerts;
    const char* const expected[] = {"(0,0)-(0,2)", "(0,4)-(0,6)", "(0,7)-(0,9)"};
    for (const char* selection : expected) {
        // Cleared on each pass so that the log holds just the scroll and the repaint of this one
        // find.
        Stub_ClearLog();
        EXPECT_EQ(Find("ab"), 1) << selection;
        EXPECT_EQ(Show(document_), selection);
        EXPECT_EQ(document_->selForward, 1);
        EXPECT_EQ(Stub_Log(), (std::vector<std::string>{"DocWin_ScrollToElement(ptr,0)", "DocWin_Invalidate(ptr)"}));
    }
    EXPECT_TRUE(alerts.shown().empty());
    Stub_ClearLog();
    // The fourth find has no match left and does not wrap round to offset 0. It returns 0, warns,
    // and neither scrolls nor repaints.
    EXPECT_EQ(Find("ab"), 0);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].kind, AlertRecorder::WARNING);
    EXPECT_EQ(alerts.shown()[0].text, "The text 'ab' was not found.");
    EXPECT_TRUE(Stub_Log().empty());
}

TEST_F(FindTest, SelectionEndLandsInTheRightRun) {
    // The elements are 0 "x", 1 the rule, 2 "ab", 3 "c" and 4 "de". "bcd" starts at (2,1), covers
    // all of element 3 and ends at (4,1); the window scrolls to the element where the match
    // starts.
    Build([](BuilderHandle* h) {
        Put(h, "x");
        Builder_HorizontalRule(h);
        Put(h, "ab");
        Builder_BoldOn(h);
        Put(h, "c");
        Builder_ItalicOn(h);
        Put(h, "de");
    });
    AlertRecorder alerts;
    EXPECT_EQ(Find("bcd"), 1);
    EXPECT_EQ(Show(document_), "(2,1)-(4,1)");
    EXPECT_EQ(Stub_Log(), (std::vector<std::string>{"DocWin_ScrollToElement(ptr,2)", "DocWin_Invalidate(ptr)"}));
}

TEST_F(FindTest, EmptyTextBeeps) {
    Build([](BuilderHandle* h) { Put(h, "text"); });
    AlertRecorder alerts;
    EXPECT_EQ(Find(""), 0);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].kind, AlertRecorder::BEEP);
    EXPECT_EQ(alerts.shown()[0].text, "48");
    EXPECT_EQ(Show(document_), kNone);
}

TEST_F(FindTest, StaleSelections) {
    Build([](BuilderHandle* h) { Put(h, "one two one"); });
    // "one" stands at offsets 0 and 8. With the negative offset the match is at 8: the start of
    // the run counts as already passed. A find that fails leaves the selection as it was, even
    // with offset 500.
    const struct {
        const char* name;
        Selection before;
        std::string after;
    } rows[] = {
        {"a start element past the array is none", {99, 0, 99, 3}, "(0,0)-(0,3)"},
        {"an offset past the text: nothing after it", {0, 500, 0, 500}, "(0,500)-(0,500)"},
        {"a negative offset starts at the run", {0, -7, 0, -7}, "(0,8)-(0,11)"},
    };
    for (const auto& row : rows) {
        document_->selStartElement = row.before.startElement;
        document_->selStartOffset = row.before.startOffset;
        document_->selEndElement = row.before.endElement;
        document_->selEndOffset = row.before.endOffset;
        Document_FindText(document_, "one", 0);
        EXPECT_EQ(Show(document_), row.after) << row.name << " from " << Show(row.before);
    }
}

TEST_F(FindTest, Advance) {
    Build([](BuilderHandle* h) {
        Put(h, "ab");
        Builder_BoldOn(h);
        Put(h, "c");
        Builder_LineBreak(h);
        Put(h, "d");
    });
    // 0 "ab" 1 "c" 2 NEWLINE 3 "d"
    const struct {
        TextPosition from;
        int result;
        TextPosition to;
    } rows[] = {
        {{0, 0}, 1, {0, 1}}, {{0, 1}, 1, {1, 0}}, {{1, 0}, 0, {3, 0}},
        {{3, 0}, 0, {-1, 0}}, {{7, 0}, 0, {-1, 0}},
    };
    for (const auto& row : rows) {
        // Find_Advance changes the position it is given, so each row works on a copy.
        TextPosition at = row.from;
        // The result is 1 when the new position directly follows the old one, also across a font
        // change as from (0,1) to (1,0). Stepping over the NEWLINE from (1,0) to (3,0) gives 0,
        // and so does running out of text, which sets the element to -1.
        EXPECT_EQ(Find_Advance(document_, &at), row.result) << row.from.element << "," << row.from.offset;
        EXPECT_EQ(at.element, row.to.element) << row.from.element << "," << row.from.offset;
        // Once the element is -1 the offset has no meaning, so it is not compared.
        if (row.to.element >= 0) EXPECT_EQ(at.offset, row.to.offset) << row.from.element << "," << row.from.offset;
    }
}

}  // namespace
