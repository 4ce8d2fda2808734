// The two read-only text windows. CDvTextDoc and CDvTextVw: a type 0 document, kept as
// it arrives up to 32766 bytes and shown once when it is complete or full. CDvCSODoc and
// CDvCSOView: a CSO phone book's reply to the query, shown regrouped per entry.
#pragma once
#include "FetchDocument.h"
#include "GopherOwners.h"
#include "GopherCSOConnection.h"
#include "GopherTextConnection.h"
#include "platform/classlib/win32/ClassLib.h"

class CDvTextDoc : public CDocument, public GopherFetchDocument, public GopherTextOwner {
    DECLARE_DYNCREATE(CDvTextDoc)
public:
    BOOL LoadItem(CGopherItem* item) override;
    BOOL OpenConnection() override { return m_connection.Open(); }
    CGopherItem* GetRequestedItem() const override { return m_connection.GetItem(); }
    void OnCloseDocument() override;

    BOOL AppendText(const CString& chunk) override;
    // The text, or null when nothing arrived.
    const char* GetText() const { return m_text.IsEmpty() ? nullptr : static_cast<const char*>(m_text); }
    int GetTextLength() const { return m_text.GetLength(); }

    void ShowStatus(const CString& text) override;
    void CloseViews() override;
    void UpdateViews(long hint) override { UpdateAllViews(nullptr, hint); }
    // What arrived is shown, and the status says why it ended.
    void OnErrorEnd(int error) override;

    CGopherTextConnection& GetConnection() { return m_connection; }

private:
    CString m_text;
    CGopherTextConnection m_connection;
    CString m_status;   // the last status shown
};

class CDvTextVw : public CEditView {
    DECLARE_DYNCREATE(CDvTextVw)
public:
    void OnInitialUpdate() override;
    // The text font; the document's text, its bare LFs as CR LF, and the status.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    DECLARE_MESSAGE_MAP()
};

class CDvCSODoc : public CDocument, public GopherFetchDocument, public GopherCSOOwner {
    DECLARE_DYNCREATE(CDvCSODoc)
public:
    CDvCSODoc() : m_bRawFull(FALSE) {}
    BOOL LoadItem(CGopherItem* item) override;
    BOOL OpenConnection() override { return m_connection.Open(); }
    CGopherItem* GetRequestedItem() const override { return m_connection.GetItem(); }
    void OnCloseDocument() override;

    BOOL AppendText(const CString& chunk) override;   // the raw reply, up to 32766 bytes
    // The raw reply becomes the formatted one.
    void FormatReply() override;
    const CString& GetText() const { return m_text; }
    // The raw reply reached the limit (and so was cut), whatever length it formats to.
    BOOL IsRawReplyFull() const { return m_bRawFull; }

    void ShowStatus(const CString& text) override;
    // Without views the document closes itself.
    void CloseViews() override;
    void UpdateViews(long hint) override { UpdateAllViews(nullptr, hint); }
    // What arrived is formatted and shown, and the status says why it ended.
    void OnErrorEnd(int error) override;

    CGopherCSOConnection& GetConnection() { return m_connection; }

private:
    CString m_text;
    CGopherCSOConnection m_connection;
    CString m_status;
    BOOL m_bRawFull;
};

class CDvCSOView : public CEditView {
    DECLARE_DYNCREATE(CDvCSOView)
public:
    void OnInitialUpdate() override;   // read-only, in the control's own font
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    DECLARE_MESSAGE_MAP()
};
