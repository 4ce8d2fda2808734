// Test stand-ins for the Prospero stack.
#include "PfsTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Replaces the Prospero library's error hook, output function and network, so that tests run
// without sockets or real delays. The hooks are plain functions and find their object through the
// two pointers here, so one HookRecorder and one OutputCapture can be active at a time. ArdpFake
// keeps the sent datagrams, an inbox sorted by arrival time and a simulated clock that
// wait_readable moves forward. ProsperoResponder runs inside those waits and queues scripted
// replies to the requests it finds among the sent datagrams.
HookRecorder* g_recorder = nullptr;
OutputCapture* g_capture = nullptr;

void record(const char* file, int, const char* text) {
    if (g_recorder) g_recorder->reports.push_back({file ? file : "", text ? text : ""});
}

int capture(pf_output* out, const char* fmt, ...) {
    // Output meant for another pf_output is refused with 255 and not recorded.
    if (!g_capture || out != &g_capture->out) return 255;
    va_list ap;
    va_start(ap, fmt);
    char buf[8192];
    vqsprint(buf, sizeof buf, fmt, ap);
    va_end(ap);
    g_capture->text += buf;
    return 0;
}
}  // namespace

HookRecorder::HookRecorder() {
    g_recorder = this;
    pf_internal_error_hook = record;
}

HookRecorder::~HookRecorder() {
    pf_internal_error_hook = nullptr;
    g_recorder = nullptr;
}

bool HookRecorder::saw(const std::string& text) const {
    return std::any_of(reports.begin(), reports.end(), [&](const Report& r) { return r.text == text; });
}

OutputCapture::OutputCapture() {
    request = ardp_request_alloc();
    out.req = nullptr;
    out.request = request;
    g_capture = this;
    // Saved before the replacement, so that the destructor can put it back.
    previous = cl_qopri;
    cl_qopri = capture;
}

OutputCapture::~OutputCapture() {
    g_capture = nullptr;
    cl_qopri = previous;
    ardp_request_free(request);
}

// ---- The scripted network ----

ardp_sockaddr fake_addr(const char* dotted, uint16_t port) {
    ardp_sockaddr a = {};
    a.sin_family = 2;
    unsigned b[4] = {0, 0, 0, 0};
    std::sscanf(dotted, "%u.%u.%u.%u", &b[0], &b[1], &b[2], &b[3]);
    // Copied byte by byte, so address and port are in network order on any machine: port 1525
    // becomes the bytes 05 F5.
    unsigned char bytes[4] = {static_cast<unsigned char>(b[0]), static_cast<unsigned char>(b[1]),
                              static_cast<unsigned char>(b[2]), static_cast<unsigned char>(b[3])};
    std::memcpy(&a.sin_addr, bytes, 4);
    unsigned char p[2] = {static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port & 0xff)};
    std::memcpy(&a.sin_port, p, 2);
    return a;
}

std::string be16(unsigned v) {
    return std::string{static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
}

// Lays out a header of hl bytes and puts the text right after it: length at 0, id at 1, sequence
// at 3, total at 5, rt at 7, wait at 9, flags at 11, option at 12 and its data from 13. Fields
// past hl are cut off, so hl = 9 ends the header after rt.
std::string reply_packet(uint16_t id, int seq, int total, const std::string& text, int hl, unsigned rt,
                         unsigned wait, unsigned flags, unsigned option, const std::string& option_data) {
    std::string h(static_cast<size_t>(hl > 0 ? hl : 0), '\0');
    if (hl > 0) h[0] = static_cast<char>(hl);
    auto put = [&](int at, const std::string& b) {
        for (size_t i = 0; i < b.size() && at + static_cast<int>(i) < hl; ++i) h[at + i] = b[i];
    };
    std::string idb(2, '\0');
    // The id keeps its bytes as given, unlike the big-endian fields, because answer() copies it
    // out of the request the same way.
    std::memcpy(&idb[0], &id, 2);
    put(1, idb);
    put(3, be16(static_cast<unsigned>(seq)));
    put(5, be16(static_cast<unsigned>(total)));
    put(7, be16(rt));
    put(9, be16(wait));
    if (hl > 11) h[11] = static_cast<char>(flags);
    if (hl > 12) h[12] = static_cast<char>(option);
    put(13, option_data);
    return h + text;
}

ardp_request* request_with_text(const std::string& text) {
    ardp_request* r = ardp_request_alloc();
    ardp_packet* p = ardp_packet_alloc();
    // The text has to fit in one packet's buffer; nothing is split here.
    std::memcpy(p->text, text.data(), text.size());
    p->length = static_cast<int16_t>(text.size());
    pf_list_append(r->to_send, p);
    return r;
}

std::string reply_text(const ardp_request* req) {
    std::string s;
    for (const ardp_packet* p = req->reply; p; p = p->next)
        if (p->length > 0) s.append(p->text, static_cast<size_t>(p->length));
    return s;
}

// Both loops free the list head until the list is empty, which relies on ardp_request_free
// unlinking the request. The settings are then put back, so one test's values don't reach the
// next.
void ardp_reset_module() {
    while (ardp_active_list) ardp_request_free(ardp_active_list);
    while (ardp_completed_list) ardp_request_free(ardp_completed_list);
    ardp_socket = -1;
    ardp_last_conn_id = 0;
    ardp_default_port = 0;
    ardp_default_timeout = 4;
    ardp_default_retries = 4;
    ardp_default_priority = 0;
}

ArdpFake::ArdpFake() {
    server = fake_addr("10.0.0.1", 1525);
    hosts.push_back({"archie.test", server.sin_addr});
    ardp_reset_module();
    ardp_set_net(this);
}

ArdpFake::~ArdpFake() {
    // Frees the requests while this object is still the network in use.
    ardp_reset_module();
    ardp_set_net(nullptr);
}

void ArdpFake::queue(long at_ms, const std::string& bytes) { queue_from(at_ms, bytes, server); }

void ArdpFake::queue_from(long at_ms, const std::string& bytes, const ardp_sockaddr& from) {
    Datagram d{at_ms, bytes, from};
    // upper_bound puts a datagram behind those with the same time, so equal arrivals keep their
    // queueing order.
    auto it = std::upper_bound(inbox.begin(), inbox.end(), at_ms,
                               [](long t, const Datagram& x) { return t < x.at_ms; });
    inbox.insert(it, d);
}

std::vector<ArdpFake::Sent> ArdpFake::sends_to(uint16_t port) const {
    std::vector<Sent> r;
    for (const Sent& s : sent) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&s.to.sin_port);
        // Compares the port through its network-order bytes; port 0 selects all datagrams.
        if (port == 0 || ((p[0] << 8) | p[1]) == port) r.push_back(s);
    }
    return r;
}

int ArdpFake::open_udp() { return socket_fails ? -1 : 7; }

int ArdpFake::bind_local(int, uint16_t port) {
    size_t i = bind_tries.size();
    bind_tries.push_back(port);
    // The n-th bind gets the n-th scripted result; once the script runs out, binds succeed.
    return i < bind_results.size() ? bind_results[i] : static_cast<int>(ARDP_BIND_OK);
}

int ArdpFake::send_to(int, const void* data, int n, const ardp_sockaddr* to) {
    sent.push_back({now_ms, std::string(static_cast<const char*>(data), static_cast<size_t>(n)), *to});
    // A short send is still recorded whole above; only the returned count is one too low.
    if (short_sends > 0) {
        --short_sends;
        return n - 1;
    }
    return n;
}

int ArdpFake::recv_from(int, void* buf, int capacity, ardp_sockaddr* from) {
    if (recvs++ == recv_fails_at) return -1;
    if (inbox.empty() || inbox.front().at_ms > now_ms) return -1;
    Datagram d = inbox.front();
    inbox.pop_front();
    *from = d.from;
    // The datagram has already left the inbox, so an oversized one is lost; the sender is filled
    // in but buf is not.
    if (static_cast<int>(d.bytes.size()) > capacity) return ARDP_RECV_OVERSIZED;
    std::memcpy(buf, d.bytes.data(), d.bytes.size());
    return static_cast<int>(d.bytes.size());
}

int ArdpFake::wait_readable(int, const ardp_timeval* limit) {
    if (selects++ == select_fails_at) return -1;
    // A datagram already due returns at once, without running in_wait or moving the clock.
    if (!inbox.empty() && inbox.front().at_ms <= now_ms) return 1;
    // No limit becomes a very long finite wait; a limit of 4 s and 500000 us gives 4500 ms.
    long wait = limit ? limit->tv_sec * 1000L + limit->tv_usec / 1000 : 1L << 30;
    if (wait > 0 && in_wait) {
        blocking = true;
        // Cleared first, so that only a cancel_blocking call made during this wait ends it with
        // -1.
        cancelled = false;
        in_wait();
        blocking = false;
        if (cancelled) {
            cancelled = false;
            return -1;
        }
    }
    // The inbox is checked again because in_wait may have queued something. From 1000 with a wait
    // of 4000, an arrival at 3000 sets the clock to 3000 and returns 1; with no arrival it goes to
    // 5000 and returns 0.
    if (!inbox.empty() && inbox.front().at_ms <= now_ms + wait) {
        now_ms = inbox.front().at_ms;
        return 1;
    }
    now_ms += wait;
    return 0;
}

uint16_t ArdpFake::service_port(const char* service, const char* proto) {
    return std::strcmp(service, "dirsrv") == 0 && std::strcmp(proto, "udp") == 0 ? dirsrv : 0;
}

bool ArdpFake::resolve_host(const char* name, uint32_t* addr) {
    for (auto& h : hosts)
        if (h.first == name) {
            *addr = h.second;
            return true;
        }
    return false;
}

uint32_t ArdpFake::dotted_address(const char* text) {
    unsigned b[4];
    char tail;
    if (std::sscanf(text, "%u.%u.%u.%u%c", &b[0], &b[1], &b[2], &b[3], &tail) != 4) return static_cast<uint32_t>(ARDP_NO_ADDRESS);
    return fake_addr(text, 0).sin_addr;
}

int32_t ArdpFake::calendar_second() { return epoch + static_cast<int32_t>(now_ms / 1000); }

uint32_t ArdpFake::random_seed() { return seed; }

bool ArdpFake::is_blocking() { return blocking; }

void ArdpFake::cancel_blocking() {
    if (blocking) cancelled = true;
}

// ---- The fake Prospero server ----

ProsperoResponder::ProsperoResponder(ArdpFake& n) : net(n) {
    // The callback holds this, so the destructor clears it; the ArdpFake must outlive the
    // responder.
    net.in_wait = [this] { answer(); };
}

ProsperoResponder::~ProsperoResponder() { net.in_wait = nullptr; }

void ProsperoResponder::reply(const std::string& text, size_t packet) {
    std::vector<std::string> packets;
    // 2500 characters at a packet size of 1000 give packets of 1000, 1000 and 500. The size must
    // not be 0, or the loop would not advance.
    for (size_t at = 0; at < text.size(); at += packet) packets.push_back(text.substr(at, packet));
    // An empty reply still sends one packet, unlike the empty list from silence(), which sends
    // none.
    if (packets.empty()) packets.push_back("");
    replies.push_back(packets);
}

void ProsperoResponder::silence() { replies.push_back({}); }

void ProsperoResponder::answer() {
    // seen is kept between waits, so each sent datagram is looked at once.
    for (; seen < net.sent.size(); ++seen) {
        const ArdpFake::Sent& s = net.sent[seen];
        if (s.bytes.size() < 9) continue;
        unsigned hl = static_cast<unsigned char>(s.bytes[0]);
        unsigned seq = (static_cast<unsigned char>(s.bytes[3]) << 8) | static_cast<unsigned char>(s.bytes[4]);
        uint16_t id;
        std::memcpy(&id, s.bytes.data() + 1, 2);
        // A resend uses up no script entry, so a request met with silence stays unanswered however
        // often it is repeated.
        if (seq == 0 || std::find(ids.begin(), ids.end(), id) != ids.end()) continue;  // acks, resends
        ids.push_back(id);
        requests.push_back({s.bytes.substr(hl), s.to});
        if (replies.empty()) continue;
        std::vector<std::string> packets = replies.front();
        replies.pop_front();
        // Packets are numbered from 1, come from the address the request went to and are due now,
        // so the wait in progress returns without moving the clock.
        for (size_t i = 0; i < packets.size(); ++i)
            net.queue_from(net.now_ms, reply_packet(id, static_cast<int>(i + 1), static_cast<int>(packets.size()), packets[i]),
                       s.to);
    }
}
