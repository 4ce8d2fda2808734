// A scripted kernel for tests, behind the same entry cell: it logs every call with its
// parameter block, answers from a script per operation, queues datagrams for sockets
// and runs on the virtual clock, which each idle pass moves on by 10 ms.
#pragma once
#include "platform/veldar/Kernel.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace veldar {

class FakeKernel : public Kernel {
public:
    struct Answer {
        uint16_t status = 0;
        uint16_t result = 0;
        bool pending = false;
        int64_t complete_after_ms = -1;   // pending: virtual ms until it completes; -1 only a cancel ends it
        uint16_t final_status = 0;        // pending: the status the fetch reports
        std::string data;                 // recvfrom/readv: the bytes received (result: their count)
    };
    struct Call {
        uint16_t op;    // as called, flags included
        uint16_t psp;
        uint16_t zero;
        std::vector<uint8_t> block;
    };

    // Installs itself behind the entry cell and the virtual clock; the destructor puts
    // back what was there.
    FakeKernel();
    ~FakeKernel() override;
    FakeKernel(const FakeKernel&) = delete;
    FakeKernel& operator=(const FakeKernel&) = delete;

    // The next call of `op` gets this answer (answers queue per operation); a
    // re-issue after a wait takes the next one. Unscripted calls get the defaults.
    void script(uint16_t op, const Answer& answer);
    void fail_next_fetch(uint16_t status);
    // A datagram (or stream bytes) for `socket`, with the sender's 16-byte address. On a
    // stream socket (made as type 1) a read leaves the rest for the next one, and an
    // empty piece is the end of the stream.
    void inject(uint16_t socket, const std::string& data, const uint8_t* from = nullptr);
    // Runs the action in the first idle pass at or after the virtual time.
    void at(uint64_t virtual_ms, std::function<void()> action);

    size_t calls_of(uint16_t op) const;
    // One line per call: "op=000d psp=1234 zero=0 block=0100..." (op with its flags).
    std::string log() const;

    std::vector<Call> calls;
    std::vector<std::string> sent;   // the payloads of sendto and writev, in order
    std::function<void(uint16_t socket, const std::string& data)> on_send;
    int idle_passes = 0;

protected:
    Outcome perform(uint16_t op, uintptr_t param, bool again) override;
    void wait(std::list<Pending>& pending, int max_ms) override;
    void on_call(uint16_t op, uint16_t psp, uint16_t zero, uintptr_t param) override;
    uint16_t fetch_failure() override;

private:
    struct Datagram {
        std::string data;
        uint8_t from[16];
    };
    Outcome receive(uint16_t socket, uint8_t* buffer, size_t length, uintptr_t address, uintptr_t lengthLin);
    Outcome select(uintptr_t param, bool again);

    Kernel* previous_;
    int previousMode_;
    uint16_t fetchFailure_ = 0;
    std::map<uint16_t, std::deque<Answer>> scripts_;
    std::map<uint16_t, std::deque<Datagram>> queues_;
    std::map<uint16_t, bool> streams_;   // sockets made as type 1: reads keep what they leave
    std::multimap<uint64_t, std::function<void()>> actions_;
};

}  // namespace veldar
