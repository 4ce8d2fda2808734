// A program written on the class library: its static application object is run by the
// library's WinMain and shows a dialog with an owner-drawn list, an edit and buttons. It
// says where the list is, stays up until the driver has taken its screenshot (the file
// named on the command line appears), and ends with exit code 5 from ExitInstance.
#include <cstdio>

#include "classlib_demo.h"
#include "platform/classlib/win32/ClassLib.h"

namespace {

struct Group {
    const char* name;
    COLORREF colour;
    int order;
};

Group gGroups[] = {
    {"rec.humor", RGB(200, 30, 60), 2},
    {"alt.test", RGB(20, 180, 90), 0},
    {"comp.lang", RGB(10, 40, 220), 1},
};

const int kRowHeight = 20;

class CGroupList : public CListBox {
public:
    int CompareItem(LPCOMPAREITEMSTRUCT c) override
    {
        int a = static_cast<Group*>(reinterpret_cast<void*>(c->itemData1))->order;
        int b = static_cast<Group*>(reinterpret_cast<void*>(c->itemData2))->order;
        return a - b;
    }
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        if (d->itemID == static_cast<UINT>(-1))
            return;
        const Group* g = static_cast<Group*>(reinterpret_cast<void*>(d->itemData));
        CDC* dc = CDC::FromHandle(d->hDC);
        CBrush fill(g->colour);
        dc->FillRect(&d->rcItem, &fill);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->TextOut(d->rcItem.left + 40, d->rcItem.top + 3, g->name, lstrlenA(g->name));
    }
};

class CDemoDlg : public CDialog {
public:
    CDemoDlg() : CDialog(IDD_DEMO) {}
    CGroupList m_groups;
    CString m_server = "news.example.org";
    const char* m_doneFile = nullptr;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_GROUPS, m_groups);
        DDX_Text(pDX, IDC_SERVER, m_server);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_groups.SetItemHeight(0, kRowHeight);
        for (Group& g : gGroups)
            m_groups.AddString(reinterpret_cast<LPCSTR>(&g));
        SetTimer(1, 50, nullptr);
        return TRUE;
    }
    void OnTimer(UINT_PTR)
    {
        if (m_doneFile && ::GetFileAttributesA(m_doneFile) != INVALID_FILE_ATTRIBUTES)
            DestroyWindow();   // the main window: the program ends with it
    }
    void OnCancel() override { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("Class library demo") {}
    CDemoDlg m_dlg;
    BOOL InitInstance() override
    {
        m_dlg.m_doneFile = m_lpCmdLine && *m_lpCmdLine ? m_lpCmdLine : nullptr;
        if (!m_dlg.Create(IDD_DEMO))
            return FALSE;
        m_pMainWnd = &m_dlg;
        // Tests share one display: keep clear of the other screenshot tests' windows.
        m_dlg.SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), 400, 80, 0, 0, SWP_NOSIZE);
        m_dlg.ShowWindow(SW_SHOW);
        m_dlg.UpdateWindow();
        ::GdiFlush();
        POINT origin = {0, 0};
        ::ClientToScreen(m_dlg.m_groups.m_hWnd, &origin);
        std::printf("READY %ld %ld %d %d\n", origin.x, origin.y, kRowHeight, m_dlg.m_groups.GetCount());
        std::fflush(stdout);
        return TRUE;
    }
    int ExitInstance() override { return CWinApp::ExitInstance() + 5; }
};

// Built before the library's own statics are touched.
CDemoApp theApp;

}  // namespace
