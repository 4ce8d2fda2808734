// The 32766-byte rule of the text and CSO documents and the edit control's line ends.
#include "TextLimit.h"

#include "suite/framework/StrHelpers.h"

// Caps received text by cutting the chunk that overruns, and rebuilds text with CR LF by copying
// the runs between bare LFs.
BOOL AppendWithinLimit(CString& text, const CString& chunk)
{
    const int length = text.GetLength();
    if (length >= kGopherTextLimit)
        return FALSE;
    // At 32760 bytes a chunk of 7 makes 32767 and goes in whole; a chunk of 8 makes 32768, and
    // only 6 bytes of it are kept.
    if (length + chunk.GetLength() >= kGopherTextLimit + 2) {
        text.Append(chunk, kGopherTextLimit - length);
        return FALSE;
    }
    StrAppendBuffer(chunk, chunk.GetLength(), text);
    return TRUE;
}

CString EditControlText(const CString& text)
{
    CString out;
    const char* p = text;
    const int n = text.GetLength();
    int from = 0;
    for (int i = 0; i < n; i++) {
        if (p[i] != '\n' || (i > 0 && p[i - 1] == '\r'))
            continue;
        out.Append(p + from, i - from);
        out.Append("\r\n", 2);
        from = i + 1;
    }
    out.Append(p + from, n - from);
    return out;
}
