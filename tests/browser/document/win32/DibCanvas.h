// A 24-bit, top-down DIB section in a memory DC, cleared to one colour, whose pixels
// a test reads back.
#ifndef DIBCANVAS_H
#define DIBCANVAS_H

#include <windows.h>

#include <stdint.h>

#include <vector>

// Gives a test a surface that GDI draws on and plain code reads. The constructor selects the
// section into the DC and fills it; tests then draw through dc() and look at the result with at(),
// count() or bytes(). Both sides share one block of memory, so the readers flush GDI's batched
// drawing first. The object owns its handles and can't be copied.
class DibCanvas {
public:
    DibCanvas(int width, int height, COLORREF clear = RGB(0x5A, 0x5A, 0x5A)) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the section top-down, so row y starts y strides into the bits.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint8_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) set(x, y, clear);
        }
    }
    ~DibCanvas() {
        // The bitmap must leave the DC before it can be deleted, so the original goes back first.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // CLR_INVALID outside the canvas.
    COLORREF at(int x, int y) const {
        GdiFlush();
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        const uint8_t* p = bits_ + static_cast<size_t>(y) * stride() + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }
    // Row padding is included: a canvas 10 wide gives 32 bytes a row, not 30.
    std::vector<uint8_t> bytes() const {
        GdiFlush();
        return std::vector<uint8_t>(bits_, bits_ + static_cast<size_t>(stride()) * height_);
    }
    // The pixels of that colour in the rectangle (all of the canvas by default).
    int count(COLORREF colour, RECT in = {0, 0, 1 << 20, 1 << 20}) const {
        int n = 0;
        // The rectangle is clipped to the canvas; its right and bottom edges are exclusive.
        for (int y = in.top < 0 ? 0 : in.top; y < in.bottom && y < height_; y++) {
            for (int x = in.left < 0 ? 0 : in.left; x < in.right && x < width_; x++) n += at(x, y) == colour;
        }
        return n;
    }

private:
    // Rounds a row up to 4 bytes, as DIBs require.
    int stride() const { return (width_ * 3 + 3) & ~3; }
    void set(int x, int y, COLORREF c) {
        uint8_t* p = bits_ + static_cast<size_t>(y) * stride() + 3 * x;
        // 24-bit pixels are stored blue, green, red, the reverse of RGB's arguments.
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    int width_, height_;
    HBITMAP bitmap_;
    // Points into the section's memory, so it is valid only while bitmap_ exists and isn't freed
    // separately.
    uint8_t* bits_;
    HDC dc_;
    HGDIOBJ old_;
};

#endif
