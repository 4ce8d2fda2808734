// The FTP load: login and the connection cache, PASV and the data connection, TYPE
// on change, RETR or a listing through CWD and NLST, and the final reply.
#include "HTFTP.h"

#include <string.h>

#include <string>

#include "browser/document/include/HTML.h"
#include "browser/document/include/SGML.h"
#include "HTAlloc.h"
#include "HTCopy.h"
#include "HTDirRead.h"
#include "HTFile.h"
#include "HTLoadError.h"
#include "HTProgress.h"
#include "HTSort.h"
#include "HTString.h"
#include "HTTCP.h"
#include "HTURL.h"
#include "WSApi.h"

// Carries out one FTP load from address to page, keeping logged-in control connections for later
// loads. HTLoadFTP gets a connection from HTFTP_getConnection, opens a passive data connection,
// sets the transfer type and tries the path first as a file, then as a directory. Commands go
// through HTFTP_command, which works on gFTPCurrent and leaves the last line in gFTPReplyLine. The
// single gData holds the data connection, so one transfer runs at a time. An accepted transfer
// ends with a second reply, which must be read before the next command unless the control
// connection is closed.
HTFTPConnection* gFTPConnections = nullptr;
HTFTPConnection* gFTPCurrent = nullptr;
char gFTPReplyLine[FTP_REPLY_LINE_SIZE] = "";

namespace {

// The data connection of the transfer under way.
struct DataConnection {
    // The socket plus INPUT_SOCKET_OFFSET, or -1 when no data connection is open.
    int handle = -1;
    char buffer[FTP_DATA_BUFFER_SIZE];
    // Bytes from `read` up to `end` are still to be handed out; when the two are equal the buffer
    // is empty.
    int read = 0;
    int end = 0;
} gData;

bool has_line_breaks(const char* text) {
    for (const char* p = text; p && *p; ++p)
        if (*p == '\r' || *p == '\n') return true;
    return false;
}

// Keeps "none" and "empty" apart: without `present` the answer is null, with it an empty text
// becomes an allocated "". The cache key needs the difference, and the connection owns the copy.
char* copy_or_none(const std::string& text, bool present) {
    if (!present) return nullptr;
    char* copy = static_cast<char*>(HT_Malloc(text.size() + 1));
    if (copy) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Null equals only null, so an address without a user does not match a connection opened with an
// empty one.
bool same_text(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return strcmp(a, b) == 0;
}

// Can be called again after closing: the handle is then -1 and no socket call is made. Unread
// buffered bytes are dropped.
void close_data(void) {
    if (gData.handle >= INPUT_SOCKET_OFFSET) WS_closesocket(gData.handle - INPUT_SOCKET_OFFSET);
    gData.handle = -1;
    gData.read = gData.end = 0;
}

int line_class(int code) { return code / 100; }

// The user, password and host of "user:password@host:port".
struct Login {
    std::string host;
    std::string user;
    std::string password;
    bool hasUser = false;
    bool hasPassword = false;
};

// Splits at the last '@' and then at the first ':' before it, so a password may hold both
// characters. For example "joe:a:b@host:21" gives user "joe", password "a:b" and host "host:21";
// the port stays with the host for HTTCP_parseAddress.
Login split_login(const char* hostPart) {
    Login login;
    std::string text(hostPart);
    size_t at = text.rfind('@');
    if (at == std::string::npos) {
        login.host = text;
        return login;
    }
    login.host = text.substr(at + 1);
    std::string user = text.substr(0, at);
    size_t colon = user.find(':');
    login.hasUser = true;
    if (colon != std::string::npos) {
        login.password = user.substr(colon + 1);
        login.hasPassword = true;
        user.resize(colon);
    }
    login.user = user;
    return login;
}

// A short send is not continued but counts as a failure, so the caller closes the connection
// instead of sending more after half a command.
int send_text(ws_socket s, const std::string& text) {
    int sent = WS_send(s, text.c_str(), static_cast<int>(text.size()), 0);
    return sent == static_cast<int>(text.size()) ? 0 : HTTCP_errorCode("send");
}

int compare_lines(const void* a, const void* b) {
    return HTStrCaseCompare(static_cast<const char*>(a), static_cast<const char*>(b));
}

void begin(HTTagStream* target, int element) {
    int present[HTML_A_ATTRIBUTES] = {};
    const char* values[HTML_A_ATTRIBUTES] = {};
    target->isa->beginElement(target, element, present, values);
}

}  // namespace

// Works on a copy and replaces the path only on success, so a refused path is left unchanged.
// "/a%20b" becomes "/a b", while "/a%0Db" answers 0. A '%' with fewer than two characters after it
// is kept as it stands.
int HTFTP_unescapePath(std::string* path) {
    std::string out;
    const std::string& in = *path;
    for (size_t i = 0; i < in.size();) {
        unsigned char c;
        // As HTURL_unescape reads it, so that what is checked is what is sent.
        if (in[i] == '%' && i + 2 < in.size()) {
            c = static_cast<unsigned char>(HTURL_hexValue(in[i + 1]) * 16 + HTURL_hexValue(in[i + 2]));
            i += 3;
        } else {
            c = static_cast<unsigned char>(in[i++]);
        }
        if (c == '\0' || c == '\r' || c == '\n') return 0;
        out += static_cast<char>(c);
    }
    *path = out;
    return 1;
}

// Unlinks the connection before freeing it and clears gFTPCurrent if it pointed there, so neither
// global is left on freed memory. The caller's own pointer is dead afterwards. Answers the result
// of WS_closesocket, or -1 for null.
int HTFTP_closeConnection(HTFTPConnection* connection) {
    if (!connection) return -1;
    for (HTFTPConnection** link = &gFTPConnections; *link; link = &(*link)->next) {
        if (*link == connection) {
            *link = connection->next;
            break;
        }
    }
    if (gFTPCurrent == connection) gFTPCurrent = nullptr;
    int result = WS_closesocket(connection->handle - INPUT_SOCKET_OFFSET);
    HTInputSocket_free(connection->reader);
    HT_Free(connection->user);
    HT_Free(connection->password);
    HT_Free(connection);
    return result;
}

// Walks to the last connection that may stay and closes what follows it. With FTP_CACHE_SIZE 2 the
// walk takes one step, so the two newest remain; new connections go in at the head, so the oldest
// go first.
void HTFTP_trimCache(void) {
    HTFTPConnection* connection = gFTPConnections;
    for (int kept = 1; connection && kept < FTP_CACHE_SIZE; ++kept) connection = connection->next;
    while (connection && connection->next) HTFTP_closeConnection(connection->next);
}

// With a null command it only reads, which serves for the greeting and for the reply that ends a
// transfer. Answers -99 when there is no current connection. After any negative answer from a
// failed send or read, the connection has been freed.
int HTFTP_command(const char* command) {
    HTFTPConnection* connection = gFTPCurrent;
    if (!connection) return -99;
    if (command) {
        int sent = send_text(connection->handle - INPUT_SOCKET_OFFSET, command);
        if (sent != 0) {
            HTFTP_closeConnection(connection);
            return sent;
        }
    }
    ReplyAssembler reply;
    int state = 0;
    while (state == 0) state = reply.put(HTInputSocket_getChar(connection->reader));
    // Copied before the connection can be closed, so the text outlives it and can still be shown
    // as an error.
    memcpy(gFTPReplyLine, reply.line(), sizeof gFTPReplyLine);
    // 421 means that the server is closing the control connection, so it is treated like a loss.
    if (state < 0 || reply.code() == 421) {
        HTFTP_closeConnection(connection);
        return -1;
    }
    // The class is the hundreds digit, so 226 answers 2 and 550 answers 5.
    return line_class(reply.code());
}

int HTFTP_getConnection(const char* address) {
    if (!address || !*address) return -1;
    char* hostPart = HTURL_parse(address, "", PARSE_HOST);
    if (!hostPart) return -1;
    Login login = split_login(hostPart);
    HT_Free(hostPart);
    // A user or password that would end the command line goes nowhere.
    if (has_line_breaks(login.user.c_str()) || has_line_breaks(login.password.c_str())) return -1;

    // The default port is set first; HTTCP_parseAddress then fills in the host's address.
    WSSockAddrIn server = {};
    server.family = WS_AF_INET;
    server.port = WS_htons(FTP_PORT);
    if (HTTCP_parseAddress(&server, login.host.c_str()) != 0) return -1;

    const char* user = login.hasUser ? login.user.c_str() : nullptr;
    const char* password = login.hasPassword ? login.password.c_str() : nullptr;
    // A match costs no traffic, so a connection the server has dropped meanwhile is still returned
    // here. HTLoadFTP finds that out with its first command and tries again.
    for (HTFTPConnection* c = gFTPConnections; c; c = c->next) {
        if (c->address == server.address && c->port == server.port && same_text(c->user, user) &&
            same_text(c->password, password)) {
            gFTPCurrent = c;
            return c->handle;
        }
    }

    ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    if (s == WS_INVALID_SOCKET) return HTTCP_errorCode("socket");
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Connecting to ftp server...", nullptr);
    int connected = WS_connect(s, reinterpret_cast<const WSSockAddr*>(&server), sizeof server);
    int connect_error = connected == 0 ? 0 : HTTCP_errorCode("connect");
    if (connect_error) {
        WS_closesocket(s);
        Progress_Pop(previous);
        return connect_error;
    }
    Progress_SetText("Connected...");

    HTFTPConnection* connection = static_cast<HTFTPConnection*>(HT_Calloc(1, sizeof *connection));
    HTInputSocket* reader = connection ? HTInputSocket_new(s + INPUT_SOCKET_OFFSET) : nullptr;
    // A null reader stands for either allocation having failed; nothing is in the cache yet, so
    // the socket is closed directly.
    if (!reader) {
        HT_Free(connection);
        WS_closesocket(s);
        Progress_Pop(previous);
        return -1;
    }
    connection->address = server.address;
    connection->port = server.port;
    connection->user = copy_or_none(login.user, login.hasUser);
    connection->password = copy_or_none(login.password, login.hasPassword);
    connection->handle = s + INPUT_SOCKET_OFFSET;
    connection->reader = reader;
    // Linked and made current before the login, because HTFTP_command works only on gFTPCurrent.
    // As the newest entry it is at the head and survives the trim below.
    connection->next = gFTPConnections;
    gFTPConnections = connection;
    gFTPCurrent = connection;
    HTFTP_trimCache();

    // The greeting is read first, and its class starts the login. A usual run is 220, USER, 331,
    // PASS, 230: classes 2, 3 and 2, with outcome 1 at the end. A lost connection gives a negative
    // status that fits no step, which ends the loop with -1.
    int status = HTFTP_command(nullptr);
    int step = 0;
    std::string command;
    int outcome;
    while ((outcome = ftp_login_step(&step, status, user, password, HTTCP_localHostName(), &command)) == 0)
        status = HTFTP_command(command.c_str());
    if (outcome != 1) {
        // The connection may be gone already (a loss or a 421).
        if (gFTPCurrent == connection) HTFTP_closeConnection(connection);
        Progress_Pop(previous);
        return -1;
    }
    Progress_Pop(previous);
    return connection->handle;
}

// Refills the buffer when it is used up, and answers -1 for no connection, end of data and error
// alike.
int HTFTP_dataByte(void) {
    if (gData.read >= gData.end) {
        if (gData.handle < 0) return -1;
        int got = HTInput_read(gData.handle, gData.buffer, FTP_DATA_BUFFER_SIZE);
        if (got <= 0) return -1;
        gData.read = 0;
        gData.end = got;
    }
    // The cast keeps byte 0xFF at 255 instead of -1, which would look like the end.
    return static_cast<unsigned char>(gData.buffer[gData.read++]);
}

int HTFTP_listDirectory(HTLoadRequest* request, const char* path) {
    HTTagStream* page = HTML_new(request, nullptr, HTAtom_intern("text/html"), request->outputFormat, request->sink);
    if (!page) {
        close_data();
        return -1;
    }
    // The page takes the request's sink with it when it ends.
    request->sink = nullptr;
    // The page heading and the entries are written straight to the page; names are collected first
    // because sorting needs the whole list.
    DirRead(page, request->anchor);
    const char* slash = strrchr(path, '/');
    // The last segment of the path, so "/pub/gnu" gives "gnu" and "/" gives an empty text.
    std::string directory = slash ? slash + 1 : path;

    begin(page, HTML_DIR);
    HTSortTree* tree = HTSortTree_new(compare_lines);
    std::string line;
    for (;;) {
        int c = HTFTP_dataByte();
        // CR and LF both end a name, and the empty line between them is skipped. The end of data
        // also ends a name, so a last line without LF is still listed.
        if (c < 0 || c == '\r' || c == '\n') {
            if (!line.empty() && tree) {
                char* entry = static_cast<char*>(HT_Malloc(line.size() + 1));
                if (entry) {
                    memcpy(entry, line.c_str(), line.size() + 1);
                    HTSortTree_add(tree, entry);
                }
            }
            line.clear();
            if (c < 0) break;
            continue;
        }
        line += static_cast<char>(c);
    }
    for (HTSortNode* node = tree ? HTSortTree_next(tree, nullptr) : nullptr; node; node = HTSortTree_next(tree, node)) {
        begin(page, HTML_LI);
        DirRead_entry(page, directory.c_str(), static_cast<const char*>(node->object));
    }
    page->isa->endElement(page, HTML_DIR);
    page->isa->finish(page);
    // The tree owns the copied names and frees them with itself, so this comes after the last
    // entry is written.
    if (tree) HTSortTree_freeWithObjects(tree);
    close_data();
    // The reply to NLST only announced the list; this reads the one that closes it, and only class
    // 2 counts as done.
    return HTFTP_command(nullptr) == 2 ? LOAD_DONE : -1;
}

int HTLoadFTP(HTLoadRequest* request) {
    gContentLength = 0;
    if (!request || !request->anchor) return -1;
    const char* physical = request->anchor->physical ? request->anchor->physical : request->anchor->address;
    if (!physical || !*physical) return -1;

    char* parsed = HTURL_parse(physical, "", PARSE_PATH | PARSE_PUNCTUATION);
    if (!parsed) return -1;
    std::string escaped = parsed;
    HT_Free(parsed);
    if (escaped.size() > 1 && escaped.back() == '/') {
        std::string moved(physical);
        size_t cut = moved.find_first_of("?#");
        if (cut == std::string::npos) cut = moved.size();
        if (cut > 0 && moved[cut - 1] == '/') moved.erase(cut - 1, 1);
        return HTLoad_setRedirectAddress(moved.c_str()) ? LOAD_MOVED : -1;
    }

    // Unescaped once, a CR, LF or NUL would add commands to the logged-in session.
    std::string path = escaped.empty() ? std::string("/") : escaped;
    if (!HTFTP_unescapePath(&path)) return -1;

    int result = -1;
    // The second try is for a cached connection that was lost while idle: the failed PASV has
    // removed it from the cache, so the next HTFTP_getConnection opens a new one or takes another
    // match.
    for (int tries = 0; tries < 2; ++tries) {
        int handle = HTFTP_getConnection(physical);
        if (handle < 0) return handle;
        int status = HTFTP_command("PASV\r\n");
        if (status < 0) {
            result = status;
            continue;
        }
        if (status != 2) return -status;
        uint16_t port = 0;
        if (parse_pasv_reply(gFTPReplyLine, &port) != 0) return FTP_PASV_BAD;
        ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
        if (s == WS_INVALID_SOCKET) return HTTCP_errorCode("socket");
        // The data goes to the control connection's server whatever the reply names.
        WSSockAddrIn data = {};
        data.family = WS_AF_INET;
        data.address = gFTPCurrent->address;
        data.port = WS_htons(port);
        if (WS_connect(s, reinterpret_cast<const WSSockAddr*>(&data), sizeof data) != 0) {
            int error = HTTCP_errorCode("connect");
            WS_closesocket(s);
            return error;
        }
        gData.handle = s + INPUT_SOCKET_OFFSET;
        gData.read = gData.end = 0;
        result = 0;
        break;
    }
    if (result < 0) return result;

    HTAtom encoding = 0, language = 0;
    HTAtom format = HTFileFormat(path.c_str(), &encoding, &language);
    request->contentEncoding = encoding;
    request->contentLanguage = language;
    const char* encodingName = HTAtom_string(encoding);
    // Text mode is used only for the encodings "7bit" and "8bit"; anything else, an unnamed
    // encoding included, goes as binary.
    int binary = !(encodingName && (strcmp(encodingName, "7bit") == 0 || strcmp(encodingName, "8bit") == 0));
    // A new connection starts with `binary` 0, matching FTP's default ASCII type, so TYPE is sent
    // only on a change. The flag follows the server's acceptance, not the request.
    if (binary != gFTPCurrent->binary) {
        int status = HTFTP_command(binary ? "TYPE I\r\n" : "TYPE A\r\n");
        if (status != 2) {
            close_data();
            return status < 0 ? status : -status;
        }
        gFTPCurrent->binary = binary;
    }

    int status = HTFTP_command(("RETR " + path + "\r\n").c_str());
    bool directory = false;
    // Class 1 means that the data is coming. Any other answer to RETR makes the path a possible
    // directory: CWD must succeed first, since NLST without an argument lists the current
    // directory. A negative status skips this, as the connection is gone.
    if (status >= 0 && status != 1) {
        status = HTFTP_command(("CWD " + path + "\r\n").c_str());
        if (status == 2) {
            directory = true;
            status = HTFTP_command("NLST\r\n");
        }
    }
    if (status != 1) {
        close_data();
        return status < 0 ? status : -status;
    }

    if (directory) return HTFTP_listDirectory(request, escaped.c_str());

    HTConvert_socket(format, gData.handle, request);
    request->sink = nullptr;
    close_data();
    // After an interrupt the closing reply is still unread and would be taken as the answer to the
    // next command, so the control connection is closed and not kept.
    if (gInterrupted) {
        if (gFTPCurrent) HTFTP_closeConnection(gFTPCurrent);
        return -1;
    }
    status = HTFTP_command(nullptr);
    if (status == 2) return LOAD_DONE;
    return HTML_LoadError(request, 500, gFTPReplyLine);
}

void HTFTP_resetForTests(void) {
    while (gFTPConnections) HTFTP_closeConnection(gFTPConnections);
    gFTPCurrent = nullptr;
    close_data();
    gFTPReplyLine[0] = '\0';
}
