// What a telnet or TN3270 item starts: the program of its viewer record with the item's
// host (and port) on the command line. The host comes from a server's menu line, so
// only a plain host name or address goes on a command line.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// Letters, digits, "." and "-", not empty and not starting with "-".
bool IsSafeTelnetHost(const CString& host);

// The program, a blank, the parameters, a blank and the host; a blank and the port in
// decimal when the port is neither 0 nor 23.
CString TelnetCommandLine(const CString& program, const CString& params, const CString& host, unsigned short port);

enum class TelnetStartAction {
    kNothing,       // the record starts nothing (run flag off or no program)
    kStart,         // start the command line
    kRefuseHost,    // show the refusal box; nothing starts
};

struct TelnetStartPlan {
    TelnetStartAction action = TelnetStartAction::kNothing;
    CString commandLine;   // kStart
    CString refusal;       // kRefuseHost: the box text, naming the host
};

TelnetStartPlan PlanTelnetStart(BOOL runViewer, const CString& program, const CString& params, const CString& host,
                                unsigned short port);
