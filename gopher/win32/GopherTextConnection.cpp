// Text data: appended while the owner has room; the end, or a full text, shows it.
#include "GopherTextConnection.h"

IMPLEMENT_DYNAMIC(CGopherTextConnection, CGopherConnection)

void CGopherTextConnection::OnData(CString& chunk)
{
    if (!m_pOwner)
        return;
    if (!chunk.IsEmpty() && m_pOwner->AppendText(chunk))
        return;
    int error = chunk.IsEmpty() ? GetEndError() : 0;
    Stop();
    if (error)
        m_pOwner->OnErrorEnd(error);
    else
        m_pOwner->UpdateViews(0);
}

void CGopherTextConnection::CloseOwnerViews()
{
    if (m_pOwner)
        m_pOwner->CloseViews();
}

void CGopherTextConnection::ShowOwnerStatus(const CString& text)
{
    if (m_pOwner)
        m_pOwner->ShowStatus(text);
}
