// The main window's geometry without windows.
#include "MainLayout.h"

// Works out where the main window's panels go from measured sizes and hidden flags. The room of
// each bar comes first, because the window size and the panel origins are sums of it: the side
// width pushes the tool bar, list and status line right, and the tool height pushes the list and
// status line down. IconButtonLayout stands apart and does the same kind of sum for one button's
// icon and caption.
MainLayout ComputeMainLayout(const MainLayoutInput& in) {
    MainLayout out{};
    const bool eight = in.DefinedSessionCount > 4;
    out.SideWidth = in.SideBarHidden ? 0 : (eight ? in.IconBar8.Width : in.IconBar4.Width);
    // A hidden bar keeps its room while the side bar shows, so the side bar keeps its height.
    out.ToolHeight = in.ToolBarHidden && out.SideWidth == 0 ? 0 : in.ToolBar.Height;
    out.StatusHeight = in.StatusLineHidden && out.SideWidth == 0 ? 0 : in.Status.Height;
    out.Width = in.List.Width + out.SideWidth + 2;
    out.Height = in.CaptionHeight + in.MenuHeight + out.StatusHeight + in.List.Height + out.ToolHeight + 3;
    // A narrow window with a small menu font wraps its menu bar to two lines.
    if (out.Width < 40 * in.SystemCharWidth && in.MenuHeight < 2 * in.SystemCharHeight)
        out.Height += in.MenuHeight;
    const bool side = out.SideWidth != 0;
    out.IconBar4 = {0, 0, side && !eight ? PanelShow::Show : PanelShow::Hide};
    out.IconBar8 = {0, 0, side && eight ? PanelShow::Show : PanelShow::Hide};
    // With the side bar showing, a hidden tool bar still has room, so it gets Hide; Keep is left
    // for the case where the room is zero.
    out.ToolBar = {out.SideWidth, 0,
                   out.ToolHeight == 0 ? PanelShow::Keep : (in.ToolBarHidden ? PanelShow::Hide : PanelShow::Show)};
    out.List = {out.SideWidth, out.ToolHeight, PanelShow::Show};
    out.Status = {out.SideWidth, in.List.Height + out.ToolHeight,
                  out.StatusHeight == 0 ? PanelShow::Keep
                                        : (in.StatusLineHidden ? PanelShow::Hide : PanelShow::Show)};
    return out;
}

IconButtonGeometry IconButtonLayout(const LayoutRect& item, int iconWidth, int iconHeight, const char* caption,
                                    CaptionMeasure measure, void* context) {
    IconButtonGeometry g{};
    const bool text = caption != nullptr;
    g.IconX = (item.Left + item.Right - iconWidth) / 2;
    // A caption lifts the icon by 3 pixels: a 32 pixel icon in an item from 0 to 64 sits at 13
    // instead of 16.
    g.IconY = (item.Top + item.Bottom - iconHeight - (text ? 6 : 0)) / 2;
    if (!text) {
        g.Align = CAPTION_NONE;
        return g;
    }
    const int base = item.Bottom - 6;
    // The band is roughly the lowest third: for an item from 0 to 64 base is 58 and the top is 58
    // - 52 / 3 = 41.
    g.TextBand = {item.Left + 6, base + (item.Top - base + 6) / 3, item.Right - 6, base};
    const int width = measure ? measure(caption, context) : 0;
    g.Align = width <= g.TextBand.Right - g.TextBand.Left ? CAPTION_CENTRED : CAPTION_LEFT;
    return g;
}
