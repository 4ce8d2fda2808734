// Form views: a list that asks for all keys gets Tab and Enter as characters, other
// controls leave them to the dialog; the frame's accelerators come before the dialog keys;
// the frame fits itself to the template; a missing template makes nothing.
#include <gtest/gtest.h>

#include <string>

#include "AssertHook.h"
#include "classlib_test.h"
#include "platform/classlib/win32/ClassLib.h"
#include "tests/support/ScriptedPresenter.h"
#include "WinTestSupport.h"

namespace {

std::string gChars;
std::string gRan;

class CAllKeysList : public CListBox {
public:
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    void OnChar(UINT nChar, UINT, UINT) { gChars += nChar == '\t' ? "TAB " : nChar == '\r' ? "ENTER " : "? "; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAllKeysList, CListBox)
    ON_WM_GETDLGCODE()
    ON_WM_CHAR()
END_MESSAGE_MAP()

class CFormDoc : public CDocument {
    DECLARE_DYNCREATE(CFormDoc)
};
IMPLEMENT_DYNCREATE(CFormDoc, CDocument)

class CTestForm : public CFormView {
    DECLARE_DYNCREATE(CTestForm)
public:
    CTestForm() : CFormView(IDD_FORM) {}
    CAllKeysList m_list;
    void OnInitialUpdate() override
    {
        CFormView::OnInitialUpdate();
        if (!m_list.m_hWnd)
            m_list.SubclassDlgItem(IDC_FORMLIST, this);
    }
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)

class CMissingForm : public CFormView {
    DECLARE_DYNCREATE(CMissingForm)
public:
    CMissingForm() : CFormView(IDD_MISSING) {}
};
IMPLEMENT_DYNCREATE(CMissingForm, CFormView)

class CFormFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CFormFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        PlaceLowRight(cs, 500, 360);
        return CFrameWnd::PreCreateWindow(cs);
    }
    void OnInFrame() { gRan += "frame "; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFormFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CFormFrame, CFrameWnd)
    ON_COMMAND(ID_IN_FRAME, OnInFrame)
END_MESSAGE_MAP()

// A key as the run loop would take it: PreTranslateMessage, else translated and
// dispatched. TRUE when PreTranslateMessage took it.
BOOL Key(CWinApp& app, HWND target, UINT vk)
{
    ::PostMessageA(target, WM_KEYDOWN, vk, 1);
    BOOL taken = FALSE;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        if (app.PreTranslateMessage(&msg)) {
            taken |= msg.message == WM_KEYDOWN;
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return taken;
}

}  // namespace

TEST(CFormView, AllKeysListGetsTabAndEnterAndTheFrameFitsTheTemplate)
{
    CWinApp app("Form test");
    app.m_nCmdShow = SW_SHOWNOACTIVATE;
    app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CFormDoc), RUNTIME_CLASS(CFormFrame),
                                              RUNTIME_CLASS(CTestForm)));
    app.OnFileNew();
    CFormFrame* frame = static_cast<CFormFrame*>(app.m_pMainWnd);
    ASSERT_NE(nullptr, frame);
    CTestForm* form = static_cast<CTestForm*>(frame->GetActiveView());
    ASSERT_NE(nullptr, form);
    ASSERT_NE(nullptr, form->m_list.m_hWnd);
    EXPECT_FALSE(form->GetStyle() & (WS_HSCROLL | WS_VSCROLL)) << "a form view has no scroll bars";
    HWND edit = ::GetDlgItem(form->m_hWnd, IDC_FORMEDIT);

    // Keys go through the dialog's own handling (IsDialogMessage); a list that asks for
    // all keys gets Tab and Enter as characters, other controls do not.
    struct Row {
        HWND target;
        UINT vk;
        const char* chars;   // what the list got
    } rows[] = {
        {form->m_list.m_hWnd, VK_TAB, "TAB "},
        {form->m_list.m_hWnd, VK_RETURN, "ENTER "},
        {edit, VK_TAB, ""},
        {edit, VK_RETURN, ""},
    };
    for (const Row& r : rows) {
        gChars.clear();
        EXPECT_TRUE(Key(app, r.target, r.vk)) << "key " << r.vk;
        EXPECT_EQ(r.chars, gChars) << "key " << r.vk;
    }
    // The frame's keys come before the dialog's.
    gRan.clear();
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Key(app, edit, 'M');
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ("frame ", gRan);

    // The frame shrinks until the view is the template's size.
    ASSERT_GT(form->m_sizeTemplate.cx, 0);
    form->ResizeParentToFit(TRUE);
    CRect view;
    form->GetWindowRect(&view);
    EXPECT_EQ(form->m_sizeTemplate, view.Size());
    frame->DestroyWindow();
    DropQuit();
}

TEST(CFormView, MissingTemplateFailsTheFrameAndLeavesNothing)
{
    CWinApp app("Form test");
    ScriptedPresenter presenter;
    app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CFormDoc), RUNTIME_CLASS(CFormFrame),
                                              RUNTIME_CLASS(CMissingForm)));
    app.OnFileNew();
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    ASSERT_EQ(1u, presenter.boxes.size());
    EXPECT_EQ("Failed to create empty document.", presenter.boxes[0].text);
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = app.GetNextDocTemplate(pos);
    EXPECT_EQ(nullptr, tmpl->GetFirstDocPosition());
    DropQuit();
}
