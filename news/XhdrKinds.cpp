// The XHDR kind table and the listed lines.
#include "XhdrKinds.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "NewsText.h"

namespace {

// Maps each XHDR kind to the name sent to the server and the record field its answers fill.
// XhdrCommand builds a request, XhdrNextKind says what to ask next, and StoreXhdrLine puts each
// answered line into the group's records.
struct KindRow {
    const char* name;
    CString CArticleInfo::*field;   // null: the line count, or nothing for kind 0
};

// Indexed by the XhdrKind value, so the rows must stay in the order of that enum.
const KindRow kKinds[] = {
    {"unknown", nullptr},
    {"lines", nullptr},
    {"subject", &CArticleInfo::m_strSubject},
    {"from", &CArticleInfo::m_strFrom},
    {"message-id", &CArticleInfo::m_strMessageId},
    {"references", &CArticleInfo::m_strReferences},
    {"date", &CArticleInfo::m_strDate},
};

const int kOrder[] = {kXhdrDate, kXhdrFrom, kXhdrLines, kXhdrSubject, kXhdrMessageId};

int Known(int kind) { return kind >= 1 && kind <= 6 ? kind : kXhdrUnknown; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

const char* XhdrName(int kind) { return kKinds[Known(kind)].name; }

CString XhdrCommand(int kind, long first, long last)
{
    // The longest name with two 20-character numbers comes to 59 bytes, which leaves room for the
    // terminator.
    char text[64];
    std::snprintf(text, sizeof text, "XHDR %s %ld-%ld\r\n", XhdrName(kind), first, last);
    return CString(text);
}

int XhdrNextKind(int kind)
{
    const int n = static_cast<int>(sizeof kOrder / sizeof kOrder[0]);
    // Stops before the last entry, which has no successor and so gives 0.
    for (int i = 0; i + 1 < n; i++)
        if (kOrder[i] == kind)
            return kOrder[i + 1];
    return 0;
}

CArticleInfo* StoreXhdrLine(CNewsgroup& group, int kind, const char* line, long first, long last)
{
    const char* p = line ? line : "";
    while (IsSpace(*p))
        p++;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long number = std::strtol(p, &end, 10);
    // "123 Re: cats" gives 123 and leaves "Re: cats" as the value, while "12ab x" is refused
    // because the number must end at a blank or at the end of the line.
    if (end == p || errno == ERANGE || (*end && !IsSpace(*end)))
        return nullptr;
    // Done before the lookup, so a line outside the range adds no record.
    if (number < first || number > last)
        return nullptr;
    const char* value = end;
    while (IsSpace(*value))
        value++;
    CArticleInfo* record = group.FindArticle(number);
    if (!record)
        record = group.AddArticle(number, FALSE);
    const KindRow& row = kKinds[Known(kind)];
    if (row.field)
        record->*row.field = value;
    else if (Known(kind) == kXhdrLines)
        record->m_nLines = ParseLineCount(value);
    return record;
}
