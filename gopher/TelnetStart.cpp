// The telnet start: the host check and the command line.
#include "TelnetStart.h"

#include <cstdio>

namespace {

// Turns a telnet item into a plan that the caller carries out: start nothing, refuse the host, or
// start a command line. PlanTelnetStart looks at the run flag and the program first, then at the
// host, and builds the line only for a host that passed. A refused host therefore never reaches
// TelnetCommandLine.
bool HostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A menu line can carry a host of any length; the box names only its start.
const int kHostShown = 64;

}  // namespace

bool IsSafeTelnetHost(const CString& host)
{
    // A leading "-" would make the host look like an option to the started program.
    if (host.IsEmpty() || host[0] == '-')
        return false;
    for (int i = 0; i < host.GetLength(); i++)
        if (!HostCharacter(host[i]))
            return false;
    return true;
}

CString TelnetCommandLine(const CString& program, const CString& params, const CString& host, unsigned short port)
{
    CString line = program + " " + params + " " + host;
    // 23 is telnet's standard port, so it is left out; port 2323 gives "PROGRAM PARAMS HOST 2323".
    if (port != 0 && port != 23) {
        // The largest port, 65535, needs five digits and the end byte.
        char number[8];
        std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(port));
        line += CString(" ") + number;
    }
    return line;
}

TelnetStartPlan PlanTelnetStart(BOOL runViewer, const CString& program, const CString& params, const CString& host,
                                unsigned short port)
{
    TelnetStartPlan plan;
    if (!runViewer || program.IsEmpty())
        return plan;
    if (!IsSafeTelnetHost(host)) {
        CString shown = host.GetLength() > kHostShown ? host.Left(kHostShown) + "..." : host;
        plan.action = TelnetStartAction::kRefuseHost;
        plan.refusal = "The host name \"" + shown +
                       "\" of this item may hold only letters, digits, \".\" and \"-\", and may not start with "
                       "\"-\".  No program was started.";
        return plan;
    }
    plan.action = TelnetStartAction::kStart;
    plan.commandLine = TelnetCommandLine(program, params, host, port);
    return plan;
}
