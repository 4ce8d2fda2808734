// archie-search <server> <code> <limit> <string>: one search through the request layer, as
// the search form makes it (all three limits the same, offset 0, the message of the day
// asked for); prints "host path" a line in the layer's order, or the error text.
#include <cstdio>
#include <cstdlib>

#include "archie/archreq.h"

int main(int argc, char** argv) {
    if (argc != 5 || !argv[2][0]) {
        std::fprintf(stderr, "usage: archie-search <server> <code> <limit> <string>\n");
        return 2;
    }
    ARCHREQ* req = archreq_alloc();
    if (!req) return 1;
    ARCHREQ_DATA* d = req->data;
    d->server = argv[1];
    d->match_code = argv[2][0];
    d->max_hits = d->max_matches = d->max_hits_per_match = static_cast<uint16_t>(std::atoi(argv[3]));
    d->offset = 0;
    d->search_string = argv[4];
    int r = archreq_wait_async(req, ARCHREQ_MOTD, nullptr, 0);
    if (r != 0) {
        std::printf("%s\n", r > 0 ? pf_error_text(r) : "Cancelled");
        archreq_free(req);
        return 1;
    }
    char host[100];
    for (const pf_link* l = d->results; l; l = l->next)
        std::printf("%s %s\n", archreq_link_host(l, host, sizeof host), archreq_link_path(l));
    archreq_free(req);
    return 0;
}
