// The main window's size and panel places for the bars that show, and where a panel
// button puts its icon and caption.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "telnet/shell/MainLayout.h"

namespace {
// Checks two pure calculations: the size of the main window with the places of its panels, and the
// icon and caption places inside a panel button. A panel's place is turned into a short text, "S"
// for shown, "H" for hidden and "K" for the remaining state, followed by its x and y. Joined
// together, these let one string comparison cover a whole layout and print it readably when it
// fails. The button test instead gets a caption measure with fixed letter widths, so no font
// matters.
std::string Place(const char* name, const PanelPlace& p) {
    const char* show = p.Show == PanelShow::Show ? "S" : p.Show == PanelShow::Hide ? "H" : "K";
    return std::string(name) + " " + show + " " + std::to_string(p.X) + "," + std::to_string(p.Y);
}

// The order and the " | " between panels must match the strings in the table below.
std::string Places(const MainLayout& l) {
    return Place("ib4", l.IconBar4) + " | " + Place("ib8", l.IconBar8) + " | " + Place("tool", l.ToolBar) + " | " +
           Place("list", l.List) + " | " + Place("status", l.Status);
}

// The width is the list's 300 plus 2, and 80 or 160 more for a side bar: 302, 382 or 462. The
// height is 40 + 220 + 30 for the panels, 18 for the caption, the menu's height and 3, so 290 + 18
// + 19 + 3 = 330.
TEST(MainLayout, Panels) {
    // Icon bars 80 and 160 wide, tool bar 40 high, list 300 x 220, status 30; caption 18.
    const struct {
        const char* name;
        // Without the side bar a hidden tool bar or status line gives up its room: 330 becomes 290
        // or 300, and the list moves up to 0 when the tool bar goes. Beside the side bar the room
        // stays, the height is still 330 and the list remains at 40.
        bool sideHidden, statusHidden, toolHidden;
        // Up to 4 defined sessions take the narrow icon bar, 5 or more the wide one. The character
        // sizes decide whether the menu needs a second line: 302 / 8 is about 37 characters and
        // adds another 19, giving 349, while 302 / 7 and 382 / 9, 43 and 42, add nothing. A menu
        // already 32 high gets no second line either.
        int count, menu, charWidth, charHeight;
        int width, height;
        const char* places;
    } cases[] = {
        {"no side bar, 0 defined", true, false, false, 0, 19, 7, 16, 302, 330,
         "ib4 H 0,0 | ib8 H 0,0 | tool S 0,0 | list S 0,40 | status S 0,260"},
        {"no side bar, 8 defined", true, false, false, 8, 19, 7, 16, 302, 330,
         "ib4 H 0,0 | ib8 H 0,0 | tool S 0,0 | list S 0,40 | status S 0,260"},
        {"side bar, 0 defined", false, false, false, 0, 19, 7, 16, 382, 330,
         "ib4 S 0,0 | ib8 H 0,0 | tool S 80,0 | list S 80,40 | status S 80,260"},
        {"side bar, 3 defined", false, false, false, 3, 19, 7, 16, 382, 330,
         "ib4 S 0,0 | ib8 H 0,0 | tool S 80,0 | list S 80,40 | status S 80,260"},
        {"side bar, 4 defined", false, false, false, 4, 19, 7, 16, 382, 330,
         "ib4 S 0,0 | ib8 H 0,0 | tool S 80,0 | list S 80,40 | status S 80,260"},
        {"side bar, 5 defined", false, false, false, 5, 19, 7, 16, 462, 330,
         "ib4 H 0,0 | ib8 S 0,0 | tool S 160,0 | list S 160,40 | status S 160,260"},
        {"side bar, 8 defined", false, false, false, 8, 19, 7, 16, 462, 330,
         "ib4 H 0,0 | ib8 S 0,0 | tool S 160,0 | list S 160,40 | status S 160,260"},
        {"tool bar hidden", true, false, true, 3, 19, 7, 16, 302, 290,
         "ib4 H 0,0 | ib8 H 0,0 | tool K 0,0 | list S 0,0 | status S 0,220"},
        {"tool bar hidden beside the side bar", false, false, true, 3, 19, 7, 16, 382, 330,
         "ib4 S 0,0 | ib8 H 0,0 | tool H 80,0 | list S 80,40 | status S 80,260"},
        {"status line hidden", true, true, false, 3, 19, 7, 16, 302, 300,
         "ib4 H 0,0 | ib8 H 0,0 | tool S 0,0 | list S 0,40 | status K 0,260"},
        {"status line hidden beside the side bar", false, true, false, 3, 19, 7, 16, 382, 330,
         "ib4 S 0,0 | ib8 H 0,0 | tool S 80,0 | list S 80,40 | status H 80,260"},
        {"both hidden", true, true, true, 0, 19, 7, 16, 302, 260,
         "ib4 H 0,0 | ib8 H 0,0 | tool K 0,0 | list S 0,0 | status K 0,220"},
        {"narrow, small menu font: two menu lines", true, false, false, 0, 19, 8, 16, 302, 349,
         "ib4 H 0,0 | ib8 H 0,0 | tool S 0,0 | list S 0,40 | status S 0,260"},
        {"narrow, large menu font", true, false, false, 0, 32, 8, 16, 302, 343,
         "ib4 H 0,0 | ib8 H 0,0 | tool S 0,0 | list S 0,40 | status S 0,260"},
        {"large system font", true, false, false, 0, 24, 10, 20, 302, 359,
         "ib4 H 0,0 | ib8 H 0,0 | tool S 0,0 | list S 0,40 | status S 0,260"},
        {"wide enough", false, false, false, 0, 19, 9, 16, 382, 330,
         "ib4 S 0,0 | ib8 H 0,0 | tool S 80,0 | list S 80,40 | status S 80,260"},
    };
    for (const auto& c : cases) {
        MainLayoutInput in{};
        // The two icon bars differ only in width, so the x of the panels beside them tells which
        // one was counted.
        in.IconBar4 = {80, 300};
        in.IconBar8 = {160, 300};
        in.ToolBar = {300, 40};
        in.List = {300, 220};
        in.Status = {300, 30};
        in.SideBarHidden = c.sideHidden;
        in.StatusLineHidden = c.statusHidden;
        in.ToolBarHidden = c.toolHidden;
        in.DefinedSessionCount = c.count;
        in.CaptionHeight = 18;
        in.MenuHeight = c.menu;
        in.SystemCharWidth = c.charWidth;
        in.SystemCharHeight = c.charHeight;
        const MainLayout l = ComputeMainLayout(in);
        EXPECT_EQ(l.Width, c.width) << c.name;
        EXPECT_EQ(l.Height, c.height) << c.name;
        EXPECT_EQ(Places(l), c.places) << c.name;
    }
}

// Stands in for measuring text with a font: 6 per letter, so 8 letters are 48 wide. The second
// parameter is the caller's context, unused here.
int SixPerLetter(const char* caption, void*) { return 6 * static_cast<int>(strlen(caption)); }

// A 32 icon in a 60 item sits at (60 - 32) / 2 = 14 both ways; a caption, even an empty one,
// raises it to 11. The band is 48 wide, so 8 letters still centre and 9, at 54, are set left so
// that the beginning shows. An item at (10, 20) shifts every result by that much.
TEST(MainLayout, IconButton) {
    const struct {
        const char* name;
        LayoutRect item;
        const char* caption;
        int iconX, iconY;
        LayoutRect band;
        CaptionAlign align;
    } cases[] = {
        {"no caption", {0, 0, 60, 60}, nullptr, 14, 14, {0, 0, 0, 0}, CAPTION_NONE},
        {"empty caption", {0, 0, 60, 60}, "", 14, 11, {6, 38, 54, 54}, CAPTION_CENTRED},
        {"narrower than the band", {0, 0, 60, 60}, "ab", 14, 11, {6, 38, 54, 54}, CAPTION_CENTRED},
        {"as wide as the band", {0, 0, 60, 60}, "WWWWWWWW", 14, 11, {6, 38, 54, 54}, CAPTION_CENTRED},
        {"wider than the band", {0, 0, 60, 60}, "WWWWWWWWW", 14, 11, {6, 38, 54, 54}, CAPTION_LEFT},
        {"away from the origin", {10, 20, 70, 80}, "a b", 24, 31, {16, 58, 64, 74}, CAPTION_CENTRED},
    };
    for (const auto& c : cases) {
        const IconButtonGeometry g = IconButtonLayout(c.item, 32, 32, c.caption, SixPerLetter, nullptr);
        EXPECT_EQ(g.IconX, c.iconX) << c.name;
        EXPECT_EQ(g.IconY, c.iconY) << c.name;
        EXPECT_EQ(g.Align, c.align) << c.name;
        // Without a caption the band is not compared; CAPTION_NONE alone tells that there is no
        // text to place.
        if (c.caption != nullptr) {
            EXPECT_TRUE(g.TextBand == c.band) << c.name;
        }
    }
}
}  // namespace
