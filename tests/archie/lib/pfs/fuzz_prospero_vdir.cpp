// Fuzz target prospero_vdir: reply datagrams through the scripted network into the directory
// query, waiting or resumed. The first byte picks the query: bit 0 asynchronous, bit 1 union
// links listed (else NOSORT), bit 2 a name pattern, bit 3 further components, bit 4 a client
// filter, bit 5 VERIFY, bit 6 FIND. Then datagrams, each a 16-bit length and its octets; an
// empty one ends the reply to one request, and the next ones answer the next request. A
// datagram's connection identifier becomes that of its request. No internal-error hook is
// set, so any abort is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "archie/lib/pfs/pf_vdir.h"
#include "PfsTestSupport.h"

namespace {
struct RawServer {
    ArdpFake& net;
    std::deque<std::vector<std::string>> replies;
    std::vector<uint16_t> answered;
    size_t seen = 0;

    void answer() {
        for (; seen < net.sent.size(); ++seen) {
            const ArdpFake::Sent& s = net.sent[seen];
            if (s.bytes.size() < 9 || (s.bytes[3] == 0 && s.bytes[4] == 0)) continue;
            uint16_t id;
            std::memcpy(&id, s.bytes.data() + 1, 2);
            bool known = false;
            for (uint16_t a : answered) known |= a == id;
            if (known || replies.empty()) continue;
            answered.push_back(id);
            for (std::string d : replies.front()) {
                if (d.size() >= 3) std::memcpy(&d[1], &id, 2);
                net.queue_from(net.now_ms, d, s.to);
            }
            replies.pop_front();
        }
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    unsigned mode = data[0];
    ++data;
    --size;
    ArdpFake net;
    net.hosts.push_back({"a.test", fake_addr("10.0.0.2", 1525).sin_addr});
    ardp_default_retries = 1;
    RawServer server{net};
    server.replies.emplace_back();
    while (size >= 2) {
        size_t n = (static_cast<size_t>(data[0]) << 8) | data[1];
        data += 2;
        size -= 2;
        if (n > size) n = size;
        if (n == 0)
            server.replies.emplace_back();
        else
            server.replies.back().emplace_back(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
    }
    net.in_wait = [&server] { server.answer(); };

    int32_t flags = (mode & 2) ? 7 | VDIR_F_ATTRIBUTES : VDIR_F_NOSORT | VDIR_F_ATTRIBUTES;
    if (mode & 0x20) flags |= VDIR_F_VERIFY;
    if (mode & 0x40) flags |= VDIR_F_FIND;
    pf_link* dlink = pf_link_alloc();
    dlink->host = stcopy("archie.test", nullptr);
    dlink->hsoname = stcopy("ARCHIE/MATCH(100,100,100,0,=)/x", nullptr);
    if (mode & 0x10) {
        pf_filter* f = pf_filter_alloc();
        f->type = FIL_DIRECTORY;
        f->execution_location = FIL_CLIENT;
        f->pre_or_post = FIL_PRE;
        f->name = stcopy("f", nullptr);
        dlink->filters = f;
    }
    pf_token* acomp = nullptr;
    if (mode & 8) {
        pf_list_append(acomp, tkalloc("a"));
        pf_list_append(acomp, tkalloc("b*"));
    }
    pf_vdir dir = {};
    const char* pattern = (mode & 4) ? "*.c" : nullptr;
    int r;
    if (mode & 1) {
        r = p_get_vdir(dlink, pattern, &dir, flags | VDIR_F_ASYNC, &acomp);
        for (int i = 0; i < 64 && r == VDIR_PENDING; ++i) {
            server.answer();
            r = p_get_vdir(dlink, pattern, &dir, flags | VDIR_F_ASYNC, &acomp);
        }
        if (r == VDIR_PENDING) r = p_get_vdir(dlink, pattern, &dir, flags, &acomp);
    } else {
        r = p_get_vdir(dlink, pattern, &dir, flags, &acomp);
    }
    (void)r;
    p_vdir_abandon(&dir);
    pf_link_list_free(dir.links);
    pf_link_list_free(dir.ulinks);
    pf_token_list_free(acomp);
    pf_link_free(dlink);
    net.in_wait = nullptr;
    return 0;
}
