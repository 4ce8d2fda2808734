// One HTTP/1.0 exchange: address, connect, the request head, the status line and its
// messages, then the body through the stream chain.
#include "HTTP.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "HTAlloc.h"
#include "HTCopy.h"
#include "HTError.h"
#include "HTFile.h"
#include "HTLoadError.h"
#include "HTMIME.h"
#include "HTProgress.h"
#include "HTTCP.h"
#include "HTURL.h"
#include "NetToText.h"
#include "WSApi.h"

// These four are inputs to the next request. HTTP_requestHead and outgoing read them but neither
// free nor reset them, so the texts must stay valid through the load.
const char* gReferer = nullptr;
int gPostPending = 0;
const char* gPostType = nullptr;
const char* gPostData = nullptr;

namespace {

const char kProduct[] = "ORV Roamwell Tolmar";
const char kVersion[] = "1.02_Win32";
const char kCRLF[] = "\r\n";

int prepare_nothing(HTLoadRequest*) { return 0; }
void parse_nothing(HTLoadRequest*, HTInputSocket*) {}
int refuse(HTLoadRequest*, HTLoadFn) { return 0; }

HTAuthHooks gAuth = {prepare_nothing, parse_nothing, refuse};

const char* name_of(HTAtom atom) {
    const char* name = HTAtom_string(atom);
    return name ? name : "";
}

// Bytes that could end a line or a header field go out escaped.
std::string escape_controls(const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Blanks, controls, DEL and bytes above 127 become %XX: a blank gives %20, CR LF gives
        // %0D%0A. A '%' passes unchanged, so text that is already escaped isn't escaped twice.
        if (*p <= 32 || *p >= 127) {
            out += '%';
            out += kHex[*p >> 4];
            out += kHex[*p & 15];
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

// The address without "user:password@" in front of its host.
std::string without_user(const char* address) {
    std::string text(address);
    size_t scheme = text.find("://");
    if (scheme == std::string::npos) return text;
    size_t host = scheme + 3;
    // The host part ends at the first '/', '?' or '#', so an '@' further on is left alone. Within
    // it the last '@' counts: "u:p@q@host/a@b" after the scheme becomes "host/a@b".
    size_t end = text.find_first_of("/?#", host);
    if (end == std::string::npos) end = text.size();
    size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at != std::string::npos && at >= host && at < end) text.erase(host, at + 1 - host);
    return text;
}

std::string accept_lines(const HTLoadRequest* request) {
    HTAtom wanted = request->outputFormat ? request->outputFormat : HTAtom_intern("www/present");
    std::string lines;
    // Starts at the second node: the first one's object is not looked at. Each conversion that
    // leads to the wanted format gives one Accept line, in list order.
    for (HTList* node = request->conversions ? request->conversions->next : nullptr; node; node = node->next) {
        const HTConversion* c = static_cast<const HTConversion*>(node->object);
        if (!c || c->to != wanted) continue;
        char line[64];
        lines += "Accept: ";
        lines += name_of(c->from);
        // A quality of 1 is the default in HTTP and left out; 0.5 is written as "; q=0.500".
        if (c->quality != 1.0f) {
            snprintf(line, sizeof line, "; q=%.3f", static_cast<double>(c->quality));
            lines += line;
        }
        lines += kCRLF;
    }
    return lines;
}

// Atom 0 matches no name, so a request without an output format fails these tests.
bool is_atom(HTAtom atom, const char* name) { return atom && strcmp(name_of(atom), name) == 0; }

// A new text of the bytes, or none (with the message) when memory runs out.
char* outgoing(const char* head, size_t head_length, size_t* length) {
    // The body counts only while a post is pending; post data left over otherwise is not sent.
    size_t body = gPostPending && gPostData ? strlen(gPostData) : 0;
    *length = head_length + body + 2;
    char* bytes = static_cast<char*>(HT_Malloc(*length));
    if (!bytes) return nullptr;
    memcpy(bytes, head, head_length);
    if (body) memcpy(bytes + head_length, gPostData, body);
    // After a POST body the CR LF is not counted in its length; otherwise it ends the head.
    memcpy(bytes + head_length + body, kCRLF, 2);
    return bytes;
}

void report(int number, const HTLoadRequest* request) {
    ERR_Report(number, request->anchor ? request->anchor->address : "", nullptr);
}

// The message of an error status, or 0 for a status that goes on to the body.
int status_message(long code) {
    // The results are message numbers for ERR_Report. 204 gets one because it carries no body to
    // show, and 3xx goes on so that the header fields can be read. Code 0, left when the status
    // line had no number, falls to 22. exchange handles 401 before calling this.
    switch (code / 100) {
    case 2: return code == 204 ? 28 : 0;
    case 3: return 0;
    case 4:
        switch (code) {
        case 400: return 24;
        case 402: return 25;
        case 403: return 26;
        case 404: return 27;
        default: return 22;
        }
    case 5: return 29;
    default: return 22;
    }
}

// Everything after the connection is up: send, read the status, push the body on.
int exchange(HTLoadRequest* request, ws_socket s, HTInputSocket* reader, char** status) {
    char* head = HTTP_requestHead(request);
    if (!head) return -1;
    size_t length = 0;
    char* bytes = outgoing(head, strlen(head), &length);
    HT_Free(head);
    if (!bytes) {
        if (gPostPending) ERR_Report(0, "submit the form", nullptr);
        return -1;
    }
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Sending command", nullptr);
    int sent = WS_send(s, bytes, static_cast<int>(length), 0);
    // A partial send counts as failure, with -1 when the socket has no error to tell. The error is
    // fetched before the progress frame is popped, which might disturb it.
    int send_error = sent == static_cast<int>(length) ? 0 : HTTCP_errorCode("send");
    Progress_Pop(previous);
    HT_Free(bytes);
    if (send_error) return send_error;

    *status = HTInputSocket_statusLine(reader);
    if (gInterrupted) return -1;

    const char* physical = request->anchor->physical;
    HTAtom format;
    bool moved = false;
    if (!*status) {
        // An HTTP/0.9 reply: the address's suffix says what it is.
        format = HTFileFormat(physical, &request->contentEncoding, &request->contentLanguage);
        // A type that is unknown by suffix is taken for HTML unless the bytes received look
        // binary.
        if (is_atom(format, "application/octet-stream") && !HTInputSocket_looksBinary(reader))
            format = HTAtom_intern("text/html");
    } else {
        char version[21] = "";
        long code = 0;
        // The width 20 leaves room for the NUL in version. For "HTTP/1.0 404 Not Found" the code
        // is 404; if no number can be read it stays 0.
        sscanf(*status, "%20s%ld", version, &code);
        // A status line means that header fields follow, so the rest goes to the MIME parser and
        // not straight to a viewer for the body's type.
        format = HTAtom_intern("www/mime");
        if (code == 401) {
            // The reply has to be parsed before on401 runs, since that may load the request again
            // through HTLoadHTTP. Such a retry is nested: this exchange's socket and reader stay
            // open until it returns.
            gAuth.parse401(request, reader);
            // The retry's own result: a refused connect or a move after the login counts.
            int answer = gAuth.on401(request, HTLoadHTTP);
            if (answer != 0) return answer;
            report(23, request);
            return LOAD_DONE;
        }
        int message = status_message(code);
        if (message) {
            report(message, request);
            return LOAD_DONE;
        }
        moved = code / 100 == 3;
    }

    HTDataStream* stream;
    if (is_atom(format, "www/mime") && is_atom(request->outputFormat, "*/*"))
        stream = MIMEParser_new(request, nullptr, format, request->outputFormat, request->sink);
    else
        stream = HTConvert_newStream(format, request);
    if (!stream) {
        std::string text = std::string("Sorry, can't convert from ") + name_of(format) + " to " +
                           name_of(request->outputFormat) + ".";
        return HTML_LoadError(request, 501, text.c_str());
    }
    // Only a reply without a status line can have this format here; the others are "www/mime" at
    // this point.
    if (is_atom(format, "text/html")) {
        HTDataStream* filter = NetToText(stream);
        if (!filter) {
            // Without the filter the stream has no other owner, so it is aborted here. The sink
            // went with it, and the request must not keep a dangling pointer.
            stream->isa->abort(stream, nullptr);
            request->sink = nullptr;
            return -1;
        }
        stream = filter;
    }
    // The chain takes the request's sink with it when it ends.
    int go_on = 1;
    // Reading the status line may have buffered the start of what follows. Those bytes must go out
    // before the socket is read again, or they would be lost.
    if (reader->end > reader->read)
        go_on = stream->isa->putBlock(stream, reader->read, static_cast<int32_t>(reader->end - reader->read));
    reader->read = reader->end;
    // A 0 from putBlock means that the stream wants no more: the socket is not read and the stream
    // is finished normally. Only a failed copy aborts it.
    if (go_on && HTCopy_socketBinary(reader->handle, stream) < 0) {
        stream->isa->abort(stream, nullptr);
        request->sink = nullptr;
        return -1;
    }
    stream->isa->finish(stream);
    request->sink = nullptr;
    // A move without a usable Location shows its body instead.
    return moved && gRedirectAddress[0] ? LOAD_MOVED : LOAD_DONE;
}

}  // namespace

// Any hook left null falls back to its do-nothing version, so gAuth can always be called. The
// previous set is returned for putting back later.
HTAuthHooks HTAuth_setHooks(HTAuthHooks hooks) {
    HTAuthHooks previous = gAuth;
    gAuth.prepare = hooks.prepare ? hooks.prepare : prepare_nothing;
    gAuth.parse401 = hooks.parse401 ? hooks.parse401 : parse_nothing;
    gAuth.on401 = hooks.on401 ? hooks.on401 : refuse;
    return previous;
}

// The result is a block that the caller releases with HT_Free, or null without an anchor address,
// a parsed path or memory. Without a post it ends after the last field; outgoing adds the CR LF
// that makes the blank line.
char* HTTP_requestHead(const HTLoadRequest* request) {
    if (!request || !request->anchor || !request->anchor->physical) return nullptr;
    char* path = HTURL_parse(request->anchor->physical, "", PARSE_PATH | PARSE_PUNCTUATION);
    if (!path) return nullptr;
    // Through the proxy the path is "/" and the whole address asked for.
    std::string head = HTMethod_toName(request->method);
    head += ' ';
    // Skipping the leading '/' leaves the whole address for the proxy; the test of path[0] keeps
    // path + 1 inside an empty text.
    head += escape_controls(gViaProxy && path[0] ? path + 1 : path);
    head += " HTTP/1.0";
    head += kCRLF;
    HT_Free(path);
    head += accept_lines(request);
    head += std::string("User-Agent: ") + kProduct + "/" + kVersion + kCRLF;
    if (request->authorization) head += std::string("Authorization: ") + request->authorization + kCRLF;
    // The user and password are cut out so they aren't passed to another server, and escaping
    // keeps a line break from starting a new field.
    if (gReferer) head += "Referer: " + escape_controls(without_user(gReferer).c_str()) + kCRLF;
    if (gPostPending) {
        char length[32];
        // Counts the body alone, without the CR LF that outgoing appends; a post without data
        // sends 0.
        snprintf(length, sizeof length, "%ld", static_cast<long>(gPostData ? strlen(gPostData) : 0));
        head += std::string("Content-type: ") + (gPostType ? gPostType : "") + kCRLF;
        // The second CR LF is the blank line that ends the head, so the post fields must come
        // last.
        head += std::string("Content-length: ") + length + kCRLF + kCRLF;
    }
    char* text = static_cast<char*>(HT_Malloc(head.size() + 1));
    if (text) memcpy(text, head.c_str(), head.size() + 1);
    return text;
}

int HTLoadHTTP(HTLoadRequest* request) {
    // Cleared before the first return, so that no path leaves the length of an earlier load.
    gContentLength = 0;
    if (!request || !request->anchor || !request->anchor->physical) return -3;
    const char* physical = request->anchor->physical;
    if (!*physical) return -2;
    // Only a Location of this reply makes it a move.
    gRedirectAddress[0] = '\0';

    WSSockAddrIn address = {};
    address.family = WS_AF_INET;
    // The default must be set first: HTTCP_parseAddress replaces it only when the host part names
    // a port.
    address.port = WS_htons(80);
    char* host = HTURL_parse(physical, "", PARSE_HOST);
    int parsed = HTTCP_parseAddress(&address, host);
    HT_Free(host);
    if (parsed != 0) return parsed;

    // Must run before exchange builds the head, which is where request->authorization is read.
    gAuth.prepare(request);

    ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    if (s == WS_INVALID_SOCKET) return HTTCP_errorCode("socket");
    // The reader and the copy routine take this shifted handle; the WS_ calls take s itself.
    int handle = s + INPUT_SOCKET_OFFSET;

    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Connecting to HTTP server", nullptr);
    int connected = WS_connect(s, reinterpret_cast<const WSSockAddr*>(&address), sizeof address);
    // The error is read before the frame is popped and the socket closed, as either could replace
    // it.
    int connect_error = connected == 0 ? 0 : HTTCP_errorCode("connect");
    Progress_Pop(previous);
    if (connect_error) {
        WS_closesocket(s);
        return connect_error;
    }

    HTInputSocket* reader = HTInputSocket_new(handle);
    char* status = nullptr;
    // Every outcome of exchange, and a reader that could not be made, comes through the cleanup
    // below. The status text is held here so that each early return in exchange still gets it
    // freed.
    int result = reader ? exchange(request, s, reader, &status) : -1;
    WS_closesocket(s);
    HTInputSocket_free(reader);
    HT_Free(status);
    gContentLength = 0;
    return result;
}
