// The progress dialogs.
#include "ProgressDialogs.h"

#include "archie/ProgressText.h"
#include "ProgressDialogIds.h"

namespace {
// Runs the progress windows: the base class disables the parent, loads the frames and steps them
// on a timer, and the derived classes add their text and their Stop. Each derived constructor
// calls Create, which runs OnInitDialog before it returns. Stop and Esc only record the wish and
// pass it to the query or the transfer; the window stays until its creator destroys it. OnDestroy
// then gives the parent back.
const UINT kSearchFrames[] = {114, 115, 116, 129, 133, 134, 135, 136, 137, 140, 141, 142};
const UINT kTransferFrames[] = {1001, 1002, 1003, 120, 121, 122, 123, 124, 125, 126, 127, 128};
}  // namespace

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CProgressDialog::CProgressDialog(const UINT* frames, int frameCount, UINT timer, UINT interval)
    : m_frames(frames), m_frameCount(frameCount), m_timer(timer), m_interval(interval)
{
}

BOOL CProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (HWND parent = ::GetParent(m_hWnd))
        ::EnableWindow(parent, FALSE);
    // The frames are fitted to the control, so its client size and a context of its window are
    // needed before the load.
    if (HWND frame = ::GetDlgItem(m_hWnd, IDC_PROGRESS_FRAME)) {
        RECT client;
        ::GetClientRect(frame, &client);
        RECT square = AnimationSquare(client);
        HDC dc = ::GetDC(frame);
        m_animation.Load(AfxGetResourceHandle(), m_frames, m_frameCount, dc, square.left, square.top,
                         square.right - square.left, square.bottom - square.top);
        ::ReleaseDC(frame, dc);
    }
    // Shows frame 0 without waiting for the first tick. If the load failed there are no frames,
    // and this and later draws do nothing.
    DrawFrame(false);
    SetTimer(m_timer, m_interval, nullptr);
    return TRUE;
}

// Draws straight into the control's window and not in a paint handler; a frame that was covered is
// drawn over by the next tick.
void CProgressDialog::DrawFrame(bool next)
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

void CProgressDialog::OnTimer(UINT_PTR nIDEvent)
{
    // Timers with another id belong to the base class and must not advance the animation.
    if (nIDEvent != m_timer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    DrawFrame(true);
    OnTick();
}

void CProgressDialog::OnDestroy()
{
    // The parent is enabled while this window still exists. If it were still disabled when this
    // one goes, Windows could activate another program's window instead.
    if (HWND parent = ::GetParent(m_hWnd)) {
        ::EnableWindow(parent, TRUE);
        ::SetFocus(parent);
    }
    KillTimer(m_timer);
    CDialog::OnDestroy();
}

BEGIN_MESSAGE_MAP(CQueryProgressDlg, CProgressDialog)
    ON_MESSAGE(WM_QUERYPROGRESS, OnQueryProgress)
    ON_BN_CLICKED(IDC_PROGRESS_STOP, OnStop)
END_MESSAGE_MAP()

CQueryProgressDlg::CQueryProgressDlg(CArchieQuery* query, CWnd* pParentWnd)
    : CProgressDialog(kSearchFrames, 12, QUERY_PROGRESS_TIMER, 250), m_query(query)
{
    // Called here and not in the base constructor, where the virtual OnInitDialog and the message
    // map would still be those of CProgressDialog. The 12 passed above has to match the length of
    // kSearchFrames.
    Create(IDD_QUERY_PROGRESS, pParentWnd);
}

BOOL CQueryProgressDlg::OnInitDialog()
{
    CProgressDialog::OnInitDialog();
    m_start = std::time(nullptr);
    return TRUE;
}

void CQueryProgressDlg::OnTick()
{
    // Taken from the clock and not by counting ticks, since timer messages can come late or be
    // merged.
    CString elapsed = FormatElapsed(static_cast<long>(std::time(nullptr) - m_start));
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_ELAPSED, elapsed);
}

LRESULT CQueryProgressDlg::OnQueryProgress(WPARAM, LPARAM lParam)
{
    // The high word says which figure has come and the low word is its value, 0 to 65535. With
    // lParam 0x00020005 the kind is 2 and the value 5. A kind without a control gives 0 and is
    // ignored.
    if (int control = ProgressControl(HIWORD(lParam))) {
        CString value;
        value.Format("%u", static_cast<unsigned>(LOWORD(lParam)));
        ::SetDlgItemTextA(m_hWnd, control, value);
    }
    return 0;
}

void CQueryProgressDlg::OnStop()
{
    // The flag lets the creator tell a stop by the user from other endings.
    m_stopped = 1;
    if (m_query)
        m_query->Cancel();
}

// Does not call the base class, whose OnCancel ends a modal dialog; this one is modeless.
void CQueryProgressDlg::OnCancel() { OnStop(); }

// The base constructor has already created the window with the search wording, so the texts are
// replaced afterwards.
CExpandProgressDlg::CExpandProgressDlg(CArchieQuery* query, CWnd* pParentWnd) : CQueryProgressDlg(query, pParentWnd)
{
    if (!m_hWnd)
        return;
    ::SetWindowTextA(m_hWnd, "Directory Expansion In Progress");
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_WHAT, "Expanding the directory...");
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_HOW, "Press \"Stop Expansion\" to cancel...");
    ::SetDlgItemTextA(m_hWnd, IDC_PROGRESS_STOP, "Stop Expansion");
}

BEGIN_MESSAGE_MAP(CTransferProgressDlg, CProgressDialog)
    ON_BN_CLICKED(IDC_TRANSFER_STOP, OnStopTransfer)
END_MESSAGE_MAP()

CTransferProgressDlg::CTransferProgressDlg(CWnd* pParentWnd, short(__stdcall* abort)())
    : CProgressDialog(kTransferFrames, 12, TRANSFER_PROGRESS_TIMER, 100), m_abort(abort)
{
    // At 100 ms a tick the 12 frames come round every 1.2 seconds.
    Create(IDD_TRANSFER_PROGRESS, pParentWnd);
}

void CTransferProgressDlg::OnStopTransfer()
{
    m_cancelled = 1;
    if (m_abort)
        m_abort();
}

void CTransferProgressDlg::OnCancel() { OnStopTransfer(); }
