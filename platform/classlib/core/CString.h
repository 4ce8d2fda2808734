// CString: a counted, binary-safe byte string with no length cap of its own. Comparisons
// are byte-wise on unsigned bytes; the case-blind ones fold ASCII letters only. Indexes
// out of range go to the assertion hook; Left, Mid and Right clamp instead.
#pragma once
#include "AfxDefs.h"

class CString {
public:
    CString();
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString(const char* psz);   // NULL gives an empty string
    CString(const char* pch, int nLength);
    CString(char ch, int nRepeat = 1);
    ~CString();

    int GetLength() const { return m_nDataLength; }
    BOOL IsEmpty() const { return m_nDataLength == 0; }
    void Empty();

    char GetAt(int nIndex) const;
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch);
    operator const char*() const { return m_pchData; }

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* psz);
    CString& operator=(char ch);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    // Appends exactly nLength bytes (zero bytes included).
    void Append(const char* pch, int nLength);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // <0, 0, >0 as the bytes compare, unsigned; a shorter string that is a prefix is less.
    int Compare(const CString& other) const;
    int Compare(const char* psz) const;
    int CompareNoCase(const CString& other) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const { return Compare(psz); }

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    // Index of the first (last) occurrence, -1 when none; searches every byte.
    int Find(char ch) const;
    int Find(const char* pszSub) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    void Format(const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // A writable buffer of at least nMinBufLength bytes plus a NUL; the length stays as it
    // was until ReleaseBuffer, which takes the new length (-1: up to the first NUL).
    char* GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    char* GetBufferSetLength(int nNewLength);
    void FreeExtra();

#ifdef _WIN32
    // From the application's string table; FALSE when missing. Spelt as the Windows
    // headers spell LoadString, so every file sees the same name with or without them.
    BOOL LoadStringA(UINT nID);
#endif

private:
    char* m_pchData;       // never NULL; always ends with a NUL at m_nDataLength
    int m_nDataLength;
    int m_nAllocLength;    // 0 while m_pchData is the shared empty string

    void AssignCopy(const char* pch, int nLength);
    void ConcatInPlace(const char* pch, int nLength);
    void EnsureCapacity(int nLength);   // keeps the contents
    void Release();
};

BOOL operator==(const CString& a, const CString& b);
BOOL operator==(const CString& a, const char* b);
BOOL operator==(const char* a, const CString& b);
BOOL operator!=(const CString& a, const CString& b);
BOOL operator!=(const CString& a, const char* b);
BOOL operator!=(const char* a, const CString& b);
BOOL operator<(const CString& a, const CString& b);
BOOL operator<(const CString& a, const char* b);
BOOL operator<(const char* a, const CString& b);
BOOL operator>(const CString& a, const CString& b);
BOOL operator>(const CString& a, const char* b);
BOOL operator>(const char* a, const CString& b);
BOOL operator<=(const CString& a, const CString& b);
BOOL operator<=(const CString& a, const char* b);
BOOL operator<=(const char* a, const CString& b);
BOOL operator>=(const CString& a, const CString& b);
BOOL operator>=(const CString& a, const char* b);
BOOL operator>=(const char* a, const CString& b);
