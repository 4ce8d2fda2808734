// The rows of the group and article lists as they are drawn and ordered: the icon cell,
// the column texts and their places, the sort orders and the width a row needs.
#pragma once
#include "Newsgroup.h"

// Cell of the group strip: 0-2 online (nothing new, open, new unread), 3-5 the same local.
int GroupIconCell(const CNewsgroup& group);
// The unread count column: the count, or "???" while it is unknown (drawn grey).
CString GroupCountText(const CNewsgroup& group);
inline bool GroupIsGrey(const CNewsgroup& group) { return group.m_nUnread < 0; }
// Online groups first, then by name as lstrcmp: -1, 0 or 1.
int CompareGroupRows(const CNewsgroup& a, const CNewsgroup& b);
// The horizontal extent a row needs for its name.
int GroupRowWidth(int charWidth, const CNewsgroup& group);

// Cell of the article strip: 2 open, 1 read, 0 unread.
int ArticleIconCell(const CArticleInfo& article);
// "number [lines]", "[???]" for an unknown line count.
CString ArticleNumberText(const CArticleInfo& article);
// By the sort key (1 subject without one "Re:", 2 author, else none first), then by number.
int CompareArticleRows(const CArticleInfo& a, const CArticleInfo& b, int sortKey);
int ArticleRowWidth(int charWidth, const CArticleInfo& article);

// A column's left and right edge within a row drawn from `left` to `right`: each column
// starts one character after the one before and is `widths[i]` characters wide; the last
// runs to the row's right edge.
struct ColumnSpan {
    int left;
    int right;
};
ColumnSpan RowColumnSpan(int left, int right, int charWidth, const int* widths, int count, int column);

// Widths of the lists' columns in characters.
extern const int kGroupColumnWidths[2];     // unread, name
extern const int kArticleColumnWidths[3];   // number, subject, author
