// The article list's window rule over the group's records.
#include "ArticleWindow.h"

namespace {

bool LoadedOrRead(const CArticleInfo* record) { return record && (record->IsLoaded() || record->m_bRead); }

}  // namespace

BOOL NextArticleWindow(const CNewsgroup& group, long from, long size, ArticleWindow& window)
{
    if (size < 1)
        size = 1;
    long first = group.FirstUnread(from);
    if (first < 0)
        return FALSE;
    // Wide, so that a window at the top of the number range cannot wrap.
    long long start = first;
    while (start <= group.m_nLast && LoadedOrRead(group.FindArticle(static_cast<long>(start))))
        start++;
    long long end = group.m_nLast;
    if (start <= group.m_nLast) {
        long read = group.FirstRead(static_cast<long>(start));
        if (read >= 0)
            end = static_cast<long long>(read) - 1;
    }
    // A loaded record ends the window before it, the last number's too, so that no record
    // is listed twice; beyond start + size the window ends anyway.
    long long scanTo = end < start + size ? end : start + size;
    for (long long n = start + 1; n <= scanTo; n++) {
        const CArticleInfo* record = group.FindArticle(static_cast<long>(n));
        if (record && record->IsLoaded()) {
            end = n - 1;
            break;
        }
    }
    if (start + size < end)
        end = start + size;
    if (end < start)
        return FALSE;
    window.start = static_cast<long>(start);
    window.end = static_cast<long>(end);
    return TRUE;
}
