// The find walk of the row views.
#include "RowSearch.h"

namespace {

// Walks from the row next to the selection towards the last or first row, without wrapping round,
// and stops at the first text that matches. Letters are folded byte by byte as they are compared,
// so no text is copied.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool RowTextContains(const CString& text, const CString& what, bool matchCase)
{
    const int n = text.GetLength();
    const int m = what.GetLength();
    if (m == 0 || m > n)
        return false;
    const char* t = text;
    const char* w = what;
    for (int at = 0; at + m <= n; at++) {
        int i = 0;
        while (i < m && (matchCase ? t[at + i] == w[i] : Fold(t[at + i]) == Fold(w[i])))
            i++;
        if (i == m)
            return true;
    }
    return false;
}

int FindRow(const GopherRowSource& rows, int selection, bool down, bool matchCase, const CString& what)
{
    const int count = rows.RowCount();
    const int step = down ? 1 : -1;
    // The selected row is not tested, so repeating a search moves on. From selection -1, down
    // begins at row 0 and up ends at once.
    for (int row = selection + step; row >= 0 && row < count; row += step)
        if (RowTextContains(rows.RowText(row), what, matchCase))
            return row;
    return -1;
}
