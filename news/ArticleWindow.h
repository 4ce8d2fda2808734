// The window of unread articles the article list loads next: from a number on, the run of
// numbers that are neither read nor loaded yet, at most size + 1 of them.
#pragma once
#include "Newsgroup.h"

struct ArticleWindow {
    long start;
    long end;
};

// The window from `from` on (the group's first number for the first window, the last
// window's end + 1 after it); size below 1 counts as 1. FALSE when nothing is left to load.
BOOL NextArticleWindow(const CNewsgroup& group, long from, long size, ArticleWindow& window);
