// The text and CSO windows: their documents, which a connection fills, and their edit
// views.
#include "TextDocument.h"

#include "DelvaneApp.h"
#include "DelvaneDoc.h"
#include "CsoReply.h"
#include "GopherConnection.h"
#include "TextLimit.h"
#include "ViewTexts.h"

IMPLEMENT_DYNCREATE(CDvTextDoc, CDocument)
IMPLEMENT_DYNCREATE(CDvTextVw, CEditView)
IMPLEMENT_DYNCREATE(CDvCSODoc, CDocument)
IMPLEMENT_DYNCREATE(CDvCSOView, CEditView)

BEGIN_MESSAGE_MAP(CDvTextVw, CEditView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDvCSOView, CEditView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// The text in the view's control (a bare LF as CR LF; a NUL ends what it shows), and the
// status for it: the bytes as the document has them, the lines as the control shows them.
CString ShowEditText(CEditView& view, const CString& text, bool truncated)
{
    view.GetEditCtrl().SetWindowText(EditControlText(text));
    return TextLoadedText(text.GetLength(), view.GetEditCtrl().GetLineCount(), truncated);
}

// The base start-up, then the item to the connection and the document as its owner.
template <class Doc>
BOOL LoadInto(Doc& doc, CGopherItem* item)
{
    if (!doc.CDocument::OnNewDocument())
        return FALSE;
    doc.GetConnection().SetItem(item);
    doc.GetConnection().SetOwner(&doc);
    return TRUE;
}

// The menu document's close: a lookup still running below us ends first.
template <class Doc>
bool CloseAfterLookup(Doc& doc)
{
    if (doc.GetConnection().IsResolving()) {
        doc.GetConnection().CancelLookup();
        return false;
    }
    doc.m_bAutoDelete = TRUE;
    doc.GetConnection().Stop();
    return true;
}

}  // namespace

BOOL CDvTextDoc::LoadItem(CGopherItem* item) { return LoadInto(*this, item); }

void CDvTextDoc::OnCloseDocument()
{
    if (CloseAfterLookup(*this))
        CDocument::OnCloseDocument();
}

BOOL CDvTextDoc::AppendText(const CString& chunk) { return AppendWithinLimit(m_text, chunk); }

void CDvTextDoc::ShowStatus(const CString& text)
{
    m_status = text;
    ShowDocumentStatus(this, text);
}

void CDvTextDoc::CloseViews() { CloseDocumentViews(this); }

void CDvTextDoc::OnErrorEnd(int error)
{
    UpdateAllViews(nullptr, 0);
    ShowStatus(ErrorEndText(m_status, WinSockErrorText(error)));
}

void CDvTextVw::OnInitialUpdate()
{
    GetEditCtrl().SetReadOnly(TRUE);
    if (CDelvaneApp* app = GetDelvaneApp())
        if (app->GetTextFont().m_hObject)
            SetFont(&app->GetTextFont(), FALSE);
}

void CDvTextVw::OnUpdate(CView*, LPARAM, CObject*)
{
    if (CDelvaneApp* app = GetDelvaneApp())
        if (app->GetTextFont().m_hObject)
            SetFont(&app->GetTextFont(), TRUE);
    CDvTextDoc* doc = static_cast<CDvTextDoc*>(GetDocument());
    if (!doc || !doc->GetText())
        return;
    CString text(doc->GetText(), doc->GetTextLength());
    doc->ShowStatus(ShowEditText(*this, text, text.GetLength() >= kGopherTextLimit));
}

BOOL CDvCSODoc::LoadItem(CGopherItem* item) { return LoadInto(*this, item); }

void CDvCSODoc::OnCloseDocument()
{
    if (CloseAfterLookup(*this))
        CDocument::OnCloseDocument();
}

BOOL CDvCSODoc::AppendText(const CString& chunk) { return AppendWithinLimit(m_text, chunk); }

void CDvCSODoc::FormatReply()
{
    // Judged on the raw reply: the formatted one may be longer or shorter.
    m_bRawFull = m_text.GetLength() >= kGopherTextLimit;
    m_text = FormatCsoReply(m_text);
}

void CDvCSODoc::ShowStatus(const CString& text)
{
    m_status = text;
    ShowDocumentStatus(this, text);
}

void CDvCSODoc::CloseViews()
{
    if (GetFirstViewPosition())
        CloseDocumentViews(this);
    else
        OnCloseDocument();
}

void CDvCSODoc::OnErrorEnd(int error)
{
    FormatReply();
    UpdateAllViews(nullptr, 0);
    ShowStatus(ErrorEndText(m_status, WinSockErrorText(error)));
}

void CDvCSOView::OnInitialUpdate() { GetEditCtrl().SetReadOnly(TRUE); }

void CDvCSOView::OnUpdate(CView*, LPARAM, CObject*)
{
    CDvCSODoc* doc = static_cast<CDvCSODoc*>(GetDocument());
    if (!doc || doc->GetText().IsEmpty())
        return;
    doc->ShowStatus(ShowEditText(*this, doc->GetText(), doc->IsRawReplyFull() != FALSE));
}
