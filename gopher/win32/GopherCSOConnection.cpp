// CSO data: appended while it fits; the end, or a full reply, formats and shows it.
#include "GopherCSOConnection.h"

IMPLEMENT_DYNAMIC(CGopherCSOConnection, CGopherConnection)

void CGopherCSOConnection::OnData(CString& chunk)
{
    if (!m_pOwner)
        return;
    if (!chunk.IsEmpty() && m_pOwner->AppendText(chunk))
        return;
    int error = chunk.IsEmpty() ? GetEndError() : 0;
    Stop();
    if (error) {
        m_pOwner->OnErrorEnd(error);
        return;
    }
    m_pOwner->FormatReply();
    m_pOwner->UpdateViews(0);
}

void CGopherCSOConnection::CloseOwnerViews()
{
    if (m_pOwner)
        m_pOwner->CloseViews();
}

void CGopherCSOConnection::ShowOwnerStatus(const CString& text)
{
    if (m_pOwner)
        m_pOwner->ShowStatus(text);
}
