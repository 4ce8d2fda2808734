// The FTP client: the load function of "ftp" (and of file addresses on other hosts),
// over control connections kept for later loads and a passive data connection per
// transfer; directories become sorted pages of links.
#ifndef HTFTP_H
#define HTFTP_H

#include <stdint.h>

#include <string>

#include "HTFTPReply.h"
#include "HTInputSocket.h"
#include "HTLoad.h"

enum {
    FTP_PORT = 21,
    FTP_CACHE_SIZE = 2,
    FTP_DATA_BUFFER_SIZE = 2048
};

// One cached control connection; the cache key is all of address, port, user and password.
typedef struct HTFTPConnection {
    struct HTFTPConnection* next;   // newest first
    uint32_t address;               // IPv4, network order
    uint16_t port;                  // network order
    char* user;                     // as in the address, or none
    char* password;
    int handle;                     // the control socket + 10
    int binary;                     // 1 after "TYPE I" was accepted
    HTInputSocket* reader;
} HTFTPConnection;

extern HTFTPConnection* gFTPConnections;
extern HTFTPConnection* gFTPCurrent;
// The last reply line; it is also the error text of a failed transfer.
extern char gFTPReplyLine[FTP_REPLY_LINE_SIZE];

int HTLoadFTP(HTLoadRequest* request);

// Finds or opens and logs in the control connection for the address's server: its
// handle, or negative.
int HTFTP_getConnection(const char* address);
// Sends the command (when given) on the current connection and reads the whole reply:
// its class, or negative when the connection was lost (it is then closed).
int HTFTP_command(const char* command);
int HTFTP_closeConnection(HTFTPConnection* connection);
void HTFTP_trimCache(void);
int HTFTP_listDirectory(HTLoadRequest* request, const char* path);
// The next byte of the data connection, or -1 at its end or on an error.
int HTFTP_dataByte(void);

// Unescapes a path as HTURL_unescape does: 1, or 0 when it would hold a CR, LF or NUL.
int HTFTP_unescapePath(std::string* path);

// Closes every cached connection and forgets the data connection (tests).
void HTFTP_resetForTests(void);

#endif
