// The archie application: start-up, settings, histories, the busy state and the commands.
#include "SeekmerApp.h"

#include <cstdlib>

#include "archie/SeekmerStrings.h"
#include "archie/lib/pfs/ardp.h"
#include "archie/lib/pfs/pfs.h"
#include "Download.h"
#include "FtpDialogs.h"
#include "MainFrame.h"
#include "platform/tallowin/Tallowin.h"
#include "platform/win32/Presenter.h"
#include "platform/winsock11/winsock11.h"
#include "SeekmerIds.h"
#include "suite/framework/win32/TestLog.h"
#include "SeekmerView.h"
#include "suite/framework/win32/SuiteAboutDlg.h"

// Starts the program, keeps its settings and histories, and carries out its commands. A search or
// download first asks the shared busy state for leave, then marks its beginning and end there, and
// the command updates derive menu and button states from the same object. A search takes its query
// from the view, records it in the history and runs it with a CSeekmerRunHost, which supplies the
// progress dialog and WinSock. The window may be closed while a query runs, so the outcome is
// shown only after checking that the window is still there.
IMPLEMENT_DYNAMIC(CSeekmerApp, CSuiteApp)

BEGIN_MESSAGE_MAP(CSeekmerApp, CSuiteApp)
    ON_COMMAND(ID_ARCHIE_SEARCH, OnSearch)
    ON_COMMAND(ID_ARCHIE_DOWNLOAD, OnDownload)
    ON_COMMAND(ID_ARCHIE_CLEAR, OnClearResults)
    ON_COMMAND(ID_ARCHIE_FTP_SETUP, OnFtpSetup)
    ON_COMMAND(ID_ARCHIE_ASCII, OnAsciiMode)
    ON_COMMAND(ID_ARCHIE_BINARY, OnBinaryMode)
    ON_COMMAND(ID_ARCHIE_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ARCHIE_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_ARCHIE_ZOOM_TOGGLE, OnZoomToggle)
    ON_COMMAND(ID_ARCHIE_MODE_TOGGLE, OnModeToggle)
    ON_COMMAND(ID_ARCHIE_EXIT, OnExit)
    ON_COMMAND(ID_ARCHIE_STOP, OnStopSearch)
    ON_COMMAND(ID_ARCHIE_CANCEL_DOWNLOAD, OnCancelDownload)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_ARCHIE_TOPIC_SEARCH, OnHelpTopicSearch)
    ON_COMMAND(ID_ARCHIE_GETTING_STARTED, OnHelpGettingStarted)
    ON_COMMAND(ID_ARCHIE_HELP_ON_HELP, OnHelpOnHelp)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_SEARCH, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_STOP, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_DOWNLOAD, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_CANCEL_DOWNLOAD, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_CLEAR, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_ASCII, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_BINARY, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_ZOOM_IN, OnUpdateCommand)
    ON_UPDATE_COMMAND_UI(ID_ARCHIE_ZOOM_OUT, OnUpdateCommand)
END_MESSAGE_MAP()

CSeekmerApp* GetSeekmerApp()
{
    // Null when there is no application object yet or it is of another class, so callers have to
    // test the result.
    CWinApp* app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CSeekmerApp)) ? static_cast<CSeekmerApp*>(app) : nullptr;
}

namespace {

// Tests only: TARNWELL_ARDP_TIMEOUT (seconds) is the whole wait for a silent server.
void ReadTestTimeout()
{
    char text[16];
    DWORD n = ::GetEnvironmentVariableA("TARNWELL_ARDP_TIMEOUT", text, sizeof text);
    // The call returns 0 for a missing variable and the size needed when the buffer is too small,
    // so only texts of 1 to 15 characters are read. Text that is no number gives 0 and leaves the
    // defaults alone.
    int seconds = n > 0 && n < sizeof text ? std::atoi(text) : 0;
    if (seconds > 0) {
        ardp_default_timeout = seconds;
        // Without retries the one timeout is the whole wait: "30" means 30 seconds in all.
        ardp_default_retries = 0;
    }
}

bool MainWindowGone(const CSeekmerApp& app)
{
    // Asked after a run, when the close may already have been handled: the flag covers a close in
    // progress, the other tests a window that is gone.
    return app.m_busy.closing || !app.m_pMainWnd || !::IsWindow(app.m_pMainWnd->m_hWnd);
}

}  // namespace

CSeekmerApp::CSeekmerApp()
    : CSuiteApp(IDS_SEEKMER_PRODUCT), m_currentQuery(nullptr), m_currentTransferType(TRANSFER_BINARY),
      m_zoomState(ZOOM_FORM), m_zoomed(0)
{
}

BOOL CSeekmerApp::InitInstance()
{
    WSADATA data;
    // WinSock counts its start-ups, so the pair made by StartNetwork and StopNetwork for a single
    // run leaves this one in force.
    if (ws11::WSAStartup(MAKEWORD(1, 1), &data) != 0) {
        ws11::WSACleanup();
        return FALSE;
    }
    CSuiteApp::InitInstance();
    InstallTestLog("TARNWELL_SEEKMER_LOG");
    ReadTestTimeout();
    ApplyBusyEvent(m_busy, BusyEvent::StartUp);
    // Must come before OnFileNew, which creates the view: its OnInitialUpdate fills the form from
    // these histories.
    LoadSettings();

    AddDocTemplate(new CSingleDocTemplate(IDR_SEEKMER, RUNTIME_CLASS(CSeekmerDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CSeekmerView)));
    OnFileNew();
    if (!m_pMainWnd)
        return FALSE;
    m_pMainWnd->SetWindowText(m_strProductTitle);
    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CSeekmerApp::LoadSettings()
{
    LoadSeekmerSettings(m_settings, m_queryHistory, m_serverNames, m_pszProfileName);
    // The session's transfer type starts from the saved one. The mode commands change only the
    // session's, and SaveSettings writes m_settings, so a type picked with them is not saved.
    m_currentTransferType = m_settings.transferType;
}

void CSeekmerApp::SaveSettings()
{
    SaveSeekmerSettings(m_settings, m_queryHistory, m_serverNames, m_pszProfileName);
}

// Runs before the search itself, so a query that later fails is in the history too. The view's
// combo keeps the pointer as item data, so the query must outlive that entry.
void CSeekmerApp::AddToHistory(CArchieQuery* query)
{
    m_queryHistory.AddQuery(query);
    AddUniqueString(query->m_server, m_serverNames);
    if (CSeekmerView* view = GetView()) {
        view->PromoteQuery(query);
        view->PromoteString(IDC_FORM_SERVER, query->m_server);
    }
}

void CSeekmerApp::CancelAll()
{
    // The busy state is told first, so that the code which resumes when the cancelled run returns
    // already finds the new state.
    ApplyBusyEvent(m_busy, BusyEvent::CancelAll);
    // Set only while a search or listing runs; the transfer below is aborted without such a test.
    if (m_currentQuery)
        m_currentQuery->Cancel();
    TallowinAbortTransfer();
}

void CSeekmerApp::StartNetwork()
{
    WSADATA data;
    ws11::WSAStartup(MAKEWORD(1, 1), &data);
}

void CSeekmerApp::StopNetwork() { ws11::WSACleanup(); }

CMainFrame* CSeekmerApp::GetFrame() const
{
    return m_pMainWnd && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(m_pMainWnd)
                                                                          : nullptr;
}

CSeekmerView* CSeekmerApp::GetView() const
{
    CMainFrame* frame = GetFrame();
    // The frame object can still exist when its window is gone, so the handle is tested before the
    // active view is asked for.
    CView* view = frame && frame->m_hWnd ? frame->GetActiveView() : nullptr;
    return view && view->IsKindOf(RUNTIME_CLASS(CSeekmerView)) ? static_cast<CSeekmerView*>(view) : nullptr;
}

void CSeekmerApp::OnSearch()
{
    if (!CanSearch(m_busy)) {
        AfxMessageBeep(0);
        return;
    }
    CSeekmerView* view = GetView();
    if (!view)
        return;
    // Marked before the form is read, because FormToQuery may put up a message box, and commands
    // can arrive while that is open.
    ApplyBusyEvent(m_busy, BusyEvent::SearchBegin);
    view->EnableEnter(FALSE);
    // Null means the form was refused and the user already told; control then falls through to
    // SearchEnd, which keeps the events paired.
    if (CArchieQuery* query = view->FormToQuery()) {
        AddToHistory(query);
        m_currentQuery = query;
        ApplyBusyEvent(m_busy, BusyEvent::OperationBegin);
        int ran;
        {
            CSeekmerRunHost host(*this, false);
            ran = query->Run(host);
        }
        m_currentQuery = nullptr;
        ApplyBusyEvent(m_busy, BusyEvent::OperationEnd);
        // Nothing is shown if the run did not complete or the window closed meanwhile; the message
        // boxes below need it as their owner.
        if (ran == 0 && !MainWindowGone(*this)) {
            int result = query->GetRequest()->result;
            HWND owner = m_pMainWnd->m_hWnd;
            if (result == 0) {
                if (query->GetMatchCount() == 0) {
                    AfxMessageBeep(MB_ICONINFORMATION);
                    Present_MessageBox(owner, "Search string not found", "Status", MB_OK | MB_ICONINFORMATION);
                } else {
                    view->ShowResults(*query);
                    AppendTestLog(CString("results ") + SearchHeaderText(*query));
                }
            } else if (!query->m_stopped) {
                AfxMessageBeep(MB_ICONEXCLAMATION);
                // Negative results have no text of their own and share that of 255: -1 asks for
                // 255, while 42 asks for 42.
                Present_MessageBox(owner, pf_error_text(result < 0 ? 255 : result), "Archie Search Error",
                                   MB_OK | MB_ICONEXCLAMATION);
            }
        }
    }
    ApplyBusyEvent(m_busy, BusyEvent::SearchEnd);
    view->EnableEnter(TRUE);
}

void CSeekmerApp::OnDownload()
{
    if (!CanDownload(m_busy)) {
        AfxMessageBeep(0);
        return;
    }
    CSeekmerView* view = GetView();
    if (!view)
        return;
    ApplyBusyEvent(m_busy, BusyEvent::DownloadBegin);
    view->EnableEnter(FALSE);
    // With no line selected nothing is fetched, yet DownloadEnd below still follows DownloadBegin.
    if (CResultNode* node = view->m_results.GetSelectedNode()) {
        DownloadSettings settings;
        settings.directory = m_settings.downloadDirectory;
        settings.promptToRename = m_settings.promptToRename;
        // The session's type, which the mode commands may have changed since the settings were
        // loaded.
        settings.transferType = m_currentTransferType;
        FetchFile(*node, settings, m_pMainWnd, m_busy);
    }
    ApplyBusyEvent(m_busy, BusyEvent::DownloadEnd);
    view->EnableEnter(TRUE);
}

void CSeekmerApp::OnClearResults()
{
    CSeekmerView* view = GetView();
    if (!view)
        return;
    AfxMessageBeep(MB_ICONASTERISK);
    if (Present_MessageBox(m_pMainWnd->m_hWnd, "Are you sure you want to clear the Search Results list box?",
                           "Confirm Clear Search Results", MB_YESNO | MB_ICONQUESTION) == IDYES)
        view->m_results.Clear();
}

void CSeekmerApp::OnFtpSetup()
{
    CFtpSetupDlg setup(m_pMainWnd);
    setup.m_downloadDirectory = m_settings.downloadDirectory;
    setup.m_promptToRename = m_settings.promptToRename;
    // The dialog starts from the saved type, not the session's. OK therefore resets the session as
    // well: with binary saved and ASCII picked by command, confirming an untouched dialog goes
    // back to binary.
    setup.SetTransferType(m_settings.transferType);
    if (setup.DoModal() != IDOK)
        return;
    m_settings.downloadDirectory = setup.m_downloadDirectory;
    m_settings.promptToRename = setup.m_promptToRename ? 1 : 0;
    m_settings.transferType = setup.GetTransferType();
    SetTransferType(m_settings.transferType);
}

// All changes of the session's type after loading go through here, so that the frame's mode button
// follows.
void CSeekmerApp::SetTransferType(int type)
{
    m_currentTransferType = type;
    if (CMainFrame* frame = GetFrame())
        frame->SetModeButton(type);
}

void CSeekmerApp::OnAsciiMode() { SetTransferType(TRANSFER_ASCII); }

void CSeekmerApp::OnBinaryMode() { SetTransferType(TRANSFER_BINARY); }

void CSeekmerApp::OnModeToggle()
{
    SetTransferType(m_currentTransferType == TRANSFER_BINARY ? TRANSFER_ASCII : TRANSFER_BINARY);
}

void CSeekmerApp::OnZoomIn()
{
    // m_zoomState decides what the toggle does next and m_zoomed feeds the command states, so both
    // zoom handlers have to set the two together.
    m_zoomState = ZOOM_RESULTS;
    if (CMainFrame* frame = GetFrame())
        frame->SetZoomButton(1);
    if (CSeekmerView* view = GetView())
        view->ZoomIn();
    m_zoomed = 1;
}

void CSeekmerApp::OnZoomOut()
{
    m_zoomState = ZOOM_FORM;
    if (CMainFrame* frame = GetFrame())
        frame->SetZoomButton(0);
    if (CSeekmerView* view = GetView())
        view->ZoomOut();
    m_zoomed = 0;
}

void CSeekmerApp::OnZoomToggle()
{
    if (m_zoomState == ZOOM_FORM)
        OnZoomIn();
    else
        OnZoomOut();
}

void CSeekmerApp::OnExit()
{
    // Posted rather than sent, so this command handler has returned before the window starts to
    // close.
    if (m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
}

void CSeekmerApp::OnStopSearch() { ApplyBusyEvent(m_busy, BusyEvent::StopCommand); }

void CSeekmerApp::OnCancelDownload() { TallowinAbortTransfer(); }

void CSeekmerApp::OnAppAbout()
{
    CSuiteAboutDlg about(STR_SEEKMER_PRODUCT, m_strVersionText, IDR_SEEKMER, m_pMainWnd);
    about.DoModal();
}

void CSeekmerApp::OnHelpTopicSearch() { OnHelpSearch(); }

void CSeekmerApp::OnHelpGettingStarted() { WinHelp(HELPCTX_GETTING_STARTED, HELP_CONTEXT); }

void CSeekmerApp::OnHelpOnHelp() { WinHelp(0, HELP_HELPONHELP); }

void CSeekmerApp::OnUpdateCommand(CCmdUI* pCmdUI)
{
    CSeekmerView* view = GetView();
    // The list is asked only once it has its window: the view exists before OnInitialUpdate
    // attaches the control.
    bool selection = view && view->m_results.m_hWnd && view->m_results.GetCurSel() != LB_ERR;
    bool lines = view && view->m_results.m_hWnd && view->m_results.GetCount() > 0;
    // All states are worked out from the same inputs on each call, and the switch picks the one
    // for the command being updated.
    SeekmerCommandStates s = CommandStates(m_busy, selection, lines, m_currentTransferType, m_zoomed);
    switch (pCmdUI->m_nID) {
    case ID_ARCHIE_SEARCH: pCmdUI->Enable(s.search); break;
    case ID_ARCHIE_STOP: pCmdUI->Enable(s.stop); break;
    case ID_ARCHIE_DOWNLOAD: pCmdUI->Enable(s.download); break;
    case ID_ARCHIE_CANCEL_DOWNLOAD: pCmdUI->Enable(s.cancelDownload); break;
    case ID_ARCHIE_CLEAR: pCmdUI->Enable(s.clear); break;
    case ID_ARCHIE_ASCII: pCmdUI->SetRadio(s.asciiChecked); break;
    case ID_ARCHIE_BINARY: pCmdUI->SetRadio(s.binaryChecked); break;
    case ID_ARCHIE_ZOOM_IN: pCmdUI->SetRadio(s.zoomInChecked); break;
    case ID_ARCHIE_ZOOM_OUT: pCmdUI->SetRadio(s.zoomOutChecked); break;
    default: break;
    }
}

CSeekmerRunHost::~CSeekmerRunHost()
{
    // Only for a run that ended without CloseProgress, which clears the pointer. The window is
    // destroyed while the object is still whole, so that its own OnDestroy handler can run.
    if (m_dialog) {
        m_dialog->DestroyWindow();
        delete m_dialog;
    }
}

void* CSeekmerRunHost::OpenProgress(CArchieQuery& query)
{
    // OnSearch has already set this, but a directory listing has not; setting it here lets
    // CancelAll reach the listing's query too.
    m_app.m_currentQuery = &query;
    if (m_expand)
        m_dialog = new CExpandProgressDlg(&query, m_app.m_pMainWnd);
    else
        m_dialog = new CQueryProgressDlg(&query, m_app.m_pMainWnd);
    // The dialog's constructor has created the window, so the handle is ready for the progress
    // messages.
    return m_dialog->m_hWnd;
}

int CSeekmerRunHost::CloseProgress()
{
    m_app.m_currentQuery = nullptr;
    if (!m_dialog)
        return 0;
    // Read before the dialog is deleted; it tells the run whether the user pressed Stop. Without a
    // dialog the answer is 0.
    int stopped = m_dialog->m_stopped;
    m_dialog->DestroyWindow();
    delete m_dialog;
    m_dialog = nullptr;
    return stopped;
}
