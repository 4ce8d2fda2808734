// CGopherTextConnection: collects a text document (up to the owner's limit) and shows it
// once, at the end.
#pragma once
#include "GopherConnection.h"
#include "GopherOwners.h"

class CGopherTextConnection : public CGopherConnection {
    DECLARE_DYNAMIC(CGopherTextConnection)
public:
    CGopherTextConnection() : m_pOwner(nullptr) {}
    void SetOwner(GopherTextOwner* owner) { m_pOwner = owner; }

    void OnData(CString& chunk) override;
    void CloseOwnerViews() override;
    void ShowOwnerStatus(const CString& text) override;

private:
    GopherTextOwner* m_pOwner;
};
