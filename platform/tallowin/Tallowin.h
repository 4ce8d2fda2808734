// The suite's FTP transfer library as the programs call it: TALLOWIN.DLL, bound by
// ordinal, stdcall. A get fetches one file by anonymous passive FTP and keeps window
// messages flowing while it waits; LastError gives the code of the last failure.
#ifndef TALLOWIN_H
#define TALLOWIN_H

#ifdef __cplusplus
extern "C" {
#endif

// Codes of TallowinLastError.
enum {
    TALLOWIN_BAD_ARGUMENT = 1,
    TALLOWIN_HOST_NOT_RESOLVED = 2,
    TALLOWIN_GREETING_REFUSED = 3,
    TALLOWIN_CANNOT_CONNECT = 4,
    TALLOWIN_LOGIN_REFUSED = 5,
    TALLOWIN_CANCELLED = 6,
    TALLOWIN_LOCAL_FILE = 7,
    TALLOWIN_TYPE_REFUSED = 8,
    TALLOWIN_DATA_CONNECTION = 9,
    TALLOWIN_RETR_REFUSED = 10,
    TALLOWIN_INCOMPLETE = 11,
    TALLOWIN_TIMED_OUT = 12,
};

// Ordinal 5: host (a "(port)" suffix is dropped), user, password, reserved (null), local
// path, remote path, open mode ("w": create or empty, bytes written as received), type
// (1 ASCII, 3 binary). 0, or -1 with the code in TallowinLastError.
short __stdcall TallowinGetFile(const char* host, const char* user, const char* password, void* reserved,
                                const char* local_path, const char* remote_path, const char* mode, short type);
short __stdcall TallowinEndTransfer(void);      // 6: closes what a get left open
short __stdcall TallowinBeginTransfer(void);    // 20: clears the code and the abort flag
short __stdcall TallowinReleaseTransfer(void);  // 21: forgets the transfer
short __stdcall TallowinAbortTransfer(void);    // 22: ends a get under way; nothing otherwise
short __stdcall TallowinLastError(void);        // 23

#ifdef __cplusplus
}
#endif

#endif
