// Prospero requests and the directory query: the request writer, the listing of one
// directory with forwarding and union links, and the collection of its links.
#ifndef PF_VDIR_H
#define PF_VDIR_H

#include <cstdint>

#include "ardp.h"
#include "pfs.h"

enum {
    VDIR_F_EXPAND_MASK = 0x0007,  // 3: +LEXPAND, 7: +EXPAND; nonzero: union links are listed
    VDIR_F_VERIFY = 0x0008,
    VDIR_F_FIND = 0x0010,
    VDIR_F_ATTRIBUTES = 0x0020,
    VDIR_F_NOSORT = 0x0040,
    VDIR_F_MOTD = 0x0080,
    VDIR_F_MOTD_ONLY = 0x0100,
    VDIR_F_ASYNC = 0x0200,
};

enum { VDIR_PENDING = -2, VDIR_COMPLETE = -1 };

struct pf_vdir_query;

// A directory: the caller owns it and zeroes it before a new query.
struct pf_vdir {
    pf_link* links;          // sorted (or in reply order); owned
    pf_link* ulinks;         // union links in insertion order; owned
    pf_vdir_query* query;    // the query under way, null when none
    int16_t status;          // VDIR_PENDING, VDIR_COMPLETE or an error code
};

// The state of one query; it lives exactly while the directory's status is VDIR_PENDING.
struct pf_vdir_query {
    pf_link* dlink;           // borrowed; forwarding and union listing replace its host and hsoname
    char* components;         // counted string, or null: every name
    int16_t components_owned;
    pf_token** acomp;         // the caller's further components, or null
    int32_t flags;
    int16_t forwards_left;
    int16_t replies_seen;
    int16_t acomp_pending;
    int16_t unresolved_seen;
    pf_link* clink;
    pf_link* expanding;       // the union link being listed, null for the first request
    pf_link* prev_ulink;
    ardp_request* request;
    pf_filter* filter_cursor;
};

// A new request to host with the VERSION and AUTHENTICATE lines written; null when none.
ardp_request* p__req(const char* host);
// Appends qsprintf-formatted text to the request's one packet; 0, or 255 when no packet can be
// had or the text did not fit (the request then carries text_overflow and must not be sent).
int p__add_req(ardp_request* req, const char* fmt, ...);
// The identity sent with every request: always "*unknown*".
pf_principal* pf_get_principal(int kind, const char* host);

// Lists one directory. 0 when the query ended, VDIR_PENDING while an asynchronous query
// waits for its reply (call again with the same dir), else the error code.
int p_get_vdir(pf_link* dlink, const char* components, pf_vdir* dir, int32_t flags, pf_token** acomp);
// Frees what a pending query holds except its request, which the transport keeps until it
// ends; for a caller that gives up on a query it cancelled.
void p_vdir_abandon(pf_vdir* dir);

// Links into dir: mode 0 same names need the same magic number, 1 replicas, 2 append.
int vl_insert(pf_link* link, pf_vdir* dir, int mode);
// Union links into dir, after prev (null: at the end).
int ul_insert(pf_link* link, pf_vdir* dir, pf_link* prev);
int vl_comp(const pf_link* a, const pf_link* b);
bool vl_equal(const pf_link* a, const pf_link* b);

#endif
