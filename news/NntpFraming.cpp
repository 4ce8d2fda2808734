// Command kinds, status codes, data lines and reply words.
#include "NntpFraming.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Classifies outgoing commands by kind, and takes apart what the server sends: status codes, reply
// words and the lines of multi-line replies. NntpParseGroupReply and NntpParseListLine are built
// on NntpWord. NntpDataLines keeps an unfinished line between calls of Feed, so chunks may be cut
// at any byte but must be fed in the order received. Results reach the owner through its handlers,
// which may call Reset to stop the feed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SameText(const char* command, const char* word)
{
    // The whole stored text, its line end aside.
    size_t n = std::strlen(command);
    while (n > 0 && (command[n - 1] == '\r' || command[n - 1] == '\n'))
        n--;
    if (n != std::strlen(word))
        return false;
    // Only command is upper-cased, so word must be given in capitals.
    for (size_t i = 0; i < n; i++)
        if (std::toupper(static_cast<unsigned char>(command[i])) != word[i])
            return false;
    return true;
}

}  // namespace

int NntpClassify(const char* command)
{
    if (!command)
        return kNntpNone;
    switch (std::toupper(static_cast<unsigned char>(command[0]))) {
    case 'A': return kNntpArticle;
    case 'B': return kNntpBody;
    case 'G': return kNntpGroup;
    case 'H': return kNntpHead;
    case 'L': {
        // For a command of just "L", command[1] is the terminating NUL, so the result is
        // kNntpNone.
        char second = static_cast<char>(std::toupper(static_cast<unsigned char>(command[1])));
        return second == 'A' ? kNntpLast : second == 'I' ? kNntpList : kNntpNone;
    }
    // NEXT, NEWGROUPS and NEWNEWS share their first two letters, so the whole text is compared
    // here.
    case 'N':
        if (SameText(command, "NEXT"))
            return kNntpNext;
        if (SameText(command, "NEWGROUPS"))
            return kNntpNewGroups;
        if (SameText(command, "NEWNEWS"))
            return kNntpNewNews;
        return kNntpNone;
    case 'P': return kNntpPost;
    case 'Q': return kNntpQuit;
    case 'S': return kNntpStat;
    case 'X': return kNntpXhdr;
    default: return kNntpNone;
    }
}

bool NntpIsMultiLineStatus(int code)
{
    // 211 is absent because the reply to GROUP is a single line; waiting for an end line after it
    // would never finish.
    static const int kCodes[] = {100, 101, 215, 220, 221, 222, 224, 225, 230, 231, 282};
    for (int c : kCodes)
        if (c == code)
            return true;
    return false;
}

int NntpStatusCode(const char* line)
{
    if (!line)
        return 0;
    // A NUL is no digit, so a line shorter than three characters returns here before anything past
    // its end is read.
    for (int i = 0; i < 3; i++)
        if (line[i] < '0' || line[i] > '9')
            return 0;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

bool NntpIsSafeCommand(const CString& command)
{
    int n = command.GetLength();
    // Only one final CR LF is set aside: "GROUP a\r\n" passes, while "GROUP a\r\nQUIT\r\n" still
    // has a line end inside and is refused.
    if (n >= 2 && command[n - 2] == '\r' && command[n - 1] == '\n')
        n -= 2;
    const char* text = command;
    for (int i = 0; i < n; i++)
        if (text[i] == '\r' || text[i] == '\n' || text[i] == '\0')
            return false;
    return true;
}

void NntpDataLines::Feed(const char* bytes, size_t n)
{
    // Reset increments m_generation, so a changed value after onLine shows that the handler called
    // it.
    unsigned generation = m_generation;
    size_t at = 0;
    while (at < n) {
        const void* found = std::memchr(bytes + at, '\n', n - at);
        size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : n;
        m_partial.append(bytes + at, end - at);
        at = end;
        if (!found) {
            // Measured only when the chunk ran out without an LF. The text gathered so far is
            // dropped before the handler runs.
            if (m_partial.size() > kMaxLine) {
                m_partial.clear();
                if (onTooLong)
                    onTooLong();
            }
            return;
        }
        at++;   // past the LF
        // Tested before the CR and the dot are removed, because a data line "..\r" also becomes
        // "." later and must not end the reply.
        if (m_partial == ".\r") {
            m_partial.clear();
            if (onEnd)
                onEnd();
            return;
        }
        if (!m_partial.empty() && m_partial.back() == '\r')
            m_partial.pop_back();
        // One dot goes, so "..a" arrives as ".a".
        size_t skip = (!m_partial.empty() && m_partial[0] == '.') ? 1 : 0;
        CString line(m_partial.data() + skip, static_cast<int>(m_partial.size() - skip));
        // Cleared before the handler runs, so the next line starts empty and a partial text the
        // handler sets is not wiped.
        m_partial.clear();
        if (onLine)
            onLine(line);
        // The rest of the chunk belongs to the reply the handler gave up. This reads a member, so
        // onLine must not destroy the object.
        if (generation != m_generation)
            return;
    }
}

CString NntpWord(const char* line, int n)
{
    const char* p = line ? line : "";
    for (int i = 1;; i++) {
        while (*p && IsSpace(*p))
            p++;
        // Running out of words ends the loop, also for an n below 1, which no word matches.
        if (!*p)
            return CString();
        const char* start = p;
        while (*p && !IsSpace(*p))
            p++;
        if (i == n)
            return CString(start, static_cast<int>(p - start));
    }
}

bool NntpParseGroupReply(const char* line, NntpGroupReply& reply)
{
    if (NntpStatusCode(line) != 211)
        return false;
    // A missing word comes back empty and strtol makes it 0. For "211 5 1 9 a.b" the count is 5,
    // first 1 and last 9.
    reply.count = std::strtol(NntpWord(line, 2), nullptr, 10);
    reply.first = std::strtol(NntpWord(line, 3), nullptr, 10);
    reply.last = std::strtol(NntpWord(line, 4), nullptr, 10);
    reply.name = NntpWord(line, 5);
    return true;
}

bool NntpParseListLine(const char* line, NntpGroupReply& reply)
{
    reply.name = NntpWord(line, 1);
    // LIST gives the last number before the first, the reverse of a GROUP reply: "a.b 120 5 y" has
    // last 120 and first 5.
    reply.last = std::strtol(NntpWord(line, 2), nullptr, 10);
    reply.first = std::strtol(NntpWord(line, 3), nullptr, 10);
    return !reply.name.IsEmpty();
}
