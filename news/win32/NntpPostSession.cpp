// Posting files one after the other.
#include "NntpPostSession.h"

#include "SessionReports.h"

// Posts a batch by alternating commands and files. SendPost asks to post, a 340 makes OnPostReply
// send the file at m_nIndex, and the final reply reports that file and moves the index on. A
// failed file does not stop the batch. m_bRunning marks the batch as open across lost connections,
// until Finish.
IMPLEMENT_DYNAMIC(CNntpPostSession, CNntpSession)

CNntpPostSession::CNntpPostSession() : m_nIndex(0), m_pOwner(nullptr), m_bRunning(FALSE) {}

BOOL CNntpPostSession::PostFiles(const CStringArray& fileNames, CWnd* owner)
{
    m_fileNames.RemoveAll();
    for (int i = 0; i < fileNames.GetSize(); i++)
        m_fileNames.Add(fileNames[i]);
    m_pOwner = owner;
    m_nIndex = 0;
    m_bRunning = TRUE;
    if (m_fileNames.GetSize() == 0) {
        Finish();
        return TRUE;
    }
    SendPost("POST \r\n");
    return TRUE;
}

BOOL CNntpPostSession::PostOne(const char* fileName, CWnd* owner)
{
    CStringArray one;
    one.Add(fileName ? fileName : "");
    return PostFiles(one, owner);
}

void CNntpPostSession::SendPost(const char* command)
{
    // SendCommand can deliver a failure before it returns, and OnPostReply then advances the index
    // or ends the batch. A changed index or a lowered m_bRunning therefore means this file is
    // already reported; failing it again would hit the next file.
    const int index = m_nIndex;
    m_bBusy = TRUE;
    if (SendCommand(command) || m_nIndex != index || !m_bRunning)
        return;
    // Not even started, and nothing reported (no server): that file fails all the same.
    CString text;
    text.Format(kNntpUnresolved, static_cast<const char*>(m_strServer));
    OnPostReply(400, text);
}

int CNntpPostSession::OnPostReply(int code, const CString& line)
{
    int result = CNntpSession::OnPostReply(code, line);
    if (result == 1) {
        PostFile(m_fileNames[m_nIndex]);
        return result;
    }
    if (!m_bRunning || m_nIndex >= m_fileNames.GetSize())
        return result;   // a reply nobody asked for
    // The posting file is closed before anyone hears of the result.
    delete m_pPostingSource;
    m_pPostingSource = nullptr;
    if (code == 240)
        ReplyBox(m_pOwner, line, "Posting Successful", kBoxOk | kBoxIconInformation);
    else
        ReplyBox(m_pOwner, line, "Posting Failed", kBoxOk | kBoxIconWarning);
    // The string is created only when there is a window to receive it; without one nobody would
    // free it.
    if (OwnerHandle(m_pOwner))
        PostToOwner(m_pOwner, WM_NEWS_POSTED, code == 240 ? 1 : 0,
                    reinterpret_cast<LPARAM>(new CString(m_fileNames[m_nIndex])));
    // Advanced before the next SendPost, which can come back into this method and must then find
    // the following file.
    m_nIndex++;
    if (m_nIndex < m_fileNames.GetSize())
        SendPost("POST\r\n");
    else
        Finish();
    return result;
}

void CNntpPostSession::Finish()
{
    m_bBusy = FALSE;
    m_bRunning = FALSE;
    PostToOwner(m_pOwner, WM_NEWS_POSTED, 0, 0);
}
