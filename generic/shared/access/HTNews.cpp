// The news load: the server from the settings, the kept connection, the command of an
// address, and the three pages written from the reply.
#include "HTNews.h"

#include <stdio.h>
#include <string.h>

#include "browser/document/include/HTML.h"
#include "browser/document/include/SGML.h"
#include "browser/shell/Preferences.h"
#include "HTAlloc.h"
#include "HTError.h"
#include "HTInputSocket.h"
#include "HTLoadError.h"
#include "HTProgress.h"
#include "HTString.h"
#include "HTTCP.h"
#include "WSApi.h"

// Status line of the latest reply, terminated and with its line feed if that fitted. Each
// news_command call overwrites it, so group_articles has to take its numbers before sending the
// first HEAD.
char gNewsReplyLine[NEWS_REPLY_SIZE] = "";

namespace {

// A_ATTRIBUTES is the length of the arrays given to beginElement, A_HREF the slot of the link's
// address.
enum { A_HREF = 1, A_ATTRIBUTES = 10 };

int gPort = NNTP_PORT;
// While this is set, gServer holds a looked-up address and resolve_server returns at once. The
// port is not kept there; HTLoadNews adds it when it connects.
bool gResolved = false;
WSSockAddrIn gServer = {};
// The open connection, stored with INPUT_SOCKET_OFFSET added, or -1 for none. It outlives a load
// so that the next one can reuse it, and gReader must be created and dropped together with it,
// because the reader takes its bytes from this handle.
int gHandle = -1;
HTInputSocket* gReader = nullptr;

const char kLost[] = "Network Error: connection lost";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
// The unsigned parameter keeps bytes above 127 from counting as control characters, as they would
// if they arrived negative.
bool is_control(unsigned char c) { return c < 32 || c == 127; }

void begin(HTTagStream* page, int element) {
    int present[A_ATTRIBUTES] = {};
    const char* values[A_ATTRIBUTES] = {};
    page->isa->beginElement(page, element, present, values);
}

void text(HTTagStream* page, const std::string& s) { page->isa->putString(page, s.c_str()); }

void end(HTTagStream* page, int element) { page->isa->endElement(page, element); }

// `address` must live until this call returns, since the array holds a pointer into it.
void begin_link(HTTagStream* page, const std::string& address) {
    int present[A_ATTRIBUTES] = {};
    const char* values[A_ATTRIBUTES] = {};
    present[A_HREF] = 1;
    values[A_HREF] = address.c_str();
    page->isa->beginElement(page, HTML_A, present, values);
}

std::string trimmed(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && is_blank(s[from])) ++from;
    while (to > from && is_blank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

// Text from the n-th character on; empty when the line is shorter.
std::string from_column(const std::string& line, size_t n) { return line.size() > n ? line.substr(n) : ""; }

// Can be called again after the connection is gone: the handle is then -1 and the socket is not
// closed twice. The offset is taken off for the WS_ call.
void close_connection() {
    if (gHandle >= INPUT_SOCKET_OFFSET) WS_closesocket(gHandle - INPUT_SOCKET_OFFSET);
    gHandle = -1;
    HTInputSocket_free(gReader);
    gReader = nullptr;
}

// Leaves the page open, for HTLoadNews still has to finish it. With the handle back at -1, the
// next load connects afresh.
void lost_connection(HTTagStream* page) {
    close_connection();
    text(page, std::string(kLost) + "\n");
}

// One line of the reply: 1, 0 for the line "." that ends it, -1 at the reader's end.
// Lines that begin with "." lose it.
int read_line(std::string* line) {
    line->clear();
    if (!gReader) return -1;
    for (;;) {
        // An interruption counts as a lost connection. The callers then close it, because the
        // unread rest of this reply would otherwise be taken for the answer to the next command.
        if (gInterrupted) return -1;
        int c = HTInputSocket_getChar(gReader);
        if (c < 0) return -1;
        if (c == '\n') break;
        *line += static_cast<char>(c);
    }
    // A server doubles the dot of a data line that begins with one, so "..x" comes back as ".x". A
    // dot alone, or followed by a control character such as CR, ends the reply.
    if (!line->empty() && (*line)[0] == '.') {
        if (line->size() == 1 || is_control(static_cast<unsigned char>((*line)[1]))) return 0;
        line->erase(0, 1);
    }
    return 1;
}

// Sends the command and reads one status line into gNewsReplyLine; a null command only reads,
// which is how the greeting is fetched. The result is the leading number, or 0 if there is none.
// Data lines after the status line stay in the reader, and the caller must read them to their end
// before the next command.
int news_command(const char* command) {
    if (gHandle < 0) return -1;
    if (command) {
        ProgressFrame frame;
        ProgressFrame* previous = Progress_Push(&frame, 1, "Sending command", nullptr);
        int length = static_cast<int>(strlen(command));
        int sent = WS_send(gHandle - INPUT_SOCKET_OFFSET, command, length, 0);
        // A partial send is a failure as well. The connection is closed then, because the server
        // may hold half a command to which the next one would be joined.
        int error = sent == length ? 0 : HTTCP_errorCode("send");
        Progress_Pop(previous);
        if (error) {
            close_connection();
            return error;
        }
    }
    // Bytes of any value are data; only the reader's end means the connection is gone.
    int length = 0;
    gNewsReplyLine[0] = '\0';
    for (;;) {
        int c = HTInputSocket_getChar(gReader);
        if (c < 0) {
            close_connection();
            return -1;
        }
        // One place is kept for the terminator, which is renewed after each byte, so the buffer is
        // a valid string at any moment.
        if (length < NEWS_REPLY_SIZE - 1) gNewsReplyLine[length++] = static_cast<char>(c);
        gNewsReplyLine[length] = '\0';
        if (c == '\n' || length == NEWS_REPLY_SIZE - 1) break;
    }
    int code = 0;
    // The bound stops the sum at six digits at most, well inside an int. "211 5 1 5" gives 211, as
    // the blank ends the loop.
    for (const char* p = gNewsReplyLine; *p >= '0' && *p <= '9' && code < 100000; ++p) code = code * 10 + (*p - '0');
    return code;
}

// Looks the server up once and keeps the address for later loads. A failure is reported to the
// user here and not remembered, so the next load tries again.
bool resolve_server() {
    if (gResolved) return true;
    const char* name = gPrefs.newsServer;
    if (!name[0]) {
        ERR_Report(16, nullptr, nullptr);
        return false;
    }
    uint32_t address = static_cast<uint32_t>(WS_INADDR_NONE);
    if (name[0] >= '0' && name[0] <= '9') address = WS_inet_addr(name);
    // As for HTTP, a name that only begins with a digit is looked up.
    if (address == static_cast<uint32_t>(WS_INADDR_NONE)) address = HTTCP_lookupHost(name);
    // Zero and WS_INADDR_NONE both mean that no usable address was found.
    if (!address || address == static_cast<uint32_t>(WS_INADDR_NONE)) {
        ERR_Report(7, name, nullptr);
        return false;
    }
    gServer = {};
    gServer.family = WS_AF_INET;
    gServer.address = address;
    gResolved = true;
    return true;
}

// The header values that an article list shows for one HEAD reply; false when lost.
bool read_head(std::string* subject, std::string* author, std::string* id) {
    std::string line;
    int got;
    // Reading goes on after the three values are found, since the whole reply must be consumed
    // before the next HEAD is sent.
    while ((got = read_line(&line)) == 1) {
        if (HTNews_headerIs(line.c_str(), "SUBJECT:"))
            *subject = from_column(line, 9);
        else if (HTNews_headerIs(line.c_str(), "FROM:"))
            *author = HTNews_authorName(from_column(line, 5).c_str());
        else if (HTNews_headerIs(line.c_str(), "MESSAGE-ID:")) {
            // Column 11 is just past "MESSAGE-ID:". The angle brackets are taken off, so " <a@b>"
            // gives "a@b"; HTNews_commandFor puts them back when the link is followed.
            std::string value = trimmed(from_column(line, 11));
            if (!value.empty() && value[0] == '<') value.erase(0, 1);
            if (!value.empty() && value.back() == '>') value.pop_back();
            *id = value;
        }
    }
    return got == 0;
}

// Writes one term per group, with the name as the link and the rest of the line as its
// description. A loss in mid-list keeps the groups already written and adds the message after the
// closed list.
void group_list(HTTagStream* page) {
    begin(page, HTML_H1);
    text(page, "Newsgroups");
    end(page, HTML_H1);
    begin(page, HTML_DL);
    std::string line;
    int got;
    while ((got = read_line(&line)) == 1) {
        // Longer lines are cut to what a reply line could hold.
        if (line.size() > NEWS_REPLY_SIZE - 1) line.resize(NEWS_REPLY_SIZE - 1);
        begin(page, HTML_DT);
        size_t cut = 0;
        while (cut < line.size() && line[cut] != ' ' && !is_control(static_cast<unsigned char>(line[cut]))) ++cut;
        std::string name = line.substr(0, cut);
        size_t rest = cut;
        while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t')) ++rest;
        HTNews_writeLink(page, name.c_str(), name.c_str());
        // A group without a description gets no DD element.
        if (rest < line.size()) {
            begin(page, HTML_DD);
            text(page, line.substr(rest));
        }
    }
    end(page, HTML_DL);
    if (got < 0) lost_connection(page);
}

// Lists articles by asking for the header of each number in turn, so the range limits how many
// round trips the page costs. Relies on gNewsReplyLine still holding the answer to GROUP.
void group_articles(HTTagStream* page, const std::string& group, int first, int last) {
    long code = 0, count = 0, lowest = 0, highest = 0;
    // In "211 5 1 9" the numbers are the code, the count, the lowest and the highest article. They
    // start at zero, so a reply without them leaves `highest` at 0, which HTNews_range takes as an
    // empty group.
    sscanf(gNewsReplyLine, " %ld %ld %ld %ld", &code, &count, &lowest, &highest);
    // HTLoadNews passes a refused GROUP on to here, with the connection already closed, so that
    // this code can get its own wording.
    if (code == 411) {
        text(page, "\nThis news server does not carry " + group + "\n");
        return;
    }
    NewsRange range = HTNews_range(lowest, highest, first, last);
    if (range.status == 1) {
        text(page, "\nNo articles in this group.\n");
        return;
    }
    if (range.status == 2) {
        text(page, "\nNo articles in this range.\n");
        return;
    }
    char line[128 + NEWS_REPLY_SIZE];
    begin(page, HTML_TITLE);
    snprintf(line, sizeof line, "Newsgroup %.400s,  Articles %lld-%lld", group.c_str(),
             static_cast<long long>(range.first), static_cast<long long>(range.last));
    text(page, line);
    end(page, HTML_TITLE);
    if (range.earlier) {
        text(page, " (");
        snprintf(line, sizeof line, "%.400s/%lld-%lld", group.c_str(), static_cast<long long>(range.earlierFirst),
                 static_cast<long long>(range.earlierLast));
        begin_link(page, line);
        text(page, "Earlier articles");
        end(page, HTML_A);
        text(page, "...)\n");
    }
    text(page, (range.all ? "\nAll available articles in " : "\nArticles in ") + group);
    begin(page, HTML_MENU);
    for (int64_t n = range.first; n <= range.last; ++n) {
        snprintf(line, sizeof line, "HEAD %lld\r\n", static_cast<long long>(n));
        int reply = news_command(line);
        if (reply < 0) {
            end(page, HTML_MENU);
            lost_connection(page);
            return;
        }
        // A number inside the range may have no article any more. Such a reply has no header lines
        // to read, so the loop just goes on to the next number.
        if (reply != 221) continue;
        std::string subject, author, id;
        if (!read_head(&subject, &author, &id)) {
            end(page, HTML_MENU);
            lost_connection(page);
            return;
        }
        begin(page, HTML_LI);
        std::string entry = "\"" + subject + "\" - " + author;
        // Without a message id there is nothing to link to, and the entry is plain text.
        if (!id.empty())
            HTNews_writeLink(page, entry.c_str(), id.c_str());
        else
            text(page, entry);
    }
    end(page, HTML_MENU);
    begin(page, HTML_P);
    if (range.later) {
        text(page, "(");
        // The group address without a range is enough when exactly one page is left, because a
        // plain load of a long group shows its newest page.
        if (range.laterGroup)
            snprintf(line, sizeof line, "news:%.400s", group.c_str());
        else
            snprintf(line, sizeof line, "news:%.400s/%lld-%lld", group.c_str(), static_cast<long long>(range.laterFirst),
                     static_cast<long long>(range.laterLast));
        begin_link(page, line);
        text(page, "Later articles");
        end(page, HTML_A);
        text(page, "...)\n");
    }
}

// With `headers` set, the header lines are turned into title, heading and address block before the
// text; without it they stay unread and come out at the top of the preformatted text.
void article(HTTagStream* page, bool headers) {
    std::string line;
    // Starts at 1 so that the text is read even when the header part is skipped.
    int got = 1;
    if (headers) {
        std::string groups, references;
        bool hasGroups = false, hasReferences = false;
        begin(page, HTML_ADDRESS);
        while ((got = read_line(&line)) == 1) {
            // The empty line between header and text ends the loop with `got` still 1. A value of
            // 0 means that the article ended inside its header, -1 that the connection was lost;
            // no text is read in either case.
            if (line.empty() || is_control(static_cast<unsigned char>(line[0]))) break;
            if (HTNews_headerIs(line.c_str(), "SUBJECT:")) {
                // The address block is closed while title and heading are written, then opened
                // again for the lines that follow.
                end(page, HTML_ADDRESS);
                begin(page, HTML_TITLE);
                text(page, from_column(line, 9));
                end(page, HTML_TITLE);
                begin(page, HTML_H1);
                text(page, from_column(line, 8));
                end(page, HTML_H1);
                begin(page, HTML_ADDRESS);
            } else if (HTNews_headerIs(line.c_str(), "DATE:") || HTNews_headerIs(line.c_str(), "ORGANIZATION:")) {
                // Skips the colon and the blank after it, so "Date: 1 May" shows "1 May".
                size_t colon = line.find(':');
                text(page, from_column(line, colon + 2));
                begin(page, HTML_BR);
            } else if (HTNews_headerIs(line.c_str(), "NEWSGROUPS:")) {
                // Groups and references are held back until the header ends, so that they follow
                // the address block in a fixed order wherever they stood.
                groups = trimmed(from_column(line, 11));
                hasGroups = true;
            } else if (HTNews_headerIs(line.c_str(), "REFERENCES:")) {
                references = trimmed(from_column(line, 11));
                hasReferences = true;
            }
        }
        end(page, HTML_ADDRESS);
        if (got == 1 && (hasGroups || hasReferences)) {
            begin(page, HTML_DL);
            const struct {
                bool seen;
                const char* label;
                const std::string* value;
            } kLists[] = {{hasGroups, "Newsgroups:", &groups}, {hasReferences, "References:", &references}};
            for (const auto& list : kLists) {
                if (!list.seen) continue;
                begin(page, HTML_DT);
                text(page, list.label);
                begin(page, HTML_DD);
                HTNews_writeLinkList(page, list.value->c_str());
            }
            end(page, HTML_DL);
        }
        if (got == 1) text(page, "\n\n\n");
    }
    if (got == 1) {
        begin(page, HTML_PRE);
        while ((got = read_line(&line)) == 1) HTNews_bodyLine(page, (line + "\n").c_str());
        // The block is closed before a loss is reported, which puts the message outside the
        // preformatted text.
        end(page, HTML_PRE);
    }
    if (got < 0) lost_connection(page);
}

}  // namespace

// Turns "news:comp.lang.c/10-20" into "GROUP comp.lang.c" with first 10 and last 20. An "@" makes
// the address an article and is tested first, so an id may contain "*" or "/". `group` is filled
// for a group target only, and NEWS_BAD leaves `command` as it was.
NewsTarget HTNews_commandFor(const char* address, std::string* command, std::string* group, int* first, int* last) {
    std::string a = address ? address : "";
    if (HTStrNCaseCompare(a.c_str(), "news:", 5) == 0) a.erase(0, 5);
    *first = *last = 0;
    group->clear();
    NewsTarget target;
    std::string name = a;
    if (a.find('@') != std::string::npos) {
        target = NEWS_ARTICLE;
    } else if (a.find('*') != std::string::npos) {
        target = NEWS_GROUPS;
    } else {
        target = NEWS_GROUP;
        size_t slash = a.find('/');
        if (slash != std::string::npos) {
            name = a.substr(0, slash);
            // A missing number stays 0: "/10" gives first 10 and last 0, which HTNews_range reads
            // as up to the newest.
            sscanf(a.c_str() + slash + 1, "%d-%d", first, last);
        }
    }
    // The name becomes part of a command line, where a blank or line end would change the command.
    // The list command is fixed text and needs no check.
    if (target != NEWS_GROUPS) {
        for (unsigned char c : name)
            if (c == ' ' || is_control(c)) return NEWS_BAD;
    }
    if (target == NEWS_ARTICLE) {
        std::string id = name;
        // Either bracket is added only if missing, so "a@b", "<a@b" and "<a@b>" all give "<a@b>".
        if (id.empty() || id[0] != '<') id = "<" + id;
        if (id.back() != '>') id += ">";
        *command = "ARTICLE " + id + "\r\n";
    } else if (target == NEWS_GROUPS) {
        *command = "LIST NEWSGROUPS\r\n";
    } else {
        *group = name;
        *command = "GROUP " + name + "\r\n";
    }
    return target;
}

// Clips the wanted numbers to what the server has and works out the neighbouring pages. With
// articles 5 to 12, a request for 0 to 0 becomes 5 to 12, while 20 to 30 becomes 20 to 12 and ends
// with status 2. Status 1 means an empty group; in both cases the other fields stay zero.
NewsRange HTNews_range(int64_t lowest, int64_t highest, int64_t first, int64_t last) {
    NewsRange r = {};
    if (highest == 0) {
        r.status = 1;
        return r;
    }
    if (first < lowest) first = lowest;
    if (last == 0 || last > highest) last = highest;
    if (first > last) {
        r.status = 2;
        return r;
    }
    // Too long a range keeps its newest NEWS_PAGE numbers; the 1 is subtracted because both ends
    // count.
    if (last - first + 1 > NEWS_LIST_MAX) first = last - (NEWS_PAGE - 1);
    r.first = first;
    r.last = last;
    r.all = first == lowest && last == highest;
    if (lowest < first) {
        r.earlier = 1;
        // `first - lowest` is the count of earlier numbers. If they fit one list the link covers
        // them down to the lowest, otherwise just the page before this one.
        r.earlierFirst = first - lowest > NEWS_LIST_MAX ? first - NEWS_PAGE : lowest;
        r.earlierLast = first - 1;
    }
    if (last < highest) {
        r.later = 1;
        r.laterGroup = last + NEWS_PAGE == highest;
        r.laterFirst = last + 1;
        // This may lie beyond `highest`; it is clipped when the link is followed and the range is
        // worked out again.
        r.laterLast = last + NEWS_PAGE;
    }
    return r;
}

// `name` must be given in upper case, since only the line is folded. A line shorter than the name
// fails at its terminator, before anything behind it is read.
int HTNews_headerIs(const char* line, const char* name) {
    for (; *name; ++line, ++name) {
        char c = *line;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != *name) return 0;
    }
    return 1;
}

// Prefers the text in parentheses: "a@b (Ann)" gives "Ann". Otherwise the part in angle brackets
// is removed, so "Ann <a@b>" gives "Ann" too, and a bare "a@b" stays. An unclosed bracket of
// either kind is not treated as one.
std::string HTNews_authorName(const char* from) {
    std::string value = from ? from : "";
    size_t open = value.find('(');
    size_t close = open == std::string::npos ? std::string::npos : value.find(')', open + 1);
    if (close != std::string::npos) return trimmed(value.substr(open + 1, close - open - 1));
    size_t lt = value.find('<');
    size_t gt = lt == std::string::npos ? std::string::npos : value.find('>', lt + 1);
    if (gt != std::string::npos) value.erase(lt, gt - lt + 1);
    return trimmed(value);
}

// Keeps a leading "<" but stops at ">", so "<a@b>" becomes "<a@b"; HTNews_commandFor adds the
// closing bracket again.
std::string HTNews_linkTarget(const char* id) {
    std::string out;
    for (const char* p = id; p && *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '>' || c == ' ' || c == ',' || is_control(c)) break;
        out += *p;
    }
    return out;
}

void HTNews_writeLink(HTTagStream* page, const char* text_, const char* id) {
    begin_link(page, "news:" + HTNews_linkTarget(id));
    page->isa->putString(page, text_);
    end(page, HTML_A);
}

// Each piece takes its trailing blanks and commas along, which keeps them in the visible text
// while HTNews_linkTarget cuts them from the address: "a.b, c.d" shows "a.b, " and links to "a.b".
void HTNews_writeLinkList(HTTagStream* page, const char* list) {
    const char* p = list;
    while (*p) {
        const char* item = p;
        while (*p && *p != ' ' && *p != ',') ++p;
        while (*p == ' ' || *p == ',') ++p;
        std::string piece(item, p);
        HTNews_writeLink(page, piece.c_str(), piece.c_str());
        begin(page, HTML_BR);
    }
}

// In "see <a@b> now" the id becomes a link whose text keeps the brackets and whose address drops
// them; the rest is written as plain text in its original order.
void HTNews_bodyLine(HTTagStream* page, const char* line) {
    std::string rest = line;
    std::string plain;
    size_t at = 0;
    for (;;) {
        size_t open = rest.find('<', at);
        size_t close = open == std::string::npos ? std::string::npos : rest.find('>', open + 1);
        if (close == std::string::npos) break;
        size_t mark = rest.find('@', open + 1);
        // Brackets without an "@" between them are no message id. The search resumes behind the
        // "<", and the text is kept to be written later.
        if (mark == std::string::npos || mark > close) {
            at = open + 1;
            continue;
        }
        text(page, rest.substr(0, open));
        begin_link(page, rest.substr(open + 1, close - open - 1));
        text(page, rest.substr(open, close - open + 1));
        end(page, HTML_A);
        rest.erase(0, close + 1);
        at = 0;
    }
    text(page, rest);
}

// Zero or less restores the default. An open connection is not touched; the port counts at the
// next connect.
void HTNews_setPort(int port) { gPort = port > 0 ? port : NNTP_PORT; }

void HTNews_resetForTests(void) {
    close_connection();
    gResolved = false;
    gServer = {};
    gPort = NNTP_PORT;
    gNewsReplyLine[0] = '\0';
}

// Resolves the server, builds the command, connects if no connection is kept, then sends and
// writes the page. A bad address is turned down before any connection is made.
int HTLoadNews(HTLoadRequest* request) {
    if (!request || !request->anchor) return -1;
    const char* address = request->anchor->physical ? request->anchor->physical : request->anchor->address;
    if (!address) return -1;
    const char* output = HTAtom_string(request->outputFormat);
    bool headers = !(output && strcmp(output, "*/*") == 0);
    if (!resolve_server()) return -1;

    std::string command, group;
    int first = 0, last = 0;
    NewsTarget target = HTNews_commandFor(address, &command, &group, &first, &last);
    if (target == NEWS_BAD) return -1;

    const char* server = gPrefs.newsServer;
    if (gHandle < 0) {
        std::string status = std::string("Connecting to news server '") + server + "'";
        ws_socket s = WS_socket(WS_AF_INET, WS_SOCK_STREAM, WS_IPPROTO_TCP);
        if (s == WS_INVALID_SOCKET) return HTTCP_errorCode("socket");
        WSSockAddrIn to = gServer;
        to.port = WS_htons(static_cast<uint16_t>(gPort));
        ProgressFrame frame;
        ProgressFrame* previous = Progress_Push(&frame, 1, status.c_str(), nullptr);
        int connected = WS_connect(s, reinterpret_cast<const WSSockAddr*>(&to), sizeof to);
        Progress_Pop(previous);
        if (connected != 0) {
            WS_closesocket(s);
            std::string text = std::string("\nCould not access ") + server + ".\n\n\n";
            return HTML_LoadError(request, 500, text.c_str());
        }
        gHandle = s + INPUT_SOCKET_OFFSET;
        // The handle is stored before the reader is made, so that close_connection can release the
        // socket if this fails.
        gReader = HTInputSocket_new(gHandle);
        if (!gReader) {
            close_connection();
            return -1;
        }
        // The greeting has to be read before the first command, or it would be taken for that
        // command's reply.
        int code = news_command(nullptr);
        if (code / 100 != 2) {
            close_connection();
            char text[300];
            snprintf(text, sizeof text, "Can't read news info. News host %.20s responded: %.200s", server,
                     gNewsReplyLine);
            return HTML_LoadError(request, 500, text);
        }
    }

    int reply = news_command(command.c_str());
    // After a refusal the connection is dropped, but gNewsReplyLine keeps the server's words for
    // the page below.
    if (reply >= 0 && reply / 100 != 2) close_connection();

    HTTagStream* page = HTML_new(request, nullptr, HTAtom_intern("text/html"), request->outputFormat, request->sink);
    if (!page) return -1;
    // The page has taken over the sink, so the request must not offer it again.
    request->sink = nullptr;
    // Indexed by `target`, so the order must match the values of NewsTarget; NEWS_BAD has already
    // returned.
    static const char* const kFrames[] = {"Reading news article", "Reading newsgroup list",
                                          "Reading list of news articles"};
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, kFrames[target], nullptr);
    if (reply < 0 && target != NEWS_GROUP) {
        text(page, std::string(kLost) + "\n");
    } else if (target != NEWS_GROUP && reply / 100 != 2) {
        // Refused: the server's own words, nothing more read.
        text(page, gNewsReplyLine);
    } else if (target == NEWS_ARTICLE) {
        article(page, headers);
    } else if (target == NEWS_GROUPS) {
        group_list(page);
    } else if (reply < 0) {
        text(page, std::string(kLost) + "\n");
    } else {
        group_articles(page, group, first, last);
    }
    Progress_Pop(previous);
    page->isa->finish(page);
    // Refusals and lost connections also end here, as the page itself tells the user about them.
    return LOAD_DONE;
}
