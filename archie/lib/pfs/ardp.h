// ARDP, the reliable datagram protocol under Prospero: request and packet records on free
// lists, the sender, the receive engine and the retransmission timer, over one UDP socket.
#ifndef ARDP_H
#define ARDP_H

#include <cstdint>

#include "pfs.h"

enum {
    ARDP_DATA_SIZE = 1534,     // up to 1533 octets of datagram and a terminating zero
    ARDP_MAX_DATAGRAM = 1533,
    ARDP_HEADER_ROOM = 64,     // a fresh packet's text starts here, leaving room for the header
    ARDP_PTXT_LEN = 1250,      // text a request writer puts into one packet
    ARDP_WINDOW = 75,
};

// Status values of a request.
enum {
    ARDP_STATUS_NOSTART = 0,
    ARDP_STATUS_COMPLETE = -1,
    ARDP_STATUS_ACTIVE = -2,
    ARDP_STATUS_ACKPEND = -3,
    ARDP_STATUS_GAPS = -4,
    ARDP_STATUS_FREE = -6,
};

// The 16 octets of an Internet socket address: family, port and address in network order.
struct ardp_sockaddr {
    uint16_t sin_family;
    uint16_t sin_port;
    uint32_t sin_addr;
    unsigned char sin_zero[8];
};

struct ardp_timeval {
    int32_t tv_sec;
    int32_t tv_usec;
};

struct ardp_packet {
    int16_t seq;
    int16_t length;      // -1: a sequenced control packet
    char* start;
    char* text;
    char* io_pos;
    char data[ARDP_DATA_SIZE];
    uint32_t guard;      // always zero, so a runaway string stops here
    ardp_packet* previous;
    ardp_packet* next;
};

struct ardp_request {
    int16_t status;
    uint16_t conn_id;    // network order
    int16_t priority;
    ardp_packet* reply;
    int16_t reply_total;
    ardp_packet* received;
    int16_t received_through;
    ardp_packet* complete_through;
    ardp_packet* to_send;
    uint16_t sent_total;
    ardp_packet* sent;
    uint16_t peer_received_through;
    ardp_sockaddr peer;
    ardp_timeval timeout;
    ardp_timeval adjusted_timeout;
    ardp_timeval deadline;
    uint16_t retries;
    uint16_t retries_left;
    uint16_t server_wait;
    uint16_t queue_position;
    uint16_t service_time;
    void* auth;
    int16_t text_overflow;  // the request writer's text did not fit its packet
    ardp_request* previous;
    ardp_request* next;
};

// Module state.
extern int ardp_socket;               // -1 until opened; never closed
extern uint16_t ardp_default_port;    // network order
extern ardp_request* ardp_active_list;
extern ardp_request* ardp_completed_list;
extern uint16_t ardp_last_conn_id;    // 0 until first use
extern ardp_packet* ardp_ack_packet;
extern int ardp_default_timeout;      // seconds
extern int ardp_default_retries;
extern int ardp_default_priority;

// Releases a request's principal record; the request writer installs it.
extern void (*ardp_auth_release)(void* auth);

ardp_request* ardp_request_alloc();
void ardp_request_free(ardp_request* req);
ardp_packet* ardp_packet_alloc();
void ardp_packet_free(ardp_packet* pkt);
void ardp_packet_free_chain(ardp_packet* first);

// ttwait: 0 = do not wait, negative = wait until finished.
int ardp_submit(ardp_request* req, const char* server, ardp_sockaddr* addr, int16_t ttwait);
int ardp_wait(ardp_request* req, int16_t ttwait);
void ardp_poll();
int ardp_transmit(ardp_request* req, int window);
int ardp_build_header(ardp_request* req);
int ardp_open_port();
uint16_t ardp_next_conn_id();
void ardp_fail_active(int code);

pf_alloc_stats ardp_packet_stats();
pf_alloc_stats ardp_request_stats();

#endif
