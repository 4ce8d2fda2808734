// The texts the gopher windows show in their status lines, and the command line that
// starts a download's viewer.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// A row view: "Loaded N Items" and " ...Please wait" (a menu still arriving) or
// "...Completed" when it first shows.
CString RowsShownText(int rowCount, bool menuView);
// A row view after an update: "...Completed" for hint 0, else "...Receiving data"; the
// note on the row limit when fewer rows than items are shown.
CString RowsUpdatedText(int rowCount, int itemCount, long hint);

// A text or CSO window: "Loaded N bytes of data, L Lines", and the note that it was cut.
CString TextLoadedText(long length, long lines, bool truncated);
// A transfer that broke: the status, ", ", string 20, ": " and the reason.
CString ErrorEndText(const CString& status, const CString& reason);

// "Download completed for file: NAME, N bytes of data Received".
CString DownloadCompletedText(const CString& fileName, unsigned long bytes);

// The viewer's command line: the program, a blank, the parameters, a blank and the file,
// in double quotes when it holds a blank.
CString ViewerCommandLine(const CString& program, const CString& params, const CString& path);

// The copy's status texts.
CString CopyProgressText(int lines);
CString CopyDoneText(int lines);
extern const char kCopyStartText[];
extern const char kCopyFailedText[];
