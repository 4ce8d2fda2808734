// Benchmark of the HTML parser, the HTML object and the document builder.
//   bench_html_build [--docs DIR]
//     1. Beside xmllint (--html --noout), in the same run and on the same files: the
//        wall time and peak memory of a page loaded from bytes to a built document, on
//        a 12 MB generated page and on the documentation pages under DIR
//        (/usr/share/doc) joined up to 12 MB, with the ratios ours / xmllint. Each
//        side is a process of its own, run nine times in turn; the best time counts.
//     2. The hostile inputs at two sizes, with the time and memory ratios.
//     3. In this process: MB/s for parsing alone, for parsing and building, and of the
//        document's text for its plain-text export and a find that runs to the end;
//        and the time of a 1 MB and a 10 MB title, with their ratio.
//   bench_html_build --build FILE
//     loads FILE as a window would and ends: what part 1 measures of our side.
// Prints figures; not a test.
#include <fcntl.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/document/include/Find.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/SGML.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTLoad.h"

namespace fs = std::filesystem;

namespace {

const size_t kPageSize = 12u << 20;
const int kRounds = 9;   // a shared machine's noise: the best of several runs counts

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

// The HTML pages under a folder, in name order, joined until the size is reached.
std::string joined_pages(const std::string& folder, size_t size, int* files) {
    std::vector<fs::path> pages;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string suffix = it->path().extension().string();
        if (it->is_regular_file(error) && (suffix == ".html" || suffix == ".htm")) pages.push_back(it->path());
    }
    std::sort(pages.begin(), pages.end());
    std::string joined;
    *files = 0;
    for (const fs::path& page : pages) {
        if (joined.size() >= size) break;
        std::ifstream in(page, std::ios::binary);
        joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ++*files;
    }
    return joined;
}

std::string nested_with_stray_ends(int count) {
    std::string page;
    for (int i = 0; i < count; i++) page += "<DIR>x</OL>";
    return page + "</DIR>";
}

std::string long_attribute(size_t size) { return "<IMG SRC=\"" + std::string(size, 'a') + "\" ALT=x>"; }

void set_up_engine() {
    Prefs_SetDefaults(&gPrefs);
    StyleSheet* sheet = static_cast<StyleSheet*>(HT_Calloc(1, sizeof(StyleSheet)));
    StyleSheet_SetDefaults(sheet);
    StyleSheet_MeasureTab(sheet);
    StyleSheet_Add(gPrefs.defaultStyleSheet, sheet);
    gLoadingWindow = nullptr;
}

void free_loaded_document() {
    if (Document* d = gLoadedDocument) {
        Document_Free(nullptr, d);
        HT_Free(d);
        gLoadedDocument = nullptr;
    }
}

// What a window's load of a local file does: blocks read from the file go through the
// HTML converter into a document, with the source kept beside it.
int build_file(const char* file) {
    FILE* in = fopen(file, "rb");
    if (!in) {
        fprintf(stderr, "bench_html_build: cannot read %s\n", file);
        return 1;
    }
    set_up_engine();
    std::error_code error;
    HTLoad_setLoadingAddress(("file://" + fs::absolute(file, error).generic_string()).c_str());
    gLoadingAnchor = HTAnchor_document(HTAnchor_forAddress(gLoadingAddress));
    gSourceBuffer = ByteBuffer_New();
    gContentLength = static_cast<int32_t>(fs::file_size(file, error));
    HTLoadRequest* request = HTLoadRequest_new();
    request->anchor = gLoadingAnchor;
    HTDataStream* stream = HTML_toPresent(request, nullptr, HTAtom_intern("text/html"), request->outputFormat, nullptr);
    if (!stream) return 2;
    static char block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;)
        stream->isa->putBlock(stream, block, static_cast<int32_t>(n));
    fclose(in);
    stream->isa->finish(stream);
    HTLoadRequest_free(request);
    return gLoadedDocument ? 0 : 2;
}

struct Run {
    double seconds;     // wall time
    double cpuSeconds;  // user and system, which a loaded machine disturbs less
    long peakKB;
    bool ok;
};

// One process, with its output thrown away: its wall time and peak resident memory.
// It is forked rather than spawned, since a spawned child's peak counts the peak of
// the process it was spawned from.
Run run_process(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) return {0, 0, 0, false};
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // xmllint's exit status tells of the page's faults, not of its own.
    bool ran = WIFEXITED(status) && WEXITSTATUS(status) != 127;
    bool ok = ran && (WEXITSTATUS(status) == 0 || arguments[0] == "xmllint");
    double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {seconds, cpu, usage.ru_maxrss, ok};
}

// One more run into the best time and the highest peak so far.
Run keep_best(const std::vector<std::string>& arguments, Run* into) {
    Run r = run_process(arguments);
    if (!r.ok) return r;
    into->seconds = into->ok ? std::min(into->seconds, r.seconds) : r.seconds;
    into->cpuSeconds = into->ok ? std::min(into->cpuSeconds, r.cpuSeconds) : r.cpuSeconds;
    into->peakKB = std::max(into->peakKB, r.peakKB);
    into->ok = true;
    return r;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void versus_xmllint(const char* self, const char* name, const fs::path& file) {
    Run ours = {0, 0, 0, false}, theirs = {0, 0, 0, false};
    for (int round = 0; round < kRounds; round++) {
        if (!keep_best({self, "--build", file.string()}, &ours).ok) break;
        if (!keep_best({"xmllint", "--html", "--noout", file.string()}, &theirs).ok) break;
    }
    double mb = fs::file_size(file) / 1048576.0;
    if (!ours.ok || !theirs.ok) {
        printf("%-24s %6.1f MB  %s did not run\n", name, mb, ours.ok ? "xmllint" : "our build");
        return;
    }
    printf("%-24s %5.1f MB  ours %5.3f s (cpu %5.3f) %6.1f MB  xmllint %5.3f s (cpu %5.3f) %6.1f MB  "
           "time ratio %4.2f (cpu %4.2f)  memory ratio %4.2f\n",
           name, mb, ours.seconds, ours.cpuSeconds, ours.peakKB / 1024.0, theirs.seconds, theirs.cpuSeconds,
           theirs.peakKB / 1024.0, ours.seconds / theirs.seconds, ours.cpuSeconds / theirs.cpuSeconds,
           static_cast<double>(ours.peakKB) / theirs.peakKB);
}

// Twice the input should cost at most about twice the time and memory.
void doubled(const char* self, const char* name, const fs::path& one, const fs::path& two) {
    Run runs[2] = {{0, 0, 0, false}, {0, 0, 0, false}};
    const fs::path* inputs[2] = {&one, &two};
    for (int i = 0; i < 2; i++) {
        for (int round = 0; round < kRounds; round++) keep_best({self, "--build", inputs[i]->string()}, &runs[i]);
    }
    if (!runs[0].ok || !runs[1].ok) {
        printf("%-24s did not run\n", name);
        return;
    }
    printf("%-24s %5.1f MB %5.3f s (cpu %5.3f) %6.1f MB   %5.1f MB %5.3f s (cpu %5.3f) %6.1f MB   "
           "time ratio %4.2f (cpu %4.2f)  memory ratio %4.2f\n",
           name, fs::file_size(one) / 1048576.0, runs[0].seconds, runs[0].cpuSeconds, runs[0].peakKB / 1024.0,
           fs::file_size(two) / 1048576.0, runs[1].seconds, runs[1].cpuSeconds, runs[1].peakKB / 1024.0,
           runs[1].seconds / runs[0].seconds, runs[1].cpuSeconds / runs[0].cpuSeconds,
           static_cast<double>(runs[1].peakKB) / runs[0].peakKB);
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
int null_block(HTTagStream* s, const char*, int32_t) { return ++reinterpret_cast<NullStream*>(s)->events, 1; }
void null_begin(HTTagStream* s, int, const int*, const char**) { reinterpret_cast<NullStream*>(s)->events++; }
void null_end(HTTagStream* s, int) { reinterpret_cast<NullStream*>(s)->events++; }
void null_entity(HTTagStream* s, int) { reinterpret_cast<NullStream*>(s)->events++; }
const HTTagStreamClass kNull = {"Null", null_finish, null_abort, null_char, null_string, null_block,
                                null_begin, null_end, null_entity};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double seconds_to_parse(const std::string& source, HTTagStream* target) {
    auto start = std::chrono::steady_clock::now();
    HTDataStream* parser = SGML_new(&gHtmlDtd, target);
    if (!parser) return -1;
    parser->isa->putBlock(parser, source.data(), static_cast<int32_t>(source.size()));
    parser->isa->finish(parser);
    return seconds_since(start);
}

void rates(const char* name, const std::string& source) {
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
    printf("%-24s %6.1f MB  parse %8.2f MB/s  parse+build %8.2f MB/s  elements %8ld  pool %10ld bytes\n", name, mb,
           mb / parse, mb / build, static_cast<long>(d->elementCount), static_cast<long>(d->poolUsed));
    printf("%-24s %6.1f MB of text  export %8.2f MB/s (%ld bytes)  find %8.2f MB/s%s\n", "", text_mb,
           text_mb / exported, text ? static_cast<long>(ByteBuffer_Length(text)) : 0L, text_mb / find,
           found ? " (found)" : "");
    ByteBuffer_Delete(text);
    free_loaded_document();
}

// A title grows with the page: ten times the text should take about ten times as long.
double seconds_for_title(size_t size) {
    std::string page = "<TITLE>" + std::string(size, 't') + "</TITLE>x";
    double seconds = seconds_to_parse(page, HTML_new(nullptr, nullptr, 0, HTAtom_intern("www/present"), nullptr));
    free_loaded_document();
    return seconds;
}

void titles() {
    double one = seconds_for_title(1u << 20);
    double ten = seconds_for_title(10u << 20);
    printf("%-24s 1 MB %8.3f s  10 MB %8.3f s  ratio %6.1f (linear: about 10)\n", "TITLE", one, ten,
           one > 0 ? ten / one : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--build") == 0) return build_file(argv[2]);
    std::string docs = "/usr/share/doc";
    if (argc == 3 && strcmp(argv[1], "--docs") == 0) {
        docs = argv[2];
    } else if (argc != 1) {
        fprintf(stderr, "usage: bench_html_build [--docs DIR] | --build FILE\n");
        return 2;
    }
    std::error_code error;
    std::string self = fs::canonical("/proc/self/exe", error).string();
    if (self.empty()) self = argv[0];
    char folder_template[] = "/tmp/bench_html_build.XXXXXX";
    if (!mkdtemp(folder_template)) return 1;
    fs::path folder = folder_template;

    // Every input is written before the first run and dropped from this process: a
    // child's peak memory counts this process's as it was when the child started.
    const fs::path generated = folder / "generated.html", joined = folder / "joined.html";
    const fs::path nested[2] = {folder / "nested1.html", folder / "nested2.html"};
    const fs::path attribute[2] = {folder / "attribute1.html", folder / "attribute2.html"};
    int files = 0;
    bool have_docs = false;
    {
        std::string pages = joined_pages(docs, kPageSize, &files);
        have_docs = !pages.empty() && write_file(joined, pages);
        bool written = write_file(generated, generated_page(kPageSize));
        for (int i = 0; i < 2; i++) {
            written = written && write_file(nested[i], nested_with_stray_ends(200000 << i)) &&
                      write_file(attribute[i], long_attribute((4u << 20) << i));
        }
        if (!written) {
            fprintf(stderr, "bench_html_build: cannot write into %s\n", folder.c_str());
            return 1;
        }
    }
    malloc_trim(0);   // and what this process keeps is small beside any child's peak

    printf("Bytes to a built document, beside xmllint --html --noout (best of %d runs each):\n", kRounds);
    versus_xmllint(self.c_str(), "generated page", generated);
    if (have_docs) {
        std::string name = "documentation (" + std::to_string(files) + ")";
        versus_xmllint(self.c_str(), name.c_str(), joined);
    } else {
        printf("%-24s no pages under %s\n", "documentation pages", docs.c_str());
    }
    printf("\nHostile inputs at two sizes:\n");
    doubled(self.c_str(), "200k nested, stray ends", nested[0], nested[1]);
    doubled(self.c_str(), "long attribute value", attribute[0], attribute[1]);

    printf("\nIn this process:\n");
    set_up_engine();
    rates("generated page", read_file(generated));
    if (have_docs) rates("documentation pages", read_file(joined));
    rates("4 MB run without blanks", std::string(4u << 20, 'x'));
    titles();
    fs::remove_all(folder);
    StyleSheet_FreeAll();
    return 0;
}
