// The frame and its bars under Wine: the children's rectangles against the layout
// formulas, the bar set and the buttons' states with and without a document window,
// the meter and its stripes read back by pixel, the URL field's keys, the globe's ticks,
// the status text's bound, closing while busy, and a frame squeezed to one pixel or hit
// by colour changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/History.h"
#include "browser/shell/include/Print.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Lower right, topmost, apart from the other tests' windows.
const int kLeft = 640, kTop = 620, kWidth = 620, kHeight = 380;

// Walks the client's direct children from the top of the Z order down. Windows nested inside a
// document window are not counted.
int CountMdiChildren() {
    int n = 0;
    for (HWND c = GetWindow(gMDIClient, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) n++;
    return n;
}

// Each HTTP load the URL field starts: its address and the document windows open then.
// It fails, so the page shown stays.
std::vector<std::string> gLoads;
int record_load(HTLoadRequest* request) {
    // The count is taken while the load runs, so a window that is opened for the load and closed
    // when it fails is still seen.
    gLoads.push_back(std::string(request->anchor->address) + " in " + std::to_string(CountMdiChildren()));
    return -404;
}

// The classes are registered once for the suite, as a class name cannot be registered twice in a
// process, while each test gets a frame of its own.
class FrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A border of 1 turns the layout formulas, which are written in borders, into the plain
        // numbers the tests expect. It is set before anything is measured from it.
        gBorderHeight = 1;
        gSmallScreen = 0;
        ASSERT_EQ(BHBar_Init(1), 1);
        ASSERT_EQ(Frame_InitBrush(), 1);
        ASSERT_EQ(Frame_RegisterClass(), 1);
        ASSERT_EQ(GWC_RegisterClass(), 1);
        ASSERT_EQ(URLBar_Init(), 1);
        ASSERT_EQ(ButtonBar_Init(), 1);
        ASSERT_EQ(TBar_RegisterClass(), 1);
        ASSERT_EQ(BHBar_RegisterClass(), 1);
        ASSERT_EQ(PushBtn_RegisterClass(), 1);
        ASSERT_EQ(AnimBtn_RegisterClass(), 1);
        ASSERT_EQ(DocWin_RegisterClass(), 1);
    }
    static void TearDownTestSuite() {
        // The exit callbacks must release what the bars and the frame created; the font and the
        // button brush show it by being null again.
        App_RunExitCallbacks();
        EXPECT_EQ(gStatusBar.font, nullptr);
        EXPECT_EQ(gFrame.buttonFace, nullptr);
    }
    void SetUp() override {
        Stub_ClearLog();
        ASSERT_EQ(Frame_Create(), 1);
        frame_ = gFrameWindow;
        ASSERT_NE(frame_, nullptr);
        // A fixed size makes the layout repeatable, and being topmost keeps other windows from
        // covering the pixels that are read back.
        SetWindowPos(frame_, HWND_TOPMOST, kLeft, kTop, kWidth, kHeight, SWP_SHOWWINDOW);
        Pump();
    }
    void TearDown() override {
        // Some tests close the frame themselves, so its handle may already be dead here.
        if (IsWindow(frame_)) DestroyWindow(frame_);
        Pump();
        // These globals outlive the frame. The current window may even be a local of the test just
        // ended, so a pointer left here would dangle.
        gCurrentWindow = nullptr;
        gBusy = 0;
        gPrinting = 0;
    }
    static void Pump() {
        MSG m;
        // Drains the queue. WM_QUIT is taken out and dropped, so that one test's quit cannot end a
        // message loop in the next. Messages are not translated, so a key press passed through
        // here does not turn into a character.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT) DispatchMessageA(&m);
    }
    // A rectangle in the client coordinates of `parent`.
    static RECT RectIn(HWND window, HWND parent) {
        RECT r;
        GetWindowRect(window, &r);
        // A null source window means screen coordinates, and the RECT is handed over as its two
        // corner points.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // GetDlgItem finds a direct child by its id in any parent window, not just in a dialog.
    HWND Child(HWND parent, int id) { return GetDlgItem(parent, id); }
    // The bars are children of the tool bar area and not of the frame, hence the two steps.
    HWND Bar(int id) { return Child(Child(frame_, TBAR_ID), id); }
    COLORREF MeterPixel(int x) {
        // A fresh DC: under Wine the status bar's own DC keeps the last paint's clip.
        HDC dc = GetDCEx(gFrame.statusBar, nullptr, DCX_CACHE);
        // x counts from the inner left edge, and the row read lies one pixel below the inner top.
        // The meter is 100 px wide at the normal size, so x is also a percentage.
        COLORREF c = GetPixel(dc, gStatusBar.meterBox.inner.left + x, gStatusBar.meterBox.inner.top + 1);
        ReleaseDC(gFrame.statusBar, dc);
        return c;
    }
    // A document window showing a page of that address alone, in the current bar set:
    // the URL field, null when it did not open.
    HWND OpenWithPage(BrowserWindow*& w, Document& d, const char* address) {
        // The caller keeps the document and has to end with ClosePage. The document is put in the
        // window before the bar set is selected, since the window is all that the call gets to
        // find the address in.
        w = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
        if (!w || DocWin_Create(w) != 1) return nullptr;
        d.anchor = HTAnchor_document(HTAnchor_forAddress(address));
        w->currentDocument = &d;
        TBar_SelectBarSet(1, w, 1);
        return Child(Bar(URLBAR_ID), URL_FIELD_ID);
    }
    void ClosePage(BrowserWindow* w) {
        // Detached before the close, because the document is a local of the test and must not be
        // released along with the window.
        w->currentDocument = nullptr;
        SendMessageA(w->window, WM_CLOSE, 0, 0);
        Pump();
    }
    static std::string Text(HWND window) {
        char t[256] = "";
        GetWindowTextA(window, t, sizeof t);
        return t;
    }
    HWND frame_ = nullptr;
};

// Works the layout out by hand for a border of 1 and compares the rectangles, each taken in the
// coordinates of its own parent.
TEST_F(FrameTest, ChildRectanglesFollowTheFormulas) {
    RECT client;
    GetClientRect(frame_, &client);
    int buttons = 32 + 16;                    // s + 16b
    int url = 4 + 32;                         // 4b + 32
    // With the numbers put in, buttons is 48, url is 36 and container is 48 + 48 + 3 = 99.
    int container = buttons + buttons + 3;    // the tallest set (the button bar) + it + 3b
    RECT tbar = RectIn(Child(frame_, TBAR_ID), frame_);
    EXPECT_EQ(tbar.top, 0);
    EXPECT_EQ(tbar.bottom, container);
    EXPECT_EQ(tbar.right, client.right);
    EXPECT_EQ(gToolBarHeight, container);
    RECT status = RectIn(Child(frame_, BHBAR_ID), frame_);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.bottom - status.top, gStatusBar.height);
    EXPECT_EQ(gStatusBarHeight, gStatusBar.height);
    RECT mdi = RectIn(Child(frame_, MDICLIENT_ID), frame_);
    EXPECT_EQ(gMDIClient, Child(frame_, MDICLIENT_ID));
    EXPECT_EQ(mdi.top, container);
    // The document area takes exactly what lies between the tool bars and the status bar, without
    // a gap or an overlap.
    EXPECT_EQ(mdi.bottom, status.top);

    HWND bar = Bar(BUTTONBAR_ID);
    RECT r = RectIn(bar, Child(frame_, TBAR_ID));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, buttons);
    // Left edges: 32 apart inside a group and 40 where a new group begins. The buttons are 34
    // wide, so neighbours in a group overlap by 2 px, for instance 8 to 42 and 40 to 74.
    const int xs[TOOLBAR_BUTTONS] = {8, 40, 72, 112, 144, 184, 224, 264, 304, 344};
    for (int i = 0; i < TOOLBAR_BUTTONS; i++) {
        ASSERT_NE(gToolbarButtons[i].window, nullptr) << i;
        RECT b = RectIn(gToolbarButtons[i].window, bar);
        EXPECT_EQ(b.left, xs[i]) << i;
        EXPECT_EQ(b.right - b.left, 34) << i;
    }
    EXPECT_EQ(gStopWindow, gToolbarButtons[9].window);
    RECT u = RectIn(Bar(URLBAR_ID), Child(frame_, TBAR_ID));
    // The URL bar is centred in the space left below the buttons: (99 - 48 - 36) / 2 is 7 after
    // rounding down, and with the 48 above it the top is at 55.
    EXPECT_EQ(u.top, (container - buttons - url) / 2 + buttons);
    EXPECT_EQ(u.bottom - u.top, url);

    // The meter: 100 wide inside, its frame 4 borders from the right edge.
    EXPECT_EQ(gStatusBar.meterBox.inner.right - gStatusBar.meterBox.inner.left, 100);
    EXPECT_EQ(gStatusBar.meterBox.outer.right, client.right - 4);
    EXPECT_EQ(gStatusBar.textBox.outer.left, 4);
    EXPECT_EQ(gStatusBar.textBox.outer.right, gStatusBar.meterBox.outer.left - 4);
    EXPECT_EQ(gStatusBar.meterBox.outer.top, 4);
    // The box begins 4 px below the top of the status bar but ends 3 px above its bottom, so the
    // margins are not equal.
    EXPECT_EQ(gStatusBar.meterBox.outer.bottom, gStatusBar.height - 3);
}

// Checks that the resources are linked into the program and that the frame uses them.
TEST_F(FrameTest, MenuAcceleratorsHelpTextsAndIcons) {
    HMENU menu = GetMenu(frame_);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 6);
    char text[256] = "";
    // Looking up by command also searches the submenus, so the test does not depend on where the
    // item stands.
    GetMenuStringA(menu, CMD_RELOAD, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Reload\tCtrl+R");
    ASSERT_NE(gAccelTable, nullptr);
    ACCEL keys[32];
    // The array has twice the room needed. With exactly 16 places the call would return 16 for a
    // longer table too.
    int count = CopyAcceleratorTableA(gAccelTable, keys, 32);
    EXPECT_EQ(count, 16);
    HINSTANCE self = GetModuleHandleA(nullptr);
    struct Help {
        int id;
        const char* text;
    } help[] = {{1, "Change URL being viewed in this window"}, {41, "Interrupt Current Operation"},
                {113, "Activate This Window"}, {122, "Activate the Select Window Dialog"}};
    for (const Help& h : help) {
        // LoadStringA returns 0 for an id that has no string, and the buffer would then not hold
        // this entry's text.
        EXPECT_GT(LoadStringA(self, h.id, text, sizeof text), 0) << h.id;
        EXPECT_STREQ(text, h.text) << h.id;
    }
    EXPECT_NE(LoadIconA(self, MAKEINTRESOURCEA(FRAME_ICON)), nullptr);
    EXPECT_NE(LoadIconA(self, MAKEINTRESOURCEA(DOCWIN_ICON)), nullptr);
}

// The numbers in the lists are rows of gToolbarButtons. The test goes from no window to one with a
// page and back, and looks at the buttons, the URL bar and the globe on the way.
TEST_F(FrameTest, TheBarSetFollowsTheDocumentWindow) {
    HWND url = Bar(URLBAR_ID);
    auto enabled = [](int row) { return IsWindowEnabled(gToolbarButtons[row].window) != 0; };
    // No document window: no URL bar; Home, Reload, Add, Find, Print and Stop grey.
    EXPECT_FALSE(IsWindowVisible(url));
    for (int row : {0, 2, 4, 5, 7, 9}) EXPECT_FALSE(enabled(row)) << row;
    for (int row : {1, 3, 6, 8}) EXPECT_TRUE(enabled(row)) << row;
    gBusy = 1;
    // Changing gBusy does not by itself redraw a button; the states are worked out when this is
    // called.
    ButtonBar_UpdateStates();
    EXPECT_TRUE(enabled(9));
    // Stop is not refreshed here. Selecting the bar set below works the states out again, and Stop
    // is then grey.
    gBusy = 0;

    Document document = {};
    BrowserWindow window = {};
    window.currentDocument = &document;
    // Makes a window on the test's stack the current one, so the frame has to let go of it before
    // the test ends; WMU_FRAME_MENU does this further down.
    TBar_SelectBarSet(1, &window, 1);
    EXPECT_EQ(gCurrentWindow, &window);
    EXPECT_TRUE(IsWindowVisible(url));
    for (int row : {0, 2, 4, 5, 7}) EXPECT_TRUE(enabled(row)) << row;
    EXPECT_FALSE(enabled(9));

    // The globe turns only while a bar set with a window is current.
    AnimButton* globe = nullptr;
    // The globe is found by its class name among the URL bar's children. Its object is read from
    // the window's extra bytes at offset 0.
    for (HWND c = GetWindow(url, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[64];
        GetClassNameA(c, name, sizeof name);
        if (std::string(name).find("_ANIMBTN") != std::string::npos)
            globe = reinterpret_cast<AnimButton*>(GetWindowLongPtrA(c, 0));
    }
    ASSERT_NE(globe, nullptr);
    // The call returns the state it replaces: 0 here, and 1 when busy is switched off below.
    EXPECT_EQ(TBar_SetBusy(1), 0);
    EXPECT_NE(globe->timer, 0u);
    // Ticks of our own, posted: the real timer goes, so that only these count.
    KillTimer(globe->window, 1);
    for (int i = 0; i < 17; i++) PostMessageA(globe->window, WM_TIMER, 1, 0);
    Pump();
    // The picture number wraps: a count that simply went up by one with each tick would stand at
    // 17.
    EXPECT_EQ(globe->frame, 1);
    EXPECT_EQ(TBar_SetBusy(0), 1);
    EXPECT_EQ(globe->timer, 0u);
    // Stopping also puts the globe back to its first picture, so it does not rest halfway through
    // a turn.
    EXPECT_EQ(globe->frame, 0);

    SendMessageA(frame_, WMU_FRAME_MENU, 0, 0);   // the last window went
    EXPECT_EQ(gCurrentWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(url));
    TBar_SetBusy(1);
    // Without a current window the busy state is kept but the timer does not start.
    EXPECT_EQ(globe->timer, 0u);
    TBar_SetBusy(0);
}

TEST_F(FrameTest, TheMeterFillsAndClears) {
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), face = GetSysColor(COLOR_BTNFACE);
    struct Step {
        // The rows run on one meter, so they also cover the way down: 60 after a full meter and 30
        // after 60 must clear pixels that were filled. 150 is held at 100, and -1 empties the
        // meter.
        int percent;
        int filledTo;   // the first pixel still button face
    } steps[] = {{0, 0}, {50, 50}, {150, 100}, {60, 60}, {30, 30}, {-1, 0}};
    for (const Step& s : steps) {
        BHBar_SetProgress(s.percent);
        if (s.filledTo > 0) {
            // The last filled pixel and the first empty one are read together, which fixes the
            // edge exactly. At 0 there is no filled pixel to read, and at 100 no empty one inside
            // the box.
            EXPECT_EQ(MeterPixel(s.filledTo - 1), ink) << s.percent;
        }
        if (s.filledTo < 100) {
            EXPECT_EQ(MeterPixel(s.filledTo), face) << s.percent;
        }
        EXPECT_EQ(gStatusBar.meter, s.filledTo) << s.percent;
    }
    // The stripes, white on black, move one pixel to the right with each call and are
    // back where they began after eight.
    auto row = [this] {
        std::vector<COLORREF> pixels;
        for (int x = 0; x < 16; x++) pixels.push_back(MeterPixel(x));
        return pixels;
    };
    // -2 asks for moving stripes instead of a filled part, for work whose length is not known.
    BHBar_SetProgress(-2);
    const std::vector<COLORREF> first = row();
    int white = 0;
    for (COLORREF c : first) {
        EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << std::hex << c;
        white += c == RGB(255, 255, 255);
    }
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 16);
    std::vector<COLORREF> before = first;
    for (int call = 1; call <= 8; call++) {
        BHBar_SetProgress(-2);
        std::vector<COLORREF> after = row();
        // Each pixel must equal the one to its left before the call. Pixel 0 is left out, as what
        // moves in there comes from outside the row.
        for (int x = 1; x < 16; x++) EXPECT_EQ(after[x], before[x - 1]) << "call " << call << " x " << x;
        before = after;
    }
    EXPECT_EQ(before, first);
}

// Clicks a button by its messages and checks that its command runs for a release inside and not
// for one outside.
TEST_F(FrameTest, ToolButtonsReachTheCommandTable) {
    HWND open = gToolbarButtons[1].window;   // Open URL, always enabled
    ScriptedPresenter presenter;
    // The answer has to be ready before the click: the prompt is modal, so the click does not
    // return until the prompt closes.
    presenter.answerDialog(0);               // its prompt, cancelled
    auto mouse = [open](UINT message, int x, WPARAM keys) {
        SendMessageA(open, message, keys, MAKELPARAM(x, 10));
    };
    mouse(WM_LBUTTONDOWN, 10, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 10, 0);
    mouse(WM_LBUTTONDOWN, 10, MK_LBUTTON);
    // The button is 34 px wide, so x = 60 is outside. The press is given up there, and the one
    // dialog recorded must come from the first click.
    mouse(WM_MOUSEMOVE, 60, MK_LBUTTON);
    mouse(WM_LBUTTONUP, 60, 0);   // released outside: nothing
    Pump();
    ASSERT_EQ(presenter.dialogs.size(), 1u);
    EXPECT_EQ(presenter.dialogs[0].name, "#520");
}

TEST_F(FrameTest, SmallScreensGetANarrowMeter) {
    DestroyWindow(frame_);
    Pump();
    // Set before BHBar_Init and Frame_Create, since the font and the meter's width are worked out
    // from it at those points.
    gSmallScreen = 1;
    ASSERT_EQ(BHBar_Init(1), 1);
    LOGFONTA small = {};
    GetObjectA(gStatusBar.font, sizeof small, &small);
    ASSERT_EQ(Frame_Create(), 1);
    frame_ = gFrameWindow;
    Pump();
    EXPECT_EQ(gStatusBar.meterBox.inner.right - gStatusBar.meterBox.inner.left, 50);
    HDC dc = GetDC(nullptr);
    // Six points in pixels: at 96 dots per inch this is 6 * 96 / 72 = 8. The minus sign asks for
    // the height of the characters without the leading.
    EXPECT_EQ(small.lfHeight, -(6 * GetDeviceCaps(dc, LOGPIXELSY) / 72));
    ReleaseDC(nullptr, dc);
    gSmallScreen = 0;
    // Brings back the normal font, as the tests that follow share the same status bar data.
    ASSERT_EQ(BHBar_Init(1), 1);
}

TEST_F(FrameTest, StatusTextKeepsRoomForItsEnd) {
    std::string text(300, 'x');
    BHBar_SetText(text.c_str());
    // Of 300 characters the first 255 stay, which leaves one place for the closing zero. Longer
    // text is cut without an error.
    EXPECT_EQ(std::string(gStatusBar.text), text.substr(0, 255));
    // A null text clears the line in the same way as an empty one.
    BHBar_SetText(nullptr);
    EXPECT_STREQ(gStatusBar.text, "");
}

TEST_F(FrameTest, OnePixelFrameAndColourChanges) {
    SetWindowPos(frame_, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
    // Windows does not let a frame with a caption shrink below a minimum, so the size of one pixel
    // is also sent directly. The layout then has to work with widths that would come out negative.
    SendMessageA(frame_, WM_SIZE, 0, MAKELPARAM(1, 1));
    BHBar_SetText("narrow");
    BHBar_SetProgress(50);
    Pump();
    EXPECT_TRUE(IsWindow(frame_));
    DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 100; i++) SendMessageA(frame_, WM_SYSCOLORCHANGE, 0, 0);
    DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // A brush lost with each colour change would raise the count by 100; one extra object is
    // allowed for something created on first use.
    EXPECT_LE(after, before + 1);
    EXPECT_NE(gFrame.buttonFace, nullptr);
}

// A result of 0 refuses the end of the session. A load and a print job each refuse it on their
// own, and with neither running the answer is 1.
TEST_F(FrameTest, EndOfSessionWaitsForTheLoadAndThePrinter) {
    gBusy = 1;
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), 0);
    gBusy = 0;
    gPrinting = 1;
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), 0);
    gPrinting = 0;
    EXPECT_EQ(SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0), 1);
}

TEST_F(FrameTest, CloseDuringALoadClosesOnceAfterIt) {
    ProgressFrame progress = {};
    // Counts as a load: it raises gBusy and returns the frame that was on top, which Progress_Pop
    // needs to restore it.
    ProgressFrame* previous = Progress_Push(&progress, 1, "Working", frame_);
    ASSERT_EQ(gBusy, 1);
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    // Asking twice must not close twice: the wish is kept while busy and carried out once the load
    // is over.
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(IsWindow(frame_));
    Progress_Pop(previous);
    Pump();
    EXPECT_FALSE(IsWindow(frame_));
    EXPECT_EQ(gFrameWindow, nullptr);
}

// With Save_Session_History_On_Exit the close asks for a name and writes the session
// history; a file that cannot be written is told with message 2 and the path.
TEST_F(FrameTest, CloseSavesTheSessionHistory) {
    // Static because the asker is a plain function pointer: its lambda cannot capture, and can
    // reach no ordinary local.
    static std::string target;
    HTSaveAsAsker previous = HTFWriter_setSaveAsAsker([](void*, const char*, char* name, int, const char*) {
        // Bounded by the size of the buffer the asker is given. The 1 returned means that a name
        // was chosen.
        snprintf(name, FWRITER_NAME_SIZE, "%s", target.c_str());
        return 1;
    });
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    struct Case {
        std::string path;
        bool written;
    } cases[] = {{std::string(temp) + "tarnwell_session_" + std::to_string(GetCurrentProcessId()) + ".htm", true},
                 {std::string(temp) + "tarnwell_no_such_dir\\s.htm", false}};
    int saveOnExit = gPrefs.saveSessionHistoryOnExit;
    gPrefs.saveSessionHistoryOnExit = 1;
    SessionHistory_Init();
    // The time 1000 comes back as the name attribute of the link that is looked for in the saved
    // file.
    History_RecordVisit("http://h/visited", "Visited", 1000);
    for (const Case& c : cases) {
        target = c.path;
        // The first case closed the frame, so the second needs a new one.
        if (!IsWindow(frame_)) {
            ASSERT_EQ(Frame_Create(), 1);
            frame_ = gFrameWindow;
        }
        // A recorder for each case, so the alert of one does not count in the next.
        AlertRecorder alerts;
        SendMessageA(frame_, WM_CLOSE, 0, 0);
        Pump();
        // The frame goes even when the history could not be written: the failure is told but does
        // not hold up the close.
        EXPECT_FALSE(IsWindow(frame_));
        FILE* file = fopen(c.path.c_str(), "rb");
        EXPECT_EQ(file != nullptr, c.written) << c.path;
        if (file) {
            char text[512] = "";
            size_t n = fread(text, 1, sizeof text - 1, file);
            fclose(file);
            EXPECT_NE(std::string(text, n).find("<a href=\"http://h/visited\" name=\"1000\">Visited</a>"),
                      std::string::npos);
            remove(c.path.c_str());
        }
        ASSERT_EQ(alerts.shown().size(), c.written ? 0u : 1u);
        if (!c.written) {
            EXPECT_NE(alerts.shown()[0].text.find(c.path), std::string::npos);
        }
    }
    // Preferences, histories and the asker are shared by the whole program, so each is put back or
    // freed for the tests that follow.
    gPrefs.saveSessionHistoryOnExit = saveOnExit;
    SessionHistory_Free();
    GlobalHistory_Free();
    HTFWriter_setSaveAsAsker(previous);
}

// Follows one document window from its creation to its close, and in between checks its scrolling
// with a made-up tall document.
TEST_F(FrameTest, DocumentWindowsComeAndGoWithTheirBars) {
    HWND url = Bar(URLBAR_ID);
    BrowserWindow* w = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(DocWin_Create(w), 1);
    ASSERT_NE(w->window, nullptr);
    EXPECT_EQ(GetParent(w->window), gMDIClient);
    EXPECT_EQ(w->menus, &gMenuDescriptor);
    char title[64] = "";
    GetWindowTextA(w->window, title, sizeof title);
    EXPECT_STREQ(title, "Untitled");
    EXPECT_EQ(gCurrentWindow, w);
    EXPECT_EQ(gFrame.menuOwner, w->window);
    EXPECT_TRUE(IsWindowVisible(url));
    RECT outer, layout;
    GetWindowRect(w->window, &outer);
    DocWin_GetLayoutRect(w, &layout);
    // The layout is 20 px narrower than the whole window but keeps its full height: an outer size
    // of 400 by 300 gives 380 by 300.
    EXPECT_EQ(layout.right, outer.right - outer.left - 20);
    EXPECT_EQ(layout.bottom, outer.bottom - outer.top);

    // A document taller than the scroll bar's range scrolls in units of more than a pixel.
    Document tall = {};
    tall.height = 100000;
    tall.elementCount = 0;
    tall.needsRelayout = 1;
    w->currentDocument = &tall;
    // Far past the end on purpose: the update must bring the position back to scrollMaxY as well
    // as set the range.
    w->scrollY = 200000;
    DocWin_UpdateScrollRanges(w);
    EXPECT_GT(tall.scrollUnitY, 1);
    EXPECT_EQ(w->scrollY, tall.scrollMaxY);
    EXPECT_EQ(tall.needsRelayout, 0);
    int low = 0, high = 0;
    GetScrollRange(w->window, SB_VERT, &low, &high);
    EXPECT_LE(high, 32767);
    DocWin_ScrollToElement(w, 0);
    // The document has no elements, yet asking for element 0 is harmless and goes to the top.
    EXPECT_EQ(w->scrollY, 0);
    // The document is a local, so it is taken out of the window before the close can release it.
    w->currentDocument = nullptr;

    SendMessageA(w->window, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(gWindowList, nullptr);
    EXPECT_EQ(gCurrentWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(url));
    EXPECT_EQ(GetWindow(gMDIClient, GW_CHILD), nullptr);
}

TEST_F(FrameTest, TheURLFieldDropsATypedAddressOnEscOrLeaving) {
    const char* shown = "http://127.0.0.1/shown.html";
    BrowserWindow* w = nullptr;
    Document d = {};
    HWND field = OpenWithPage(w, d, shown);
    ASSERT_NE(field, nullptr);
    auto text = [field] { return Text(field); };
    EXPECT_EQ(text(), shown);
    // Moving the keyboard focus to and fro needs the frame to be the active window.
    SetForegroundWindow(frame_);
    // Esc: the shown address comes back and the frame takes the focus.
    SetFocus(field);
    SetWindowTextA(field, "typed");
    SendMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(text(), shown);
    EXPECT_NE(GetFocus(), field);
    // Leaving the field for the document window drops the typed text too.
    SetFocus(field);
    ASSERT_EQ(GetFocus(), field);
    SetWindowTextA(field, "typed again");
    // Taking the focus away is the whole trigger here; no key is pressed.
    SetFocus(w->window);
    EXPECT_EQ(text(), shown);
    ClosePage(w);
}

TEST_F(FrameTest, TheURLFieldSubmitsOnEnterTabAndShiftEnter) {
    AlertRecorder alerts;
    // Puts the recorder in place of the HTTP loader, so that submitting an address is noted and
    // the network is not used.
    HTLoad_installProtocol("HTLoadHTTP", record_load);
    BrowserWindow* w = nullptr;
    Document d = {};
    HWND field = OpenWithPage(w, d, "http://127.0.0.1/shown.html");
    ASSERT_NE(field, nullptr);
    SetForegroundWindow(frame_);
    struct Case {
        const char* name;
        WPARAM key;
        bool shift;
        int windows;   // while it loads: Shift+Enter opens a window of its own
    } cases[] = {{"enter", VK_RETURN, false, 1}, {"tab", VK_TAB, false, 1}, {"shift-enter", VK_RETURN, true, 2}};
    for (const Case& c : cases) {
        // Each case expects a list of exactly one load, so what the last case noted has to go.
        gLoads.clear();
        SetFocus(field);
        SetWindowTextA(field, "");
        // Typed as characters in the queue, the way the keyboard hands them over.
        const std::string typed = std::string("http://127.0.0.1/") + c.name + ".html";
        for (char ch : typed) PostMessageA(field, WM_CHAR, static_cast<WPARAM>(ch), 1);
        Pump();
        EXPECT_EQ(Text(field), typed) << c.name;
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        // GetKeyState reads this thread's key table, in which 0x80 marks a key as down. The key
        // press is sent and not posted, so it is handled while the mark is in place.
        SetKeyboardState(keys);
        SendMessageA(field, WM_KEYDOWN, c.key, 1);
        // Shift is released before the queue is drained, so the messages handled there do not see
        // it.
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
        Pump();
        // One entry shows that the address was loaded once. The number is of windows open during
        // the load: 1 for Enter and Tab, 2 for Shift+Enter.
        EXPECT_EQ(gLoads, std::vector<std::string>{typed + " in " + std::to_string(c.windows)}) << c.name;
        EXPECT_NE(GetFocus(), field) << c.name;
        EXPECT_EQ(w->currentDocument, &d) << c.name;
        // The window Shift+Enter opened had nothing to show and went again.
        EXPECT_EQ(CountMdiChildren(), 1) << c.name;
    }
    // Null takes the recorder out again, so later tests do not load through it.
    HTLoad_installProtocol("HTLoadHTTP", nullptr);
    ClosePage(w);
}

// Opens many windows at once and lets the end-of-session question close them all while the frame
// itself stays for TearDown.
TEST_F(FrameTest, TwentyWindowsOpenedAndClosed) {
    for (int i = 0; i < 20; i++) {
        BrowserWindow* w = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(DocWin_Create(w), 1) << i;
    }
    Pump();
    EXPECT_EQ(CountMdiChildren(), 20);
    // The answer is not looked at; what counts is that nothing is left in the window list, in the
    // MDI client or as the current window.
    SendMessageA(frame_, WM_QUERYENDSESSION, 0, 0);
    Pump();
    EXPECT_EQ(gWindowList, nullptr);
    EXPECT_EQ(GetWindow(gMDIClient, GW_CHILD), nullptr);
    EXPECT_EQ(gCurrentWindow, nullptr);
}

// The document window's counterpart of closing the frame while busy: the close is put off and then
// carried out when the load ends.
TEST_F(FrameTest, ClosingADocumentWindowDuringALoadWaitsForIt) {
    BrowserWindow* w = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(DocWin_Create(w), 1);
    HWND child = w->window;
    ProgressFrame progress = {};
    ProgressFrame* previous = Progress_Push(&progress, 1, "Working", child);
    SendMessageA(child, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(IsWindow(child));
    // The window is still in the list, so the load can go on using its BrowserWindow; it is
    // released after the load is over.
    EXPECT_EQ(gWindowList, w);
    Progress_Pop(previous);
    Pump();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(gWindowList, nullptr);
}

}  // namespace
