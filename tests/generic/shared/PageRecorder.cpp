// The markup recorder and the HTML_new it stands behind.
#include "PageRecorder.h"

#include "HTML.h"
#include "SGML.h"

namespace {

const char* const kNames[HTML_ELEMENTS] = {
    "A", "ADDED", "ADDRESS", "AREA", "ARG", "B", "BASE", "BLOCKQUOTE", "BODY", "BR", "CITE", "CMD", "CODE",
    "COMMENT", "DD", "DFN", "DIR", "DL", "DT", "EM", "FORM", "H1", "H2", "H3", "H4", "H5", "H6", "H7", "HEAD",
    "HR", "HTML", "I", "IMG", "INPUT", "ISINDEX", "KBD", "L", "LI", "LINK", "LISTING", "LIT", "MAP", "MENU",
    "NEXTID", "OL", "OPTION", "P", "PLAINTEXT", "PRE", "Q", "S", "SAMP", "SELECT", "STRIKE", "STRONG", "TAB",
    "TABLE", "TD", "TEXTAREA", "TH", "TITLE", "TR", "TT", "U", "UL", "VAR", "XMP"};

struct Recorder {
    HTTagStream stream;   // first
    HTDataStream* sink;
};

Recorder* of(HTTagStream* s) { return reinterpret_cast<Recorder*>(s); }

int put(HTTagStream* s, const std::string& text) {
    HTDataStream* sink = of(s)->sink;
    return sink ? sink->isa->putBlock(sink, text.data(), static_cast<int32_t>(text.size())) : 1;
}

const char* name(int element) { return element >= 0 && element < HTML_ELEMENTS ? kNames[element] : "?"; }

void finish(HTTagStream* s) {
    if (of(s)->sink) of(s)->sink->isa->finish(of(s)->sink);
    delete of(s);
}
void abort_(HTTagStream* s, const char* error) {
    if (of(s)->sink) of(s)->sink->isa->abort(of(s)->sink, error);
    delete of(s);
}
int put_char(HTTagStream* s, char c) { return put(s, std::string(1, c)); }
int put_string(HTTagStream* s, const char* text) { return put(s, text ? text : ""); }
int put_block(HTTagStream* s, const char* bytes, int32_t n) { return put(s, std::string(bytes, static_cast<size_t>(n))); }
void begin(HTTagStream* s, int element, const int* present, const char** values) {
    std::string tag = std::string("<") + name(element);
    if (element == HTML_A) {
        const struct {
            int index;
            const char* attribute;
        } kShown[] = {{1, "HREF"}, {9, "TITLE"}};
        for (const auto& a : kShown)
            if (present && present[a.index]) tag += std::string(" ") + a.attribute + "=\"" + (values[a.index] ? values[a.index] : "") + "\"";
    }
    put(s, tag + ">");
}
void end(HTTagStream* s, int element) { put(s, std::string("</") + name(element) + ">"); }
void entity(HTTagStream* s, int number) { put(s, "&" + std::to_string(number) + ";"); }

const HTTagStreamClass kClass = {"PageRecorder", finish, abort_, put_char, put_string, put_block, begin, end, entity};

}  // namespace

HTTagStream* PageRecorder_new(HTDataStream* sink) {
    Recorder* r = new Recorder{{&kClass}, sink};
    return &r->stream;
}

PageRequests& PageRecorder_requests() {
    static PageRequests requests;
    return requests;
}

HTTagStream* HTML_new(HTLoadRequest*, const char*, HTAtom, HTAtom output, HTDataStream* sink) {
    PageRequests& r = PageRecorder_requests();
    r.made++;
    r.lastOutput = HTAtom_string(output) ? HTAtom_string(output) : "";
    return PageRecorder_new(sink);
}
