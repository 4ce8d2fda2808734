// Collecting a directory's links: ordered insertion with replicas for same-named links,
// and union links kept free of duplicates behind the one being listed.
#include <cstring>

#include "pf_vdir.h"

namespace {
const char* text(const char* s) { return s ? s : ""; }

int bytes(const char* a, const char* b) {
    int c = std::strcmp(text(a), text(b));  // strcmp compares as unsigned char
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool same(const char* a, const char* b) { return bytes(a, b) == 0; }

char kind(char linktype) { return linktype == 'N' ? 'L' : linktype; }

// Union links that name the same object.
bool duplicate(const pf_link* a, const pf_link* b) {
    return same(a->hosttype, b->hosttype) && same(a->host, b->host) && same(a->hsonametype, b->hsonametype) &&
           same(a->hsoname, b->hsoname);
}

bool same_name(const pf_link* a, const pf_link* b) {
    if (!a->name || !b->name) return !a->name && !b->name;
    return std::strcmp(a->name, b->name) == 0;
}

// Puts item in front of before, which is in the list.
void insert_before(pf_link*& head, pf_link* before, pf_link* item) {
    item->next = before;
    item->previous = before->previous;
    if (before == head) {
        head = item;
    } else {
        before->previous->next = item;
    }
    before->previous = item;
}

void insert_after(pf_link*& head, pf_link* after, pf_link* item) {
    item->previous = after;
    item->next = after->next;
    if (after->next)
        after->next->previous = item;
    else
        head->previous = item;
    after->next = item;
}
}  // namespace

int vl_comp(const pf_link* a, const pf_link* b) {
    if (a->name && !b->name) return 1;
    if (!a->name && b->name) return -1;
    if (a->name && b->name && (a->name[0] || b->name[0])) return bytes(a->name, b->name);
    if (int c = bytes(a->hosttype, b->hosttype)) return c;
    if (int c = bytes(a->host, b->host)) return c;
    if (int c = bytes(a->hsonametype, b->hsonametype)) return c;
    return bytes(a->hsoname, b->hsoname);
}

bool vl_equal(const pf_link* a, const pf_link* b) {
    return same(a->name, b->name) && same(a->hosttype, b->hosttype) && same(a->host, b->host) &&
           same(a->hsonametype, b->hsonametype) && same(a->hsoname, b->hsoname) && a->version == b->version &&
           a->magic == b->magic && kind(a->linktype) == kind(b->linktype);
}

int vl_insert(pf_link* link, pf_vdir* dir, int mode) {
    if (link->linktype == 'U') return ul_insert(link, dir, nullptr);
    if (!dir->links || mode == 2) {
        pf_list_append(dir->links, link);
        return 0;
    }
    for (pf_link* e = dir->links; e; e = e->next) {
        int c = vl_comp(link, e);
        if (c < 0) {
            insert_before(dir->links, e, link);
            return 0;
        }
        if (c > 0) continue;
        if (vl_equal(link, e)) {
            pf_link_free(link);
            return 21;
        }
        if (mode == 0 && (link->magic == 0 || link->magic != e->magic)) return 22;
        // Replicas without a number of their own are numbered -1, -2, ...
        if (link->magic == 0) link->magic = -1;
        for (pf_link* r = e->replicas; r; r = r->next)
            if (r->magic < 0 && link->magic <= 0) --link->magic;
        pf_list_append(e->replicas, link);
        return 0;
    }
    pf_list_append(dir->links, link);
    return 0;
}

int ul_insert(pf_link* link, pf_vdir* dir, pf_link* prev) {
    if (!dir->ulinks || !prev) {
        pf_list_append(dir->ulinks, link);
        return 0;
    }
    pf_link* at = dir->ulinks;
    for (;; at = at->next) {
        if (!at) return 27;
        if (duplicate(at, link)) {
            if (same_name(at, link)) {
                pf_link_free(link);
                return 25;
            }
            // Another name for an object already there: kept, never listed.
            link->expanded = 3;
            pf_list_append(dir->ulinks, link);
            return 0;
        }
        if (at == prev) break;
    }
    insert_after(dir->ulinks, prev, link);
    for (pf_link* later = link->next; later; later = later->next) {
        if (!duplicate(later, link)) continue;
        if (same_name(later, link)) {
            pf_list_remove(dir->ulinks, later);
            pf_link_free(later);
            return 26;
        }
        if (later->expanded == 0)
            later->expanded = 3;
        else
            link->expanded = 3;
    }
    return 0;
}
