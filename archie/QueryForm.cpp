// The form's checks.
#include "QueryForm.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
bool Blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

int ReadSignedNumber(const char* text)
{
    if (!text)
        return 0;
    while (Blank(*text))
        text++;
    // Steps over one sign at most and insists on a digit there, so "+-5" and a lone "-" give 0.
    const char* digits = text + (*text == '-' || *text == '+');
    if (*digits < '0' || *digits > '9')
        return 0;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    while (Blank(*end))
        end++;
    // " 20 " gives 20 and "20x" gives 0. Where long is wider than int the range test catches large
    // numbers; where they are the same size errno does.
    if (*end || errno || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

QueryFormCheck CheckQueryForm(const char* searchString, const char* maximumText, const char* server)
{
    // The maximum is read before the checks, so it is filled in even when another field fails.
    // Unreadable text reads as 0, which is below the lower limit and so fails the range check.
    QueryFormCheck check = {nullptr, 0, ReadSignedNumber(maximumText)};
    bool noServer = !server || !*server;
    if (!searchString || !*searchString) {
        check.message = "Please enter or select a string to search for.";
        check.control = FORM_SEARCH_COMBO;
    } else if (!noServer && (check.maximum < QUERY_MAXIMUM_LOW || check.maximum > QUERY_MAXIMUM_HIGH)) {
        check.message = "Please enter the maximum number of matches.\r\nValid values are from 1 to 2500.";
        check.control = FORM_MAXIMUM_EDIT;
    } else if (noServer) {
        check.message = "Please enter or select an archie server to query.";
        check.control = FORM_SERVER_COMBO;
    }
    return check;
}
