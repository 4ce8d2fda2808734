// Name and service lookups from test files instead of the network: TARNWELL_HOSTS names a
// hosts-style file that answers every host lookup while it is set, TARNWELL_SERVICES a
// services-style file that ServicePort reads first. Internal to the layer.
#ifndef WINSOCK11_TESTNAMES_H
#define WINSOCK11_TESTNAMES_H

#include <winsock.h>

namespace ws11 {
namespace testnames {

// True while TARNWELL_HOSTS is set: host lookups then never reach the system resolver.
bool HostsActive();

// The asynchronous lookups against the hosts file. The answer is written into buf and
// posted to wnd after the entry's delay; it cannot be cancelled (as an answer already on
// its way cannot), so a waiting caller must drop answers it no longer waits for.
HANDLE StartByName(HWND wnd, u_int msg, const char* name, char* buf, int buflen);
HANDLE StartByAddr(HWND wnd, u_int msg, const char* addr, int len, int type, char* buf, int buflen);
// True for a handle that StartByName or StartByAddr gave out.
bool IsTestHandle(HANDLE request);
// The layer's hidden window passes its WM_TIMER here; true when it was a test answer's.
bool OnTimer(UINT_PTR id);
// The hidden window the timers run on (the layer's lookup window).
void SetTimerWindow(HWND wnd);

// The port (host order) of name/proto in the TARNWELL_SERVICES file; -1 when unset or absent.
int ServiceFromFile(const char* name, const char* proto);

}  // namespace testnames
}  // namespace ws11

#endif
