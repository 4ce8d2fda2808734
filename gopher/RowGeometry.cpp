// Icon cells, row sizes, scroll ranges and pages of the row views.
#include "RowGeometry.h"

int GetTypeIconOffset(char type)
{
    static const struct {
        char type;
        int offset;
    } kCells[] = {
        {'0', 0},   {'1', 20},  {'2', 40},  {'3', 60},  {'-', 60},  {'4', 80},  {'5', 100},
        {'6', 120}, {'7', 140}, {'8', 160}, {'9', 180}, {'+', 200}, {'T', 220}, {'g', 240},
        {'I', 260}, {'b', 300}, {'i', 320}, {'h', 340}, {';', 360}, {':', 380}, {'<', 400},
        {'s', 400},
    };
    for (const auto& c : kCells)
        if (c.type == type)
            return c.offset;
    return 280;
}

int RowWidthFor(int aveCharWidth) { return 66 * (aveCharWidth > 0 ? aveCharWidth : 0); }

int RowHeightFor(int tmHeight) { return tmHeight > kRowIconSize ? tmHeight : kRowIconSize; }

RowScrollRanges ComputeRowScroll(int rowWidth, int clientWidth, int aveCharWidth, int rowHeight, int clientHeight,
                                 int rowCount)
{
    RowScrollRanges r;
    if (rowWidth > clientWidth && aveCharWidth > 0) {
        r.horizontal = true;
        r.horizontalMax = (rowWidth - (clientWidth > 0 ? clientWidth : 0)) / aveCharWidth;
    }
    r.fullRows = rowHeight > 0 && clientHeight > 0 ? clientHeight / rowHeight : 0;
    // The index distance between the first and the last fully visible row.
    r.rowsPerWindow = r.fullRows > 1 ? r.fullRows - 1 : 1;
    if (rowCount > r.fullRows) {
        r.vertical = true;
        // The last row can become the last fully visible one (the top row when none is).
        r.verticalMax = rowCount - (r.fullRows > 0 ? r.fullRows : 1);
    }
    return r;
}

int TopRowShowing(int row, int top, const RowScrollRanges& ranges)
{
    int shown = ranges.fullRows > 0 ? ranges.fullRows : 1;
    if (row < top)
        top = row;
    else if (row > top + shown - 1)
        top = row - shown + 1;
    if (top > ranges.verticalMax)
        top = ranges.verticalMax;
    return top < 0 ? 0 : top;
}

RowPages PaginateRows(int pageHeight, int tmHeight, int externalLeading, int rowCount)
{
    RowPages p;
    int line = (tmHeight > 0 ? tmHeight : 0) + (externalLeading > 1 ? externalLeading : 1);
    int rows = (pageHeight > 0 ? pageHeight : 0) / line - 2;
    // A short page or a large font still prints, a row a page.
    p.rowsPerPage = rows > 0 ? rows : 1;
    p.rowsToPrint = rowCount < 0 ? 0 : (rowCount > kMaxRows + 1 ? kMaxRows + 1 : rowCount);
    int count = (p.rowsToPrint + p.rowsPerPage - 1) / p.rowsPerPage;
    p.pageCount = count > 0 ? count : 1;
    return p;
}

RowRange RowsOfPage(const RowPages& pages, int page)
{
    RowRange r;
    if (page < 1)
        return r;
    long long first = static_cast<long long>(page - 1) * pages.rowsPerPage;
    long long end = first + pages.rowsPerPage;
    if (first > pages.rowsToPrint)
        first = pages.rowsToPrint;
    if (end > pages.rowsToPrint)
        end = pages.rowsToPrint;
    r.first = static_cast<int>(first);
    r.end = static_cast<int>(end);
    return r;
}
