// CFile over the build's file system layer, with the test fault hook in front of it.
#include "CFile.h"

#include <cstring>

#include "FileFault.h"
#include "FileSystem.h"

// Turns file system calls that return error codes into a file object that throws. Open fills the
// handle and the name, the Sys functions do the work on that handle, and the public calls are
// mostly thin wrappers over them. Reads, writes, seeks and length queries on a closed file throw
// invalidFile, whereas Close, Flush and Abort then do nothing. Open, read, write and seek ask the
// fault hook before they reach the file system, so a test can make them fail without a real error.
IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Open reports through a local exception object, whose values are passed on to the one thrown.
CFile::CFile(const char* lpszFileName, UINT nOpenFlags) : CFile()
{
    CFileException e;
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Uses SysClose, which returns its error, because a destructor must not throw; the error is
    // dropped here.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        SysClose();
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Each failure leaves through here, so a caller's pError gets cause, system error and name
    // together. Passing no pError leaves just the FALSE.
    auto fail = [&](int cause, LONG osError) {
        if (pError) {
            pError->m_cause = cause;
            pError->m_lOsError = osError;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    // A second Open on an open file is refused and the current handle stays as it was.
    if (m_hFile != hFileNull) {
        ASSERT(m_hFile == hFileNull);
        return fail(CFileException::generic, -1);
    }
    if (!lpszFileName)
        return fail(CFileException::badPath, -1);
    int cause;
    long osError;
    if (FileFault_Fires(faultOpen, &cause, &osError))
        return fail(cause, osError);
    FileSystem::Handle h;
    LONG error = FileSystem::Open(lpszFileName, nOpenFlags, &h);
    if (error != 0)
        return fail(CFileException::SystemErrorToException(error), error);
    // The members change only once the open has succeeded. The name is kept for the exceptions
    // that later calls throw.
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    m_strFileName = lpszFileName;
    if (pError)
        pError->m_cause = CFileException::none;
    return TRUE;
}

void CFile::ThrowSystemError(LONG lError) const
{
    AfxThrowFileException(CFileException::SystemErrorToException(lError), lError, m_strFileName);
}

void CFile::ThrowFault(int cause, long osError) const
{
    AfxThrowFileException(cause, osError, m_strFileName);
}

UINT CFile::SysRead(void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    // An empty read ends before the fault hook is asked, so it cannot set off a planned fault;
    // SysWrite does the same.
    if (nCount == 0)
        return 0;
    int cause;
    long osError;
    if (FileFault_Fires(faultRead, &cause, &osError))
        ThrowFault(cause, osError);
    UINT got = 0;
    LONG error = FileSystem::Read(m_hFile, lpBuf, nCount, &got);
    if (error != 0)
        ThrowSystemError(error);
    // The count comes from the file system and can be less than nCount, so callers have to look at
    // it.
    return got;
}

void CFile::SysWrite(const void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    if (nCount == 0)
        return;
    int cause;
    long osError;
    if (FileFault_Fires(faultWrite, &cause, &osError))
        ThrowFault(cause, osError);
    LONG error = FileSystem::Write(m_hFile, lpBuf, nCount);
    if (error != 0)
        ThrowSystemError(error);
}

// GetPosition comes through here as well, as a move of 0 from the current place, so a seek fault
// can hit it too.
DWORD CFile::SysSeek(LONG lOff, UINT nFrom) const
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    if (nFrom > end)
        ThrowFault(CFileException::badSeek, -1);
    int cause;
    long osError;
    if (FileFault_Fires(faultSeek, &cause, &osError))
        ThrowFault(cause, osError);
    DWORD position = 0;
    LONG error = FileSystem::Seek(m_hFile, lOff, nFrom, &position);
    // Whatever the system calls it, a seek that fails is a bad seek.
    if (error != 0)
        AfxThrowFileException(CFileException::badSeek, error, m_strFileName);
    return position;
}

DWORD CFile::SysLength() const
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    DWORD length = 0;
    LONG error = FileSystem::Length(m_hFile, &length);
    if (error != 0)
        ThrowSystemError(error);
    return length;
}

LONG CFile::SysClose()
{
    // The handle is forgotten even when closing fails, so neither the destructor nor a second
    // Close tries it again.
    LONG error = FileSystem::Close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    return error;
}

UINT CFile::Read(void* lpBuf, UINT nCount) { return SysRead(lpBuf, nCount); }

void CFile::Write(const void* lpBuf, UINT nCount) { SysWrite(lpBuf, nCount); }

LONG CFile::Seek(LONG lOff, UINT nFrom) { return static_cast<LONG>(SysSeek(lOff, nFrom)); }

DWORD CFile::GetPosition() const { return SysSeek(0, current); }

DWORD CFile::GetLength() const { return SysLength(); }

void CFile::SetLength(DWORD dwNewLen)
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    LONG error = FileSystem::SetLength(m_hFile, dwNewLen);
    if (error != 0)
        ThrowSystemError(error);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    LONG error = FileSystem::Flush(m_hFile);
    if (error != 0)
        ThrowSystemError(error);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    // The file already counts as closed when this throws; calling Close again does nothing.
    LONG error = SysClose();
    if (error != 0)
        ThrowSystemError(error);
}

// Closes like Close but drops the error, for callers that are already dealing with a failure.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        SysClose();
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Reset first, so the caller sees no values from an earlier query when this returns FALSE.
    rStatus = CFileStatus();
    if (m_hFile == hFileNull)
        return FALSE;
    return FileSystem::StatusOf(m_hFile, m_strFileName, &rStatus) == 0;
}

BOOL CFile::GetStatus(const char* lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (!lpszFileName)
        return FALSE;
    return FileSystem::Status(lpszFileName, &rStatus) == 0;
}

void CFile::Remove(const char* lpszFileName)
{
    // A null name goes to the file system as an empty one, and its error comes back as the
    // exception.
    LONG error = FileSystem::Remove(lpszFileName ? lpszFileName : "");
    if (error != 0)
        AfxThrowFileException(CFileException::SystemErrorToException(error), error, lpszFileName);
}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName)
{
    LONG error = FileSystem::Rename(lpszOldName ? lpszOldName : "", lpszNewName ? lpszNewName : "");
    // The exception carries the old name, even when the new one caused the error.
    if (error != 0)
        AfxThrowFileException(CFileException::SystemErrorToException(error), error, lpszOldName);
}
