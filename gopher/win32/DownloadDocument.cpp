// The download window: its document, which writes what a download connection receives
// into the item's file, and its form with the file name and the byte count.
#include "DownloadDocument.h"

#include "DelvaneApp.h"
#include "DelvaneDoc.h"
#include "DelvaneIds.h"
#include "GopherConnection.h"
#include "GopherStrings.h"
#include "MainFrame.h"
#include "ViewTexts.h"
#include "ViewerExec.h"
#include "ViewerItem.h"
#include "platform/classlib/core/CFileException.h"
#include "platform/ctl3d/Ctl3d.h"
#include "platform/win32/Presenter.h"

// Saves an incoming gopher item to a local file and shows its name and byte count in a form.
// LoadItem creates the file and hands the item to the connection, which then feeds WriteChunk and
// finishes through OnDownloadEnd or OnErrorEnd. A non-null m_pFile marks the file as partial: it
// is cleared on completion, so later clean-up leaves a finished file alone, while closing, failing
// or destroying the document earlier removes it. The form reads the count back from the document
// on each view update.
IMPLEMENT_DYNCREATE(CDvDloadDoc, CDocument)
IMPLEMENT_DYNCREATE(CDvDload, CFormView)

BEGIN_MESSAGE_MAP(CDvDload, CFormView)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

CString ExceptionText(CException* e)
{
    char text[300] = "";
    e->GetErrorMessage(text, sizeof text);
    return text;
}

// The main window's status line.
void ShowMainStatus(const CString& text)
{
    CWnd* main = AfxGetMainWnd();
    // The cast below holds only for a CMainFrame, and the main window may be absent or already
    // destroyed; in those cases the text is dropped.
    if (main && main->m_hWnd && main->IsKindOf(RUNTIME_CLASS(CMainFrame)))
        static_cast<CMainFrame*>(main)->ShowMessageText(text);
}

}  // namespace

CDvDloadDoc::CDvDloadDoc() : m_pFile(nullptr), m_count(0) {}

// m_connection is still alive in the destructor's body, so the partial file's name can still be
// read from its item.
CDvDloadDoc::~CDvDloadDoc() { DropPartialFile(); }

BOOL CDvDloadDoc::LoadItem(CGopherItem* item)
{
    if (!CDocument::OnNewDocument() || !item)
        return FALSE;
    CFile* file = new CFile;
    CFileException error;
    // Opened before the item is handed over, so a FALSE return leaves the item with the caller.
    // modeCreate empties an existing file of that name.
    if (!file->Open(item->GetFileName(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
        delete file;
        return FALSE;
    }
    m_pFile = file;
    m_count = 0;
    m_connection.SetItem(item);
    m_connection.SetOwner(this);
    return TRUE;
}

CString CDvDloadDoc::GetFileName() const
{
    CGopherItem* item = m_connection.GetItem();
    return item ? item->GetFileName() : CString();
}

CString CDvDloadDoc::FormatCount() const
{
    CString text;
    text.Format("%lu", m_count);
    return text;
}

BOOL CDvDloadDoc::WriteChunk(const CString& chunk)
{
    if (!m_pFile)
        return FALSE;
    try {
        m_pFile->Write(static_cast<const char*>(chunk), static_cast<UINT>(chunk.GetLength()));
    } catch (CFileException* e) {
        m_writeError = ExceptionText(e);
        e->Delete();
        return FALSE;
    }
    // Counted only after the write succeeded: chunks of 1000 and 460 bytes show 1460, and a failed
    // chunk adds nothing.
    AddCount(static_cast<unsigned long>(chunk.GetLength()));
    return TRUE;
}

BOOL CDvDloadDoc::DropPartialFile()
{
    if (!m_pFile)
        return TRUE;
    m_pFile->Abort();   // closes without throwing
    delete m_pFile;
    m_pFile = nullptr;
    CString path = GetFileName();
    if (path.IsEmpty())
        return TRUE;
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        e->Delete();
        // A failed removal still counts as success when the file's attributes cannot be read, as
        // when it is already gone.
        return ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
    }
    return TRUE;
}

void CDvDloadDoc::OnDownloadEnd()
{
    if (!m_pFile)
        return;
    try {
        m_pFile->Close();
    } catch (CFileException* e) {
        // The last bytes never reached the disk: as a failed write.
        m_writeError = ExceptionText(e);
        e->Delete();
        // m_pFile is still set here, so OnErrorEnd drops the file; error 0 makes it show
        // m_writeError instead of a socket text.
        OnErrorEnd(0);
        return;
    }
    delete m_pFile;
    m_pFile = nullptr;
    UpdateAllViews(nullptr, 0);
    AfxMessageBeep(0xFFFFFFFF);
    CString done = DownloadCompletedText(GetFileName(), m_count);
    ShowStatus(done);
    ShowMainStatus(done);

    CGopherItem* item = m_connection.GetItem();
    CGopherViewerItem viewer(item ? item->GetType() : '9');
    if (viewer.GetRunViewer() && !viewer.GetProg().IsEmpty()) {
        CDelvaneApp* app = GetDelvaneApp();
        UINT result = app ? app->RunProgram(ViewerCommandLine(viewer.GetProg(), viewer.GetPar(), GetFileName()))
                          : ::WinExec(ViewerCommandLine(viewer.GetProg(), viewer.GetPar(), GetFileName()), SW_SHOWNORMAL);
        // WinExec reports failure with values below 32, so 31 brings up the error box and 32
        // counts as started.
        if (result >= 32) {
            ShowStatus(GopherString(IDS_GOPHER_VIEWER_LOADING));
        } else {
            ShowViewerExecError(result);
            ShowStatus(GopherString(IDS_GOPHER_VIEWER_FAILED));
        }
    }
    CloseViews();
}

void CDvDloadDoc::OnErrorEnd(int error)
{
    CString path = GetFileName();
    CString reason = error ? WinSockErrorText(error) : m_writeError;
    BOOL dropped = DropPartialFile();
    CWnd* main = AfxGetMainWnd();
    Present_MessageBox(main ? main->m_hWnd : nullptr, path + "\r\n" + reason, GopherString(IDS_GOPHER_ERROR),
                       MB_TASKMODAL | MB_ICONSTOP);
    if (!dropped)
        ShowMainStatus(CString(GopherString(IDS_GOPHER_ERROR)) + ": " + path);
    CloseViews();
}

void CDvDloadDoc::ShowStatus(const CString& text) { ShowDocumentStatus(this, text); }

void CDvDloadDoc::CloseViews() { CloseDocumentViews(this); }

void CDvDloadDoc::OnCloseDocument()
{
    // Open is still on the stack, waiting for the lookup. Deleting the document now would destroy
    // the connection under it, so only the lookup is cancelled.
    if (m_connection.IsResolving()) {
        m_connection.CancelLookup();
        return;
    }
    // With this flag the base call at the end deletes the document, so stopping the transfer and
    // dropping the file must come before it.
    m_bAutoDelete = TRUE;
    m_connection.Stop();
    if (!DropPartialFile())
        ShowMainStatus(CString(GopherString(IDS_GOPHER_ERROR)) + ": " + GetFileName());
    CDocument::OnCloseDocument();
}

CDvDload::CDvDload() : CFormView(IDD_DOWNLOAD) {}

void CDvDload::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DOWNLOAD_FILE, m_fileText);
    DDX_Text(pDX, IDC_DOWNLOAD_BYTES, m_byteText);
}

void CDvDload::OnInitialUpdate()
{
    Ctl3dSubclassDlg(m_hWnd, CTL3D_ALL);
    CDvDloadDoc* doc = static_cast<CDvDloadDoc*>(GetDocument());
    if (doc) {
        doc->ResetCount();
        m_byteText = doc->FormatCount();
        m_fileText = doc->GetFileName().Left(80);
    }
    UpdateData(FALSE);
}

void CDvDload::OnUpdate(CView*, LPARAM, CObject*)
{
    // The largest 32-bit count, 4294967295, has ten digits, so the cut at 12 loses none.
    if (CDvDloadDoc* doc = static_cast<CDvDloadDoc*>(GetDocument()))
        m_byteText = doc->FormatCount().Left(12);
    if (m_hWnd)
        UpdateData(FALSE);
}

void CDvDload::OnHelp() { AfxGetApp()->WinHelp(HELPCTX_DOWNLOAD, HELP_CONTEXT); }

void CDvDload::OnCancel()
{
    if (CDvDloadDoc* doc = static_cast<CDvDloadDoc*>(GetDocument()))
        doc->CloseViews();
}
