// The posting sources: a text in memory and a posting file read back line by line.
#include "PostingSource.h"

#include <string>
#include <vector>

// Hands out an article's text in pieces, either from a string or from a file turned into NNTP form
// on the way. A caller repeats ReadChunk while m_bMoreData is set and looks at m_bFailed to tell a
// finished text from a broken one. The file source must be opened first, and it carries
// m_bAtLineStart from piece to piece, so a line cut between two calls is still treated as one
// line.
IMPLEMENT_DYNAMIC(CPostingSource, CObject)
IMPLEMENT_DYNAMIC(CPostingStringSource, CPostingSource)
IMPLEMENT_DYNAMIC(CPostingFileSource, CPostingSource)

CString CPostingStringSource::ReadChunk(int max)
{
    // A text of 10 bytes read with max 4 comes as 4, 4 and 2, and the flag is cleared together
    // with the last piece, not one call later.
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

CPostingFileSource::CPostingFileSource() : m_bOpen(FALSE), m_bAtLineStart(TRUE) {}

CPostingFileSource::~CPostingFileSource() { CloseFile(); }

BOOL CPostingFileSource::Open(const char* fileName)
{
    CloseFile();
    m_strFileName = fileName ? fileName : "";
    m_bOpen = !m_strFileName.IsEmpty() &&
              m_file.Open(m_strFileName, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite);
    // Clearing the flag as well as failing the source stops a loop that tests m_bMoreData alone.
    if (!m_bOpen) {
        m_bFailed = TRUE;
        m_bMoreData = FALSE;
    }
    return m_bOpen;
}

void CPostingFileSource::CloseFile()
{
    if (m_bOpen)
        m_file.Abort();
    m_bOpen = FALSE;
}

CString CPostingFileSource::ReadChunk(int max)
{
    if (m_bFailed || !m_bMoreData)
        return CString();
    if (m_strFileName.IsEmpty()) {
        m_bMoreData = FALSE;
        return m_bAtLineStart ? CString(".\r\n") : CString("\r\n.\r\n");
    }
    if (max < 2)
        max = 2;   // room for one byte a piece
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(max));
    // Stops at max - 1, so room is at least 2: one byte of text and the terminator.
    while (m_bOpen && static_cast<int>(out.size()) < max - 1) {
        UINT room = static_cast<UINT>(max - static_cast<int>(out.size()));
        UINT length = 0;
        char* got = nullptr;
        TRY { got = m_file.ReadString(buffer.data(), room, length); }
        CATCH(CFileException, e) {
            (void)e;
            CloseFile();
            m_bFailed = TRUE;
            m_bMoreData = FALSE;
            return CString();
        }
        END_CATCH
        if (!got || length == 0) {
            CloseFile();
            break;
        }
        std::string piece(buffer.data(), length);
        // Checked only at the start of a line, because a cut line may go on with a dot that must
        // stay single.
        if (m_bAtLineStart && piece[0] == '.')
            piece.insert(piece.begin(), '.');
        bool endsWithLf = piece.back() == '\n';
        m_bAtLineStart = endsWithLf;
        if (endsWithLf && (piece.size() < 2 || piece[piece.size() - 2] != '\r'))
            piece.insert(piece.size() - 1, 1, '\r');
        out += piece;
        // The last line without a line end: nothing follows it.
        if (!endsWithLf && length < room - 1)
            CloseFile();
    }
    if (!m_bOpen) {
        // Text that stopped in mid-line needs its CR LF before the dot, hence the longer form.
        const char* end = m_bAtLineStart ? ".\r\n" : "\r\n.\r\n";
        size_t endLength = m_bAtLineStart ? 3 : 5;
        // Else the end line comes with the next piece; an empty piece takes it anyway.
        if (out.size() + endLength <= static_cast<size_t>(max) || out.empty()) {
            out += end;
            m_bMoreData = FALSE;
        }
    }
    return CString(out.data(), static_cast<int>(out.size()));
}
