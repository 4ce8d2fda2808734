// Which records of a download group the download fetches, and how far the group's
// high-water mark may move: only over records that are done, in list order, so that an
// article not fetched (a cancel, a lost connection, a file error) is fetched next time.
#pragma once
#include <functional>

#include "Newsgroup.h"

typedef std::function<bool(const CArticleInfo&)> ArticleTest;

// Every record numbered at most mark counts as downloaded: it was done before.
void MarkDownloadedUpTo(CNewsgroup& group, long mark);
// From pos on, in list order, the first record that is neither downloaded, read nor
// blocked; pos then stands after it. Null when none is left.
CArticleInfo* NextDownloadRecord(const CNewsgroup& group, POSITION& pos, const ArticleTest& blocked);
// The mark moves up over the records from pos on while each one is done; pos stays at
// the first that is not. The mark never goes down.
long AdvanceHighWater(long mark, const CNewsgroup& group, POSITION& pos, const ArticleTest& done);
