// The server, progress and printing dialogs, and the print job.
#include "NewsDialogs.h"

#include "news/DialogRules.h"
#include "NntpSession.h"
#include "resource.h"

// Drives three dialogs and the print job. The server dialog leaves the typed name in m_strServer.
// A progress dialog is modeless: it disables the main window while it is up, and gProgressUp,
// shared by all of them, decides which closing one enables it again. For printing, PrintEditText
// lays out the edit's lines and PrintPages sends them, while PrintAbortProc keeps messages moving
// so that the printing dialog's Cancel can set gAbort, the flag that ends the job.
BEGIN_MESSAGE_MAP(CServerDlg, CDialog)
    ON_BN_CLICKED(3, OnHelpButton)
END_MESSAGE_MAP()

CServerDlg::CServerDlg(CWnd* pParent) : CDialog(IDD_SERVER, pParent) {}

BOOL CServerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    SetDlgItemText(IDC_SERVER_NAME, m_strServer);
    if (CWnd* edit = GetDlgItem(IDC_SERVER_NAME))
        edit->SetFocus();
    // FALSE keeps the focus on the name field set above; TRUE would let Windows move it to the
    // first control in tab order.
    return FALSE;
}

void CServerDlg::OnOK()
{
    // Room for 1022 characters and the terminator; a longer name is cut there.
    char name[1023] = "";
    GetDlgItemText(IDC_SERVER_NAME, name, sizeof name);
    // Returning without EndDialog keeps the dialog open, with m_strServer as it was.
    if (IsBlankServerName(name))
        return;
    m_strServer = name;
    EndDialog(IDOK);
}

void CServerDlg::OnHelpButton()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(HELP_SERVER, HELP_CONTEXT);
}

namespace {

const UINT_PTR kAnimationTimer = 1;
// Progress dialogs up at once (the start-up's and a download's): the main window takes
// input again only when the last of them goes.
int gProgressUp = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CNntpSession* session, CWnd* pParent)
    : m_pSession(session), m_nFrame(0), m_x(0), m_y(0), m_bWaiting(FALSE), m_bCounted(FALSE)
{
    m_animation.LoadBitmap(IDB_ANIMATION);
    // OnInitDialog runs inside Create, so the members it reads are set in the initialiser list.
    // After a failed Create m_hWnd is null; SetCaption, SetText and Close test for that and do
    // nothing.
    if (!Create(IDD_PROGRESS, pParent))
        return;
    CWnd* main = AfxGetMainWnd();
    if (main && main->m_hWnd && !main->IsIconic())
        ShowWindow(SW_SHOW);
}

CProgressDlg::~CProgressDlg()
{
    Close();
    // The wait cursor is tied to the object, not the window: Close leaves it on and only this line
    // balances the DoWaitCursor(1) of OnInitDialog.
    if (m_bWaiting)
        if (CWinApp* app = AfxGetApp())
            app->DoWaitCursor(-1);
    m_animation.DeleteObject();
}

void CProgressDlg::SetCaption(const char* text)
{
    if (m_hWnd)
        SetWindowText(text);
}

void CProgressDlg::SetText(const char* text)
{
    if (m_hWnd)
        SetDlgItemText(IDC_PROGRESS_TEXT, text);
}

void CProgressDlg::Close()
{
    if (!m_hWnd)
        return;
    // This dialog is still in gProgressUp here, since OnDestroy takes it out later. With two up
    // the count is 2, 2 <= 1 fails and the main window stays disabled; the second to close sees 1
    // and enables it. This comes before DestroyWindow, because with its owner still disabled
    // Windows could activate another program's window.
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd && main != this && gProgressUp <= (m_bCounted ? 1 : 0))
            main->EnableWindow(TRUE);
    HWND focus = ::GetFocus();
    if (focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        if (CWnd* next = GetNextWindow(GW_HWNDNEXT))
            next->SetFocus();
    DestroyWindow();
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd)
            main->EnableWindow(FALSE);
    gProgressUp++;
    // Pairs with the increment, so that OnDestroy takes off only what was added here.
    m_bCounted = TRUE;
    if (CWinApp* app = AfxGetApp()) {
        app->DoWaitCursor(1);
        m_bWaiting = TRUE;
    }
    SetTimer(kAnimationTimer, 50);
    CRect client;
    GetClientRect(&client);
    // Centres a 40 by 40 frame: a client area 200 wide gives m_x = (200 - 40) / 2 = 80.
    m_x = (client.Width() - 40) / 2;
    m_y = (client.Height() - 40) / 2;
    // Without a session OnCancel has nothing to cancel, so the button is hidden.
    if (!m_pSession)
        if (CWnd* cancel = GetDlgItem(IDCANCEL))
            cancel->ShowWindow(SW_HIDE);
    return TRUE;
}

void CProgressDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAnimationTimer && m_animation.m_hObject) {
        CClientDC dc(this);
        CDC strip;
        if (strip.CreateCompatibleDC(&dc)) {
            CBitmap* old = strip.SelectObject(&m_animation);
            // The frames lie side by side in one bitmap, 40 pixels each: frame 3 is copied from x
            // = 120.
            dc.BitBlt(m_x, m_y, 40, 40, &strip, m_nFrame * 40, 0, SRCCOPY);
            // The old bitmap goes back before the DC is destroyed; GDI will not delete a bitmap
            // that is still selected, and the destructor deletes m_animation.
            strip.SelectObject(old);
        }
        m_nFrame = NextAnimationFrame(m_nFrame);
    }
    Default();
}

void CProgressDlg::OnDestroy()
{
    if (m_bCounted) {
        gProgressUp--;
        m_bCounted = FALSE;
    }
    KillTimer(kAnimationTimer);
    Default();
}

// The base class's OnCancel is not called: its EndDialog would only hide a modeless dialog, not
// destroy it.
void CProgressDlg::OnCancel()
{
    if (m_pSession && m_pSession->Cancel())
        Close();
}

void CProgressDlg::OnClose() { OnCancel(); }

// The print job's program-wide state, as the abort procedure sees it.
namespace {

BOOL gAbort = FALSE;
HWND gAbortDialog = nullptr;

}  // namespace

// GDI calls this during the job. The loop empties the message queue but stops as soon as a
// dispatched message sets gAbort; the FALSE then returned tells GDI to give up the job.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!gAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessage handles the dialog's keyboard input, such as Tab and Esc; a message it
        // has taken must not be dispatched again.
        if (!gAbortDialog || !::IsDialogMessageA(gAbortDialog, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return !gAbort;
}

namespace {

// The default printer's DC (through the class library, so over the printer seam); FALSE
// when there is none.
BOOL OpenDefaultPrinter(CDC& dc)
{
    CWinApp* app = AfxGetApp();
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    if (!app || !app->GetPrinterDeviceDefaults(&pd) || !pd.hDevNames)
        return FALSE;
    DEVNAMES* names = static_cast<DEVNAMES*>(::GlobalLock(pd.hDevNames));
    if (!names)
        return FALSE;
    // The DEVNAMES offsets count characters from the start of the structure, here single bytes,
    // hence the char pointer. The memory stays locked until CreateDC has read the names.
    const char* base = reinterpret_cast<const char*>(names);
    BOOL made = dc.CreateDC(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset,
                            nullptr);
    ::GlobalUnlock(pd.hDevNames);
    return made;
}

PrintCaps CapsOf(CDC& dc)
{
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    PrintCaps caps;
    caps.horzRes = dc.GetDeviceCaps(HORZRES);
    caps.vertRes = dc.GetDeviceCaps(VERTRES);
    caps.tmHeight = tm.tmHeight;
    caps.tmExternalLeading = tm.tmExternalLeading;
    caps.tmAveCharWidth = tm.tmAveCharWidth;
    return caps;
}

// Lets the layout code read an edit control through PrintLineSource. The edit is borrowed and must
// outlive this object.
class CEditLines : public PrintLineSource {
public:
    explicit CEditLines(CEdit* edit) : m_edit(edit) {}
    int LineCount() override { return m_edit->GetLineCount(); }
    int GetLine(int index, char* buffer, int max) override { return m_edit->GetLine(index, buffer, max); }

private:
    CEdit* m_edit;
};

enum PrintResult { kPrintDone, kPrintFailed, kPrintAborted };

// Every page between StartDoc and EndDoc. A failed start or page ends the job without
// EndDoc; a cancel (the abort procedure's FALSE at EndPage) after the page it came in,
// with EndDoc.
PrintResult PrintPages(CDC& dc, PrintLineSource& lines, const PrintLayout& layout, const char* jobName)
{
    // The abort procedure has to be set before StartDoc.
    dc.SetAbortProc(PrintAbortProc);
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = jobName;
    if (dc.StartDoc(&info) <= 0)
        return kPrintFailed;
    for (int page = 0; page < layout.pages; page++) {
        if (dc.StartPage() <= 0)
            return kPrintFailed;
        for (const PrintRow& row : PageRows(lines, layout, page))
            dc.TextOut(0, row.y, row.text.c_str(), static_cast<int>(row.text.size()));
        // A failing EndPage counts as an error only if the user has not cancelled; after a cancel
        // control goes on to the break and EndDoc.
        if (dc.EndPage() <= 0 && !gAbort)
            return kPrintFailed;
        if (gAbort)
            break;
    }
    dc.EndDoc();
    return gAbort ? kPrintAborted : kPrintDone;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPrintingDlg, CDialog)
END_MESSAGE_MAP()

CPrintingDlg::CPrintingDlg(CWnd* pParent) : CDialog(IDD_PRINTING, pParent) { Create(IDD_PRINTING, pParent); }

BOOL CPrintingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow(AfxGetMainWnd());
    return TRUE;
}

void CPrintingDlg::OnCancel()
{
    // PrintAbortProc and PrintPages see this flag and stop. The parent is enabled before the
    // dialog goes, so that it can take the activation, and gAbortDialog is cleared so that no
    // message is offered to a destroyed window.
    gAbort = TRUE;
    if (CWnd* parent = GetParent())
        parent->EnableWindow(TRUE);
    gAbortDialog = nullptr;
    DestroyWindow();
}

BOOL PrintEditText(CEdit* edit, const char* title, CPrintingDlg* dialog)
{
    if (!edit || !edit->m_hWnd)
        return FALSE;
    CDC printer;
    if (!OpenDefaultPrinter(printer))
        return FALSE;
    printer.m_bPrinting = TRUE;
    CEditLines lines(edit);
    int count = lines.LineCount();
    if (count <= 0)
        return TRUE;
    PrintLayout layout;
    // The early returns up to here come before any window is disabled, so they have nothing to
    // restore.
    if (!LayoutPrint(CapsOf(printer), count, layout))
        return FALSE;
    CWnd* parent = dialog && dialog->m_hWnd ? dialog->GetParent() : AfxGetMainWnd();
    if (parent)
        parent->EnableWindow(FALSE);
    // A cancelled job leaves the flag TRUE, so it is cleared before each new one.
    gAbort = FALSE;
    if (dialog && dialog->m_hWnd)
        dialog->SetDlgItemText(IDC_PRINTING_TEXT, title);
    // The job is named after the parent's title, cut to 39 characters.
    char job[40] = "";
    if (parent)
        parent->GetWindowText(job, sizeof job);
    gAbortDialog = dialog ? dialog->m_hWnd : nullptr;
    if (dialog && dialog->m_hWnd)
        dialog->ShowWindow(SW_SHOW);
    PrintResult result = PrintPages(printer, lines, layout, job);
    // After a cancel the dialog has already enabled the window and gone.
    if (!gAbort) {
        if (parent)
            parent->EnableWindow(TRUE);
        if (dialog && dialog->m_hWnd)
            dialog->DestroyWindow();
    }
    gAbortDialog = nullptr;
    return result == kPrintDone;
}
