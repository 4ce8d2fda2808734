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
//   docdump --images [--net] FILE-OR-ADDRESS...
//     loads each page through the load manager into a window record of docdump's own
//     (its three requests made as a window's are), where every page stays, then loads
//     its missing images (over the network with --net: WinSock, HTTP and the MIME
//     parser; else only file: images). For each page, then each image element:
//       page ADDRESS source BYTES
//       image ADDRESS state S size WxH refs R transparent T
//     after all pages are loaded, so that an image shared by two shows its references.
//     Exit: 0; 2 a page that gives no document (or a usage error).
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
#include <vector>

#include "browser/document/include/Dither.h"
#include "browser/document/include/DocumentDump.h"
#include "browser/document/include/Find.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/HTMLGen.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/Layout.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTAlert.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WSApi.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/browser/stubs/StubLog.h"
#include "TraceStream.h"

namespace {

int usage() {
    fprintf(stderr,
            "usage: docdump [--type html|text] [--chain] [--text] [--calls] [--layout WIDTH] [--html] FILE\n"
            "       docdump --images [--net] FILE-OR-ADDRESS...\n"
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

// The window record pages load into for --layout and --images: it has no screen
// window, and its images are asked for as a window's are; under --layout it has no
// image request, so they stay not loaded.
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

void use_default_settings() {
    Prefs_SetDefaults(&gPrefs);
    ProfileStore defaults = {default_string, default_int, no_write, empty_section};
    Profile_SetStore(defaults);
}

std::string file_address(const char* file) {
    std::error_code error;
    std::string path = std::filesystem::absolute(file, error).generic_string();
    while (!path.empty() && path[0] == '/') path.erase(0, 1);
    return "file:///" + path;
}

int load(const Options& o, const std::string& source) {
    use_default_settings();
    HTLoad_setLoadingAddress(file_address(o.file).c_str());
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

// Boxes go to stderr: a load's failure is part of what the tool shows, and a box
// would wait for a click under Wine.
void warning_line(const char* text, const char*) { fprintf(stderr, "box: %s\n", text); }
int error_line(const char* text, const char*) {
    fprintf(stderr, "error box: %s\n", text);
    return 1;
}
int answer_no(const char*, const char*) { return 0; }
void cancel_login(const char*, char**, char**) {}
void no_beep(unsigned int) {}

HTLoadRequest* window_request(const char* output) {
    HTLoadRequest* request = HTLoadRequest_new();
    if (!request) return nullptr;
    HTConversions_setup(request->conversions);
    request->outputFormat = HTAtom_intern(output);
    return request;
}

// Loads one page as a window's fetch does; none when it gives no document.
Document* load_page(const std::string& address) {
    HTLoad_setLoadingAddress(address.c_str());
    gLoadingAnchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
    gLoadingWindow = &gWindow;
    gSourceBuffer = ByteBuffer_New();
    gLoadedDocument = nullptr;
    gInterrupted = 0;
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", &gWindow);
    HTLoad_address(address.c_str(), gWindow.presentRequest);
    Progress_Pop(previous);
    Document* document = gLoadedDocument;
    // The document owns the buffer it was built with.
    if (!document) ByteBuffer_Delete(gSourceBuffer);
    gSourceBuffer = nullptr;
    gLoadingWindow = nullptr;
    return document;
}

int dump_images(int count, char** pages, bool net) {
    use_default_settings();
    AlertPresenter lines = {warning_line, error_line, answer_no, cancel_login, no_beep};
    Alert_SetPresenter(lines);
    StyleSheet_Init();
    Palette_Create();
    HTML_InstallConverters();
    HTLoad_installProtocol("HTLoadFile", HTLoadFile);
    if (net) {
        if (WS_load(1) != 0) {
            fprintf(stderr, "docdump: no WinSock\n");
            return 2;
        }
        HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
        HTConvert_install("MIMEParser_new", MIMEParser_new);
    }
    gWindow.kind = BROWSER_DOCUMENT_WINDOW;
    gWindow.presentRequest = window_request("www/present");
    gWindow.postRequest = window_request("www/present");
    gWindow.imageRequest = window_request("www/inline_image");
    if (gWindow.postRequest) {
        gWindow.postRequest->method = METHOD_POST;
        gWindow.postRequest->postType = HTAtom_intern("application/x-www-form-urlencoded");
    }
    std::vector<Document*> documents;
    int result = 0;
    for (int i = 0; i < count && gWindow.presentRequest && gWindow.imageRequest; i++) {
        std::string page = strstr(pages[i], "://") ? pages[i] : file_address(pages[i]);
        Document* document = load_page(page);
        if (!document) {
            fprintf(stderr, "docdump: no document from %s\n", page.c_str());
            result = 2;
            continue;
        }
        documents.push_back(document);
        gWindow.currentDocument = document;
        Image_LoadDocumentImages(&gWindow, net ? 0 : 1);
    }
    for (Document* document : documents) {
        printf("page %s source %d\n", document->anchor && document->anchor->address ? document->anchor->address : "",
               document->source ? static_cast<int>(ByteBuffer_Length(document->source)) : -1);
        for (int32_t i = 0; i < document->elementCount; i++) {
            const Element& e = document->elements[i];
            if ((e.type != ELE_IMAGE && e.type != ELE_FORMIMAGE) || !e.image) continue;
            const ImageInfo* image = e.image;
            printf("image %s state %d size %dx%d refs %d transparent %d\n", image->address, image->state,
                   image->width, image->height, image->references, image->transparent);
        }
    }
    gWindow.currentDocument = nullptr;
    for (Document* document : documents) {
        Document_Free(nullptr, document);
        HT_Free(document);
    }
    Image_FreeCache();
    HTLoadRequest_free(gWindow.presentRequest);
    HTLoadRequest_free(gWindow.postRequest);
    HTLoadRequest_free(gWindow.imageRequest);
    Palette_Free();
    StyleSheet_FreeAll();
    HTAnchor_freeAll();
    if (net) WS_unload();
    return result;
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
    if (argc >= 2 && strcmp(argv[1], "--images") == 0) {
        bool net = argc >= 3 && strcmp(argv[2], "--net") == 0;
        int first = net ? 3 : 2;
        if (first >= argc) return usage();
        return dump_images(argc - first, argv + first, net);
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
