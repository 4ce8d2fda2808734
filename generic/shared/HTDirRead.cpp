// Directory pages: the title, heading and "Up to" link of the head, and one anchor per entry.
#include "HTDirRead.h"

#include <string.h>

#include <string>

#include "HTAlloc.h"
#include "HTOutOfMemory.h"
#include "HTStartAnchor.h"
#include "HTURL.h"

namespace {

// Writes a directory page as element and text calls on a structured stream. DirRead takes the
// page's names from the anchor's address, and DirRead_entry adds one link per call, with the
// directory passed in each time because nothing is kept between calls. HTML_StartAnchor opens each
// link and the function that called it closes it. Neither function finishes the stream; that is
// left to the caller.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTFILE";

// Attribute arrays long enough for any element of the DTD.
enum { MAX_ATTRIBUTES = 20 };

void element(HTTagStream* target, int number, const std::string& text) {
    // All zero, so the element begins with no attribute present.
    int present[MAX_ATTRIBUTES] = {};
    const char* values[MAX_ATTRIBUTES] = {};
    target->isa->beginElement(target, number, present, values);
    target->isa->putString(target, text.c_str());
    target->isa->endElement(target, number);
}

std::string unescaped(const std::string& text) {
    std::string copy = text;
    if (copy.empty()) return copy;
    HTURL_unescape(&copy[0]);
    // Unescaping works in place and can shorten the text, so the string is cut at the new NUL.
    copy.resize(strlen(copy.c_str()));
    return copy;
}

}  // namespace

void DirRead(HTTagStream* target, const HTDocumentAnchor* anchor) {
    if (!target || !anchor) return;
    char* parsed = HTURL_parse(anchor->address, "", PARSE_PATH | PARSE_PUNCTUATION);
    std::string path = parsed ? parsed : "";
    HT_Free(parsed);
    size_t slash = path.rfind('/');
    // "/pub/docs" gives "docs"; a path ending in a slash gives an empty name, which selects the
    // "Welcome" texts and leaves out the link up.
    std::string name = unescaped(slash == std::string::npos ? path : path.substr(slash + 1));
    element(target, HTML_ELEMENT_TITLE, (name.empty() ? std::string("Welcome ") : name) + " directory");
    element(target, HTML_ELEMENT_H1, name.empty() ? std::string("Welcome") : name);
    if (name.empty()) return;
    std::string parent = "/";
    // A slash at 0 has no segment before it, and slash - 1 would wrap round; the parent then stays
    // "/".
    if (slash != std::string::npos && slash > 0) {
        size_t before = path.rfind('/', slash - 1);
        // For "/pub/docs" the slashes are at 4 and 0, so the segment is "pub" and the link reads
        // "Up to pub".
        std::string segment = path.substr(before == std::string::npos ? 0 : before + 1,
                                          slash - (before == std::string::npos ? 0 : before + 1));
        if (!segment.empty()) parent = unescaped(segment);
    }
    // A relative address replaces the last segment of its base, so the name is repeated before
    // going up: "docs/.." on "/pub/docs" leads to "/pub".
    std::string up = name + "/..";
    HTML_StartAnchor(target, "", up.c_str());
    target->isa->putString(target, ("Up to " + parent).c_str());
    target->isa->endElement(target, HTML_ELEMENT_A);
}

void DirRead_entry(HTTagStream* target, const char* directory, const char* entry) {
    if (!target || !entry) return;
    char* escaped = HTEscape(entry, URL_XPALPHAS);
    if (!escaped) {
        ERR_OutOfMemory(kSource, "DirRead");
        return;
    }
    // The address holds its own copy of the escaped name, so that can be freed at once. The
    // visible text below uses the unescaped entry.
    std::string address = std::string(directory ? directory : "") + "/" + escaped;
    HT_Free(escaped);
    HTML_StartAnchor(target, nullptr, address.c_str());
    target->isa->putString(target, entry);
    target->isa->endElement(target, HTML_ELEMENT_A);
}
