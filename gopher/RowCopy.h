// Copy in the row views: the display texts of all rows, each with CR LF, gathered in
// batches so that the status line can tell how far the copy has come.
#pragma once
#include "RowSource.h"

const int kCopyBatchRows = 200;
const int kCopyBatchChars = 30000;

// One past the last row of the batch that starts at first: it ends after 200 rows, or
// before the row whose text (with its CR LF) would bring it above 30000 characters.
// A batch always takes its first row, however long.
int CopyBatchEnd(const GopherRowSource& rows, int first);
// The texts of rows first..end-1, each followed by CR LF.
CString CopyBatchText(const GopherRowSource& rows, int first, int end);
