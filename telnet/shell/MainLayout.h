// The main window's geometry without windows: its size and where each panel goes for the
// bars that show, and where an owner-drawn panel button puts its icon and caption.
#pragma once

struct PanelSize {
    int Width, Height;
};

struct MainLayoutInput {
    PanelSize IconBar4, IconBar8, ToolBar, List, Status;   // as measured at creation
    bool SideBarHidden, StatusLineHidden, ToolBarHidden;
    int DefinedSessionCount;
    int CaptionHeight, MenuHeight;               // SM_CYCAPTION, SM_CYMENU
    int SystemCharWidth, SystemCharHeight;
};

// Keep: the layout leaves the panel's visibility as it is.
enum class PanelShow { Keep, Show, Hide };

struct PanelPlace {
    int X, Y;
    PanelShow Show;
};

struct MainLayout {
    int Width, Height;                           // of the main window
    int SideWidth, ToolHeight, StatusHeight;     // the room each bar takes
    PanelPlace IconBar4, IconBar8, ToolBar, List, Status;
};

MainLayout ComputeMainLayout(const MainLayoutInput& in);

struct LayoutRect {
    int Left, Top, Right, Bottom;
    bool operator==(const LayoutRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

// Measures a caption in the caption font: its width in pixels.
using CaptionMeasure = int (*)(const char* caption, void* context);

enum CaptionAlign { CAPTION_NONE, CAPTION_CENTRED, CAPTION_LEFT };

struct IconButtonGeometry {
    int IconX, IconY;
    LayoutRect TextBand;     // meaningful with a caption
    CaptionAlign Align;
};

// The icon and caption of a panel button in its item rectangle; a null caption has no
// band. A caption wider than its band is left-aligned.
IconButtonGeometry IconButtonLayout(const LayoutRect& item, int iconWidth, int iconHeight, const char* caption,
                                    CaptionMeasure measure, void* context);
