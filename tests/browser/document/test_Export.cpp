// Plain-text export of documents made by builder calls: wrapping at 72, rules,
// preformatted text, line ends and list items; and the selection's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/document/include/Find.h"
#include "browser/document/include/SGML.h"
#include "DocumentTestSupport.h"

namespace {

using ExportTest = DocumentTest;

// Each row builds a document and compares its whole export, so a stray blank or line end fails it.
// Text is folded at column 72, lines end in CR LF, and a final line end appears only if the
// document produces one.
TEST_F(ExportTest, Document) {
    const std::string x100(100, 'x'), y80(80, 'y');
    const struct {
        const char* name;
        BuildCalls calls;
        std::string text;
    } rows[] = {
        {"a 100-character word at column 0 is cut after 72", [&](BuilderHandle* h) { Put(h, x100); },
         std::string(72, 'x') + "\r\n" + std::string(28, 'x')},
        {"a word that does not fit after column 0 moves to the next line", [&](BuilderHandle* h) { Put(h, "ab " + y80); },
         "ab \r\n" + std::string(72, 'y') + "\r\n" + std::string(8, 'y')},
        {"the cut keeps its blank at the end of the line", [](BuilderHandle* h) {
             // The blank after the 70 letters takes column 71, and "bb" would then reach 73. The
             // line therefore ends after the blank, 71 characters long, and "bb" opens the next.
             Put(h, std::string(70, 'a') + " bb cc");
         },
         std::string(70, 'a') + " \r\nbb cc"},
        {"HR is 72 hyphens between line ends", [](BuilderHandle* h) {
             // The rule first ends the line that "a" left open and then ends its own, so "b"
             // starts at column 0.
             Put(h, "a");
             Builder_HorizontalRule(h);
             Put(h, "b");
         },
         "a\r\n" + std::string(72, '-') + "\r\nb"},
        {"PRE keeps its line ends and long lines", [](BuilderHandle* h) {
             Builder_SetStyle(h, STYLE_PRE);
             // A bare LF in the source becomes CR LF, the three blanks stay, and the 80 letters
             // pass column 72 uncut.
             Put(h, "a\nb   c " + std::string(80, 'p') + "\n");
         },
         "a\r\nb   c " + std::string(80, 'p') + "\r\n"},
        {"PRE text does not move the column", [](BuilderHandle* h) {
             Builder_SetStyle(h, STYLE_PRE);
             Put(h, std::string(70, 'p'));
             // Going back to the normal style ends the line with one CR LF. The TAB row below
             // stays in STYLE_PRE and so exports none.
             Builder_SetStyle(h, STYLE_NORMAL);
         },
         std::string(70, 'p') + "\r\n"},
        {"NEWLINE at column 0 in a folding style writes nothing", [](BuilderHandle* h) {
             // The two leading breaks vanish because the column is already 0. After "x" the first
             // break ends the line and the second finds column 0 again, so repeated breaks make no
             // blank lines.
             Builder_LineBreak(h);
             Builder_LineBreak(h);
             Put(h, "x");
             Builder_LineBreak(h);
             Builder_LineBreak(h);
             Put(h, "y");
         },
         "x\r\ny"},
        {"VSPACE of n gives n line ends", [](BuilderHandle* h) {
             Put(h, "a");
             // Unlike repeated line breaks, vertical space is written in full: the first line end
             // closes the line of "a" and the other two leave blank lines.
             Builder_VerticalSpace(h, 3);
             Put(h, "b");
         },
         "a\r\n\r\n\r\nb"},
        {"a list marker and its item are one blank apart", [](BuilderHandle* h) {
             // No line end precedes the first marker. The second item starts a new line, and
             // ending the list closes the last one.
             Builder_BeginList(h, HTML_OL);
             Builder_ListItem(h);
             Put(h, "First");
             Builder_ListItem(h);
             Put(h, "Second");
             Builder_EndList(h);
         },
         "1 First\r\n2 Second\r\n"},
        {"TAB in preformatted text", [](BuilderHandle* h) {
             Builder_SetStyle(h, STYLE_PRE);
             Put(h, "a\tb");
         },
         "a\tb"},
        {"images and indents export nothing", [](BuilderHandle* h) {
             // Neither the file name nor the alternative text reaches the export, and the indent
             // of the definition adds no blanks before "d".
             Builder_AddImage(h, "i.gif", nullptr, 0, nullptr, "alt text");
             Builder_BeginDefinitionList(h);
             Builder_DefinitionData(h);
             Put(h, "d");
             Builder_EndDefinitionList(h);
         },
         "d\r\n"},
        {"an empty document", [](BuilderHandle*) {}, ""},
    };
    for (const auto& row : rows) {
        Build(row.calls);
        EXPECT_EQ(Text(Document_ToPlainText(document_)), row.text) << row.name << "\n" << Dump();
    }
}

TEST_F(ExportTest, LongParagraphLines) {
    std::string paragraph;
    // Words of 1 to 9 letters, each followed by a blank, so that line ends fall at varying points
    // within a word. The loop stops at 206 characters.
    for (int i = 0; paragraph.size() < 200; i++) paragraph += std::string(1 + i % 9, 'a' + i % 26) + " ";
    Build([&](BuilderHandle* h) {
        Put(h, paragraph);
        // Closes the last line, since the loop below requires CR LF after every line.
        Builder_LineBreak(h);
    });
    std::string text = Text(Document_ToPlainText(document_));
    std::string words;
    size_t lines = 0;
    for (size_t start = 0; start < text.size(); lines++) {
        size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without CR LF: " << text.substr(start);
        // One more than the 72 columns, to leave room for a blank kept at the end of a full line.
        EXPECT_LE(end - start, 73u) << text.substr(start, end - start);
        words += text.substr(start, end - start);
        start = end + 2;
    }
    EXPECT_GE(lines, 3u);
    // Joining the lines without their CR LF must give back the paragraph exactly, so folding may
    // neither drop nor double the blank at a break.
    EXPECT_EQ(words, paragraph);
}

TEST_F(ExportTest, Selection) {
    // 0 "Hello " 1 "world" (bold) 2 HR 3 "after"
    const BuildCalls calls = [](BuilderHandle* h) {
        Put(h, "Hello ");
        Builder_BoldOn(h);
        Put(h, "world");
        Builder_HorizontalRule(h);
        Builder_BoldOff(h);
        Put(h, "after");
    };
    // The leading line end belongs to the rule even when the selection starts on it and no text
    // comes before.
    const std::string rule = "\r\n" + std::string(72, '-') + "\r\n";
    const struct {
        const char* name;
        // Element indexes with character offsets, the end offset being exclusive: 1 to 4 of "Hello
        // " is "ell". On the rule the offset doesn't matter, so a selection ending there at offset
        // 0 still exports the whole rule. Offsets outside the text are clamped, but an element
        // index outside the document gives no text at all: with four elements, 4 is already stale.
        int32_t startElement, startOffset, endElement, endOffset;
        std::string text;
    } rows[] = {
        {"within a run", 0, 1, 0, 4, "ell"},
        {"across runs", 0, 3, 1, 2, "lo wo"},
        {"from a non-text element", 2, 0, 3, 3, rule + "aft"},
        {"to a non-text element", 1, 3, 2, 0, "ld" + rule},
        {"an end offset past the text is clamped", 3, 2, 3, 999, "ter"},
        {"a negative start offset is clamped", 0, -5, 0, 2, "He"},
        {"no selection", -1, -1, -1, -1, "(none)"},
        {"a stale start", 40, 0, 3, 1, "(none)"},
        {"a stale end", 0, 0, 4, 0, "(none)"},
    };
    Build(calls);
    // Switching bold on and off adds no elements of its own. The indexes in the table rest on this
    // count.
    ASSERT_EQ(document_->elementCount, 4) << Dump();
    for (const auto& row : rows) {
        // All rows share one document, so each must set all four fields or it would inherit part
        // of the previous selection.
        document_->selStartElement = row.startElement;
        document_->selStartOffset = row.startOffset;
        document_->selEndElement = row.endElement;
        document_->selEndOffset = row.endOffset;
        // "(none)" is what Text yields when there is no selection to export, which keeps that case
        // apart from an empty string.
        EXPECT_EQ(Text(Document_SelectionToPlainText(document_)), row.text) << row.name;
    }
}

}  // namespace
