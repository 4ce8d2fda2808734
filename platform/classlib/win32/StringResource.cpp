// CString::LoadString, the one part of CString that needs the Windows build.
#include <windows.h>

#include "CWinApp.h"
#include "platform/classlib/core/CString.h"

BOOL CString::LoadStringA(UINT nID)
{
    // A string resource holds at most 65535 characters; grow until it fits.
    for (int size = 256; size <= 65536; size *= 4) {
        char* buf = GetBuffer(size);
        int n = ::LoadStringA(AfxGetResourceHandle(), nID, buf, size + 1);
        if (n < size) {
            ReleaseBuffer(n > 0 ? n : 0);
            return n > 0;
        }
    }
    ReleaseBuffer();
    return TRUE;
}
