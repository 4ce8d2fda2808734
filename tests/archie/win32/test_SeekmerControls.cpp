// The archie program's own controls: the list box's keys (Enter as a double click to its
// parent, Tab and Shift+Tab to the parent's tab stops, other characters dropped), the icon
// strip (cells, item height, its background in the window colour), the results list
// (lines opened and closed by LB_GETCOUNT, the first file line fixing the columns and
// the horizontal extent, clearing; a hostile reply's lines all drawn), the progress animation and the search and listing
// progress dialog (the main window disabled while it is open, the posts' fields, a timer
// tick, Stop cancelling the query, the listing's wording) and the transfer's (Stop
// Transfer aborting once per press), and the download's modal dialogs (Rename File
// refusing invalid names and taking a path, FTP Setup's fields and mode); the animation's
// frames stretched once, drawn within range, wrapping, a missing frame refusing the whole
// load, the square the dialogs place it in.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "archie/win32/Animation.h"
#include "archie/win32/BitmapStrip.h"
#include "archie/win32/FtpDialogIds.h"
#include "archie/win32/FtpDialogs.h"
#include "archie/win32/GoodListBox.h"
#include "archie/win32/ProgressDialogIds.h"
#include "archie/win32/ProgressDialogs.h"
#include "archie/win32/ResultsListBox.h"
#include "SeekmerTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/platform/classlib/WinTestSupport.h"

namespace {

// This id comes back in the low word of the WM_COMMAND that the list box sends, which is how the
// key test recognises its notification.
const UINT kList = 12002;

// Keeps the WM_COMMANDs its children send.
class RecordingParent : public CWnd {
public:
    // A list box notifies with SendMessage, so within one thread a notification is already in here
    // when the call that caused it returns; no message loop has to run first.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // The command is recorded before the base class sees it and is then passed on, so the parent
    // still behaves as an ordinary window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// WS_TABSTOP makes the button a stop for the Tab search. Among siblings that search follows
// creation order, so the place of this call in a test matters. A child window's id travels in the
// menu argument.
HWND Button(CWnd& parent, UINT id, int y)
{
    return ::CreateWindowA("BUTTON", "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, y, 60, 20, parent.m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// Changes only this thread's key table, the one GetKeyState reads, so no real key press is needed.
// The state outlives the call, so a caller that sets Shift down has to set it up again.
void SetShift(bool down)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit, 0x80, means the key is down. The other 255 entries go back as they were read.
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

// The results list as the form holds it (280 by 150 in the parent) with the strip and a
// font; the font.
HFONT MakeResultsList(CWnd& parent, CResultsListBox& list)
{
    EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                            CRect(0, 0, 280, 150), &parent, kList));
    EXPECT_TRUE(list.SetBitmap(::GetModuleHandleA(nullptr), 999, 4, TRUE));
    // A stock font belongs to the system, so nobody has to delete it, and the caller can go on
    // measuring with it after the list is gone.
    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // The control and the list object are each told of the font: WM_SETFONT reaches the window,
    // SetListFont the class.
    list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    list.SetListFont(font);
    return font;
}

}  // namespace

TEST(GoodListBox, EnterTabAndOtherKeys)
{
    RecordingParent parent;
    ASSERT_TRUE(CreateTopLevel(parent, "list keys"));
    // The list is created between the two buttons, so Tab from it has to reach the second button
    // and Shift+Tab the first.
    HWND before = Button(parent, 1, 0);
    CGoodListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, CRect(0, 30, 200, 120), &parent, kList));
    HWND after = Button(parent, 2, 130);
    parent.ShowWindow(SW_SHOWNOACTIVATE);

    // Claiming all keys keeps a dialog's message handling from taking Enter and Tab for itself, so
    // the list has to carry out both on its own.
    EXPECT_EQ(list.SendMessage(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    list.SendMessage(WM_CHAR, 'a', 0);
    EXPECT_TRUE(parent.commands.empty());
    list.SendMessage(WM_CHAR, VK_RETURN, 0);
    // Stops the test here if nothing was recorded, as the next lines index the first entry.
    ASSERT_EQ(parent.commands.size(), 1u);
    // The low word is the control's id and the high word the notification code, exactly what a
    // real double click would send; lParam holds the list's window.
    EXPECT_EQ(parent.commands[0].first, MAKEWPARAM(kList, LBN_DBLCLK));
    EXPECT_EQ(parent.commands[0].second, reinterpret_cast<LPARAM>(list.m_hWnd));

    ::SetFocus(list.m_hWnd);
    SetShift(false);
    list.SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(::GetFocus(), after);
    ::SetFocus(list.m_hWnd);
    SetShift(true);
    list.SendMessage(WM_KEYDOWN, VK_TAB, 0);
    // Shift is released before the check, so a failure there cannot leave it down for later tests.
    SetShift(false);
    EXPECT_EQ(::GetFocus(), before);
    parent.DestroyWindow();
    PumpPending();
}

namespace {

const UINT kFrames[] = {114, 115, 116};

// A memory context of 64x64 on the screen's format.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    // The bitmap is made from the screen's context because a new memory context holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with that would have no colours to check.
    Canvas()
    {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, 64, 64);
        ::ReleaseDC(nullptr, screen);
        // The bitmap selected before is kept, since one still selected into a context cannot be
        // deleted; the destructor puts the old one back first.
        old = ::SelectObject(dc, bitmap);
        // A new bitmap's contents are undefined. Filling it with black lets the tests read RGB(0,
        // 0, 0) as "nothing was drawn here".
        RECT all = {0, 0, 64, 64};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
    ~Canvas()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
};

// If the handle is not a bitmap, the zeroed structure gives 0 by 0, which fails the size checks.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace

TEST(Animation, FramesStretchedOnceAndDrawnInRange)
{
    Canvas canvas;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    CAnimation animation;
    // The square starts at (3, 3) and is 40 wide, so it covers pixels 3 to 42: (4, 4) lies inside
    // it, (1, 1) and (44, 44) outside.
    ASSERT_TRUE(animation.Load(instance, kFrames, 3, canvas.dc, 3, 3, 40, 40));
    EXPECT_EQ(animation.m_count, 3);
    EXPECT_TRUE(animation.m_stretch);
    // The stored bitmaps already have the target size, so the stretching is done at load and not
    // at each drawing.
    for (HBITMAP frame : animation.m_frames) {
        SIZE size = BitmapSize(frame);
        EXPECT_EQ(size.cx, 40);
        EXPECT_EQ(size.cy, 40);
    }
    // The frames' face is silver; nothing is drawn outside the rectangle.
    animation.Draw(canvas.dc, 1);
    EXPECT_EQ(animation.m_current, 1);
    // GetNearestColor turns the wanted colour into what the context can really hold, so the
    // comparison also works on a screen with fewer colours.
    EXPECT_EQ(::GetPixel(canvas.dc, 4, 4), ::GetNearestColor(canvas.dc, RGB(192, 192, 192)));
    EXPECT_EQ(::GetPixel(canvas.dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(::GetPixel(canvas.dc, 44, 44), RGB(0, 0, 0));
    // Valid indexes are 0 to 2, so 3 is the first one past the end. A refused index also leaves
    // the current frame alone.
    for (int outside : {-1, 3, 100}) {
        animation.Draw(canvas.dc, outside);
        EXPECT_EQ(animation.m_current, 1) << outside;
    }
    // DrawNext goes on from the current frame: 1 to 2, then from the last one back to 0.
    animation.DrawNext(canvas.dc);
    EXPECT_EQ(animation.m_current, 2);
    animation.DrawNext(canvas.dc);
    EXPECT_EQ(animation.m_current, 0);

    CAnimation unstretched;
    // The frames are 64 by 64 themselves, so asking for that size needs no stretching.
    ASSERT_TRUE(unstretched.Load(instance, kFrames, 3, canvas.dc, 0, 0, 64, 64));
    EXPECT_FALSE(unstretched.m_stretch);
    EXPECT_EQ(BitmapSize(unstretched.m_frames[0]).cx, 64);

    // The first id is loadable, the second is not. The frame that could be had must not remain, or
    // the count and the list would describe half an animation.
    const UINT missing[] = {114, 9999};
    CAnimation broken;
    EXPECT_FALSE(broken.Load(instance, missing, 2, canvas.dc, 0, 0, 40, 40));
    EXPECT_EQ(broken.m_count, 0);
    EXPECT_TRUE(broken.m_frames.empty());
    broken.Draw(canvas.dc, 0);   // no frames: nothing
    broken.DrawNext(canvas.dc);
}

TEST(Animation, SquareCentredInTheControl)
{
    // The side is the shorter client side less 3 at both ends, never below 0, and the square is
    // centred. For 100 by 50 the side is 50 - 6 = 44, so left is (100 - 44) / 2 = 28 and top is 3.
    // For the 4 by 4 client at (10, 20), 4 - 6 is taken as 0, which leaves the point (12, 22).
    struct Row {
        RECT client, square;
    } rows[] = {
        {{0, 0, 100, 50}, {28, 3, 72, 47}},
        {{0, 0, 70, 70}, {3, 3, 67, 67}},
        {{10, 20, 14, 24}, {12, 22, 12, 22}},   // too small: an empty square
    };
    for (const Row& r : rows) {
        RECT got = AnimationSquare(r.client);
        EXPECT_EQ(got.left, r.square.left);
        EXPECT_EQ(got.top, r.square.top);
        EXPECT_EQ(got.right, r.square.right);
        EXPECT_EQ(got.bottom, r.square.bottom);
    }
}

TEST(BitmapStrip, CellsInTheWindowColour)
{
    Canvas canvas;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    CBitmapStrip strip;
    // The item height is the larger of font height and cell height, whichever is set last: font 12
    // with cells of 16 gives 16, and font 20 gives 20.
    strip.SetFontHeight(12);
    ASSERT_TRUE(strip.SetBitmap(instance, 999, 4, TRUE));
    EXPECT_EQ(strip.m_cellWidth, 16);
    EXPECT_EQ(strip.m_cellHeight, 16);
    EXPECT_EQ(strip.m_itemHeight, 16);
    strip.SetFontHeight(20);
    EXPECT_EQ(strip.m_itemHeight, 20);
    EXPECT_TRUE(strip.m_drawLines);

    const COLORREF window = ::GetNearestColor(canvas.dc, ::GetSysColor(COLOR_WINDOW));
    // Four rows of 16 pixels make the strip 64 high, so 63 is its last row.
    EXPECT_EQ(::GetPixel(strip.m_memoryDC, 0, 63), window);   // the bottom-left pixel
    // The search row: a white lens closed, a cyan one open, on the window colour.
    strip.DrawCell(canvas.dc, 0, 0, 0, 0);
    // This cell covers x from 20 to 35, so the pixel read at (26, 6) is the same spot within the
    // picture as (6, 6) in the first cell. x = 17 falls in the gap after the first cell's last
    // column, 15.
    strip.DrawCell(canvas.dc, 20, 0, 1, 0);
    EXPECT_EQ(::GetPixel(canvas.dc, 0, 0), window);
    EXPECT_EQ(::GetPixel(canvas.dc, 6, 6), ::GetNearestColor(canvas.dc, RGB(255, 255, 255)));
    EXPECT_EQ(::GetPixel(canvas.dc, 26, 6), ::GetNearestColor(canvas.dc, RGB(0, 255, 255)));
    EXPECT_EQ(::GetPixel(canvas.dc, 17, 0), RGB(0, 0, 0));   // between the cells: untouched

    CBitmapStrip missing;
    EXPECT_FALSE(missing.SetBitmap(instance, 998, 4, TRUE));
    EXPECT_FALSE(missing.HasStrip());
    // A cell height of -1 stands for "no strip"; drawing a cell in that state leaves the canvas
    // black.
    EXPECT_EQ(missing.m_cellHeight, -1);
    missing.DrawCell(canvas.dc, 40, 0, 0, 0);
    EXPECT_EQ(::GetPixel(canvas.dc, 40, 0), RGB(0, 0, 0));
    // A strip that cannot be had again leaves none.
    EXPECT_FALSE(strip.SetBitmap(instance, 998, 4, TRUE));
    EXPECT_FALSE(strip.HasStrip());
}

TEST(ResultsListBox, LinesColumnsAndClearing)
{
    // Two files share host h1 and its directory and the third is alone on h2, which gives the tree
    // the line counts below. The query is declared before the list and so is destroyed after it.
    std::unique_ptr<CArchieQuery> query(QueryWithResults("abc", "srv(1)",
                                                         "LINK L FILE a.txt INTERNET-D h1 ASCII /pub/a.txt 0\n"
                                                         "ATTRIBUTE LINK FIELD SIZE SEQUENCE 120 bytes\n"
                                                         "LINK L FILE b.txt INTERNET-D h1 ASCII /pub/b.txt 0\n"
                                                         "LINK L FILE c.txt INTERNET-D h2 ASCII /c.txt 0\n"));
    RecordingParent parent;
    ASSERT_TRUE(CreateTopLevel(parent, "results list"));
    CResultsListBox list;
    HFONT font = MakeResultsList(parent, list);
    EXPECT_GE(list.GetItemHeight(0), 16);

    list.ShowResults(*query);
    list.SetCurSel(0);
    struct Step {
        int line;
        int count;
    } steps[] = {{0, 3}, {1, 4}, {2, 6}, {3, 6}, {0, 1}, {0, 3}, {1, 4}, {2, 6}};
    for (const Step& s : steps) {
        list.SetCurSel(s.line);
        list.Toggle(s.line);
        EXPECT_EQ(list.SendMessage(LB_GETCOUNT, 0, 0), s.count) << s.line;
    }
    EXPECT_STREQ(list.GetLineNode(3)->m_name, "a.txt");

    parent.ShowWindow(SW_SHOWNOACTIVATE);
    // The column positions are worked out while a file line is painted, so the window must be
    // shown and painted before they can be read.
    list.UpdateWindow();
    PumpPending();
    ASSERT_GE(list.m_sizeX, 0) << "no file line was drawn";
    RECT client;
    list.GetClientRect(&client);
    // The date column begins just beyond the visible width, so the columns from there on are
    // reached only by scrolling sideways.
    EXPECT_EQ(list.m_dateX, client.right + 1);
    // The text is measured in the list's own font, as another font would give another width for
    // the last column.
    HDC dc = ::GetDC(list.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE w = {};
    ::GetTextExtentPoint32A(dc, "wwwwwwwwww", 10, &w);
    ::SelectObject(dc, old);
    ::ReleaseDC(list.m_hWnd, dc);
    // The last column is given room for ten letters "w", and its end is the row's width, which is
    // also how far the list can scroll.
    EXPECT_EQ(list.m_rowWidth, list.m_modesX + w.cx);
    EXPECT_EQ(list.GetHorizontalExtent(), list.m_rowWidth);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clearing empties the tree behind the lines as well as the list box.
    EXPECT_EQ(list.m_root.GetChildCount(), 0);
    parent.DestroyWindow();
    PumpPending();
}

TEST(ResultsListBox, HostileRepliesDrawn)
{
    // 2,500 files on one host without attributes, then the odd ones: a 500-character name,
    // LAST-MODIFIED "x" and an empty SIZE, names with "\\", "/", ":" or a device name,
    // empty hosts and paths.
    std::string reply;
    for (int i = 0; i < 2500; i++)
        reply += "LINK L FILE f" + std::to_string(i) + " INTERNET-D big.example ASCII /pub/f" + std::to_string(i) +
                 " 0\n";
    const std::string longName(500, 'n');
    // The ATTRIBUTE lines belong to the LINK before them, so they must follow the long name
    // directly.
    reply += "LINK L FILE " + longName + " INTERNET-D odd.example ASCII /x/" + longName + " 0\n"
             "ATTRIBUTE LINK FIELD LAST-MODIFIED SEQUENCE x\nATTRIBUTE LINK FIELD SIZE SEQUENCE\n";
    for (const char* name : {"a\\b", "a/b", "c:d", "CON.TXT", "nul.zip"})
        reply += std::string("LINK L FILE ") + name + " INTERNET-D odd.example ASCII /odd/" + name + " 0\n";
    reply += "LINK L FILE nohost INTERNET-D '' ASCII /y/nohost 0\nLINK L FILE nopath INTERNET-D odd.example ASCII '' 0\n";
    std::unique_ptr<CArchieQuery> query(QueryWithResults("f", "srv(1)", reply));
    // 2,500 plain files, 1 long name, 5 odd names and 2 with an empty host or path make 2,508.
    ASSERT_EQ(query->GetMatchCount(), 2508);

    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, "hostile results"));
    CResultsListBox list;
    MakeResultsList(parent, list);
    list.ShowResults(*query);
    // The count is read again on each turn because Toggle inserts lines below the one it opens.
    // The loop thus walks into the new lines and opens every level in one pass.
    for (int i = 0; i < list.GetCount(); i++)
        list.Toggle(i);
    // Every result has its line, under its host and directory lines.
    int files = 0;
    for (int i = 0; i < list.GetCount(); i++)
        files += list.GetLineNode(i)->m_isFile ? 1 : 0;
    EXPECT_EQ(files, 2508);

    // Each screenful drawn, the top and the columns beyond the width included.
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    // Rows in one screenful, rounded down; items 16 high would give 150 / 16 = 9.
    int rows = 150 / list.GetItemHeight(0);
    for (int top = 0; top < list.GetCount(); top += rows) {
        // UpdateWindow carries out a waiting paint at once, so this position is drawn before the
        // next scroll instead of being merged into a later paint.
        list.SetTopIndex(top);
        list.UpdateWindow();
    }
    // Goes to the far right, so that the columns past the visible width are painted as well.
    list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    list.UpdateWindow();
    PumpPending();
    EXPECT_GE(list.m_sizeX, 0) << "no file line was drawn";
    // Closing the search line has to take every opened line below it away in one step.
    list.Toggle(0);
    EXPECT_EQ(list.GetCount(), 1);
    list.Clear();
    parent.DestroyWindow();
    PumpPending();
}

namespace {

// Text is cut at 199 characters, and a control that does not exist reads as an empty string.
std::string DlgText(HWND dialog, int id)
{
    char text[200] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string Caption(HWND window)
{
    char text[200] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

TEST(QueryProgressDlg, FieldsTimerAndStop)
{
    std::unique_ptr<CArchieQuery> query(QueryWithResults("abc", "srv(1)", ""));
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, "main window"));
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    {
        // The constructor itself creates the window and disables the parent; there is no DoModal
        // here, so the test keeps control and can send messages one by one.
        CQueryProgressDlg dialog(query.get(), &parent);
        ASSERT_TRUE(dialog.m_hWnd);
        HWND d = dialog.m_hWnd;
        EXPECT_FALSE(parent.IsWindowEnabled());
        EXPECT_EQ(Caption(d), "Query in Progress");
        for (int id : {IDC_PROGRESS_QUEUE, IDC_PROGRESS_SERVICE, IDC_PROGRESS_TIMEOUT, IDC_PROGRESS_ELAPSED})
            EXPECT_EQ(DlgText(d, id), "unknown") << id;
        EXPECT_EQ(dialog.m_animation.m_count, 12);

        // The value goes into the low word and the code into the high word. Codes 1, 2 and 3 fill
        // the queue, service and timeout fields. Codes 4 and 0 come last with the value 9, which
        // must not replace any of the three. 65535 must be read as unsigned, or it would show as
        // -1.
        struct Post {
            WORD value, code;
        } posts[] = {{7, 1}, {30, 2}, {65535, 3}, {9, 4}, {9, 0}};
        for (const Post& p : posts)
            dialog.SendMessage(WM_QUERYPROGRESS, 0, MAKELPARAM(p.value, p.code));
        EXPECT_EQ(DlgText(d, IDC_PROGRESS_QUEUE), "7");
        EXPECT_EQ(DlgText(d, IDC_PROGRESS_SERVICE), "30");
        EXPECT_EQ(DlgText(d, IDC_PROGRESS_TIMEOUT), "65535");

        // The tick is sent directly, so the test need not wait. No message loop runs in between,
        // so the dialog's real timer cannot add a tick, and exactly one step from frame 0 to 1 is
        // seen.
        dialog.SendMessage(WM_TIMER, QUERY_PROGRESS_TIMER, 0);
        EXPECT_EQ(dialog.m_animation.m_current, 1);
        // Only the form hh:mm:ss is checked, since the elapsed time itself differs from run to
        // run.
        EXPECT_TRUE(std::regex_match(DlgText(d, IDC_PROGRESS_ELAPSED), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")))
            << DlgText(d, IDC_PROGRESS_ELAPSED);

        EXPECT_EQ(dialog.m_stopped, 0);
        // The same message a real click on the button sends to its dialog.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRESS_STOP, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(d, IDC_PROGRESS_STOP)));
        EXPECT_EQ(dialog.m_stopped, 1);
        // Stop does two things: it sets the dialog's own flag and marks the query's request as
        // cancelled.
        EXPECT_EQ(query->GetRequest()->run_state, ARCHREQ_CANCELLED);
        dialog.DestroyWindow();
        // Destroying the dialog must enable the main window again, otherwise it would stay deaf to
        // all input.
        EXPECT_TRUE(parent.IsWindowEnabled());
    }
    {
        // The query was cancelled in the block above, but this dialog is only opened for its
        // texts, so it can be used again.
        CExpandProgressDlg dialog(query.get(), &parent);
        ASSERT_TRUE(dialog.m_hWnd);
        HWND d = dialog.m_hWnd;
        EXPECT_EQ(Caption(d), "Directory Expansion In Progress");
        EXPECT_EQ(DlgText(d, IDC_PROGRESS_WHAT), "Expanding the directory...");
        EXPECT_EQ(DlgText(d, IDC_PROGRESS_HOW), "Press \"Stop Expansion\" to cancel...");
        EXPECT_EQ(DlgText(d, IDC_PROGRESS_STOP), "Stop Expansion");
        dialog.DestroyWindow();
    }
    parent.DestroyWindow();
    PumpPending();
}

namespace {
// The dialog takes a plain function, which cannot carry state of its own, so the count has to be a
// global.
int g_aborts = 0;
short __stdcall CountAbort()
{
    g_aborts++;
    return 0;
}
}  // namespace

TEST(TransferProgressDlg, StopTransferAborts)
{
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, "main window"));
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    // The global keeps its value between runs in one process, so each run starts it from zero.
    g_aborts = 0;
    {
        CTransferProgressDlg dialog(&parent, CountAbort);
        ASSERT_TRUE(dialog.m_hWnd);
        EXPECT_EQ(Caption(dialog.m_hWnd), "File Transfer in Progress");
        EXPECT_FALSE(parent.IsWindowEnabled());
        EXPECT_EQ(dialog.m_animation.m_count, 12);
        dialog.SendMessage(WM_TIMER, TRANSFER_PROGRESS_TIMER, 0);
        EXPECT_EQ(dialog.m_animation.m_current, 1);
        HWND stop = ::GetDlgItem(dialog.m_hWnd, IDC_TRANSFER_STOP);
        for (int press = 1; press <= 2; press++) {   // pressed twice: aborts twice, stays cancelled
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRANSFER_STOP, BN_CLICKED), reinterpret_cast<LPARAM>(stop));
            // The flag is set and not counted, so it is still 1 after the second press while the
            // abort function has been called twice.
            EXPECT_EQ(dialog.m_cancelled, 1);
            EXPECT_EQ(g_aborts, press);
        }
        dialog.DestroyWindow();
        EXPECT_TRUE(parent.IsWindowEnabled());
    }
    parent.DestroyWindow();
    PumpPending();
}

namespace {
std::string EditText(HWND dialog, int id) { return DlgText(dialog, id); }
}  // namespace

TEST(FtpDialogs, RenameTakesOnlyValidDosNames)
{
    ScriptedPresenter p;
    const char* kInvalid = "The filename you entered is not a valid DOS filename.\r\nPlease re-enter it.";
    CRenameDlg rename("averylongname.tar.gz");
    // The name has two dots and a base longer than eight characters, so it is no DOS name. The
    // dialog still shows it as the current name.
    EXPECT_STREQ(rename.m_newName, "");   // an invalid server name offers nothing
    std::string shownCurrent;
    // Both answers are set up before DoModal, because the boxes appear inside it, one for each
    // name refused below.
    p.answerBox(IDOK);
    p.answerBox(IDOK);
    // DoModal returns only when the dialog closes, so the steps are handed over beforehand and run
    // while it is open. What they read is copied into locals, as the controls are gone afterwards.
    p.driveDialog([&](HWND d) {
        shownCurrent = DlgText(d, IDC_RENAME_CURRENT);
        // "CON.TXT" fits the 8.3 form but names a device, and "a b" contains a space. A refused OK
        // leaves the dialog open, so the next name can go into the same window.
        for (const char* name : {"CON.TXT", "a b"}) {
            ::SetDlgItemTextA(d, IDC_RENAME_NEW, name);
            ScriptedPresenter::clickButton(d, IDOK);
        }
        ::SetDlgItemTextA(d, IDC_RENAME_NEW, "sub\\name.txt");
        // A name with a directory in front is accepted, and this OK is the one that ends the
        // dialog.
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(rename.DoModal(), IDOK);
    EXPECT_EQ(shownCurrent, "averylongname.tar.gz");
    EXPECT_STREQ(rename.m_newName, "sub\\name.txt");
    ASSERT_EQ(p.boxes.size(), 2u);
    for (const ShownBox& box : p.boxes) {
        EXPECT_EQ(box.text, kInvalid);
        EXPECT_EQ(box.caption, "Error");
        // The type also holds the button bits; the mask leaves only the icon to compare.
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    }

    CRenameDlg valid("README.TXT");
    EXPECT_STREQ(valid.m_newName, "README.TXT");
    std::string offered;
    p.driveDialog([&](HWND d) {
        // A valid server name is offered ready for editing, so the user can accept it unchanged.
        offered = EditText(d, IDC_RENAME_NEW);
        ScriptedPresenter::clickButton(d, IDCANCEL);
    });
    EXPECT_EQ(valid.DoModal(), IDCANCEL);
    EXPECT_EQ(offered, "README.TXT");
    EXPECT_EQ(p.unanswered, 0);
}

TEST(FtpDialogs, SetupShowsAndStoresTheSettings)
{
    ScriptedPresenter p;
    CFtpSetupDlg setup;
    // The members are set before DoModal since the dialog fills its controls from them when it
    // opens.
    setup.m_downloadDirectory = "C:\\DL";
    setup.m_promptToRename = 1;
    setup.SetTransferType(1);
    std::string directory;
    bool ascii = false, prompt = false;
    p.driveDialog([&](HWND d) {
        // The controls are read before they are changed, so these three values show what the
        // dialog was opened with.
        directory = EditText(d, IDC_SETUP_DIRECTORY);
        ascii = ::IsDlgButtonChecked(d, IDC_SETUP_ASCII) == BST_CHECKED;
        prompt = ::IsDlgButtonChecked(d, IDC_SETUP_PROMPT) == BST_CHECKED;
        ::CheckRadioButton(d, IDC_SETUP_ASCII, IDC_SETUP_BINARY, IDC_SETUP_BINARY);
        ::CheckDlgButton(d, IDC_SETUP_PROMPT, BST_UNCHECKED);
        ::SetDlgItemTextA(d, IDC_SETUP_DIRECTORY, "D:\\FILES");
        // OK copies the controls back into the members, which are checked after the dialog has
        // closed.
        ScriptedPresenter::clickButton(d, IDOK);
    });
    EXPECT_EQ(setup.DoModal(), IDOK);
    EXPECT_EQ(directory, "C:\\DL");
    EXPECT_TRUE(ascii);
    EXPECT_TRUE(prompt);
    // Type 1 selected the ASCII button when the dialog opened; choosing Binary is stored as 3.
    EXPECT_EQ(setup.GetTransferType(), 3);
    EXPECT_EQ(setup.m_promptToRename, 0);
    EXPECT_STREQ(setup.m_downloadDirectory, "D:\\FILES");
    // The comma sets the type first and then reads it back. Neither 0 nor 7 is kept as a type: the
    // setting reads 3 after each.
    for (int type : {3, 0, 7})
        EXPECT_EQ((setup.SetTransferType(type), setup.GetTransferType()), 3) << type;
}
