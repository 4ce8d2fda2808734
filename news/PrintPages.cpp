// Pagination and the print loop.
#include "PrintPages.h"

#include <cstddef>
#include <vector>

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
    layout.pages = n / layout.linesPerPage + (n % layout.linesPerPage != 0);
    return true;
}

PrintResult PrintLines(PrintTarget& target, PrintLineSource& source, const PrintLayout& layout, const char* jobName)
{
    if (layout.linesPerPage <= 0 || layout.charsPerLine <= 0)
        return kPrintFailed;
    if (target.StartDoc(jobName) <= 0)
        return kPrintFailed;
    int lines = source.LineCount();
    std::vector<char> buffer(static_cast<std::size_t>(layout.charsPerLine) + 1);
    bool aborted = false;
    for (int first = 0; first < lines && !aborted; first += layout.linesPerPage) {
        if (target.StartPage() <= 0)
            return kPrintFailed;
        for (int k = 0; k < layout.linesPerPage && first + k < lines; k++) {
            int length = source.GetLine(first + k, buffer.data(), layout.charsPerLine);
            // Only what the line gave: the buffer still holds the line before.
            if (length < 0)
                length = 0;
            if (length > layout.charsPerLine)
                length = layout.charsPerLine;
            target.PrintText(0, k * layout.lineHeight, buffer.data(), length);
        }
        if (target.EndPage() <= 0)
            return kPrintFailed;
        aborted = target.Aborted();
    }
    target.EndDoc();
    return aborted ? kPrintAborted : kPrintDone;
}
