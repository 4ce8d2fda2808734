// The two cause tables and the texts of file errors.
#include "CFileException.h"

#include <cerrno>
#include <cstdio>

// Turns a system error number into one cause of the fixed list, throws it as an exception, and
// later words it for the user. Both tables go through the same lookup, and a number without a row
// ends as generic. The throwing functions hand on the cause together with the raw number, so the
// number survives even where several codes share a cause. GetErrorMessage uses the stored cause as
// an index into the text table, so the enum and the texts must stay in the same order.
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// One row of either table. Several numbers may map to one cause, so a cause alone does not lead
// back to its number; the exception object keeps both.
struct CauseRow {
    // A Win32 code in kWin32Causes, an errno value in kErrnoCauses. The same number can mean
    // different things in the two.
    LONG error;
    int cause;
};

// Win32 error codes by number (the core does not include the Windows headers).
const CauseRow kWin32Causes[] = {
    {0, CFileException::none},
    {2, CFileException::fileNotFound},         // ERROR_FILE_NOT_FOUND
    {3, CFileException::badPath},              // ERROR_PATH_NOT_FOUND
    {4, CFileException::tooManyOpenFiles},     // ERROR_TOO_MANY_OPEN_FILES
    {5, CFileException::accessDenied},         // ERROR_ACCESS_DENIED
    {6, CFileException::invalidFile},          // ERROR_INVALID_HANDLE
    {15, CFileException::badPath},             // ERROR_INVALID_DRIVE
    {16, CFileException::removeCurrentDir},    // ERROR_CURRENT_DIRECTORY
    {18, CFileException::directoryFull},       // ERROR_NO_MORE_FILES
    {19, CFileException::accessDenied},        // ERROR_WRITE_PROTECT
    {20, CFileException::hardIO},              // ERROR_BAD_UNIT
    {21, CFileException::hardIO},              // ERROR_NOT_READY
    {22, CFileException::hardIO},              // ERROR_BAD_COMMAND
    {23, CFileException::hardIO},              // ERROR_CRC
    {24, CFileException::hardIO},              // ERROR_BAD_LENGTH
    {25, CFileException::badSeek},             // ERROR_SEEK
    {26, CFileException::invalidFile},         // ERROR_NOT_DOS_DISK
    {27, CFileException::badSeek},             // ERROR_SECTOR_NOT_FOUND
    {29, CFileException::hardIO},              // ERROR_WRITE_FAULT
    {30, CFileException::hardIO},              // ERROR_READ_FAULT
    {31, CFileException::hardIO},              // ERROR_GEN_FAILURE
    {32, CFileException::sharingViolation},    // ERROR_SHARING_VIOLATION
    {33, CFileException::lockViolation},       // ERROR_LOCK_VIOLATION
    {34, CFileException::badPath},             // ERROR_WRONG_DISK
    {36, CFileException::sharingViolation},    // ERROR_SHARING_BUFFER_EXCEEDED
    {38, CFileException::endOfFile},           // ERROR_HANDLE_EOF
    {39, CFileException::diskFull},            // ERROR_HANDLE_DISK_FULL
    {53, CFileException::badPath},             // ERROR_BAD_NETPATH
    {80, CFileException::accessDenied},        // ERROR_FILE_EXISTS
    {82, CFileException::directoryFull},       // ERROR_CANNOT_MAKE
    {83, CFileException::hardIO},              // ERROR_FAIL_I24
    {112, CFileException::diskFull},           // ERROR_DISK_FULL
    {123, CFileException::badPath},            // ERROR_INVALID_NAME
    {131, CFileException::badSeek},            // ERROR_NEGATIVE_SEEK
    {132, CFileException::badSeek},            // ERROR_SEEK_ON_DEVICE
    {161, CFileException::badPath},            // ERROR_BAD_PATHNAME
    {167, CFileException::lockViolation},      // ERROR_LOCK_FAILED
    {183, CFileException::accessDenied},       // ERROR_ALREADY_EXISTS
    {206, CFileException::badPath},            // ERROR_FILENAME_EXCED_RANGE
};

// By name, so each system's own numbers are used.
const CauseRow kErrnoCauses[] = {
    {0, CFileException::none},
    {ENOENT, CFileException::fileNotFound},
    {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},
#ifdef ELOOP
    {ELOOP, CFileException::badPath},
#endif
    {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles},
    {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},
    {EROFS, CFileException::accessDenied},
    {EEXIST, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},
    {EBADF, CFileException::invalidFile},
    {EBUSY, CFileException::sharingViolation},
    {ESPIPE, CFileException::badSeek},
#ifdef EOVERFLOW
    {EOVERFLOW, CFileException::badSeek},
#endif
    {EIO, CFileException::hardIO},
    {ENOSPC, CFileException::diskFull},
    {EFBIG, CFileException::diskFull},
#ifdef EDQUOT
    {EDQUOT, CFileException::diskFull},
#endif
    {EDEADLK, CFileException::lockViolation},
    {ENOLCK, CFileException::lockViolation},
};

// N is deduced from the array, so a table can grow without a count to maintain. The first matching
// row wins: rows need no sorting, and if two errno names share a value on some system, the upper
// row counts.
template <size_t N>
int Lookup(const CauseRow (&table)[N], LONG error)
{
    for (const CauseRow& row : table)
        if (row.error == error)
            return row.cause;
    // Win32 code 1, for example, has no row and comes out as generic, not none, so an unknown
    // failure still reads as a failure.
    return CFileException::generic;
}

// Indexed by cause: fileNotFound is 2 and picks the third text. A new cause needs its text at the
// same index. A text may hold at most one %s, because GetErrorMessage passes a single string;
// removeCurrentDir has none, and printf ignores the surplus argument.
const char* const kCauseTexts[] = {
    "No error occurred while accessing %s.",                 // none
    "An unspecified error occurred while accessing %s.",     // generic
    "%s was not found.",                                     // fileNotFound
    "All or part of the path of %s is invalid.",             // badPath
    "Too many files are open to open %s.",                   // tooManyOpenFiles
    "Access to %s was denied.",                              // accessDenied
    "An invalid file handle was used with %s.",              // invalidFile
    "The current directory cannot be removed.",              // removeCurrentDir
    "The directory is full; %s cannot be made.",             // directoryFull
    "The position in %s could not be set.",                  // badSeek
    "A hardware error occurred while accessing %s.",         // hardIO
    "A sharing violation occurred while accessing %s.",      // sharingViolation
    "A locking violation occurred while accessing %s.",      // lockViolation
    "The disk holding %s is full.",                          // diskFull
    "The end of %s was reached unexpectedly.",               // endOfFile
};

}  // namespace

// Stores what it is given: the cause is neither derived from lOsError nor checked against the
// list. ThrowOsError and ThrowErrno look the cause up first.
CFileException::CFileException(int cause, LONG lOsError, const char* lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // m_cause is a public int, so it can hold a value that would index outside the text table; -1
    // or 15 becomes generic here. The test relies on none being the first enumerator and endOfFile
    // the last.
    int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : generic;
    char text[600];
    // A text longer than the buffer is cut and still terminated, so a very long file name shortens
    // the message. Cause 2 with the name a.txt gives "a.txt was not found."; without a name it
    // reads "the file was not found."
    std::snprintf(text, sizeof text, kCauseTexts[cause],
                  m_strFileName.IsEmpty() ? "the file" : static_cast<const char*>(m_strFileName));
    return AfxCopyErrorText(lpszError, nMaxError, text);
}

int CFileException::OsErrorToException(LONG lOsError) { return Lookup(kWin32Causes, lOsError); }

// The errno table has no row for removeCurrentDir, directoryFull or endOfFile, so those causes
// cannot come from here.
int CFileException::ErrnoToException(int nErrno) { return Lookup(kErrnoCauses, nErrno); }

// The table is chosen at compile time and must match the source of lError: 5 is access denied as a
// Win32 code, but on Linux it is EIO, a hardware error.
int CFileException::SystemErrorToException(LONG lError)
{
#ifdef _WIN32
    return OsErrorToException(lError);
#else
    return ErrnoToException(static_cast<int>(lError));
#endif
}

void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// Uses the errno table on Windows too, where C runtime calls report through errno and not through
// Win32 codes.
void CFileException::ThrowErrno(int nErrno, const char* lpszFileName)
{
    AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

// The exception lives on the heap and is caught as CFileException*, so a handler must either
// Delete it or rethrow it, as CStdioFile does.
void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName)
{
    AfxThrow(new CFileException(cause, lOsError, lpszFileName));
}
