// The anchor registry: 101 hashed buckets of document anchors, their fragment lists,
// and the two arrays that remember every anchor for the final free.
#include "HTAnchor.h"

#include <string.h>

#include <string>

#include "HTAlloc.h"
#include "HTOutOfMemory.h"
#include "HTString.h"
#include "HTURL.h"

namespace {

// Turns addresses into shared anchor objects. HTAnchor_forAddress splits off the fragment, finds
// or makes the document through a hashed bucket, then finds or makes the fragment in that
// document's own list. Each anchor points to its document as parent, and a document is its own
// parent, which is how the two kinds are told apart. The buckets and lists serve lookup, while the
// two recording arrays own the anchors until HTAnchor_freeAll. The tables are plain globals
// without locking.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTANCHOR";

HTList** gBuckets = nullptr;   // ANCHOR_BUCKETS lists, each made on first use

// An array of anchors that doubles when full.
struct Recorded {
    void** items = nullptr;
    int count = 0;
    int capacity = 0;
    // Capacity of the first allocation. release() leaves it alone, so the array can be filled
    // again afterwards.
    int first = 0;

    // Allocates on first need. add() calls it too, so HTAnchor_init only does this work early and
    // its failure there is not final.
    bool ready() {
        if (items) return true;
        items = static_cast<void**>(HT_Malloc(sizeof(void*) * static_cast<size_t>(first)));
        if (!items) return false;
        capacity = first;
        return true;
    }
    bool add(void* item) {
        if (!ready()) return false;
        if (count == capacity) {
            // The old array is freed only after the copy, so a failed growth loses none of the
            // recorded anchors.
            void** bigger = static_cast<void**>(HT_Malloc(sizeof(void*) * static_cast<size_t>(capacity) * 2));
            if (!bigger) return false;
            memcpy(bigger, items, sizeof(void*) * static_cast<size_t>(count));
            HT_Free(items);
            items = bigger;
            capacity *= 2;
        }
        items[count++] = item;
        return true;
    }
    void release() {
        HT_Free(items);
        items = nullptr;
        count = capacity = 0;
    }
};

Recorded gDocuments{nullptr, 0, 0, ANCHOR_DOCUMENTS_FIRST};
Recorded gFragments{nullptr, 0, 0, ANCHOR_FRAGMENTS_FIRST};

// Changes ASCII letters only and ignores the locale, so the hashes stay the same whatever locale
// is set.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Where scheme and host end: the text before it compares without case.
size_t prefix_end(const char* address) {
    size_t rest = 0;
    size_t i = 0;
    for (; address[i] && address[i] != '/' && address[i] != '#'; ++i) {
        // Ends up just past the last colon that comes before the first '/' or '#', or stays 0
        // without one.
        if (address[i] == ':') rest = i + 1;
    }
    if (address[rest] != '/' || address[rest + 1] != '/') return rest;
    size_t end = rest + 2;
    while (address[end] && address[end] != '/' && address[end] != '#') ++end;
    return end;
}

// The address with its scheme and host in lower case: the form that is hashed and
// compared, so that identity never depends on the bucket.
std::string normalised(const char* address) {
    std::string key(address);
    size_t end = prefix_end(address);
    for (size_t i = 0; i < end; ++i) key[i] = lower(key[i]);
    return key;
}

bool same_address(const std::string& key, size_t key_prefix, const char* stored) {
    if (prefix_end(stored) != key_prefix) return false;
    for (size_t i = 0; i < key_prefix; ++i) {
        if (lower(stored[i]) != key[i]) return false;
    }
    return strcmp(stored + key_prefix, key.c_str() + key_prefix) == 0;
}

// A wider hash of the same form, so that most other anchors of a bucket are passed over
// without comparing text.
uint32_t key_of(const std::string& key) {
    // Unsigned, so the multiplication wraps in a defined way. Different addresses can share a
    // value, which is why a match still goes on to same_address.
    uint32_t h = 2166136261u;
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    return h;
}

int hash_of(const std::string& key) {
    int h = 0;
    // Taking the remainder at each step keeps h a valid bucket index and the sum small. For "ab",
    // 'a' gives 97, then 98 + 3 * 97 = 389 leaves 86.
    for (unsigned char c : key) h = (c + 3 * h) % ANCHOR_BUCKETS;
    return h;
}

char* copy_of(const char* text) {
    char* copy = nullptr;
    HTSACopy(&copy, text);
    return copy;
}

HTDocumentAnchor* new_document(const char* address, uint32_t key) {
    HTDocumentAnchor* anchor = static_cast<HTDocumentAnchor*>(HT_Calloc(1, sizeof(HTDocumentAnchor)));
    if (!anchor) return nullptr;
    // Marks this as a document: HTAnchor_asFragment and HTAnchor_fullAddress compare an anchor
    // with its parent's own.
    anchor->anchor.parent = anchor;
    anchor->key = key;
    anchor->address = copy_of(address);
    // An anchor that cannot be recorded is given up at once, since HTAnchor_freeAll frees only
    // what the arrays hold.
    if (!anchor->address || !gDocuments.add(anchor)) {
        HT_Free(anchor->address);
        HT_Free(anchor);
        return nullptr;
    }
    return anchor;
}

HTDocumentAnchor* document_for(const char* address) {
    if (!gBuckets) {
        gBuckets = static_cast<HTList**>(HT_Calloc(ANCHOR_BUCKETS, sizeof(HTList*)));
        if (!gBuckets) return nullptr;
    }
    std::string key = normalised(address);
    size_t key_prefix = prefix_end(address);
    uint32_t wide = key_of(key);
    // A reference, so that a list made below is stored in the table itself.
    HTList*& bucket = gBuckets[hash_of(key)];
    if (!bucket) {
        bucket = HTList_new();
        if (!bucket) return nullptr;
    }
    for (HTList* node = bucket->next; node; node = node->next) {
        HTDocumentAnchor* anchor = static_cast<HTDocumentAnchor*>(node->object);
        // The stored hash is compared first because it is cheap; the text decides.
        if (anchor->key == wide && anchor->address && same_address(key, key_prefix, anchor->address)) {
            return anchor;
        }
    }
    HTDocumentAnchor* anchor = new_document(address, wide);
    if (!anchor) return nullptr;
    if (!HTList_addObject(bucket, anchor)) {
        // Recorded already, so the final free still finds it.
        return nullptr;
    }
    return anchor;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v'; }

}  // namespace

void HTAnchor_init(void) {
    gDocuments.ready();
    gFragments.ready();
}

// Returns the same anchor for repeated lookups of an address that names a document or a non-empty
// fragment. A null address is answered quietly, while a null result for a given address is
// reported as out of memory.
HTAnchor* HTAnchor_forAddress(const char* address) {
    if (!address) return nullptr;
    char* fragment = HTURL_parse(address, "", PARSE_FRAGMENT);
    HTAnchor* result = nullptr;
    // Three cases: text means a fragment anchor, an empty string means the document itself, and
    // null leaves the result null so that the failure is reported below.
    if (fragment && *fragment) {
        char* document_address = HTURL_parse(address, "", PARSE_ALL & ~PARSE_FRAGMENT);
        HTDocumentAnchor* document = document_address ? document_for(document_address) : nullptr;
        HTFragmentAnchor* child = document ? HTAnchor_fragmentFor(document, fragment) : nullptr;
        if (child) result = &child->anchor;
        HT_Free(document_address);
    } else if (fragment) {
        HTDocumentAnchor* document = document_for(address);
        if (document) result = &document->anchor;
    }
    HT_Free(fragment);
    if (!result) ERR_OutOfMemory(kSource, "HTAnchor_forAddress");
    return result;
}

// Looks for the tag among the parent's fragments before making a new one. A null or empty tag
// skips the search, so each such call makes a separate anchor, stored with an empty tag.
HTFragmentAnchor* HTAnchor_fragmentFor(HTDocumentAnchor* parent, const char* tag) {
    if (!parent) return nullptr;
    if (!parent->fragments) {
        parent->fragments = HTList_new();
        if (!parent->fragments) return nullptr;
    } else if (tag && *tag) {
        for (HTList* node = parent->fragments->next; node; node = node->next) {
            HTFragmentAnchor* fragment = static_cast<HTFragmentAnchor*>(node->object);
            if (HTAnchor_sameText(fragment->tag, tag)) return fragment;
        }
    }
    HTFragmentAnchor* fragment = static_cast<HTFragmentAnchor*>(HT_Calloc(1, sizeof(HTFragmentAnchor)));
    if (!fragment) return nullptr;
    fragment->anchor.parent = parent;
    fragment->tag = copy_of(tag ? tag : "");
    // Recorded before it joins the parent's list, so a fragment that fails to join is still freed
    // at the end.
    if (!fragment->tag || !gFragments.add(fragment)) {
        HT_Free(fragment->tag);
        HT_Free(fragment);
        return nullptr;
    }
    if (!HTList_addObject(parent->fragments, fragment)) return nullptr;
    return fragment;
}

HTDocumentAnchor* HTAnchor_document(const HTAnchor* anchor) { return anchor ? anchor->parent : nullptr; }

HTFragmentAnchor* HTAnchor_asFragment(HTAnchor* anchor) {
    if (!anchor || anchor == &anchor->parent->anchor) return nullptr;
    // The cast needs the anchor member to stay first in HTFragmentAnchor.
    return reinterpret_cast<HTFragmentAnchor*>(anchor);
}

HTAnchor* HTAnchor_ofDocument(HTDocumentAnchor* document) { return document ? &document->anchor : nullptr; }

HTAnchor* HTAnchor_ofFragment(HTFragmentAnchor* fragment) { return fragment ? &fragment->anchor : nullptr; }

// Builds a new text that the caller must free with HT_Free. A fragment adds "#" and its tag; one
// with an empty tag gives the document's address alone.
char* HTAnchor_fullAddress(const HTAnchor* anchor) {
    if (!anchor || !anchor->parent) return nullptr;
    const HTDocumentAnchor* document = anchor->parent;
    char* result = copy_of(document->address);
    if (anchor != &document->anchor) {
        const HTFragmentAnchor* fragment = reinterpret_cast<const HTFragmentAnchor*>(anchor);
        if (result && fragment->tag && *fragment->tag) {
            HTSACat(&result, "#");
            HTSACat(&result, fragment->tag);
        }
    }
    return result;
}

const char* HTAnchor_title(const HTDocumentAnchor* anchor) { return anchor ? anchor->title : nullptr; }

// Stores a trimmed copy of the title; null clears it. " \tA\nB  " is stored as "A B".
void HTAnchor_setTitle(HTDocumentAnchor* anchor, const char* title) {
    if (!anchor) return;
    if (!title) {
        HTSACopy(&anchor->title, nullptr);
        return;
    }
    while (is_space(*title)) ++title;
    std::string text(title);
    for (char& c : text) {
        // Replaced one for one, so a run of breaks becomes as many spaces.
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r') c = ' ';
    }
    // Leading space is gone by now, so a non-empty text starts with a visible character and
    // trimming can stop at length 1.
    size_t end = text.size();
    while (end > 1 && is_space(text[end - 1])) --end;
    text.resize(end);
    HTSACopy(&anchor->title, text.c_str());
}

struct HTSchemeHandler* HTAnchor_scheme(const HTDocumentAnchor* anchor) { return anchor ? anchor->scheme : nullptr; }

void HTAnchor_setScheme(HTDocumentAnchor* anchor, struct HTSchemeHandler* handler) {
    if (anchor) anchor->scheme = handler;
}

void HTAnchor_setAddress(HTDocumentAnchor* anchor, const char* address) {
    if (!anchor || !address) return;
    HTSACopy(&anchor->address, address);
    // document_for compares this hash before the text, so it has to follow a change of address.
    anchor->key = key_of(normalised(anchor->address));
}

const char* HTAnchor_physical(const HTDocumentAnchor* anchor) { return anchor ? anchor->physical : nullptr; }

void HTAnchor_setPhysical(HTDocumentAnchor* anchor, const char* physical) {
    if (anchor) HTSACopy(&anchor->physical, physical);
}

int HTAnchor_sameText(const char* a, const char* b) {
    // Two nulls count as the same text, a null and a text do not.
    if (!a || !b) return a == b;
    return HTStrCaseCompare(a, b) == 0;
}

// Drops the lookup lists first, then frees the anchors through the recording arrays, which also
// hold those that never got into a list. Every anchor pointer handed out earlier is invalid
// afterwards; the registry itself is back in its starting state and can be filled again.
void HTAnchor_freeAll(void) {
    if (gBuckets) {
        for (int i = 0; i < ANCHOR_BUCKETS; ++i) HTList_dispose(gBuckets[i]);
        HT_Free(gBuckets);
        gBuckets = nullptr;
    }
    for (int i = 0; i < gFragments.count; ++i) {
        HTFragmentAnchor* fragment = static_cast<HTFragmentAnchor*>(gFragments.items[i]);
        HT_Free(fragment->tag);
        HT_Free(fragment);
    }
    for (int i = 0; i < gDocuments.count; ++i) {
        HTDocumentAnchor* document = static_cast<HTDocumentAnchor*>(gDocuments.items[i]);
        // The fragments this list pointed to were freed in the loop above, so it must not be
        // walked for its objects here.
        HTList_dispose(document->fragments);
        HT_Free(document->address);
        HT_Free(document->title);
        HT_Free(document->physical);
        HT_Free(document);
    }
    gFragments.release();
    gDocuments.release();
}
