// Printing the article text: the lines of the text cut into pages by the printer's size
// and font, each page's rows as they are drawn.
#pragma once
#include <string>
#include <vector>

// What the printer tells of its page and font.
struct PrintCaps {
    int horzRes = 0;   // page width and height in device units
    int vertRes = 0;
    int tmHeight = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
};

struct PrintLayout {
    int lineHeight = 0;
    int charsPerLine = 0;
    int linesPerPage = 0;
    int pages = 0;
};

// FALSE when the page cannot hold one line of one character (a page shorter than a line,
// a character wider than the page): nothing may be printed then.
bool LayoutPrint(const PrintCaps& caps, int lines, PrintLayout& layout);

// The text's lines by number.
class PrintLineSource {
public:
    virtual int LineCount() = 0;
    // Line index into buffer (at most max bytes, no NUL needed); its length.
    virtual int GetLine(int index, char* buffer, int max) = 0;
    virtual ~PrintLineSource() = default;
};

struct PrintRow {
    int y = 0;          // from the top of the page
    std::string text;   // at most charsPerLine bytes
};

// The rows of page `page` (0-based) of a laid-out text; none past the last page.
std::vector<PrintRow> PageRows(PrintLineSource& source, const PrintLayout& layout, int page);
