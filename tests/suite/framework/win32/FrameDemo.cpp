// The frame demos' windows: bars made as the suite's programs make theirs, and the
// demo's commands.
#include "FrameDemo.h"

#include "suite/framework/win32/SuiteAboutDlg.h"

// The second argument must name the direct base class, because MFC's run-time class checks follow
// that chain; the message maps below name it too, so messages without an entry here go on to the
// base.
IMPLEMENT_DYNCREATE(CDemoSdiFrame, CSDIFrame)
IMPLEMENT_DYNCREATE(CDemoMdiFrame, CMDIFrame)

BEGIN_MESSAGE_MAP(CDemoSdiFrame, CSDIFrame)
    ON_WM_CREATE()
    ON_COMMAND(ID_DEMO_SEND, OnSend)
    ON_COMMAND(ID_DEMO_POST, OnPost)
    ON_UPDATE_COMMAND_UI(ID_DEMO_POST, OnUpdatePost)
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDemoMdiFrame, CMDIFrame)
    ON_WM_CREATE()
    ON_COMMAND(ID_APP_ABOUT, OnAbout)
END_MESSAGE_MAP()

namespace {

// The id does double duty as the button's command and as the number of its icon.
struct DemoButton {
    UINT id;
    const char* caption;
};

// The bar's window and its buttons, each with the icon of its command's number; a
// separator goes in front of the button after index `gapBefore`.
BOOL MakeBar(CFrameWnd* frame, CButtonBar* bar, UINT templateId, UINT style, UINT barId, const DemoButton* buttons,
             int count, int gapBefore)
{
    if (!bar->Create(frame, templateId, style, barId))
        return FALSE;
    for (int i = 0; i < count; i++) {
        // The separator goes in before the button at this index: with 2, the top bar reads Send,
        // Post, gap, Index, About. An index outside the array gives no separator.
        if (i == gapBefore)
            bar->AddSeparator();
        CIconButton* button = new CIconButton;
        if (!bar->AddButton(button, buttons[i].caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, buttons[i].id)) {
            // Until AddButton succeeds the button belongs to this function, so a failed one is
            // deleted here; buttons added earlier are left to the bar.
            delete button;
            return FALSE;
        }
        button->SetIcon(buttons[i].id);
    }
    return TRUE;
}

BOOL MakeStatusBar(CFrameWnd* frame, CStatusBar* status)
{
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    if (!status->Create(frame) || !status->SetIndicators(indicators, 3))
        return FALSE;
    // Pane 0 is the ID_SEPARATOR entry, where messages appear; stretching it pushes the key
    // indicators to the right.
    status->SetPaneStyle(0, SBPS_STRETCH);
    status->SetPaneText(0, "Ready");
    return TRUE;
}

}  // namespace

void ShowDemoAbout()
{
    CSuiteAboutDlg about("Frame Demo", "", IDR_SDI_DEMO, AfxGetMainWnd());
    about.DoModal();
}

void CDemoLine::OnOpen(BOOL ok)
{
    if (ok)
        SendLine("hello\r\n");
}

void CDemoLine::OnLine(CString& line)
{
    // Copied by length, so zero bytes reach m_lines; the status bar gets a C string and shows only
    // what precedes the first one.
    std::string text(line, static_cast<size_t>(line.GetLength()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    m_lines.push_back(text);
    // The pointer stays null until the frame's OnCreate has made its bars, and a line without a
    // frame is still kept.
    if (m_pFrame)
        m_pFrame->SetMessageText(text.c_str());
}

int CDemoSdiFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base must succeed before the bars are filled; returning -1 from WM_CREATE makes Windows
    // destroy the window, so the frame's creation fails.
    if (CSDIFrame::OnCreate(lpcs) == -1)
        return -1;
    static const DemoButton buttons[] = {
        {ID_DEMO_SEND, "Send"}, {ID_DEMO_POST, "Post"}, {ID_HELP_INDEX, "Index"}, {ID_APP_ABOUT, "About"}};
    if (!MakeStatusBar(this, m_pStatusBar) ||
        !MakeBar(this, m_pButtonBar1, IDD_DEMO_TOP_BAR, CBRS_TOP, ID_DEMO_TOP_BAR, buttons, 4, 2))
        return -1;
    m_line.m_pFrame = this;
    return 0;
}

BOOL CDemoSdiFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*)
{
    // The empty rectangle is enough, since the frame's layout gives the pane with
    // AFX_IDW_PANE_FIRST the space the bars leave.
    return m_pane.Create("Tarnwell frame demo", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, CRect(0, 0, 0, 0),
                         this, AFX_IDW_PANE_FIRST);
}

BOOL CDemoSdiFrame::ConnectTo(u_short port) { return m_line.Start(port, htonl(0x7F000001), TRUE); }

void CDemoSdiFrame::OnSend()
{
    // Counted before the connection is checked, so the command shows up even without a peer.
    m_sends++;
    if (m_line.IsStarted())
        m_line.SendLine("again\r\n");
}

void CDemoSdiFrame::OnAbout()
{
    // Counted first because the modal box returns only once closed; a test can thus see the count
    // while it is open.
    m_abouts++;
    ShowDemoAbout();
}

int CDemoMdiFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrame::OnCreate(lpcs) == -1)
        return -1;
    static const DemoButton buttons[] = {{ID_HELP_INDEX, "Index"}, {ID_APP_ABOUT, "About"}, {ID_APP_EXIT, "Exit"}};
    // The gap at index 2 sets Exit apart from Index and About.
    if (!MakeStatusBar(this, m_pStatusBar) ||
        !MakeBar(this, m_pButtonBar1, IDD_DEMO_LEFT_BAR, CBRS_LEFT, ID_DEMO_LEFT_BAR, buttons, 3, 2))
        return -1;
    return 0;
}

void CDemoMdiFrame::OnAbout()
{
    m_abouts++;
    ShowDemoAbout();
}
