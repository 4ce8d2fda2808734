// The request writer: a new ARDP request with its header lines, and formatted text added
// to its one packet, which the object writers reach through pf_output_append.
#include <cstdarg>
#include <cstring>

#include "pf_io.h"
#include "pf_vdir.h"

namespace {
const char kFile[] = "lib\\pfs\\p__req";

void release_principal(void* auth) { pf_principal_free(static_cast<pf_principal*>(auth)); }

// The text goes where the packet's writing position is; the last byte stays a NUL.
int append(ardp_request* req, const char* fmt, va_list ap) {
    ardp_packet* p = req->to_send;
    if (!p) {
        p = ardp_packet_alloc();
        if (!p) return 255;
        pf_list_append(req->to_send, p);
    }
    int room = ARDP_PTXT_LEN - p->length;
    int need = vqsprint(p->io_pos, room, fmt, ap);  // NUL included
    if (need > room) {
        // Cut text would go out as a different request; the query refuses to send it.
        pf_assert_report(kFile, __LINE__, "ARDP_PTXT_LEN overflowed!");
        req->text_overflow = 1;
        p->length = static_cast<int16_t>(ARDP_PTXT_LEN - 1);
        p->io_pos = p->start + p->length;
        return 255;
    }
    p->length = static_cast<int16_t>(p->length + need - 1);
    p->io_pos = p->start + p->length;
    return 0;
}

int append_text(ardp_request* req, const char* text) { return p__add_req(req, "%s", text); }
}  // namespace

pf_principal* pf_get_principal(int, const char*) {
    pf_principal* p = pf_principal_alloc();
    if (!p) return nullptr;
    p->name = stcopy("*unknown*", nullptr);
    return p;
}

int p__add_req(ardp_request* req, const char* fmt, ...) {
    if (!req) return 255;
    va_list ap;
    va_start(ap, fmt);
    int r = append(req, fmt, ap);
    va_end(ap);
    return r;
}

ardp_request* p__req(const char* host) {
    // The writers print into requests through these two hooks.
    pf_output_append = append_text;
    ardp_auth_release = release_principal;
    ardp_request* req = ardp_request_alloc();
    if (!req) return nullptr;
    pf_principal* who = pf_get_principal(1, host);
    p__add_req(req, "VERSION %d %s", 5, "aI(b51)");
    p__add_req(req, "\nAUTHENTICATE '' UNAUTHENTICATED %'s", who && who->name ? who->name : "");
    for (pf_token* t = who ? who->names : nullptr; t; t = t->next) p__add_req(req, " %'s", t->text ? t->text : "");
    p__add_req(req, "\n");
    // Released with the request.
    req->auth = who;
    return req;
}
