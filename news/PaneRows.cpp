// Row rules of the group and article lists.
#include "PaneRows.h"

#include <cstdio>
#include <cstring>

#include "NewsText.h"

// Works out how the rows of the group and article lists look and sort, from the records alone and
// without drawing. These widths feed RowColumnSpan, and the fixed character counts in
// GroupRowWidth and ArticleRowWidth follow from them, so they must change together.
const int kGroupColumnWidths[2] = {5, 40};
const int kArticleColumnWidths[3] = {10, 25, 25};

namespace {

int Sign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }

}  // namespace

int GroupIconCell(const CNewsgroup& group)
{
    int base = group.m_bDownload ? 3 : 0;
    // An open group shows as open even when it also has unread articles.
    if (group.m_bSelected)
        return base + 1;
    if (group.m_nLoadedTime == 0 && group.m_nUnread > 0)
        return base + 2;
    return base;
}

CString GroupCountText(const CNewsgroup& group)
{
    if (group.m_nUnread < 0)
        return "???";
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(group.m_nUnread));
    return text;
}

int CompareGroupRows(const CNewsgroup& a, const CNewsgroup& b)
{
    // The negations reduce each BOOL to true or false, so two different non-zero values count as
    // equal.
    if (!a.m_bDownload != !b.m_bDownload)
        return a.m_bDownload ? 1 : -1;
    return Sign(std::strcmp(a.m_strName, b.m_strName));
}

// The name starts 7 characters in: a gap of 1, the count's 5 and another gap of 1.
int GroupRowWidth(int charWidth, const CNewsgroup& group) { return charWidth * (7 + group.m_strName.GetLength()) + 20; }

int ArticleIconCell(const CArticleInfo& article) { return article.m_bSelected ? 2 : article.m_bRead ? 1 : 0; }

CString ArticleNumberText(const CArticleInfo& article)
{
    char text[48];
    if (article.m_nLines < 0)
        std::snprintf(text, sizeof text, "%ld [???]", article.m_nNumber);
    else
        std::snprintf(text, sizeof text, "%ld [%d]", article.m_nNumber, static_cast<int>(article.m_nLines));
    return text;
}

int CompareArticleRows(const CArticleInfo& a, const CArticleInfo& b, int sortKey)
{
    int r = 0;
    if (sortKey == 1)
        r = CompareSubjects(a.m_strSubject, b.m_strSubject);
    else if (sortKey == 2)
        r = Sign(std::strcmp(a.m_strFrom, b.m_strFrom));
    if (r != 0)
        return r;
    // Equal subjects or authors fall back to the number, which keeps the order definite. Comparing
    // avoids the overflow a subtraction could have.
    return a.m_nNumber < b.m_nNumber ? -1 : a.m_nNumber > b.m_nNumber ? 1 : 0;
}

int ArticleRowWidth(int charWidth, const CArticleInfo& article)
{
    // The author starts 38 characters in: 1 + 10 + 1 + 25 + 1.
    return charWidth * (38 + article.m_strFrom.GetLength()) + 20;
}

ColumnSpan RowColumnSpan(int left, int right, int charWidth, const int* widths, int count, int column)
{
    ColumnSpan span = {left, left};
    for (int i = 0; i <= column && i < count; i++) {
        span.left = span.right + charWidth;
        // The last column ignores its own width. With left 0, charWidth 8 and the article widths,
        // the columns span 8 to 88, 96 to 296, and 304 to right.
        span.right = i == count - 1 ? right : span.left + widths[i] * charWidth;
    }
    return span;
}
