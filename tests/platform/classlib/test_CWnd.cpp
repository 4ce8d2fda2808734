// Window objects: WM_CREATE and what comes before it reach the object through the
// creation hook; permanent and temporary objects by handle; subclassing and Default;
// objects that delete themselves; destroyed windows; handlers that throw.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AssertHook.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

// Records the messages that reach the object while its window is being created. Windows sends some
// of them before CreateWindowEx returns, so they arrive only if object and handle are joined
// during creation.
class CCreateWatcher : public CWnd {
public:
    std::vector<UINT> seen;   // messages before and at WM_CREATE
    // Doubles as the switch that ends recording once OnCreate has run.
    HWND handleAtCreate = nullptr;
    int createResult = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Tested before the message is dispatched, so WM_CREATE itself is still recorded and is
        // the last entry.
        if (handleAtCreate == nullptr)
            seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int OnCreate(LPCREATESTRUCT cs)
    {
        handleAtCreate = m_hWnd;
        EXPECT_STREQ("watched", cs->lpszName);
        // The base class may refuse the window too, and its -1 must not be replaced by
        // createResult.
        if (CWnd::OnCreate(cs) == -1)
            return -1;
        return createResult;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreateWatcher, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Upper-cases what is typed into the edit control it takes over.
class CShoutingEdit : public CEdit {
public:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nRepCnt;
        (void)nFlags;
        if (nChar >= 'a' && nChar <= 'z')
            nChar -= 'a' - 'A';
        // The changed character is passed on explicitly, since forwarding the original message
        // would type the lower-case letter. For 'n', 110 - 32 gives 78, 'N'.
        DefWindowProc(WM_CHAR, nChar, 1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CShoutingEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

int gAlive = 0;

// Must be created with new, because it deletes itself when its window has gone. gAlive lets the
// test see that the destructor ran.
class CSelfDeleting : public CWnd {
public:
    CSelfDeleting() { gAlive++; }
    ~CSelfDeleting() override { gAlive--; }
    // Nothing may touch the object after this, neither the caller of PostNcDestroy nor the code
    // that holds a pointer to it.
    void PostNcDestroy() override { delete this; }
};

class CThrowingWnd : public CWnd {
public:
    int paints = 0;
    // The timer id selects the exception: one of the library's own with a path, a standard one, or
    // one that is to be passed over in silence.
    void OnTimer(UINT_PTR id)
    {
        if (id == 1)
            AfxThrowFileException(CFileException::diskFull, 112, "C:\\NEWS\\ARTICLE.TXT");
        if (id == 2)
            throw std::runtime_error("bad state");
        if (id == 3)
            AfxThrowUserException();
    }
    void OnPaint()
    {
        // Counted before the throw, so that every attempt to paint shows.
        paints++;
        throw std::runtime_error("cannot paint");
    }
    LRESULT OnPing(WPARAM, LPARAM) { return 42; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_MESSAGE(WM_USER + 1, OnPing)
END_MESSAGE_MAP()

class CFailingCreate : public CWnd {
public:
    // Leaves by an exception where a normal refusal would return -1; creation has to fail in both
    // cases.
    int OnCreate(LPCREATESTRUCT) { throw std::runtime_error("no resources"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingCreate, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

TEST(CWnd, CreationHookBringsWmCreateToTheObject)
{
    CWinApp app("Window test");
    CCreateWatcher w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "watched", WS_OVERLAPPED, 0, 0, 100, 80, nullptr, nullptr));
    // The handle was already in m_hWnd when OnCreate ran, not only after CreateEx returned.
    EXPECT_EQ(w.m_hWnd, w.handleAtCreate);
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(static_cast<UINT>(WM_CREATE), w.seen.back());
    bool sawNcCreate = false;
    for (UINT m : w.seen)
        sawNcCreate = sawNcCreate || m == WM_NCCREATE;
    EXPECT_TRUE(sawNcCreate);
    EXPECT_EQ(&w, CWnd::FromHandlePermanent(w.m_hWnd));
    w.DestroyWindow();

    CCreateWatcher refused;
    // On -1 from WM_CREATE Windows destroys the window and creation fails, so the object must end
    // up without a handle.
    refused.createResult = -1;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "watched", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(nullptr, refused.m_hWnd);

    // The same class values give the same registered name.
    LPCSTR a = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    LPCSTR b = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    ASSERT_NE(nullptr, a);
    // Compares the pointers, not the text: the second call must return the very same stored name.
    EXPECT_EQ(a, b);
    EXPECT_STRNE(a, AfxRegisterWndClass(CS_HREDRAW));
}

TEST(CWnd, PermanentAndTemporaryObjectsByHandle)
{
    CWinApp app("Window test");
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(nullptr));

    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, "parent"));
    // Made directly through Windows, so no CWnd knows this handle yet.
    HWND raw = ::CreateWindowExA(0, "STATIC", "raw", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, nullptr, nullptr, nullptr);
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(raw, temp->m_hWnd);
    EXPECT_EQ(temp, CWnd::FromHandle(raw));          // the same wrapper until idle frees it
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
    EXPECT_EQ(&parent, temp->GetParent());           // a permanent object is found as itself
    CString text;
    temp->GetWindowText(text);
    EXPECT_STREQ("raw", text);

    app.OnIdle(0);
    app.OnIdle(1);                                   // frees the temporary wrappers
    EXPECT_TRUE(::IsWindow(raw));                    // but not the windows
    // The old pointer in temp is dead by now, so the wrapper has to be fetched again.
    CWnd* again = CWnd::FromHandle(raw);
    EXPECT_EQ(raw, again->m_hWnd);

    CWnd attached;
    EXPECT_TRUE(attached.Attach(raw));
    // Once a permanent object is attached, FromHandle returns it and no temporary wrapper.
    EXPECT_EQ(&attached, CWnd::FromHandle(raw));
    EXPECT_FALSE(CWnd().Attach(raw));                // one permanent object per window
    // Detached before the object goes out of scope, since a CWnd takes its window with it when it
    // is destroyed.
    EXPECT_EQ(raw, attached.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
    parent.DestroyWindow();
    // The child was destroyed by Windows together with its parent.
    EXPECT_FALSE(::IsWindow(raw));
}

TEST(CWnd, ASubclassedControlWorksAndDefaultPassesOn)
{
    CWinApp app("Window test");
    CWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent, "parent"));
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 100, 20, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(77), nullptr, nullptr);
    CShoutingEdit shout;
    // For a child window the menu argument of CreateWindowEx is its control id, so 77 finds the
    // edit control made above.
    ASSERT_TRUE(shout.SubclassDlgItem(77, &parent));
    EXPECT_FALSE(CShoutingEdit().SubclassDlgItem(78, &parent));   // no such control
    for (char c : std::string("news!"))
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    CString text;
    shout.GetWindowText(text);
    EXPECT_STREQ("NEWS!", text);                     // handled, and the edit's own code ran
    shout.SetWindowText("abc");                      // not WM_CHAR: straight to the edit
    shout.GetWindowText(text);
    EXPECT_STREQ("abc", text);
    // Gives the control its own window procedure back and returns the handle, which the object no
    // longer holds.
    EXPECT_EQ(edit, shout.UnsubclassWindow());
    ::SendMessageA(edit, WM_CHAR, 'x', 1);
    // Attaching only joins object and handle so that the text can be read; it does not route
    // messages through OnChar, unlike subclassing.
    shout.Attach(edit);
    shout.GetWindowText(text);
    EXPECT_STREQ("xabc", text);                      // no longer ours: lower case (at the caret)
    shout.Detach();
    parent.DestroyWindow();
}

TEST(CWnd, AutoDeleteAndDestroyedWindows)
{
    CWinApp app("Window test");
    CSelfDeleting* self = new CSelfDeleting;
    ASSERT_TRUE(CreateTopLevel(*self, "self"));
    // Saved now, because self points to a deleted object once the window is destroyed.
    HWND h = self->m_hWnd;
    EXPECT_EQ(1, gAlive);
    ::DestroyWindow(h);
    EXPECT_EQ(0, gAlive);                            // deleted in PostNcDestroy
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    EXPECT_EQ(0, ::SendMessageA(h, WM_USER, 0, 0));  // a message for a destroyed window

    CWnd gone;
    ASSERT_TRUE(CreateTopLevel(gone, "gone"));
    ::DestroyWindow(gone.m_hWnd);
    // The window was destroyed through Windows and not through the object, and the object must
    // still have let go of its handle.
    EXPECT_EQ(nullptr, gone.m_hWnd);
    EXPECT_FALSE(gone.DestroyWindow());
    gone.SetWindowText("nobody");                    // no window: nothing happens
    EXPECT_EQ(0, gone.GetWindowTextLength());

    {
        CWnd scoped;
        ASSERT_TRUE(CreateTopLevel(scoped, "scoped"));
        h = scoped.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(h));                     // the object took its window with it

    // The main window's end is the program's end.
    CWnd main;
    ASSERT_TRUE(CreateTopLevel(main, "main"));
    app.m_pMainWnd = &main;
    main.DestroyWindow();
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    MSG msg;
    // Checks for the quit message and also takes it out of the thread's queue, where a later test
    // would find it.
    EXPECT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(CWnd, AThrowingHandlerGivesOneBoxAndTheProgramGoesOn)
{
    CWinApp app("Pelmo");
    ScriptedPresenter presenter;
    CThrowingWnd w;
    ASSERT_TRUE(CreateTopLevel(w, "throwing"));

    // SendMessage has to return normally: the exception is caught and reported before it can cross
    // the window procedure.
    w.SendMessage(WM_TIMER, 1);
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("The disk holding C:\\NEWS\\ARTICLE.TXT is full.", presenter.boxes[0].text);
    EXPECT_EQ("Pelmo", presenter.boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONSTOP), presenter.boxes[0].type);
    // An ordinary message sent after the failure shows that the window still handles its messages.
    EXPECT_EQ(42, w.SendMessage(WM_USER + 1));      // still working

    w.SendMessage(WM_TIMER, 2);
    ASSERT_EQ(2u, presenter.boxes.size());
    EXPECT_EQ("An unexpected error occurred: bad state", presenter.boxes[1].text);
    w.SendMessage(WM_TIMER, 3);                      // the user has been told already
    EXPECT_EQ(2u, presenter.boxes.size());

    // A failing paint is not repeated on every repaint.
    w.ShowWindow(SW_SHOWNA);
    // Forces the first paint at once; the two rounds of pumping then give a repeated WM_PAINT the
    // chance to show up in the count.
    w.UpdateWindow();
    PumpPending();
    PumpPending();
    EXPECT_EQ(1, w.paints);
    // One box each for the full disk, the bad state and the paint; the user exception added none.
    EXPECT_EQ(3u, presenter.boxes.size());
    w.DestroyWindow();

    CFailingCreate failing;
    // The exception thrown in OnCreate is reported in a box and turned into an ordinary failure to
    // create the window.
    EXPECT_FALSE(CreateTopLevel(failing, "failing"));
    EXPECT_EQ(nullptr, failing.m_hWnd);
    ASSERT_EQ(4u, presenter.boxes.size());
    EXPECT_EQ("An unexpected error occurred: no resources", presenter.boxes[3].text);
}
