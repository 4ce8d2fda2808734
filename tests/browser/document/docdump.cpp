// docdump: what the document engine makes of a file, for people and scripts.
//   docdump [--type html|text] [--chain] [--text] [--calls] [--layout WIDTH] [--html] FILE
//     loads FILE through the registered converters as a window would, without one:
//     --chain  the title line and the element chain (see DocumentDump.h)
//     --text   the plain-text export, as raw bytes
//     --calls  the calls of the stand-in modules, each with the element count then
//     --layout the document laid out in a client area of (0, 0, WIDTH, 600) of a
//              window record of docdump's own: each element's rectangle, baseline,
//              alignment and text, then the document's width and height
//     --html   the file written back out through the HTML generator instead
//     Without --chain, --text, --calls or --layout it prints the chain, then "text:"
//     and the export. The type comes from the suffix (.htm, .html), else text.
//     Exit: 0; 1 the file cannot be read; 2 no document (or a usage error).
//   docdump --trace FILE   the parser's event trace (see TraceStream.h)
//   docdump --dtd          each element of the DTD: its number, name and attributes
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "browser/document/include/Dither.h"
#include "browser/document/include/DocumentDump.h"
#include "browser/document/include/Find.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/HTMLGen.h"
#include "browser/document/include/Layout.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/browser/stubs/StubLog.h"
#include "TraceStream.h"

namespace {

int usage() {
    fprintf(stderr,
            "usage: docdump [--type html|text] [--chain] [--text] [--calls] [--layout WIDTH] [--html] FILE\n"
            "       docdump --trace FILE | --dtd\n");
    return 2;
}

bool read_file(const char* path, std::string* out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

void print_dtd() {
    for (int i = 0; i < gHtmlDtd.elementCount; i++) {
        const DtdElement& e = gHtmlDtd.elements[i];
        printf("%d %s", i, e.name);
        for (int a = 0; a < e.attributeCount; a++) printf(" %s", e.attributes[a]);
        printf("\n");
    }
}

// Settings as on a machine without a brovia.ini: every key its default.
uint32_t default_string(const char*, const char*, const char* fallback, char* out, uint32_t size, const char*) {
    if (!out || size == 0) return 0;
    snprintf(out, size, "%s", fallback ? fallback : "");
    return static_cast<uint32_t>(strlen(out));
}
uint32_t default_int(const char*, const char*, int fallback, const char*) { return static_cast<uint32_t>(fallback); }
int no_write(const char*, const char*, const char*, const char*) { return 1; }
uint32_t empty_section(const char*, char* out, uint32_t size, const char*) {
    if (out && size >= 2) out[0] = out[1] = '\0';
    return 0;
}

std::string element_count() {
    return " @" + std::to_string(gBuilder.document ? gBuilder.document->elementCount : 0);
}

// The plain stream that --html writes to.
int out_char(HTDataStream*, char c) { return putchar(static_cast<unsigned char>(c)) != EOF; }
int out_string(HTDataStream*, const char* text) { return fputs(text, stdout) >= 0; }
int out_block(HTDataStream*, const char* bytes, int32_t n) {
    return fwrite(bytes, 1, static_cast<size_t>(n), stdout) == static_cast<size_t>(n);
}
void out_finish(HTDataStream*) { fflush(stdout); }
void out_abort(HTDataStream*, const char*) { fflush(stdout); }
const HTDataStreamClass kStdout = {"Stdout", out_finish, out_abort, out_char, out_string, out_block};
HTDataStream gStdout = {&kStdout};

void copy_into(HTDataStream* stream, const std::string& source) {
    for (size_t at = 0; at < source.size(); at += 4096) {
        size_t n = source.size() - at < 4096 ? source.size() - at : 4096;
        stream->isa->putBlock(stream, source.data() + at, static_cast<int32_t>(n));
    }
    stream->isa->finish(stream);
}

struct Options {
    bool html = true;
    bool chain = false;
    bool text = false;
    bool calls = false;
    bool layout = false;
    long width = 0;
    bool generate = false;
    const char* file = nullptr;
};

std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* t = text ? text : ""; *t; t++) {
        unsigned char c = static_cast<unsigned char>(*t);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The window record a page for --layout loads into: it has no screen window, but
// its images are fetched (from the stand-in cache) as a window's are.
BrowserWindow gWindow;

// Lays the document out in that window, with the placeholders and the palette set
// up as the program's start sets them up.
void print_layout(Document* document, long width) {
    Palette_Create();
    Image_LoadPlaceholders();
    gWindow.currentDocument = document;
    RECT client = {0, 0, static_cast<LONG>(width), 600};
    Layout_Reformat(&gWindow, &client);
    ByteBuffer* dump = Document_DumpLayout(document);
    if (dump) fwrite(ByteBuffer_Data(dump), 1, static_cast<size_t>(ByteBuffer_Length(dump)), stdout);
    ByteBuffer_Delete(dump);
    Image_FreePlaceholders();
    Palette_Free();
}

int load(const Options& o, const std::string& source) {
    Prefs_SetDefaults(&gPrefs);
    ProfileStore defaults = {default_string, default_int, no_write, empty_section};
    Profile_SetStore(defaults);
    std::error_code error;
    std::string path = std::filesystem::absolute(o.file, error).generic_string();
    while (!path.empty() && path[0] == '/') path.erase(0, 1);
    HTLoad_setLoadingAddress(("file:///" + path).c_str());
    HTDocumentAnchor* anchor = HTAnchor_document(HTAnchor_forAddress(gLoadingAddress));
    gLoadingAnchor = anchor;
    gWindow.kind = BROWSER_DOCUMENT_WINDOW;
    gLoadingWindow = o.layout ? &gWindow : nullptr;
    gSourceBuffer = ByteBuffer_New();
    gContentLength = static_cast<int32_t>(source.size());
    StyleSheet_Init();
    if (o.calls) Stub_SetSuffix(element_count);

    if (o.generate) {
        HTDataStream* stream = nullptr;
        if (o.html) {
            HTTagStream* generator = HTMLGenerator(&gStdout);
            stream = generator ? SGML_new(&gHtmlDtd, generator) : nullptr;
        } else {
            stream = PlainToHTML(nullptr, nullptr, 0, 0, &gStdout);
        }
        if (!stream) return 2;
        copy_into(stream, source);
        return 0;
    }

    HTML_InstallConverters();
    HTLoadRequest* request = HTLoadRequest_new();
    if (!request) return 2;
    HTConversions_setup(request->conversions);
    request->anchor = anchor;
    request->outputFormat = HTAtom_intern("www/present");
    HTDataStream* stream = HTConvert_newStream(HTAtom_intern(o.html ? "text/html" : "text/plain"), request);
    if (stream) copy_into(stream, source);
    HTLoadRequest_free(request);
    Document* document = gLoadedDocument;
    if (!document) return 2;
    // The builder's source buffer is the document's now.
    gSourceBuffer = nullptr;

    bool all = !o.chain && !o.text && !o.calls && !o.layout;
    if (o.chain || all) {
        printf("title %s\n", quoted(HTAnchor_title(anchor)).c_str());
        ByteBuffer* dump = Document_Dump(document);
        if (dump) fwrite(ByteBuffer_Data(dump), 1, static_cast<size_t>(ByteBuffer_Length(dump)), stdout);
        ByteBuffer_Delete(dump);
    }
    if (o.text || all) {
        if (o.chain || all) printf("text:\n");
        ByteBuffer* text = Document_ToPlainText(document);
        if (text) fwrite(ByteBuffer_Data(text), 1, static_cast<size_t>(ByteBuffer_Length(text)), stdout);
        ByteBuffer_Delete(text);
    }
    if (o.layout) print_layout(document, o.width);
    if (o.calls) {
        printf("calls:\n");
        for (const std::string& call : Stub_Log()) printf("%s\n", call.c_str());
    }
    Document_Free(nullptr, document);
    HT_Free(document);
    Stub_FreeRecords();
    Image_FreeCache();
    StyleSheet_FreeAll();
    HTAnchor_freeAll();
    return 0;
}

bool has_html_suffix(const char* file) {
    const char* dot = strrchr(file, '.');
    return dot && (strcmp(dot, ".htm") == 0 || strcmp(dot, ".html") == 0 || strcmp(dot, ".HTM") == 0 ||
                   strcmp(dot, ".HTML") == 0);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc == 2 && strcmp(argv[1], "--dtd") == 0) {
        print_dtd();
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "--trace") == 0) {
        std::string source;
        if (!read_file(argv[2], &source)) {
            fprintf(stderr, "docdump: cannot read %s\n", argv[2]);
            return 1;
        }
        printf("%s\n", TraceStream_Parse(source).trace.c_str());
        return 0;
    }
    Options o;
    const char* type = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--type") == 0 && i + 1 < argc) {
            type = argv[++i];
            if (strcmp(type, "html") != 0 && strcmp(type, "text") != 0) return usage();
        } else if (strcmp(a, "--chain") == 0) {
            o.chain = true;
        } else if (strcmp(a, "--text") == 0) {
            o.text = true;
        } else if (strcmp(a, "--calls") == 0) {
            o.calls = true;
        } else if (strcmp(a, "--layout") == 0 && i + 1 < argc) {
            char* end = nullptr;
            o.width = strtol(argv[++i], &end, 10);
            if (!*argv[i] || *end) return usage();
            o.layout = true;
        } else if (strcmp(a, "--html") == 0) {
            o.generate = true;
        } else if (a[0] == '-' || o.file) {
            return usage();
        } else {
            o.file = a;
        }
    }
    if (!o.file) return usage();
    o.html = type ? strcmp(type, "html") == 0 : has_html_suffix(o.file);
    std::string source;
    if (!read_file(o.file, &source)) {
        fprintf(stderr, "docdump: cannot read %s\n", o.file);
        return 1;
    }
    return load(o, source);
}
