// The row views' geometry: where a type's icon lies in the icon strip, how high and wide
// a row is, the scroll ranges, which row scrolling brings into view, and how the rows are
// cut into printed pages.
#pragma once

// The most rows a view has.
const int kMaxRows = 32766;
// Icons are cells of this size in bitmap 3; rows are at least this high.
const int kRowIconSize = 20;

// The x offset of the type's cell in the icon strip.
int GetTypeIconOffset(char type);

// 66 average character widths.
int RowWidthFor(int aveCharWidth);
// The font's height, at least the icon's.
int RowHeightFor(int tmHeight);

struct RowScrollRanges {
    bool horizontal = false;   // the row is wider than the client area
    int horizontalMax = 0;     // in average character widths
    bool vertical = false;     // not all rows fit
    int verticalMax = 0;       // the greatest top row
    int fullRows = 0;          // rows wholly inside the client area
    int rowsPerWindow = 0;     // the page step, at least 1
};

RowScrollRanges ComputeRowScroll(int rowWidth, int clientWidth, int aveCharWidth, int rowHeight, int clientHeight,
                                 int rowCount);

// The top row that shows the row: a row below the window becomes the last fully visible
// one, a row above becomes the top; otherwise the top stays. Within 0..verticalMax.
int TopRowShowing(int row, int top, const RowScrollRanges& ranges);

struct RowPages {
    int rowsPerPage = 1;
    int rowsToPrint = 0;   // at most 32767
    int pageCount = 1;     // at least 1: an empty view prints an empty page
};

// The page height and the font's height and leading in one unit. A row takes the height
// and the leading (at least 1); two rows' room stays free; every page holds one row at least.
RowPages PaginateRows(int pageHeight, int tmHeight, int externalLeading, int rowCount);

// The rows of page p (from 1): first and one past the last.
struct RowRange {
    int first = 0;
    int end = 0;
};
RowRange RowsOfPage(const RowPages& pages, int page);
