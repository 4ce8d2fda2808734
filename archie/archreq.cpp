// The archie request layer: a search as a Prospero listing of ARCHIE/MATCH(...)/string,
// run a step at a time between waits on the transport's socket while progress is posted,
// and its links flattened and sorted by host and path.
#include "archreq.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "archie/archreq_progress.h"
#include "archie/lib/pfs/ardp_net.h"
#include "archie/lib/pfs/pf_qs.h"

// Turns the fields of a request into a directory query and drives it to an answer, an error or a
// cancel. The entry points set flags and progress target, then archreq_execute loops: archreq_run
// starts or continues the query, and while it is pending the loop posts progress and waits on the
// socket. The status in the data tells archreq_run whether to start or continue; the run state
// tells the loop whether to go on. A finished run leaves its links in the results, which
// archreq_relist hands to its caller.
const char* archreq_default_server = "archie";

namespace {
const size_t kComponentSize = 1024;
const size_t kHostSize = 100;
const size_t kHostStart = 12;  // where an ARCHIE/HOST name's host begins

bool archie_host_name(const pf_link* link) {
    return link->target && std::strcmp(link->target, "DIRECTORY") == 0 && link->hsoname &&
           std::strncmp(link->hsoname, "ARCHIE/HOST", 11) == 0;
}

void set_defaults(ARCHREQ_DATA* d) {
    // Pointers are overwritten, not freed, so archreq_reset releases everything before it calls
    // this.
    std::memset(d, 0, sizeof *d);
    d->server = archreq_default_server;
    d->max_hits = d->max_matches = d->max_hits_per_match = 100;
    d->match_code = '=';
    d->compare = archreq_compare_links;
    d->socket = -1;
}

// Frees what the directory record holds, a query given up on included.
void clear_directory(pf_vdir* dir) {
    p_vdir_abandon(dir);
    pf_link_list_free(dir->links);
    pf_link_list_free(dir->ulinks);
    // Zeroing drops the freed list pointers, so a second call finds nothing to free.
    std::memset(dir, 0, sizeof *dir);
}

// The query link of a search borrows the data's filters.
void release_query_link(ARCHREQ_DATA* d) {
    // With match code 1 the query link is the directory link itself, which has its own release; it
    // is only forgotten here.
    if (d->query_link && d->query_link != d->directory_link) {
        d->query_link->filters = nullptr;
        pf_link_free(d->query_link);
    }
    d->query_link = nullptr;
}

void keep_message(ARCHREQ_DATA* d) { d->server_message = stcopy(pf_motd, d->server_message); }

}  // namespace

// Replicas hang on the first link of their name; the result is one list.
void archreq_flatten(pf_link** list) {
    pf_link*& results = *list;
    for (pf_link* l = results; l;) {
        // Taken before the splice, so the loop steps over the replicas it has just inserted. For A
        // with replicas R1 and R2, followed by B, the list becomes A, R1, R2, B.
        pf_link* next = l->next;
        if (pf_link* first = l->replicas) {
            // In these lists the head's previous pointer names the tail; the steps below keep that
            // true when the replicas end up last.
            pf_link* last = first->previous;
            l->next = first;
            first->previous = l;
            last->next = next;
            if (next)
                next->previous = last;
            else
                results->previous = last;
            l->replicas = nullptr;
        }
        l = next;
    }
}

// Selection sort: a later link replaces the smallest so far only when strictly lower.
void archreq_sort(pf_link** list, archreq_compare_fn compare) {
    pf_link*& results = *list;
    std::vector<pf_link*> v;
    for (pf_link* l = results; l; l = l->next) v.push_back(l);
    for (size_t i = 0; i < v.size(); ++i) {
        size_t min = i;
        for (size_t j = i + 1; j < v.size(); ++j)
            if (compare(v[j], v[min]) < 0) min = j;
        // The swap can reorder links that compare equal: b1, b2, a becomes a, b2, b1.
        std::swap(v[i], v[min]);
    }
    results = nullptr;
    for (pf_link* l : v) pf_list_append(results, l);
}

namespace {

void post_if_changed(ARCHREQ* req, int16_t* last, int value, int code) {
    uint16_t low = static_cast<uint16_t>(value);
    if (low == static_cast<uint16_t>(*last)) return;
    *last = static_cast<int16_t>(low);
    // The code goes in the high word: 20 seconds left, code 3, is sent as 0x30014.
    archreq_progress()->post(req->progress_window, req->progress_message, 0,
                             static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | low));
}

// A copy that owns its texts, since forwarding replaces the listed link's host and name;
// its lists are the original's.
pf_link* borrowing_copy(const pf_link* link) {
    pf_link* c = pf_link_alloc();
    if (!c) return nullptr;
    c->name = stcopy(link->name, c->name);
    c->linktype = link->linktype;
    c->expanded = link->expanded;
    c->target = stcopy(link->target, c->target);
    c->hosttype = stcopy(link->hosttype, c->hosttype);
    c->host = stcopy(link->host, c->host);
    c->hsonametype = stcopy(link->hsonametype, c->hsonametype);
    c->hsoname = stcopy(link->hsoname, c->hsoname);
    c->version = link->version;
    c->magic = link->magic;
    c->dest_exp = link->dest_exp;
    c->filters = link->filters;
    c->replicas = link->replicas;
    c->id_attributes = link->id_attributes;
    c->access_list = link->access_list;
    c->attributes = link->attributes;
    c->file_info = link->file_info;
    return c;
}

void release_copy(pf_link* c) {
    // The lists still belong to the original link; cleared here, they are out of reach of
    // pf_link_free.
    c->filters = nullptr;
    c->replicas = nullptr;
    c->id_attributes = nullptr;
    c->access_list = nullptr;
    c->attributes = nullptr;
    c->file_info = nullptr;
    pf_link_free(c);
}
}  // namespace

ARCHREQ* archreq_alloc() {
    ARCHREQ* req = static_cast<ARCHREQ*>(std::calloc(1, sizeof(ARCHREQ)));
    if (!req) return nullptr;
    req->data = static_cast<ARCHREQ_DATA*>(std::calloc(1, sizeof(ARCHREQ_DATA)));
    if (!req->data) {
        std::free(req);
        return nullptr;
    }
    // The zero-filled block has nothing to release, so this only fills in the defaults.
    archreq_reset(req);
    return req;
}

void archreq_reset(ARCHREQ* req) {
    if (!req) return;
    if (ARCHREQ_DATA* d = req->data) {
        // The directory goes first because its query may still be using the query link. The query
        // link comes before the filters and the directory link, since it borrows the one and is
        // compared with the other.
        clear_directory(&d->directory);
        release_query_link(d);
        pf_filter_list_free(d->filters);
        pf_link_list_free(d->directory_link);
        pf_link_list_free(d->results);
        stcopy_free(d->server_message);
        set_defaults(d);
    }
    req->run_state = ARCHREQ_IDLE;
    req->result = -1;
    // With -1 as the last value, a first queue position of 0 still counts as a change and is
    // posted.
    req->last_queue_position = req->last_service_time = req->last_seconds_left = -1;
    req->progress_window = nullptr;
    req->progress_message = 0;
}

void archreq_free(ARCHREQ* req) {
    if (!req) return;
    archreq_reset(req);
    std::free(req->data);
    std::free(req);
}

int archreq_run(ARCHREQ_DATA* d, uint16_t flags) {
    // A pending status means the query is already under way, and the whole setup is skipped. It
    // stays pending after a cancel, so the data must be reset before another search can start.
    if (d->status != VDIR_PENDING) {
        d->status = VDIR_PENDING;
        // Flags are taken only at the start; what a later call passes while the query is pending
        // has no effect.
        d->flags = flags;
        clear_directory(&d->directory);
        if (!d->compare) d->compare = archreq_compare_links;
        char component[kComponentSize] = "";
        if (static_cast<unsigned char>(d->match_code) > 32) {
            // Limits of 100, offset 0, code '=' and the string foo give
            // ARCHIE/MATCH(100,100,100,0,=)/foo. With match code 1 the component stays empty.
            int need = qsprintf(component, sizeof component, "ARCHIE/MATCH(%d,%d,%d,%d,%c)/%s", d->max_hits,
                                d->max_matches, d->max_hits_per_match, d->offset, d->match_code, d->search_string);
            // A search string that does not fit would ask for another one.
            if (need > static_cast<int>(sizeof component)) {
                d->status = 255;
                pf_errno = 255;
                return 255;
            }
        }
        pf_clear_error();
        if (d->match_code == 1) {
            d->query_link = d->directory_link;
        } else {
            d->query_link = pf_link_alloc();
            if (d->query_link) {
                d->query_link->host = stcopy(d->server, nullptr);
                d->query_link->hsoname = stcopy(component, nullptr);
                d->query_link->filters = d->filters;
            }
        }
        // Reached when the allocation fails, or when match code 1 is set without a directory link.
        if (!d->query_link) {
            d->status = 255;
            pf_errno = 255;
            return 255;
        }
    }

    // Sorting is left to the end of this function, after the replicas have joined the list.
    int32_t qflags = VDIR_F_ATTRIBUTES | VDIR_F_NOSORT;
    if (d->flags & ARCHREQ_MOTD) qflags |= VDIR_F_MOTD;
    if (d->flags & ARCHREQ_ASYNC) qflags |= VDIR_F_ASYNC;
    int r = p_get_vdir(d->query_link, "", &d->directory, qflags, nullptr);

    // Copies what archreq_execute needs between steps: the socket to wait on, the deadline and the
    // two progress numbers.
    if (r == VDIR_PENDING) {
        d->socket = static_cast<int16_t>(ardp_socket);
        if (d->directory.query && d->directory.query->request) {
            const ardp_request* pending = d->directory.query->request;
            d->queue_position = pending->queue_position;
            d->service_time = pending->service_time;
            d->deadline = pending->deadline;
        }
        // While pending, only the first message is kept; the final answer's message replaces it
        // below.
        if (!d->server_message && pf_motd) keep_message(d);
        return VDIR_PENDING;
    }
    if (d->match_code != 1) release_query_link(d);
    d->query_link = nullptr;
    if (pf_motd) keep_message(d);
    // On an error the results of an earlier run are left as they are.
    if (r) {
        d->status = static_cast<int16_t>(r);
        return r;
    }
    pf_link_list_free(d->results);
    d->results = d->directory.links;
    // The links now belong to the results; left here too, clear_directory would free them a second
    // time.
    d->directory.links = nullptr;
    // Flattening comes first so that replicas take part in the sort.
    archreq_flatten(&d->results);
    archreq_sort(&d->results, d->compare);
    pf_errno = 0;
    d->status = VDIR_COMPLETE;
    return 0;
}

int archreq_execute(ARCHREQ* req) {
    if (!req || !req->data) return -1;
    ARCHREQ_DATA* d = req->data;
    req->run_state = ARCHREQ_RUNNING;
    int r = archreq_run(d, d->flags);
    while (r == VDIR_PENDING && req->run_state == ARCHREQ_RUNNING) {
        int32_t left = d->deadline.tv_sec - ardp_net()->calendar_second();
        // A deadline already passed gives a zero wait, and the next step can deal with the
        // time-out at once.
        if (left < 0) left = 0;
        if (req->progress_window) {
            post_if_changed(req, &req->last_seconds_left, left, 3);
            post_if_changed(req, &req->last_queue_position, d->queue_position, 1);
            post_if_changed(req, &req->last_service_time, d->service_time, 2);
        }
        // The blocking hook keeps messages flowing here; a Stop cancels this wait.
        ardp_timeval limit = {left, 0};
        ardp_net()->wait_readable(d->socket, &limit);
        // The state is checked again because archreq_cancel may have run during the wait. The step
        // is then skipped and r stays VDIR_PENDING, which is how a cancelled run reports itself.
        if (req->run_state == ARCHREQ_RUNNING) r = archreq_run(d, ARCHREQ_ASYNC);
    }
    req->result = static_cast<int16_t>(r);
    req->run_state = ARCHREQ_IDLE;
    return r;
}

int archreq_wait_async(ARCHREQ* req, uint16_t flags, void* window, uint16_t message) {
    if (!req || !req->data) return -1;
    // Despite the name, the call returns only when the run has ended; the flag makes the query
    // work in steps.
    req->data->flags = static_cast<uint16_t>(flags | ARCHREQ_ASYNC);
    req->progress_window = window;
    req->progress_message = message;
    return archreq_execute(req);
}

pf_link* archreq_relist(ARCHREQ* req, const pf_link* link, void* window, uint16_t message) {
    if (!req || !req->data || !link) return nullptr;
    ARCHREQ_DATA* d = req->data;
    d->flags |= ARCHREQ_ASYNC;
    req->progress_window = window;
    req->progress_message = message;
    pf_link* copy = borrowing_copy(link);
    if (!copy) return nullptr;
    // The match code stays 1 afterwards, so a later search must set its own code or reset the
    // request.
    d->match_code = 1;
    d->directory_link = copy;
    int r = archreq_execute(req);
    pf_link* result = nullptr;
    if (r <= 0) {
        result = d->results;
        // The caller owns the list from here on, and a reset must not free it.
        d->results = nullptr;
    }
    if (r == VDIR_PENDING) {
        // Cancelled: the query lists the copy released here, so it is given up now.
        clear_directory(&d->directory);
        d->status = 0;
    }
    // A cancelled run has not let go of its query link, which would point at the copy after its
    // release.
    if (d->query_link == copy) d->query_link = nullptr;
    release_copy(copy);
    d->directory_link = nullptr;
    return result;
}

int archreq_cancel(ARCHREQ* req) {
    if (!req) return 0;
    // Set before the wait is broken off, so that archreq_execute sees the new state as soon as the
    // wait returns.
    req->run_state = ARCHREQ_CANCELLED;
    ArdpNet* net = ardp_net();
    if (net->is_blocking()) net->cancel_blocking();
    return 0;
}

// The result points into the link's own name or at a constant, so it lasts no longer than the link
// and must not be freed.
const char* archreq_link_path(const pf_link* link) {
    const char* hsoname = link->hsoname ? link->hsoname : "";
    if (link->target && std::strcmp(link->target, "EXTERNAL") == 0) return hsoname;
    if (archie_host_name(link)) {
        // A name that ends before its host has no host and no path.
        if (std::strlen(hsoname) <= kHostStart) return "";
        // ARCHIE/HOST/a.edu/pub/x gives /pub/x, the leading slash included.
        const char* slash = std::strchr(hsoname + kHostStart, '/');
        return slash ? slash : "";
    }
    return hsoname;
}

char* archreq_link_host(const pf_link* link, char* buffer, size_t size) {
    if (!buffer || size == 0) return buffer;
    // The zero fill ends the text, as neither copy below writes a terminator when it cuts a long
    // host. At most size - 1 characters are kept.
    std::memset(buffer, 0, size);
    if (archie_host_name(link)) {
        if (std::strlen(link->hsoname) <= kHostStart) return buffer;
        const char* host = link->hsoname + kHostStart;
        // ARCHIE/HOST/a.edu/pub/x gives a.edu; without a later slash the rest of the name is the
        // host.
        size_t n = std::strcspn(host, "/");
        std::memcpy(buffer, host, n < size - 1 ? n : size - 1);
        return buffer;
    }
    if (link->host) std::strncpy(buffer, link->host, size - 1);
    return buffer;
}

// Orders by host, then by path, in plain byte order with case counting. Links whose target starts
// with E compare their stored host in full; the others go through a buffer and compare at most 99
// characters of it.
int archreq_compare_links(const pf_link* a, const pf_link* b) {
    char host_a[kHostSize], host_b[kHostSize];
    auto parts = [](const pf_link* l, char* buffer, const char** host, const char** path) {
        if (l->target && l->target[0] == 'E') {
            *host = l->host ? l->host : "";
            *path = l->hsoname ? l->hsoname : "";
        } else {
            *host = archreq_link_host(l, buffer, kHostSize);
            *path = archreq_link_path(l);
        }
    };
    const char *ha, *pa, *hb, *pb;
    parts(a, host_a, &ha, &pa);
    parts(b, host_b, &hb, &pb);
    if (int c = std::strcmp(ha, hb)) return c;
    return std::strcmp(pa, pb);
}
