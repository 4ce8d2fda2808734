// Byte-wise writing and counted line reading over the stream file.
#include "BufStdioFile.h"

IMPLEMENT_DYNAMIC(CBufStdioFile, CStdioFile)

void CBufStdioFile::Write(const void* lpBuf, UINT nCount)
{
    const char* bytes = static_cast<const char*>(lpBuf);
    for (UINT i = 0; i < nCount; i++) {
        try {
            CStdioFile::Write(bytes + i, 1);
        } catch (CFileException* e) {
            LONG error = e->m_lOsError;
            e->Delete();
            AfxThrowFileException(CFileException::diskFull, error, m_strFileName);
        }
    }
}

char* CBufStdioFile::ReadString(char* buffer, UINT size, UINT& length)
{
    length = 0;
    if (!buffer || size == 0)
        return nullptr;
    buffer[0] = '\0';
    try {
        while (length + 1 < size) {
            char c;
            if (CStdioFile::Read(&c, 1) == 0)
                break;
            buffer[length++] = c;
            if (c == '\n')
                break;
        }
        buffer[length] = '\0';
        // A buffer of one byte reads nothing; it is the end only when nothing is left.
        if (length == 0 && (size > 1 || GetPosition() >= GetLength()))
            return nullptr;
    } catch (CFileException* e) {
        LONG error = e->m_lOsError;
        e->Delete();
        AfxThrowFileException(CFileException::generic, error, m_strFileName);
    }
    return buffer;
}
