// The strip's colour-table patch on a copy of the resource.
#include "StripBitmap.h"

#include <vector>

// Loads a 4-bit bitmap resource, replaces one entry of its colour table with the window colour and
// makes a screen bitmap from the result. Every pixel that uses the background's index changes with
// it, wherever it lies in the picture.
HBITMAP LoadWindowColouredStrip(HINSTANCE instance, UINT resourceId, SIZE& size)
{
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(resourceId), reinterpret_cast<LPCSTR>(RT_BITMAP));
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    const DWORD length = found ? ::SizeofResource(instance, found) : 0;
    if (!data || length < sizeof(BITMAPINFOHEADER))
        return nullptr;
    std::vector<BYTE> copy(data, data + length);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(copy.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biBitCount != 4 || header.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const DWORD colours = header.biClrUsed ? header.biClrUsed : 16;
    // The pixels follow the header and the colour table: a 40-byte header and 16 entries of 4
    // bytes put them at 104.
    const DWORD bitsAt = header.biSize + colours * sizeof(RGBQUAD);
    if (colours > 16 || bitsAt >= length)
        return nullptr;
    // Rows go bottom-up: the first data byte holds the bottom row's first pixel.
    const BYTE* bits = copy.data() + bitsAt;
    // The high four bits are the left pixel of a pair, so a first byte of 0x7F gives index 7.
    const DWORD background = bits[0] >> 4;
    if (background < colours) {
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        // RGBQUAD starts with blue, while COLORREF has red in its lowest byte.
        info->bmiColors[background] = {GetBValue(window), GetGValue(window), GetRValue(window), 0};
    }
    HDC screen = ::GetDC(nullptr);
    HBITMAP strip = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (strip) {
        size.cx = header.biWidth;
        // A negative height marks a top-down bitmap; the caller gets the plain size.
        size.cy = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    }
    return strip;
}
