// CGopherCSOConnection: collects a CSO reply and has the owner format it at the end.
#pragma once
#include "GopherConnection.h"
#include "GopherOwners.h"

class CGopherCSOConnection : public CGopherConnection {
    DECLARE_DYNAMIC(CGopherCSOConnection)
public:
    CGopherCSOConnection() : m_pOwner(nullptr) {}
    void SetOwner(GopherCSOOwner* owner) { m_pOwner = owner; }

    void OnData(CString& chunk) override;
    void CloseOwnerViews() override;
    void ShowOwnerStatus(const CString& text) override;

private:
    GopherCSOOwner* m_pOwner;
};
