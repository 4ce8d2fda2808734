// Status texts of the gopher windows and the viewer's command line.
#include "ViewTexts.h"

#include "GopherStrings.h"

namespace {

// Builds the windows' status lines from GopherString texts and numbers, and the command line for a
// received file's viewer. Loaded makes the common beginning, a count with its unit, for the row
// and text windows, and its callers put the state or a note behind it. The functions keep no state
// between calls.
CString Loaded(long n, int unitId)
{
    CString text;
    text.Format("%s %ld %s", GopherString(IDS_GOPHER_LOADED), n, GopherString(unitId));
    return text;
}

}  // namespace

const char kCopyStartText[] = "Processing data for copy to clipboard, please wait...";
const char kCopyFailedText[] = "Unable to open clipboard, no data copied";

CString RowsShownText(int rowCount, bool menuView)
{
    return Loaded(rowCount, IDS_GOPHER_ITEMS) + GopherString(menuView ? IDS_GOPHER_PLEASE_WAIT : IDS_GOPHER_COMPLETED);
}

CString RowsUpdatedText(int rowCount, int itemCount, long hint)
{
    CString text = Loaded(rowCount, IDS_GOPHER_ITEMS) +
                   GopherString(hint == 0 ? IDS_GOPHER_COMPLETED : IDS_GOPHER_RECEIVING_DATA);
    // With equal counts nothing was left out, so the note on the limit stays away.
    if (rowCount < itemCount)
        text += GopherString(IDS_GOPHER_MAX_ITEMS);
    return text;
}

CString TextLoadedText(long length, long lines, bool truncated)
{
    CString text = Loaded(length, IDS_GOPHER_BYTES);
    CString count;
    count.Format(", %ld %s", lines, GopherString(IDS_GOPHER_LINES));
    text += count;
    if (truncated)
        text += CString(", ") + GopherString(IDS_GOPHER_TRUNCATED);
    return text;
}

CString ErrorEndText(const CString& status, const CString& reason)
{
    return status + ", " + GopherString(IDS_GOPHER_ERROR) + ": " + reason;
}

CString DownloadCompletedText(const CString& fileName, unsigned long bytes)
{
    // The count is unsigned, so "%lu" keeps sizes above 2147483647 from showing as negative.
    CString count;
    count.Format(", %lu %s %s", bytes, GopherString(IDS_GOPHER_BYTES), GopherString(IDS_GOPHER_RECEIVED));
    return CString(GopherString(IDS_GOPHER_DOWNLOADED)) + " " + fileName + count;
}

CString ViewerCommandLine(const CString& program, const CString& params, const CString& path)
{
    CString file = path.Find(' ') >= 0 ? "\"" + path + "\"" : path;
    return program + " " + params + " " + file;
}

CString CopyProgressText(int lines)
{
    CString text;
    text.Format("Processed %i lines for clipboard copy", lines);
    return text;
}

CString CopyDoneText(int lines)
{
    CString text;
    text.Format("Copied %i lines to the clipboard, completed", lines);
    return text;
}
