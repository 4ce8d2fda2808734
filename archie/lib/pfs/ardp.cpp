// The ARDP client: request and packet records, sending with a window, the receive engine
// that orders, de-duplicates and completes replies, and retransmission with back-off.
#include "ardp.h"

#include <cstdlib>
#include <cstring>

#include "ardp_net.h"

// Makes request and reply over UDP dependable by numbering, acknowledging and resending packets.
// ardp_submit numbers the packets, finds the peer, puts the request on the active list and sends;
// ardp_wait then calls ardp_poll, which reads waiting datagrams through receive_one and resends
// overdue requests. An answered or failed request moves to the completed list, where ardp_wait
// collects it. One poll serves all active requests, so a wait for one may finish another, which
// stays on the completed list until its own wait. A positive status is an error code.
int ardp_socket = -1;
uint16_t ardp_default_port = 0;
ardp_request* ardp_active_list = nullptr;
ardp_request* ardp_completed_list = nullptr;
uint16_t ardp_last_conn_id = 0;
ardp_packet* ardp_ack_packet = nullptr;
int ardp_default_timeout = 4;
int ardp_default_retries = 4;
int ardp_default_priority = 0;
void (*ardp_auth_release)(void* auth) = nullptr;

namespace {
const char kFile[] = "lib\\pfs\\ardp";

// Released records are chained here through their next pointer for reuse and do not go back to the
// heap. The stats count records obtained from malloc and records now handed out.
template <class T>
struct FreeList {
    T* first = nullptr;
    pf_alloc_stats stats = {0, 0};
};
FreeList<ardp_packet> g_packets;
FreeList<ardp_request> g_requests;

uint16_t get16(const char* p) {
    // The casts stop octets of 0x80 and above from being sign-extended. The octets 0x01 0x2C give
    // 300.
    return static_cast<uint16_t>((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
}
void put16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v >> 8);
    p[1] = static_cast<char>(v & 0xff);
}
// Lays the value out high octet first in memory whatever the machine's order: 1525 is stored as 05
// F5.
uint16_t to_net16(uint16_t v) {
    char b[2];
    put16(b, v);
    uint16_t r;
    std::memcpy(&r, b, 2);
    return r;
}

bool same_peer(const ardp_sockaddr& a, const ardp_sockaddr& b) {
    return a.sin_addr == b.sin_addr && a.sin_port == b.sin_port;
}

bool on_list(const ardp_request* list, const ardp_request* r) {
    for (; list; list = list->next)
        if (list == r) return true;
    return false;
}

void move_to_completed(ardp_request* r) {
    if (on_list(ardp_active_list, r)) pf_list_remove(ardp_active_list, r);
    pf_list_append(ardp_completed_list, r);
}

void fail_request(ardp_request* r, int code) {
    // A positive code is what makes ardp_wait return the request as failed.
    r->status = static_cast<int16_t>(code);
    move_to_completed(r);
}

void reset_timer(ardp_request* r) {
    // Undoes the doubling done by retries. A longer wait asked for by the server wins: with a
    // timeout of 4, a server wait of 30 gives 30, and one of 2 leaves 4.
    r->adjusted_timeout = r->timeout;
    if (r->server_wait > r->adjusted_timeout.tv_sec) {
        r->adjusted_timeout.tv_sec = r->server_wait;
        r->adjusted_timeout.tv_usec = 0;
    }
}

int active_count() {
    int n = 0;
    for (ardp_request* r = ardp_active_list; r; r = r->next) ++n;
    return n;
}

void free_packets_after(ardp_request* r, ardp_packet* last) {
    // The packet given must be on the received list; it stays, and everything behind it goes.
    while (last->next) {
        ardp_packet* p = last->next;
        pf_list_remove(r->received, p);
        ardp_packet_free(p);
    }
}
}  // namespace

// ---- Records ----

ardp_packet* ardp_packet_alloc() {
    ardp_packet* p = g_packets.first;
    if (p) {
        g_packets.first = p->next;
    } else {
        p = static_cast<ardp_packet*>(std::malloc(sizeof(ardp_packet)));
        if (!p) return nullptr;
        ++g_packets.stats.allocated;
    }
    ++g_packets.stats.in_use;
    std::memset(p, 0, sizeof *p);
    // The text starts behind spare room, so a header can later be put in front without moving the
    // text.
    p->start = p->text = p->io_pos = p->data + ARDP_HEADER_ROOM;
    return p;
}

// The packet must already be off any list, because its links are overwritten here.
void ardp_packet_free(ardp_packet* p) {
    if (!p) return;
    p->previous = nullptr;
    p->next = g_packets.first;
    g_packets.first = p;
    --g_packets.stats.in_use;
}

void ardp_packet_free_chain(ardp_packet* p) {
    while (p) {
        // Read first, since releasing the packet reuses its next pointer.
        ardp_packet* next = p->next;
        ardp_packet_free(p);
        p = next;
    }
}

ardp_request* ardp_request_alloc() {
    ardp_request* r = g_requests.first;
    if (r) {
        g_requests.first = r->next;
    } else {
        r = static_cast<ardp_request*>(std::malloc(sizeof(ardp_request)));
        if (!r) return nullptr;
        ++g_requests.stats.allocated;
    }
    ++g_requests.stats.in_use;
    std::memset(r, 0, sizeof *r);
    // ardp_wait refuses a request in this state; only ardp_submit makes it active.
    r->status = ARDP_STATUS_NOSTART;
    r->timeout.tv_sec = ardp_default_timeout;
    r->adjusted_timeout = r->timeout;
    r->retries = r->retries_left = static_cast<uint16_t>(ardp_default_retries);
    return r;
}

void ardp_request_free(ardp_request* r) {
    if (!r) return;
    // Putting a record on the free list twice would tie the list into a loop, so the status marks
    // released ones.
    if (r->status == ARDP_STATUS_FREE) {
        pf_internal_error(kFile, __LINE__, "ardp_request_free: request already released");
        return;
    }
    // A request released while still on a list would leave that list pointing at it.
    if (on_list(ardp_active_list, r)) pf_list_remove(ardp_active_list, r);
    if (on_list(ardp_completed_list, r)) pf_list_remove(ardp_completed_list, r);
    ardp_packet_free_chain(r->received);
    ardp_packet_free_chain(r->to_send);
    ardp_packet_free_chain(r->sent);
    if (r->auth && ardp_auth_release) ardp_auth_release(r->auth);
    r->auth = nullptr;
    // The reply and the complete_through pointer refer to packets of the received list, so they
    // are cleared and not freed separately.
    r->received = r->to_send = r->sent = r->reply = r->complete_through = nullptr;
    r->status = ARDP_STATUS_FREE;
    r->previous = nullptr;
    r->next = g_requests.first;
    g_requests.first = r;
    --g_requests.stats.in_use;
}

pf_alloc_stats ardp_packet_stats() { return g_packets.stats; }
pf_alloc_stats ardp_request_stats() { return g_requests.stats; }

// ---- Port and identifiers ----

int ardp_open_port() {
    ArdpNet* net = ardp_net();
    uint16_t port = net->service_port("dirsrv", "udp");
    // The fallback for when the services database has no dirsrv entry; ports are kept in network
    // order.
    ardp_default_port = port ? port : to_net16(1525);
    int s = net->open_udp();
    if (s < 0) {
        pf_errno = 2;
        return 2;
    }
    // Only a port in use leads to the next try: with 901 and 902 taken, 903 is bound.
    for (uint16_t p = 901; p <= 920; ++p) {
        int r = net->bind_local(s, p);
        if (r != ARDP_BIND_IN_USE) break;  // bound, or failed for another reason: left unbound
    }
    ardp_socket = s;
    return 0;
}

uint16_t ardp_next_conn_id() {
    if (ardp_last_conn_id == 0) ardp_last_conn_id = static_cast<uint16_t>(ardp_net()->random_seed());
    // Zero is skipped on wrap-around, 65535 being followed by 1, because receive_one reads id 0 as
    // no id given.
    if (++ardp_last_conn_id == 0) ++ardp_last_conn_id;
    return to_net16(ardp_last_conn_id);
}

void ardp_fail_active(int code) {
    while (ardp_active_list) fail_request(ardp_active_list, code);
    pf_errno = static_cast<int16_t>(code);
}

// ---- Sending ----

int ardp_build_header(ardp_request* r) {
    bool prio = r->priority != 0 || ardp_default_priority != 0;
    // The plain header has 9 octets; a priority adds 6.
    int hl = prio ? 15 : 9;
    for (ardp_packet* p = r->sent; p; p = p->next) {
        // Packets get their numbers in ardp_submit; one without a number cannot be sent as data.
        if (p->seq == 0) return 8;
        // The header may be built again for a resend, so the old one's size is taken off. A text
        // of 100 becomes 109, and after a second build it is still 109.
        int old = static_cast<int>(p->text - p->start);
        p->start = p->text - hl;
        p->length = static_cast<int16_t>(p->length + hl - old);
        char* h = p->start;
        h[0] = static_cast<char>(hl);
        // The id is already in network order and is copied as it stands.
        std::memcpy(h + 1, &r->conn_id, 2);
        put16(h + 3, static_cast<uint16_t>(p->seq));
        put16(h + 5, r->sent_total);
        // Acknowledges the reply packets received so far, which is why receive_one rebuilds the
        // headers when that number grows.
        put16(h + 7, static_cast<uint16_t>(r->received_through));
        if (prio) {
            // Octets 9 to 12 are cleared first, so of them only octet 11 is set; the priority
            // fills 13 and 14.
            std::memset(h + 9, 0, 4);
            h[11] = 2;
            put16(h + 13, static_cast<uint16_t>(r->priority ? r->priority : ardp_default_priority));
        }
    }
    return 0;
}

int ardp_transmit(ardp_request* r, int window) {
    ArdpNet* net = ardp_net();
    // The peer has everything, so only a bare acknowledgement goes out. Its packet is allocated
    // once and reused for all requests, with the id and the received number filled in each time.
    if (r->sent_total <= r->peer_received_through) {
        if (!ardp_ack_packet) {
            ardp_ack_packet = ardp_packet_alloc();
            if (!ardp_ack_packet) return 4;
            ardp_ack_packet->start = ardp_ack_packet->text - 9;
            ardp_ack_packet->length = 9;
            std::memset(ardp_ack_packet->start, 0, 9);
            ardp_ack_packet->start[0] = 9;
        }
        char* h = ardp_ack_packet->start;
        std::memcpy(h + 1, &r->conn_id, 2);
        put16(h + 7, static_cast<uint16_t>(r->received_through));
        int n = net->send_to(ardp_socket, h, 9, &r->peer);
        return n < 9 ? 4 : 0;
    }
    for (ardp_packet* p = r->sent; p; p = p->next) {
        // The list is in number order, so the first packet beyond the window ends the loop. With 4
        // acknowledged and a window of 16, packets 5 to 20 are sent; a window of 0 sets no limit.
        if (window && p->seq > r->peer_received_through + window) break;
        if (p->seq != 0 && p->seq <= r->peer_received_through) continue;
        int n = net->send_to(ardp_socket, p->start, p->length, &r->peer);
        if (n < p->length) return 4;
    }
    return 0;
}

int ardp_submit(ardp_request* r, const char* server, ardp_sockaddr* addr, int16_t ttwait) {
    pf_clear_error();
    // The socket is opened by the first request and then shared by later ones.
    if (ardp_socket < 0) {
        int e = ardp_open_port();
        if (e) return e;
    }
    if (r->status == ARDP_STATUS_FREE) return pf_internal_error(kFile, __LINE__, "ardp_submit: request was released");

    // Moves the packets to the sent list in order, numbered from 1 for a new request, and keeps
    // them there for resending.
    while (ardp_packet* p = r->to_send) {
        pf_list_remove(r->to_send, p);
        p->seq = static_cast<int16_t>(++r->sent_total);
        pf_list_append(r->sent, p);
    }
    r->conn_id = ardp_next_conn_id();

    ArdpNet* net = ardp_net();
    // A caller that already knows the address skips the name lookup.
    if (addr && addr->sin_addr != 0) {
        r->peer = *addr;
    } else {
        if (!server || !*server) {
            pf_errno = 3;
            return 3;
        }
        char name[400];
        size_t len = std::strlen(server);
        if (len >= sizeof name) {  // a name that does not fit resolves to nothing
            pf_errno = 3;
            return 3;
        }
        std::memcpy(name, server, len + 1);
        // A port may follow the name in parentheses: archie.au(1525) resolves archie.au and uses
        // port 1525. A number outside 1 to 65535 is ignored and the default port applies below.
        if (char* paren = std::strchr(name, '(')) {
            char* end = nullptr;
            long port = std::strtol(paren + 1, &end, 10);
            if (end != paren + 1 && port >= 1 && port <= 65535) r->peer.sin_port = to_net16(static_cast<uint16_t>(port));
            *paren = '\0';
        }
        uint32_t a = 0;
        if (!net->resolve_host(name, &a)) {
            a = net->dotted_address(name);
            if (a == ARDP_NO_ADDRESS) {
                pf_errno = 3;
                return 3;
            }
        }
        r->peer.sin_family = 2;
        r->peer.sin_addr = a;
    }
    if (r->peer.sin_port == 0) r->peer.sin_port = ardp_default_port;
    // Hands the resolved address back, so the caller can pass it next time and avoid the lookup.
    if (addr && addr->sin_addr == 0) *addr = r->peer;

    if (ardp_build_header(r)) {
        pf_errno = 8;
        return 8;
    }
    r->status = ARDP_STATUS_ACTIVE;
    // The request must be on the active list before polling, since receive_one matches replies
    // against that list only.
    pf_list_append(ardp_active_list, r);
    r->deadline.tv_sec = net->calendar_second() + r->adjusted_timeout.tv_sec;
    r->deadline.tv_usec = 0;
    // The result is not needed: a packet that could not be sent goes out again when the deadline
    // passes.
    ardp_transmit(r, ARDP_WINDOW);
    return ardp_wait(r, ttwait);
}

int ardp_wait(ardp_request* r, int16_t ttwait) {
    // Zero polls once and a negative value waits until the request ends; a positive limit is
    // refused.
    if (ttwait > 0) return 11;
    pf_clear_error();
    if (r->status == ARDP_STATUS_FREE) return pf_internal_error(kFile, __LINE__, "ardp_wait: request was released");
    if (r->status == ARDP_STATUS_NOSTART) {
        pf_errno = 8;
        return 8;
    }
    for (;;) {
        ardp_poll();
        if (r->status == ARDP_STATUS_COMPLETE || r->status > 0) {
            // Off both lists, the request is left to the caller, who releases it with
            // ardp_request_free.
            if (on_list(ardp_completed_list, r)) pf_list_remove(ardp_completed_list, r);
            if (r->status == ARDP_STATUS_COMPLETE) return 0;
            pf_errno = r->status;
            return r->status;
        }
        // Not finished yet; the request stays active and the caller may wait on it again.
        if (ttwait == 0) return -1;
        // A wait that times out is no error here: the next ardp_poll does the resending.
        if (ardp_net()->wait_readable(ardp_socket, &r->adjusted_timeout) < 0) {
            pf_errno = 5;
            return 5;
        }
    }
}

// ---- Receiving ----

namespace {

// Handles one datagram; returns true when it completed a request.
bool receive_one(ardp_packet* pkt, const ardp_sockaddr& from, uint16_t* last_id) {
    // The packet is either released or put on a request's received list, so ardp_poll must not
    // touch it afterwards.
    int n = pkt->length;
    const char* d = pkt->data;
    // The first octet is the header's length; an empty datagram gives -1 and is dropped below.
    int hl = n >= 1 ? static_cast<unsigned char>(d[0]) : -1;
    if (hl > 31) {
        ardp_packet_free(pkt);
        // With no usable id, the datagram can be blamed on a request only if exactly one is active
        // and its peer sent it.
        if (active_count() == 1 && same_peer(ardp_active_list->peer, from)) fail_request(ardp_active_list, 7);
        return false;
    }
    // A datagram shorter than its own header would be read from stale octets.
    if (hl < 0 || n < hl) {
        ardp_packet_free(pkt);
        return false;
    }
    uint16_t id = 0;
    if (hl >= 3) std::memcpy(&id, d + 1, 2);
    // A datagram without an id belongs to the request last matched in this poll.
    uint16_t use = id ? id : *last_id;
    ardp_request* r = nullptr;
    if (use == 0) {
        ardp_packet_free(pkt);
        if (active_count() == 1 && same_peer(ardp_active_list->peer, from)) fail_request(ardp_active_list, 7);
        return false;
    }
    for (ardp_request* a = ardp_active_list; a; a = a->next)
        if (a->conn_id == use) r = a;
    // Replies come only from the peer the request went to.
    if (!r || !same_peer(r->peer, from)) {
        ardp_packet_free(pkt);
        return false;
    }
    if (id) *last_id = id;

    // A header too short for a number, under 5 octets, means a reply of one packet, number 1 of 1.
    int16_t seq = 1;
    int16_t total = r->reply_total;
    if (hl >= 5) {
        seq = static_cast<int16_t>(get16(d + 3));
        if (hl >= 7) {
            int16_t t = static_cast<int16_t>(get16(d + 5));
            // Zero means the total is not stated, and the one known so far stands.
            if (t != 0) total = t;
        }
    } else {
        total = 1;
    }
    // Numbers below 0, or above a known total, cannot belong to the reply.
    if (seq < 0 || total < 0 || (total > 0 && seq > total)) {
        ardp_packet_free(pkt);
        return false;
    }
    r->reply_total = total;
    if (hl >= 9) {
        uint16_t rt = get16(d + 7);
        // Only moves forward, so a datagram that arrives late cannot take back an acknowledgement.
        if (rt > r->peer_received_through) r->peer_received_through = rt;
    }
    ArdpNet* net = ardp_net();
    if (hl >= 11) {
        uint16_t wait = get16(d + 9);
        // A zero wait matters only when it lifts an earlier one; otherwise the timer and the
        // retries are left alone.
        if (wait != 0 || r->server_wait != 0) {
            r->server_wait = wait;
            reset_timer(r);
            r->deadline.tv_sec = net->calendar_second() + r->adjusted_timeout.tv_sec;
            r->retries_left = r->retries;
        }
    }
    if (hl >= 12) {
        unsigned char flags = static_cast<unsigned char>(d[11]);
        // Asks for an acknowledgement, which is sent when the reply is complete.
        if (flags & 0x80) r->status = ARDP_STATUS_ACKPEND;
        // A length of -1 marks a packet that counts in the numbering but is dropped once the run
        // has passed it.
        if (flags & 0x40) pkt->length = -1;
    }
    if (hl >= 13) {
        unsigned char option = static_cast<unsigned char>(d[12]);
        const unsigned char* od = reinterpret_cast<const unsigned char*>(d) + 13;
        int room = hl - 13;  // option data stays inside the header
        switch (option) {
        case 1:
            fail_request(r, 10);
            ardp_packet_free(pkt);
            return false;
        case 2:
            // Unlike the update above, this may also lower the number, so that packets are sent
            // again from there.
            if (hl >= 9) r->peer_received_through = get16(d + 7);
            break;
        case 4:
            // Four octets of address and two of port, copied in network order. The request is sent
            // to the new peer, and later replies must come from there.
            if (room >= 6) {
                std::memcpy(&r->peer.sin_addr, od, 4);
                std::memcpy(&r->peer.sin_port, od + 4, 2);
                ardp_transmit(r, ARDP_WINDOW);
            }
            break;
        case 254: {
            if (room < 1) break;
            unsigned char f = od[0];
            int at = 1;
            // Each field is present only if its flag is set, so the offset moves along. With both
            // flags, the queue position is in octets 1 and 2 and the service time takes 3 to 6, of
            // which the last two are used.
            if (f & 0x01) {
                if (room < at + 2) break;
                r->queue_position = static_cast<uint16_t>((od[at] << 8) | od[at + 1]);
                at += 2;
            }
            if (f & 0x02) {
                if (room < at + 4) break;
                r->service_time = static_cast<uint16_t>((od[at + 2] << 8) | od[at + 3]);
            }
            break;
        }
        default:
            break;
        }
    }
    // Number 0 carries no data; its acknowledgement, wait and options have been applied by now.
    if (seq == 0) {
        ardp_packet_free(pkt);
        return false;
    }
    pkt->seq = seq;
    pkt->start = pkt->data + hl;
    pkt->text = pkt->io_pos = pkt->start;
    if (pkt->length != -1) pkt->length = static_cast<int16_t>(pkt->length - hl);

    // Into the received list, in number order, without duplicates.
    if (r->complete_through && seq <= r->received_through) {
        ardp_packet_free(pkt);
        return false;
    }
    ardp_packet* after = nullptr;  // insert behind this one; null = at the head
    if (r->received) {
        // Searches from the tail, where a packet that arrives in order finds its place at once.
        // The previous pointers run in a circle, hence the stop at the head.
        for (ardp_packet* q = r->received->previous;; q = q->previous) {
            if (q->seq == seq) {
                ardp_packet_free(pkt);
                return false;
            }
            if (q->seq < seq) {
                after = q;
                break;
            }
            if (q == r->received) break;
        }
    }
    if (!after) {
        pkt->next = r->received;
        // The head's previous pointer must name the tail; a packet alone on the list points to
        // itself.
        pkt->previous = r->received ? r->received->previous : pkt;
        if (r->received) r->received->previous = pkt;
        r->received = pkt;
    } else {
        pkt->next = after->next;
        pkt->previous = after;
        if (after->next)
            after->next->previous = pkt;
        else
            r->received->previous = pkt;
        after->next = pkt;
    }

    bool advanced = false;
    if (seq == 1) {
        r->complete_through = pkt;
        r->received_through = 1;
        advanced = true;
    }
    // Moves over all packets that now follow without a gap: with 1 and 3 held, the arrival of 2
    // advances to 3.
    while (r->complete_through && r->complete_through->next &&
           r->complete_through->next->seq == r->complete_through->seq + 1 &&
           (r->reply_total <= 0 || r->complete_through->seq < r->reply_total)) {
        ardp_packet* old = r->complete_through;
        r->complete_through = old->next;
        r->received_through = r->complete_through->seq;
        if (old->length == -1) {
            pf_list_remove(r->received, old);
            ardp_packet_free(old);
        }
        advanced = true;
    }
    if (advanced) {
        // Resent packets must carry the new acknowledgement, and progress earns the full number of
        // retries again.
        ardp_build_header(r);
        reset_timer(r);
        r->retries_left = r->retries;
    }
    // There is a gap when packets are held beyond the unbroken run, or when packet 1 is still
    // missing.
    bool gap = r->complete_through ? r->complete_through->next != nullptr : r->received != nullptr;
    if (gap && r->status == ARDP_STATUS_ACTIVE) r->status = ARDP_STATUS_GAPS;
    if (!gap && r->status == ARDP_STATUS_GAPS) r->status = ARDP_STATUS_ACTIVE;

    if (r->complete_through && r->reply_total > 0 && r->complete_through->seq >= r->reply_total) {
        // A total that shrank leaves packets above it: they are not part of the reply.
        ardp_packet* last = r->complete_through;
        while (last != r->received && last->seq > r->reply_total) last = last->previous;
        free_packets_after(r, last);
        r->complete_through = last;
        r->received_through = last->seq;
        // Must come before the status changes, which would lose the request for an
        // acknowledgement.
        if (r->status == ARDP_STATUS_ACKPEND) ardp_transmit(r, ARDP_WINDOW);
        r->status = ARDP_STATUS_COMPLETE;
        // The reply is the received list itself, so its packets are released with the request.
        r->reply = r->received;
        move_to_completed(r);
        return true;
    }
    return false;
}

}  // namespace

void ardp_poll() {
    ArdpNet* net = ardp_net();
    uint16_t last_id = 0;
    const ardp_timeval zero = {0, 0};
    for (;;) {
        // The zero time-out makes this a check, not a wait.
        int ready = net->wait_readable(ardp_socket, &zero);
        if (ready == 0) break;
        if (ready < 0) {
            // All active requests share the socket, so its failure ends every one of them.
            ardp_fail_active(5);
            return;
        }
        ardp_packet* pkt = ardp_packet_alloc();
        if (!pkt) return;
        // A received datagram has its header at the very start of the data, without the spare room
        // used for sending.
        pkt->start = pkt->data;
        ardp_sockaddr from = {};
        int n = net->recv_from(ardp_socket, pkt->data, ARDP_MAX_DATAGRAM, &from);
        if (n == ARDP_RECV_OVERSIZED) {  // longer than any ARDP datagram: dropped in both builds
            ardp_packet_free(pkt);
            continue;
        }
        if (n < 0) {
            ardp_packet_free(pkt);
            ardp_fail_active(6);
            return;
        }
        pkt->length = static_cast<int16_t>(n);
        pkt->data[n] = '\0';
        // Stops at the first completed request; datagrams still queued are left for the next poll.
        if (receive_one(pkt, from, &last_id)) return;
    }

    // Time-outs, in whole seconds.
    int32_t now = net->calendar_second();
    for (ardp_request* r = ardp_active_list; r;) {
        ardp_request* next = r->next;
        // A deadline of 0 means that the request has no time-out.
        if (r->deadline.tv_sec != 0 && r->deadline.tv_sec <= now) {
            if (r->retries_left != 0) {
                --r->retries_left;
                // Each retry doubles the wait. With a timeout of 4 and 4 retries, resends fall due
                // 4, 12, 28 and 60 seconds after the start, and the request fails at 124.
                r->adjusted_timeout.tv_sec *= 2;
                r->adjusted_timeout.tv_usec *= 2;
                r->deadline.tv_sec = now + r->adjusted_timeout.tv_sec;
                ardp_transmit(r, ARDP_WINDOW);
            } else {
                fail_request(r, 9);
                // One failure ends the pass; other overdue requests are handled by the next poll.
                return;
            }
        }
        r = next;
    }
}
