// The socket event message of the framework and the names its log gives event bits.
#pragma once
#include "WinSockCalls.h"

#include "platform/classlib/core/CString.h"

// wParam: the socket; lParam: the event word (low 16 bits the FD_ event, high 16 the error).
#define WM_NETEVENT (WM_USER + 100)

// "FD_ACCEPT ", "FD_CONNECT ", "FD_READ ", "FD_WRITE ", "FD_CLOSE " for the set bits, in
// that order; empty when none of them is set.
CString NetEventNames(long events);
