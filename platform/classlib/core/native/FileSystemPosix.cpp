// The file system layer over POSIX calls (the native build). A "\" in a path is a
// directory separator, as on the programs' own system.
#include "platform/classlib/core/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/classlib/core/CFile.h"

namespace {

// Carries out the file calls on POSIX descriptors, which travel through the layer as a Handle and
// are cast back to int. Paths go through NativePath first, so both kinds of separator reach the
// system as "/". Failures come back as errno, or as a fixed errno value where the system call
// itself reported none. Status and StatusOf share FillStatus and differ in where the stat record
// comes from.
std::string NativePath(const char* path)
{
    std::string p(path ? path : "");
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

void FillStatus(const struct stat& st, CFileStatus* status)
{
    status->m_ctime = CTime(st.st_ctime);
    status->m_mtime = CTime(st.st_mtime);
    status->m_atime = CTime(st.st_atime);
    status->m_size = static_cast<LONG>(st.st_size);
    BYTE attribute = 0;
    if (S_ISDIR(st.st_mode))
        attribute |= CFile::directory;
    // The owner's write bit alone decides: mode 0444 is read-only, 0644 is not.
    if (!(st.st_mode & S_IWUSR))
        attribute |= CFile::readOnly;
    status->m_attribute = attribute;
}

// A relative path gets the current directory put in front, with no folding of "." or ".."; if
// getcwd fails the path stays as given. The result is cut to fit m_szFullName.
void FillFullName(const std::string& path, CFileStatus* status)
{
    std::string full;
    if (!path.empty() && path[0] == '/') {
        full = path;
    } else {
        char cwd[PATH_MAX];
        full = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
    }
    std::snprintf(status->m_szFullName, sizeof status->m_szFullName, "%s", full.c_str());
}

}  // namespace

namespace FileSystem {

LONG Open(const char* path, UINT nOpenFlags, Handle* out)
{
    *out = kNoHandle;
    // Read-only unless the low two bits of the flags ask for write or read-write.
    int flags = O_RDONLY;
    switch (nOpenFlags & 3) {
    case CFile::modeWrite: flags = O_WRONLY; break;
    case CFile::modeReadWrite: flags = O_RDWR; break;
    }
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        // With modeNoTruncate an existing file keeps its contents and a missing one is still
        // created.
        if (!(nOpenFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
    }
    flags |= O_CLOEXEC;
    // A signal can interrupt a blocking open; that is no failure of the file, so the call is
    // repeated.
    int fd;
    do
        fd = ::open(NativePath(path).c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    // Windows cannot open a directory as a file; neither can we.
    struct stat st;
    // POSIX lets a directory be opened for reading, so the type has to be checked on the open
    // descriptor, which is closed again before the error is returned.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    *out = fd;
    return 0;
}

LONG Close(Handle h) { return ::close(static_cast<int>(h)) == 0 ? 0 : errno; }

// End of file is a success with *got at 0, and a short count is no error either.
LONG Read(Handle h, void* buffer, UINT count, UINT* got)
{
    ssize_t n;
    do
        n = ::read(static_cast<int>(h), buffer, count);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        *got = 0;
        return errno;
    }
    *got = static_cast<UINT>(n);
    return 0;
}

LONG Write(Handle h, const void* buffer, UINT count)
{
    const char* p = static_cast<const char*>(buffer);
    // The system may take part of the data at a time: of 1000 bytes it may accept 600, and the
    // next turn offers the remaining 400 from the advanced pointer.
    while (count > 0) {
        ssize_t n = ::write(static_cast<int>(h), p, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Without this a write that accepts nothing would repeat forever.
        if (n == 0)
            return ENOSPC;
        p += n;
        count -= static_cast<UINT>(n);
    }
    return 0;
}

LONG Seek(Handle h, LONG offset, UINT from, DWORD* position)
{
    int whence = from == CFile::current ? SEEK_CUR : (from == CFile::end ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(static_cast<int>(h), offset, whence);
    if (r < 0)
        return errno;
    // Positions are kept within what a signed 32-bit LONG can hold.
    if (r > 0x7FFFFFFF)
        return EOVERFLOW;
    *position = static_cast<DWORD>(r);
    return 0;
}

LONG Length(Handle h, DWORD* length)
{
    struct stat st;
    if (fstat(static_cast<int>(h), &st) != 0)
        return errno;
    *length = static_cast<DWORD>(st.st_size);
    return 0;
}

LONG SetLength(Handle h, DWORD length)
{
    // ftruncate leaves the file position where it was and fills a lengthened file with zeros.
    return ftruncate(static_cast<int>(h), static_cast<off_t>(length)) == 0 ? 0 : errno;
}

LONG Flush(Handle h) { return fsync(static_cast<int>(h)) == 0 ? 0 : errno; }

LONG Remove(const char* path) { return ::unlink(NativePath(path).c_str()) == 0 ? 0 : errno; }

LONG Rename(const char* from, const char* to)
{
    return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0 ? 0 : errno;
}

LONG Status(const char* path, CFileStatus* status)
{
    std::string p = NativePath(path);
    struct stat st;
    // An empty path is answered here without a stat call, so errno would be stale.
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return p.empty() ? ENOENT : errno;
    FillStatus(st, status);
    FillFullName(p, status);
    return 0;
}

// With a null fullPathOf the name field in status is left untouched.
LONG StatusOf(Handle h, const char* fullPathOf, CFileStatus* status)
{
    struct stat st;
    if (fstat(static_cast<int>(h), &st) != 0)
        return errno;
    FillStatus(st, status);
    if (fullPathOf)
        FillFullName(NativePath(fullPathOf), status);
    return 0;
}

// Causes with no case here, such as directoryFull or endOfFile, give -1.
LONG ErrorForCause(int cause)
{
    switch (cause) {
    case CFileException::none: return 0;
    case CFileException::fileNotFound: return ENOENT;
    case CFileException::badPath: return ENOTDIR;
    case CFileException::tooManyOpenFiles: return EMFILE;
    case CFileException::accessDenied: return EACCES;
    case CFileException::invalidFile: return EBADF;
    case CFileException::sharingViolation: return EBUSY;
    case CFileException::badSeek: return ESPIPE;
    case CFileException::hardIO: return EIO;
    case CFileException::diskFull: return ENOSPC;
    case CFileException::lockViolation: return ENOLCK;
    default: return -1;
    }
}

}  // namespace FileSystem
