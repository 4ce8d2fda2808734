// The text window: its document, which a text connection fills, and its edit view.
#include "TextDocument.h"

#include "DelvaneApp.h"
#include "DelvaneDoc.h"
#include "GopherConnection.h"
#include "TextLimit.h"
#include "ViewTexts.h"

IMPLEMENT_DYNCREATE(CDvTextDoc, CDocument)
IMPLEMENT_DYNCREATE(CDvTextVw, CEditView)

BEGIN_MESSAGE_MAP(CDvTextVw, CEditView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

BOOL CDvTextDoc::LoadItem(CGopherItem* item)
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_connection.SetItem(item);
    m_connection.SetOwner(this);
    return TRUE;
}

void CDvTextDoc::OnCloseDocument()
{
    // As the menu document: a lookup still running below us ends first.
    if (m_connection.IsResolving()) {
        m_connection.CancelLookup();
        return;
    }
    m_bAutoDelete = TRUE;
    m_connection.Stop();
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
    // The control ends lines at CR LF only; the document keeps the bytes as they came
    // (a NUL ends what the control shows).
    CString text(doc->GetText(), doc->GetTextLength());
    GetEditCtrl().SetWindowText(EditControlText(text));
    UpdateStatus(doc->GetTextLength(), GetEditCtrl().GetLineCount());
}

void CDvTextVw::UpdateStatus(int length, int lines)
{
    CString text = TextLoadedText(length, lines, length > kGopherTextLimit - 1);
    if (CDvTextDoc* doc = static_cast<CDvTextDoc*>(GetDocument()))
        doc->ShowStatus(text);
}
