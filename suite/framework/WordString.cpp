// Word walking: a word starts at SkipDelimiters of the previous end and ends at SkipWord
// of its start; the walk stops when a start reaches the end of the text.
#include "WordString.h"

#include <cstring>

namespace {
// Splits a text into words with two scans that InSet steers: SkipDelimiters finds a start and
// SkipWord the end after it. FindWord repeats that pair up to the nth word and gives 0-based
// bounds, from which the word operations derive 1-based positions, lengths and substrings. No
// bounds are stored, so a changed delimiter set counts from the next call. Strip works with the
// caller's set instead, and the padding methods look at no delimiters.
const char kDefaultDelimiters[] = " \n\t\r";
}

CWordString::CWordString(const CString& text) : m_text(text), m_delimiters(kDefaultDelimiters) {}

CWordString::CWordString(const char* text) : m_text(text), m_delimiters(kDefaultDelimiters) {}

bool CWordString::InSet(char c, const char* set) const
{
    // The search runs over the counted length, so a zero byte can itself be one of the string's
    // own delimiters.
    if (!set)
        return std::memchr(static_cast<const char*>(m_delimiters), c,
                           static_cast<size_t>(m_delimiters.GetLength())) != nullptr;
    // strchr also finds the terminator of the set, so a zero byte has to be ruled out first or it
    // would count as a delimiter.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

int CWordString::SkipDelimiters(int position, const char* set) const
{
    int length = m_text.GetLength();
    if (position < 0)
        position = 0;
    while (position < length && InSet(m_text[position], set))
        position++;
    return position < length ? position : length;
}

int CWordString::SkipDelimitersBack(int position, const char* set) const
{
    if (position >= m_text.GetLength())
        position = m_text.GetLength() - 1;
    while (position >= 0 && InSet(m_text[position], set))
        position--;
    return position >= 0 ? position : -1;
}

int CWordString::SkipWord(int position, const char* set) const
{
    int length = m_text.GetLength();
    if (position < 0)
        position = 0;
    while (position < length && !InSet(m_text[position], set))
        position++;
    return position < length ? position : length;
}

bool CWordString::FindWord(int n, int* start, int* end) const
{
    if (n < 1)
        return false;
    int length = m_text.GetLength();
    int at = SkipDelimiters(0);
    // In " ab  cd" word 1 has the bounds 1 and 3 and word 2 the bounds 5 and 7, so WordIndex(2) is
    // 6 and WordLength(2) is 2.
    for (int word = 1; at < length; word++) {
        int stop = SkipWord(at);
        if (word == n) {
            *start = at;
            *end = stop;
            return true;
        }
        at = SkipDelimiters(stop);
    }
    return false;
}

// For a text without words the backward scan gives -1, which makes the end 0.
int CWordString::TrimmedEnd() const { return SkipDelimitersBack(m_text.GetLength() - 1) + 1; }

int CWordString::Words() const
{
    int count = 0, length = m_text.GetLength();
    for (int at = SkipDelimiters(0); at < length; at = SkipDelimiters(SkipWord(at)))
        count++;
    return count;
}

int CWordString::WordIndex(int n) const
{
    int start, end;
    return FindWord(n, &start, &end) ? start + 1 : 0;
}

int CWordString::WordLength(int n) const
{
    int start, end;
    return FindWord(n, &start, &end) ? end - start : 0;
}

CString CWordString::SubWords(int first, int count) const
{
    int start, end;
    if (count < 1 || !FindWord(first, &start, &end))
        return CString();
    int stop = TrimmedEnd();   // fewer words than asked for: up to the last one
    int lastStart, lastEnd;
    // Comparing by subtraction keeps first + count - 1 from overflowing for a huge count. With 3
    // words, first 2 and count 5, the test 4 <= 1 fails and the trimmed end stands.
    if (count - 1 <= Words() - first && FindWord(first + count - 1, &lastStart, &lastEnd))
        stop = lastEnd;
    return m_text.Mid(start, stop - start);
}

CString CWordString::WordsFrom(int n) const
{
    int start, end;
    if (!FindWord(n, &start, &end))
        return CString();
    return m_text.Mid(start, TrimmedEnd() - start);
}

CString CWordString::Strip(char mode, const char* set) const
{
    bool leading, trailing;
    switch (mode) {
    case 'L': case 'l': leading = true, trailing = false; break;
    case 'T': case 't': leading = false, trailing = true; break;
    case 'B': case 'b': leading = true, trailing = true; break;
    default: return CString();
    }
    // A null set would make the skips fall back on the string's own delimiters, so it is replaced
    // before they run.
    if (!set)
        set = "";
    int from = leading ? SkipDelimiters(0, set) : 0;
    int to = trailing ? SkipDelimitersBack(m_text.GetLength() - 1, set) + 1 : m_text.GetLength();
    // When mode B strips every character, from is the text's length and to is 0, hence the
    // comparison before the length is computed.
    return to > from ? m_text.Mid(from, to - from) : CString();
}

CString CWordString::PadTo(int width, char fill) const
{
    if (width < 1)
        return CString();
    CString result = m_text.Left(width);
    if (result.GetLength() < width)
        result += CString(fill, width - result.GetLength());
    return result;
}

CString CWordString::MidPadTo(int start, int width, char fill) const
{
    if (start < 1 || width < 1)
        return CString();
    // A start past the end is held to the length, so the result is all fill. For "abc" with start
    // 2, width 4 and fill '.', the result is "bc..".
    CString result = m_text.Mid(start - 1 < m_text.GetLength() ? start - 1 : m_text.GetLength(), width);
    if (result.GetLength() < width)
        result += CString(fill, width - result.GetLength());
    return result;
}
