// Buffering and the text mode of CStdioFile.
#include "CStdioFile.h"

#include <cstring>

// Puts one read buffer and one write buffer between the caller and the system's handle, and in
// text mode turns "\r\n" into '\n' on reading and back on writing. At most one buffer holds live
// bytes: PrepareRead writes out pending output, PrepareWrite drops read-ahead. m_sysPos tracks the
// system's pointer, so the caller's position is m_sysPos less the unread bytes plus the pending
// ones. Each switch between reading and writing, and each seek, must settle the buffers first.
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() : m_bText(TRUE), m_inPos(0), m_inLen(0), m_sysPos(0) {}

CStdioFile::CStdioFile(const char* lpszFileName, UINT nOpenFlags) : CStdioFile()
{
    CFileException e;
    if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // Must happen here, because the base destructor closes the handle without knowing of m_out.
    // The exception is swallowed so that it does not leave a destructor.
    if (m_hFile != hFileNull) {
        try {
            FlushOut();
        } catch (CFileException* e) {
            e->Delete();
        }
    }
}

void CStdioFile::ResetBuffers()
{
    m_inPos = m_inLen = 0;
    m_out.clear();
    m_sysPos = 0;
}

BOOL CStdioFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    ResetBuffers();
    m_bText = !(nOpenFlags & typeBinary);
    // The type flags are taken out, as they concern this class alone.
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

bool CStdioFile::Fill()
{
    if (m_in.size() < kBufferSize)
        m_in.resize(kBufferSize);
    // Moves unread bytes to the front, making room behind them for one more system read. memmove
    // is needed because the ranges can overlap.
    if (m_inPos > 0) {
        std::memmove(m_in.data(), m_in.data() + m_inPos, m_inLen - m_inPos);
        m_inLen -= m_inPos;
        m_inPos = 0;
    }
    if (m_inLen < m_in.size()) {
        UINT got = SysRead(m_in.data() + m_inLen, static_cast<UINT>(m_in.size() - m_inLen));
        m_inLen += got;
        m_sysPos += got;
    }
    return m_inPos < m_inLen;
}

int CStdioFile::NextChar()
{
    if (m_inPos >= m_inLen && !Fill())
        return -1;
    char c = m_in[m_inPos++];
    if (m_bText && c == '\r') {
        // The '\r' was the last buffered byte, so its '\n' may still be in the file. A '\r' with
        // no '\n' after it is returned as it is.
        if (m_inPos >= m_inLen)
            Fill();
        if (m_inPos < m_inLen && m_in[m_inPos] == '\n') {
            m_inPos++;
            return '\n';
        }
    }
    // Through unsigned char, so byte 0xFF comes back as 255 and not as the -1 that means end of
    // file.
    return static_cast<unsigned char>(c);
}

void CStdioFile::FlushOut()
{
    if (m_out.empty())
        return;
    // Pending bytes are given up when the write fails, so a later flush cannot fail again.
    std::vector<char> pending;
    pending.swap(m_out);
    SysWrite(pending.data(), static_cast<UINT>(pending.size()));
    m_sysPos += static_cast<DWORD>(pending.size());
}

void CStdioFile::PrepareRead() { FlushOut(); }

void CStdioFile::PrepareWrite()
{
    if (m_inLen == 0)
        return;
    // Put the system's pointer back where reading has got to.
    size_t unread = m_inLen - m_inPos;
    m_inPos = m_inLen = 0;
    // With 100 bytes read ahead from the start and 30 used, the pointer goes from 100 back to 30,
    // where the write belongs.
    if (unread)
        m_sysPos = SysSeek(static_cast<LONG>(m_sysPos - unread), begin);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    PrepareRead();
    char* out = static_cast<char*>(lpBuf);
    UINT n = 0;
    while (n < nCount) {
        if (!m_bText) {
            if (m_inPos >= m_inLen && !Fill())
                break;
            size_t take = m_inLen - m_inPos;
            if (take > nCount - n)
                take = nCount - n;
            std::memcpy(out + n, m_in.data() + m_inPos, take);
            m_inPos += take;
            n += static_cast<UINT>(take);
            continue;
        }
        // nCount counts characters after translation, so more bytes than that may be taken from
        // the file.
        int c = NextChar();
        if (c < 0)
            break;
        out[n++] = static_cast<char>(c);
    }
    return n;
}

char* CStdioFile::ReadString(char* lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return nullptr;
    lpsz[0] = '\0';
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    PrepareRead();
    UINT n = 0;
    // Leaves room for the terminator and keeps the '\n'. With nMax 4, "abcdef\n" arrives as "abc",
    // "def" and "\n".
    while (n + 1 < nMax) {
        int c = NextChar();
        if (c < 0)
            break;
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[n] = '\0';
    return n ? lpsz : nullptr;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    PrepareWrite();
    const char* p = static_cast<const char*>(lpBuf);
    for (UINT i = 0; i < nCount; i++) {
        if (m_bText && p[i] == '\n')
            m_out.push_back('\r');
        m_out.push_back(p[i]);
        if (m_out.size() >= kBufferSize)
            FlushOut();
    }
}

void CStdioFile::WriteString(const char* lpsz)
{
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom)
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    // Taken before the buffers are emptied. The system's pointer may be ahead of the caller, so a
    // relative seek is made absolute: at 30 with the system at 100, Seek(10, current) goes to 40.
    DWORD here = GetPosition();
    FlushOut();
    m_inPos = m_inLen = 0;
    if (nFrom == current)
        m_sysPos = SysSeek(static_cast<LONG>(here) + lOff, begin);
    else
        m_sysPos = SysSeek(lOff, nFrom);
    return static_cast<LONG>(m_sysPos);
}

DWORD CStdioFile::GetPosition() const
{
    if (m_hFile == hFileNull)
        ThrowFault(CFileException::invalidFile, -1);
    return m_sysPos - static_cast<DWORD>(m_inLen - m_inPos) + static_cast<DWORD>(m_out.size());
}

DWORD CStdioFile::GetLength() const
{
    // Pending bytes are not in the file yet and would be missing from the system's length.
    const_cast<CStdioFile*>(this)->FlushOut();
    return SysLength();
}

void CStdioFile::SetLength(DWORD dwNewLen)
{
    FlushOut();
    PrepareWrite();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    if (m_hFile != hFileNull)
        FlushOut();
}

void CStdioFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    try {
        // A failed flush still closes the handle and empties the buffers before the exception goes
        // on, so the file does not stay open.
        FlushOut();
    } catch (CFileException*) {
        SysClose();
        ResetBuffers();
        throw;
    }
    ResetBuffers();
    CFile::Close();
}

void CStdioFile::Abort()
{
    // Pending output is discarded, not written.
    ResetBuffers();
    CFile::Abort();
}
