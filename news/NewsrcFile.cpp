// Reading and writing subscription file lines.
#include "NewsrcFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Turns lines of the subscription file into CNewsgroup objects and back. Reading goes from
// ReadNewsrcLine through ReadLine to ParseNewsrcLine, which hands the ranges word to ReadRanges,
// and each good range ends in the group's MarkRangeRead. Writing goes through FormatNewsrcLine,
// which joins the group's read runs into text, to WriteLine. Bytes read ahead wait in m_pending
// between calls, so the lines of a file must be taken through one CNewsrcFile object.
IMPLEMENT_DYNAMIC(CNewsrcFile, CStdioFile)

BOOL CNewsrcFile::ReadLine(std::string& line)
{
    for (;;) {
        size_t end = m_pending.find_first_of("\r\n");
        // A CR that is the last pending byte is not accepted until more bytes or the end of the
        // file arrive, since its LF may open the next block. Taken at once, "a\r" followed by
        // "\nb" would give an extra empty line.
        if (end != std::string::npos && (m_pending[end] == '\n' || end + 1 < m_pending.size() || m_bEof)) {
            line.assign(m_pending, 0, end);
            size_t skip = (m_pending[end] == '\r' && end + 1 < m_pending.size() && m_pending[end + 1] == '\n') ? 2 : 1;
            m_pending.erase(0, end + skip);
            return TRUE;
        }
        if (m_bEof) {
            if (m_pending.empty())
                return FALSE;
            // Text after the last line end still counts as a line; the call after it returns
            // FALSE.
            line.swap(m_pending);
            m_pending.clear();
            return TRUE;
        }
        char buffer[4096];
        UINT got = Read(buffer, sizeof buffer);
        if (got == 0)
            m_bEof = true;
        m_pending.append(buffer, got);
    }
}

void CNewsrcFile::WriteLine(const std::string& line)
{
    std::string text = line + "\r\n";
    Write(text.data(), static_cast<UINT>(text.size()));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal number of 0..2^31-1 made of digits only.
bool ParseNumber(const std::string& text, long* out)
{
    // Ten digits are enough for 2147483647 and keep value far from overflow. Longer text is
    // refused even when the extra digits are leading zeros.
    if (text.empty() || text.size() > 10)
        return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 0x7FFFFFFFLL)
        return false;
    *out = static_cast<long>(value);
    return true;
}

}  // namespace

void ReadRanges(const std::string& ranges, CNewsgroup& group)
{
    size_t at = 0;
    while (at <= ranges.size()) {
        size_t comma = ranges.find(',', at);
        std::string word = ranges.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // After the last word, at becomes size + 1, which ends the loop. Empty words, as in
        // "1,,3", fail in ParseNumber and are skipped.
        at = comma == std::string::npos ? ranges.size() + 1 : comma + 1;
        long first = 0, last = 0;
        // Only the first dash splits the word: "1-5-7" leaves "5-7" as its second half, which is
        // no number, so the whole word is dropped.
        size_t dash = word.find('-');
        if (dash == std::string::npos) {
            if (ParseNumber(word, &first))
                group.MarkRangeRead(first, first);
        } else if (ParseNumber(word.substr(0, dash), &first) && ParseNumber(word.substr(dash + 1), &last)) {
            group.MarkRangeRead(first, last);   // nothing when first > last
        }
    }
}

CNewsgroup* ParseNewsrcLine(const std::string& raw)
{
    size_t begin = 0, end = raw.size();
    while (begin < end && IsBlank(raw[begin]))
        begin++;
    while (end > begin && IsBlank(raw[end - 1]))
        end--;
    std::string line = raw.substr(begin, end - begin);
    if (line.empty() || line.back() == '!')
        return nullptr;
    size_t nameEnd = line.find_first_of(" \t");
    std::string name = line.substr(0, nameEnd);
    // The trimmed line is not empty and starts with a non-blank, so name has at least one
    // character and back() is valid.
    if (name.back() == '!')
        return nullptr;
    if (name.back() == ':')
        name.pop_back();
    if (name.empty())
        return nullptr;   // a lone ":" names no group
    // The caller owns the new group.
    CNewsgroup* group = new CNewsgroup(CString(name.data(), static_cast<int>(name.size())));
    if (nameEnd != std::string::npos) {
        // The line was trimmed, so a blank at nameEnd has a word after it and rangesAt is a valid
        // position.
        size_t rangesAt = line.find_first_not_of(" \t", nameEnd);
        size_t rangesEnd = line.find_first_of(" \t", rangesAt);
        ReadRanges(line.substr(rangesAt, rangesEnd == std::string::npos ? std::string::npos : rangesEnd - rangesAt),
                   *group);
    }
    return group;
}

CNewsgroup* ReadNewsrcLine(CNewsrcFile& file)
{
    std::string line;
    while (file.ReadLine(line))
        if (CNewsgroup* group = ParseNewsrcLine(line))
            return group;
    return nullptr;
}

std::string FormatNewsrcLine(const CNewsgroup& group)
{
    std::string line(group.m_strName, static_cast<size_t>(group.m_strName.GetLength()));
    if (!group.HasRecords())
        return line + " 0";
    std::string ranges;
    long start = 0;
    for (;;) {
        // CountRun takes start by reference and moves it to the first number of the run it counts,
        // so start may be printed only after this call.
        long count = group.CountRun(start);
        if (count == 0)
            break;
        char piece[32];
        if (count == 1)
            std::snprintf(piece, sizeof piece, "%ld,", start);
        else
            std::snprintf(piece, sizeof piece, "%ld-%ld,", start, start + (count - 1));
        ranges += piece;
        // Ends the loop when start + count would pass 2147483647, the most a 32-bit long can hold.
        if (start > 0x7FFFFFFFL - count)
            break;
        start += count;
    }
    // Each piece ends in a comma, so the last one goes. A group with records but no read number
    // leaves ranges empty and gives "name ".
    while (!ranges.empty() && ranges.back() == ',')
        ranges.pop_back();
    return line + " " + ranges;
}

void WriteNewsrcLine(const CNewsgroup& group, CNewsrcFile& file) { file.WriteLine(FormatNewsrcLine(group)); }
