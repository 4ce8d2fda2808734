// The bitmap push button and the animated globe in a window of the test's own: the
// pictures read back by pixel while pressed in and out, the command sent only on a
// release inside, cancel, the shared disabled picture, and the globe's frames.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/shell/include/App.h"
#include "browser/shell/include/Buttons.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/browser/stubs/StubLog.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Checks the shell's owner-drawn controls by sending them window messages and looking at what
// comes out: pixels on the screen, WM_COMMAND at the parent, and the logged status bar calls. The
// fixture registers the window classes once, then gives each test a fresh parent window and
// empties gCommands and the stub log, so counts start from nothing. Mouse input goes straight to
// the control's window procedure, and Pixel lets pending paints run before it reads. The last test
// drives the About box from a callback while its modal loop runs.
std::vector<WPARAM> gCommands;

// Keeps the whole wParam, not just the command number in its low word. A comparison with a plain
// 31 therefore also proves that the notification code in the high word is 0.
LRESULT CALLBACK parent_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        gCommands.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The pictures' colours, as make_bitmaps.py draws them.
const COLORREF kFaceUp = RGB(255, 0, 0);     // the first row's face
const COLORREF kFaceDown = RGB(128, 0, 0);   // its dark twin
const COLORREF kSilver = RGB(192, 192, 192);
const COLORREF kWhite = RGB(255, 255, 255);

class ButtonsTest : public ::testing::Test {
protected:
    // Runs once for the suite, because a window class can be registered only once per process
    // under one name.
    static void SetUpTestSuite() {
        WNDCLASSA c = {};
        c.lpfnWndProc = parent_proc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        c.lpszClassName = "ButtonsTestParent";
        RegisterClassA(&c);
        ASSERT_EQ(PushBtn_RegisterClass(), 1);
        ASSERT_EQ(AnimBtn_RegisterClass(), 1);
    }
    void SetUp() override {
        Stub_ClearLog();
        gCommands.clear();
        // Topmost, apart from the other tests' windows.
        parent_ = CreateWindowExA(WS_EX_TOPMOST, "ButtonsTestParent", "buttons", WS_POPUP | WS_VISIBLE, 320, 540,
                                  240, 60, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        // The shell's frame global stands for the test's parent while a test runs; TearDown sets
        // it back to null so that no destroyed handle is left in it.
        gFrameWindow = parent_;
    }
    // Destroying the parent destroys its child windows too, so the tests never destroy the buttons
    // they make.
    void TearDown() override {
        DestroyWindow(parent_);
        gFrameWindow = nullptr;
    }
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // Takes client coordinates of the window. The pump comes first because a state change may only
    // invalidate the button: without it the pixel would still show the picture from before.
    // GetPixel reads the screen, so the window has to be visible and uncovered.
    static COLORREF Pixel(HWND window, int x, int y) {
        Pump();
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }
    // Sends rather than posts, so the button has handled the message on return. The casts through
    // short keep a negative coordinate intact in its 16-bit half of lParam. Releases pass 0 for
    // keys, as the left button is no longer down by then.
    static void Mouse(HWND button, UINT message, int x, int y, WPARAM keys = MK_LBUTTON) {
        SendMessageA(button, message, keys, MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                                                        static_cast<WORD>(static_cast<short>(y))));
    }
    HWND parent_ = nullptr;
};

TEST_F(ButtonsTest, PushButtonPlaceAndSize) {
    HWND b = PushBtn_Create(parent_, 8, 31, 20480, 20481, 20482, 32, 32);
    ASSERT_NE(b, nullptr);
    RECT r;
    GetWindowRect(b, &r);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
    int bb = gBorderHeight;
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.right - r.left, 32 + 2 * bb);
    EXPECT_EQ(r.bottom - r.top, 32 + 2 * bb);
    // The button is centred in the parent's 60 pixel height, with odd remainders rounded up. With
    // a border of 1 it is 34 high and its top is (60 - 32 - 2 + 1) / 2 = 13.
    EXPECT_EQ(r.top, (60 - 32 - 2 * bb + 1) / 2);
    EXPECT_EQ(Pixel(b, 10, 10), kFaceUp);
}

TEST_F(ButtonsTest, ReleaseInsideSendsTheCommand) {
    HWND b = PushBtn_Create(parent_, 8, 31, 20480, 20481, 20482, 32, 32);
    ASSERT_NE(b, nullptr);
    // The pixel is not used; the call is there to get the first paint done before the press.
    Pixel(b, 0, 0);
    Mouse(b, WM_LBUTTONDOWN, 10, 10);
    // The capture is what keeps mouse moves coming to the button once the pointer has left it.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(Pixel(b, 10, 10), kFaceDown);
    Mouse(b, WM_MOUSEMOVE, 40, 10);   // out: the up picture
    EXPECT_EQ(Pixel(b, 10, 10), kFaceUp);
    Mouse(b, WM_MOUSEMOVE, 0, 10);    // the edge is outside (0 < x)
    EXPECT_EQ(Pixel(b, 10, 10), kFaceUp);
    Mouse(b, WM_MOUSEMOVE, 12, 12);
    EXPECT_EQ(Pixel(b, 10, 10), kFaceDown);
    Mouse(b, WM_LBUTTONUP, 12, 12, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // Comparing the whole list shows that the press and the moves sent nothing and the release
    // sent exactly one command.
    EXPECT_EQ(gCommands, std::vector<WPARAM>{31});
    EXPECT_EQ(Pixel(b, 10, 10), kFaceUp);
    std::vector<std::string> texts = Stub_Calls("BHBar_SetText");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "BHBar_SetText(\"\")");
    // The text changes only when the pressed look does: the move from x = 40 to x = 0 stays
    // outside and adds no fifth call.
    EXPECT_EQ(texts.size(), 4u);   // press, out, in, release
}

TEST_F(ButtonsTest, ReleaseOutsideOrCancelSendsNothing) {
    HWND b = PushBtn_Create(parent_, 8, 31, 20480, 20481, 20482, 32, 32);
    ASSERT_NE(b, nullptr);
    Mouse(b, WM_LBUTTONDOWN, 10, 10);
    Mouse(b, WM_MOUSEMOVE, 50, 50);
    Mouse(b, WM_LBUTTONUP, 50, 50, 0);
    Mouse(b, WM_LBUTTONDOWN, 10, 10);
    // Windows sends WM_CANCELMODE when something such as a dialog takes over. The button has to
    // give up both the capture and its pressed state, or the release that follows would send the
    // command.
    SendMessageA(b, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    Mouse(b, WM_LBUTTONUP, 10, 10, 0);   // no longer pressed
    EXPECT_TRUE(gCommands.empty());
    EXPECT_EQ(Pixel(b, 10, 10), kFaceUp);
    EXPECT_EQ(Stub_Calls("BHBar_SetText").back(), "BHBar_SetText(\"\")");
}

TEST_F(ButtonsTest, DisabledPictures) {
    HWND own = PushBtn_Create(parent_, 8, 31, 20480, 20481, 20482, 32, 32);
    // The 0 in place of a third picture number means the button has no disabled picture of its own
    // and draws the shared one.
    HWND shared = PushBtn_Create(parent_, 60, 18, 18, 32640, 0, 20, 20);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(shared, nullptr);
    EnableWindow(own, FALSE);
    EnableWindow(shared, FALSE);
    // At (x, y) in the picture, one border in: the own one's stripes are silver where
    // (x + y) % 4 is not 0, the shared one is white in its first 4 x 4 square.
    int bb = gBorderHeight;
    // One point tells both pictures apart: at (2, 1) the sum 3 is not a multiple of 4, so the own
    // picture is silver there, and the point lies inside the shared picture's white square.
    EXPECT_EQ(Pixel(own, bb + 2, bb + 1), kSilver);
    EXPECT_EQ(Pixel(shared, bb + 2, bb + 1), kWhite);
    Mouse(own, WM_LBUTTONDOWN, 10, 10);   // disabled windows get no clicks; sent ones still draw disabled
    EXPECT_EQ(Pixel(own, bb + 2, bb + 1), kSilver);
    Mouse(own, WM_LBUTTONUP, 10, 10, 0);
}

TEST_F(ButtonsTest, TheGlobeTurnsOnlyWhileStarted) {
    HWND g = AnimBtn_Create(parent_, 180, 336);
    ASSERT_NE(g, nullptr);
    // The control keeps the pointer to its state in the window's extra bytes at offset 0, which
    // lets the test read the frame and timer directly.
    AnimButton* a = reinterpret_cast<AnimButton*>(GetWindowLongPtrA(g, 0));
    ASSERT_NE(a, nullptr);
    SendMessageA(g, WM_TIMER, 1, 0);   // not started: nothing moves
    EXPECT_EQ(a->frame, 0);
    AnimBtn_Start(g);
    EXPECT_NE(a->timer, 0u);
    UINT timer = a->timer;
    AnimBtn_Start(g);   // already running: the same timer
    EXPECT_EQ(a->timer, timer);
    // Ticks are sent by hand and nothing is pumped in between, so the real timer cannot add any.
    // Seventeen ticks from frame 0 end at frame 1, as a cycle of 16 does: sixteen lead back to 0
    // and one goes on.
    for (int i = 0; i < 17; i++) SendMessageA(g, WM_TIMER, 1, 0);
    EXPECT_EQ(a->frame, 1);
    AnimBtn_Stop(g);
    EXPECT_EQ(a->frame, 0);
    EXPECT_EQ(a->timer, 0u);
    // Stopping resets the frame and the timer but leaves the pictures marked as loaded.
    EXPECT_EQ(a->loaded, 1);
    // A click does nothing but capture and release.
    Mouse(g, WM_LBUTTONDOWN, 5, 5);
    Mouse(g, WM_LBUTTONUP, 5, 5, 0);
    EXPECT_TRUE(gCommands.empty());
}

TEST_F(ButtonsTest, AboutBoxHoldsThePictureAndItsButtons) {
    // Loaded only to learn its size, from which the dialog's expected layout is worked out below.
    HBITMAP picture = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(352));
    ASSERT_NE(picture, nullptr);
    BITMAP size;
    GetObjectA(picture, sizeof size, &size);
    DeleteObject(picture);
    ScriptedPresenter presenter;
    std::string title;
    RECT client = {}, ok = {}, support = {};
    // Set up before About_Run, which returns only after the dialog has closed. The callback writes
    // to the locals by reference, so they have to outlive that call.
    presenter.driveDialog([&](HWND dialog) {
        char text[128] = "";
        GetWindowTextA(dialog, text, sizeof text);
        title = text;
        GetClientRect(dialog, &client);
        // Turns a control's screen rectangle into the dialog's client coordinates, the same space
        // as the client rectangle it is compared with.
        auto place = [dialog](int id) {
            RECT r;
            GetWindowRect(GetDlgItem(dialog, id), &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        ok = place(IDOK);
        support = place(743);
        EXPECT_EQ(ScriptedPresenter::readText(dialog, 743), "&Support...");
        // The support button leaves the dialog open; OK ends it and so has to be clicked last.
        ScriptedPresenter::clickButton(dialog, 743);
        ScriptedPresenter::clickButton(dialog, IDOK);
    });
    About_Run(parent_);
    ASSERT_EQ(presenter.dialogs.size(), 1u);
    EXPECT_EQ(presenter.dialogs[0].result, IDOK);
    EXPECT_EQ(presenter.unanswered, 0);
    EXPECT_EQ(title, std::string("About ") + APP_FULL_NAME);
    int buttonWidth = ok.right - ok.left, buttonHeight = ok.bottom - ok.top;
    // The 12 is a gap of 6 on either side of the button column. Downwards, OK starts at 6 and the
    // support button at 6 + buttonHeight + 6.
    EXPECT_EQ(client.right, buttonWidth + size.bmWidth + 12);
    EXPECT_EQ(client.bottom, size.bmHeight);
    EXPECT_EQ(ok.left, size.bmWidth + 6);
    EXPECT_EQ(ok.top, 6);
    EXPECT_EQ(support.left, size.bmWidth + 6);
    EXPECT_EQ(support.top, buttonHeight + 12);
    EXPECT_EQ(Stub_Calls("DlgTechSupport_Run").size(), 1u);
}

}  // namespace
