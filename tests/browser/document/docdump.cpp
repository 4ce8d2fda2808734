// docdump: what the document engine makes of an HTML file, for people and scripts.
//   docdump --trace FILE   the parser's event trace (see TraceStream.h)
//   docdump --chain FILE   the element chain the builder makes of it, without a window
//   docdump --dtd          each element of the DTD: its number, name and attributes
// Until the HTML object is built, --chain goes through the benchmark's adapter.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>

#include "BuildAdapter.h"
#include "BrowserWindow.h"
#include "DocumentDump.h"
#include "HTAlloc.h"
#include "HTLoad.h"
#include "Preferences.h"
#include "SGML.h"
#include "StyleSheet.h"
#include "TraceStream.h"

namespace {

int usage() {
    fprintf(stderr, "usage: docdump --trace FILE | --chain FILE | --dtd\n");
    return 2;
}

bool read_file(const char* path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

void print_dtd() {
    for (int i = 0; i < gHtmlDtd.elementCount; i++) {
        const DtdElement& e = gHtmlDtd.elements[i];
        printf("%d %s", i, e.name);
        for (int a = 0; a < e.attributeCount; a++) printf(" %s", e.attributes[a]);
        printf("\n");
    }
}

int print_chain(const std::string& source) {
    Prefs_SetDefaults(&gPrefs);
    // The default sheet, without reading or writing any settings file.
    StyleSheet* sheet = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    if (!sheet) return 1;
    StyleSheet_SetDefaults(sheet);
    StyleSheet_MeasureTab(sheet);
    StyleSheet_Add(gPrefs.defaultStyleSheet, sheet);
    gLoadingWindow = nullptr;
    HTDataStream* parser = SGML_new(&gHtmlDtd, BuildAdapter_New());
    if (!parser) return 1;
    parser->isa->putBlock(parser, source.data(), static_cast<int32_t>(source.size()));
    parser->isa->finish(parser);
    Document* document = gLoadedDocument;
    ByteBuffer* dump = Document_Dump(document);
    if (dump) fwrite(ByteBuffer_Data(dump), 1, static_cast<size_t>(ByteBuffer_Length(dump)), stdout);
    ByteBuffer_Delete(dump);
    Document_Free(nullptr, document);
    HT_Free(document);
    StyleSheet_FreeAll();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--dtd") == 0) {
        print_dtd();
        return 0;
    }
    if (argc != 3) return usage();
    std::string source;
    if (!read_file(argv[2], &source)) {
        fprintf(stderr, "docdump: cannot read %s\n", argv[2]);
        return 1;
    }
    if (strcmp(argv[1], "--trace") == 0) {
        printf("%s\n", TraceStream_Parse(source).trace.c_str());
        return 0;
    }
    if (strcmp(argv[1], "--chain") == 0) return print_chain(source);
    return usage();
}
