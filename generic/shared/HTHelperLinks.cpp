// mailto and telnet links: the address checked, then the configured program started,
// or the message that tells the user what to do by hand.
#include "HTHelperLinks.h"

#include <string.h>

#include <string>

#include "browser/shell/Preferences.h"
#include "HTAlloc.h"
#include "HTCommand.h"
#include "HTError.h"
#include "HTString.h"
#include "HTURL.h"

namespace {

// The load functions start an outside program for a link and deliver no data. Each takes the
// physical address from the request's anchor, checks the part that becomes an argument, and hands
// it with the configured command to run, which builds one command line and starts it. Without a
// command, or when the check fails, a message is reported instead. The load manager reaches them
// only after HTHelperLinks_install.
bool presents(const HTLoadRequest* request) {
    return request && request->outputFormat && HTAtom_string(request->outputFormat) &&
           strcmp(HTAtom_string(request->outputFormat), "www/present") == 0;
}

const char* physical_of(const HTLoadRequest* request) {
    return request && request->anchor ? request->anchor->physical : nullptr;
}

void run(const char* command, const char* const* args, int count) {
    char* line = HTCommand_format(command, args, count, 0);
    if (line) RunCommandLine(line);
    HT_Free(line);
}

}  // namespace

int HTLoadMailto(HTLoadRequest* request) {
    const char* physical = physical_of(request);
    if (!physical || HTStrNCaseCompare(physical, "mailto:", 7) != 0) return -1;
    if (!presents(request)) return LOAD_NO_SCHEME;
    const char* address = physical + 7;
    // The address comes from a page: it must stay one argument of the mail program.
    if (gPrefs.mailCommand[0] && HTCommand_isSafeArgument(address)) {
        const char* args[1] = {address};
        run(gPrefs.mailCommand, args, 1);
    } else {
        ERR_Report(33, address, nullptr);
    }
    return LOAD_DONE;
}

int HTLoadTelnet(HTLoadRequest* request) {
    // A session yields nothing to write to a sink, so a request that carries one is turned away
    // before anything starts.
    if (!request || request->sink || !presents(request)) return LOAD_NO_SCHEME;
    const char* physical = physical_of(request);
    if (!physical) return -1;
    char* scheme = HTURL_parse(physical, "", PARSE_SCHEME);
    char* host = HTURL_parse(physical, "", PARSE_HOST);
    int result = HTTelnet_launch(scheme, host ? host : "");
    HT_Free(scheme);
    HT_Free(host);
    return result;
}

int HTTelnet_launch(const char* /*scheme*/, const char* hostPart) {
    std::string part = hostPart ? hostPart : "";
    // One closing slash is dropped before the split: "bob@host/" becomes "bob@host", then user
    // "bob" and host "host".
    if (!part.empty() && part.back() == '/') part.pop_back();
    std::string user;
    std::string host = part;
    size_t at = part.find('@');
    if (at != std::string::npos) {
        user = part.substr(0, at);
        host = part.substr(at + 1);
    }
    // A missing user is allowed and skips its check; the host is checked in every case.
    bool safe = HTCommand_isSafeHost(host.c_str()) && (user.empty() || HTCommand_isSafeArgument(user.c_str()));
    if (gPrefs.telnetCommand[0] && safe) {
        // The host comes first and the user second. The count stays 2 when the user is empty.
        const char* args[2] = {host.c_str(), user.c_str()};
        run(gPrefs.telnetCommand, args, 2);
    } else if (at != std::string::npos) {
        ERR_Report(32, host.c_str(), user.c_str());
    } else {
        ERR_Report(31, part.c_str(), nullptr);
    }
    return LOAD_DONE;
}

void HTHelperLinks_install(void) {
    HTLoad_installProtocol("HTLoadMailto", HTLoadMailto);
    HTLoad_installProtocol("HTLoadTelnet", HTLoadTelnet);
}
