// The texts themselves: a name and a short explanation for each WinSock 1.1 error code,
// and the reasons a program start fails.
#include "VespaneText.h"

#include <cstdio>
#include <cstring>

namespace {

// Finds a code in one of two constant tables and copies its text to the caller's buffer, cut to
// fit and terminated. Both entry points take the same path: Find scans the table, then Put copies
// the result. A code without a row gets a numbered sentence instead, so an unknown code still
// yields readable text. Nothing here changes after start, so calls do not affect each other.
struct Text {
    int code;
    const char* text;
};

// Rows are matched by exact code, so their order does not matter unless a code appears twice; then
// the first row wins. Gaps such as 10066 get the numbered sentence.
const Text kSocketTexts[] = {
    {10004, "WSAEINTR: Interrupted function call"},
    {10009, "WSAEBADF: Bad file handle"},
    {10013, "WSAEACCES: Permission denied"},
    {10014, "WSAEFAULT: Bad address"},
    {10022, "WSAEINVAL: Invalid argument"},
    {10024, "WSAEMFILE: Too many open sockets"},
    {10035, "WSAEWOULDBLOCK: Operation would block"},
    {10036, "WSAEINPROGRESS: A blocking operation is in progress"},
    {10037, "WSAEALREADY: Operation already in progress"},
    {10038, "WSAENOTSOCK: Not a socket"},
    {10039, "WSAEDESTADDRREQ: Destination address required"},
    {10040, "WSAEMSGSIZE: Message too long"},
    {10041, "WSAEPROTOTYPE: Wrong protocol type for socket"},
    {10042, "WSAENOPROTOOPT: Bad protocol option"},
    {10043, "WSAEPROTONOSUPPORT: Protocol not supported"},
    {10044, "WSAESOCKTNOSUPPORT: Socket type not supported"},
    {10045, "WSAEOPNOTSUPP: Operation not supported"},
    {10046, "WSAEPFNOSUPPORT: Protocol family not supported"},
    {10047, "WSAEAFNOSUPPORT: Address family not supported"},
    {10048, "WSAEADDRINUSE: Address already in use"},
    {10049, "WSAEADDRNOTAVAIL: Cannot assign requested address"},
    {10050, "WSAENETDOWN: Network is down"},
    {10051, "WSAENETUNREACH: Network is unreachable"},
    {10052, "WSAENETRESET: Network dropped connection on reset"},
    {10053, "WSAECONNABORTED: Connection aborted"},
    {10054, "WSAECONNRESET: Connection reset by peer"},
    {10055, "WSAENOBUFS: No buffer space available"},
    {10056, "WSAEISCONN: Socket is already connected"},
    {10057, "WSAENOTCONN: Socket is not connected"},
    {10058, "WSAESHUTDOWN: Cannot send after socket shutdown"},
    {10059, "WSAETOOMANYREFS: Too many references"},
    {10060, "WSAETIMEDOUT: Connection timed out"},
    {10061, "WSAECONNREFUSED: Connection refused"},
    {10062, "WSAELOOP: Too many levels of symbolic links"},
    {10063, "WSAENAMETOOLONG: Name too long"},
    {10064, "WSAEHOSTDOWN: Host is down"},
    {10065, "WSAEHOSTUNREACH: No route to host"},
    {10091, "WSASYSNOTREADY: Network subsystem is unavailable"},
    {10092, "WSAVERNOTSUPPORTED: WinSock version not supported"},
    {10093, "WSANOTINITIALISED: WinSock not initialised"},
    {10101, "WSAEDISCON: Graceful shutdown in progress"},
    {11001, "WSAHOST_NOT_FOUND: Host not found"},
    {11002, "WSATRY_AGAIN: Host not found, or the name server failed; try again"},
    {11003, "WSANO_RECOVERY: Name server error that cannot be recovered"},
    {11004, "WSANO_DATA: The name is valid but has no address"},
};

// Zero is a real failure code here, not a success. A row of 32 or more would never be reached,
// because Vespane_ExecErrorText does not search for such codes.
const Text kExecTexts[] = {
    {0, "The system is out of memory or resources"},
    {2, "The program file was not found"},
    {3, "The path was not found"},
    {5, "Access to the program file was denied"},
    {6, "The library needs separate data segments for each task"},
    {8, "There is not enough memory to start the program"},
    {10, "The program needs another version of Windows"},
    {11, "The program file is not a valid program"},
    {12, "The program is written for another operating system"},
    {13, "The program is written for MS-DOS 4.0"},
    {14, "The type of the program file is unknown"},
    {15, "A real-mode program cannot run in protected mode"},
    {16, "A second copy of a program with several writable data segments cannot start"},
    {19, "The program file is compressed"},
    {20, "A library the program needs is not valid"},
    {21, "The program needs 32-bit extensions"},
};

// The array is taken by reference so that its length is deduced: a new row is searched without a
// count to update. The result points to a string literal and stays valid after the call.
template <size_t N>
const char* Find(const Text (&table)[N], int code)
{
    for (const Text& t : table)
        if (t.code == code)
            return t.text;
    return nullptr;
}

int Put(char* buffer, int size, const char* text)
{
    // This must come before the subtraction below: a size of 0 cast to size_t and reduced by one
    // would become a huge limit.
    if (!buffer || size <= 0)
        return 0;
    size_t n = std::strlen(text);
    // One byte is kept for the NUL. With size 9, the text for 10004 is cut to "WSAEINTR" and 8 is
    // returned. With size 1 only the NUL is written and the result is 0, the same as for a refused
    // buffer.
    if (n > static_cast<size_t>(size) - 1)
        n = static_cast<size_t>(size) - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace

int Vespane_SocketErrorText(char* buffer, int size, int code)
{
    if (const char* text = Find(kSocketTexts, code))
        return Put(buffer, size, text);
    // The longest result, 14 characters of text and 11 for a negative 32-bit number, fits with its
    // NUL. Put copies it before this local buffer goes away.
    char unknown[40];
    std::snprintf(unknown, sizeof unknown, "WinSock error %d", code);
    return Put(buffer, size, unknown);
}

int Vespane_ExecErrorText(char* buffer, int size, int code)
{
    // Code 7 is in range but has no row, and code 40 is not looked up at all; both end in the
    // numbered sentence below.
    const char* text = code >= 0 && code < 32 ? Find(kExecTexts, code) : nullptr;
    if (text)
        return Put(buffer, size, text);
    char unknown[40];
    std::snprintf(unknown, sizeof unknown, "Program start error %d", code);
    return Put(buffer, size, unknown);
}
