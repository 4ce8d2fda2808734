// Layout over pages built with builder calls, in fonts of known sizes: line filling
// and run breaking, vertical space, lists, tabs, rules, images and controls, the
// alignment of a line, printer resolution, the busy pump (its meter, an abort and a
// layout nested inside another), the visited marks, the image-size check, the
// selection after splits, and pages that try to break it.
#include "browser/document/include/Layout.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/document/include/Dither.h"
#include "browser/document/include/DocumentDump.h"
#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "DocumentTestSupport.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTProgress.h"
#include "LayoutTestSupport.h"
#include "platform/clock/TickSource.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/generic/shared/TestHeap.h"

namespace {

using Adjust = std::function<void(Document*)>;

// A control element whose window the table gives a size; a size of -1 makes one
// without a window.
void Control(int type, int32_t width, int32_t height) {
    // A negative index means the element could not be made, and the helper then leaves the page as
    // it was.
    int32_t i = Builder_NewElement(type);
    if (i < 0) return;
    // The record starts out zeroed, so every field except the window set below reads as 0 or null.
    FormControl* control = static_cast<FormControl*>(HT_Calloc(1, sizeof(FormControl)));
    control->window = width < 0 ? nullptr : ControlSizes::add(width, height);
    // The element is reached by its index in the builder's document, so no element pointer is held
    // across the calls before it.
    gBuilder.document->elements[i].control = control;
}

void Image(BuilderHandle* h, const char* src, const char* align, const char* alt = nullptr) {
    Builder_AddImage(h, src, align, 0, nullptr, alt);
}

// Every image of the page at that address made ready with that size.
void Ready(Document* d, const char* address, int32_t width, int32_t height) {
    // This walks the whole array instead of the next chain, because the order of the images does
    // not matter here.
    for (int32_t i = 0; i < d->elementCount; i++) {
        ImageInfo* image = d->elements[i].image;
        // Elements that carry no image have a null pointer here, which has to be tested before the
        // address is compared.
        if (image && strcmp(image->address, address) == 0) {
            image->state = IMAGE_READY;
            image->width = width;
            image->height = height;
        }
    }
}

// The text of an element is a slice of the document's pool given by offset and length, so it is
// read by count and not up to a null.
std::string quoted(const Document* d, const Element& e) {
    std::string out = "\"";
    for (int32_t k = 0; k < e.textLength; k++) {
        // The byte is taken as unsigned so that 0x95, the bullet, prints as \x95. As a negative
        // char it would be widened to FFFFFF95 and cut off by the buffer.
        unsigned char c = static_cast<unsigned char>(d->pool[e.textOffset + k]);
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += c < 32 || c > 126 ? std::string(hex) : std::string(1, static_cast<char>(c));
    }
    return out + "\"";
}

// What layout placed, in chain order: text with its baseline, images, rules and
// controls with their rectangles, then the document's size.
std::string Placed(const Document* d) {
    std::string out;
    char line[160];
    // The chain ends at -1. The range check and the step count also end the walk if a bad split
    // leaves an index outside the array or a loop, so the test fails on its text instead of
    // hanging.
    for (int32_t i = 0, steps = 0; i >= 0 && i < d->elementCount && steps < d->elementCount;
         i = d->elements[i].next, steps++) {
        const Element& e = d->elements[i];
        // A control without a window is still listed, which lets a case show that its rectangle
        // stays at zero. Hidden fields are left out.
        bool control = e.control != nullptr && e.type != ELE_HIDDEN;
        if (e.type == ELE_TEXT) {
            snprintf(line, sizeof line, " %ld,%ld,%ld,%ld b%ld\n", static_cast<long>(e.left), static_cast<long>(e.top),
                     static_cast<long>(e.right), static_cast<long>(e.bottom), static_cast<long>(e.baseline));
            out += quoted(d, e) + line;
        } else if (e.type == ELE_IMAGE || e.type == ELE_FORMIMAGE || e.type == ELE_HR || control) {
            snprintf(line, sizeof line, "%s %ld,%ld,%ld,%ld\n", Document_TypeName(e.type), static_cast<long>(e.left),
                     static_cast<long>(e.top), static_cast<long>(e.right), static_cast<long>(e.bottom));
            out += line;
        }
    }
    // The last line has no newline, so the expected strings end right after the height.
    snprintf(line, sizeof line, "width %ld height %ld", static_cast<long>(d->width), static_cast<long>(d->height));
    return out + line;
}

// Pages built into a window record of the test's own, so that their images come
// from the stand-in cache, and laid out in the test fonts.
class LayoutTest : public DocumentTest {
protected:
    // The font provider and the table of control sizes must exist before the base class sets up,
    // and TearDown takes things apart in the reverse order.
    void SetUp() override {
        fonts_ = std::make_unique<TestFonts>();
        controls_ = std::make_unique<ControlSizes>();
        DocumentTest::SetUp();
        Image_LoadPlaceholders();
        window_ = NewWindow();
        // The global keeps the address of the member, so window_ has to stay in place until
        // TearDown clears it.
        gLoadingWindow = &window_;
    }
    void TearDown() override {
        // The pages go first, while the sheets, fonts and placeholders around them still exist.
        FreeDocuments();
        Image_FreePlaceholders();
        DocumentTest::TearDown();   // the sheets' fonts go before the provider
        controls_.reset();
        fonts_.reset();
        gLoadingWindow = nullptr;
        // A failed ASSERT leaves a test early, possibly with its clock or pump function still
        // installed. Clearing both here keeps them out of the next test.
        Tick_SetSource(nullptr);
        Busy_SetPumpPass(nullptr);
    }

    // Every field except the kind is zero, so the window has no current document and is not
    // loading. Layout_Reformat returns -1 in both of the opposite cases.
    static BrowserWindow NewWindow() {
        BrowserWindow window;
        memset(&window, 0, sizeof window);
        window.kind = BROWSER_DOCUMENT_WINDOW;
        return window;
    }
    // Sheets, fonts and pages as at the start of a test.
    void Fresh() {
        // The order matters: pages before the sheets, and sheets before the provider that made
        // their fonts.
        FreeDocuments();
        StyleSheet_FreeAll();
        // The old provider is destroyed before the new one is built. A plain assignment would have
        // both alive for a moment, although their settings are made through static calls.
        fonts_.reset();
        fonts_ = std::make_unique<TestFonts>();
        StyleSheet_Init();
    }
    // Built into the test's window; kept until the test ends.
    Document* Make(const BuildCalls& calls) {
        // Building starts with no current document in the window, so a page from an earlier call
        // is not touched by this one.
        window_.currentDocument = nullptr;
        BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
        calls(h);
        Builder_EndDocument(h);
        // From here the fixture owns the page. The global is cleared next so that the page has one
        // owner, and FreeDocuments releases it.
        documents_.push_back(gLoadedDocument);
        gLoadedDocument = nullptr;
        window_.currentDocument = nullptr;
        return documents_.back();
    }
    // Makes the page current and lays it out in a client area of the given width, in the fixture's
    // window unless another is passed. The result is that of Layout_Reformat: 0 after a layout, -1
    // when there was nothing to lay out. The right limit is the width less the margin of 10, so a
    // width of 200 gives 190.
    int Lay(Document* d, int32_t width, BrowserWindow* window = nullptr) {
        if (!window) window = &window_;
        window->currentDocument = d;
        RECT client = {0, 0, width, 600};
        return Layout_Reformat(window, &client);
    }
    void FreeDocuments() {
        for (Document* d : documents_) {
            // Document_Free is given no window, and the record itself is then released separately.
            Document_Free(nullptr, d);
            HT_Free(d);
        }
        documents_.clear();
        // The window may still point at one of the pages just freed, so the pointer is cleared
        // with them.
        window_.currentDocument = nullptr;
    }

    // The provider and the control table are held by pointer so that TearDown and Fresh can end
    // their lives at a chosen moment, not at the end of the fixture.
    std::unique_ptr<TestFonts> fonts_;
    std::unique_ptr<ControlSizes> controls_;
    BrowserWindow window_;
    std::vector<Document*> documents_;
};

// The test fonts: Normal 12 has characters 6 wide, lines 12 high, ascent 9 and
// leading 2; bold is 7 wide; H1 (18, bold) 10 wide, ascent 14; the system font
// (16) 8 wide with ascent 12. The sheet: margins 10 and 20, gaps 4, line unit 12,
// indent step 20, rule 30, image border 2, tab width 48 ("12345678").
struct PageCase {
    const char* name;
    // Each width must give the same placement. The row with 5, 0 and -100 has right limits of -5,
    // -10 and -110, all left of the margin at 10, so every word gets a line of its own.
    std::vector<int32_t> widths;
    BuildCalls build;
    Adjust adjust;   // after building: images made ready, the sheet changed
    // The exact text of Placed. Text rows read left, top, right, bottom and baseline.
    const char* placed;
};

// The numbers follow from the sizes above. A first line of normal text has its top at 20, its
// bottom at 32 and its baseline at 29, and the next line starts at 34 because the leading of 2
// lies between them.
const PageCase kPages[] = {
    {"a long word alone overflows the right limit",
     {100},
     [](BuilderHandle* h) { Put(h, "abcdefghijklmnopqrstuvwxyz"); },
     nullptr,
     "\"abcdefghijklmnopqrstuvwxyz\" 10,20,166,32 b29\n"
     "width 166 height 32"},
    {"a long word after others moves to the next line first",
     {100},
     [](BuilderHandle* h) {
         // "ab " ends at 28. The bold word is 26 x 7 = 182 wide and passes the limit of 90 on
         // either line, yet it still moves down first and then overflows from 10 to 192.
         Put(h, "ab ");
         Builder_BoldOn(h);
         Put(h, "abcdefghijklmnopqrstuvwxyz");
     },
     nullptr,
     "\"ab \" 10,20,28,32 b29\n"
     "\"abcdefghijklmnopqrstuvwxyz\" 10,34,192,46 b43\n"
     "width 192 height 46"},
    {"vertical space in a row counts once, and again after text",
     {400},
     [](BuilderHandle* h) {
         // After "a" the next line would start at 34, and one unit of 12 puts "b" at 46. The
         // second space in the row adds nothing. Text resets this, so the space after "b" counts
         // again: 58 + 2 + 12 = 72.
         Put(h, "a");
         Builder_VerticalSpace(h, 1);
         Builder_VerticalSpace(h, 1);
         Put(h, "b");
         Builder_VerticalSpace(h, 1);
         Put(h, "c");
     },
     nullptr,
     "\"a\" 10,20,16,32 b29\n"
     "\"b\" 10,46,16,58 b55\n"
     "\"c\" 10,72,16,84 b81\n"
     "width 16 height 84"},
    {"line breaks in a row take no room in normal text",
     {400},
     [](BuilderHandle* h) {
         // The first break ends the line and moves to 34. The other two find an empty line and add
         // nothing.
         Put(h, "a");
         for (int i = 0; i < 3; i++) Builder_LineBreak(h);
         Put(h, "b");
     },
     nullptr,
     "\"a\" 10,20,16,32 b29\n"
     "\"b\" 10,34,16,46 b43\n"
     "width 16 height 46"},
    {"line breaks in a row take a line unit each in PRE",
     {400},
     [](BuilderHandle* h) {
         // The first newline moves to 34 and the other two add 12 each, so "b" starts at 58.
         Builder_SetStyle(h, STYLE_PRE);
         Put(h, "a\n\n\nb");
     },
     nullptr,
     "\"a\" 10,20,16,32 b29\n"
     "\"b\" 10,58,16,70 b67\n"
     "width 16 height 70"},
    {"an image in a link is two borders wider and higher",
     {400},
     [](BuilderHandle* h) {
         // The 30 x 20 image gets a border of 2 on each side and becomes 34 x 24. The gap of 4
         // above puts its top at 24, and the gap below makes the page 52 high.
         Builder_BeginAnchor(h, "x.html", nullptr);
         Image(h, "i.gif", nullptr);
         Builder_EndAnchor(h);
     },
     [](Document* d) { Ready(d, "i.gif", 30, 20); },
     "IMAGE 10,24,44,48\n"
     "width 44 height 52"},
    {"a list item starts at the stop after its marker, its next lines a step in",
     {120},
     [](BuilderHandle* h) {
         // The marker sits one step in, from 30 to 36, and the text starts at the next stop, 50.
         // "ccc" would end at 116, past the limit of 110, so it wraps to 50 and not to 30.
         Builder_BeginList(h, HTML_UL);
         Builder_ListItem(h);
         Put(h, "aaa bbb ccc ddd");
         Builder_EndList(h);
     },
     nullptr,
     "\"\\x95\" 30,20,36,32 b29\n"
     "\"aaa bbb \" 50,20,98,32 b29\n"
     "\"ccc ddd\" 50,34,92,46 b43\n"
     "width 98 height 48"},
    {"a rule spans from the left margin to the right limit whatever the indentation",
     {200},
     [](BuilderHandle* h) {
         // The open list indents by 20, but the rule still starts at 10.
         Builder_BeginList(h, HTML_UL);
         Builder_HorizontalRule(h);
     },
     nullptr,
     "HR 10,20,190,50\n"
     "width 190 height 50"},
    {"a page of one rule is one rule high below the top margin",
     {200},
     [](BuilderHandle* h) { Builder_HorizontalRule(h); },
     nullptr,
     "HR 10,20,190,50\n"
     "width 190 height 50"},
    {"an overflowing first word whose blank is its last character stays whole",
     {50},
     [](BuilderHandle* h) { Put(h, "abcdefghijklmnop "); },
     nullptr,
     "\"abcdefghijklmnop \" 10,20,112,32 b29\n"
     "width 112 height 32"},
    {"a run that fits only through its first blank moves on after other elements",
     {80},
     [](BuilderHandle* h) {
         // The bold run would end at 34 + 49 = 83, past the limit of 70, while its leading blank
         // alone would fit. Breaking there would leave just a blank on the first line, so the run
         // moves down whole and keeps that blank.
         Put(h, "aaaa");
         Builder_BoldOn(h);
         Put(h, " bbbbbb");
     },
     nullptr,
     "\"aaaa\" 10,20,34,32 b29\n"
     "\" bbbbbb\" 10,34,59,46 b43\n"
     "width 59 height 46"},
    {"a run that fits only through its first blank stays whole at the line start",
     {80},
     [](BuilderHandle* h) {
         // The run ends at 88, past the limit of 70, and its one blank comes first. Nothing stands
         // before it on the line, so moving it down would gain nothing and it overflows in place.
         Builder_SetStyle(h, STYLE_XMP);
         Put(h, " bbbbbbbbbbbb");
     },
     nullptr,
     "\" bbbbbbbbbbbb\" 10,20,88,32 b29\n"
     "width 88 height 32"},
    {"an overflowing first word is split after its blank",
     {60},
     [](BuilderHandle* h) { Put(h, "abcdefghij klm"); },
     nullptr,
     "\"abcdefghij \" 10,20,76,32 b29\n"
     "\"klm\" 10,34,28,46 b43\n"
     "width 76 height 46"},
    {"a line is as tall as its words and words stop below a width under the margin",
     {5, 0, -100},
     [](BuilderHandle* h) { Put(h, "aa bb cc"); },
     nullptr,
     "\"aa \" 10,20,28,32 b29\n"
     "\"bb \" 10,34,28,46 b43\n"
     "\"cc\" 10,48,22,60 b57\n"
     "width 28 height 60"},
    {"top, middle and bottom images align to the text",
     {400},
     [](BuilderHandle* h) {
         // The text spans 42 to 54. The top image starts at 42, the middle one is centred on 48,
         // and the bottom one ends at 54. That last one reaches highest and so sets the line: its
         // top is at 20 plus the gap of 4. The gap also follows each image, as from 32 to 36.
         Put(h, "ab");
         Image(h, "t.gif", "top");
         Image(h, "m.gif", "middle");
         Image(h, "b.gif", nullptr);
     },
     [](Document* d) {
         for (const char* a : {"t.gif", "m.gif", "b.gif"}) Ready(d, a, 10, 30);
     },
     "\"ab\" 10,42,22,54 b51\n"
     "IMAGE 22,42,32,72\n"
     "IMAGE 36,33,46,63\n"
     "IMAGE 50,24,60,54\n"
     "width 60 height 76"},
    {"two fonts on one line share the highest baseline",
     {400},
     [](BuilderHandle* h) {
         // The fixed font gets an ascent of 16 against 9 for the normal one. The shared baseline
         // is therefore 20 + 16 = 36, and "ab" is pushed down to 27.
         TestFonts::setMetrics("Courier New", {20, 16, 4, 10});
         Put(h, "ab");
         Builder_FixedOn(h);
         Put(h, "cd");
     },
     nullptr,
     "\"ab\" 10,27,22,39 b36\n"
     "\"cd\" 22,20,42,40 b36\n"
     "width 42 height 40"},
    {"controls stand on the line by their kind",
     {400},
     [](BuilderHandle* h) {
         // The edit field and the checkbox end at the text's bottom, 45, while the list and the
         // button are centred on 39, the middle of the text. The checkbox starts 8 after the edit
         // field, where the other controls keep a gap of 4. The list is the tallest and sets the
         // top at 24.
         Put(h, "ab");
         Control(ELE_EDIT, 40, 20);
         Control(ELE_CHECKBOX, 12, 12);
         Control(ELE_LIST, 50, 30);
         Control(ELE_SUBMIT, 60, 24);
     },
     nullptr,
     "\"ab\" 10,33,22,45 b42\n"
     "EDIT 22,25,62,45\n"
     "CHECKBOX 70,33,82,45\n"
     "LIST 86,24,136,54\n"
     "SUBMIT 140,27,200,51\n"
     "width 200 height 58"},
    {"a control that reaches the right limit stays on the line",
     {104},
     [](BuilderHandle*) {
         // The second control ends at 54 + 40 = 94, exactly the limit, which still counts as
         // fitting.
         Control(ELE_EDIT, 40, 20);
         Control(ELE_PASSWORD, 40, 20);
     },
     nullptr,
     "EDIT 10,24,50,44\n"
     "PASSWORD 54,24,94,44\n"
     "width 94 height 48"},
    {"a control one pixel past the right limit goes to the next line",
     {103},
     [](BuilderHandle*) {
         // The limit is now 93, so the same control wraps. Its top is 44 plus the gap below the
         // first line and the gap above the second: 52.
         Control(ELE_EDIT, 40, 20);
         Control(ELE_PASSWORD, 40, 20);
     },
     nullptr,
     "EDIT 10,24,50,44\n"
     "PASSWORD 10,52,50,72\n"
     "width 50 height 76"},
    {"a control without a window is passed over",
     {400},
     [](BuilderHandle* h) {
         // The control in the middle takes neither width nor gap: "cd" starts at 22, where "ab"
         // ended.
         Put(h, "ab");
         Control(ELE_EDIT, -1, -1);
         Put(h, "cd");
     },
     nullptr,
     "\"ab\" 10,20,22,32 b29\n"
     "EDIT 0,0,0,0\n"
     "\"cd\" 22,20,34,32 b29\n"
     "width 34 height 32"},
    {"tabs in PRE stop at multiples of the tab width from the line start",
     {400},
     [](BuilderHandle* h) {
         // Stops lie at 10 + 48 = 58 and at 106. "12345678" ends exactly on 58, and the tab after
         // it goes on to 106, so a tab always moves forward.
         Builder_SetStyle(h, STYLE_PRE);
         Put(h, "a\tbc\td\n12345678\tx");
     },
     nullptr,
     "\"a\" 10,20,16,32 b29\n"
     "\"bc\" 58,20,70,32 b29\n"
     "\"d\" 106,20,112,32 b29\n"
     "\"12345678\" 10,34,58,46 b43\n"
     "\"x\" 106,34,112,46 b43\n"
     "width 112 height 46"},
    {"an item after a marker wider than a step starts at the stop after it",
     {400},
     [](BuilderHandle* h) {
         // The item element is added directly, with "abcd" in the marker's place. That text ends
         // at 34, already past the stop at 30, so "x" goes to 50.
         Put(h, "abcd");
         Builder_NewElement(ELE_BEGINITEM);
         Put(h, "x");
     },
     nullptr,
     "\"abcd\" 10,20,34,32 b29\n"
     "\"x\" 50,20,56,32 b29\n"
     "width 56 height 32"},
    {"a list end at level 0 leaves the indentation at 0",
     {400},
     [](BuilderHandle* h) {
         // The list ends are added directly, with no list open. An indentation below 0 would show
         // as a left edge under 10. The two ends together start just one new line.
         Put(h, "a");
         Builder_NewElement(ELE_ENDLIST);
         Builder_NewElement(ELE_ENDLIST);
         Put(h, "b");
     },
     nullptr,
     "\"a\" 10,20,16,32 b29\n"
     "\"b\" 10,34,16,46 b43\n"
     "width 16 height 46"},
    {"a tab width of 0 is taken as 1",
     {400},
     [](BuilderHandle* h) {
         // "a" ends at 16. With a width of 1 that is already a stop, so the tab moves to the next
         // one, 17. The sheet is changed after building, before the layout reads it.
         Builder_SetStyle(h, STYLE_PRE);
         Put(h, "a\tb");
     },
     [](Document* d) { d->styleSheet->tabWidth = 0; },
     "\"a\" 10,20,16,32 b29\n"
     "\"b\" 17,20,23,32 b29\n"
     "width 23 height 32"},
    {"an indent step of 0 is taken as 1",
     {400},
     [](BuilderHandle* h) {
         // With a step of 1 the marker runs from 11 to 17, and the text starts at the next stop
         // after it, 18.
         Builder_BeginList(h, HTML_UL);
         Builder_ListItem(h);
         Put(h, "x");
     },
     [](Document* d) { d->styleSheet->indentStep = 0; },
     "\"\\x95\" 11,20,17,32 b29\n"
     "\"x\" 18,20,24,32 b29\n"
     "width 24 height 32"},
    {"a run whose font cannot be made keeps the DC's font: the system font at first",
     {400},
     [](BuilderHandle* h) {
         // The bold run is first on the page, so it is measured in the system font: 8 wide per
         // character and an ascent of 12. The baseline becomes 32 and the normal text after it
         // drops to 23.
         TestFonts::failHeavy(true);
         Builder_BoldOn(h);
         Put(h, "ab");
         Builder_BoldOff(h);
         Put(h, "cd");
     },
     nullptr,
     "\"ab\" 10,20,26,36 b32\n"
     "\"cd\" 26,23,38,35 b32\n"
     "width 38 height 36"},
    {"a run whose font cannot be made keeps the DC's font: the one before it",
     {400},
     [](BuilderHandle* h) {
         // Here normal text comes first and its font is still selected, so the bold run is also 6
         // wide per character, ending at 34.
         TestFonts::failHeavy(true);
         Put(h, "cd");
         Builder_BoldOn(h);
         Put(h, "ab");
     },
     nullptr,
     "\"cd\" 10,20,22,32 b29\n"
     "\"ab\" 22,20,34,32 b29\n"
     "width 34 height 32"},
    {"at 300 dots per inch placeholders, images and controls scale, the ALT box does not",
     {2000},
     [](BuilderHandle* h) {
         // "p.gif" and "a.gif" are never made ready, so they are laid out as a placeholder and as
         // an ALT box. The edit field of 40 x 20 becomes 166 x 83 and the gap of 4 becomes 16. All
         // four boxes end at 357.
         Image(h, "p.gif", nullptr);
         Control(ELE_EDIT, 40, 20);
         Image(h, "a.gif", nullptr, "pic");
         Image(h, "r.gif", nullptr);
     },
     [](Document* d) {
         // The printer's sheet replaces the one the page was built with, and it must be in place
         // before the layout.
         d->styleSheet = StyleSheet_ForPrinter("MixedMedium", 300);
         Ready(d, "r.gif", 30, 20);
     },
     "IMAGE 41,99,224,357\n"
     "EDIT 240,274,406,357\n"
     "IMAGE 422,276,526,357\n"
     "IMAGE 542,274,666,357\n"
     "width 666 height 373"},
};

TEST_F(LayoutTest, Pages) {
    for (const PageCase& row : kPages) {
        for (int32_t width : row.widths) {
            // A layout splits runs in the page itself, so every width gets a newly built page. It
            // also drops the font settings a row made in its build step.
            Fresh();
            Document* d = Make(row.build);
            if (row.adjust) row.adjust(d);
            ASSERT_EQ(Lay(d, width), 0) << row.name;
            EXPECT_EQ(Placed(d), row.placed) << row.name << " at width " << width;
            // A layout that succeeds must leave the busy count at 0 and clear the request for
            // another layout, or the page would look as if it were still being worked on.
            EXPECT_EQ(d->layoutBusy, 0) << row.name;
            EXPECT_EQ(d->needsRelayout, 0) << row.name;
        }
    }
}

// A layout is refused with -1 when the window has no page, when the window is loading, and when
// the page has no elements. The last call lays out the same page with 0, so the refusals left it
// usable.
TEST_F(LayoutTest, NothingToLayOut) {
    Document* d = Make([](BuilderHandle* h) { Put(h, "a"); });
    RECT client = {0, 0, 400, 600};
    window_.currentDocument = nullptr;
    EXPECT_EQ(Layout_Reformat(&window_, &client), -1);
    window_.currentDocument = d;
    window_.loading = 1;
    EXPECT_EQ(Layout_Reformat(&window_, &client), -1);
    window_.loading = 0;
    Document* empty = Make([](BuilderHandle*) {});
    EXPECT_EQ(Lay(empty, 400), -1);
    EXPECT_EQ(Lay(d, 400), 0);
}

// Space given and the indentation belong to one layout: neither what the same page
// left last time nor another page changes where things go.
TEST_F(LayoutTest, AgainOrAfterAnotherPageTheSameRectangles) {
    // The page ends with its list open and vertical space just given, so any of that state carried
    // over would shift the next layout. The limit at width 90 is 80, and each word gets its own
    // line.
    Document* page = Make([](BuilderHandle* h) {
        Builder_Paragraph(h);
        Builder_BeginList(h, HTML_UL);
        Builder_ListItem(h);
        Put(h, "aaa bbb ccc");
        Builder_VerticalSpace(h, 2);
    });
    // This page stops two levels deep, one more than the first, so indentation left behind by it
    // would show in the rectangles.
    Document* other = Make([](BuilderHandle* h) {
        Builder_BeginList(h, HTML_UL);
        Builder_BeginList(h, HTML_UL);
        Put(h, "x");
        Builder_VerticalSpace(h, 3);
    });
    ASSERT_EQ(Lay(page, 90), 0);
    std::string first = Placed(page);
    EXPECT_EQ(first,
              "\"\\x95\" 30,32,36,44 b41\n"
              "\"aaa \" 50,32,74,44 b41\n"
              "\"bbb \" 50,46,74,58 b55\n"
              "\"ccc\" 50,60,68,72 b69\n"
              "width 74 height 96");
    // The first layout has already cut the single run of text into three elements, and the second
    // must place those pieces exactly as before.
    ASSERT_EQ(Lay(page, 90), 0);
    EXPECT_EQ(Placed(page), first);
    ASSERT_EQ(Lay(other, 90), 0);
    ASSERT_EQ(Lay(page, 90), 0);
    EXPECT_EQ(Placed(page), first);
}

uint32_t gNow = 0;
// Each reading is 11 ahead of the last, so code that waits for time to pass makes progress without
// any real delay. The count goes on from test to test and is not set back.
uint32_t ticking() { return gNow += 11; }

// The pump function takes no arguments, so the window and the counters it needs are static.
struct Nested {
    static inline BrowserWindow* window = nullptr;
    static inline bool inside = false;
    static inline int runs = 0;
    static void pass() {
        // The nested layout runs the pump too and would come back here, so the flag stops it at
        // one level.
        if (inside || !window) return;
        inside = true;
        RECT client = {0, 0, 300, 600};
        if (Layout_Reformat(window, &client) == 0) runs++;
        inside = false;
    }
};

// Another window's painter lays out its page from the pump while this layout runs.
TEST_F(LayoutTest, ALayoutNestedFromThePumpKeepsItsOwnState) {
    BuildCalls lists = [](BuilderHandle* h) {
        Builder_Paragraph(h);
        Builder_BeginList(h, HTML_UL);
        for (int i = 0; i < 4; i++) {
            Builder_ListItem(h);
            Put(h, "item text that wraps");
            Builder_BeginList(h, HTML_UL);
        }
        Builder_VerticalSpace(h, 1);
        Put(h, "after");
    };
    // The reference is laid out before the clock and the pump are changed, so nothing is nested in
    // it. A second copy is then built, because this one has had its runs split.
    Document* page = Make(lists);
    ASSERT_EQ(Lay(page, 120), 0);
    std::string alone = Placed(page);
    Document* again = Make(lists);
    // Six levels deep and ending in vertical space, this page would visibly move the outer one if
    // the two layouts shared an indentation or a space count.
    Document* other = Make([](BuilderHandle* h) {
        for (int i = 0; i < 6; i++) Builder_BeginList(h, HTML_UL);
        Put(h, "deep");
        Builder_VerticalSpace(h, 2);
    });
    BrowserWindow otherWindow = NewWindow();
    otherWindow.currentDocument = other;
    Nested::window = &otherWindow;
    Nested::runs = 0;
    Tick_SetSource(ticking);
    Busy_SetPumpPass(Nested::pass);
    ASSERT_EQ(Lay(again, 120), 0);
    // The pump function and the window pointer are both cleared before the checks, because
    // otherWindow lives only as long as this test.
    Busy_SetPumpPass(nullptr);
    Nested::window = nullptr;
    // Without at least two nested runs the comparison that follows would prove little.
    EXPECT_GT(Nested::runs, 1);
    EXPECT_EQ(Placed(again), alone);
    // The nested layouts must also leave the progress text at "Working...". Making a std::string
    // compares the characters and not the pointers.
    EXPECT_EQ(Progress_Current()->text, std::string("Working..."));
}

// Keeps every value sent to the meter in order, including the -1 that ends the busy state.
struct Meter {
    static inline std::vector<int> shown;
    static void record(int percent) { shown.push_back(percent); }
};

TEST_F(LayoutTest, TheMeterRunsFrom0To100) {
    Document* d = Make([](BuilderHandle* h) {
        for (int i = 0; i < 40; i++) {
            Put(h, "line");
            Builder_LineBreak(h);
        }
    });
    Meter::shown.clear();
    // The other callbacks stay null, so progress is the one thing this display reports.
    BusyDisplay display = {};
    display.setProgress = Meter::record;
    BusyDisplay before = Busy_SetDisplay(display);
    Tick_SetSource(ticking);
    ASSERT_EQ(Lay(d, 400), 0);
    // The former display goes back before the checks, so nothing they do is added to the record.
    Busy_SetDisplay(before);
    std::vector<int> meter;
    for (int percent : Meter::shown) {
        // Negative values are not percentages and would break the rising order, so they are left
        // out here. The last check looks at the full record instead.
        if (percent >= 0) meter.push_back(percent);
    }
    // The checks below read the first and last entries, which an empty vector does not have.
    ASSERT_FALSE(meter.empty());
    EXPECT_EQ(meter.front(), 0);
    EXPECT_EQ(meter.back(), 100);
    // Equal neighbours are accepted: the meter may repeat a value but must not go back.
    for (size_t i = 1; i < meter.size(); i++) EXPECT_LE(meter[i - 1], meter[i]) << i;
    EXPECT_EQ(Meter::shown.back(), -1) << "the busy state ends with the layout";
}

struct Stopper {
    static inline int passes = 0;
    static inline int stopAt = 0;
    static void pass() {
        // The comparison is for equality, so the abort is requested once, on the chosen pass, and
        // not again on later ones.
        if (++passes == stopAt) Progress_SetAbort(1);
    }
};

// Esc (an abort from the pump) stops the layout between lines: the lines laid out so
// far are new, the rest keep their old rectangles.
TEST_F(LayoutTest, AnAbortLeavesTheRestAsItWas) {
    Document* d = Make([](BuilderHandle* h) {
        for (int i = 0; i < 10; i++) {
            Put(h, "line");
            Builder_LineBreak(h);
        }
    });
    ASSERT_EQ(Lay(d, 400), 0);
    // The first layout put every line at 10. With the margin changed to 30, the left edge tells
    // which lines the second layout reached.
    d->styleSheet->leftMargin = 30;
    Tick_SetSource(ticking);
    Stopper::passes = 0;
    Stopper::stopAt = 4;   // the push, the range, then two lines
    Busy_SetPumpPass(Stopper::pass);
    // A stopped layout still returns 0.
    ASSERT_EQ(Lay(d, 400), 0);
    std::vector<int32_t> lefts;
    // The words are short and none is split, so array order is also the order on the page.
    for (int32_t i = 0; i < d->elementCount; i++) {
        if (d->elements[i].type == ELE_TEXT) lefts.push_back(d->elements[i].left);
    }
    EXPECT_EQ(lefts, (std::vector<int32_t>{30, 30, 10, 10, 10, 10, 10, 10, 10, 10}));
    // The second line runs from 34 to 46, so the height covers two lines although the old
    // rectangles reach further down.
    EXPECT_EQ(d->height, 46) << "the bottom of the last line laid out";
    // Stopping must clean up like a full layout: the busy count is back at 0 and the abort is used
    // up, so it does not carry over.
    EXPECT_EQ(d->layoutBusy, 0);
    EXPECT_EQ(gAbortRequested, 0);
    EXPECT_EQ(gInterrupted, 0);
}

TEST_F(LayoutTest, TheSelectionFollowsItsTextIntoTheSplitPieces) {
    const struct {
        // The pieces start at offsets 0, 8 and 16. Offset 10 becomes piece 1 at 2. An offset on a
        // boundary stays with the earlier piece, so 16 is piece 1 at 8 and not piece 2 at 0. The
        // 200 lies past the 19 characters and is cut to the end of the last piece, 3.
        int32_t start, end;           // offsets into the one run before the layout
        int32_t startPiece, startAt;  // piece 0, 1 and 2 after the layout
        int32_t endPiece, endAt;
    } rows[] = {
        {0, 8, 0, 0, 0, 8}, {10, 13, 1, 2, 1, 5}, {16, 18, 1, 8, 2, 2}, {3, 200, 0, 3, 2, 3},
    };
    for (const auto& row : rows) {
        Fresh();
        Document* d = Make([](BuilderHandle* h) {
            Put(h, "aaa bbb ccc ddd eee");
            Builder_LineBreak(h);
        });
        // "aaa bbb " (8), "ccc ddd " (8), "eee" (3), then the line break
        d->selStartElement = d->selEndElement = 0;
        d->selStartOffset = row.start;
        d->selEndOffset = row.end;
        // The limit is 60. "aaa bbb " ends at 58 and "ccc" would end at 76, so the run breaks
        // after every second word.
        ASSERT_EQ(Lay(d, 70), 0);
        std::vector<int32_t> pieces;
        // The next chain gives the pieces in text order, whatever places they were given in the
        // array.
        for (int32_t i = 0; i >= 0; i = d->elements[i].next) {
            if (d->elements[i].type == ELE_TEXT) pieces.push_back(i);
        }
        // The piece numbers in the rows are used as indexes below, so a wrong count has to stop
        // the test here.
        ASSERT_EQ(pieces.size(), 3u) << Placed(d);
        EXPECT_EQ(d->selStartElement, pieces[row.startPiece]) << row.start;
        EXPECT_EQ(d->selStartOffset, row.startAt) << row.start;
        EXPECT_EQ(d->selEndElement, pieces[row.endPiece]) << row.end;
        EXPECT_EQ(d->selEndOffset, row.endAt) << row.end;
    }
}

TEST_F(LayoutTest, VisitedLinksAreMarkedAndStayMarked) {
    Document* d = Make([](BuilderHandle* h) {
        for (const char* href : {"a.html", "b.html", "c.html"}) {
            Builder_BeginAnchor(h, href, nullptr);
            Put(h, href);
            Builder_EndAnchor(h);
        }
        Put(h, "plain");
    });
    d->elements[2].flags |= ELEFLAG_VISITED;   // c.html, seen before
    // "plain" is listed as visited although the element with that text is not in a link. Its flag
    // must stay clear, which shows that the link decides and not the text.
    gStubControl.visitedLinks = {"b.html", "plain"};
    ASSERT_EQ(Lay(d, 400), 0);
    const uint32_t visited[] = {0, ELEFLAG_VISITED, ELEFLAG_VISITED, 0};
    for (int i = 0; i < 4; i++) EXPECT_EQ(d->elements[i].flags & ELEFLAG_VISITED, visited[i]) << i;
    // The new list no longer names b.html, yet its mark must remain: marking adds flags and does
    // not take them away.
    gStubControl.visitedLinks = {"a.html"};
    Layout_MarkVisited(d);
    EXPECT_EQ(d->elements[0].flags & ELEFLAG_VISITED, static_cast<uint32_t>(ELEFLAG_VISITED));
    EXPECT_EQ(d->elements[1].flags & ELEFLAG_VISITED, static_cast<uint32_t>(ELEFLAG_VISITED));
}

TEST_F(LayoutTest, ImageSizesChangedComparesReadyImagesWithTheirBoxes) {
    const struct {
        const char* name;
        // The state is a set of bits. A ready image can also be dithered or an X bitmap, and those
        // rows expect it to be compared as well.
        int32_t state;
        bool link;
        int32_t boxWidth, boxHeight;   // the image is 30 x 20
        int expected;
    } rows[] = {
        {"ready, as laid out", IMAGE_READY, false, 30, 20, 0},
        {"ready, another width", IMAGE_READY, false, 44, 20, 1},
        {"ready, another height", IMAGE_READY, false, 30, 62, 1},
        {"dithered, another size", IMAGE_READY | IMAGE_DITHERED, false, 44, 62, 1},
        {"X bitmap, another size", IMAGE_READY | IMAGE_XBM, false, 44, 62, 1},
        {"in a link, with its borders", IMAGE_READY, true, 34, 24, 0},
        {"in a link, without its borders", IMAGE_READY, true, 30, 20, 1},
        {"not loaded", IMAGE_NOT_LOADED, false, 44, 62, 0},
        {"failed", IMAGE_FAILED, false, 44, 62, 0},
    };
    for (const auto& row : rows) {
        Fresh();
        Document* d = Make([&row](BuilderHandle* h) {
            if (row.link) Builder_BeginAnchor(h, "x.html", nullptr);
            // The image is element 0 with or without the link, since opening an anchor adds no
            // element of its own.
            Image(h, "i.gif", nullptr);
        });
        Element& e = d->elements[0];
        ASSERT_NE(e.image, nullptr);
        e.image->state = row.state;
        e.image->width = 30;
        e.image->height = 20;
        // The box is written by hand and no layout runs, so the function is tested on exactly
        // these sizes. In a link the 30 x 20 image should fill 34 x 24, two borders of 2 each way.
        e.left = 10;
        e.top = 20;
        e.right = 10 + row.boxWidth;
        e.bottom = 20 + row.boxHeight;
        EXPECT_EQ(Layout_ImageSizesChanged(d), row.expected) << row.name;
    }
}

TEST_F(LayoutTest, ASplitOfAFullArrayDoublesItOrLeavesTheRunWhole) {
    Document* d = Make([](BuilderHandle* h) { Put(h, "aaa bbb"); });
    window_.currentDocument = d;
    // The page has one element, so its capacity is now 1. The split grows it to 2 and puts the new
    // piece at index 1.
    d->elementCapacity = d->elementCount;   // full: the next split must grow it
    int32_t copy = Layout_SplitElement(&window_, 0);
    ASSERT_EQ(copy, 1);
    EXPECT_EQ(d->elementCapacity, 2);
    // The new piece is linked in after the one it came from and takes over the end of the chain,
    // so lastElement has to follow it.
    EXPECT_EQ(d->elements[0].next, 1);
    EXPECT_EQ(d->elements[1].next, -1);
    EXPECT_EQ(d->lastElement, 1);
    // Index 7 is past the two elements, which is refused with -1.
    EXPECT_EQ(Layout_SplitElement(&window_, 7), -1);

    Document* whole = Make([](BuilderHandle* h) { Put(h, "aaa bbb ccc"); });
    whole->elementCapacity = whole->elementCount;
    {
        // The failing heap lasts for the layout alone. The array cannot grow, so the run is not
        // split: it ends at 10 + 11 x 6 = 76, past the limit of 40, and the layout still succeeds.
        FailingHeap heap(0);
        ASSERT_EQ(Lay(whole, 50), 0);
    }
    EXPECT_EQ(Placed(whole), "\"aaa bbb ccc\" 10,20,76,32 b29\nwidth 76 height 32");
}

// Pages that try to break layout: each ends, and where it ends is worked out.
TEST_F(LayoutTest, HostilePages) {
    struct Hostile {
        const char* name;
        BuildCalls build;
        Adjust adjust;
        int32_t width;
        int32_t height;
        int32_t elementWidth;   // of the document
    };
    // The long word is 10 + 10000 x 6 = 60010 wide. The 0 x 0 image still takes its gaps above and
    // below, 20 + 4 + 4 = 28. At widths of 0 and less each letter of "a b c d" has a line, and "a
    // " with its blank ends at 22.
    const Hostile pages[] = {
        {"a word of 10000 characters", [](BuilderHandle* h) { Put(h, std::string(10000, 'w')); }, nullptr, 400, 32,
         60010},
        {"1000 vertical spaces in a row",
         [](BuilderHandle* h) {
             // The thousand spaces count as one unit, so "x" spans 32 to 44.
             for (int i = 0; i < 1000; i++) Builder_VerticalSpace(h, 1);
             Put(h, "x");
         },
         nullptr, 400, 44, 16},
        {"lists 40 deep",
         [](BuilderHandle* h) {
             // The width of 816 is the margin of 10, forty steps of 20 and one character of 6. The
             // indentation may pass the right limit of 390.
             for (int i = 0; i < 40; i++) Builder_BeginList(h, HTML_UL);
             Builder_ListItem(h);
             Put(h, "x");
         },
         nullptr, 400, 32, 816},
        {"100000 elements",
         [](BuilderHandle* h) {
             // Each line takes 14 with its leading, but nothing follows the last one, so its
             // leading of 2 is taken off again: 700018.
             for (int i = 0; i < 50000; i++) {
                 Put(h, "w");
                 Builder_LineBreak(h);
             }
         },
         nullptr, 400, 20 + 50000 * 14 - 2, 16},
        {"an image of 0 x 0", [](BuilderHandle* h) { Image(h, "z.gif", nullptr); },
         [](Document* d) { Ready(d, "z.gif", 0, 0); }, 400, 28, 10},
        {"a client width of 0", [](BuilderHandle* h) { Put(h, "a b c d"); }, nullptr, 0, 20 + 4 * 14 - 2, 22},
        {"a client width far below 0", [](BuilderHandle* h) { Put(h, "a b c d"); }, nullptr, -2000000000,
         20 + 4 * 14 - 2, 22},
    };
    for (const Hostile& page : pages) {
        Fresh();
        Document* d = Make(page.build);
        if (page.adjust) page.adjust(d);
        ASSERT_EQ(Lay(d, page.width), 0) << page.name;
        EXPECT_EQ(d->height, page.height) << page.name;
        EXPECT_EQ(d->width, page.elementWidth) << page.name;
    }
}

// The Win32s rule measures with DrawText, the others with the text extent; both give
// the same sizes, in the system's fonts.
TEST(LayoutMeasure, BothWaysOfMeasuringAgree) {
    LOGFONTA face = {};
    // A negative height asks Windows for the character height and not the cell height, which
    // includes the internal leading.
    face.lfHeight = -16;
    snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "Times New Roman");
    HFONT font = Font_Create(&face);
    ASSERT_NE(font, nullptr);
    HDC dc = Font_GetDC(nullptr);
    // The former font is kept so that it can be put back before the new one is deleted.
    HFONT before = Font_Select(dc, font);
    // The samples cover a single letter, blanks alone, narrow and wide letters and a byte above
    // 127. The & matters because DrawText by default takes it as a prefix that underlines the next
    // character, which would change the width.
    const char* texts[] = {"W", "a few words", "   ", "mixed-CASE & punctuation!", "\x95 item", "iiiiiiiiiiii",
                           "WWWWWWWWWWWW"};
    int savedWin32s = gIsWin32s, savedVersion = gWindowsVersion;
    for (const char* text : texts) {
        int32_t length = static_cast<int32_t>(strlen(text));
        // These two globals choose the method: 0 and 4 give the text extent, 1 and 3 give
        // DrawText. They are saved before the loop and restored after it, since other tests read
        // them too.
        gIsWin32s = 0;
        gWindowsVersion = 4;
        SIZE extent = Layout_MeasureText(dc, text, length);
        gIsWin32s = 1;
        gWindowsVersion = 3;
        SIZE drawn = Layout_MeasureText(dc, text, length);
        EXPECT_GT(extent.cx, 0) << text;
        EXPECT_EQ(extent.cx, drawn.cx) << text;
        EXPECT_EQ(extent.cy, drawn.cy) << text;
        // An empty text has no height either. This runs while the Win32s values are still set.
        SIZE none = Layout_MeasureText(dc, text, 0);
        EXPECT_EQ(none.cx, 0) << text;
        EXPECT_EQ(none.cy, 0) << text;
    }
    gIsWin32s = savedWin32s;
    gWindowsVersion = savedVersion;
    // The order is fixed: a font must not be deleted while it is selected into a DC, so the old
    // one goes back first.
    Font_Select(dc, before);
    Font_ReleaseDC(nullptr, dc);
    Font_Delete(font);
}

}  // namespace
