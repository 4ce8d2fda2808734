// CFileException: why a file operation failed (one cause of a fixed list), the system's
// own error number and the file's name. The causes come from one table of Win32 error
// codes and one of errno values; each build uses the table of its own system.
#pragma once
#include "CException.h"
#include "CString.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszFileName = nullptr);

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) override;

    // The cause for a Win32 error code (GetLastError) and for an errno value.
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno);
    // The cause for an error number of this build's file system (Win32 or errno).
    static int SystemErrorToException(LONG lError);

    [[noreturn]] static void ThrowOsError(LONG lOsError, const char* lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, const char* lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const char* lpszFileName = nullptr);
