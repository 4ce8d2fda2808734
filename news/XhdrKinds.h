// The header fields the reader lists with XHDR: the kind table, the order in which the
// article list asks for them, and one listed line stored in the group's records.
#pragma once
#include "Newsgroup.h"
#include "platform/classlib/core/CString.h"

enum XhdrKind {
    kXhdrUnknown = 0,
    kXhdrLines = 1,
    kXhdrSubject = 2,
    kXhdrFrom = 3,
    kXhdrMessageId = 4,
    kXhdrReferences = 5,
    kXhdrDate = 6
};

// The name sent for the kind; a kind outside 1-6 is sent as 0, "unknown".
const char* XhdrName(int kind);
// "XHDR name first-last\r\n".
CString XhdrCommand(int kind, long first, long last);
// The article list asks date, from, lines, subject, message-id: the kind after this one,
// 0 after message-id (and for a kind outside that order).
int XhdrNextKind(int kind);
const int kXhdrFirstKind = kXhdrDate;

// "number value": the record of that number, found or added unread, gets the value in the
// kind's field (kind 0 stores nothing). A line whose first word is no number, or names a
// number outside first..last (the range asked for), is left out: null.
CArticleInfo* StoreXhdrLine(CNewsgroup& group, int kind, const char* line, long first, long last);
