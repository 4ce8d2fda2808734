// The 3-D control stand-in: nested registrations, subclassing only for a registered
// instance, the calls that need somebody registered, and the count of colour changes.
#include <Ctl3d.h>

#include <gtest/gtest.h>

TEST(Ctl3d, RegistrationsNestAndGateTheOtherCalls) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    HWND dialog = CreateWindowA("STATIC", "d", 0, 0, 0, 10, 10, nullptr, nullptr, self, nullptr);
    ASSERT_NE(dialog, nullptr);
    const int changes = Ctl3d_ColorChangeCount();
    EXPECT_FALSE(Ctl3dAutoSubclass(self));
    EXPECT_FALSE(Ctl3dColorChange());
    EXPECT_FALSE(Ctl3dSubclassDlg(dialog, CTL3D_ALL));
    EXPECT_FALSE(Ctl3dUnregister(self));
    EXPECT_FALSE(Ctl3dRegister(nullptr));

    EXPECT_TRUE(Ctl3dRegister(self));
    EXPECT_TRUE(Ctl3dRegister(self));
    EXPECT_EQ(Ctl3d_RegisterCount(self), 2);
    EXPECT_FALSE(Ctl3d_IsAutoSubclassed(self));
    EXPECT_TRUE(Ctl3dAutoSubclass(self));
    EXPECT_TRUE(Ctl3d_IsAutoSubclassed(self));
    EXPECT_TRUE(Ctl3dColorChange());
    EXPECT_TRUE(Ctl3dSubclassDlg(dialog, CTL3D_ALL));
    EXPECT_FALSE(Ctl3dSubclassDlg(nullptr, CTL3D_ALL));

    EXPECT_TRUE(Ctl3dUnregister(self));
    EXPECT_TRUE(Ctl3dColorChange());   // still registered once
    EXPECT_TRUE(Ctl3dUnregister(self));
    EXPECT_EQ(Ctl3d_RegisterCount(self), 0);
    EXPECT_FALSE(Ctl3d_IsAutoSubclassed(self));
    EXPECT_FALSE(Ctl3dColorChange());
    EXPECT_EQ(Ctl3d_ColorChangeCount(), changes + 4);   // answered or not, each call counts
    DestroyWindow(dialog);
}
