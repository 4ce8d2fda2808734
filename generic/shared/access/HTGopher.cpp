// The gopher load: the request from the address, the connection, and the reply as a
// menu page, a CSO page or a document through its converter.
#include "HTGopher.h"

#include <string.h>

#include "browser/document/include/HTML.h"
#include "browser/document/include/SGML.h"
#include "HTAlloc.h"
#include "HTCopy.h"
#include "HTFile.h"
#include "HTInputSocket.h"
#include "HTProgress.h"
#include "HTTCP.h"
#include "HTURL.h"
#include "WSApi.h"

namespace {

// Indexes into the two parallel arrays that beginElement takes; A_ATTRIBUTES is their length, so
// an index added here must stay below it.
enum { A_HREF = 1, A_TITLE = 9, A_ATTRIBUTES = 10 };

// Opens an element with no attributes: the zeroed `present` flags mark each slot as absent.
void begin(HTTagStream* page, int element) {
    int present[A_ATTRIBUTES] = {};
    const char* values[A_ATTRIBUTES] = {};
    page->isa->beginElement(page, element, present, values);
}

void text(HTTagStream* page, const std::string& s) { page->isa->putString(page, s.c_str()); }

void element(HTTagStream* page, int number, const std::string& s) {
    begin(page, number);
    text(page, s);
    page->isa->endElement(page, number);
}

bool is_safe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("./-_$", c) != nullptr;
}

// The length 3 is passed explicitly because the set holds a NUL, which would otherwise end the
// string and drop out of the search.
bool has_breaks(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

std::string plus_to_blank(std::string s) {
    for (char& c : s)
        if (c == '+') c = ' ';
    return s;
}

}  // namespace

int HTGopher_hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// A null source gives an empty text. "%41" becomes 4 * 16 + 1 = 65, the letter "A"; since other
// characters count as 0, "%zz" becomes a NUL byte, which has_breaks later turns down.
std::string HTGopher_unescape(const char* source) {
    std::string out;
    for (const char* p = source; p && *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        // p[1] is tested first, so p[2] is not read beyond the terminator when "%" is the last
        // character.
        if (!p[1] || !p[2]) break;
        out += static_cast<char>(HTGopher_hexValue(p[1]) * 16 + HTGopher_hexValue(p[2]));
        p += 3;
    }
    return out;
}

std::string HTGopher_escape(const std::string& selector) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters for bytes above 127: 0xE9 must shift down to 14 and give "%e9",
    // where a negative char would index outside kHex.
    for (unsigned char c : selector) {
        if (is_safe(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Splits the path into the type character after the slash and the selector behind it: "/0/docs"
// gives type '0' and selector "/docs". An empty path or "/" leaves type '1' with an empty
// selector, which asks for the server's top menu. `type` is set on each return, but `request` only
// when the answer is 1.
int HTGopher_request(const char* path, char* type, std::string* request) {
    std::string p = path ? path : "";
    std::string selector;
    *type = '1';
    if (p.size() >= 2 && p[0] == '/') {
        *type = p[1];
        selector = p.substr(2);
    } else if (!p.empty()) {
        selector = p.substr(1);
    }
    // The "?" is looked for before unescaping, so one written as "%3f" stays part of the selector.
    // A "?" with nothing after it counts as no words.
    size_t query = selector.find('?');
    bool words = query != std::string::npos && query + 1 < selector.size();
    std::string text;
    if (*type == '7' || *type == '2') {
        if (!words) return 0;
        std::string before = HTGopher_unescape(selector.substr(0, query).c_str());
        std::string after = plus_to_blank(HTGopher_unescape(selector.substr(query + 1).c_str()));
        // The test has to follow the unescaping, because "%0d%0a" becomes a real line end only
        // then and would cut the request line in two.
        if (has_breaks(before) || has_breaks(after)) return -1;
        // A CSO query sends the words alone.
        text = *type == '7' ? before + "\t" + after : "query " + after;
    } else {
        // For other types a "?" has no special role and goes to the server with the rest of the
        // selector.
        text = HTGopher_unescape(selector.c_str());
        if (has_breaks(text)) return -1;
    }
    *request = text + "\r\n";
    return 1;
}

// The name serves both as the visible text and as the title attribute of the link.
void HTGopher_writeLink(HTTagStream* page, const char* name, const char* address) {
    int present[A_ATTRIBUTES] = {};
    const char* values[A_ATTRIBUTES] = {};
    present[A_HREF] = 1;
    values[A_HREF] = address;
    present[A_TITLE] = 1;
    values[A_TITLE] = name;
    page->isa->beginElement(page, HTML_A, present, values);
    page->isa->putString(page, name);
    page->isa->endElement(page, HTML_A);
}

// Leaves the menu element open for the lines that follow; HTGopher_menuEnd closes it.
void HTGopher_menuBegin(HTTagStream* page, const HTDocumentAnchor* anchor) {
    const char* title = HTAnchor_title(anchor);
    if (title && *title)
        element(page, HTML_H1, title);
    else
        text(page, "Select one of:\n\n");
    begin(page, HTML_MENU);
}

// Splits "0Notes<TAB>/a b<TAB>host<TAB>70" into type '0', name "Notes", selector "/a b", host and
// port, and writes one list item. The link becomes "//host:70/0/a%20b"; when it is followed,
// HTGopher_request takes the type back from the path and unescapes the selector.
int HTGopher_menuLine(HTTagStream* page, const char* line) {
    if (strcmp(line, ".") == 0 || strcmp(line, ".\r") == 0) return 1;
    // Lines of no or one character hold no name and are skipped without ending the menu.
    if (!line[0] || !line[1]) return 0;
    char type = line[0];
    std::string fields[4];
    int tabs = 0;
    for (const char* p = line + 1; *p; ++p) {
        // The count is tested before it is used as an index, so fields[3] is the last one written;
        // a fourth tab leaves `tabs` at 4, which still passes the test for complete items below.
        if (*p == '\t') {
            if (++tabs > 3) break;   // further fields are ignored
            continue;
        }
        fields[tabs] += *p;
    }
    const std::string& name = fields[0];
    const std::string& selector = fields[1];
    std::string host = fields[2];
    begin(page, HTML_LI);
    // For this type the selector is itself the whole address. It is handled before the tab count
    // is checked, so such an item may leave out host and port.
    if (type == 'w') {
        HTGopher_writeLink(page, name.c_str(), selector.c_str());
        return 0;
    }
    // An incomplete item is shown as it came, type character included, since no address can be
    // built from it.
    if (tabs < 3) {
        text(page, line);
        return 0;
    }
    // Error items and their lookalikes are shown, not linked.
    if (type == '3' || host == "error.host") {
        text(page, "        " + name + "\n");
        return 0;
    }
    // A port of "0" is left out of the address.
    if (fields[3] != "0") host += ":" + fields[3];
    std::string address;
    // Terminal sessions use the selector as the user name before "@", unescaped; other types get
    // an address without a scheme, with the type as the first character of the path.
    if (type == '8')
        address = selector.empty() ? "telnet://" + host + "/" : "telnet://" + selector + "@" + host + "/";
    else if (type == 'T')
        address = selector.empty() ? "tn3270://" + host + "/" : "tn3270://" + selector + "@" + host + "/";
    else
        address = "//" + host + "/" + type + HTGopher_escape(selector);
    text(page, "        ");
    HTGopher_writeLink(page, name.c_str(), address.c_str());
    text(page, "\n");
    return 0;
}

// Finishing ends the page, so nothing may be written to it afterwards.
void HTGopher_menuEnd(HTTagStream* page) {
    page->isa->endElement(page, HTML_MENU);
    page->isa->finish(page);
}

void HTGopher_csoBegin(HTTagStream* page) {
    element(page, HTML_H1, "CSO Search Results");
    begin(page, HTML_PRE);
}

// For "-200:1:name: Ann" the character before the second colon, '1', marks the entry and "name:
// Ann" is the value. Only that last digit is compared, which is enough to tell neighbouring
// entries apart, as 9 and 10 give '9' and '0'.
int HTGopher_csoLine(HTTagStream* page, const char* line, int* entry) {
    if (line[0] == '2') return 1;
    if (line[0] == '5') {
        // The message starts after the three-digit code and its separator; a shorter line gives an
        // empty heading.
        element(page, HTML_H2, strlen(line) >= 5 ? line + 4 : "");
        return 1;
    }
    if (line[0] != '-') return 0;
    const char* first = strchr(line, ':');
    const char* second = first ? strchr(first + 1, ':') : nullptr;
    if (!second) return 0;
    // Read as unsigned, the character cannot equal the starting value -1, so the first data line
    // opens an entry.
    int number = second > line ? static_cast<unsigned char>(second[-1]) : -1;
    std::string value = second + 1;
    if (number != *entry) {
        *entry = number;
        // The preformatted block is closed around the heading and reopened, so that
        // HTGopher_csoEnd finds one open whichever line came last.
        page->isa->endElement(page, HTML_PRE);
        element(page, HTML_H2, value);
        begin(page, HTML_PRE);
    } else {
        text(page, value + "\n");
    }
    return 0;
}

void HTGopher_csoEnd(HTTagStream* page) {
    text(page, "\n");
    page->isa->endElement(page, HTML_PRE);
    text(page, "\n");
    page->isa->finish(page);
}

namespace {

// `lines` must end with a null pointer, which stops the loop. A title the anchor already has is
// kept.
void prompt(HTTagStream* page, const char* address, HTDocumentAnchor* anchor, const char* const lines[]) {
    element(page, HTML_H1, std::string(address) + " index");
    begin(page, HTML_ISINDEX);
    for (int i = 0; lines[i]; ++i) text(page, lines[i]);
    if (anchor && !HTAnchor_title(anchor)) HTAnchor_setTitle(anchor, address);
    page->isa->finish(page);
}

}  // namespace

void HTGopher_searchPrompt(HTTagStream* page, const char* address, HTDocumentAnchor* anchor) {
    static const char* const kLines[] = {"\nThis is a searchable Gopher index.",
                                         " Please enter keywords to search for.\n", nullptr};
    prompt(page, address, anchor, kLines);
}

void HTGopher_csoPrompt(HTTagStream* page, const char* address, HTDocumentAnchor* anchor) {
    static const char* const kLines[] = {"\nThis is a searchable index of a CSO database.\n",
                                         " Please enter keywords to search for. The keywords that you enter",
                                         " will allow you to search on a person's name in the database.\n", nullptr};
    prompt(page, address, anchor, kLines);
}

namespace {

// One line of the reply: false at the end of data. The bytes of a line past its first
// 1023 are skipped.
bool read_line(HTInputSocket* reader, std::string* line) {
    line->clear();
    for (;;) {
        if (gInterrupted) return false;
        int c = HTInputSocket_getChar(reader);
        // A last line without a line feed is still delivered; an interruption above drops the
        // unfinished line instead.
        if (c < 0) return !line->empty();
        if (c == '\n') return true;
        if (line->size() < GOPHER_LINE_MAX) *line += static_cast<char>(c);
    }
}

HTTagStream* make_page(HTLoadRequest* request) {
    HTTagStream* page = HTML_new(request, nullptr, HTAtom_intern("text/html"), request->outputFormat, request->sink);
    // The page takes the sink with it when it ends.
    if (page) request->sink = nullptr;
    return page;
}

}  // namespace

// Builds the request before opening a socket, so a refused address or a search without words needs
// no connection. Menus, index results and CSO replies are read here line by line; other types go
// to a converter.
int HTLoadGopher(HTLoadRequest* request) {
    if (!request || !request->anchor || !request->anchor->physical) return -3;
    const char* physical = request->anchor->physical;
    if (!*physical) return -2;
    gContentLength = 0;

    WSSockAddrIn server = {};
    server.family = WS_AF_INET;
    // The default port goes in before the address is parsed; set afterwards, it would overwrite a
    // port found there.
    server.port = WS_htons(GOPHER_PORT);
    char* host = HTURL_parse(physical, "", PARSE_HOST);
    int parsed = HTTCP_parseAddress(&server, host);
    HT_Free(host);
    if (parsed != 0) return parsed;

    char* parsedPath = HTURL_parse(physical, "", PARSE_PATH | PARSE_PUNCTUATION);
    std::string path = parsedPath ? parsedPath : "";
    HT_Free(parsedPath);
    char type = '1';
    std::string text;
    int built = HTGopher_request(path.c_str(), &type, &text);
    if (built < 0) return -1;
    if (built == 0) {
        HTTagStream* page = make_page(request);
        if (!page) return -1;
        if (type == '7')
            HTGopher_searchPrompt(page, physical, request->anchor);
        else
            HTGopher_csoPrompt(page, physical, request->anchor);
        return LOAD_DONE;
    }

    ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
    if (s == WS_INVALID_SOCKET) return HTTCP_errorCode("socket");
    if (WS_connect(s, reinterpret_cast<const WSSockAddr*>(&server), sizeof server) != 0) {
        // The error code is taken before the socket is closed, since closing could replace the
        // last error.
        int error = HTTCP_errorCode("connect");
        WS_closesocket(s);
        return error;
    }
    // A send that takes only part of the request counts as a failure too.
    if (WS_send(s, text.c_str(), static_cast<int>(text.size()), 0) != static_cast<int>(text.size())) {
        int error = HTTCP_errorCode("send");
        WS_closesocket(s);
        return error;
    }

    // The reader and the converter take the handle with the offset added; the WS_ calls need the
    // plain socket.
    int handle = s + INPUT_SOCKET_OFFSET;
    int result = LOAD_DONE;
    if (type == '1' || type == '7' || type == '2') {
        HTInputSocket* reader = HTInputSocket_new(handle);
        HTTagStream* page = reader ? make_page(request) : nullptr;
        if (page) {
            std::string line;
            if (type == '2') {
                int entry = -1;
                HTGopher_csoBegin(page);
                // Stops at the closing line, at the end of data or on an interruption; the page is
                // completed in each case.
                while (read_line(reader, &line) && !HTGopher_csoLine(page, line.c_str(), &entry)) {}
                HTGopher_csoEnd(page);
            } else {
                HTGopher_menuBegin(page, request->anchor);
                while (read_line(reader, &line) && !HTGopher_menuLine(page, line.c_str())) {}
                HTGopher_menuEnd(page);
            }
        } else {
            result = -1;
        }
        HTInputSocket_free(reader);
    } else {
        HTAtom format;
        switch (type) {
        case '4': case '5': case '6': case '9':
            // For these types the format is judged from the path, which also fills in the
            // request's encoding and language.
            format = HTFileFormat(path.c_str(), &request->contentEncoding, &request->contentLanguage);
            break;
        case 'I': case 'g': format = HTAtom_intern("image/gif"); break;
        case 'h': format = HTAtom_intern("text/html"); break;
        case 's': format = HTAtom_intern("audio/basic"); break;
        default: format = HTAtom_intern("text/plain"); break;
        }
        int converted = HTConvert_socket(format, handle, request);
        request->sink = nullptr;
        // A failed conversion of a sound still reports LOAD_DONE.
        if (converted < 0 && type != 's') result = converted;
    }
    WS_closesocket(s);
    return result;
}
