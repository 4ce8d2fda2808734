// The news application's start-up, status texts and About.
#include "NewsApp.h"

#include "ArtTextView.h"
#include "GroupView.h"
#include "NewsDialogs.h"
#include "PaneFrames.h"
#include "NewsProfile.h"
#include "PelmoDoc.h"
#include "PelmoTestLog.h"
#include "Posting.h"
#include "resource.h"
#include "ScrivaneFrame.h"
#include "SubscribeDlg.h"
#include "suite/framework/win32/SuiteAboutDlg.h"

// Starts the news program and passes its commands on: copying and printing go to the text pane,
// posting and subscription editing to the shell. InitInstance sets the progress factory and the
// settings file name before OnFileNew creates the document and its window. The factory and the
// shell are file-wide pointers, and each setter returns the previous one so that a caller can put
// it back. Without a shell, posting and subscription editing answer IDCANCEL and PreparePost gives
// null.
IMPLEMENT_DYNAMIC(CNewsApp, CNetApp)

BEGIN_MESSAGE_MAP(CNewsApp, CNetApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_COPY_ARTICLE, OnCopyArticle)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
END_MESSAGE_MAP()

namespace {

// The application's own display shows nothing.
class CSilentProgress : public CNewsProgress {
public:
    void SetCaption(const char* text) override { (void)text; }
    void SetText(const char* text) override { (void)text; }
    void Close() override {}
};

CNewsProgress* MakeSilentProgress(CNntpSession* session, CWnd* parent)
{
    (void)session;
    (void)parent;
    return new CSilentProgress;
}

NewsProgressFactory g_progressFactory = nullptr;
// Not owned: nothing here deletes it, so whoever sets a shell must keep it alive until it is
// replaced.
CNewsShell* g_shell = nullptr;

}  // namespace

// The program's own display: the animated dialog with the session's Cancel.
CNewsProgress* MakeProgressDialog(CNntpSession* session, CWnd* parent) { return new CProgressDlg(session, parent); }

CNewsProgress* CNewsApp::CreateProgress(CNntpSession* session, CWnd* parent)
{
    // Without a factory, or when the factory gives null, the silent display steps in, so a caller
    // always gets an object to write to.
    CNewsProgress* progress = g_progressFactory ? g_progressFactory(session, parent) : nullptr;
    return progress ? progress : MakeSilentProgress(session, parent);
}

NewsProgressFactory CNewsApp::SetProgressFactory(NewsProgressFactory factory)
{
    NewsProgressFactory previous = g_progressFactory;
    g_progressFactory = factory;
    return previous;
}

CNewsApp::CNewsApp() : CNetApp(IDS_PRODUCT_NAME) {}

CNewsApp* GetNewsApp()
{
    CWinApp* app = AfxGetApp();
    // The run-time class check makes the cast valid. The result is null when there is no
    // application object or it is of another class, so callers test it.
    return app && app->IsKindOf(RUNTIME_CLASS(CNewsApp)) ? static_cast<CNewsApp*>(app) : nullptr;
}

BOOL CNewsApp::InitInstance()
{
    BOOL result = CNetApp::InitInstance();
    PelmoTestLog_Install();
    // (Tests that record the sessions' displays keep their own.)
    if (!g_progressFactory)
        g_progressFactory = MakeProgressDialog;
    // Set before OnFileNew, so that the name is in place for settings read while the document and
    // its views come up.
    SetNewsIniFile(m_pszProfileName);
    LoadStdProfileSettings();
    AddDocTemplate(new CSingleDocTemplate(IDR_PELMO, RUNTIME_CLASS(CPelmoDoc), RUNTIME_CLASS(CScrivaneFrame),
                                          RUNTIME_CLASS(CGroupView)));
    OnFileNew();
    // OnFileNew gives no result here, so a missing main window is the sign that it failed; FALSE
    // ends the program.
    if (!m_pMainWnd)
        return FALSE;
    // One tick every 1000 ms. With no callback given, it reaches the main window as WM_TIMER.
    m_pMainWnd->SetTimer(NEWS_TIMER_ID, 1000, nullptr);
    return result;
}

int CNewsApp::ExitInstance() { return CSuiteApp::ExitInstance(); }

void CNewsApp::SetStatusText(const char* text)
{
    // A cast from null gives null, so a text set while there is no main window is simply dropped.
    if (CScrivaneFrame* frame = dynamic_cast<CScrivaneFrame*>(m_pMainWnd))
        frame->SetMessageText(text);
}

void CNewsApp::SetStatusPane(const char* text)
{
    if (CScrivaneFrame* frame = dynamic_cast<CScrivaneFrame*>(m_pMainWnd))
        frame->SetStatusPane(text);
}

CMenu* CNewsApp::GetMainMenu() { return m_pMainWnd ? m_pMainWnd->GetMenu() : nullptr; }

void CNewsApp::OnAppAbout()
{
    CString name;
    name.LoadString(IDS_PRODUCT_NAME);
    CSuiteAboutDlg about(name, "", IDR_PELMO, m_pMainWnd);
    about.DoModal();
}

void CNewsApp::OnEditCopy()
{
    if (CArtTextView* text = FindTextPane())
        text->CopyText(FALSE);
}

void CNewsApp::OnCopyArticle()
{
    if (CArtTextView* text = FindTextPane())
        text->CopyText(TRUE);
}

void CNewsApp::OnFilePrint()
{
    CArtTextView* text = FindTextPane();
    // The main window is needed as well as the text, since it is the parent of the printing
    // dialog.
    if (!text || !m_pMainWnd)
        return;
    // The dialog goes by itself (its Cancel or the job's end); the object stays ours.
    CPrintingDlg dialog(m_pMainWnd);
    PrintEditText(text->GetTextEdit(), "Printing Current Article", &dialog);
}

CNewsShell* CNewsApp::SetShell(CNewsShell* shell)
{
    CNewsShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

CNewsShell* CNewsApp::GetShell() { return g_shell; }

INT_PTR CNewsApp::PostArticle(BOOL followUp, BOOL quote)
{
    // The leading :: picks the free function; without it the name would mean this method.
    return g_shell ? ::PostArticle(*g_shell, followUp, quote) : IDCANCEL;
}

CComposeDlg* CNewsApp::PreparePost(BOOL followUp) { return g_shell ? ::PreparePost(*g_shell, followUp) : nullptr; }

INT_PTR CNewsApp::EditSubscriptions() { return g_shell ? ::EditSubscriptions(*g_shell) : IDCANCEL; }
