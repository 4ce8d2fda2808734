// CDvDloadDoc and CDvDload: a fetched document written to the local file that the
// item's request preparation chose, its byte count shown while it arrives, and the
// viewer started once it is complete. A transfer that does not complete leaves no file.
#pragma once
#include "FetchDocument.h"
#include "GopherDownloadConnection.h"
#include "GopherOwners.h"
#include "platform/classlib/core/CFile.h"
#include "platform/classlib/win32/ClassLib.h"

class CDvDloadDoc : public CDocument, public GopherFetchDocument, public GopherDownloadOwner {
    DECLARE_DYNCREATE(CDvDloadDoc)
public:
    CDvDloadDoc();
    ~CDvDloadDoc() override;

    // The file created (or emptied) first: FALSE when it cannot be.
    BOOL LoadItem(CGopherItem* item) override;
    BOOL OpenConnection() override { return m_connection.Open(); }
    CGopherItem* GetRequestedItem() const override { return m_connection.GetItem(); }
    // Stops the transfer; a file still open is partial and goes.
    void OnCloseDocument() override;

    BOOL WriteChunk(const CString& chunk) override;
    void OnDownloadEnd() override;
    // The partial file goes, a box says why, and the window closes; no viewer.
    void OnErrorEnd(int error) override;
    void ShowStatus(const CString& text) override;
    void CloseViews() override;
    void UpdateViews(long hint) override { UpdateAllViews(nullptr, hint); }

    void ResetCount() { m_count = 0; }
    void AddCount(unsigned long n) { m_count += n; }
    unsigned long GetCount() const { return m_count; }
    CString FormatCount() const;
    CString GetFileName() const;

    CGopherDownloadConnection& GetConnection() { return m_connection; }

private:
    CGopherDownloadConnection m_connection;
    CFile* m_pFile;
    unsigned long m_count;
    CString m_writeError;   // why the last write failed

    // Closes and deletes the partial file; FALSE when it could not be deleted.
    BOOL DropPartialFile();
};

class CDvDload : public CFormView {
    DECLARE_DYNCREATE(CDvDload)
public:
    CDvDload();
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnHelp();
    void OnCancel();

    CString m_byteText;
    CString m_fileText;

protected:
    DECLARE_MESSAGE_MAP()
};
