// Links, filters, attributes and tokens, taken from per-type free lists that never give
// memory back, and the read-only name tables of attribute names, value types and precedences.
#include "pfs.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A released record waits here for the next allocation of its type.
template <class T>
struct FreeList {
    // Linked through next alone; the record released last is handed out first.
    T* first = nullptr;
    // allocated grows only when the list is empty and malloc succeeds, in_use with each take.
    // Their difference is the number of idle records.
    pf_alloc_stats stats = {0, 0};

    T* take() {
        T* r = first;
        if (r) {
            first = r->next;
        } else {
            r = static_cast<T*>(std::malloc(sizeof(T)));
            if (!r) return nullptr;
            ++stats.allocated;
        }
        // A reused record still holds the pointers its free function released, so it is zeroed
        // before anyone sees it. New and reused records therefore look the same.
        std::memset(static_cast<void*>(r), 0, sizeof(T));
        ++stats.in_use;
        return r;
    }

    // The caller must have released what the record owns and be done with its list links, because
    // next is overwritten here.
    void give(T* r) {
        r->previous = nullptr;
        r->next = first;
        first = r;
        --stats.in_use;
    }
};

FreeList<pf_link> g_links;
FreeList<pf_filter> g_filters;
FreeList<pf_attribute> g_attributes;
FreeList<pf_token> g_tokens;
FreeList<pf_principal> g_principals;

}  // namespace

pf_link* pf_link_alloc() {
    pf_link* l = g_links.take();
    if (!l) return nullptr;
    l->linktype = 'L';
    // The defaults are counted copies and not literals, so stcopy can refill them and pf_link_free
    // can release them like any other text.
    l->target = stcopy("FILE", nullptr);
    l->hosttype = stcopy("INTERNET-D", nullptr);
    l->hsonametype = stcopy("ASCII", nullptr);
    return l;
}

void pf_link_free(pf_link* l) {
    // A marked link keeps its strings and lists too, not just its own record.
    if (!l || l->no_free) return;
    stcopy_free(l->name);
    stcopy_free(l->target);
    // Filters can own links and links own filters, replicas and attributes, so the release
    // recurses through the whole tree. No record may be owned from two places.
    pf_filter_list_free(l->filters);
    pf_link_list_free(l->replicas);
    stcopy_free(l->hosttype);
    stcopy_free(l->host);
    stcopy_free(l->hsonametype);
    stcopy_free(l->hsoname);
    pf_attribute_list_free(l->id_attributes);
    pf_attribute_list_free(l->attributes);
    // Nothing in this client creates access lists or file information.
    g_links.give(l);
}

void pf_link_list_free(pf_link* list) {
    // The walk ends at the first marked link, leaving it and everything behind it untouched.
    while (list && !list->no_free) {
        // Must be read before the release, which reuses next for the free list. The other list
        // functions below depend on the same order.
        pf_link* next = list->next;
        pf_link_free(list);
        list = next;
    }
}

pf_filter* pf_filter_alloc() { return g_filters.take(); }

void pf_filter_free(pf_filter* f) {
    if (!f) return;
    stcopy_free(f->name);
    pf_link_free(f->link);
    pf_token_list_free(f->args);
    g_filters.give(f);
}

void pf_filter_list_free(pf_filter* list) {
    while (list) {
        pf_filter* next = list->next;
        pf_filter_free(list);
        list = next;
    }
}

pf_attribute* pf_attribute_alloc() {
    pf_attribute* a = g_attributes.take();
    // avtype stays 0, which is ATR_UNKNOWN, so a fresh attribute can be freed before it has a
    // value.
    if (a) a->precedence = ATR_PREC_OBJECT;
    return a;
}

void pf_attribute_free(pf_attribute* a) {
    if (!a) return;
    stcopy_free(a->name);
    // avtype tells which union member is owned, so it must be set together with the value. With
    // ATR_UNKNOWN nothing in the value is released.
    switch (a->avtype) {
    case ATR_UNKNOWN: break;
    case ATR_FILTER: pf_filter_free(a->value.filter); break;
    case ATR_LINK: pf_link_free(a->value.link); break;
    case ATR_SEQUENCE: pf_token_list_free(a->value.sequence); break;
    default: pf_internal_error("lib\\pfs\\atalloc", __LINE__, "Illegal avtype"); break;
    }
    g_attributes.give(a);
}

void pf_attribute_list_free(pf_attribute* list) {
    while (list) {
        pf_attribute* next = list->next;
        pf_attribute_free(list);
        list = next;
    }
}

pf_token* tkalloc(const char* text) {
    pf_token* t = g_tokens.take();
    // If the copy fails the token is still returned, with a null text; callers must test both the
    // token and its text.
    if (t && text) t->text = stcopy(text, nullptr);
    return t;
}

void pf_token_free(pf_token* t) {
    if (!t) return;
    stcopy_free(t->text);
    g_tokens.give(t);
}

void pf_token_list_free(pf_token* list) {
    while (list) {
        pf_token* next = list->next;
        pf_token_free(list);
        list = next;
    }
}

pf_principal* pf_principal_alloc() { return g_principals.take(); }

void pf_principal_free(pf_principal* p) {
    if (!p) return;
    stcopy_free(p->name);
    // Cleared here as well as in take(), so an idle record holds no pointers to released memory.
    p->name = nullptr;
    pf_token_list_free(p->names);
    p->names = nullptr;
    p->kind = 0;
    g_principals.give(p);
}

pf_alloc_stats pf_link_stats() { return g_links.stats; }
pf_alloc_stats pf_filter_stats() { return g_filters.stats; }
pf_alloc_stats pf_attribute_stats() { return g_attributes.stats; }
pf_alloc_stats pf_token_stats() { return g_tokens.stats; }
pf_alloc_stats pf_principal_stats() { return g_principals.stats; }

// ---- Name tables ----

namespace {

// Codes in these tables must not be 0, because code_of returns 0 for a name it does not find.
struct NamedCode {
    const char* name;
    int code;
};

const NamedCode kAttributeTypes[] = {
    {"ACCESS-METHOD", ATR_SEQUENCE}, {"BASE-TYPE", ATR_SEQUENCE}, {"CLOSURE", ATR_LINK},
    {"DEST-EXP", ATR_SEQUENCE},      {"FILTER", ATR_FILTER},      {"HOST", ATR_SEQUENCE},
    {"HOST-TYPE", ATR_SEQUENCE},     {"HSONAME", ATR_SEQUENCE},   {"HSONAME-TYPE", ATR_SEQUENCE},
    {"ID", ATR_SEQUENCE},            {"LINK-TYPE", ATR_SEQUENCE}, {"NAME-COMPONENT", ATR_SEQUENCE},
    {"OWNER", ATR_SEQUENCE},         {"TARGET", ATR_SEQUENCE},    {"TTL", ATR_SEQUENCE},
    {"VERSION", ATR_SEQUENCE},
};

// SEQUENCE must stay ahead of ASCII: both have the same code and name_of returns the first row
// that fits, so ASCII is understood as input but not produced.
const NamedCode kValueTypes[] = {
    {"FILTER", ATR_FILTER}, {"LINK", ATR_LINK}, {"SEQUENCE", ATR_SEQUENCE}, {"ASCII", ATR_SEQUENCE},
};

const NamedCode kPrecedences[] = {
    {"OBJECT", ATR_PREC_OBJECT}, {"LINK", ATR_PREC_LINK}, {"CACHED", ATR_PREC_CACHED},
    {"REPLACEMENT", ATR_PREC_REPLACEMENT}, {"ADDITIONAL", ATR_PREC_ADDITIONAL},
};

template <size_t N>
int code_of(const NamedCode (&table)[N], const char* name) {
    // A null name counts as unknown. The comparison is case-sensitive.
    if (!name) return 0;
    for (const NamedCode& row : table)
        if (std::strcmp(row.name, name) == 0) return row.code;
    return 0;
}

template <size_t N>
const char* name_of(const NamedCode (&table)[N], int code) {
    for (const NamedCode& row : table)
        if (row.code == code) return row.name;
    return nullptr;
}

}  // namespace

int pf_attribute_value_type(const char* name) { return code_of(kAttributeTypes, name); }
int pf_value_type_code(const char* name) { return code_of(kValueTypes, name); }

const char* pf_value_type_name(int code) {
    const char* n = name_of(kValueTypes, code);
    // The placeholder keeps the result non-null, so it can be written out without a test.
    return n ? n : "UNKNOWN-TYPE-NAME-PLEASE-COMPLAIN-TO-THE-MAINTAINER";
}

// The precedence codes are letters, so the cast to char loses nothing.
char pf_precedence_code(const char* name) { return static_cast<char>(code_of(kPrecedences, name)); }

const char* pf_precedence_name(char code) {
    const char* n = name_of(kPrecedences, code);
    return n ? n : "UNKNOWN-APPLIES-TO-VALUE-PLEASE-COMPLAIN-TO-THE-MAINTAINER";
}

const char* pf_token_nth(const pf_token* list, int n) {
    // Counting starts at 0: for n = 2 two tokens are passed and the third one's text is returned.
    // The text still belongs to the token.
    if (n < 0) return nullptr;
    for (; list; list = list->next)
        if (n-- == 0) return list->text;
    return nullptr;
}
