// CQueryProgressDlg: the modeless "Query in Progress" dialog over the main window while a
// search runs: it keeps the main window disabled, animates, shows the server's queue
// position, service time and time-out as the request layer posts them and the elapsed
// time, and its Stop button cancels the query. CExpandProgressDlg words it for a
// directory listing. Both are made by their constructors and destroyed by their creator.
#pragma once
#include <ctime>

#include "Animation.h"
#include "archie/ArchieQuery.h"
#include "platform/classlib/win32/ClassLib.h"

class CQueryProgressDlg : public CDialog {
public:
    CQueryProgressDlg(CArchieQuery* query, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    void OnCancel() override;   // Esc stops, as the button does
    void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnQueryProgress(WPARAM wParam, LPARAM lParam);
    void OnStop();
    void OnDestroy();

    int m_stopped = 0;
    CArchieQuery* m_query;
    time_t m_start = 0;
    CAnimation m_animation;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DrawFrame(bool next);
};

class CExpandProgressDlg : public CQueryProgressDlg {
public:
    CExpandProgressDlg(CArchieQuery* query, CWnd* pParentWnd);
};

enum { QUERY_PROGRESS_TIMER = 26985 };
