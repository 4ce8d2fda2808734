// Download data: each chunk written and counted; a reset or a failed write is an error
// end, never a completed download.
#include "GopherDownloadConnection.h"

IMPLEMENT_DYNAMIC(CGopherDownloadConnection, CGopherConnection)

void CGopherDownloadConnection::OnData(CString& chunk)
{
    if (!m_pOwner)
        return;
    if (!chunk.IsEmpty()) {
        if (m_pOwner->WriteChunk(chunk)) {
            m_pOwner->UpdateViews(0);
            return;
        }
        Stop();
        m_pOwner->OnErrorEnd(0);
        return;
    }
    int error = GetEndError();
    Stop();
    if (error)
        m_pOwner->OnErrorEnd(error);
    else
        m_pOwner->OnDownloadEnd();
}

void CGopherDownloadConnection::CloseOwnerViews()
{
    if (m_pOwner)
        m_pOwner->CloseViews();
}

void CGopherDownloadConnection::ShowOwnerStatus(const CString& text)
{
    if (m_pOwner)
        m_pOwner->ShowStatus(text);
}
