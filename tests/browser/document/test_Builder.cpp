// The document builder: builder calls and the element chain they leave, as a dump;
// the capture modes, a window or none, and memory running out at any growth.
#include "browser/document/include/Document.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/document/include/DocumentDump.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/WebLibReset.h"
#include "tests/browser/shell/PrefsTestFiles.h"
#include "tests/browser/document/MapTestSupport.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/generic/shared/TestHeap.h"

namespace {

using Calls = std::function<void(BuilderHandle*)>;

// Feeds one character per call. The cast keeps bytes above 127 positive where char is signed, so
// \xA0 arrives as 160.
void Put(BuilderHandle* h, const std::string& text) {
    for (char c : text) Builder_PutCharacter(h, static_cast<unsigned char>(c));
}

// Each expected line gets its newline, as in the dump; an empty list stands for a document without
// elements.
std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Owns at most one document at a time, in document_, and the window it is shown in. The builder
// works through globals, so each test starts by resetting them and ends by emptying the caches.
class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebLib_ResetForTests();
        Stub_ClearLog();
        gStubControl = StubControl();
        memset(&gPrefs, 0, sizeof gPrefs);
        Prefs_SetDefaults(&gPrefs);
        UseIni(WriteIni("builder.ini", ""));
        StyleSheet_Init();
        memset(&window_, 0, sizeof window_);
        window_.kind = BROWSER_DOCUMENT_WINDOW;
        // The builder attaches its document to this window; a test that wants an unattached one
        // sets the pointer to null before building.
        gLoadingWindow = &window_;
        HTLoad_setLoadingAddress("http://host/page.html");
    }
    // The document goes before the caches, because freeing it lowers the reference counts of image
    // and map records that live there.
    void TearDown() override {
        Free();
        FreeMapCache();
        Image_FreeCache();
        StyleSheet_FreeAll();
        WebLib_ResetForTests();
    }

    // Builds a document with the calls; it stays until Free or the end of the test.
    Document* Build(const Calls& calls) {
        // Frees the previous result first, so a table of rows can build one document after another
        // without leaking.
        Free();
        BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
        calls(h);
        Builder_EndDocument(h);
        // Stays null when the document itself could not be allocated; the out-of-memory test
        // relies on that.
        document_ = gLoadedDocument;
        return document_;
    }
    std::string Dump(const Calls& calls) {
        Build(calls);
        return Dump();
    }
    std::string Dump() {
        ByteBuffer* out = Document_Dump(document_);
        std::string text(ByteBuffer_Data(out), ByteBuffer_Length(out));
        ByteBuffer_Delete(out);
        return text;
    }
    // Does nothing without a document, so a test may call it early and TearDown may call it again.
    void Free() {
        if (!document_) return;
        Document_Free(&window_, document_);
        HT_Free(document_);
        document_ = nullptr;
        // Without this the window would still point to freed memory when the next build begins and
        // replaces its current document.
        window_.currentDocument = nullptr;
    }

    BrowserWindow window_;
    Document* document_ = nullptr;
};

// A dump line holds the index, type, style, font bits, flags, vertical space, alignment and text.
// In the first row the leading blanks vanish, the doubled ones become one and the last stays,
// giving "a b ". The byte \xA0 is not white space here and is kept.
TEST_F(BuilderTest, BlanksFold) {
    const struct {
        const char* name;
        Calls calls;
        std::vector<std::string> dump;
    } rows[] = {
        {"leading and doubled blanks", [](BuilderHandle* h) { Put(h, "  a  b "); }, {"0 TEXT s0 f0 - v0 a0 \"a b \""}},
        {"white space becomes a blank", [](BuilderHandle* h) { Put(h, "a\tb\n\rc\f\xA0"); },
         {"0 TEXT s0 f0 - v0 a0 \"a b c \\xA0\""}},
        {"a blank in each run", [](BuilderHandle* h) {
             // Folding looks only within a run: after the font change " b" keeps its blank
             // although the run before ended in one, and two blanks before c still become one.
             Put(h, "a ");
             Builder_BoldOn(h);
             Put(h, " b");
             Builder_BoldOff(h);
             Put(h, "  c");
         },
         {"0 TEXT s0 f0 - v0 a0 \"a \"", "1 TEXT s0 f1 - v0 a0 \" b\"", "2 TEXT s0 f0 - v0 a0 \" c\""}},
        {"line start drops blanks", [](BuilderHandle* h) {
             // A break, a rule and a paragraph each put the builder at a line start, where blanks
             // are dropped. The blank already stored at the end of "x " is not taken back.
             Put(h, "x ");
             Builder_LineBreak(h);
             Put(h, "  y");
             Builder_HorizontalRule(h);
             Put(h, " z");
             Builder_Paragraph(h);
             Put(h, " w");
         },
         {"0 TEXT s0 f0 - v0 a0 \"x \"", "1 NEWLINE s0 f0 - v0 a0 \"\"", "2 TEXT s0 f0 - v0 a0 \"y\"",
          "3 HR s0 f0 - v0 a0 \"\"", "4 TEXT s0 f0 - v0 a0 \"z\"", "5 VSPACE s0 f0 - v1 a0 \"\"",
          "6 TEXT s0 f0 - v0 a0 \"w\""}},
        {"font bits", [](BuilderHandle* h) {
             // The bits print as a decimal sum. The four fonts give 30; turning italic and strike
             // off takes 18 away and leaves 12 for underline and fixed.
             Builder_ItalicOn(h);
             Builder_UnderlineOn(h);
             Builder_FixedOn(h);
             Builder_StrikeOn(h);
             Put(h, "a");
             Builder_ItalicOff(h);
             Builder_StrikeOff(h);
             Put(h, "b");
         },
         {"0 TEXT s0 f30 - v0 a0 \"a\"", "1 TEXT s0 f12 - v0 a0 \"b\""}},
        {"a string starts a new run", [](BuilderHandle* h) {
             // Builder_PutString opens a new element even though font and style are unchanged, and
             // still folds the two blanks inside its own text.
             Put(h, "ab");
             Builder_PutString(h, "cd  e");
         },
         {"0 TEXT s0 f0 - v0 a0 \"ab\"", "1 TEXT s0 f0 - v0 a0 \"cd e\""}},
    };
    for (const auto& row : rows) EXPECT_EQ(Dump(row.calls), Lines(row.dump)) << row.name;
}

// Preformatted text turns line ends and tabs into elements and keeps doubled blanks as they are.
TEST_F(BuilderTest, PreformattedLineEndsAndTabs) {
    std::string dump = Dump([](BuilderHandle* h) {
        // The change of style first ends the line, and that NEWLINE still carries the old style,
        // s0; only what follows is s11.
        Builder_SetStyle(h, STYLE_PRE);
        // A CR LF pair is one line end, while a lone CR, LF or form feed is one each. The closing
        // CR CR LF is therefore two, elements 12 and 13.
        Put(h, "a\r\nb\rc\nd\fe\tf  g\r\r\n");
        Builder_BoldOn(h);
        Put(h, "\t\n");
    });
    EXPECT_EQ(dump, Lines({"0 NEWLINE s0 f0 - v0 a0 \"\"", "1 TEXT s11 f0 - v0 a0 \"a\"", "2 NEWLINE s11 f0 - v0 a0 \"\"",
                           "3 TEXT s11 f0 - v0 a0 \"b\"", "4 NEWLINE s11 f0 - v0 a0 \"\"",
                           "5 TEXT s11 f0 - v0 a0 \"c\"", "6 NEWLINE s11 f0 - v0 a0 \"\"",
                           "7 TEXT s11 f0 - v0 a0 \"d\"", "8 NEWLINE s11 f0 - v0 a0 \"\"",
                           "9 TEXT s11 f0 - v0 a0 \"e\"", "10 TAB s11 f0 - v0 a0 \"\"",
                           "11 TEXT s11 f0 - v0 a0 \"f  g\"", "12 NEWLINE s11 f0 - v0 a0 \"\"",
                           "13 NEWLINE s11 f0 - v0 a0 \"\"", "14 TAB s11 f1 - v0 a0 \"\"",
                           "15 NEWLINE s11 f1 - v0 a0 \"\""}));
}

// A name waits for the first text or image and marks that element alone, whereas a link marks
// every element made until its anchor ends.
TEST_F(BuilderTest, AnchorsAndNames) {
    std::string long_name(10000, 'n');
    const struct {
        const char* name;
        Calls calls;
        std::vector<std::string> dump;
    } rows[] = {
        {"a pending name waits across breaks and rules", [](BuilderHandle* h) {
             Builder_BeginAnchor(h, nullptr, "top");
             Builder_EndAnchor(h);
             Builder_LineBreak(h);
             Builder_HorizontalRule(h);
             Builder_VerticalSpace(h, 2);
             // The name lands on this text and not on the break, rule or space before it. The "y"
             // then joins the same run, so the name still appears once.
             Put(h, "x");
             Put(h, "y");
         },
         {"0 NEWLINE s0 f0 - v0 a0 \"\"", "1 HR s0 f0 - v0 a0 \"\"", "2 VSPACE s0 f0 - v2 a0 \"\"",
          "3 TEXT s0 f0 N v0 a0 \"xy\" name=\"top\""}},
        {"an anchor without a name empties it", [](BuilderHandle* h) {
             Builder_BeginAnchor(h, nullptr, "gone");
             // Opening an anchor without a name discards the one still pending, so "gone" appears
             // nowhere in the dump.
             Builder_BeginAnchor(h, "http://h/", nullptr);
             Put(h, "x");
             Builder_EndAnchor(h);
             Put(h, " y");
         },
         {"0 TEXT s0 f0 L v0 a0 \"x\" href=\"http://h/\"", "1 TEXT s0 f0 - v0 a0 \" y\""}},
        {"link and named at once", [](BuilderHandle* h) {
             Builder_BeginAnchor(h, "#part", "here");
             Put(h, "x");
             // The break inside the anchor carries the link too, but the name has already been
             // used up by "x".
             Builder_LineBreak(h);
             Put(h, "y");
             Builder_EndAnchor(h);
             // A second end with no anchor open changes nothing.
             Builder_EndAnchor(h);
         },
         {"0 TEXT s0 f0 LN v0 a0 \"x\" href=\"#part\" name=\"here\"", "1 NEWLINE s0 f0 L v0 a0 \"\" href=\"#part\"",
          "2 TEXT s0 f0 L v0 a0 \"y\" href=\"#part\""}},
        {"a name stays pending over the end of its anchor", [](BuilderHandle* h) {
             Builder_BeginAnchor(h, "a", "b");
             // Ending the anchor drops its link at once but keeps the name, so the image comes out
             // named and not linked.
             Builder_EndAnchor(h);
             Builder_AddImage(h, "i.gif", nullptr, 0, nullptr, nullptr);
         },
         {"0 IMAGE s0 f0 N v0 a3 \"\" name=\"b\" image=\"i.gif\""}},
        {"a name of 10000 keeps 512", [&](BuilderHandle* h) {
             Builder_BeginAnchor(h, nullptr, long_name.c_str());
             Put(h, "x");
         },
         {"0 TEXT s0 f0 N v0 a0 \"x\" name=\"" + std::string(512, 'n') + "\""}},
    };
    for (const auto& row : rows) EXPECT_EQ(Dump(row.calls), Lines(row.dump)) << row.name;
}

// These rows fix the order of breaks, markers and begin and end elements, and show that items and
// list ends without an open list leave nothing behind.
TEST_F(BuilderTest, Lists) {
    const struct {
        const char* name;
        Calls calls;
        std::vector<std::string> dump;
    } rows[] = {
        {"an item outside a list", [](BuilderHandle* h) { Builder_ListItem(h); }, {}},
        {"UL marker and item", [](BuilderHandle* h) {
             Builder_BeginList(h, HTML_UL);
             Builder_ListItem(h);
             Builder_SetStyle(h, STYLE_NORMAL);   // the marker is pending: no break
             Put(h, "x");
             // A second item closes the first one: a break and ENDITEM come before its own marker
             // and BEGINITEM. The end of the list closes the last item in the same way.
             Builder_ListItem(h);
             Builder_EndList(h);
             Builder_EndList(h);
         },
         {"0 NEWLINE s0 f0 - v0 a0 \"\"", "1 BEGINLIST s0 f0 - v0 a0 \"\"", "2 NEWLINE s0 f0 - v0 a0 \"\"",
          "3 TEXT s0 f0 - v0 a0 \"\\x95\"", "4 BEGINITEM s0 f0 - v0 a0 \"\"", "5 TEXT s0 f0 - v0 a0 \"x\"",
          "6 NEWLINE s0 f0 - v0 a0 \"\"", "7 ENDITEM s0 f0 - v0 a0 \"\"", "8 TEXT s0 f0 - v0 a0 \"\\x95\"",
          "9 BEGINITEM s0 f0 - v0 a0 \"\"", "10 ENDITEM s0 f0 - v0 a0 \"\"", "11 NEWLINE s0 f0 - v0 a0 \"\"",
          "12 ENDLIST s0 f0 - v0 a0 \"\""}},
        {"DIR has no marker", [](BuilderHandle* h) {
             Builder_BeginList(h, HTML_DIR);
             Builder_ListItem(h);
             // With no marker pending the style change breaks the line, which gives element 4; in
             // the UL row above the same call adds nothing.
             Builder_SetStyle(h, STYLE_NORMAL);
         },
         {"0 NEWLINE s0 f0 - v0 a0 \"\"", "1 BEGINLIST s0 f0 - v0 a0 \"\"", "2 NEWLINE s0 f0 - v0 a0 \"\"",
          "3 BEGINITEM s0 f0 - v0 a0 \"\"", "4 NEWLINE s0 f0 - v0 a0 \"\""}},
        {"DL terms and data", [](BuilderHandle* h) {
             Builder_BeginDefinitionList(h);
             Builder_DefinitionTerm(h);
             Put(h, "t");
             Builder_DefinitionData(h);
             Put(h, "d");
             // Data straight after data starts a new line but does not indent twice. The OUTDENT
             // at 8 comes before the nested list opens at 10, and data after that list indents
             // again at 14, so indents and outdents stay paired.
             Builder_DefinitionData(h);
             Builder_BeginList(h, HTML_OL);
             Builder_EndList(h);
             Builder_DefinitionData(h);
             Builder_EndDefinitionList(h);
         },
         {"0 NEWLINE s0 f0 - v0 a0 \"\"", "1 BEGINLIST s0 f0 - v0 a0 \"\"", "2 NEWLINE s0 f0 - v0 a0 \"\"",
          "3 TEXT s0 f0 - v0 a0 \"t\"", "4 NEWLINE s0 f0 - v0 a0 \"\"", "5 INDENT s0 f0 - v0 a0 \"\"",
          "6 TEXT s0 f0 - v0 a0 \"d\"", "7 NEWLINE s0 f0 - v0 a0 \"\"", "8 OUTDENT s0 f0 - v0 a0 \"\"",
          "9 NEWLINE s0 f0 - v0 a0 \"\"", "10 BEGINLIST s0 f0 - v0 a0 \"\"", "11 NEWLINE s0 f0 - v0 a0 \"\"",
          "12 ENDLIST s0 f0 - v0 a0 \"\"", "13 NEWLINE s0 f0 - v0 a0 \"\"", "14 INDENT s0 f0 - v0 a0 \"\"",
          "15 OUTDENT s0 f0 - v0 a0 \"\"", "16 NEWLINE s0 f0 - v0 a0 \"\"", "17 ENDLIST s0 f0 - v0 a0 \"\""}},
        {"a DL item sets the marker pending", [](BuilderHandle* h) {
             Builder_BeginDefinitionList(h);
             Builder_ListItem(h);
             // Adds no break, unlike after a DIR item: element 4 is already the ENDITEM from the
             // end of the list, although no marker text was written.
             Builder_SetStyle(h, STYLE_NORMAL);
             Builder_EndDefinitionList(h);
         },
         {"0 NEWLINE s0 f0 - v0 a0 \"\"", "1 BEGINLIST s0 f0 - v0 a0 \"\"", "2 NEWLINE s0 f0 - v0 a0 \"\"",
          "3 BEGINITEM s0 f0 - v0 a0 \"\"", "4 ENDITEM s0 f0 - v0 a0 \"\"", "5 NEWLINE s0 f0 - v0 a0 \"\"",
          "6 ENDLIST s0 f0 - v0 a0 \"\""}},
    };
    for (const auto& row : rows) EXPECT_EQ(Dump(row.calls), Lines(row.dump)) << row.name;
}

// Ten items take the number from one digit to two. The marker is the bare number, so "10" is found
// as a whole text and "10." nowhere.
TEST_F(BuilderTest, OrderedListCountsWithoutADot) {
    std::string dump = Dump([](BuilderHandle* h) {
        Builder_BeginList(h, HTML_OL);
        for (int i = 0; i < 10; i++) Builder_ListItem(h);
    });
    EXPECT_NE(dump.find("\"9\"\n"), std::string::npos);
    EXPECT_NE(dump.find(" TEXT s0 f0 - v0 a0 \"10\"\n"), std::string::npos);
    EXPECT_EQ(dump.find("10."), std::string::npos);
}

// The builder keeps item state for 32 levels only. Deeper lists still get their begin and end
// elements, so the 40 of each balance, but an item there makes no marker and no BEGINITEM.
TEST_F(BuilderTest, ListsFortyDeep) {
    std::string dump = Dump([](BuilderHandle* h) {
        for (int i = 0; i < 40; i++) Builder_BeginList(h, HTML_UL);
        Builder_ListItem(h);   // beyond the stack: only its line break
        // Eight ends bring the depth from 40 to 32, the deepest level at which an item is real.
        for (int i = 0; i < 8; i++) Builder_EndList(h);
        Builder_ListItem(h);   // depth 32: a real item
        for (int i = 0; i < 32; i++) Builder_EndList(h);
        // One end more than there were lists, then an item outside any list: neither may add an
        // element or take the depth below 0.
        Builder_EndList(h);
        Builder_ListItem(h);
    });
    // Counts hits in the dump's text. The bullet is searched for in its escaped form, a backslash
    // and x95 between quotes.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = dump.find(what); at != std::string::npos; at = dump.find(what, at + 1)) n++;
        return n;
    };
    EXPECT_EQ(count(" BEGINLIST "), 40u);
    EXPECT_EQ(count(" ENDLIST "), 40u);
    EXPECT_EQ(count(" BEGINITEM "), 1u);
    EXPECT_EQ(count(" ENDITEM "), 1u);
    EXPECT_EQ(count("\"\\x95\""), 1u);
    EXPECT_EQ(count(" NEWLINE "), 40u + 1 + 1 + 40);
    EXPECT_EQ(gBuilder.listDepth, 0);
}

TEST_F(BuilderTest, SetStyleBreaksSpacesAndIndents) {
    std::string dump = Dump([](BuilderHandle* h) {
        // Bold is on only to show that a style change clears it: the break and the space made by
        // the change still print f1, the heading text f0.
        Builder_BoldOn(h);
        Builder_SetStyle(h, STYLE_H2);   // space before 1 and after 1
        Put(h, "h");
        Builder_SetStyle(h, STYLE_BLOCKQUOTE);   // one indent step
        Put(h, "q");
        // Leaving a style emits its closing elements under the old style: the heading's break,
        // space and the new indent are s2, the quote's break and OUTDENT s13.
        Builder_SetStyle(h, STYLE_NORMAL);
        Put(h, "n");
    });
    EXPECT_EQ(dump, Lines({"0 NEWLINE s0 f1 - v0 a0 \"\"", "1 VSPACE s0 f1 - v1 a0 \"\"", "2 TEXT s2 f0 - v0 a0 \"h\"",
                           "3 NEWLINE s2 f0 - v0 a0 \"\"", "4 VSPACE s2 f0 - v1 a0 \"\"", "5 INDENT s2 f0 - v0 a0 \"\"",
                           "6 TEXT s13 f0 - v0 a0 \"q\"", "7 NEWLINE s13 f0 - v0 a0 \"\"",
                           "8 OUTDENT s13 f0 - v0 a0 \"\"", "9 TEXT s0 f0 - v0 a0 \"n\""}));
}

// Alignment is matched without regard to case: TOP gives a1, Middle a2, and both "left" and no
// alignment a3. An empty map address counts as no map, so the second image has no U flag.
TEST_F(BuilderTest, ImagesAlignmentAndMaps) {
    Build([](BuilderHandle* h) {
        Builder_AddImage(h, "a.gif", "TOP", 0, "#map", "alt text");
        Builder_BeginAnchor(h, "http://h/", nullptr);
        Builder_AddImage(h, "a.gif", "Middle", 1, "", nullptr);
        Builder_EndAnchor(h);
        Builder_AddImage(h, "b.gif", "left", 0, nullptr, "");
    });
    EXPECT_EQ(Dump(), Lines({"0 IMAGE s0 f0 U v0 a1 \"alt text\" image=\"a.gif\" map",
                             "1 IMAGE s0 f0 LI v0 a2 \"\" href=\"http://h/\" image=\"a.gif\"",
                             "2 IMAGE s0 f0 - v0 a3 \"\" image=\"b.gif\""}));
    Element* e = document_->elements;
    ASSERT_NE(e[0].image, nullptr);
    // Two images with the same address share one cached record, and its count of 2 says how many
    // elements point to it.
    EXPECT_EQ(e[0].image, e[1].image);
    EXPECT_EQ(e[0].image->references, 2);
    EXPECT_EQ(e[2].image->references, 1);
    EXPECT_EQ(e[0].map->references, 1);
    // One record per address in the cache, not loaded: the builder fetches without network.
    ASSERT_NE(gImageCache, nullptr);
    ASSERT_EQ(Hash_Count(gImageCache), 2);
    const char* key = nullptr;
    HashData data = 0;
    const char* const addresses[] = {"a.gif", "b.gif"};
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(Hash_GetAt(gImageCache, i, &key, nullptr, &data), 0);
        EXPECT_STREQ(key, addresses[i]);
        EXPECT_EQ(reinterpret_cast<ImageInfo*>(data), i == 0 ? e[0].image : e[2].image);
        EXPECT_EQ(reinterpret_cast<ImageInfo*>(data)->state, IMAGE_NOT_LOADED);
    }
    // One map, under the address the builder was given, not loaded yet.
    ASSERT_NE(gMapCache, nullptr);
    ASSERT_EQ(Hash_Count(gMapCache), 1);
    ASSERT_EQ(Hash_GetAt(gMapCache, 0, &key, nullptr, &data), 0);
    EXPECT_STREQ(key, "#map");
    EXPECT_EQ(reinterpret_cast<ImageMap*>(data), e[0].map);
    EXPECT_EQ(e[0].map->state, MAP_NOT_LOADED);
    // The pointers are copied because the elements go with the document. The records themselves
    // stay in the caches with a count of 0 until TearDown frees them.
    ImageInfo* a = e[0].image;
    ImageInfo* b = e[2].image;
    ImageMap* map = e[0].map;
    Free();
    EXPECT_EQ(a->references, 0);
    EXPECT_EQ(b->references, 0);
    EXPECT_EQ(map->references, 0);
}

TEST_F(BuilderTest, NoImageOrMapGivesNoReference) {
    ReportRecorder reports;
    // An empty address is no image, and a map that memory cannot hold is none.
    EXPECT_EQ(Dump([](BuilderHandle* h) {
                  // The heap fails only inside this call, so beginning, ending and dumping the
                  // document have memory. The single report names the map, while the element and
                  // its alt text are still stored.
                  FailingHeap heap(0);
                  Builder_AddImage(h, "", nullptr, 1, "#m", "x");
              }),
              Lines({"0 IMAGE s0 f0 I v0 a3 \"x\""}));
    EXPECT_EQ(reports.reports(), (std::vector<ReportRecorder::Report>{{"generic/shared/MAPCACHE", "ImageMap_Get"}}));
    EXPECT_EQ(document_->elements[0].image, nullptr);
    EXPECT_EQ(document_->elements[0].map, nullptr);
    EXPECT_EQ(Hash_Count(gImageCache), 0);
}

// Growth may move the array, so elements refer to each other by index. 100000 breaks and 3 texts
// make 100003 elements, and the capacity ends at the next power of two, 131072.
TEST_F(BuilderTest, ElementArrayGrowsAndIndexesStay) {
    Build([](BuilderHandle* h) {
        for (int i = 0; i < 100000; i++) {
            Builder_LineBreak(h);
            // These texts come just past sizes of 1024, 2048 and 4096. After break number 1023 the
            // first one gets index 1024; the later ones shift by the texts before them, to 2049
            // and 4098.
            if (i == 1023 || i == 2047 || i == 4095) Put(h, "x");
        }
    });
    EXPECT_EQ(document_->elementCount, 100003);
    EXPECT_EQ(document_->elementCapacity, 131072);
    EXPECT_EQ(document_->lastElement, 100002);
    int32_t n = 0;
    for (int32_t i = 0; i != -1; i = document_->elements[i].next) {
        EXPECT_EQ(i, n++);
        // Ends the walk if the chain loops; otherwise a broken next index would hang the test.
        if (n > document_->elementCount) break;
    }
    EXPECT_EQ(n, 100003);
    EXPECT_EQ(document_->elements[1024].type, ELE_TEXT);
    EXPECT_EQ(document_->elements[2049].type, ELE_TEXT);
    EXPECT_EQ(document_->elements[4098].type, ELE_TEXT);
}

// An element's text is limited to 65535 bytes. Running text goes on in a second element with the
// remaining 4465, while an address or an alt text is simply cut.
TEST_F(BuilderTest, LongTextsAreCut) {
    std::string many(70000, 'a');
    Build([&](BuilderHandle* h) {
        Builder_BeginAnchor(h, many.c_str(), nullptr);
        Builder_PutString(h, many.c_str());
        Builder_AddImage(h, "i.gif", nullptr, 0, nullptr, many.c_str());
    });
    ASSERT_EQ(document_->elementCount, 3);
    const Element* e = document_->elements;
    EXPECT_EQ(e[0].type, ELE_TEXT);
    EXPECT_EQ(e[0].textLength, 65535);
    EXPECT_EQ(e[1].type, ELE_TEXT);
    EXPECT_EQ(e[1].textLength, 70000 - 65535);
    EXPECT_EQ(e[1].textOffset, e[0].textOffset + 65535);
    EXPECT_EQ(e[1].hrefLength, 65535);
    EXPECT_EQ(e[2].textLength, 65535);
    EXPECT_EQ(e[0].flags, static_cast<uint32_t>(ELEFLAG_LINK));
    // The address is stored once although both text elements refer to it: 65535 + 70000 + 65535 is
    // 201070, and the next power of two is 262144.
    EXPECT_EQ(document_->poolUsed, 65535 + 70000 + 65535);
    EXPECT_EQ(document_->poolCapacity, 262144);
}

// While a capture flag is set, characters go to the option text or the text area and not to the
// document.
TEST_F(BuilderTest, CaptureModes) {
    Build([](BuilderHandle* h) {
        Put(h, "a");
        gBuilder.optionCapture = 1;
        // Option text loses its line ends and leading blanks but keeps the others, so "op" and "t"
        // join while both blanks at the end remain.
        Put(h, "\r\n  op\nt ion  ");
        EXPECT_STREQ(gBuilder.optionText, "opt ion  ");
        // Nine characters are already held, so 600 more would make 609; the text stops at 512 and
        // the rest is dropped.
        Put(h, std::string(600, 'o'));
        EXPECT_EQ(gBuilder.optionTextLength, 512);
        gBuilder.optionCapture = 0;
        gBuilder.textAreaCapture = 1;
        gBuilder.textAreaBuffer = ByteBuffer_New();
        // Each line end, whether CR, LF or CR LF, is stored as CR LF. LF followed by CR is not a
        // pair, so "w" is followed by two line ends.
        Put(h, "x\ry\nz\r\nw\n\r \t");
        EXPECT_EQ(std::string(ByteBuffer_Data(gBuilder.textAreaBuffer), ByteBuffer_Length(gBuilder.textAreaBuffer)),
                  "x\r\ny\r\nz\r\nw\r\n\r\n \t");
        ByteBuffer_Delete(gBuilder.textAreaBuffer);
        gBuilder.textAreaBuffer = nullptr;
        gBuilder.textAreaCapture = 0;
        Put(h, " b");
    });
    // Captured characters make no elements and leave the last character alone.
    EXPECT_EQ(Dump(), Lines({"0 TEXT s0 f0 - v0 a0 \"a b\""}));
}

// Beginning a document puts it into the window at once: the old one loses its window and keeps the
// scroll position it had, so it can be shown again there.
TEST_F(BuilderTest, WindowGetsTheNewDocument) {
    Document* old = Document_new(&window_, "http://host/old.html", nullptr, nullptr);
    Document_Attach(old, &window_);
    window_.scrollX = 7;
    window_.scrollY = 9;
    // Empties the log after the setup, so the one call expected below can only come from the
    // builder.
    Stub_ClearLog();
    BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
    Document* made = window_.currentDocument;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, old);
    EXPECT_EQ(old->windowsShowing, 0);
    EXPECT_EQ(old->savedScrollX, 7);
    EXPECT_EQ(made->windowsShowing, 1);
    EXPECT_EQ(Stub_Log(), (std::vector<std::string>{"BrowserWindow_CacheDocument(ptr,\"http://host/page.html\",ptr)"}));
    // Scrolls again after the document is attached, to show that ending it sets the position back
    // to 0.
    window_.scrollX = window_.scrollY = 5;
    Put(h, "x");
    Builder_EndDocument(h);
    EXPECT_EQ(gLoadedDocument, made);
    EXPECT_EQ(made->needsRelayout, 1);
    EXPECT_EQ(window_.scrollX, 0);
    EXPECT_EQ(window_.scrollY, 0);
    EXPECT_EQ(gBuilder.window, nullptr);
    // From here the fixture frees the new document. The old one is no longer in the window and has
    // no other owner, so the test frees it itself.
    document_ = made;
    Document_Free(&window_, old);
    HT_Free(old);
}

TEST_F(BuilderTest, AbortLeavesNoLoadedDocument) {
    BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
    // Taken before the abort, because gLoadedDocument is null afterwards and TearDown needs the
    // pointer to free the document.
    document_ = window_.currentDocument;   // the window keeps it until the shell rolls back
    Put(h, "x");
    Builder_AbortDocument(h);
    EXPECT_EQ(gLoadedDocument, nullptr);
    EXPECT_EQ(gBuilder.window, nullptr);
}

TEST_F(BuilderTest, WithoutAWindowTheDocumentStaysUnattached) {
    gLoadingWindow = nullptr;
    Stub_ClearLog();
    Build([](BuilderHandle* h) {
        Put(h, "x");
        Builder_AddImage(h, "a.gif", nullptr, 0, "#m", nullptr);
    });
    ASSERT_NE(document_, nullptr);
    EXPECT_EQ(document_->windowsShowing, 0);
    EXPECT_TRUE(Stub_Log().empty());
    // Asking the cache again under the same address must return the very record the element holds.
    ASSERT_NE(ImageMap_Get("#m"), nullptr);
    EXPECT_EQ(ImageMap_Get("#m"), document_->elements[1].map);
    // Without a window the image element has no image record, so no address is printed, but its
    // map is still looked up.
    EXPECT_EQ(Dump(), Lines({"0 TEXT s0 f0 - v0 a0 \"x\"", "1 IMAGE s0 f0 U v0 a3 \"\" map"}));
    // Aborted, such a document has no one else to free it.
    BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
    Put(h, "y");
    // document_ still holds the first document here, so the aborted one must be freed by the
    // builder alone.
    Builder_AbortDocument(h);
    EXPECT_EQ(gLoadedDocument, nullptr);
}

// Whatever allocation fails, one report, and the part built so far stays a valid chain.
TEST_F(BuilderTest, MemoryRunningOutAtAnyGrowth) {
    std::string text(20000, 'w');
    // The text of 20000 characters runs past the pool's first capacity of 8192, and the 3000
    // breaks load the element array. The image adds the map's allocations, so each pass can hit a
    // different kind of growth.
    auto calls = [&](BuilderHandle* h) {
        Builder_BeginAnchor(h, "http://h/", "n");
        for (int i = 0; i < 3000; i++) Builder_LineBreak(h);
        Builder_PutString(h, text.c_str());
        Builder_AddImage(h, "a.gif", "top", 0, "#m", "alt");
        Put(h, "end");
    };
    // Each pass lets the failure come one allocation later, until a pass needs fewer than that and
    // reports nothing. Ending at more than 2 proves that at least three different allocations were
    // made to fail.
    for (long fail = 0;; fail++) {
        ReportRecorder reports;
        {
            // The heap covers only the build, so the checks below run with memory again.
            FailingHeap heap(fail);
            Build(calls);
        }
        if (reports.reports().empty()) {
            EXPECT_GT(fail, 2);
            break;
        }
        ASSERT_EQ(reports.reports().size(), 1u) << fail;
        // The builder's own memory, or the map its image names.
        const std::string& source = reports.reports()[0].first;
        EXPECT_TRUE(source == "generic/shared/HTML" || source == "generic/shared/MAPCACHE") << source << " " << fail;
        if (!document_) continue;   // Document_new itself failed
        int32_t n = 0, last = -1;
        // The bound on n stops a looping chain. It then ends one above elementCount, and the
        // comparison below fails instead of hanging.
        for (int32_t i = 0; i != -1 && n <= document_->elementCount; i = document_->elements[i].next, n++) {
            const Element& e = document_->elements[i];
            // Holds for elements without text, link or name as well, so offsets and lengths must
            // stay in range after a failed growth too.
            EXPECT_LE(e.textOffset + e.textLength, document_->poolUsed) << fail;
            EXPECT_LE(e.hrefOffset + e.hrefLength, document_->poolUsed) << fail;
            EXPECT_LE(e.nameOffset + e.nameLength, document_->poolUsed) << fail;
            last = i;
        }
        EXPECT_EQ(n, document_->elementCount) << fail;
        EXPECT_EQ(last, document_->lastElement) << fail;
    }
}

TEST_F(BuilderTest, AMillionCharactersOfText) {
    std::string text;
    // Every seventh character is a blank, so no two blanks meet and only the first, at the line
    // start, is dropped.
    for (int i = 0; i < 1000000; i++) text += static_cast<char>(i % 7 == 0 ? ' ' : 'a' + i % 26);
    Build([&](BuilderHandle* h) { Put(h, text); });
    int32_t total = 0;
    for (int32_t i = 0; i != -1; i = document_->elements[i].next) total += document_->elements[i].textLength;
    EXPECT_EQ(total, document_->poolUsed);
    // 999999 characters fill 15 elements of 65535, which hold 983025, and leave 16974 for the
    // sixteenth.
    EXPECT_EQ(document_->elementCount, 16);
}

// Text given in blocks must leave exactly what the same text leaves character by character,
// wherever it is cut and even when memory runs out.
TEST_F(BuilderTest, BlocksBuildWhatTheirCharactersBuild) {
    const std::string long_word(70000, 'w');
    const struct {
        const char* name;
        Calls before;
        std::string text;
    } rows[] = {
        {"folding", [](BuilderHandle*) {}, "  a  b\tc\n\r d\f\xA0 e  "},
        {"after a run and a font change", [](BuilderHandle* h) {
             Put(h, "x ");
             Builder_BoldOn(h);
         },
         " y  z"},
        {"a pending name", [](BuilderHandle* h) { Builder_BeginAnchor(h, "http://h/", "n"); }, "named text"},
        {"preformatted", [](BuilderHandle* h) { Builder_SetStyle(h, STYLE_PRE); }, "a\r\nb\rc\nd\fe\tf  g\r\r\n"},
        {"option capture", [](BuilderHandle*) { gBuilder.optionCapture = 1; }, "\r\n  op\nt ion  "},
        {"text-area capture", [](BuilderHandle*) {
             gBuilder.textAreaCapture = 1;
             gBuilder.textAreaBuffer = ByteBuffer_New();
         },
         "x\ry\nz\r\nw\n\r \t"},
        {"runs longer than an element holds", [](BuilderHandle*) {}, long_word + " " + long_word},
    };
    // Runs the row's setup, then the text, and returns all that can differ as one string: the
    // dump, the pool and its capacity, and both capture buffers.
    auto build = [&](const auto& row, const std::function<void(BuilderHandle*)>& put) {
        std::string result = Dump([&](BuilderHandle* h) {
            row.before(h);
            put(h);
            Builder_EndAnchor(h);
            // Starts with a blank so that a wrong memory of the block's last character shows up as
            // one blank too many or too few.
            Put(h, " after");
        });
        result += "pool " + std::to_string(document_->poolCapacity) + " " + std::string(document_->pool, document_->poolUsed);
        result += " option " + std::string(gBuilder.optionText, gBuilder.optionTextLength);
        if (ByteBuffer* b = gBuilder.textAreaBuffer) {
            result += " text area " + std::string(ByteBuffer_Data(b), ByteBuffer_Length(b));
            // The test owns the capture buffer, so it is deleted and the global cleared before the
            // next build.
            ByteBuffer_Delete(b);
            gBuilder.textAreaBuffer = nullptr;
        }
        return result;
    };
    // Cuts the text into three blocks. When both cuts are equal the middle one is empty, and a
    // block of length 0 must change nothing. The text is held by reference and must outlive the
    // returned function.
    auto block = [](const std::string& text, size_t from, size_t to) {
        return [&text, from, to](BuilderHandle* h) {
            Builder_PutBlock(h, text.data(), static_cast<int32_t>(from));
            Builder_PutBlock(h, text.data() + from, static_cast<int32_t>(to - from));
            Builder_PutBlock(h, text.data() + to, static_cast<int32_t>(text.size() - to));
        };
    };
    for (const auto& row : rows) {
        std::string by_character = build(row, [&](BuilderHandle* h) { Put(h, row.text); });
        // Sends the whole text as one block, with an empty block before and after it.
        EXPECT_EQ(build(row, block(row.text, 0, row.text.size())), by_character) << row.name;
        bool short_text = row.text.size() < 100;
        // Short texts are cut at each position, both ends included, so a cut also falls between a
        // CR and its LF and between two blanks.
        for (size_t cut = 0; short_text && cut <= row.text.size(); cut++)
            EXPECT_EQ(build(row, block(row.text, cut, cut)), by_character) << row.name << " cut at " << cut;
        // Blocks that run past the pool's first capacity, and ones whose growth fails
        // (compared without printing, the texts are long).
        for (size_t cut : {8190, 8191, 8192, 65535, 65536}) {
            if (cut >= row.text.size()) continue;
            EXPECT_TRUE(build(row, block(row.text, cut, cut)) == by_character) << row.name << " cut at " << cut;
            auto starved = [](const std::function<void(BuilderHandle*)>& put) {
                // The heap is limited only while the text is put, so the row's setup and the end
                // of the document are not affected. put is copied because the returned function
                // may outlive the argument.
                return [put](BuilderHandle* h) {
                    FailingHeap heap(-1, 8192);   // the pool cannot grow
                    put(h);
                };
            };
            // Takes the out-of-memory reports of both builds. They are not compared; only what the
            // two builds leave behind has to match.
            ReportRecorder reports;
            EXPECT_TRUE(build(row, starved(block(row.text, cut, cut))) ==
                        build(row, starved([&](BuilderHandle* h) { Put(h, row.text); })))
                << row.name << " out of memory, cut at " << cut;
        }
    }
}

}  // namespace
