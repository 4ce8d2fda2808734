// CStdioFile: a buffered CFile with the library's own text mode, the same in both builds:
// LF written becomes CR LF, CR LF read becomes LF, a lone CR stays, 0x1A is data. Text
// mode is the default; typeBinary turns it off. Positions are byte offsets in the file.
#pragma once
#include <vector>

#include "CFile.h"

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    CStdioFile(const char* lpszFileName, UINT nOpenFlags);   // throws
    ~CStdioFile() override;   // writes what is pending, reporting nothing

    BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;

    // Reads at most nMax - 1 bytes up to and including a LF, ends them with a NUL; NULL
    // only when nothing was read (at the end of the file, or when nMax leaves no room).
    virtual char* ReadString(char* lpsz, UINT nMax);
    virtual void WriteString(const char* lpsz);

    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override;
    DWORD GetLength() const override;
    void SetLength(DWORD dwNewLen) override;
    void Flush() override;   // writes what is pending; no wait for the disk
    void Close() override;
    void Abort() override;

    BOOL IsTextMode() const { return m_bText; }

private:
    static const size_t kBufferSize = 4096;
    BOOL m_bText;
    std::vector<char> m_in;    // bytes read ahead: [m_inPos, m_inLen) not yet used
    size_t m_inPos;
    size_t m_inLen;
    std::vector<char> m_out;   // bytes not yet written, in file form
    DWORD m_sysPos;            // where the system's file pointer stands

    int NextChar();            // -1 at the end; text translation applied
    bool Fill();
    void FlushOut();
    void PrepareRead();
    void PrepareWrite();
    void ResetBuffers();
};
