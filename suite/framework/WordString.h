// CWordString: a text taken apart into words, the maximal runs of characters outside a
// set of delimiters. Word numbers and positions given to and returned by the word
// operations count from 1; the position operations count from 0. Every byte counts,
// zero bytes included.
#pragma once
#include "platform/classlib/core/CString.h"

class CWordString {
public:
    explicit CWordString(const CString& text);
    CWordString(const char* text);

    void SetDelimiters(const CString& set) { m_delimiters = set; }
    const CString& GetText() const { return m_text; }

    int Words() const;
    // 1-based position of the first character of word n; 0 when there is no word n.
    int WordIndex(int n) const;
    CString Word(int n) const { return SubWords(n, 1); }
    int WordLength(int n) const;
    CString SubWords(int first, int count) const;
    CString WordsFrom(int n) const;

    // mode 'L' leading, 'T' trailing, 'B' both, in either case; any other mode: empty.
    CString Strip(char mode, const char* set) const;
    CString PadTo(int width, char fill) const;
    CString MidPadTo(int start, int width, char fill) const;

    // 0-based positions; set null means the word string's own delimiters.
    int SkipDelimiters(int position, const char* set = nullptr) const;
    int SkipDelimitersBack(int position, const char* set = nullptr) const;
    int SkipWord(int position, const char* set = nullptr) const;

private:
    CString m_text;
    CString m_delimiters;

    bool InSet(char c, const char* set) const;
    // 0-based start and end (one past) of word n; false when there is none.
    bool FindWord(int n, int* start, int* end) const;
    int TrimmedEnd() const;   // one past the last non-delimiter character
};
