// Benchmark of the HTML parser, the HTML object and the document builder: MB/s for
// parsing alone, for parsing and building, and of the document's text for its
// plain-text export and for a find that runs to the end, on a 16 MB generated page
// and three hostile inputs, with the element count and pool size of each document;
// and the time of a 1 MB and a 10 MB title, with their ratio.
// Prints figures; not a test.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include "browser/document/include/Find.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTLoad.h"

namespace {

// A page of every-day HTML, the same on every run.
std::string generated_page(size_t size) {
    std::string page = "<HTML><HEAD><TITLE>Benchmark</TITLE></HEAD><BODY>\n";
    uint32_t seed = 1995;
    const char* const words[] = {"the", "server", "answers", "with", "documents", "and", "pictures", "of",
                                 "every", "kind", "while", "clients", "follow", "links", "between", "them"};
    for (int k = 0; page.size() < size; k++) {
        page += "<H2>Section " + std::to_string(k) + "</H2>\n<P>";
        for (int w = 0; w < 60; w++) {
            seed = seed * 1103515245 + 12345;
            page += words[(seed >> 16) % 16];
            page += (seed >> 8) % 11 == 0 ? ",\n" : " ";
            if (w == 20) page += "&amp; &lt;tags&gt; &eacute;t&eacute; ";
            if (w == 40) page += "<A HREF=\"http://www.example.org/page" + std::to_string(k) + ".html\">a link</A> ";
            if (w == 50) page += "<B>bold</B> <I>italic</I> <CODE>code</CODE> ";
        }
        page += "\n<UL><LI>one<LI>two<UL><LI>nested<OL><LI>deep<LI>deeper</OL></UL><LI>three</UL>\n";
        page += "<PRE>\n  line " + std::to_string(k) + "\n\tafter a tab\n</PRE>\n";
        if (k % 10 == 0) page += "<HR><IMG SRC=\"pic" + std::to_string(k % 7) + ".gif\" ALT=\"picture\">\n";
    }
    return page + "</BODY></HTML>\n";
}

std::string nested_with_stray_ends(int count) {
    std::string page;
    for (int i = 0; i < count; i++) page += "<DIR>x</OL>";
    return page + "</DIR>";
}

// Counts what reaches it and drops it.
struct NullStream {
    const HTTagStreamClass* isa;
    long events;
};
void null_finish(HTTagStream* s) { delete reinterpret_cast<NullStream*>(s); }
void null_abort(HTTagStream* s, const char*) { delete reinterpret_cast<NullStream*>(s); }
int null_char(HTTagStream* s, char) { return ++reinterpret_cast<NullStream*>(s)->events, 1; }
int null_string(HTTagStream*, const char*) { return 1; }
int null_block(HTTagStream*, const char*, int32_t) { return 1; }
void null_begin(HTTagStream* s, int, const int*, const char**) { reinterpret_cast<NullStream*>(s)->events++; }
void null_end(HTTagStream* s, int) { reinterpret_cast<NullStream*>(s)->events++; }
void null_entity(HTTagStream* s, int) { reinterpret_cast<NullStream*>(s)->events++; }
const HTTagStreamClass kNull = {"Null", null_finish, null_abort, null_char, null_string, null_block,
                                null_begin, null_end, null_entity};

double seconds_to_parse(const std::string& source, HTTagStream* target) {
    auto start = std::chrono::steady_clock::now();
    HTDataStream* parser = SGML_new(&gHtmlDtd, target);
    if (!parser) return -1;
    parser->isa->putBlock(parser, source.data(), static_cast<int32_t>(source.size()));
    parser->isa->finish(parser);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure(const char* name, const std::string& source) {
    double mb = source.size() / 1048576.0;
    double parse = seconds_to_parse(source, reinterpret_cast<HTTagStream*>(new NullStream{&kNull, 0}));
    double build = seconds_to_parse(source, HTML_new(nullptr, nullptr, 0, HTAtom_intern("www/present"), nullptr));
    Document* d = gLoadedDocument;
    if (!d) return;
    double text_mb = d->poolUsed / 1048576.0;
    auto start = std::chrono::steady_clock::now();
    ByteBuffer* text = Document_ToPlainText(d);
    double exported = seconds_since(start);
    start = std::chrono::steady_clock::now();
    int found = Document_FindText(d, "no such words anywhere", 0);
    double find = seconds_since(start);
    printf("%-28s %8.1f MB  parse %8.2f MB/s  parse+build %8.2f MB/s  elements %8ld  pool %10ld bytes\n", name, mb,
           mb / parse, mb / build, static_cast<long>(d->elementCount), static_cast<long>(d->poolUsed));
    printf("%-28s %8.1f MB of text  export %8.2f MB/s (%ld bytes)  find %8.2f MB/s%s\n", "", text_mb,
           text_mb / exported, text ? static_cast<long>(ByteBuffer_Length(text)) : 0L, text_mb / find,
           found ? " (found)" : "");
    ByteBuffer_Delete(text);
    Document_Free(nullptr, d);
    HT_Free(d);
    gLoadedDocument = nullptr;
}

// A title grows with the page: ten times the text should take about ten times as long.
double seconds_for_title(size_t size) {
    std::string page = "<TITLE>" + std::string(size, 't') + "</TITLE>x";
    double seconds = seconds_to_parse(page, HTML_new(nullptr, nullptr, 0, HTAtom_intern("www/present"), nullptr));
    if (Document* d = gLoadedDocument) {
        Document_Free(nullptr, d);
        HT_Free(d);
        gLoadedDocument = nullptr;
    }
    return seconds;
}

void measure_titles() {
    double one = seconds_for_title(1u << 20);
    double ten = seconds_for_title(10u << 20);
    printf("%-28s 1 MB %8.3f s  10 MB %8.3f s  ratio %6.1f (linear: about 10)\n", "TITLE", one, ten,
           one > 0 ? ten / one : 0.0);
}

}  // namespace

int main() {
    Prefs_SetDefaults(&gPrefs);
    StyleSheet* sheet = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    StyleSheet_SetDefaults(sheet);
    StyleSheet_MeasureTab(sheet);
    StyleSheet_Add(gPrefs.defaultStyleSheet, sheet);
    gLoadingWindow = nullptr;
    measure("generated page", generated_page(16u << 20));
    measure("200k nested, stray ends", nested_with_stray_ends(200000));
    measure("4 MB attribute value", "<IMG SRC=\"" + std::string(4u << 20, 'a') + "\" ALT=x>");
    measure("4 MB run without blanks", std::string(4u << 20, 'x'));
    measure_titles();
    StyleSheet_FreeAll();
    return 0;
}
