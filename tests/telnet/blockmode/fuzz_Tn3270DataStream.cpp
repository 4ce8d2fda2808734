// Fuzz target of the 3270 interpreter behind the telnet parser. Byte 0 picks the model
// (bits 0-2) and whether field nodes run out after the first chunk (bit 3), byte 1 the
// chunk sizes; the rest is the stream, record ends (IAC EOR) and all. After every chunk
// the parser state, the addresses and the field ring must be sound and the planes beyond
// the buffer in use untouched; the sanitizers catch any write outside the planes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>

#include "tests/telnet/support/Tn3270Session.h"

namespace {
void Fail(const char* what) {
    fprintf(stderr, "fuzz_Tn3270DataStream: %s\n", what);
    abort();
}

void CheckInvariants(Tn3270Session& s) {
    if (!s.running())
        return;
    const SessionRecord& r = s.record();
    const Tn3270State* st = s.state();
    if (st->ParserState >= TN3270_PARSER_STATES) Fail("parser state");
    if (st->BufferSize != st->Columns * st->Rows || st->BufferSize >= st->PlaneSize) Fail("geometry");
    if (r.Columns != st->Columns || r.Rows != st->Rows + 1) Fail("grid");
    if (st->BufferAddress >= st->BufferSize || st->CursorAddress >= st->BufferSize) Fail("address");
    if (st->ChangedStart <= st->ChangedEnd) Fail("a change left for no refresh");
    if (!Tn3270RingProblem(*st).empty()) Fail(Tn3270RingProblem(*st).c_str());
    for (int p = st->BufferSize; p < st->PlaneSize; ++p)
        if (st->CharPlane[p] != 0 || st->AttrPlane[p] != 0)
            Fail("a plane written beyond the buffer");
    s.unlock();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static const char* const models[8] = {"ORV-3278-2", "ORV-3278-3", "ORV-3278-4", "ORV-3278-5",
                                          "ORV-3278-2-E", "ORV-3278-3-E", "ORV-3278-4-E", "ORV-3278-5-E"};
    const uint8_t flags = data[0];
    std::mt19937 random(data[1]);
    Tn3270Session s(models[flags & 7]);
    const std::string stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    size_t at = 0;
    for (int chunk = 0; at < stream.size(); ++chunk) {
        size_t n = 1 + random() % (random() % 4 == 0 ? RECV_NODE_SIZE : 24);
        if (n > stream.size() - at)
            n = stream.size() - at;
        s.parse(stream.substr(at, n));
        at += n;
        CheckInvariants(s);
        if (chunk == 0 && (flags & 8))
            s.f.memory.failFrom = s.f.memory.allocations + (data[1] & 7);
    }
    return 0;
}
