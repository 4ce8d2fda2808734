// The scripted test kernel of the VELDAR stand-in.
#include "FakeKernel.h"

#include "platform/dos/DosClock.h"

#include <cstdio>
#include <cstring>

namespace veldar {

namespace {

// Answers the kernel calls from scripted answers first and otherwise from small built-in socket
// behaviour, where reads draw on per-socket queues that inject fills. A call that cannot finish
// returns a pending outcome that names the sockets or the deadline it waits for. The wait method
// then moves the virtual clock on, runs the actions that are due and completes the pending calls
// whose condition holds. Time is virtual throughout, so deadlines pass without real waiting.
Outcome done(uint16_t status, uint16_t result = 0)
{
    Outcome o;
    o.status = status;
    o.result = result;
    return o;
}

}  // namespace

// The former kernel and clock mode are saved before the clock turns virtual, so that the
// destructor can put both back.
FakeKernel::FakeKernel()
    : previous_(install(this)), previousMode_((int)dos::clock_mode())
{
    dos::clock_set_mode(dos::ClockMode::Virtual);
}

FakeKernel::~FakeKernel()
{
    install(previous_);
    dos::clock_set_mode((dos::ClockMode)previousMode_);
}

void FakeKernel::script(uint16_t op, const Answer& answer) { scripts_[op].push_back(answer); }

void FakeKernel::fail_next_fetch(uint16_t status) { fetchFailure_ = status; }

// Reading the failure clears it, so it hits one fetch only; 0 means none is set.
uint16_t FakeKernel::fetch_failure()
{
    uint16_t f = fetchFailure_;
    fetchFailure_ = 0;
    return f;
}

// Without a sender the address is all zeros; a given one must be as long as the datagram's from
// field, which is copied whole.
void FakeKernel::inject(uint16_t socket, const std::string& data, const uint8_t* from)
{
    Datagram d;
    d.data = data;
    std::memset(d.from, 0, sizeof d.from);
    if (from)
        std::memcpy(d.from, from, sizeof d.from);
    queues_[socket].push_back(d);
}

// The time is absolute on the virtual clock, not a delay from now.
void FakeKernel::at(uint64_t virtual_ms, std::function<void()> action)
{
    actions_.emplace(virtual_ms, std::move(action));
}

size_t FakeKernel::calls_of(uint16_t op) const
{
    size_t n = 0;
    // Calls are recorded with their flags, which are masked off here, so op must be given without
    // them.
    for (const Call& c : calls)
        if ((c.op & ~kCallFlags) == op)
            ++n;
    return n;
}

std::string FakeKernel::log() const
{
    std::string text;
    char head[64];
    for (const Call& c : calls) {
        std::snprintf(head, sizeof head, "op=%04x psp=%04x zero=%u block=", c.op, c.psp, c.zero);
        text += head;
        for (uint8_t b : c.block) {
            std::snprintf(head, sizeof head, "%02x", b);
            text += head;
        }
        text += "\n";
    }
    return text;
}

void FakeKernel::on_call(uint16_t op, uint16_t psp, uint16_t zero, uintptr_t param)
{
    Call c;
    c.op = op;
    c.psp = psp;
    c.zero = zero;
    // The parameter block is copied at the time of the call, so later changes by the caller do not
    // alter the record. A null parameter or an operation of block size 0 leaves it empty.
    size_t n = block_size((uint16_t)(op & ~kCallFlags));
    if (param && n) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(param);
        c.block.assign(bytes, bytes + n);
    }
    calls.push_back(c);
}

Outcome FakeKernel::receive(uint16_t socket, uint8_t* buffer, size_t length, uintptr_t address,
                            uintptr_t lengthLin)
{
    auto& queue = queues_[socket];
    // An empty queue gives a wait without a deadline: only data queued for this socket ends it.
    if (queue.empty()) {
        Outcome o;
        o.pending = true;
        o.wait.sockets.push_back(socket);
        return o;
    }
    Datagram d = queue.front();
    queue.pop_front();
    size_t n = d.data.size() < length ? d.data.size() : length;
    // A stream keeps what did not fit, at the front so the order holds: 100 bytes read with a
    // length of 10 leave 90 for the next read. On other sockets the excess of a datagram is
    // dropped.
    if (streams_[socket] && n < d.data.size()) {
        Datagram rest = d;
        rest.data.erase(0, n);
        queue.push_front(rest);
    }
    if (buffer)
        std::memcpy(buffer, d.data.data(), n);
    if (address && lengthLin) {
        int16_t* room = reinterpret_cast<int16_t*>(lengthLin);
        // The room is signed, and zero or less copies nothing. A room of 8 gets 8 bytes and stays
        // 8; a room of 32 gets 16 and is set to 16.
        size_t give = *room > 0 ? (size_t)*room : 0;
        std::memcpy(reinterpret_cast<uint8_t*>(address), d.from, give < 16 ? give : 16);
        if (*room > 16)
            *room = 16;
    }
    return done(0, (uint16_t)n);
}

Outcome FakeKernel::select(uintptr_t param, bool again)
{
    const SelectBlock* b = reinterpret_cast<const SelectBlock*>(param);
    uint8_t* readSet = reinterpret_cast<uint8_t*>(b->read);
    uint8_t* writeSet = reinterpret_cast<uint8_t*>(b->write);
    uint8_t* exceptSet = reinterpret_cast<uint8_t*>(b->except);
    int count = b->count > kMaxHandles ? kMaxHandles : b->count;
    std::vector<int> readers;
    int ready = 0;
    uint8_t readOut[kFdSetSize] = {0};
    for (int fd = 0; fd < count; ++fd) {
        if (readSet && (readSet[fd / 8] & (1u << (fd % 8)))) {
            readers.push_back(fd);
            auto it = queues_.find((uint16_t)fd);
            if (it != queues_.end() && !it->second.empty()) {
                readOut[fd / 8] |= (uint8_t)(1u << (fd % 8));
                ++ready;
            }
        }
        if (writeSet && (writeSet[fd / 8] & (1u << (fd % 8))))
            ++ready;   // always writable
    }
    const TimeVal* timeout = reinterpret_cast<const TimeVal*>(b->timeout);
    bool zero = timeout && timeout->tv_sec <= 0 && timeout->tv_usec <= 0;
    // Pends only on the first try, with nothing ready and a timeout that is null or above zero.
    // The caller's sets are untouched up to here, so the repeated call still finds the original
    // request in them.
    if (ready == 0 && !again && !zero) {
        Outcome o;
        o.pending = true;
        o.wait.sockets = readers;
        if (timeout) {
            o.wait.has_deadline = true;
            // Fractions of a millisecond are cut off: at clock 1000, a timeout of 2 s and 500000
            // us gives 3500.
            o.wait.deadline_ms = dos::clock_ms() + (uint64_t)timeout->tv_sec * 1000u +
                                 (uint64_t)timeout->tv_usec / 1000u;
        } else {
            // With neither a timeout nor a socket to read, nothing could end this wait.
            o.wait.never = readers.empty();
        }
        return o;
    }
    if (readSet)
        std::memcpy(readSet, readOut, kFdSetSize);
    if (exceptSet)
        std::memset(exceptSet, 0, kFdSetSize);
    // The result counts set bits, not handles: one that is both readable and writable counts
    // twice. With nothing ready the status is 60.
    return ready ? done(0, (uint16_t)ready) : done(60);
}

// Looks for op without call flags, as both the scripts and the switch do. A scripted answer is
// used up by one call, a repeated one included; once they run out, the built-in behaviour takes
// over.
Outcome FakeKernel::perform(uint16_t op, uintptr_t param, bool again)
{
    auto script = scripts_.find(op);
    if (script != scripts_.end() && !script->second.empty()) {
        Answer a = script->second.front();
        script->second.pop_front();
        if (a.pending) {
            Outcome o;
            o.pending = true;
            o.result = a.result;
            o.wait.ready_status = a.final_status;
            // The delay counts from this call on the virtual clock; a negative one means the call
            // never completes by itself.
            if (a.complete_after_ms >= 0) {
                o.wait.has_deadline = true;
                o.wait.deadline_ms = dos::clock_ms() + (uint64_t)a.complete_after_ms;
            } else {
                o.wait.never = true;
            }
            return o;
        }
        // Scripted data goes straight into the caller's buffer, cut to its length, and bypasses
        // the socket's queue. The result is the byte count, not the scripted result.
        if (op == OpRecvFrom && !a.data.empty()) {
            const RecvFromBlock* b = reinterpret_cast<const RecvFromBlock*>(param);
            size_t n = a.data.size() < b->length ? a.data.size() : b->length;
            std::memcpy(reinterpret_cast<uint8_t*>(b->buffer), a.data.data(), n);
            return done(a.status, (uint16_t)n);
        }
        return done(a.status, a.result);
    }
    switch (op) {
    case OpSocket: {
        const SocketBlock* b = reinterpret_cast<const SocketBlock*>(param);
        // Remembers whether this is a stream (type 1), which decides in receive what happens to
        // unread bytes.
        streams_[b->handle] = b->type == 1;
        return done(0, b->handle);
    }
    case OpAccept:
        return done(0, reinterpret_cast<const AcceptBlock*>(param)->handle);
    case OpSendTo: {
        const SendToBlock* b = reinterpret_cast<const SendToBlock*>(param);
        std::string data(reinterpret_cast<const char*>(b->buffer), b->length);
        // Recorded before the hook runs, so the hook finds its own data already in the list.
        sent.push_back(data);
        if (on_send)
            on_send(b->s, data);
        return done(0, b->length);
    }
    case OpWritev: {
        const VectorBlock* b = reinterpret_cast<const VectorBlock*>(param);
        const IoVec* v = reinterpret_cast<const IoVec*>(b->vector);
        std::string data;
        // At most 15 elements are gathered; the result counts only the bytes taken.
        for (uint16_t i = 0; v && i < b->count && i < 15; ++i)
            data.append(static_cast<const char*>(v[i].iov_base), v[i].iov_len);
        sent.push_back(data);
        if (on_send)
            on_send(b->s, data);
        return done(0, (uint16_t)data.size());
    }
    case OpRecvFrom: {
        const RecvFromBlock* b = reinterpret_cast<const RecvFromBlock*>(param);
        return receive(b->s, reinterpret_cast<uint8_t*>(b->buffer), b->length, b->address, b->address_length);
    }
    case OpReadv: {
        const VectorBlock* b = reinterpret_cast<const VectorBlock*>(param);
        const IoVec* v = reinterpret_cast<const IoVec*>(b->vector);
        if (!v || b->count == 0)
            return done(0);
        // Only the first element is filled, so a read returns at most its length; the zeros mean
        // no sender address is wanted.
        return receive(b->s, static_cast<uint8_t*>(v[0].iov_base), v[0].iov_len, 0, 0);
    }
    case OpSelect:
        return select(param, again);
    default:
        return done(0);
    }
}

void FakeKernel::wait(std::list<Pending>& pending, int max_ms)
{
    ++idle_passes;
    // The clock jumps the whole step at once: from 1000 with a step of 100, an action set for 1050
    // already sees 1100.
    dos::clock_advance((uint32_t)max_ms);
    uint64_t now = dos::clock_ms();
    while (!actions_.empty() && actions_.begin()->first <= now) {
        // Copied and removed before it runs, because an action may schedule another through at;
        // one that is already due runs in this same pass.
        auto action = actions_.begin()->second;
        actions_.erase(actions_.begin());
        action();
    }
    // Checked after the actions, so data they inject completes a waiting call in the same pass.
    for (Pending& p : pending) {
        if (!p.completion)
            continue;
        bool ready = p.wait.has_deadline && now >= p.wait.deadline_ms;
        for (int s : p.wait.sockets) {
            auto it = queues_.find((uint16_t)s);
            if (it != queues_.end() && !it->second.empty())
                ready = true;
        }
        if (ready)
            complete(p, p.wait.ready_status);
    }
}

}  // namespace veldar
