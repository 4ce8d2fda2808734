// Prints figures for the Prospero stack (native, scripted network): packets per second and
// records ever allocated for a 2,000-packet reply in random order, lines per second for a
// 2,500-link reply, names per second of pf_match_name. Not a test.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "archie/lib/pfs/pf_io.h"
#include "archie/lib/pfs/pf_match.h"
#include "PfsTestSupport.h"

namespace {
double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

int main() {
    const int kPackets = 2000, kRuns = 5;
    // The fixed seed makes the generator give the same numbers at each execution, so figures from
    // one build can be compared.
    std::mt19937 rng(1525);
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        ArdpFake net;
        ardp_request* r = request_with_text("VERSION 5\n");
        // Submitting comes before the replies are built because they must carry the connection
        // identifier it assigns.
        ardp_submit(r, "archie.test", nullptr, 0);
        std::vector<int> order(kPackets);
        for (int i = 0; i < kPackets; ++i) order[i] = i + 1;
        std::shuffle(order.begin(), order.end(), rng);
        // Sequence numbers run from 1 to 2000. A received-through of 1 acknowledges the request's
        // only packet, and all the datagrams are due at time 0, so the clock need not move.
        for (int seq : order) net.queue(0, reply_packet(r->conn_id, seq, kPackets, std::string(1000, 'p'), 9, 1));
        // The clock starts after the datagrams are built and queued, so their construction stays
        // out of the figure.
        auto t = std::chrono::steady_clock::now();
        // A waiting time of 0 returns -1 while the reply is incomplete, so this spins until there
        // is a result, be it completion or an error code.
        while (ardp_wait(r, 0) == -1) {
        }
        total += seconds_since(t);
        if (r->status != ARDP_STATUS_FREE) ardp_request_free(r);
    }
    std::printf("ardp: %d-packet reply in random order: %.0f packets/s; packet records ever allocated: %ld\n",
                kPackets, kPackets * kRuns / total, ardp_packet_stats().allocated);

    std::string reply;
    for (int i = 0; i < 2500; ++i)
        reply += "LINK L FILE file-" + std::to_string(i) + " INTERNET-D host" + std::to_string(i % 40) +
                 ".example ASCII '/pub/dir " + std::to_string(i) + "/file' 0\nATTRIBUTE LINK FIELD SIZE SEQUENCE " +
                 std::to_string(i * 7) + "\nATTRIBUTE LINK FIELD LAST-MODIFIED SEQUENCE 19940101000000Z\n";
    auto t = std::chrono::steady_clock::now();
    long lines = 0;
    for (int run = 0; run < kRuns; ++run) {
        pf_input in;
        in_init_string(reply.c_str(), &in);
        while (!in_eof(&in)) {
            const char* line = nullptr;
            const char* rest = nullptr;
            if (in_line(&in, &line, &rest)) break;
            pf_link* l = nullptr;
            // A link that was read belongs to the caller and is released at once.
            if (in_link(&in, line, rest, 0, &l, nullptr) == 0) pf_link_free(l);
            // Each LINK has two ATTRIBUTE lines behind it, so a pass over 2500 links counts 7500
            // lines.
            lines += 3;
        }
    }
    std::printf("readers: 2500-link reply: %.0f lines/s\n", lines / seconds_since(t));

    std::vector<std::string> names;
    // Indices divisible by 3 get .zip, which makes 6667 names, and the other 13333 get .tar.Z. The
    // two patterns below therefore aim at separate groups.
    for (int i = 0; i < 20000; ++i) names.push_back("tool-" + std::to_string(i) + (i % 3 ? ".tar.Z" : ".zip"));
    struct Pattern {
        const char* label;
        const char* text;
    } patterns[] = {{"wildcard", "tool-*.tar.?"}, {"expression", "(^tool-[0-9]*\\.zip$)"}};
    for (const Pattern& p : patterns) {
        t = std::chrono::steady_clock::now();
        long matched = 0;
        // Printing the sum keeps the calls from being optimised away as unused.
        for (const std::string& n : names) matched += pf_match_name(n.c_str(), p.text);
        std::printf("pf_match_name: %s %s: %.0f names/s (%ld matched)\n", p.label, p.text,
                    names.size() / seconds_since(t), matched);
    }
    return 0;
}
