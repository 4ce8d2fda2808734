// The posting sources that need no file.
#include "PostingSource.h"

// Cuts a text in memory into consecutive pieces and clears the more-data flag with the piece that
// reaches the end, so callers loop on the flag.
IMPLEMENT_DYNAMIC(CPostingSource, CObject)
IMPLEMENT_DYNAMIC(CPostingStringSource, CPostingSource)

CString CPostingStringSource::ReadChunk(int max)
{
    int n = m_text.GetLength() - m_nAt;
    if (n > max)
        n = max;
    if (n < 0)
        n = 0;
    CString piece = m_text.Mid(m_nAt, n);
    m_nAt += n;
    if (m_nAt >= m_text.GetLength())
        m_bMoreData = FALSE;
    return piece;
}
