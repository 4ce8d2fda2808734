// Benchmark of layout: generated pages of 10k and 100k elements (paragraphs of runs
// in several fonts, links, lists, preformatted text with tabs, rules and images)
// laid out at widths 400, 800 and 1600, each on a fresh page and then once more:
// elements per second, the splits the first layout made and the pump passes.
// Natively in the fake fonts, under Wine in the system's. Prints figures; not a test.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>

#include "browser/document/include/Dither.h"
#include "browser/document/include/Layout.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "tests/browser/stubs/StubLog.h"

namespace {

// One window record serves the whole run: main makes it gLoadingWindow before any page is built,
// and lay_out hands each document to Layout_Reformat through its currentDocument.
BrowserWindow gWindow;
long gPumpPasses = 0;

// Stands in as the pump pass while the benchmark runs, and still calls Busy_PumpMessages so that
// the timed layout bears the cost of pumping.
void counting_pass() {
    gPumpPasses++;
    Busy_PumpMessages();
}

void put(BuilderHandle* h, const char* text) {
    for (const char* c = text; *c; c++) Builder_PutCharacter(h, static_cast<unsigned char>(*c));
}

// The same page on every run, until it has at least `elements` elements.
Document* generated_page(int32_t elements) {
    static const char* const words[] = {"the", "server", "answers", "with", "documents", "and", "pictures", "of",
                                        "every", "kind", "while", "clients", "follow", "links", "between", "them"};
    // After a measure this still points to the document just freed, so it is cleared before the
    // builder starts again.
    gWindow.currentDocument = nullptr;
    BuilderHandle* h = Builder_BeginDocument(nullptr, nullptr);
    uint32_t seed = 1995;
    // The count is tested only between sections, so a page ends on a whole section and may run
    // past the target. A null document ends the loop at once.
    for (int k = 0; gBuilder.document && gBuilder.document->elementCount < elements; k++) {
        Builder_SetStyle(h, STYLE_H2);
        put(h, ("Section " + std::to_string(k)).c_str());
        Builder_SetStyle(h, STYLE_NORMAL);
        Builder_Paragraph(h);
        for (int w = 0; w < 80; w++) {
            // Unsigned arithmetic wraps at 32 bits, so the sequence repeats exactly. From 1995 the
            // first step gives 2489670568; shifted right by 16 that is 37989, and 37989 % 16 = 5
            // picks "and".
            seed = seed * 1103515245 + 12345;
            put(h, words[(seed >> 16) % 16]);
            put(h, " ");
            // In every 20 words, words 6 to 9 come out bold and words 13 and 14 form a link, since
            // each switch follows the word just put.
            if (w % 20 == 5) Builder_BoldOn(h);
            if (w % 20 == 9) Builder_BoldOff(h);
            if (w % 20 == 12) Builder_BeginAnchor(h, "http://www.example.org/page.html", nullptr);
            if (w % 20 == 14) Builder_EndAnchor(h);
        }
        Builder_BeginList(h, HTML_UL);
        for (int i = 0; i < 3; i++) {
            Builder_ListItem(h);
            put(h, "an item of a list that runs on for a while");
        }
        Builder_EndList(h);
        Builder_SetStyle(h, STYLE_PRE);
        put(h, "  column\tafter a tab\tand another\n");
        Builder_SetStyle(h, STYLE_NORMAL);
        if (k % 5 == 0) {
            Builder_HorizontalRule(h);
            // Sections 0, 5, 10 and 15 give the four mixes of alignment and alternative text:
            // neither, both, text only, alignment only.
            Builder_AddImage(h, "pic.gif", k % 2 ? "middle" : nullptr, 0, nullptr, k % 3 ? "a picture" : nullptr);
        }
    }
    Builder_EndDocument(h);
    Document* d = gLoadedDocument;
    // Taking the document out of the global leaves the caller to free it.
    gLoadedDocument = nullptr;
    gWindow.currentDocument = nullptr;
    return d;
}

double lay_out(Document* d, int32_t width) {
    gWindow.currentDocument = d;
    RECT client = {0, 0, width, 600};
    auto start = std::chrono::steady_clock::now();
    Layout_Reformat(&gWindow, &client);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure(int32_t elements, int32_t width) {
    Document* d = generated_page(elements);
    if (!d) return;
    // Taken before layout, which adds elements when it splits them; the growth is printed as the
    // splits.
    int32_t before = d->elementCount;
    gPumpPasses = 0;
    double first = lay_out(d, width);
    // Read before the second layout, whose passes would otherwise be added in.
    long passes = gPumpPasses;
    double again = lay_out(d, width);
    printf("%7ld elements at %4ld: %10.0f elements/s, again %10.0f elements/s, %6ld splits, %5ld pump passes, "
           "%8ld high\n",
           static_cast<long>(before), static_cast<long>(width), d->elementCount / first, d->elementCount / again,
           static_cast<long>(d->elementCount - before), passes, static_cast<long>(d->height));
    fflush(stdout);
    Document_Free(nullptr, d);
    HT_Free(d);
}

}  // namespace

int main() {
    // The defaults come first because the sheet is filed under gPrefs.defaultStyleSheet.
    Prefs_SetDefaults(&gPrefs);
    StyleSheet* sheet = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    StyleSheet_SetDefaults(sheet);
    StyleSheet_MeasureTab(sheet);
    StyleSheet_Add(gPrefs.defaultStyleSheet, sheet);
    Palette_Create();
    Image_LoadPlaceholders();
    gWindow.kind = BROWSER_DOCUMENT_WINDOW;
    gLoadingWindow = &gWindow;
    Busy_SetPumpPass(counting_pass);
    for (int32_t elements : {10000, 100000}) {
        // Each width gets a page of its own, as one already laid out would start with its elements
        // split.
        for (int32_t width : {400, 800, 1600}) measure(elements, width);
    }
    Busy_SetPumpPass(nullptr);
    Stub_FreeRecords();
    Image_FreeCache();
    Image_FreePlaceholders();
    Palette_Free();
    StyleSheet_FreeAll();
    return 0;
}
