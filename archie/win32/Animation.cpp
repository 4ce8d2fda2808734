// Frames loaded, stretched once and drawn.
#include "Animation.h"

#include <algorithm>

// Loads a run of bitmap resources, stretches them to the destination size where that differs from
// the source size, and copies them to a window one at a time. A successful Load has to come first:
// Draw and DrawNext do nothing while m_count is 0. The bitmaps in m_frames belong to the object,
// and a new Load, a failed one and the destructor all release them through Free.
CAnimation::~CAnimation() { Free(); }

void CAnimation::Free()
{
    for (HBITMAP frame : m_frames)
        ::DeleteObject(frame);
    m_frames.clear();
    m_count = m_current = 0;
}

BOOL CAnimation::Load(HINSTANCE instance, const UINT* ids, int count, HDC dc, int x, int y, int width, int height)
{
    Free();
    if (!ids || count < 1 || width < 1 || height < 1)
        return FALSE;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_stretch = width != m_sourceWidth || height != m_sourceHeight;
    HDC source = ::CreateCompatibleDC(dc);
    HDC target = ::CreateCompatibleDC(dc);
    for (int i = 0; i < count; i++) {
        HBITMAP frame = ::LoadBitmapA(instance, MAKEINTRESOURCEA(ids[i]));
        if (frame && m_stretch) {
            // Made from dc and not from target: a new memory context holds a monochrome bitmap,
            // and one compatible with it would lose the colours.
            HBITMAP sized = ::CreateCompatibleBitmap(dc, width, height);
            if (sized) {
                HGDIOBJ oldSource = ::SelectObject(source, frame);
                HGDIOBJ oldTarget = ::SelectObject(target, sized);
                ::SetStretchBltMode(target, COLORONCOLOR);
                ::StretchBlt(target, 0, 0, width, height, source, 0, 0, m_sourceWidth, m_sourceHeight, SRCCOPY);
                ::SelectObject(source, oldSource);
                ::SelectObject(target, oldTarget);
            }
            ::DeleteObject(frame);
            // When the sized bitmap could not be made this is null, and the test below gives up
            // the whole load.
            frame = sized;
        }
        if (!frame) {
            ::DeleteDC(source);
            ::DeleteDC(target);
            Free();
            return FALSE;
        }
        m_frames.push_back(frame);
    }
    ::DeleteDC(source);
    ::DeleteDC(target);
    m_count = count;
    return TRUE;
}

void CAnimation::Draw(HDC dc, int index)
{
    if (index < 0 || index >= m_count || !dc)
        return;
    m_current = index;
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, m_frames[static_cast<size_t>(index)]);
    ::BitBlt(dc, m_x, m_y, m_width, m_height, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

void CAnimation::DrawNext(HDC dc)
{
    // The test also keeps the modulo from dividing by zero. With 12 frames, current frame 11 gives
    // 12 % 12 = 0.
    if (m_count > 0)
        Draw(dc, (m_current + 1) % m_count);
}

RECT AnimationSquare(const RECT& client)
{
    int width = client.right - client.left, height = client.bottom - client.top;
    // A client of 100 by 80 gives side min(94, 74) = 74 at offset (13, 3). With a width or height
    // of 6 or less the side is 0, a size Load refuses.
    int side = std::max(0, std::min(width - 6, height - 6));
    int x = client.left + (width - side) / 2, y = client.top + (height - side) / 2;
    return RECT{x, y, x + side, y + side};
}
