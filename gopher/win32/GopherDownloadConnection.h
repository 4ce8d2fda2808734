// CGopherDownloadConnection: writes every received chunk to the download's file through
// its owner; the end of the data completes the download.
#pragma once
#include "GopherConnection.h"
#include "GopherOwners.h"

class CGopherDownloadConnection : public CGopherConnection {
    DECLARE_DYNAMIC(CGopherDownloadConnection)
public:
    CGopherDownloadConnection() : m_pOwner(nullptr) {}
    void SetOwner(GopherDownloadOwner* owner) { m_pOwner = owner; }

    void OnData(CString& chunk) override;
    void CloseOwnerViews() override;
    void ShowOwnerStatus(const CString& text) override;

private:
    GopherDownloadOwner* m_pOwner;
};
