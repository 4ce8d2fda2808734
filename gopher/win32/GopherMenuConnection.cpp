// Menu data: each chunk parsed at once, the views told the item count; the end of the
// data, the "." line or a broken connection finish the menu.
#include "GopherMenuConnection.h"

#include "DelvaneDoc.h"

IMPLEMENT_DYNAMIC(CGopherMenuConnection, CGopherConnection)

void CGopherMenuConnection::OnData(CString& chunk)
{
    if (!m_pOwner)
        return;
    if (!chunk.IsEmpty()) {
        m_receive = chunk;
        m_pOwner->ParseMenu(m_receive);
        m_receive.Empty();
        if (m_pOwner->MenuEnded()) {
            // The end line ends the transfer: whatever follows is not menu data.
            Stop();
            m_pOwner->FinishMenu();
            m_pOwner->UpdateAllViews(nullptr, 0);
            return;
        }
        m_pOwner->UpdateAllViews(nullptr, m_pOwner->GetItemCount());
        return;
    }
    int error = GetEndError();
    Stop();
    if (error) {
        m_pOwner->OnErrorEnd(error);
        return;
    }
    m_pOwner->FinishMenu();
    m_pOwner->UpdateAllViews(nullptr, 0);
}

void CGopherMenuConnection::CloseOwnerViews()
{
    if (m_pOwner)
        m_pOwner->CloseViews();
}

void CGopherMenuConnection::ShowOwnerStatus(const CString& text)
{
    if (m_pOwner)
        m_pOwner->SetStatusText(text);
}
