// Printing the article text: the lines of the text cut into pages by the printer's size
// and font, and sent to a print target one page at a time.
#pragma once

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

// A printer as the job drives it; the results are those of the Windows calls.
class PrintTarget {
public:
    virtual int StartDoc(const char* jobName) = 0;   // > 0 when the job started
    virtual int StartPage() = 0;                     // > 0 when the page started
    virtual void PrintText(int x, int y, const char* text, int length) = 0;
    virtual int EndPage() = 0;                       // > 0 when the page went out
    virtual int EndDoc() = 0;
    // The user cancelled (the abort procedure's flag); asked after every page.
    virtual bool Aborted() = 0;
    virtual ~PrintTarget() = default;
};

// The text's lines by number.
class PrintLineSource {
public:
    virtual int LineCount() = 0;
    // Line index into buffer (at most max bytes, no NUL needed); its length.
    virtual int GetLine(int index, char* buffer, int max) = 0;
    virtual ~PrintLineSource() = default;
};

enum PrintResult { kPrintDone, kPrintFailed, kPrintAborted };

// Every line, page by page; a failed start or page ends the job without EndDoc, an abort
// after the page it happened in, with EndDoc.
PrintResult PrintLines(PrintTarget& target, PrintLineSource& source, const PrintLayout& layout, const char* jobName);
