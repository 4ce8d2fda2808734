// The search and listing progress dialogs.
#include "QueryProgressDlg.h"

#include "archie/ProgressText.h"
#include "ProgressDialogIds.h"

namespace {
// Shows a running query in a modeless window: a timer steps the animation and the elapsed time,
// posted WM_QUERYPROGRESS messages fill in the server's figures, and Stop or Esc cancels the
// query. The constructor creates the window, so OnInitDialog has disabled the parent and started
// the timer before it returns. OnDestroy undoes both. CExpandProgressDlg changes only the wording.
const UINT kSearchFrames[] = {114, 115, 116, 129, 133, 134, 135, 136, 137, 140, 141, 142};
}  // namespace

BEGIN_MESSAGE_MAP(CQueryProgressDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_QUERYPROGRESS, OnQueryProgress)
    ON_BN_CLICKED(IDC_PROGRESS_STOP, OnStop)
END_MESSAGE_MAP()

CQueryProgressDlg::CQueryProgressDlg(CArchieQuery* query, CWnd* pParentWnd) : m_query(query)
{
    // m_query and the members with defaults are set before this call, so handlers that run during
    // creation find them ready.
    Create(IDD_QUERY_PROGRESS, pParentWnd);
}

BOOL CQueryProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HWND parent = ::GetParent(m_hWnd))
        ::EnableWindow(parent, FALSE);
    if (HWND frame = ::GetDlgItem(m_hWnd, IDC_PROGRESS_FRAME)) {
        RECT client;
        ::GetClientRect(frame, &client);
        // The square leaves a margin inside the control, and the frames are stretched to it once,
        // here.
        RECT square = AnimationSquare(client);
        HDC dc = ::GetDC(frame);
        m_animation.Load(AfxGetResourceHandle(), kSearchFrames, 12, dc, square.left, square.top,
                         square.right - square.left, square.bottom - square.top);
        ::ReleaseDC(frame, dc);
    }
    DrawFrame(false);
    // Four ticks a second take the 12 frames round in 3 seconds.
    SetTimer(QUERY_PROGRESS_TIMER, 250, nullptr);
    m_start = std::time(nullptr);
    return TRUE;
}

// With next false it goes back to frame 0, otherwise on by one; without the control it does
// nothing.
void CQueryProgressDlg::DrawFrame(bool next)
{
    HWND frame = ::GetDlgItem(m_hWnd, IDC_PROGRESS_FRAME);
    if (!frame)
        return;
    HDC dc = ::GetDC(frame);
    if (next)
        m_animation.DrawNext(dc);
    else
        m_animation.Draw(dc, 0);
    ::ReleaseDC(frame, dc);
}

void CQueryProgressDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != QUERY_PROGRESS_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    DrawFrame(true);
    // The difference from m_start stays right even when ticks are late or dropped.
    CString elapsed = FormatElapsed(static_cast<long>(std::time(nullptr) - m_start));
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_ELAPSED, elapsed);
}

LRESULT CQueryProgressDlg::OnQueryProgress(WPARAM, LPARAM lParam)
{
    // ProgressControl turns the kind in the high word into a control id, 0 for none. An lParam of
    // 0x0001000C carries kind 1 and value 12.
    if (int control = ProgressControl(HIWORD(lParam))) {
        CString value;
        value.Format("%u", static_cast<unsigned>(LOWORD(lParam)));
        ::SetDlgItemTextA(m_hWnd, control, value);
    }
    return 0;
}

void CQueryProgressDlg::OnStop()
{
    // Set before Cancel, so code that runs during the cancel already sees the stop.
    m_stopped = 1;
    if (m_query)
        m_query->Cancel();
}

// Leaves the window open: its creator destroys it once the query has returned.
void CQueryProgressDlg::OnCancel() { OnStop(); }

void CQueryProgressDlg::OnDestroy()
{
    // Comes before the window is gone, so that activation can pass to the parent and not to
    // another program.
    if (HWND parent = ::GetParent(m_hWnd)) {
        ::EnableWindow(parent, TRUE);
        ::SetFocus(parent);
    }
    KillTimer(QUERY_PROGRESS_TIMER);
    CDialog::OnDestroy();
}

CExpandProgressDlg::CExpandProgressDlg(CArchieQuery* query, CWnd* pParentWnd) : CQueryProgressDlg(query, pParentWnd)
{
    // Creation may have failed in the base constructor; there are then no controls to reword.
    if (!m_hWnd)
        return;
    ::SetWindowTextA(m_hWnd, "Directory Expansion In Progress");
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_WHAT, "Expanding the directory...");
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_HOW, "Press \"Stop Expansion\" to cancel...");
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_STOP, "Stop Expansion");
}
