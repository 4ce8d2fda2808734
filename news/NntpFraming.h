// NNTP framing without a socket: command kinds, status codes, the lines of a multi-line
// reply (end line and dot removal) and the words of the replies the reader parses.
#pragma once
#include <functional>
#include <string>

#include "platform/classlib/core/CString.h"

// Command kinds, as bits.
enum NntpKind {
    kNntpNone = 0,
    kNntpGroup = 1,
    kNntpList = 2,
    kNntpNext = 4,
    kNntpBody = 8,
    kNntpHead = 16,
    kNntpArticle = 32,
    kNntpLast = 64,
    kNntpNewGroups = 128,
    kNntpNewNews = 256,
    kNntpPost = 512,
    kNntpStat = 1024,
    kNntpQuit = 2048,
    kNntpXhdr = 4096
};

// The kind of a stored command line (with or without its CR LF).
int NntpClassify(const char* command);
// The first three characters as a decimal number; 0 unless they are digits.
int NntpStatusCode(const char* line);
inline bool NntpIsGreeting(int code) { return code == 200 || code == 201; }
// The kinds the session sends.
inline bool NntpIsSent(int kind)
{
    return (kind & (kNntpGroup | kNntpList | kNntpNext | kNntpHead | kNntpArticle | kNntpPost | kNntpXhdr)) != 0;
}
// A status after which the server sends lines up to an end line (the multi-line statuses
// of the NNTP standards, 1xx and 2xx).
bool NntpIsMultiLineStatus(int code);
// A command line may carry no CR, LF or NUL before its final CR LF.
bool NntpIsSafeCommand(const CString& command);

// The lines of a multi-line reply from its chunks. A line's LF (and a CR before it) is
// dropped and one leading dot removed; ".", CR, LF ends the reply and the rest of that
// chunk is dropped (one command is outstanding). A line that grows past the limit
// without an LF is an error.
class NntpDataLines {
public:
    std::function<void(CString& line)> onLine;
    std::function<void()> onEnd;
    std::function<void()> onTooLong;

    static constexpr size_t kMaxLine = 1024 * 1024;

    // Stops early when a handler calls Reset.
    void Feed(const char* bytes, size_t n);
    void Reset() { m_partial.clear(); m_generation++; }
    const std::string& Partial() const { return m_partial; }
    void SetPartial(const std::string& partial) { m_partial = partial; }

private:
    std::string m_partial;
    unsigned m_generation = 0;
};

// A GROUP reply "211 count first last name": FALSE unless the code is 211.
struct NntpGroupReply {
    long count = 0, first = 0, last = 0;
    CString name;
};
bool NntpParseGroupReply(const char* line, NntpGroupReply& reply);
// A LIST line "name last first [flags]".
bool NntpParseListLine(const char* line, NntpGroupReply& reply);
// Word n (from 1) split at blanks, tabs, CR and LF; empty when there is none.
CString NntpWord(const char* line, int n);
