// Fuzz target prospero_reply: datagrams through the scripted network into the receive engine
// for one request, or a text, then the reply read line by line as the directory query does.
// No internal-error hook is set, so any abort is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "archie/lib/pfs/pf_io.h"
#include "PfsTestSupport.h"

namespace {
enum { MODE_STRING = 1, MODE_RAW_ID = 2 };

void read_reply(pf_input in) {
    while (!in_eof(&in)) {
        const char* line = nullptr;
        const char* rest = nullptr;
        if (in_line(&in, &line, &rest)) break;
        if (std::strncmp(line, "LINK", 4) == 0) {
            pf_link* link = nullptr;
            if (in_link(&in, line, rest, 0, &link, nullptr) == 0) pf_link_free(link);
        } else {
            scan_reply_error(line);
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    unsigned mode = data[0];
    ++data;
    --size;
    if (mode & MODE_STRING) {
        std::string text(reinterpret_cast<const char*>(data), size);
        pf_input in;
        in_init_string(text.c_str(), &in);
        read_reply(in);
        return 0;
    }
    ArdpFake net;
    ardp_request* r = request_with_text("VERSION 5\n");
    if (ardp_submit(r, "archie.test", nullptr, 0) != -1) {
        ardp_request_free(r);
        return 0;
    }
    // Datagrams: a 16-bit length, then that many octets.
    while (size >= 2) {
        size_t n = (static_cast<size_t>(data[0]) << 8) | data[1];
        data += 2;
        size -= 2;
        if (n > size) n = size;
        std::string d(reinterpret_cast<const char*>(data), n);
        if (!(mode & MODE_RAW_ID) && d.size() >= 3) std::memcpy(&d[1], &r->conn_id, 2);
        net.queue(0, d);
        data += n;
        size -= n;
    }
    for (int i = 0; i < 8 && !net.inbox.empty(); ++i) ardp_poll();
    pf_input in;
    in_init_packets(r, &in);
    read_reply(in);
    ardp_request_free(r);
    return 0;
}
