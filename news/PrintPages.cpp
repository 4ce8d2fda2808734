// Pagination.
#include "PrintPages.h"

#include <cstddef>

// Turns the printer's measures into a page grid and then cuts the text into rows for one page at a
// time. LayoutPrint has to succeed first; PageRows takes its layout and asks the source only for
// the lines that fall on the page wanted.
bool LayoutPrint(const PrintCaps& caps, int lines, PrintLayout& layout)
{
    layout = PrintLayout();
    layout.lineHeight = caps.tmHeight + caps.tmExternalLeading;
    if (layout.lineHeight <= 0 || caps.tmAveCharWidth <= 0)
        return false;
    layout.charsPerLine = caps.horzRes / caps.tmAveCharWidth;
    layout.linesPerPage = caps.vertRes / layout.lineHeight;
    if (layout.charsPerLine <= 0 || layout.linesPerPage <= 0)
        return false;
    int n = lines > 0 ? lines : 0;
    // A part page counts as a whole one: 130 lines at 60 a page give 2 + 1 = 3, and an empty text
    // gives 0.
    layout.pages = n / layout.linesPerPage + (n % layout.linesPerPage != 0);
    return true;
}

std::vector<PrintRow> PageRows(PrintLineSource& source, const PrintLayout& layout, int page)
{
    std::vector<PrintRow> rows;
    if (layout.linesPerPage <= 0 || layout.charsPerLine <= 0 || page < 0)
        return rows;
    int lines = source.LineCount();
    std::string buffer(static_cast<std::size_t>(layout.charsPerLine) + 1, '\0');
    for (int k = 0; k < layout.linesPerPage; k++) {
        long index = static_cast<long>(page) * layout.linesPerPage + k;
        if (index >= lines)
            break;
        int length = source.GetLine(static_cast<int>(index), &buffer[0], layout.charsPerLine);
        // Only what the line gave: the buffer still holds the line before.
        if (length < 0)
            length = 0;
        // Keeps substr to the bytes asked for, even when the source reports the full length of a
        // longer line.
        if (length > layout.charsPerLine)
            length = layout.charsPerLine;
        rows.push_back({k * layout.lineHeight, buffer.substr(0, static_cast<std::size_t>(length))});
    }
    return rows;
}
