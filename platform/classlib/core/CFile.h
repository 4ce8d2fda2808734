// CFile: unbuffered binary access to a file through the system's handle. Open reports a
// failure by its result and the exception object it is given; the constructor that opens,
// Read, Write, Seek and the rest throw a CFileException. Natively a "\" in a path is a
// directory separator, as it is on Windows.
#pragma once
#include <cstdint>

#include "CFileException.h"
#include "CObject.h"
#include "CString.h"
#include "CTime.h"

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    LONG m_size;
    BYTE m_attribute;   // CFile::Attribute bits
    char m_szFullName[260];
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,   // with modeCreate: open an existing file as it is
        typeText = 0x4000,         // CStdioFile only
        typeBinary = 0x8000        // CStdioFile only
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };
    enum { hFileNull = -1 };

    CFile();
    CFile(const char* lpszFileName, UINT nOpenFlags);   // throws
    ~CFile() override;   // closes an open file, reporting nothing

    virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Past the end is allowed; before the start throws (badSeek).
    virtual LONG Seek(LONG lOff, UINT nFrom);
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    void SeekToBegin() { Seek(0, begin); }
    virtual DWORD GetPosition() const;
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD dwNewLen);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();   // closes without reporting

    BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL GetStatus(const char* lpszFileName, CFileStatus& rStatus);
    static void Remove(const char* lpszFileName);
    static void Rename(const char* lpszOldName, const char* lpszNewName);

    intptr_t m_hFile;
    BOOL m_bCloseOnDelete;
    CString m_strFileName;

protected:
    // The system calls with the fault hook; each throws on failure.
    UINT SysRead(void* lpBuf, UINT nCount);
    void SysWrite(const void* lpBuf, UINT nCount);
    DWORD SysSeek(LONG lOff, UINT nFrom) const;
    DWORD SysLength() const;
    LONG SysClose();   // 0 or the system's error; the handle is gone either way
    [[noreturn]] void ThrowSystemError(LONG lError) const;
    [[noreturn]] void ThrowFault(int cause, long osError) const;
};
