// CString: storage, comparisons, searches and buffer access.
#include "CString.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "CException.h"

namespace {

// Keeps a byte string in one heap block whose text, length and capacity change together.
// Constructors, assignments and appends end up in AssignCopy, ConcatInPlace or EnsureCapacity,
// which size the block and put the closing NUL back. Capacity 0 marks the shared empty byte, so
// code that frees or writes looks at m_nAllocLength first. Callers who write into the block
// themselves call GetBuffer, then ReleaseBuffer to set the length again. Comparisons meet in
// CompareBytes, and the cutting methods copy a clamped range into a new string.
char gEmpty[1] = {'\0'};   // shared by every empty string; never written
// One below INT_MAX, so that a length plus its closing NUL still fits an int.
const int kMaxLength = INT_MAX - 1;

int SafeLength(const char* psz) { return psz ? static_cast<int>(std::strlen(psz)) : 0; }

// Folding to lower case decides how letters sort against the bytes between 'Z' and 'a': folded,
// 'A' counts as 0x61 and comes after '_' (0x5F), while Compare puts it (0x41) before.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareBytes(const char* a, int na, const char* b, int nb, bool fold)
{
    int n = na < nb ? na : nb;
    for (int i = 0; i < n; i++) {
        // Without the cast a byte such as 0xE9 would be negative where plain char is signed, and
        // would sort before 'a'.
        unsigned char ca = static_cast<unsigned char>(fold ? FoldAscii(a[i]) : a[i]);
        unsigned char cb = static_cast<unsigned char>(fold ? FoldAscii(b[i]) : b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The common part is equal, so the shorter one comes first: "ab" against "abc" gives -1.
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// nLength leaves out the NUL, for which one more byte is allocated; m_nAllocLength counts the same
// way, so index m_nAllocLength may still be written.
char* NewBuffer(int nLength)
{
    char* p = new (std::nothrow) char[static_cast<size_t>(nLength) + 1];
    if (!p)
        AfxThrowMemoryException();
    return p;
}

bool InSet(char c, const char* set)
{
    // strchr also matches the terminator of the set, so a zero byte in the text has to be ruled
    // out first or it would belong to every set.
    return set && c != '\0' && std::strchr(set, c) != nullptr;
}

}  // namespace

CString::CString() : m_pchData(gEmpty), m_nDataLength(0), m_nAllocLength(0) {}

// Delegating first gives AssignCopy a valid empty string to start from. The object then counts as
// constructed, so the destructor runs even if the copying throws.
CString::CString(const CString& other) : CString() { AssignCopy(other.m_pchData, other.m_nDataLength); }

CString::CString(CString&& other) noexcept
    : m_pchData(other.m_pchData), m_nDataLength(other.m_nDataLength), m_nAllocLength(other.m_nAllocLength)
{
    // The source goes back to the shared empty state; otherwise both destructors would delete the
    // same block.
    other.m_pchData = gEmpty;
    other.m_nDataLength = 0;
    other.m_nAllocLength = 0;
}

CString::CString(const char* psz) : CString() { AssignCopy(psz, SafeLength(psz)); }

CString::CString(const char* pch, int nLength) : CString()
{
    ASSERT(nLength >= 0);
    if (pch && nLength > 0)
        AssignCopy(pch, nLength);
}

CString::CString(char ch, int nRepeat) : CString()
{
    ASSERT(nRepeat >= 0);
    if (nRepeat > 0) {
        EnsureCapacity(nRepeat);
        std::memset(m_pchData, ch, static_cast<size_t>(nRepeat));
        m_nDataLength = nRepeat;
        m_pchData[nRepeat] = '\0';
    }
}

CString::~CString() { Release(); }

void CString::Release()
{
    if (m_nAllocLength)
        delete[] m_pchData;
    m_pchData = gEmpty;
    m_nDataLength = 0;
    m_nAllocLength = 0;
}

// Gives the block back, whereas assigning an empty string keeps it for later use.
void CString::Empty() { Release(); }

void CString::EnsureCapacity(int nLength)
{
    if (nLength <= m_nAllocLength)
        return;
    char* p = NewBuffer(nLength);
    // The + 1 takes the NUL along; for an empty string without a block it copies just the one byte
    // of gEmpty.
    std::memcpy(p, m_pchData, static_cast<size_t>(m_nDataLength) + 1);
    if (m_nAllocLength)
        delete[] m_pchData;
    m_pchData = p;
    m_nAllocLength = nLength;
}

void CString::AssignCopy(const char* pch, int nLength)
{
    if (nLength <= 0) {
        // Without a block the string is already empty, and writing the NUL would touch the shared
        // byte.
        if (m_nAllocLength) {
            m_nDataLength = 0;
            m_pchData[0] = '\0';
        }
        return;
    }
    if (nLength <= m_nAllocLength) {
        std::memmove(m_pchData, pch, static_cast<size_t>(nLength));   // pch may be ours
        m_nDataLength = nLength;
        m_pchData[nLength] = '\0';
        return;
    }
    // The new block is filled before Release because pch may point into the old one. If the
    // allocation throws, the old text is still intact.
    char* p = NewBuffer(nLength);
    std::memcpy(p, pch, static_cast<size_t>(nLength));
    p[nLength] = '\0';
    Release();
    m_pchData = p;
    m_nDataLength = nLength;
    m_nAllocLength = nLength;
}

void CString::ConcatInPlace(const char* pch, int nLength)
{
    if (!pch || nLength <= 0)
        return;
    // Subtracting keeps the test itself from overflowing, which adding the two lengths could do.
    // An append that is too long leaves the string as it was.
    if (nLength > kMaxLength - m_nDataLength) {
        ASSERT(!"string too long");
        return;
    }
    int total = m_nDataLength + nLength;
    if (total > m_nAllocLength) {
        // Grow by half again, so repeated appends stay linear.
        int grown = m_nDataLength + m_nDataLength / 2;
        // Adding 1 byte to 100 gives a capacity of 150; adding 20 to 10 gives exactly 30, since
        // half again (15) would not hold it.
        int capacity = (grown > total && grown <= kMaxLength) ? grown : total;
        char* p = NewBuffer(capacity);
        std::memcpy(p, m_pchData, static_cast<size_t>(m_nDataLength));
        std::memcpy(p + m_nDataLength, pch, static_cast<size_t>(nLength));   // pch may be ours
        if (m_nAllocLength)
            delete[] m_pchData;
        m_pchData = p;
        m_nAllocLength = capacity;
    } else {
        std::memmove(m_pchData + m_nDataLength, pch, static_cast<size_t>(nLength));
    }
    m_nDataLength = total;
    m_pchData[total] = '\0';
}

char CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nDataLength) {
        ASSERT(nIndex >= 0 && nIndex < m_nDataLength);
        return '\0';
    }
    return m_pchData[nIndex];
}

// Writes below the length only, so the closing NUL and the shared empty byte stay out of reach.
// Storing a zero byte does not shorten the string.
void CString::SetAt(int nIndex, char ch)
{
    if (nIndex < 0 || nIndex >= m_nDataLength) {
        ASSERT(nIndex >= 0 && nIndex < m_nDataLength);
        return;
    }
    m_pchData[nIndex] = ch;
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        AssignCopy(other.m_pchData, other.m_nDataLength);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other) {
        // Release leaves this object in the shared empty state, which the swaps then hand to the
        // source.
        Release();
        std::swap(m_pchData, other.m_pchData);
        std::swap(m_nDataLength, other.m_nDataLength);
        std::swap(m_nAllocLength, other.m_nAllocLength);
    }
    return *this;
}

CString& CString::operator=(const char* psz)
{
    AssignCopy(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator=(char ch)
{
    // The count is fixed at 1, so assigning '\0' gives a string of length 1, not an empty one.
    AssignCopy(&ch, 1);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    ConcatInPlace(other.m_pchData, other.m_nDataLength);
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    ConcatInPlace(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    ConcatInPlace(&ch, 1);
    return *this;
}

void CString::Append(const char* pch, int nLength)
{
    ASSERT(nLength >= 0);
    ConcatInPlace(pch, nLength);
}

CString operator+(const CString& a, const CString& b)
{
    // The copy has no spare room, so appending a non-empty b allocates a second time; a run of +=
    // on one string costs less.
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString& a, const char* b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const char* a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString& a, char b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(char a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

int CString::Compare(const CString& other) const
{
    return CompareBytes(m_pchData, m_nDataLength, other.m_pchData, other.m_nDataLength, false);
}

int CString::Compare(const char* psz) const
{
    // NULL compares like an empty string. The length of psz ends at its first NUL, while this
    // string's zero bytes all count.
    return CompareBytes(m_pchData, m_nDataLength, psz ? psz : "", SafeLength(psz), false);
}

int CString::CompareNoCase(const CString& other) const
{
    return CompareBytes(m_pchData, m_nDataLength, other.m_pchData, other.m_nDataLength, true);
}

int CString::CompareNoCase(const char* psz) const
{
    return CompareBytes(m_pchData, m_nDataLength, psz ? psz : "", SafeLength(psz), true);
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, m_nDataLength); }

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst >= m_nDataLength)
        return CString();
    // Compared this way round because nFirst + nCount could overflow. Mid(2) of "abcde" arrives
    // with nCount 5 and is cut to 3.
    if (nCount > m_nDataLength - nFirst)
        nCount = m_nDataLength - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount > m_nDataLength)
        nCount = m_nDataLength;
    return CString(m_pchData + m_nDataLength - nCount, nCount);
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    int n = 0;
    // A zero byte is in no set, so it ends the span here, while SpanExcluding runs past it. With a
    // NULL set this returns nothing and SpanExcluding the whole text.
    while (n < m_nDataLength && InSet(m_pchData[n], pszCharSet))
        n++;
    return Left(n);
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    int n = 0;
    while (n < m_nDataLength && !InSet(m_pchData[n], pszCharSet))
        n++;
    return Left(n);
}

void CString::MakeUpper()
{
    for (int i = 0; i < m_nDataLength; i++)
        if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z')
            m_pchData[i] = static_cast<char>(m_pchData[i] - 'a' + 'A');
}

void CString::MakeLower()
{
    for (int i = 0; i < m_nDataLength; i++)
        m_pchData[i] = FoldAscii(m_pchData[i]);
}

void CString::MakeReverse()
{
    for (int i = 0, j = m_nDataLength - 1; i < j; i++, j--)
        std::swap(m_pchData[i], m_pchData[j]);
}

int CString::Find(char ch) const
{
    // The closing NUL is not searched: Find('\0') on "abc" gives -1, but an embedded zero byte is
    // found.
    const void* p = std::memchr(m_pchData, ch, static_cast<size_t>(m_nDataLength));
    return p ? static_cast<int>(static_cast<const char*>(p) - m_pchData) : -1;
}

int CString::Find(const char* pszSub) const
{
    int n = SafeLength(pszSub);
    if (n == 0)
        return 0;
    const char* end = m_pchData + m_nDataLength - n + 1;   // last place a match can start, plus one
    for (const char* p = m_pchData; p < end;) {
        // Jumps to the next place where the first byte fits. Stopping at end keeps the n bytes
        // memcmp reads inside the text. For "ab" in "aab", index 0 fails and index 1 matches.
        p = static_cast<const char*>(std::memchr(p, pszSub[0], static_cast<size_t>(end - p)));
        if (!p)
            break;
        if (std::memcmp(p, pszSub, static_cast<size_t>(n)) == 0)
            return static_cast<int>(p - m_pchData);
        p++;
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    for (int i = m_nDataLength - 1; i >= 0; i--)
        if (m_pchData[i] == ch)
            return i;
    return -1;
}

int CString::FindOneOf(const char* pszCharSet) const
{
    for (int i = 0; i < m_nDataLength; i++)
        if (InSet(m_pchData[i], pszCharSet))
            return i;
    return -1;
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list again;
    // The measuring call uses up args, so the printing call needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        Empty();
        return;
    }
    char* p = NewBuffer(n);
    std::vsnprintf(p, static_cast<size_t>(n) + 1, pszFormat, again);
    va_end(again);
    // The old text goes only after printing, because an argument may be this string's own buffer.
    Release();
    // A block stored with capacity 0 would pass for the shared byte and not be freed, so an empty
    // result drops it.
    if (n == 0) {
        delete[] p;
        return;
    }
    m_pchData = p;
    m_nDataLength = n;
    m_nAllocLength = n;
}

char* CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < 0 || nMinBufLength > kMaxLength) {
        ASSERT(nMinBufLength >= 0 && nMinBufLength <= kMaxLength);
        nMinBufLength = 0;
    }
    // Asking for less than the present length does not cut the text.
    int want = nMinBufLength > m_nDataLength ? nMinBufLength : m_nDataLength;
    // Always a buffer of our own, even for GetBuffer(0) of an empty string.
    EnsureCapacity(want > 0 ? want : 1);
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    // Without a block there is nothing to release, and the NUL below would land in the shared
    // byte.
    if (m_nAllocLength == 0)
        return;
    if (nNewLength == -1) {
        const void* nul = std::memchr(m_pchData, '\0', static_cast<size_t>(m_nAllocLength));
        // The search covers the whole capacity, since the caller may have written past the old
        // length. With no NUL found, the full capacity becomes the length.
        nNewLength = nul ? static_cast<int>(static_cast<const char*>(nul) - m_pchData) : m_nAllocLength;
    } else if (nNewLength < 0 || nNewLength > m_nAllocLength) {
        ASSERT(nNewLength >= 0 && nNewLength <= m_nAllocLength);
        nNewLength = nNewLength < 0 ? 0 : m_nAllocLength;
    }
    m_nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

char* CString::GetBufferSetLength(int nNewLength)
{
    // Bytes between the old length and a larger new one are not set; the caller has to fill them.
    char* p = GetBuffer(nNewLength);
    if (nNewLength >= 0 && nNewLength <= m_nAllocLength) {
        m_nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return p;
}

void CString::FreeExtra()
{
    if (m_nAllocLength > m_nDataLength) {
        // The copy is sized to the length, and moving it in frees the larger block. An empty
        // string ends up without a block.
        CString copy(m_pchData, m_nDataLength);
        *this = std::move(copy);
    }
}

BOOL operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
BOOL operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
BOOL operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
BOOL operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
BOOL operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
BOOL operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
BOOL operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
BOOL operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// The operands are swapped, so the sign is too: a < b holds when b.Compare(a) is positive.
BOOL operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
BOOL operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
BOOL operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
BOOL operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
BOOL operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
BOOL operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
BOOL operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
BOOL operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
BOOL operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
BOOL operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
