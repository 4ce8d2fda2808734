// The class library's basic types, TRUE and FALSE, POSITION, and ASSERT with its
// replaceable hook. Shared by both builds; the Win32 typedefs match <windows.h> exactly.
#pragma once
#include <cstddef>
#include <cstdint>

#ifdef _WIN32
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef long LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
#else
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
#endif

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// A place in a list or a map walk; NULL ends the walk.
struct CPositionTag;
typedef CPositionTag* POSITION;

// Called when a check fails (an index out of range, a bad count). The default writes one
// line to stderr and returns; the operation then gives its defined result.
typedef void (*AfxAssertHook)(const char* file, int line, const char* expression);
AfxAssertHook AfxSetAssertHook(AfxAssertHook hook);   // NULL puts the default back
void AfxAssertFailed(const char* file, int line, const char* expression);

#define ASSERT(e) ((e) ? (void)0 : AfxAssertFailed(__FILE__, __LINE__, #e))
#define VERIFY(e) ASSERT(e)
