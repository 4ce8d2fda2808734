// The archie request layer: a search (server, string, match code, limits) as an
// asynchronous Prospero directory query with progress and cancelling, whose answer becomes
// one list of links sorted by host and path; the listing of one result directory; and the
// host and path of a result link.
#ifndef ARCHREQ_H
#define ARCHREQ_H

#include <cstddef>
#include <cstdint>

#include "archie/lib/pfs/pf_vdir.h"

// Posted to the progress window: wParam 0, lParam the value in its low word and the code
// (1 queue position, 2 service time, 3 seconds left) in its high word.
enum { WM_QUERYPROGRESS = 0x500 };

enum {
    ARCHREQ_ASYNC = 0x02,  // always set when a request runs
    ARCHREQ_MOTD = 0x80,   // also ask for the server's message of the day
};

enum { ARCHREQ_IDLE = 0, ARCHREQ_RUNNING = 1, ARCHREQ_CANCELLED = 255 };

// The host name a fresh request asks; the program always replaces it.
extern const char* archreq_default_server;

typedef int (*archreq_compare_fn)(const pf_link* a, const pf_link* b);

struct ARCHREQ_DATA {
    const char* server;
    const char* search_string;  // the caller's
    pf_filter* filters;         // handed to the query link; released at reset
    pf_link* directory_link;    // listed when the match code is 1; released at reset
    uint16_t max_hits;
    uint16_t max_matches;
    uint16_t max_hits_per_match;
    uint16_t offset;
    char match_code;            // a printable search code, or 1: list the directory link
    archreq_compare_fn compare;
    uint16_t flags;             // ARCHREQ_*
    pf_link* results;
    char* server_message;       // counted string
    uint16_t queue_position;
    uint16_t service_time;
    ardp_timeval deadline;
    int16_t socket;
    pf_vdir directory;
    pf_link* query_link;
    int16_t status;             // -2 under way, -1 done, positive: the error, 0 idle
};

struct ARCHREQ {
    ARCHREQ_DATA* data;
    int16_t run_state;          // ARCHREQ_IDLE, ARCHREQ_RUNNING, ARCHREQ_CANCELLED
    int16_t result;             // of the last run: 0, -2 (cancelled) or the error; -1 after reset
    int16_t last_queue_position;
    int16_t last_service_time;
    int16_t last_seconds_left;
    void* progress_window;      // null: no progress messages
    uint16_t progress_message;
};

ARCHREQ* archreq_alloc();
void archreq_reset(ARCHREQ* req);
void archreq_free(ARCHREQ* req);
int archreq_wait_async(ARCHREQ* req, uint16_t flags, void* window, uint16_t message);
int archreq_execute(ARCHREQ* req);
// The directory's links, handed to the caller, or null.
pf_link* archreq_relist(ARCHREQ* req, const pf_link* link, void* window, uint16_t message);
int archreq_cancel(ARCHREQ* req);
int archreq_run(ARCHREQ_DATA* data, uint16_t flags);
int archreq_compare_links(const pf_link* a, const pf_link* b);
// Two steps of a finished run: replicas spliced in behind their link, then the selection
// sort by the compare routine.
void archreq_flatten(pf_link** results);
void archreq_sort(pf_link** results, archreq_compare_fn compare);
const char* archreq_link_path(const pf_link* link);
char* archreq_link_host(const pf_link* link, char* buffer, size_t size);

#endif
