// The checks of the search form before a search: what the user typed (search string,
// maximum text, server) either makes a query or names the message and the control that
// gets the focus.
#pragma once

// The form's controls the checks point at.
enum { FORM_SEARCH_COMBO = 11002, FORM_MAXIMUM_EDIT = 11021, FORM_SERVER_COMBO = 11023 };

enum { QUERY_MAXIMUM_LOW = 1, QUERY_MAXIMUM_HIGH = 2500 };

struct QueryFormCheck {
    const char* message;   // null when the query may run
    int control;           // the control to focus on a failure
    int maximum;           // the maximum as read
};

// The edit's number as a signed integer: blanks around an optional sign and decimal
// digits, else 0 (also when it does not fit an int).
int ReadSignedNumber(const char* text);
// In this order: an empty search string, then with a server a maximum outside 1 to
// 2500, then an empty server.
QueryFormCheck CheckQueryForm(const char* searchString, const char* maximumText, const char* server);
