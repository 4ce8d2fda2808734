// The source of an article's text while POST sends it: pieces of at most a given size
// until the last one clears the more-data flag.
#pragma once
#include "platform/classlib/core/ClassCore.h"
#include "platform/classlib/core/CString.h"

class CPostingSource : public CObject {
    DECLARE_DYNAMIC(CPostingSource)
public:
    CPostingSource() : m_bMoreData(TRUE) {}
    virtual CString ReadChunk(int max) = 0;

    BOOL m_bMoreData;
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
