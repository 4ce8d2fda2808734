// For the benchmarks: the bound WinSock with its recv calls, the time spent in them, the
// blocking hook's calls (one per turn waited) and the busy pump's passes counted.
#pragma once
#include <stdio.h>

#include <chrono>

#include "generic/shared/HTProgress.h"
#include "generic/shared/WSApi.h"
#include "generic/shared/WSPlatform.h"

class CountingWinSock {
public:
    // After WS_load: counts from here until destroyed.
    CountingWinSock() {
        bound_ = WSPlatform_api();
        table_ = *bound_;
        table_.recv = recv;
        WS_setApiForTests(&table_);
        WS_WSASetBlockingHook(hook);
        Busy_SetPumpPass(pass);
    }
    ~CountingWinSock() {
        Busy_SetPumpPass(nullptr);
        WS_WSASetBlockingHook(WS_blockingHook);
        WS_setApiForTests(nullptr);
    }
    // "N recv calls (B bytes each, S s in them), H turns waited, P pump passes"
    void print(long long bytes) const {
        printf("%ld recv calls (%.0f bytes each, %.3f s in them), %ld turns waited, %ld pump passes", recvs_,
               recvs_ ? bytes / double(recvs_) : 0.0, inRecv_, hooks_, passes_);
    }

private:
    static inline const WSApi* bound_ = nullptr;
    static inline WSApi table_;
    static inline long recvs_ = 0, hooks_ = 0, passes_ = 0;
    static inline double inRecv_ = 0;

    static int recv(ws_socket s, char* b, int n, int flags) {
        ++recvs_;
        auto start = std::chrono::steady_clock::now();
        int got = bound_->recv(s, b, n, flags);
        inRecv_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return got;
    }
    static int hook() {
        ++hooks_;
        return WS_blockingHook();
    }
    static void pass() {
        ++passes_;
        Busy_PumpMessages();
    }
};
