// Clipboard batches of the row views.
#include "RowCopy.h"

// Cuts a long copy into batches; the end of one batch is the first row of the next.
int CopyBatchEnd(const GopherRowSource& rows, int first)
{
    const int count = rows.RowCount();
    int end = first;
    long chars = 0;
    while (end < count && end - first < kCopyBatchRows) {
        long next = rows.RowText(end).GetLength() + 2;
        // The test end > first admits an oversized first row; without it the batch would be empty
        // and the copy could not advance.
        if (end > first && chars + next > kCopyBatchChars)
            break;
        chars += next;
        end++;
    }
    return end;
}

CString CopyBatchText(const GopherRowSource& rows, int first, int end)
{
    CString text;
    for (int row = first; row < end; row++) {
        text += rows.RowText(row);
        text += "\r\n";
    }
    return text;
}
