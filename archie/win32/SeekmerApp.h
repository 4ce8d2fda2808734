// CSeekmerApp: the archie program's application. It keeps the settings and histories of
// its INI file, the busy state that lets one search, listing or download run at a time,
// and handles the program's commands; the frame closes through it.
#pragma once
#include "archie/BusyState.h"
#include "archie/SeekmerSettings.h"
#include "ProgressDialogs.h"
#include "suite/framework/win32/SuiteApp.h"

class CSeekmerView;
class CMainFrame;

class CSeekmerApp : public CSuiteApp {
    DECLARE_DYNAMIC(CSeekmerApp)
public:
    CSeekmerApp();

    BOOL InitInstance() override;
    void LoadSettings();
    void SaveSettings();
    void AddToHistory(CArchieQuery* query);
    // The close and Windows' end: what runs is cancelled, results are no longer shown.
    void CancelAll();
    // WinSock for one query's wait.
    void StartNetwork();
    void StopNetwork();

    CSeekmerView* GetView() const;
    CMainFrame* GetFrame() const;

    void OnSearch();
    void OnDownload();
    void OnClearResults();
    void OnFtpSetup();
    void OnAsciiMode();
    void OnBinaryMode();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomToggle();
    void OnModeToggle();
    void OnExit();
    void OnStopSearch();
    void OnCancelDownload();
    void OnAppAbout();
    void OnHelpTopicSearch();
    void OnHelpGettingStarted();
    void OnHelpOnHelp();
    void OnUpdateCommand(CCmdUI* pCmdUI);

    CQueryHistoryList m_queryHistory;
    CStringList m_serverNames;
    CArchieQuery* m_currentQuery;
    SeekmerSettings m_settings;   // [FTP]
    int m_currentTransferType;
    int m_zoomState;
    int m_zoomed;
    SeekmerBusy m_busy;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void SetTransferType(int type);
};

CSeekmerApp* GetSeekmerApp();

// A run's progress dialog over the main window (the listing's wording when expand), its
// query the application's current one meanwhile, and the run's WinSock use.
class CSeekmerRunHost : public QueryRunHost {
public:
    CSeekmerRunHost(CSeekmerApp& app, bool expand) : m_app(app), m_expand(expand) {}
    ~CSeekmerRunHost() override;
    CSeekmerRunHost(const CSeekmerRunHost&) = delete;
    CSeekmerRunHost& operator=(const CSeekmerRunHost&) = delete;
    void* OpenProgress(CArchieQuery& query) override;
    int CloseProgress() override;
    void StartNetwork() override { m_app.StartNetwork(); }
    void StopNetwork() override { m_app.StopNetwork(); }

private:
    CSeekmerApp& m_app;
    bool m_expand;
    CQueryProgressDlg* m_dialog = nullptr;
};
