// The kernel of the VELDAR stand-in behind the entry cell: operation dispatch, the
// pending protocol (completion words, fetch, cancel, re-issue) and the backends that
// carry the socket operations out (the POSIX backend, or a test's fake).
#pragma once
#include "Veldar.h"

#include <cstdint>
#include <list>
#include <vector>

namespace veldar {

// What a pending operation waits for: any of the descriptors ready, a deadline in
// DOS milliseconds, or (fake backend) data for a socket.
struct Wait {
    std::vector<int> fds;
    std::vector<short> events;
    bool has_deadline = false;
    uint64_t deadline_ms = 0;
    std::vector<int> sockets;      // fake: ready when one of them has data
    uint16_t ready_status = 0;     // status stored when the wait ends
    bool never = false;            // fake: only a cancel ends it
    bool so_error = false;         // a connect: the socket's error is the status
};

struct Outcome {
    uint16_t status = 0;
    uint16_t result = 0;
    bool pending = false;
    Wait wait;
};

struct Pending {
    uint16_t op;
    uintptr_t param;
    volatile uint16_t completion;
    uint16_t status;
    bool fetched;
    Wait wait;
};

class Kernel {
public:
    virtual ~Kernel();

    // The entry point.
    uint16_t call(uint16_t op, uint16_t psp, uint16_t zero, uintptr_t param, uintptr_t result);

    // One pass of interrupt-time work (at most 10 ms).
    void idle();

    size_t pending_count() const;

    // The linear address of the program's error word, given by operation 38.
    uintptr_t error_word() const { return error_word_; }
    uint32_t options() const { return options_; }

protected:
    // Carries an operation out. `again` is a re-issue after a completed wait: select
    // polls with a zero time-out then.
    virtual Outcome perform(uint16_t op, uintptr_t param, bool again) = 0;
    // Waits at most max_ms for what the pending operations wait for and ends the
    // waits that are over (Pending::completion 0, status stored).
    virtual void wait(std::list<Pending>& pending, int max_ms) = 0;
    // Every call, before it is carried out.
    virtual void on_call(uint16_t, uint16_t, uint16_t, uintptr_t) {}
    // A fetch that fails with this status instead (fake backend); 0 for none.
    virtual uint16_t fetch_failure() { return 0; }

    static void complete(Pending& p, uint16_t status)
    {
        p.status = status;
        p.completion = 0;
    }

private:
    std::list<Pending> pending_;
    uintptr_t error_word_ = 0;
    uint32_t options_ = 0;
};

// The kernel behind the entry cell: the POSIX backend unless a test installed another.
Kernel& kernel();
// Installs a kernel (null: the POSIX backend again); returns the previous one.
Kernel* install(Kernel* kernel);

}  // namespace veldar
