// The library's error state, its error and warning texts, and the internal-error hook.
#include "pfs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds the error and warning state shared by the library and turns its numeric codes into text.
// Code that fails sets the number and perhaps a detail string, and both stay until they are
// cleared or overwritten. Internal faults go to a replaceable hook; one kind ends the process when
// no hook is set, the other is only a report. The state is plain globals without locking, so
// threads must not use it at the same time.
int16_t pf_errno = 0;
char pf_error_detail[PF_DETAIL_SIZE] = "";
int16_t pf_warning = 0;
char pf_warning_detail[PF_DETAIL_SIZE] = "";
char* pf_motd = nullptr;
pf_internal_error_fn pf_internal_error_hook = nullptr;

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// Searched by code and not by position, since the numbers have gaps; a new entry can go anywhere
// as long as its code is not already listed.
const ErrorText kErrors[] = {
    {0, "Success (prospero)"},
    {1, "Port unknown (ardp)"},
    {2, "Can't open local UDP port (ardp)"},
    {3, "Can't resolve hostname (ardp)"},
    {4, "Attempt to send message failed (ardp)"},
    {5, "Select failed (ardp)"},
    {6, "Recvfrom failed (ardp)"},
    {7, "Unknown protocol version number (ardp)"},
    {8, "Inconsistent or unexpected form for request structure (ardp)"},
    {9, "Timed out (ardp)"},
    {10, "Connection refused by server (ardp)"},
    {11, "Generic failure sending or receiving message (ardp)"},
    {21, "Link already exists (vl_insert)"},
    {22, "Link with same name already exists (vl_insert)"},
    {25, "Link already exists (ul_insert)"},
    {26, "Replacing existing link (ul_insert)"},
    {27, "Previous entry not found in dir->ulinks (ul_insert)"},
    {41, "Temporary not found (rd_vdir)"},
    {42, "Namespace not closed with object (rd_vdir)"},
    {43, "Alias for namespace not defined (rd_vdir)"},
    {44, "Specified namespace not found (rd_vdir)"},
    {51, "File access method not supported (pfs_access)"},
    {55, "Pointer to cached copy - delete on close (pmap_cache)"},
    {56, "Unable to retrieve file (pmap_cache)"},
    {61, "Directory already exists (mk_vdir)"},
    {62, "Link with same name already exists (mk_vdir)"},
    {65, "Not a virtual system (vfsetenv)"},
    {66, "Can't find directory (vfsetenv)"},
    {71, "Link already exists (add_vlink)"},
    {72, "Link with same name already exists (add_vlink)"},
    {101, "Error parsing Prospero Protocol Input"},
    {230, "File not found (prospero)"},
    {231, "Directory not found (prospero)"},
    {232, "Symbolic links nested too deep (prospero)"},
    {233, "Environment not initialized - source vfsetup.source then run vfsetup"},
    {234, "Can't traverse an external file (prospero)"},
    {235, "Forwarding chain is too long (prospero)"},
    {242, "Authentication required (prospero server)"},
    {243, "Not authorized (prospero server)"},
    {244, "Not found (prospero server)"},
    {245, "Bad version number (prospero server)"},
    {246, "Not a directory (prospero server)"},
    {247, "Already exists (prospero server)"},
    {248, "Link with same name already exists (prospero server)"},
    {249, "Too many items to return (prospero server)"},
    {251, "Command not implemented on server (dirsrv)"},
    {252, "Bad format for response (dirsrv)"},
    {253, "Protocol error (prospero server)"},
    {254, "Unspecified server failure (prospero server)"},
    {255, "Generic Failure (prospero)"},
};

// Here the position is the warning number, so the order must not change and new texts belong at
// the end.
const char* const kWarnings[] = {
    "No warning",
    "You are using an old version of this program",
    "From server",
    "Unrecognized line in response from server",
};

}  // namespace

const char* pf_error_text(int code) {
    for (const ErrorText& e : kErrors)
        if (e.code == code) return e.text;
    // Codes past the table get the table's own wording rather than a read beyond it.
    static char undefined[40];
    // Code 300 gives "Undefined error 300 (prospero)". Even the longest int fits in the 40 bytes.
    // The buffer is shared, so the next unknown code overwrites a text returned earlier.
    std::snprintf(undefined, sizeof undefined, "Undefined error %3d (prospero)", code);
    return undefined;
}

const char* pf_warning_text(int code) {
    // The size is taken from the table, so the range check follows when a text is added; numbers
    // outside it give an empty string, not null.
    if (code >= 0 && code < static_cast<int>(sizeof kWarnings / sizeof kWarnings[0])) return kWarnings[code];
    return "";
}

// Warnings and the message of the day are left as they are.
void pf_clear_error() {
    pf_errno = 0;
    pf_error_detail[0] = '\0';
}

int pf_internal_error(const char* file, int line, const char* text) {
    // With a hook that returns, callers get 255 to pass on as their error code; without one the
    // program aborts and this call does not return.
    if (pf_internal_error_hook) {
        pf_internal_error_hook(file, line, text);
        return 255;
    }
    std::fprintf(stderr, "%s:%d: %s\nABNORMAL PROGRAM TERMINATION\n", file, line, text);
    std::abort();
}

// Unlike pf_internal_error this returns to the caller and is silent without a hook, so the code
// after a failed check must cope with the bad value itself.
void pf_assert_report(const char* file, int line, const char* text) {
    if (pf_internal_error_hook) pf_internal_error_hook(file, line, text);
}
