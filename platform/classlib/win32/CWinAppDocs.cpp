// The application's part in documents: its templates, File New and Open, Print Setup and
// the default printer, Exit, and the help commands it passes to the main frame.
#include "CWinApp.h"

#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CommonDialogs.h"
#include "MessageMap.h"
#include "StandardIds.h"

// Turns document, printer and help commands into calls on the templates, the common dialogs and
// the main frame. m_templateList holds the templates in the order they were added: New uses its
// head, Open chooses by extension, and saving and closing walk the list. The two printer blocks
// are global memory handles that stay with the application between dialogs, so each handler copies
// them out of the dialog before it calls ReleaseBlocks. This map routes only Exit; a program's own
// map has to name the other handlers.
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void CWinApp::DeleteDocTemplates()
{
    // RemoveHead comes before the delete, so the list does not hold a template that is being
    // destroyed.
    while (!m_templateList.IsEmpty())
        delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    // Nulled so that a second call frees nothing twice.
    m_hDevMode = m_hDevNames = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The destructor deletes each list entry, so a template listed twice would be deleted twice.
    if (!pTemplate || m_templateList.Find(pTemplate))
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(rPosition));
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (m_templateList.IsEmpty()) {
        AfxReportCannotCreateDocument();
        return nullptr;
    }
    CDocTemplate* chosen = static_cast<CDocTemplate*>(m_templateList.GetHead());
    // A null name becomes an empty one with no extension; the loop is then skipped and the first
    // template stays chosen.
    CString name = lpszFileName ? lpszFileName : "";
    int dot = name.ReverseFind('.');
    // Mid keeps the dot: REPORT.TXT gives .TXT, which matches a filter extension of .txt but not
    // one of txt.
    CString ext = dot >= 0 ? name.Mid(dot) : CString();
    for (POSITION pos = m_templateList.GetHeadPosition(); pos && !ext.IsEmpty();) {
        CDocTemplate* t = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        CString filterExt;
        if (t->GetDocString(filterExt, CDocTemplate::filterExt) && !filterExt.IsEmpty() &&
            filterExt.CompareNoCase(ext) == 0) {
            chosen = t;
            break;
        }
    }
    return chosen->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first template that refuses; the ones after it are not asked.
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
        if (!static_cast<CDocTemplate*>(m_templateList.GetNext(pos))->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
        static_cast<CDocTemplate*>(m_templateList.GetNext(pos))->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    if (m_templateList.IsEmpty()) {
        AfxReportCannotCreateDocument();
        return;
    }
    // The first template makes the new document; there is no list of kinds to choose from.
    static_cast<CDocTemplate*>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // Built as description and pattern pairs, closed by a double bar. A template with Text and
    // .txt gives Text|*.txt|All Files (*.*)|*.*||. Templates lacking either string are left out.
    CString filter;
    for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
        CDocTemplate* t = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        CString name, ext;
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt) &&
            !name.IsEmpty() && !ext.IsEmpty())
            filter += name + "|*" + ext + "|";
    }
    filter += "All Files (*.*)|*.*||";
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter);
    if (dlg.DoModal() != IDOK)
        return;
    // Goes through the virtual function, so the extension picks the template and an override sees
    // the file too.
    OpenDocumentFile(dlg.GetPathName());
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dlg(TRUE);
    // The dialog starts from the current printer choice. It may free or move these blocks, so the
    // old handle values must not be used after DoModal.
    dlg.m_pd.hDevMode = m_hDevMode;
    dlg.m_pd.hDevNames = m_hDevNames;
    INT_PTR r = dlg.DoModal();
    // The dialog may have replaced the blocks; ours are whatever it leaves.
    m_hDevMode = dlg.m_pd.hDevMode;
    m_hDevNames = dlg.m_pd.hDevNames;
    dlg.ReleaseBlocks();
    (void)r;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg)
{
    // m_hDevNames marks whether the defaults have been fetched; later calls reuse the stored
    // blocks, including a choice made in Print Setup.
    if (!m_hDevNames) {
        CPrintDialog dlg(FALSE);
        if (!dlg.GetDefaults())
            return FALSE;
        m_hDevMode = dlg.m_pd.hDevMode;
        m_hDevNames = dlg.m_pd.hDevNames;
        dlg.ReleaseBlocks();
    }
    if (pPrintDlg) {
        // The caller receives the same handles, not copies, and must not free them.
        pPrintDlg->hDevMode = m_hDevMode;
        pPrintDlg->hDevNames = m_hDevNames;
    }
    return TRUE;
}

// Sends WM_CLOSE instead of destroying the window, so the window's own close handling runs and can
// still refuse.
void CWinApp::OnAppExit()
{
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

namespace {

// The IsKindOf test is what makes the cast valid; null when the main window is missing, not yet
// created or no frame.
CFrameWnd* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
}

}  // namespace

void CWinApp::OnHelp()
{
    if (CFrameWnd* frame = MainFrame())
        frame->OnHelp();
    else
        WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }

void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }

void CWinApp::OnContextHelp()
{
    if (CFrameWnd* frame = MainFrame())
        frame->OnContextHelp();
}
