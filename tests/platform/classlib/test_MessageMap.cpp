// Message maps: every kind of entry, fed the Win32 packing of its message, reaches its
// handler with the arguments unpacked; a derived map falls back on its base's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "AssertHook.h"
#include "platform/classlib/win32/ClassLib.h"
#include "WinTestSupport.h"

namespace {

// Win32 messages are sent to a real window, and each handler writes the arguments it received as
// text into the window's log. The test then compares that text, and where asked the value
// SendMessage returned, with a table row. Data thus runs from packed wParam and lParam through the
// message map into a handler and out again as a string. A second class with a one-entry map shows
// that an unmatched message goes on to the base class's map. The find message's id is handed out
// by the system at run time, so it is held in a variable and not a constant.
UINT gFindMessage = ::RegisterWindowMessageA("ClassLibTestFind");
const UINT WM_NETEVENT = WM_USER + 100;

// Formats like printf into a fixed buffer. vsnprintf cuts and terminates text of 256 characters or
// more, so a longer log would be shortened without an error.
std::string F(const char* fmt, ...)
{
    char buf[256];
    va_list a;
    va_start(a, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, a);
    va_end(a);
    return buf;
}

class CProbeWnd : public CWnd {
public:
    std::string log;
    // Set by the test once the child exists. Handlers compare a wrapper's m_hWnd with it to show
    // that the handle in the message became the right window object.
    HWND child = nullptr;
    // OnCtlColor returns this brush's handle, and the table expects the same handle back from
    // SendMessage.
    CBrush brush{RGB(1, 2, 3)};

    void OnSize(UINT nType, int cx, int cy) { log = F("size %u %d %d", nType, cx, cy); }
    void OnMove(int x, int y) { log = F("move %d %d", x, y); }
    void OnTimer(UINT_PTR id) { log = F("timer %u", static_cast<unsigned>(id)); }
    void OnChar(UINT c, UINT rep, UINT flags) { log = F("char %u %u %u", c, rep, flags); }
    void OnKeyDown(UINT c, UINT rep, UINT flags) { log = F("keydown %u %u %u", c, rep, flags); }
    UINT OnGetDlgCode()
    {
        log = "getdlgcode";
        return DLGC_WANTALLKEYS;
    }
    int OnVKeyToItem(UINT key, CListBox* list, UINT index)
    {
        // The pointer is tested before m_hWnd is read, so a null list is logged as "?" and does
        // not crash.
        log = F("vkey %u %u %s", key, index, list && list->m_hWnd == child ? "child" : "?");
        // The row expects -1 as an LRESULT, so the sign has to survive the widening; zero-extended
        // to 64 bits it would arrive as 4294967295.
        return -1;
    }
    void OnLButtonDown(UINT flags, CPoint p) { log = F("lbutton %u %ld %ld", flags, p.x, p.y); }
    void OnMouseMove(UINT flags, CPoint p) { log = F("mousemove %u %ld %ld", flags, p.x, p.y); }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        log = F("hscroll %u %u %s", code, pos, bar ? "bar" : "none");
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* w, UINT n)
    {
        log = F("ctlcolor %u %s %s", n, w && w->m_hWnd == child ? "child" : "?", dc ? "dc" : "nodc");
        return static_cast<HBRUSH>(brush.m_hObject);
    }
    void OnMenuSelect(UINT item, UINT flags, HMENU h)
    {
        log = F("menuselect %u %u %s", item, flags, h == reinterpret_cast<HMENU>(0x55) ? "menu" : "?");
    }
    void OnSetFocus(CWnd* old) { log = F("setfocus %s", old && old->m_hWnd == child ? "child" : "none"); }
    BOOL OnEraseBkgnd(CDC* dc)
    {
        log = F("erase %s", dc && dc->m_hDC == reinterpret_cast<HDC>(0x77) ? "dc" : "?");
        return TRUE;
    }
    BOOL OnSetCursor(CWnd* w, UINT hit, UINT message)
    {
        // The table passes 0 as the window, so "?" is the expected text there and "self" would be
        // a failure.
        log = F("setcursor %s %u %u", w == this ? "self" : "?", hit, message);
        return TRUE;
    }
    void OnShowWindow(BOOL show, UINT status) { log = F("showwindow %d %u", show, status); }
    void OnSysCommand(UINT id, LPARAM lp) { log = F("syscommand %u %ld", id, static_cast<long>(lp)); }
    void OnClose() { log = "close"; }
    BOOL OnQueryEndSession()
    {
        log = "queryendsession";
        return FALSE;
    }
    void OnEndSession(BOOL ending) { log = F("endsession %d", ending); }
    void OnActivate(UINT state, CWnd* other, BOOL minimized)
    {
        log = F("activate %u %s %d", state, other && other->m_hWnd == child ? "child" : "none", minimized);
    }
    LRESULT OnSelect(WPARAM wp, LPARAM lp)
    {
        // The packed lParam is logged raw, since a plain message entry does not split it: FD_READ
        // (1) in the low word and 10054 (0x2746) in the high word print as 27460001.
        log = F("netevent %u %08lx", static_cast<unsigned>(wp), static_cast<unsigned long>(lp));
        return 0x1234;
    }
    LRESULT OnFind(WPARAM, LPARAM lp)
    {
        log = F("find %ld", static_cast<long>(lp));
        return 1;
    }
    void OnButton() { log = "button"; }
    void OnOpenGroup() { log = "open group"; }
    void OnEditChange() { log = "edit change"; }
    void OnMenuCommand() { log = "menu command"; }

    DECLARE_MESSAGE_MAP()
};

// The ON_WM_ entries name no handler, because the macro fixes both its name and its signature. The
// control entries also match on the notification code, so EN_UPDATE from control 1002 finds no
// entry although EN_CHANGE does.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_TIMER()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_VKEYTOITEM()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_HSCROLL()
    ON_WM_CTLCOLOR()
    ON_WM_MENUSELECT()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_SHOWWINDOW()
    ON_WM_SYSCOMMAND()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_NETEVENT, OnSelect)
    ON_REGISTERED_MESSAGE(gFindMessage, OnFind)
    ON_BN_CLICKED(1, OnButton)
    ON_LBN_DBLCLK(1014, OnOpenGroup)
    ON_EN_CHANGE(1002, OnEditChange)
    ON_COMMAND(200, OnMenuCommand)
END_MESSAGE_MAP()

class CDerivedProbe : public CProbeWnd {
public:
    // This hides the base's OnTimer and does not override it, as neither is virtual. The message
    // arrives here because of the entry in this class's own map.
    void OnTimer(UINT_PTR id) { log = F("derived timer %u", static_cast<unsigned>(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

TEST(MessageMap, EachEntryGetsItsMessageUnpacked)
{
    CWinApp app("Message map test");
    CProbeWnd w;
    ASSERT_TRUE(CreateTopLevel(w, "probe"));
    // Created without WS_VISIBLE, so it never shows. As a child window it is destroyed along with
    // its parent at the end of the test.
    w.child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, w.m_hWnd, nullptr, nullptr, nullptr);
    LPARAM child = reinterpret_cast<LPARAM>(w.child);
    const LRESULT brush = reinterpret_cast<LRESULT>(w.brush.m_hObject);
    // Marks a row whose result is not compared, so no row can use this value as a real
    // expectation.
    const LRESULT any = 0x7FFFFFFF;
    struct Row {
        // One row is one message as the system would pack it, with the text and result it must
        // give. The colour rows expect the distance from WM_CTLCOLORMSGBOX as the control type, so
        // WM_CTLCOLORSTATIC gives 6.
        UINT message;
        WPARAM wParam;
        // Coordinates are signed 16-bit halves: -5 is packed as 0xFFFB and must come out as -5,
        // not 65531. A scroll position is unsigned, so 40000 must not turn into -25536.
        LPARAM lParam;
        const char* log;
        LRESULT result;   // any: not checked
    } rows[] = {
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "size 2 300 200", 0},
        {WM_MOVE, 0, MAKELPARAM(-5, -7), "move -5 -7", 0},
        {WM_TIMER, 1000, 0, "timer 1000", 0},
        {WM_CHAR, 13, 0x001C0001, "char 13 1 28", 0},
        {WM_KEYDOWN, VK_TAB, 0x000F0003, "keydown 9 3 15", 0},
        {WM_GETDLGCODE, 0, 0, "getdlgcode", DLGC_WANTALLKEYS},
        {WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 5), child, "vkey 40 5 child", -1},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-3, 7), "lbutton 5 -3 7", 0},
        {WM_MOUSEMOVE, 0, MAKELPARAM(10, 20), "mousemove 0 10 20", 0},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40000), 0, "hscroll 4 40000 none", 0},
        {WM_CTLCOLORSTATIC, 0x66, child, "ctlcolor 6 child dc", brush},
        {WM_CTLCOLOREDIT, 0x66, child, "ctlcolor 1 child dc", brush},
        {WM_CTLCOLORBTN, 0x66, child, "ctlcolor 3 child dc", brush},
        {WM_CTLCOLORDLG, 0x66, child, "ctlcolor 4 child dc", brush},
        {WM_CTLCOLORLISTBOX, 0x66, child, "ctlcolor 2 child dc", brush},
        {WM_CTLCOLORMSGBOX, 0x66, child, "ctlcolor 0 child dc", brush},
        {WM_MENUSELECT, MAKEWPARAM(123, MF_POPUP | MF_HILITE), 0x55, "menuselect 123 144 menu", 0},
        {WM_SETFOCUS, static_cast<WPARAM>(child), 0, "setfocus child", 0},
        {WM_ERASEBKGND, 0x77, 0, "erase dc", TRUE},
        {WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "setcursor ? 1 512", TRUE},
        {WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "showwindow 1 3", 0},
        {WM_SYSCOMMAND, SC_CLOSE, 0x00100010, "syscommand 61536 1048592", 0},
        {WM_CLOSE, 0, 0, "close", 0},
        {WM_QUERYENDSESSION, 0, 0, "queryendsession", FALSE},
        {WM_ENDSESSION, TRUE, 0, "endsession 1", 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), child, "activate 2 child 1", 0},
        {WM_NETEVENT, 5, MAKELPARAM(FD_READ, 10054), "netevent 5 27460001", 0x1234},
        {gFindMessage, 0, 99, "find 99", 1},
        {WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), child, "button", 0},
        {WM_COMMAND, MAKEWPARAM(1014, LBN_DBLCLK), child, "open group", 0},
        {WM_COMMAND, MAKEWPARAM(1002, EN_CHANGE), child, "edit change", 0},
        {WM_COMMAND, MAKEWPARAM(1002, EN_UPDATE), child, "", any},   // no entry for this code
        {WM_COMMAND, MAKEWPARAM(200, 0), 0, "menu command", 0},
        {WM_COMMAND, MAKEWPARAM(200, 1), 0, "menu command", 0},       // an accelerator
        {WM_USER + 5, 1, 2, "", 0},                                    // DefWindowProc
    };
    for (const Row& r : rows) {
        // Without this a message that reaches no handler would leave the previous row's text, and
        // the rows expecting "" would fail.
        w.log.clear();
        LRESULT got = w.SendMessage(r.message, r.wParam, r.lParam);
        EXPECT_EQ(r.log, w.log) << "message " << std::hex << r.message;
        if (r.result != any) {
            EXPECT_EQ(r.result, got) << "message " << std::hex << r.message;
        }
    }
    EXPECT_TRUE(::IsWindow(w.m_hWnd));   // OnClose did not pass WM_CLOSE on
    w.DestroyWindow();
}

TEST(MessageMap, ADerivedMapFallsBackOnItsBase)
{
    CWinApp app("Message map test");
    CDerivedProbe w;
    ASSERT_TRUE(CreateTopLevel(w, "derived"));
    w.SendMessage(WM_TIMER, 7);
    EXPECT_EQ("derived timer 7", w.log);
    // The derived map has no entry for WM_SIZE, so the search has to go on to CProbeWnd's map to
    // find OnSize.
    w.SendMessage(WM_SIZE, 0, MAKELPARAM(1, 2));
    EXPECT_EQ("size 0 1 2", w.log);
    w.log.clear();
    w.SendMessage(WM_COMMAND, MAKEWPARAM(200, 0), 0);
    EXPECT_EQ("menu command", w.log);
    w.DestroyWindow();
    // Destroying the window must also clear the handle in the C++ object, which outlives the
    // window.
    EXPECT_EQ(nullptr, w.m_hWnd);
}
