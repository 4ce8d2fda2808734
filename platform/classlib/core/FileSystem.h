// The system's file calls as CFile needs them, one implementation per build (POSIX, Win32).
// Every call returns 0 or the system's own error number (errno, or GetLastError).
#pragma once
#include <cstdint>

#include "AfxDefs.h"

struct CFileStatus;

namespace FileSystem {

typedef intptr_t Handle;
const Handle kNoHandle = -1;

// nOpenFlags are CFile's open flags.
LONG Open(const char* path, UINT nOpenFlags, Handle* out);
LONG Close(Handle h);
LONG Read(Handle h, void* buffer, UINT count, UINT* got);
LONG Write(Handle h, const void* buffer, UINT count);   // all of it, or an error
LONG Seek(Handle h, LONG offset, UINT from, DWORD* position);
LONG Length(Handle h, DWORD* length);
LONG SetLength(Handle h, DWORD length);
LONG Flush(Handle h);
LONG Remove(const char* path);
LONG Rename(const char* from, const char* to);
// Times, size and attributes; full name from the path (fullPathOf may be NULL).
LONG Status(const char* path, CFileStatus* status);
LONG StatusOf(Handle h, const char* fullPathOf, CFileStatus* status);

// A system error number that means the cause (used by the fault hook); -1 when none does.
LONG ErrorForCause(int cause);

}  // namespace FileSystem
