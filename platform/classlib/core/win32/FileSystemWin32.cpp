// The file system layer over Win32 calls (the Windows build); errors are GetLastError codes.
#include <windows.h>

#include <cstdio>

#include "platform/classlib/core/CFile.h"
#include "platform/classlib/core/FileSystem.h"

namespace {

// Carries out the file calls on Win32 handles, which travel through the layer as an integer Handle
// and are turned back by H. Open translates CFile's flag groups into access, sharing and
// disposition; reads, writes and seeks then work on the handle it gave out. Failures return the
// GetLastError code, or a fixed Win32 code where the system reported none. Status and StatusOf
// fill the same fields, one from a path and one from an open handle.
HANDLE H(FileSystem::Handle h) { return reinterpret_cast<HANDLE>(h); }

// FILETIME counts 100 ns steps from 1601, so the epoch offset is subtracted and the rest divided
// by 10,000,000: kEpoch + 25,000,000 gives 2 seconds. Times before 1970 become 0, because the
// unsigned subtraction would wrap to a huge value.
CTime FromFileTime(const FILETIME& ft)
{
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    const ULONGLONG kEpoch = 116444736000000000ULL;   // 1601 to 1970 in 100 ns steps
    if (u.QuadPart < kEpoch)
        return CTime(0);
    return CTime(static_cast<time_t>((u.QuadPart - kEpoch) / 10000000ULL));
}

void FillFullName(const char* path, CFileStatus* status)
{
    char* part = nullptr;
    DWORD n = GetFullPathNameA(path, sizeof status->m_szFullName, status->m_szFullName, &part);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small; in
    // both cases the path is stored as given, cut to fit.
    if (n == 0 || n >= sizeof status->m_szFullName)
        std::snprintf(status->m_szFullName, sizeof status->m_szFullName, "%s", path);
}

}  // namespace

namespace FileSystem {

LONG Open(const char* path, UINT nOpenFlags, Handle* out)
{
    *out = kNoHandle;
    // Read access unless the low two bits of the flags ask for write or read-write.
    DWORD access = GENERIC_READ;
    switch (nOpenFlags & 3) {
    case CFile::modeWrite: access = GENERIC_WRITE; break;
    case CFile::modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    // Others may read and write the file unless the sharing bits, masked by 0x70, name a
    // restriction. Each case lists what is still allowed: denying write leaves FILE_SHARE_READ.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (nOpenFlags & 0x70) {
    case CFile::shareExclusive: share = 0; break;
    case CFile::shareDenyWrite: share = FILE_SHARE_READ; break;
    case CFile::shareDenyRead: share = FILE_SHARE_WRITE; break;
    }
    DWORD disposition = OPEN_EXISTING;
    // Without modeCreate the file must exist. CREATE_ALWAYS empties an existing file, while
    // OPEN_ALWAYS keeps its contents; both create a missing one.
    if (nOpenFlags & CFile::modeCreate)
        disposition = (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    // The third member is bInheritHandle: child processes can inherit the handle unless
    // modeNoInherit is set.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, !(nOpenFlags & CFile::modeNoInherit)};
    HANDLE h = CreateFileA(path, access, share, &sa, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return static_cast<LONG>(GetLastError());
    *out = reinterpret_cast<Handle>(h);
    return 0;
}

LONG Close(Handle h) { return CloseHandle(H(h)) ? 0 : static_cast<LONG>(GetLastError()); }

LONG Read(Handle h, void* buffer, UINT count, UINT* got)
{
    DWORD n = 0;
    BOOL ok = ReadFile(H(h), buffer, count, &n, nullptr);
    *got = n;
    if (!ok) {
        DWORD error = GetLastError();
        // A broken pipe means the writing end has closed, which a reader sees as end of data:
        // success with the count in *got, normally 0.
        return error == ERROR_BROKEN_PIPE ? 0 : static_cast<LONG>(error);
    }
    return 0;
}

LONG Write(Handle h, const void* buffer, UINT count)
{
    const char* p = static_cast<const char*>(buffer);
    // Repeats until the whole count is accepted, moving the pointer past what each call took.
    while (count > 0) {
        DWORD n = 0;
        if (!WriteFile(H(h), p, count, &n, nullptr))
            return static_cast<LONG>(GetLastError());
        // A successful call that wrote nothing would otherwise loop forever.
        if (n == 0)
            return ERROR_DISK_FULL;
        p += n;
        count -= n;
    }
    return 0;
}

LONG Seek(Handle h, LONG offset, UINT from, DWORD* position)
{
    DWORD method = from == CFile::current ? FILE_CURRENT : (from == CFile::end ? FILE_END : FILE_BEGIN);
    LARGE_INTEGER distance, result;
    // The signed offset is widened to 64 bits, so a negative distance still moves backwards.
    distance.QuadPart = offset;
    if (!SetFilePointerEx(H(h), distance, &result, method))
        return static_cast<LONG>(GetLastError());
    // Positions are kept within what a signed 32-bit LONG can hold.
    if (result.QuadPart > 0x7FFFFFFF)
        return ERROR_SEEK;
    *position = static_cast<DWORD>(result.QuadPart);
    return 0;
}

LONG Length(Handle h, DWORD* length)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(H(h), &size))
        return static_cast<LONG>(GetLastError());
    *length = static_cast<DWORD>(size.QuadPart);
    return 0;
}

LONG SetLength(Handle h, DWORD length)
{
    // SetEndOfFile cuts or extends the file at the current position, so the pointer must go to the
    // target first and back to its old place afterwards. With the pointer at 10 and a length of 4,
    // the file ends at 4 and the pointer returns to 10, beyond the end.
    LARGE_INTEGER here, zero, target;
    zero.QuadPart = 0;
    target.QuadPart = length;
    if (!SetFilePointerEx(H(h), zero, &here, FILE_CURRENT) ||
        !SetFilePointerEx(H(h), target, nullptr, FILE_BEGIN) || !SetEndOfFile(H(h)))
        return static_cast<LONG>(GetLastError());
    SetFilePointerEx(H(h), here, nullptr, FILE_BEGIN);
    return 0;
}

LONG Flush(Handle h) { return FlushFileBuffers(H(h)) ? 0 : static_cast<LONG>(GetLastError()); }

LONG Remove(const char* path) { return DeleteFileA(path) ? 0 : static_cast<LONG>(GetLastError()); }

LONG Rename(const char* from, const char* to)
{
    // MoveFileA fails when the target already exists; it does not replace it.
    return MoveFileA(from, to) ? 0 : static_cast<LONG>(GetLastError());
}

LONG Status(const char* path, CFileStatus* status)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A null or empty path is answered before the system is asked.
    if (!path || !*path)
        return ERROR_FILE_NOT_FOUND;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return static_cast<LONG>(GetLastError());
    status->m_ctime = FromFileTime(data.ftCreationTime);
    status->m_mtime = FromFileTime(data.ftLastWriteTime);
    status->m_atime = FromFileTime(data.ftLastAccessTime);
    status->m_size = static_cast<LONG>(data.nFileSizeLow);
    // Keeps the low six attribute bits, which fit the BYTE field. FILE_ATTRIBUTE_NORMAL (0x80)
    // falls outside the mask, so a file with that attribute alone gets 0.
    status->m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0x3F);
    FillFullName(path, status);
    return 0;
}

LONG StatusOf(Handle h, const char* fullPathOf, CFileStatus* status)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(H(h), &info))
        return static_cast<LONG>(GetLastError());
    status->m_ctime = FromFileTime(info.ftCreationTime);
    status->m_mtime = FromFileTime(info.ftLastWriteTime);
    status->m_atime = FromFileTime(info.ftLastAccessTime);
    status->m_size = static_cast<LONG>(info.nFileSizeLow);
    status->m_attribute = static_cast<BYTE>(info.dwFileAttributes & 0x3F);
    // With a null fullPathOf the name field in status is left untouched.
    if (fullPathOf)
        FillFullName(fullPathOf, status);
    return 0;
}

// Causes without a case give -1, which is no Win32 error number that the calls above would return.
LONG ErrorForCause(int cause)
{
    switch (cause) {
    case CFileException::none: return 0;
    case CFileException::fileNotFound: return ERROR_FILE_NOT_FOUND;
    case CFileException::badPath: return ERROR_PATH_NOT_FOUND;
    case CFileException::tooManyOpenFiles: return ERROR_TOO_MANY_OPEN_FILES;
    case CFileException::accessDenied: return ERROR_ACCESS_DENIED;
    case CFileException::invalidFile: return ERROR_INVALID_HANDLE;
    case CFileException::removeCurrentDir: return ERROR_CURRENT_DIRECTORY;
    case CFileException::directoryFull: return ERROR_NO_MORE_FILES;
    case CFileException::badSeek: return ERROR_NEGATIVE_SEEK;
    case CFileException::hardIO: return ERROR_WRITE_FAULT;
    case CFileException::sharingViolation: return ERROR_SHARING_VIOLATION;
    case CFileException::lockViolation: return ERROR_LOCK_VIOLATION;
    case CFileException::diskFull: return ERROR_DISK_FULL;
    case CFileException::endOfFile: return ERROR_HANDLE_EOF;
    default: return -1;
    }
}

}  // namespace FileSystem
