// The button bar in a frame: no space until its first button, away again with its last;
// buttons in the slot rule's places from the template's placeholder, separators added and
// inserted, refusals that move nothing; clicks to the frame and greying at idle through the
// demo frame; and the bar's bad inputs (no placeholder, a button whose window fails, a
// hundred buttons).
#include <gtest/gtest.h>

#include <vector>

#include "DemoFrameTest.h"
#include "suite/framework/ButtonBarLayout.h"

namespace {

const DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;

// A plain suite frame low on the right with a pane, its bar objects made but no bar window.
class BarTest : public testing::Test {
protected:
    void SetUp() override
    {
        SharedApp();
        RECT place = {660, 620, 1060, 920};
        WriteWindowRect("MainFrame", place);
        frame = new CSDIFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_SDI_DEMO));
        ASSERT_TRUE(pane.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));
        frame->ShowWindow(SW_SHOWNOACTIVATE);
        bar = frame->GetButtonBar1();
    }
    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();   // deletes the frame, its bars and their buttons
    }
    // The placeholder's rectangle in the bar, as the template gives it.
    IntRect TemplateSlot() const
    {
        RECT r = {3, 2, 33, 34};
        MapDialogRect(bar->m_hWnd, &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    std::vector<CRect> Places() const
    {
        std::vector<CRect> places;
        for (int i = 0; i < bar->GetButtonCount(); i++)
            places.push_back(ChildRect(bar->GetButton(i)->m_hWnd));
        return places;
    }
    CRect Expected(int n, const std::vector<uint16_t>& separators) const
    {
        IntRect r = ButtonSlotRect(TemplateSlot(), 0x2800, separators.data(), static_cast<int>(separators.size()), n,
                                   bar->GetButtonCount());
        return CRect(r.left, r.top, r.right, r.bottom);
    }
    BOOL Add(UINT id, const char* caption = "B") { return bar->AddButton(new CIconButton, caption, kButtonStyle, id); }
    int PaneTop() const { return ChildRect(pane.m_hWnd).top; }

    CSDIFrame* frame = nullptr;
    CStatic pane;
    CButtonBar* bar = nullptr;
};

struct RefusedButton : CIconButton {
    static int deleted;
    BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
    ~RefusedButton() override { deleted++; }
};
int RefusedButton::deleted = 0;

}  // namespace

TEST_F(BarTest, TakesSpaceOnlyWhileItHoldsButtons)
{
    ASSERT_TRUE(bar->Create(frame, IDD_DEMO_TOP_BAR, CBRS_TOP, ID_DEMO_TOP_BAR));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(PaneTop(), 0);
    EXPECT_EQ(GetDlgItem(bar->m_hWnd, 1000), nullptr);   // the placeholder is gone
    ASSERT_TRUE(Add(32801));
    EXPECT_TRUE(bar->IsWindowVisible());
    CRect place = ChildRect(bar->m_hWnd);
    EXPECT_EQ(place.top, 0);
    EXPECT_GT(place.Height(), 0);
    EXPECT_EQ(PaneTop(), place.bottom);
    ASSERT_TRUE(Add(32802));
    EXPECT_TRUE(bar->RemoveButton(0));
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_TRUE(bar->RemoveButton(0));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(PaneTop(), 0);
    ASSERT_TRUE(Add(32803));   // and back with a new first button
    EXPECT_EQ(PaneTop(), place.bottom);
}

TEST_F(BarTest, ButtonsStandInTheirSlots)
{
    ASSERT_TRUE(bar->Create(frame, IDD_DEMO_TOP_BAR, CBRS_TOP, ID_DEMO_TOP_BAR));
    const IntRect slot = TemplateSlot();
    EXPECT_EQ(bar->m_rectSlot.left, slot.left);
    EXPECT_EQ(bar->m_rectSlot.bottom, slot.bottom);
    ASSERT_TRUE(Add(32801));
    ASSERT_TRUE(Add(32802));
    std::vector<CRect> before = Places();
    EXPECT_TRUE(bar->AddSeparator());
    EXPECT_EQ(Places(), before);   // a separator for the next button moves none
    ASSERT_TRUE(Add(32803));
    ASSERT_TRUE(Add(32804));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Places()[i], Expected(i, {2})) << i;
    EXPECT_EQ(Places()[2].left, Places()[1].right + (slot.right - slot.left) / 4);

    EXPECT_TRUE(bar->InsertSeparator(1));   // every button from 1 on moves
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Places()[i], Expected(i, {2, 1})) << i;

    before = Places();
    EXPECT_FALSE(bar->RemoveButton(-1));
    EXPECT_FALSE(bar->RemoveButton(4));
    EXPECT_FALSE(bar->RemoveSeparator(7));
    EXPECT_EQ(bar->GetButtonCount(), 4);
    EXPECT_EQ(Places(), before);

    EXPECT_TRUE(bar->RemoveSeparator(1));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Places()[i], Expected(i, {2})) << i;
    EXPECT_TRUE(bar->RemoveButton(0));   // the gap stays at index 2
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Places()[i], Expected(i, {2})) << i;
}

TEST_F(BarTest, StyleOtherThanTheFourStacksTheButtons)
{
    ASSERT_TRUE(bar->Create(frame, IDD_DEMO_TOP_BAR, CBRS_TOP | 0x0001, ID_DEMO_TOP_BAR));
    ASSERT_TRUE(Add(32801));
    ASSERT_TRUE(Add(32802));
    EXPECT_EQ(Places()[0], Places()[1]);
}

TEST_F(BarTest, TemplateWithoutThePlaceholderMakesNoBar)
{
    EXPECT_FALSE(bar->Create(frame, IDD_DEMO_BAR_NO_SLOT, CBRS_TOP, ID_DEMO_TOP_BAR));
    EXPECT_EQ(bar->m_hWnd, nullptr);
    EXPECT_FALSE(Add(32801));   // no bar window, no button
    frame->RecalcLayout();
    EXPECT_EQ(PaneTop(), 0);
}

TEST_F(BarTest, ButtonWhoseWindowFailsStaysTheCallers)
{
    ASSERT_TRUE(bar->Create(frame, IDD_DEMO_TOP_BAR, CBRS_TOP, ID_DEMO_TOP_BAR));
    RefusedButton::deleted = 0;
    RefusedButton* refused = new RefusedButton;
    EXPECT_FALSE(bar->AddButton(refused, "No", kButtonStyle, 32801));
    EXPECT_EQ(bar->GetButtonCount(), 0);
    EXPECT_FALSE(bar->IsWindowVisible());
    delete refused;
    frame->DestroyWindow();   // the bar goes and deletes nothing of the caller's
    frame = nullptr;
    EXPECT_EQ(RefusedButton::deleted, 1);
}

TEST_F(BarTest, HundredButtonsOnOneBar)
{
    ASSERT_TRUE(bar->Create(frame, IDD_DEMO_TOP_BAR, CBRS_TOP, ID_DEMO_TOP_BAR));
    for (int i = 0; i < 100; i++)
        ASSERT_TRUE(Add(33000 + i)) << i;
    EXPECT_EQ(Places()[99], Expected(99, {}));
    for (int i = 0; i < 100; i++)
        ASSERT_TRUE(bar->RemoveButton(99 - i));
    EXPECT_FALSE(bar->IsWindowVisible());
}

TEST(DemoBar, ClicksReachTheFrameAndTheDisabledCommandGreys)
{
    TestNetApp& app = SharedApp();
    DemoMainFrame m(false);
    ASSERT_TRUE(m.ok);
    m.frame->ShowWindow(SW_SHOWNOACTIVATE);
    CButtonBar* bar = m.sdi()->GetButtonBar1();
    ASSERT_EQ(bar->GetButtonCount(), 4);
    CIconButton* send = bar->GetButton(0);
    CIconButton* post = bar->GetButton(1);
    EXPECT_TRUE(post->IsWindowEnabled());
    app.OnIdle(0);   // the bar's command update
    EXPECT_FALSE(post->IsWindowEnabled());
    EXPECT_TRUE(send->IsWindowEnabled());
    EXPECT_TRUE(bar->GetButton(3)->IsWindowEnabled());   // About has its handler
    send->SendMessage(BM_CLICK);
    EXPECT_EQ(m.sdi()->m_sends, 1);
    EXPECT_EQ(m.sdi()->m_posts, 0);
}
