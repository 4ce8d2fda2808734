// The DOS run-time's signal semantics over POSIX signals: handlers run at call points.
#include "Signals.h"

#include "DosInternal.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace dos {

namespace {

constexpr int kSignals = 65;

volatile sig_atomic_t gNoted[kSignals];
SignalHandler gHandlers[kSignals];   // null: SIG_DFL, never set
bool gStarted = false;

bool isTerminating(int sig) { return sig == SIGINT || sig == SIGTERM || sig == SIGHUP; }

void install(int sig, void (*action)(int))
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no SA_RESTART: a blocking read returns to a call point
    sigaction(sig, &sa, nullptr);
}

void noteSignal(int sig)
{
    if (sig > 0 && sig < kSignals) {
        gNoted[sig] = 1;
    }
}

void breakSignal(int) { internal::note_break(); }

// The default action of a terminating signal, with the terminal put back first.
void fatalSignal(int sig)
{
    int saved = errno;
    internal::restore_terminal();
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigaction(sig, &sa, nullptr);
    ::raise(sig);
    errno = saved;
}

SignalHandler current(int sig)
{
    SignalHandler h = gHandlers[sig];
    return h ? h : SIG_DFL;
}

}  // namespace

void startup()
{
    if (gStarted)
        return;
    gStarted = true;
    install(SIGQUIT, breakSignal);
    static const int kTerminating[] = {SIGINT, SIGTERM, SIGHUP};
    for (int sig : kTerminating) {
        struct sigaction old;
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_DFL)
            install(sig, fatalSignal);
    }
}

SignalHandler signal(int sig, SignalHandler handler)
{
    startup();
    if (sig <= 0 || sig >= kSignals || sig == SIGQUIT || sig == SIGKILL || sig == SIGSTOP)
        return SIG_ERR;
    SignalHandler previous = current(sig);
    gHandlers[sig] = handler;
    gNoted[sig] = 0;
    if (handler == SIG_IGN)
        install(sig, SIG_IGN);
    else if (handler == SIG_DFL)
        install(sig, isTerminating(sig) ? fatalSignal : SIG_DFL);
    else
        install(sig, noteSignal);
    return previous;
}

int raise(int sig)
{
    startup();
    if (sig <= 0 || sig >= kSignals)
        return -1;
    SignalHandler h = current(sig);
    if (h == SIG_IGN)
        return 0;
    if (h == SIG_DFL) {
        ::raise(sig);
        return 0;
    }
    h(sig);
    return 0;
}

void poll_signals()
{
    for (int sig = 1; sig < kSignals; ++sig) {
        if (!gNoted[sig])
            continue;
        gNoted[sig] = 0;
        SignalHandler h = current(sig);
        if (h != SIG_IGN && h != SIG_DFL)
            h(sig);   // may throw; the other noted signals wait for the next call point
    }
}

}  // namespace dos
