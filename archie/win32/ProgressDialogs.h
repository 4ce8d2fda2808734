// The modeless progress dialogs over the main window: each keeps the main window
// disabled while it is open, animates its frames in control 1005 on a timer and is made
// by its constructor and destroyed by its creator. "Query in Progress" (107) shows the
// server's queue position, service time and time-out as the request layer posts them and
// the elapsed time, and its Stop cancels the query; CExpandProgressDlg words it for a
// directory listing; "File Transfer in Progress" (13002) stops a transfer.
#pragma once
#include <ctime>

#include "Animation.h"
#include "archie/ArchieQuery.h"
#include "platform/classlib/win32/ClassLib.h"

enum { QUERY_PROGRESS_TIMER = 26985, TRANSFER_PROGRESS_TIMER = 26984 };

class CProgressDialog : public CDialog {
public:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

    CAnimation m_animation;

protected:
    CProgressDialog(const UINT* frames, int frameCount, UINT timer, UINT interval);
    // Each tick after the next frame.
    virtual void OnTick() {}
    DECLARE_MESSAGE_MAP()

private:
    void DrawFrame(bool next);
    const UINT* m_frames;
    int m_frameCount;
    UINT m_timer;
    UINT m_interval;
};

class CQueryProgressDlg : public CProgressDialog {
public:
    CQueryProgressDlg(CArchieQuery* query, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    void OnCancel() override;   // Esc stops, as the button does
    LRESULT OnQueryProgress(WPARAM wParam, LPARAM lParam);
    void OnStop();

    int m_stopped = 0;
    CArchieQuery* m_query;
    time_t m_start = 0;

protected:
    void OnTick() override;
    DECLARE_MESSAGE_MAP()
};

class CExpandProgressDlg : public CQueryProgressDlg {
public:
    CExpandProgressDlg(CArchieQuery* query, CWnd* pParentWnd);
};

class CTransferProgressDlg : public CProgressDialog {
public:
    // abort ends the transfer under way (the transfer library's abort).
    CTransferProgressDlg(CWnd* pParentWnd, short(__stdcall* abort)());

    void OnCancel() override;   // Esc stops, as the button does
    void OnStopTransfer();

    int m_cancelled = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    short(__stdcall* m_abort)();
};
