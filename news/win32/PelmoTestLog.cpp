// The test log's lines.
#include "PelmoTestLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ArticleView.h"
#include "ArtTextView.h"
#include "GroupView.h"
#include "news/PaneRows.h"
#include "PelmoDoc.h"
#include "resource.h"
#include "ScrivaneFrame.h"
#include "suite/framework/win32/TestLog.h"

// Writes the window's visible state as text lines, one item to a line with fields mostly split by
// bars, so that a test can read them back. PelmoTestLog_Install must run first: until it turns the
// log on, the other calls return without writing. A dump runs from the pane rectangles through the
// rows, header strip and status bar to the menus, between a "dump" and an "end dump" line. The
// message number comes from a registered name, so another process registering the same name gets
// the same number.
const UINT gPelmoDumpMessage = ::RegisterWindowMessageA("TarnwellPelmoDump");

namespace {

// Set once by PelmoTestLog_Install and tested before any formatting, so a normal run pays almost
// nothing for its log calls.
bool gLogOn = false;

// A line of the log, as long as it comes (rows and texts are not cut).
void Log(const char* format, ...)
{
    if (!gLogOn)
        return;
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up the argument list it is given, so the measuring pass gets a copy
    // and the writing pass keeps the original.
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length means the format failed; the line is then dropped, but va_end below still
    // runs.
    if (n >= 0) {
        // One byte more than the text for the terminator, which is cut off again afterwards:
        // "dump" measures 4, is written into 5 bytes and ends as 4.
        std::string line(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<size_t>(n));
        AppendTestLog(line.c_str());
    }
    va_end(args);
}

CString WindowText(CWnd* window, int id)
{
    CString text;
    // A missing or not yet created window gives an empty text, so the line still appears in the
    // dump with an empty field.
    if (window && window->m_hWnd)
        window->GetDlgItemText(id, text);
    return text;
}

void DumpMenu(CMenu* menu, int depth)
{
    if (!menu)
        return;
    // The text is read by position because popups and separators have no command number to find
    // them by.
    int count = static_cast<int>(menu->GetMenuItemCount());
    for (int i = 0; i < count; i++) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        UINT state = menu->GetMenuState(i, MF_BYPOSITION);
        UINT id = menu->GetMenuItemID(i);
        // Windows reports -1 for an item that opens a submenu and 0 for a separator. Popups are
        // logged with their depth and then entered, commands with their number, and separators are
        // left out.
        if (id == static_cast<UINT>(-1)) {
            Log("menu %d popup %s", depth, static_cast<const char*>(text));
            DumpMenu(menu->GetSubMenu(i), depth + 1);
        } else if (id != 0) {
            Log("menu %u %s%s|%s", id, state & (MF_GRAYED | MF_DISABLED) ? "grey" : "on",
                state & MF_CHECKED ? " checked" : "", static_cast<const char*>(text));
        }
    }
}

}  // namespace

void PelmoTestLog_Install()
{
    // Help calls and beeps go to the log the suite's programs share.
    gLogOn = InstallTestLog("TARNWELL_PELMO_LOG");
}

void PelmoTestLog_StatusText(const char* text) { Log("statustext|%s", text ? text : ""); }

void PelmoTestLog_DumpState(CScrivaneFrame* frame)
{
    if (!gLogOn || !frame)
        return;
    // This line and "end dump" frame the block, so a reader can tell when a dump is complete.
    Log("dump");
    // Where the panes stand in the frame's client area.
    CWnd* panes[] = {frame->GetGroupView(), frame->GetArticleView(), frame->GetTextView()};
    const char* names[] = {"group", "article", "text"};
    for (int i = 0; i < 3; i++)
        if (panes[i] && panes[i]->m_hWnd) {
            // GetWindowRect gives screen coordinates; the conversion makes the numbers independent
            // of where the frame stands.
            CRect r;
            panes[i]->GetWindowRect(&r);
            frame->ScreenToClient(&r);
            Log("pane %s %d %d %d %d", names[i], r.left, r.top, r.right, r.bottom);
        }
    if (CGroupView* groups = frame->GetGroupView()) {
        CGroupListBox& list = groups->m_list;
        // Stays -1 without a list window, which matches no row, so nothing is marked open.
        int open = list.m_hWnd ? list.GetOpenIndex() : -1;
        for (int i = 0; list.m_hWnd && i < list.GetCount(); i++)
            if (CNewsgroup* g = list.GroupAt(i))
                Log("group %d|%d|%s|%s|%s%s", i, GroupIconCell(*g), static_cast<const char*>(GroupCountText(*g)),
                    static_cast<const char*>(g->m_strName), GroupIsGrey(*g) ? "grey" : "black",
                    i == open ? " open" : "");
    }
    if (CArticleView* articles = frame->GetArticleView()) {
        CArticleListBox& list = articles->m_list;
        for (int i = 0; list.m_hWnd && i < list.GetCount(); i++)
            if (CArticleInfo* a = list.ArticleAt(i))
                Log("article %d|%d|%s|%s|%s%s", i, ArticleIconCell(*a), static_cast<const char*>(ArticleNumberText(*a)),
                    static_cast<const char*>(a->m_strSubject), static_cast<const char*>(a->m_strFrom),
                    list.GetSel(i) > 0 ? " selected" : "");
    }
    if (CArtTextView* text = frame->GetTextView()) {
        // The cast matters: a CString object must not go through variable arguments. The temporary
        // lives until the call ends, so its pointer holds long enough.
        Log("from|%s", static_cast<const char*>(WindowText(text, IDC_TEXT_FROM)));
        Log("subject|%s", static_cast<const char*>(WindowText(text, IDC_TEXT_SUBJECT)));
        Log("date|%s", static_cast<const char*>(WindowText(text, IDC_TEXT_DATE)));
    }
    CStatusBar* bar = frame->GetStatusBar();
    if (bar && bar->m_hWnd) {
        CString pane0, pane1;
        bar->GetPaneText(0, pane0);
        bar->GetPaneText(1, pane1);
        Log("status0|%s", static_cast<const char*>(pane0));
        Log("status1|%s", static_cast<const char*>(pane1));
    }
    // The menus' states as the frame's rule gives them now.
    if (CMenu* menu = frame->GetMenu()) {
        // SendMessage returns only after the frame has updated the popup, so DumpMenu reads
        // current states. Each top-level item must have a submenu, as its handle is taken without
        // a test.
        for (int i = 0; i < static_cast<int>(menu->GetMenuItemCount()); i++)
            frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->GetSubMenu(i)->m_hMenu), i);
        DumpMenu(menu, 0);
    }
    Log("end dump");
}
