// The source of an article's text while POST sends it: pieces of at most a given size
// until the last one clears the more-data flag.
#pragma once
#include "BufStdioFile.h"
#include "platform/classlib/core/ClassCore.h"
#include "platform/classlib/core/CString.h"

class CPostingSource : public CObject {
    DECLARE_DYNAMIC(CPostingSource)
public:
    CPostingSource() : m_bMoreData(TRUE), m_bFailed(FALSE) {}
    virtual CString ReadChunk(int max) = 0;

    BOOL m_bMoreData;
    // The text could not be read: what was sent of it must not end as an article.
    BOOL m_bFailed;
};

// A text held in memory, sent as it is (the caller gives the ending line).
class CPostingStringSource : public CPostingSource {
    DECLARE_DYNAMIC(CPostingStringSource)
public:
    explicit CPostingStringSource(const CString& text) : m_text(text), m_nAt(0) { m_bMoreData = !text.IsEmpty(); }
    CString ReadChunk(int max) override;

private:
    CString m_text;
    int m_nAt;
};

// A posting file as the NNTP article text: lines that begin with a dot get another, every
// line ends with CR LF, and the end line follows. A piece may pass max by the dot and
// the CR it adds.
class CPostingFileSource : public CPostingSource {
    DECLARE_DYNAMIC(CPostingFileSource)
public:
    CPostingFileSource();
    ~CPostingFileSource() override;

    // For binary reading. FALSE, and the source failed, when it cannot be opened.
    BOOL Open(const char* fileName);
    // A read error fails the source and gives nothing more.
    CString ReadChunk(int max) override;

private:
    CString m_strFileName;
    CBufStdioFile m_file;
    BOOL m_bOpen;
    BOOL m_bAtLineStart;

    void CloseFile();
};
