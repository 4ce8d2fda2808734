// Paths, ROT13, subjects and header lines.
#include "NewsText.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "suite/framework/ConnectionProfile.h"

// Builds paths, applies ROT13, compares subjects and turns header lines into fields of an article
// record. Subject and header handling share one scheme: FirstWord splits off the leading word,
// SameWord compares it without regard to case, and TrimRight cleans the end of the remaining text.
// The functions keep no state of their own, and results are returned as new strings or written
// into the caller's object.
CString GetEtcPath() { return GetEtcDir(); }

CString MakePath(const char* directory, const char* name)
{
    CString path = directory ? directory : "";
    // The empty test comes first, as there is no last character to look at. An empty directory
    // adds no backslash, so the path stays relative.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\')
        path += '\\';
    if (name)
        path += name;
    return path;
}

// Runs by length and does not stop at a NUL. Applying it twice restores the text: 'a' becomes 'n',
// and 'n' becomes 'a'.
void Rot13(char* text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if ((c >= 'a' && c <= 'm') || (c >= 'A' && c <= 'M'))
            text[i] = static_cast<char>(c + 13);
        else if ((c >= 'n' && c <= 'z') || (c >= 'N' && c <= 'Z'))
            text[i] = static_cast<char>(c - 13);
    }
}

void Rot13(CString& text)
{
    int n = text.GetLength();
    if (n > 0) {
        Rot13(text.GetBuffer(n), static_cast<size_t>(n));
        // The explicit length keeps the string whole even with a NUL inside.
        text.ReleaseBuffer(n);
    }
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first word and where the text from the second word starts.
std::string FirstWord(const char* text, const char** rest)
{
    // For "  Subject: a b" the word is "Subject:" and rest points at "a b" inside the caller's
    // text. Without a second word, rest points at the final NUL, not null.
    const char* p = text;
    while (*p && IsSpace(*p))
        p++;
    const char* start = p;
    while (*p && !IsSpace(*p))
        p++;
    std::string word(start, static_cast<size_t>(p - start));
    while (*p && IsSpace(*p))
        p++;
    *rest = p;
    return word;
}

std::string TrimRight(const char* text)
{
    std::string s = text;
    while (!s.empty() && IsSpace(s.back()))
        s.pop_back();
    return s;
}

bool SameWord(const std::string& word, const char* name)
{
    if (word.size() != std::strlen(name))
        return false;
    // tolower is undefined for negative values, hence the casts for characters above 127.
    for (size_t i = 0; i < word.size(); i++)
        if (std::tolower(static_cast<unsigned char>(word[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

CString ToCString(const std::string& s) { return CString(s.data(), static_cast<int>(s.size())); }

}  // namespace

CString StripReply(const char* subject)
{
    const char* rest = nullptr;
    std::string word = FirstWord(subject ? subject : "", &rest);
    // The word ends at a blank, so "Re: Re: x" becomes "Re: x", while "Re:x" is left alone.
    if (SameWord(word, "re:"))
        return ToCString(TrimRight(rest));
    return CString(subject ? subject : "");
}

int CompareSubjects(const char* a, const char* b)
{
    CString left = StripReply(a), right = StripReply(b);
    // Compares byte by byte, so case counts: "Re: News" equals "News" but not "news".
    int r = std::strcmp(left, right);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

long ParseLineCount(const char* text)
{
    // strtol stops at the limits of long on overflow, so huge numbers still end at 32767 below.
    long value = std::strtol(text ? text : "", nullptr, 10);
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    return value;
}

BOOL ApplyHeaderLine(const char* line, CArticleInfo& article)
{
    const char* rest = nullptr;
    // The colon is part of the word, so "Subject:Hello" without a blank is not recognised. A
    // repeated header replaces the earlier value.
    std::string word = FirstWord(line, &rest);
    CString value = ToCString(TrimRight(rest));
    if (SameWord(word, "Subject:"))
        article.m_strSubject = value;
    else if (SameWord(word, "From:"))
        article.m_strFrom = value;
    else if (SameWord(word, "Message-ID:"))
        article.m_strMessageId = value;
    else if (SameWord(word, "References:"))
        article.m_strReferences = value;
    else if (SameWord(word, "Date:"))
        article.m_strDate = value;
    else if (SameWord(word, "Lines:")) {
        const char* ignored = nullptr;
        article.m_nLines = ParseLineCount(FirstWord(rest, &ignored).c_str());
    } else
        return FALSE;
    return TRUE;
}
