// A stream fed whole, then cut in two at every byte and in seeded random pieces, each
// run in a fresh session: every run must leave what the whole run left.
#pragma once
#include <stddef.h>

#include <random>
#include <string>
#include <vector>

// make() gives a fresh session (through a pointer) that takes feed(stream, cuts); snap
// takes what a run leaves; differs(run, whole) says what differs, or "". Gives "" or what
// differed and where the stream was cut.
template <typename Make, typename Snap, typename Differs>
std::string SplitRunsAgree(const std::string& stream, Make make, Snap snap, Differs differs, unsigned seed = 1) {
    const auto whole = [&] {
        auto s = make();
        s->feed(stream);
        return snap(*s);
    }();
    std::mt19937 random(seed);
    const size_t n = stream.size();
    for (size_t run = 1; run < n + 8; ++run) {
        std::vector<size_t> cuts;
        if (run < n) {
            cuts.push_back(run);
        } else {
            for (size_t at = 1 + random() % 3; at < n; at += 1 + random() % 5)
                cuts.push_back(at);
        }
        auto s = make();
        s->feed(stream, cuts);
        const std::string why = differs(snap(*s), whole);
        if (!why.empty()) {
            std::string where;
            for (size_t c : cuts)
                where += " " + std::to_string(c);
            return why + " differs when cut at" + where;
        }
    }
    return "";
}

// For sessions whose snapshot() compares with sameAs(whole, &why): the VT, ANSI, HFT and
// TTY sessions.
template <typename Make>
std::string SplitInvariance(const std::string& stream, Make make, unsigned seed = 1) {
    return SplitRunsAgree(
        stream, make, [](auto& s) { return s.snapshot(); },
        [](const auto& run, const auto& whole) {
            std::string why;
            return run.sameAs(whole, &why) ? std::string() : why;
        },
        seed);
}
