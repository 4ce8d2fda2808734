// The directory query: the listing request, the reply read line by line, forwarding,
// union links listed by further requests and the name pass, synchronous or resumable.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "pf_io.h"
#include "pf_match.h"
#include "pf_vdir.h"

namespace {
// Runs a directory query as a small state machine whose state lives in dir->query, so an
// asynchronous call can return while a reply is outstanding and a later call can go on from there.
// Each round sends or awaits one request, reads its lines into the directory's links and union
// links, and then decides whether another listing is needed. A forwarding or a union link points
// the query at a new host and object and goes back to waiting. When no listing is left, links may
// be filtered by name, and the state is freed on success and on error alike.
const char kFile[] = "lib\\pfs\\p_get_vdir";
const int kWord = 1185;  // 1184 characters and the NUL

enum Step { WAIT, END_OF_REPLY, DONE, DONE_AS_IS };

bool begins(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

bool names_a_listing(const pf_filter* f) { return f->type == FIL_DIRECTORY || f->type == FIL_HIERARCHY; }

// Takes ownership of the string and frees the one held before, if the query owned it. Null means
// no name to match, so set_components(q, nullptr) is also the way to release it.
void set_components(pf_vdir_query* q, char* owned) {
    if (q->components_owned) stcopy_free(q->components);
    q->components = owned;
    q->components_owned = owned != nullptr;
}

// Without with_request the request is left alone, for when the transport still holds it. The
// caller's link and acomp list are not freed here.
void free_query(pf_vdir* dir, bool with_request) {
    pf_vdir_query* q = dir->query;
    if (!q) return;
    if (with_request) ardp_request_free(q->request);
    set_components(q, nullptr);
    std::free(q);
    dir->query = nullptr;
}

// Ends the query with an error; links collected so far stay.
int fail(pf_vdir* dir, int code) {
    free_query(dir, true);
    dir->status = static_cast<int16_t>(code);
    pf_errno = static_cast<int16_t>(code);
    return code;
}

void empty_directory(pf_vdir* dir) {
    pf_link_list_free(dir->links);
    pf_link_list_free(dir->ulinks);
    dir->links = dir->ulinks = nullptr;
}

// Each option is added with a leading '+', and the first one is cut off at the end: attributes and
// verify give "ATTRIBUTES+VERIFY". With none set, a quoted empty word keeps the LIST line's fields
// in place.
std::string options(const pf_vdir_query* q) {
    std::string s;
    int expand = q->flags & VDIR_F_EXPAND_MASK;
    if (q->flags & VDIR_F_ATTRIBUTES) s += "+ATTRIBUTES";
    if (expand == 7) s += "+EXPAND";
    if (expand == 3) s += "+LEXPAND";
    if (q->flags & VDIR_F_VERIFY) s += "+VERIFY";
    if (q->dlink->filters && q->dlink->filters->execution_location == FIL_SERVER) s += "+FILTER";
    return s.empty() ? "''" : s.substr(1);
}

// A listing request for dlink's host, from the status on; 0 or the code the query fails with.
int build_listing(pf_vdir* dir, pf_vdir_query* q) {
    dir->status = VDIR_PENDING;
    // The request of the previous round is released before its pointer is overwritten; otherwise
    // each further listing would leak one.
    ardp_request_free(q->request);
    q->request = p__req(q->dlink->host);
    if (!q->request) return pf_internal_error(kFile, __LINE__, "Out of memory!");
    ardp_request* req = q->request;
    if (q->flags & VDIR_F_MOTD) p__add_req(req, "PARAMETER GET MOTD\n");
    if (!(q->flags & VDIR_F_MOTD_ONLY)) {
        p__add_req(req, "DIRECTORY ASCII %'s\nLIST %s COMPONENTS", q->dlink->hsoname ? q->dlink->hsoname : "",
                   options(q).c_str());
        if (q->components) p__add_req(req, " %'s", q->components);
        // Further components follow the first as a path: "a" with the list b, c is sent as a/b/c.
        if (q->acomp_pending)
            for (pf_token* t = *q->acomp; t; t = t->next) p__add_req(req, "/%'s", t->text ? t->text : "");
        p__add_req(req, "\n");
    }
    pf_output out = {nullptr, req};
    // Sends the unbroken run of server-side listing filters at the cursor and leaves the cursor on
    // the first filter that is not one, where end_of_reply takes over.
    while (q->filter_cursor && q->filter_cursor->execution_location == FIL_SERVER && names_a_listing(q->filter_cursor)) {
        cl_qopri(&out, "FILTER");
        out_filt(&out, q->filter_cursor, 0);
        q->filter_cursor = q->filter_cursor->next;
    }
    // A request cut to fit its packet would ask for something else.
    if (req->text_overflow) return 255;
    return 0;
}

// A FORWARDED line: WAIT when the listing has gone to the new place, else an error.
int forward(pf_vdir* dir, pf_vdir_query* q, const char* line, Step* next) {
    // The count starts at 20 and is not reset for union links, so 20 forwardings are followed in
    // the whole query and the 21st gives 235.
    if (q->forwards_left-- <= 0) return 235;
    std::string hosttype(kWord, '\0'), host(kWord, '\0'), hsonametype(kWord, '\0'), hsoname(kWord, '\0');
    short version = 0, magic = 0;
    int n = qsscanf(line, "FORWARDED %!!s %'!!s %!!s %'!!s %d %d", &hosttype[0], kWord, &host[0], kWord,
                    &hsonametype[0], kWord, &hsoname[0], kWord, &version, &magic);
    // A word longer than the working buffers is refused, not cut.
    if (n == -2) return 252;
    // The host is the second word and the object name the fourth, hence the two thresholds.
    // Version and magic may be missing, but fewer than four words is a bad reply.
    if (n >= 2) q->dlink->host = stcopy(host.c_str(), q->dlink->host);
    if (n >= 4) q->dlink->hsoname = stcopy(hsoname.c_str(), q->dlink->hsoname);
    if (n < 4) return 252;
    ardp_request_free(q->request);
    // build_listing frees q->request too, so the pointer must be cleared to avoid a double free.
    q->request = nullptr;
    dir->status = 0;
    // The new host has not seen the filters sent to the old one, so they are sent again from the
    // first.
    q->filter_cursor = q->dlink->filters;
    if (int r = build_listing(dir, q)) return r;
    *next = WAIT;
    return 0;
}

// UNRESOLVED: the server resolved only some of the further components.
int unresolved(pf_vdir_query* q, const char* rest) {
    pf_token* got = pf_split_components(rest);
    int u = pf_token_count(got);
    int a = q->acomp ? pf_token_count(*q->acomp) : 0;
    // The server cannot leave more components unresolved than it was given.
    if (u > a) {
        pf_token_list_free(got);
        return 252;
    }
    if (u < a) {
        // With a = 3 and u = 1 the index is 1, the last component that was resolved; its text is
        // copied before the list holding it is freed.
        set_components(q, stcopy(pf_token_nth(*q->acomp, a - u - 1), nullptr));
        pf_token_list_free(*q->acomp);
        *q->acomp = got;
    } else {
        pf_token_list_free(got);
    }
    q->unresolved_seen = 1;
    return 0;
}

// The lines of a reply: the next step, or an error code.
int read_reply(pf_vdir* dir, pf_vdir_query* q, Step* next) {
    *next = END_OF_REPLY;
    q->unresolved_seen = 0;
    bool verify = (q->flags & VDIR_F_VERIFY) != 0;
    pf_input in;
    in_init_packets(q->request, &in);
    while (!in_eof(&in)) {
        const char* line = nullptr;
        const char* rest = nullptr;
        if (int r = in_line(&in, &line, &rest)) return r;
        const char* unresolved_rest = nullptr;
        if (line[0] == 'F' && begins(line, "FORWARDED")) {
            return forward(dir, q, line, next);
        } else if (line[0] == 'L' && begins(line, "LINK")) {
            if (verify) continue;
            // The old contents go only when the first LINK or NONE-FOUND line of the query
            // arrives. Later lines, including those from union listings, add to what is there.
            if (q->replies_seen++ == 0) empty_directory(dir);
            q->clink = nullptr;
            if (in_link(&in, line, rest, 0, &q->clink, nullptr)) return 252;
            pf_link* link = q->clink;
            q->clink = nullptr;
            bool listed = link->linktype == 'L' || link->linktype == 'I';
            // While further components are pending, the links belong to a later component, so
            // matching them against the first would drop good ones. Union links are kept whatever
            // their name.
            if (listed && !q->acomp_pending && q->components && pf_match_name(link->name, q->components) != 1) {
                pf_link_free(link);
                continue;
            }
            int r;
            if (listed) {
                r = vl_insert(link, dir, (q->flags & VDIR_F_NOSORT) ? 2 : 1);
            } else {
                r = ul_insert(link, dir, q->prev_ulink);
                // Moving the insertion point along keeps the union links of an expanded listing in
                // reply order, behind the link they came from.
                if (q->prev_ulink && (r == 0 || r == 26)) q->prev_ulink = link;
            }
            // A link no list took would be lost.
            if (r == 22 || r == 27) pf_link_free(link);
        } else if (line[0] == 'N' && begins(line, "NONE-FOUND")) {
            if (verify) continue;
            if (q->replies_seen++ == 0) empty_directory(dir);
        } else if (line[0] == 'U' && qsscanf(line, "UNRESOLVED %r", &unresolved_rest) == 1) {
            if (int r = unresolved(q, unresolved_rest)) return r;
        } else if (int r = scan_reply_error(line)) {
            return r;
        }
    }
    return 0;
}

// The end of a reply, up to the name pass: WAIT when a union link's listing went out,
// DONE for the name pass, DONE_AS_IS without it.
int end_of_reply(pf_vdir* dir, pf_vdir_query* q, Step* next) {
    *next = DONE_AS_IS;
    // With no UNRESOLVED line the whole path was resolved, so the last component becomes the name
    // to match: "a" with b, c leaves "c". The head's previous pointer leads to the tail.
    if (q->acomp_pending && !q->unresolved_seen) {
        pf_token* last = *q->acomp ? (*q->acomp)->previous : nullptr;
        set_components(q, last ? last->text : nullptr);
        // The text now belongs to the query, so it is detached before the token list is freed.
        if (last) last->text = nullptr;
        pf_token_list_free(*q->acomp);
        *q->acomp = nullptr;
        q->acomp_pending = 0;
    }
    bool verify = (q->flags & VDIR_F_VERIFY) != 0;
    bool find = (q->flags & VDIR_F_FIND) != 0;
    if (verify) return 0;
    // A find query stops at the first listing that yields links, unless filters are still waiting.
    if (find && dir->links && !q->filter_cursor) return 0;
    *next = DONE;
    bool expand = find || ((q->flags & VDIR_F_EXPAND_MASK) && !verify);
    for (;;) {
        pf_link* u = nullptr;
        if (expand)
            for (u = dir->ulinks; u && u->expanded != 0 && u->linktype == 'U'; u = u->next) {
            }
        if (u) {
            if (u->target && (std::strcmp(u->target, "DIRECTORY") == 0 || std::strcmp(u->target, "FILE") == 0)) {
                u->expanded = 1;
                // The links from this listing go in after u, and a failed request is then charged
                // to u instead of ending the query.
                q->expanding = q->prev_ulink = u;
                // dlink is the caller's own link, so its host and object name are changed to those
                // of the union link being listed.
                q->dlink->host = stcopy(u->host, q->dlink->host);
                q->dlink->hsoname = stcopy(u->hsoname, q->dlink->hsoname);
                q->acomp_pending = 0;
                if (int r = build_listing(dir, q)) return r;
                *next = WAIT;
                return 0;
            }
            u->expanded = -1;
        }
        pf_filter* f = q->filter_cursor;
        if (f && f->execution_location == FIL_CLIENT && names_a_listing(f)) {
            q->filter_cursor = f->next;
            continue;
        }
        return 0;
    }
}

void name_pass(pf_vdir* dir, const pf_vdir_query* q) {
    if (!q->components) return;
    for (pf_link* l = dir->links; l;) {
        // The successor is fetched first, since l may be freed below.
        pf_link* next = l->next;
        if ((l->linktype == 'L' || l->linktype == 'I') && pf_match_name(l->name, q->components) != 1) {
            pf_list_remove(dir->links, l);
            pf_link_free(l);
        }
        l = next;
    }
}
}  // namespace

int p_get_vdir(pf_link* dlink, const char* components, pf_vdir* dir, int32_t flags, pf_token** acomp) {
    pf_errno = 0;
    pf_vdir_query* q = nullptr;
    Step step = WAIT;
    // A pending query is resumed from its saved state; dlink, components and acomp are not looked
    // at again. Calling without VDIR_F_ASYNC turns the rest of the query into a blocking one.
    if (dir->status == VDIR_PENDING && dir->query) {
        q = dir->query;
        if (!(flags & VDIR_F_ASYNC)) q->flags &= ~VDIR_F_ASYNC;
    } else {
        q = static_cast<pf_vdir_query*>(std::calloc(1, sizeof(pf_vdir_query)));
        if (!q) return 255;
        // The link and the acomp list are kept by pointer, so both must outlive a pending query;
        // components is copied.
        q->dlink = dlink;
        q->flags = flags;
        q->acomp = acomp;
        q->forwards_left = 20;
        if (components && *components) set_components(q, stcopy(components, nullptr));
        // Filters replace name matching: components are dropped and acomp is not used. Clearing
        // these bits turns an expand value of 7 or 3 into 1, for which options() asks the server
        // for no expansion, though union links are still expanded here.
        if (dlink->filters) {
            q->flags &= ~0x0006;
            set_components(q, nullptr);
        }
        q->acomp_pending = acomp && *acomp && !dlink->filters;
        // Attached before the first request is built, so that fail() finds the query and frees it.
        dir->query = q;
        q->filter_cursor = dlink->filters;
        if (int r = build_listing(dir, q)) return fail(dir, r);
    }

    for (;;) {
        if (step == WAIT) {
            int16_t ttwait = (q->flags & VDIR_F_ASYNC) ? 0 : -1;
            ardp_request* req = q->request;
            // A resumed query usually has its request out already and must only wait; submitting
            // is for one not yet started.
            int r = req->status == ARDP_STATUS_NOSTART ? ardp_submit(req, q->dlink->host, nullptr, ttwait)
                                                       : ardp_wait(req, ttwait);
            if (r == -1 && (q->flags & VDIR_F_ASYNC)) return VDIR_PENDING;
            if (r != 0) {
                if (!q->expanding) return fail(dir, r);
                // A union link that cannot be listed is passed over.
                q->expanding->expanded = -1;
                step = END_OF_REPLY;
                continue;
            }
            r = read_reply(dir, q, &step);
            if (r) return fail(dir, r);
            continue;
        }
        if (step == END_OF_REPLY) {
            if (int r = end_of_reply(dir, q, &step)) return fail(dir, r);
            continue;
        }
        if (step == DONE) name_pass(dir, q);
        free_query(dir, true);
        dir->status = VDIR_COMPLETE;
        pf_errno = 0;
        return 0;
    }
}

void p_vdir_abandon(pf_vdir* dir) {
    pf_vdir_query* q = dir->query;
    if (!q) return;
    // A request that went out stays with the transport until its retries run out.
    bool sent = q->request && q->request->status != ARDP_STATUS_NOSTART;
    free_query(dir, !sent);
    dir->status = 0;
}
