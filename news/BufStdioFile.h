// CBufStdioFile: the stream file that posting files are read through while they are sent:
// bytes written one at a time into the stream, lines read with their length.
#pragma once
#include "platform/classlib/core/CStdioFile.h"

class CBufStdioFile : public CStdioFile {
    DECLARE_DYNAMIC(CBufStdioFile)
public:
    CBufStdioFile() = default;

    // A byte the stream cannot take throws diskFull with the system's error number.
    void Write(const void* lpBuf, UINT nCount) override;
    // Up to size - 1 bytes or through a LF (kept), then a NUL; length gets the count. Null
    // only when nothing is left in the file. A read error throws generic.
    virtual char* ReadString(char* buffer, UINT size, UINT& length);
    using CStdioFile::ReadString;
};
