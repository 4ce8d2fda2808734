// The launcher's item parse and the titles of the session it opens.
#include "DdeRequest.h"

#include <string.h>

#include "include/SessionRecord.h"

namespace {
const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && *p == ' ')
        ++p;
    return p;
}
const char* WordEnd(const char* p, const char* end) {
    while (p < end && *p != ' ')
        ++p;
    return p;
}
}  // namespace

bool ParseDdeItem(const char* item, DdeItem& out) {
    memset(&out, 0, sizeof out);
    if (item == nullptr)
        return false;
    const char* end = item + strnlen(item, DDE_ITEM_SIZE - 1);
    const char* host = SkipBlanks(item, end);
    const char* hostEnd = WordEnd(host, end);
    if (host == hostEnd)
        return false;
    const char* port = SkipBlanks(hostEnd, end);
    const char* portEnd = WordEnd(port, end);
    // A port of 5 digits or more, or not a number, would open a session to port 0.
    if (portEnd - port > 4)
        return false;
    for (const char* p = port; p < portEnd; ++p)
        if (*p < '0' || *p > '9')
            return false;
    memcpy(out.Host, host, static_cast<size_t>(hostEnd - host));
    memcpy(out.Port, port, static_cast<size_t>(portEnd - port));
    return true;
}

void PrepareDdeSession(SessionRecord& record, const DdeItem& item, int slot) {
    memset(record.Nickname, 0, sizeof record.Nickname);
    record.OpenedByDde = 1;
    record.Defined = 0;
    memset(record.Hostname, 0, sizeof record.Hostname);
    memcpy(record.Hostname, item.Host, sizeof record.Hostname - 1);
    if (item.Port[0] != 0) {
        memset(record.PortNumber, 0, sizeof record.PortNumber);
        memcpy(record.PortNumber, item.Port, sizeof record.PortNumber - 1);
    }
    static const char prefix[] = "Corvalink - ";
    const size_t prefixLength = sizeof prefix - 1, hostLength = strnlen(record.Hostname, 21);
    memset(record.DdeTitle, 0, sizeof record.DdeTitle);
    memcpy(record.DdeTitle, prefix, prefixLength);
    memcpy(record.DdeTitle + prefixLength, record.Hostname, hostLength);
    const size_t titleLength = prefixLength + hostLength;
    memcpy(record.PaddedTitle, record.DdeTitle, titleLength);
    memset(record.PaddedTitle + titleLength, ' ', 79 - titleLength);
    // The raw slot number keeps two entries of one host apart; it lies past the visible width.
    record.PaddedTitle[79] = static_cast<char>(slot);
    record.PaddedTitle[80] = 0;
}
