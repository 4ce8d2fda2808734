// Test stand-ins for the Prospero stack: a recorder on the internal-error hook, a capture of
// what the writers print, and a scripted socket and clock under ARDP.
#ifndef PFS_TEST_SUPPORT_H
#define PFS_TEST_SUPPORT_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "archie/lib/pfs/ardp_net.h"
#include "archie/lib/pfs/pf_io.h"
#include "archie/lib/pfs/pfs.h"

// Records every report to the internal-error hook while it lives.
struct HookRecorder {
    struct Report {
        std::string file;
        std::string text;
    };
    std::vector<Report> reports;
    HookRecorder();
    ~HookRecorder();
    bool saw(const std::string& text) const;
};

// Collects what the writers print through cl_qopri while it lives.
struct OutputCapture {
    std::string text;
    pf_output out;
    ardp_request* request;
    pf_qopri_fn previous;
    OutputCapture();
    ~OutputCapture();
};

// A scripted network: datagrams queued at fake times, sends recorded, a clock that select
// moves on. It installs itself as the ARDP seam and starts the transport afresh.
struct ArdpFake : ArdpNet {
    struct Datagram {
        long at_ms;
        std::string bytes;
        ardp_sockaddr from;
    };
    struct Sent {
        long at_ms;
        std::string bytes;
        ardp_sockaddr to;
    };

    long now_ms = 0;
    int32_t epoch = 1000000;  // calendar second at now_ms 0
    std::deque<Datagram> inbox;
    std::vector<Sent> sent;
    std::vector<uint16_t> bind_tries;
    std::vector<int> bind_results;  // per try; past its end: ARDP_BIND_OK
    bool socket_fails = false;
    int select_fails_at = -1;       // the n-th call of wait_readable fails
    int recv_fails_at = -1;
    int short_sends = 0;            // the next n sends go out short
    int selects = 0;
    int recvs = 0;
    uint32_t seed = 0x1233;
    uint16_t dirsrv = 0;            // network order; 0 = unknown service
    // Runs inside every wait that would block, as a blocking hook does; cancel_blocking from
    // it ends that wait at once with -1, before the clock moves.
    std::function<void()> in_wait;
    bool blocking = false;
    bool cancelled = false;
    std::vector<std::pair<std::string, uint32_t>> hosts;
    ardp_sockaddr server;           // where datagrams come from by default

    ArdpFake();
    ~ArdpFake() override;

    // Queues a datagram arriving at the given time (from the server unless said otherwise).
    void queue(long at_ms, const std::string& bytes);
    void queue_from(long at_ms, const std::string& bytes, const ardp_sockaddr& from);
    // Sends recorded so far, for the given destination port (host order; 0 = any).
    std::vector<Sent> sends_to(uint16_t port = 0) const;

    int open_udp() override;
    int bind_local(int s, uint16_t port) override;
    int send_to(int s, const void* data, int n, const ardp_sockaddr* to) override;
    int recv_from(int s, void* buf, int capacity, ardp_sockaddr* from) override;
    int wait_readable(int s, const ardp_timeval* limit) override;
    uint16_t service_port(const char* service, const char* proto) override;
    bool resolve_host(const char* name, uint32_t* addr) override;
    uint32_t dotted_address(const char* text) override;
    int32_t calendar_second() override;
    uint32_t random_seed() override;
    bool is_blocking() override;
    void cancel_blocking() override;
};

// A Prospero server on the fake network: each new request (a new connection identifier) is
// answered with the next reply of the script, a list of packet texts (none: silence). It
// answers from inside the waits, so synchronous queries get their replies as they wait.
struct ProsperoResponder {
    struct Request {
        std::string text;  // behind the header
        ardp_sockaddr to;
    };
    ArdpFake& net;
    std::deque<std::vector<std::string>> replies;
    std::vector<Request> requests;
    std::vector<uint16_t> ids;
    size_t seen = 0;

    explicit ProsperoResponder(ArdpFake& net);
    ~ProsperoResponder();
    // Queues a reply; a text longer than a packet is cut into packets of at most that size.
    void reply(const std::string& text, size_t packet = 1000);
    void silence();
    // Answers what was sent since the last call.
    void answer();
};

// Releases every request on the transport's lists and forgets its socket and identifiers.
void ardp_reset_module();

// Helpers for building datagrams.
ardp_sockaddr fake_addr(const char* dotted, uint16_t port);
std::string be16(unsigned v);
// A reply datagram: header of hl octets (9 by default) with the request's id, then text.
std::string reply_packet(uint16_t conn_id_net, int seq, int total, const std::string& text, int hl = 9,
                         unsigned rt = 0, unsigned wait = 0, unsigned flags = 0, unsigned option = 0,
                         const std::string& option_data = "");
// A request with one packet of the given text, ready for ardp_submit.
ardp_request* request_with_text(const std::string& text);
// The reply text of a completed request: its packets' texts joined.
std::string reply_text(const ardp_request* req);

#endif
