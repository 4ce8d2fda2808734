// docdump: what the document engine makes of a file, for people and scripts.
//   docdump [--type html|text] [--chain] [--text] [--calls] [--layout WIDTH] [--maps] [--html] FILE
//     loads FILE through the registered converters as a window would, without one:
//     --chain  the title line and the element chain (see DocumentDump.h)
//     --text   the plain-text export, as raw bytes
//     --calls  the calls of the stand-in modules, each with the element count then
//     --layout the document laid out in a client area of (0, 0, WIDTH, 600) of a
//              window record of docdump's own: each element's rectangle, baseline,
//              alignment and text, then the document's width and height
//     --maps   every cached map, as below
//     --html   the file written back out through the HTML generator instead
//     Without --chain, --text, --calls, --layout or --maps it prints the chain, then
//     "text:" and the export. The type comes from the suffix (.htm, .html), else text.
//     Exit: 0; 1 the file cannot be read; 2 no document (or a usage error).
//   docdump --images [--net] [--maps] [--hit N,X,Y]... FILE-OR-ADDRESS...
//     loads each page through the load manager into a window record of docdump's own
//     (its three requests made as a window's are), where every page stays, then loads
//     its missing images and maps (over the network with --net: WinSock, HTTP and the
//     MIME parser; else only file: images). For each page, then each image element,
//     then each --hit (ImageMap_HitTest of element N's map at X, Y):
//       page ADDRESS source BYTES
//       image ADDRESS state S size WxH refs R transparent T
//       hit N X Y ADDRESS|none|nomap
//     after all pages are loaded, so that an image shared by two shows its references.
//     --maps then prints every cached map in the cache's order with its areas, and the
//     status texts the busy display showed, one a line:
//       map KEY state S areas N refs R
//       area rect|circle|disabled NUMBERS... ADDRESS|none
//       status TEXT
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
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/Layout.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WSApi.h"
#include "tests/browser/document/MapTestSupport.h"
#include "tests/browser/stubs/StubLog.h"
#include "ToolSetup.h"
#include "TraceStream.h"

namespace {

int usage() {
    fprintf(stderr,
            "usage: docdump [--type html|text] [--chain] [--text] [--calls] [--layout WIDTH] [--maps] [--html] FILE\n"
            "       docdump --images [--net] [--maps] [--hit N,X,Y]... FILE-OR-ADDRESS...\n"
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
    bool maps = false;
    bool generate = false;
    const char* file = nullptr;
};

const char* shape_name(int32_t shape) {
    return shape == AREA_RECT ? "rect" : shape == AREA_CIRCLE ? "circle" : "disabled";
}

void print_maps() {
    for (int32_t i = 0; gMapCache && i < Hash_Count(gMapCache); i++) {
        const char* key = nullptr;
        HashData data = 0;
        if (Hash_GetAt(gMapCache, i, &key, nullptr, &data) != 0) continue;
        const ImageMap* map = reinterpret_cast<const ImageMap*>(data);
        printf("map %s state %d areas %d refs %d\n", key, map->state, map->areaCount, map->references);
        for (int32_t a = 0; a < map->areaCount; a++) {
            const MapArea& area = map->areas[a];
            const char* address = area.address >= 0 && area.address < map->poolUsed ? map->pool + area.address : nullptr;
            if (area.shape == AREA_CIRCLE) {
                printf("area circle %d %d %d", area.at.circle.x, area.at.circle.y, area.at.circle.radius);
            } else {
                printf("area %s %d %d %d %d", shape_name(area.shape), area.at.rect.left, area.at.rect.top,
                       area.at.rect.right, area.at.rect.bottom);
            }
            printf(" %s\n", address ? address : "none");
        }
    }
}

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

std::string file_address(const char* file) {
    std::error_code error;
    std::string path = std::filesystem::absolute(file, error).generic_string();
    while (!path.empty() && path[0] == '/') path.erase(0, 1);
    return "file:///" + path;
}

int load(const Options& o, const std::string& source) {
    Tool_UseDefaultSettings();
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

    bool all = !o.chain && !o.text && !o.calls && !o.layout && !o.maps;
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
    if (o.maps) print_maps();
    Document_Free(nullptr, document);
    HT_Free(document);
    FreeMapCache();
    Image_FreeCache();
    StyleSheet_FreeAll();
    HTAnchor_freeAll();
    return 0;
}

struct Hit {
    int32_t element, x, y;
};

struct ImageOptions {
    bool net = false;
    bool maps = false;
    std::vector<Hit> hits;
};

// The status texts of the busy display, each as it changed.
std::vector<std::string> gStatus;
void record_status(const char* text) {
    if (text && *text && (gStatus.empty() || gStatus.back() != text)) gStatus.push_back(text);
}

void print_hits(const Document* document, const std::vector<Hit>& hits) {
    for (const Hit& hit : hits) {
        printf("hit %d %d %d ", hit.element, hit.x, hit.y);
        const ImageMap* map = hit.element >= 0 && hit.element < document->elementCount
                                  ? document->elements[hit.element].map
                                  : nullptr;
        const char* address = map ? ImageMap_HitTest(map, hit.x, hit.y) : nullptr;
        printf("%s\n", !map ? "nomap" : address ? address : "none");
    }
}

int dump_images(int count, char** pages, const ImageOptions& o) {
    bool net = o.net;
    Tool_UseDefaultSettings();
    BusyDisplay recording = {};
    recording.setText = record_status;
    BusyDisplay before = Busy_SetDisplay(recording);
    Tool_AlertsToStderr();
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
    Tool_MakeWindowRequests(&gWindow);
    std::vector<Document*> documents;
    int result = 0;
    for (int i = 0; i < count && gWindow.presentRequest && gWindow.imageRequest; i++) {
        std::string page = strstr(pages[i], "://") ? pages[i] : file_address(pages[i]);
        Document* document = Tool_LoadPage(&gWindow, page, true);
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
        print_hits(document, o.hits);
    }
    if (o.maps) {
        print_maps();
        for (const std::string& text : gStatus) printf("status %s\n", text.c_str());
    }
    Busy_SetDisplay(before);
    gWindow.currentDocument = nullptr;
    for (Document* document : documents) {
        Document_Free(nullptr, document);
        HT_Free(document);
    }
    Image_FreeCache();
    FreeMapCache();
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
        ImageOptions images;
        int first = 2;
        for (; first < argc && argv[first][0] == '-'; first++) {
            Hit hit;
            if (strcmp(argv[first], "--net") == 0) {
                images.net = true;
            } else if (strcmp(argv[first], "--maps") == 0) {
                images.maps = true;
            } else if (strcmp(argv[first], "--hit") == 0 && first + 1 < argc &&
                       sscanf(argv[first + 1], "%d,%d,%d", &hit.element, &hit.x, &hit.y) == 3) {
                images.hits.push_back(hit);
                first++;
            } else {
                return usage();
            }
        }
        if (first >= argc) return usage();
        return dump_images(argc - first, argv + first, images);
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
        } else if (strcmp(a, "--maps") == 0) {
            o.maps = true;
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
