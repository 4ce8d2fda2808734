// CAnimation: the progress dialogs' frame animation. Frames are 64x64 bitmap resources;
// for another destination size each frame is stretched once when it loads and only the
// stretched copy is kept.
#pragma once
#include <vector>

#include "platform/classlib/win32/ClassLib.h"

class CAnimation : public CObject {
public:
    CAnimation() = default;
    ~CAnimation() override;   // the frames go with it
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // The frames of those resources for the rectangle (x, y, width, height) of dc's
    // window; FALSE (and no frames) when one cannot be had.
    BOOL Load(HINSTANCE instance, const UINT* ids, int count, HDC dc, int x, int y, int width, int height);
    // Draws frame index (0 to count - 1, else nothing) and makes it current.
    void Draw(HDC dc, int index);
    // The frame after the current one, after the last the first.
    void DrawNext(HDC dc);
    void Free();

    int m_sourceWidth = 64, m_sourceHeight = 64;
    int m_width = 0, m_height = 0;
    int m_stretch = 0;
    int m_x = 0, m_y = 0;
    int m_count = 0;
    int m_current = 0;
    std::vector<HBITMAP> m_frames;
};

// The square of side min(width - 6, height - 6) centred in a control's client rectangle,
// as the progress dialogs place their frames.
RECT AnimationSquare(const RECT& client);
