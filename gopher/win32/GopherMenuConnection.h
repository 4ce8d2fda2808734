// CGopherMenuConnection: fetches a menu for CDelvaneDoc, parsing each chunk as it comes
// so the menu fills up during the transfer.
#pragma once
#include "GopherConnection.h"

class CDelvaneDoc;

class CGopherMenuConnection : public CGopherConnection {
    DECLARE_DYNAMIC(CGopherMenuConnection)
public:
    CGopherMenuConnection() : m_pOwner(nullptr) {}
    void SetOwner(CDelvaneDoc* owner) { m_pOwner = owner; }
    CDelvaneDoc* GetOwner() const { return m_pOwner; }

    void OnData(CString& chunk) override;
    void CloseOwnerViews() override;
    void ShowOwnerStatus(const CString& text) override;

private:
    CDelvaneDoc* m_pOwner;
};
