// The ARDP transport over the scripted fake network: headers, windows, ordering, duplicates,
// server options, time-outs and back-off, errors, and the checks on what arrives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archie/lib/pfs/ardp.h"
#include "PfsTestSupport.h"

namespace {
// Reads a 16-bit field with the high octet first. The casts stop an octet such as 0xff from being
// sign-extended where char is signed; octets 06 0b give 0x060b. Both octets must lie within the
// string.
unsigned u16(const std::string& s, size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

// A submitted one-packet request that does not wait.
ardp_request* submit(const std::string& text = "VERSION 5\n", const char* server = "archie.test") {
    ardp_request* r = request_with_text(text);
    // With a waiting time of 0, -1 means submitted and still pending. EXPECT is used because
    // ASSERT cannot return from a function that yields a value. The caller must release the
    // request.
    EXPECT_EQ(ardp_submit(r, server, nullptr, 0), -1);
    return r;
}
}  // namespace

TEST(ardp, RequestHeaderAndIdentifiers) {
    ArdpFake net;
    // The first identifier is the seed plus one, here 0xffff. The next increment wraps to 0 in 16
    // bits, so the second request shows what happens at the wrap.
    net.seed = 0xfffe;
    ardp_request* a = submit("hello");
    ASSERT_EQ(net.sent.size(), 1u);
    const std::string& d = net.sent[0].bytes;
    // Nine header octets and the five of "hello".
    ASSERT_EQ(d.size(), 14u);
    EXPECT_EQ(d[0], 9);
    EXPECT_EQ(u16(d, 1), 0xffffu);
    EXPECT_EQ(u16(d, 3), 1u);  // packet 1
    EXPECT_EQ(u16(d, 5), 1u);  // of 1
    // The received-through field is 0 because no reply packet has come yet.
    EXPECT_EQ(u16(d, 7), 0u);
    EXPECT_EQ(d.substr(9), "hello");
    EXPECT_EQ(net.sends_to(1525).size(), 1u);
    ardp_request* b = submit();
    EXPECT_EQ(u16(net.sent[1].bytes, 1), 1u);  // 0 is skipped
    EXPECT_EQ(a->status, ARDP_STATUS_ACTIVE);
    ardp_request_free(a);
    ardp_request_free(b);
}

TEST(ardp, PriorityHeader) {
    ArdpFake net;
    ardp_request* r = request_with_text("x");
    // A priority lengthens the header from 9 to 15 octets, so one octet of text makes a datagram
    // of 16. The priority itself sits in the last two header octets, 13 and 14, high octet first.
    r->priority = 0x1234;
    ardp_submit(r, "archie.test", nullptr, 0);
    const std::string& d = net.sent.at(0).bytes;
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0], 15);
    EXPECT_EQ(d[9], 0);
    EXPECT_EQ(d[10], 0);
    EXPECT_EQ(d[11], 2);
    EXPECT_EQ(d[12], 0);
    EXPECT_EQ(u16(d, 13), 0x1234u);
    ardp_request_free(r);
    // The default applies to a request that sets no priority of its own, and it brings the longer
    // header with it.
    ardp_default_priority = 7;
    r = submit();
    EXPECT_EQ(u16(net.sent.at(1).bytes, 13), 7u);
    ardp_request_free(r);
}

TEST(ardp, BindWalk) {
    struct Row {
        std::vector<int> results;
        size_t tries;
    } rows[] = {
        {{}, 1},
        {{ARDP_BIND_IN_USE, ARDP_BIND_IN_USE, ARDP_BIND_OK}, 3},
        {{ARDP_BIND_IN_USE, ARDP_BIND_FAILED}, 2},
        {std::vector<int>(25, ARDP_BIND_IN_USE), 20},
    };
    // Only a port in use moves the walk on to the next one; any other failure ends it. It also
    // ends after 20 tries, so of the 25 scripted refusals only those for ports 901 to 920 are used
    // up. The port opens in every row, even when no bind succeeded.
    for (const Row& row : rows) {
        ArdpFake net;
        net.bind_results = row.results;
        EXPECT_EQ(ardp_open_port(), 0);
        EXPECT_EQ(net.bind_tries.size(), row.tries);
        EXPECT_EQ(net.bind_tries.front(), 901);
        EXPECT_EQ(net.bind_tries.back(), 900 + row.tries);
        EXPECT_EQ(ardp_socket, 7);
    }
}

TEST(ardp, ServerNamesAndPorts) {
    struct Row {
        const char* name;
        uint16_t dirsrv;
        int code;
        unsigned port;
    } rows[] = {
        {"archie.test", 0, -1, 1525},
        {"archie.test", 0x0b06, -1, 0x060b},  // the "dirsrv" service entry, in network order
        {"archie.test(1526)", 0, -1, 1526},
        {"10.1.2.3", 0, -1, 1525},
        {"archie.test(0)", 0, -1, 1525},
        {"archie.test(70000)", 0, -1, 1525},
        {"archie.test(x)", 0, -1, 1525},
        {"", 0, 3, 0},
        {"nowhere.test", 0, 3, 0},
    };
    // A port in parentheses counts only when it is a number from 1 to 65535, so 0, 70000 and x
    // fall back to 1525. An empty or unresolvable name gives 3, and nothing is sent.
    for (const Row& row : rows) {
        ArdpFake net;
        net.dirsrv = row.dirsrv;
        ardp_request* r = request_with_text("x");
        EXPECT_EQ(ardp_submit(r, row.name, nullptr, 0), row.code) << row.name;
        if (row.code == -1) {
            ASSERT_EQ(net.sent.size(), 1u) << row.name;
            // The port is in network order, so it is put together octet by octet, which gives the
            // same value on hosts of either byte order.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&net.sent[0].to.sin_port);
            EXPECT_EQ(static_cast<unsigned>((p[0] << 8) | p[1]), row.port) << row.name;
        } else {
            EXPECT_EQ(pf_errno, row.code);
            EXPECT_TRUE(net.sent.empty());
        }
        // The caller still owns the request after a failed submit and releases it in both cases.
        ardp_request_free(r);
    }
    ArdpFake net;
    ardp_request* r = request_with_text("x");
    EXPECT_EQ(ardp_submit(r, std::string(500, 'h').c_str(), nullptr, 0), 3);  // too long a name
    ardp_request_free(r);
    r = request_with_text("x");
    ardp_sockaddr given = fake_addr("10.9.9.9", 2000);
    // With no name, the given address is used as it stands, port included.
    EXPECT_EQ(ardp_submit(r, nullptr, &given, 0), -1);
    EXPECT_EQ(net.sent.back().to.sin_addr, given.sin_addr);
    ardp_request_free(r);
    r = request_with_text("x");
    // An all-zero address does not count as given, so the name is resolved.
    ardp_sockaddr empty = {};
    EXPECT_EQ(ardp_submit(r, "archie.test", &empty, 0), -1);
    EXPECT_EQ(empty.sin_addr, net.server.sin_addr);  // the resolved peer is handed back
    ardp_request_free(r);
}

TEST(ardp, SubmitAndWaitErrors) {
    {
        ArdpFake net;
        net.socket_fails = true;
        ardp_request* r = request_with_text("x");
        EXPECT_EQ(ardp_submit(r, "archie.test", nullptr, 0), 2);
        EXPECT_EQ(pf_errno, 2);
        ardp_request_free(r);
    }
    ArdpFake net;
    ardp_request* r = ardp_request_alloc();
    EXPECT_EQ(ardp_wait(r, 0), 8);
    // Cleared so that the next call can be seen to leave it alone.
    pf_errno = 0;
    EXPECT_EQ(ardp_wait(r, 5), 11);
    EXPECT_EQ(pf_errno, 0);  // a positive waiting time touches nothing
    ardp_packet* p = ardp_packet_alloc();
    pf_list_append(r->sent, p);  // a numbered packet whose number is 0
    EXPECT_EQ(ardp_build_header(r), 8);
    ardp_request_free(r);
}

TEST(ardp, ShortHeadersAndWrongVersions) {
    ArdpFake net;
    ardp_request* r = submit();
    // A header of three octets holds only its length and the identifier. With no sequence or total
    // field, the packet counts as the entire reply. The identifier is copied as stored, since it
    // is kept in network order.
    net.queue(10, std::string("\x03", 1) + std::string(reinterpret_cast<const char*>(&r->conn_id), 2) + "whole reply");
    EXPECT_EQ(ardp_wait(r, -1), 0);
    EXPECT_EQ(reply_text(r), "whole reply");
    ardp_request_free(r);

    struct Row {
        std::string datagram;
        int status;
    } rows[] = {
        {std::string("\x01", 1) + "text", 7},  // no identifier, one request active
        {std::string("\x20", 1) + "x", 7},     // another protocol version
        {std::string("\x1f", 1) + "short", ARDP_STATUS_ACTIVE},  // shorter than its header: dropped
        {std::string(), ARDP_STATUS_ACTIVE},
    };
    // The low five bits of the first octet are the header length and the top three the version.
    // 0x1f thus claims 31 octets where only 6 arrive, while 0x20 is version 1.
    for (const Row& row : rows) {
        ArdpFake n2;
        ardp_request* q = submit();
        n2.queue(0, row.datagram);
        ardp_poll();
        EXPECT_EQ(q->status, row.status) << row.datagram.size();
        ardp_request_free(q);
    }
}

TEST(ardp, OrderGapsAndDuplicates) {
    ArdpFake net;
    ardp_request* r = submit();
    uint16_t id = r->conn_id;
    net.queue(0, reply_packet(id, 3, 3, "c"));
    net.queue(0, reply_packet(id, 1, 3, "a"));
    ardp_poll();
    EXPECT_EQ(r->status, ARDP_STATUS_GAPS);
    // Packet 3 is held, but received-through stops at 1, the last number before the gap.
    EXPECT_EQ(r->received_through, 1);
    net.queue(0, reply_packet(id, 1, 3, "a"));  // a duplicate changes nothing
    net.queue(0, reply_packet(id, 3, 3, "c"));
    ardp_poll();
    EXPECT_EQ(r->status, ARDP_STATUS_GAPS);
    int count = 0;
    for (ardp_packet* p = r->received; p; p = p->next) ++count;
    EXPECT_EQ(count, 2);
    // Packet 2 closes the gap, so the reply completes, and its text comes out by sequence number
    // and not by arrival.
    net.queue(0, reply_packet(id, 2, 3, "b"));
    EXPECT_EQ(ardp_wait(r, 0), 0);
    EXPECT_EQ(reply_text(r), "abc");
    // The request header now acknowledges the reply.
    EXPECT_EQ(u16(std::string(r->sent->start, 9), 7), 3u);
    ardp_request_free(r);
}

TEST(ardp, WaitPacketsAndQueueOption) {
    ArdpFake net;
    ardp_request* r = submit();
    // The explicit length is needed because the literal contains zero octets. The option data is 7
    // octets long, which with the 13 before it gives the header length of 20 used below.
    std::string opt = "\x03" + be16(7) + std::string("\x00\x01\x00\x2a", 4);
    net.queue(1000, reply_packet(r->conn_id, 0, 0, "", 20, 1, 30, 0, 254, opt));
    ardp_poll();  // nothing yet at time 0
    EXPECT_EQ(r->server_wait, 0);
    net.now_ms = 1000;
    ardp_poll();
    EXPECT_EQ(r->server_wait, 30);
    EXPECT_EQ(r->adjusted_timeout.tv_sec, 30);
    // The deadline counts from the arrival: one second on the clock plus the 30 the server asked
    // for, so 1000031 in calendar seconds.
    EXPECT_EQ(r->deadline.tv_sec, net.epoch + 1 + 30);
    EXPECT_EQ(r->retries_left, 4);
    EXPECT_EQ(r->queue_position, 7);
    EXPECT_EQ(r->service_time, 0x2a);
    EXPECT_EQ(r->peer_received_through, 1);
    // Option data past the header's end is not read.
    net.queue(1000, reply_packet(r->conn_id, 0, 0, "", 14, 0, 0, 0, 254, "\x01"));
    ardp_poll();
    // A header of 14 octets has room for the option's first octet but not for a queue position, so
    // the earlier 7 stays.
    EXPECT_EQ(r->queue_position, 7);
    ardp_request_free(r);
}

TEST(ardp, BackOffAndTimeOut) {
    ArdpFake net;
    ardp_request* r = request_with_text("x");
    EXPECT_EQ(ardp_submit(r, "archie.test", nullptr, -1), 9);
    std::vector<long> times;
    for (auto& s : net.sent) times.push_back(s.at_ms);
    // The waits double from 4 seconds: 4, 8, 16, 32 and 64. That gives the first send and four
    // retries, and the last wait ends at 124 seconds with error 9.
    EXPECT_EQ(times, (std::vector<long>{0, 4000, 12000, 28000, 60000}));
    EXPECT_EQ(net.now_ms, 124000);
    EXPECT_EQ(pf_errno, 9);
    ardp_request_free(r);
}

TEST(ardp, AcknowledgementPacket) {
    ArdpFake net;
    ardp_request* r = submit();
    // The received-through of 1 tells the client that its request arrived, so there is nothing
    // left to send again.
    net.queue(0, reply_packet(r->conn_id, 1, 2, "half", 9, 1));
    ardp_poll();
    net.now_ms = 4000;
    ardp_poll();  // the time-out sends an acknowledgement, not the request
    ASSERT_EQ(net.sent.size(), 2u);
    const std::string& ack = net.sent[1].bytes;
    ASSERT_EQ(ack.size(), 9u);
    // Sequence and total are both 0 in a packet that carries no text, only the received-through
    // field.
    EXPECT_EQ(u16(ack, 3), 0u);
    EXPECT_EQ(u16(ack, 5), 0u);
    EXPECT_EQ(u16(ack, 7), 1u);
    EXPECT_EQ(std::memcmp(&ack[1], &r->conn_id, 2), 0);
    ardp_request_free(r);

    // A last packet asking for an acknowledgement gets one at completion.
    r = submit();
    size_t before = net.sent.size();
    // The header must be 12 octets long to reach the flags octet, where 0x80 asks for the
    // acknowledgement.
    net.queue(4000, reply_packet(r->conn_id, 1, 1, "all", 12, 1, 0, 0x80));
    ardp_poll();
    EXPECT_EQ(r->status, ARDP_STATUS_COMPLETE);
    ASSERT_EQ(net.sent.size(), before + 1);
    EXPECT_EQ(u16(net.sent.back().bytes, 7), 1u);
    ardp_request_free(r);
}

TEST(ardp, WindowOf75) {
    ArdpFake net;
    ardp_request* r = ardp_request_alloc();
    // The packets are appended by hand because request_with_text makes only one.
    for (int i = 0; i < 100; ++i) {
        ardp_packet* p = ardp_packet_alloc();
        p->text[0] = 'x';
        p->length = 1;
        pf_list_append(r->to_send, p);
    }
    ardp_submit(r, "archie.test", nullptr, 0);
    ASSERT_EQ(net.sent.size(), 75u);
    EXPECT_EQ(u16(net.sent.back().bytes, 3), 75u);
    EXPECT_EQ(u16(net.sent.back().bytes, 5), 100u);
    net.queue(0, reply_packet(r->conn_id, 0, 0, "", 9, 50));
    ardp_poll();
    // Anything sent during the poll is dropped from the record, so the count below covers the
    // explicit transmit alone. With 50 acknowledged, the 50 left fit within the window of 75.
    net.sent.clear();
    ardp_transmit(r, ARDP_WINDOW);
    ASSERT_EQ(net.sent.size(), 50u);  // 51 to 100
    EXPECT_EQ(u16(net.sent.front().bytes, 3), 51u);
    net.sent.clear();
    net.short_sends = 1;
    // A short send gives error 4 and ends the transmit at once, so just one of the 50 waiting
    // packets is recorded.
    EXPECT_EQ(ardp_transmit(r, 0), 4);
    EXPECT_EQ(net.sent.size(), 1u);
    ardp_request_free(r);
}

TEST(ardp, ServerOptions) {
    ArdpFake net;
    ardp_request* r = submit();
    // The option number is the thirteenth header octet, hence the length of 13. Option 1 ends the
    // request with error 10.
    net.queue(0, reply_packet(r->conn_id, 0, 0, "", 13, 0, 0, 0, 1));
    EXPECT_EQ(ardp_wait(r, 0), 10);
    ardp_request_free(r);

    r = submit();
    net.queue(0, reply_packet(r->conn_id, 0, 0, "", 9, 5));
    net.queue(0, reply_packet(r->conn_id, 0, 0, "", 13, 2, 0, 0, 2));
    ardp_poll();
    EXPECT_EQ(r->peer_received_through, 2);  // option 2 may lower it
    ardp_request_free(r);

    // Option 4: the request goes again at once to the new address, and replies come from there.
    r = submit();
    ardp_sockaddr moved = fake_addr("10.0.0.2", 1600);
    // The option data is four octets of address and two of port, copied in network order as they
    // lie in the socket address. With the 13 octets before them the header is 19 long.
    std::string where(6, '\0');
    std::memcpy(&where[0], &moved.sin_addr, 4);
    std::memcpy(&where[4], &moved.sin_port, 2);
    net.queue(0, reply_packet(r->conn_id, 0, 0, "", 19, 0, 0, 0, 4, where));
    ardp_poll();
    ASSERT_EQ(net.sends_to(1600).size(), 1u);
    net.queue(0, reply_packet(r->conn_id, 1, 1, "old"));  // the old peer is no longer heard
    net.queue_from(0, reply_packet(r->conn_id, 1, 1, "new"), moved);
    // The old peer's packet is queued first and would complete the reply with "old" if it were
    // accepted.
    EXPECT_EQ(ardp_wait(r, 0), 0);
    EXPECT_EQ(reply_text(r), "new");
    ardp_request_free(r);
}

TEST(ardp, SequencedControlPackets) {
    ArdpFake net;
    ardp_request* r = submit();
    // Flag 0x40 marks a control packet that uses up a sequence number. Number 2 therefore counts
    // towards completion, yet its text stays out of the reply, whose packets keep the numbers 1
    // and 3.
    net.queue(0, reply_packet(r->conn_id, 2, 3, "ctl", 12, 0, 0, 0x40));
    net.queue(0, reply_packet(r->conn_id, 1, 3, "a"));
    net.queue(0, reply_packet(r->conn_id, 3, 3, "b"));
    EXPECT_EQ(ardp_wait(r, 0), 0);
    EXPECT_EQ(reply_text(r), "ab");
    EXPECT_EQ(r->reply->seq, 1);
    EXPECT_EQ(r->reply->next->seq, 3);
    ardp_request_free(r);
}

TEST(ardp, SelectAndRecvFailuresFailEveryRequest) {
    ArdpFake net;
    ardp_request* a = submit();
    ardp_request* b = submit();
    // The fake counts calls from 0, so the current count names the very next one. A failure in the
    // poll's select belongs to no single request and ends them all.
    net.select_fails_at = net.selects;
    ardp_poll();
    EXPECT_EQ(a->status, 5);
    EXPECT_EQ(b->status, 5);
    ardp_request_free(a);
    ardp_request_free(b);
    a = submit();
    // Something must be waiting for the receive to be called at all.
    net.queue(0, "x");
    net.recv_fails_at = net.recvs;
    EXPECT_EQ(ardp_wait(a, 0), 6);
    ardp_request_free(a);
    // Leaves nothing over from the failed receive for the next request.
    net.inbox.clear();
    a = submit();
    // The poll inside ardp_wait makes the first select, so the blocking one is the second. Its
    // failure goes to the caller only and leaves the request's status as it was.
    net.select_fails_at = net.selects + 1;  // the wait's own select
    EXPECT_EQ(ardp_wait(a, -1), 5);
    EXPECT_EQ(a->status, ARDP_STATUS_ACTIVE);  // still active
    ardp_request_free(a);
}

// What arrives from the wrong place, or out of range, is dropped and fails nothing.
TEST(ardp, DatagramsThatDoNotBelong) {
    ArdpFake net;
    ardp_request* r = submit();
    uint16_t id = r->conn_id;
    ardp_sockaddr stranger = fake_addr("10.6.6.6", 1525);
    ardp_sockaddr other_port = fake_addr("10.0.0.1", 4000);
    net.queue_from(0, reply_packet(id, 1, 1, "forged"), stranger);
    net.queue_from(0, reply_packet(id, 1, 1, "forged"), other_port);
    net.queue_from(0, std::string("\x20", 1), stranger);             // no 7 from a stranger
    net.queue_from(0, std::string("\x01", 1) + "x", other_port);
    net.queue(0, reply_packet(static_cast<uint16_t>(id + 1), 1, 1, "other id"));
    // Sequence and total are signed 16-bit values, so -3 travels as 0xfffd and has to be refused
    // as negative.
    net.queue(0, reply_packet(id, -3, 2, "negative"));
    net.queue(0, reply_packet(id, 5, 2, "above total"));
    net.queue(0, reply_packet(id, 1, -2, "negative total"));
    net.queue(0, reply_packet(id, 1, 2, "a") + std::string(2000, 'z'));  // oversized
    ardp_poll();
    EXPECT_EQ(r->status, ARDP_STATUS_ACTIVE);
    EXPECT_EQ(r->received, nullptr);
    // A refused packet must not leave its total behind either, as that would change when the reply
    // counts as complete.
    EXPECT_EQ(r->reply_total, 0);
    // A total that shrinks releases packets above it at completion.
    net.queue(0, reply_packet(id, 3, 4, "c"));
    // The total falls from 4 to 2 while packet 3 is already held.
    net.queue(0, reply_packet(id, 1, 2, "a"));
    // A total of 0 leaves the known total of 2 in force, so this packet completes the reply.
    net.queue(0, reply_packet(id, 2, 0, "b"));
    // Taken before the wait: queued datagrams are still plain strings and hold no packet records.
    long in_use = ardp_packet_stats().in_use;
    EXPECT_EQ(ardp_wait(r, 0), 0);
    EXPECT_EQ(reply_text(r), "ab");
    EXPECT_EQ(ardp_packet_stats().in_use, in_use + 2);  // three came, the one above the total went
    ardp_request_free(r);
}

TEST(ardp, ReleasedRequestsAreReused) {
    ArdpFake net;
    ardp_request* r = submit();
    pf_alloc_stats before = ardp_request_stats();
    ardp_request_free(r);  // released while active: it leaves the active list too
    EXPECT_EQ(ardp_active_list, nullptr);
    // The same record coming back, with the allocated count unchanged, shows that release puts
    // requests on a free list for reuse.
    EXPECT_EQ(ardp_request_alloc(), r);
    EXPECT_EQ(ardp_request_stats().allocated, before.allocated);
    EXPECT_EQ(r->status, 0);
    ardp_request_free(r);
    // The recorder must be in place before the misuse below, as it catches the internal-error
    // reports. Releasing twice and submitting a released request make one report each.
    HookRecorder hooks;
    ardp_request_free(r);
    EXPECT_EQ(ardp_submit(r, "archie.test", nullptr, 0), 255);
    EXPECT_EQ(hooks.reports.size(), 2u);
    r->status = 0;  // back to a state the free list can take
}
