// dibview: the display forms of images in a real window, for people and screenshots.
//   dibview.exe [--depth 8] [FILE-OR-ADDRESS...] DONE-FILE
// Draws, on the document background, a colour ramp in its own colours (its last
// entry transparent) and dithered to the screen palette, an X bitmap in screen and
// in printer colours, and the three placeholders. Images named by file or address
// are fetched through the image cache (addresses over WinSock and HTTP) and drawn in
// a row below, the window then 100 pixels taller. --depth 8 makes the program take
// the screen for an 8-bit one, palette and all. The window stands in the lower right
// quarter of the screen; it prints "READY x y width height depth" of its client area
// and the screen, then the document's background and text colours as RRGGBB, then
// "IMAGE state x y width height address" for each image, and stays up until
// DONE-FILE exists (30 s at most).
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/document/include/Dither.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/PaletteProvider.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WSApi.h"
#include "tests/browser/document/ScreenDepth.h"

namespace {

const int kRampWidth = 256, kRampHeight = 24;
const int kBitmapWidth = 64, kBitmapHeight = 32;
const int kImagesTop = 190, kImagesRow = 100;

struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    BITMAPINFO* header = nullptr;
    UINT usage = DIB_RGB_COLORS;
};

Picture gRamp, gDithered, gBitmapScreen;
ImageInfo gBitmap;                 // the X bitmap as the image cache holds one
std::vector<uint8_t> gBitmapBits;
std::vector<ImageInfo*> gImages;   // from the command line, through the cache
BrowserWindow gWindow;             // the record their fetches are made for

// Each image through the cache as a document window's are: files as file: addresses.
void fetch_images(const std::vector<std::string>& names) {
    if (names.empty()) return;
    HTML_InstallConverters();
    HTLoad_installProtocol("HTLoadFile", HTLoadFile);
    HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
    HTConvert_install("MIMEParser_new", MIMEParser_new);
    WS_load(1);
    gWindow.kind = BROWSER_DOCUMENT_WINDOW;
    gWindow.imageRequest = HTLoadRequest_new();
    if (!gWindow.imageRequest) return;
    HTConversions_setup(gWindow.imageRequest->conversions);
    gWindow.imageRequest->outputFormat = HTAtom_intern("www/inline_image");
    for (const std::string& name : names) {
        std::string address = name;
        if (name.find("://") == std::string::npos) {
            std::error_code error;
            address = "file:///" + std::filesystem::absolute(name, error).generic_string();
            while (address.compare(0, 9, "file:////") == 0) address.erase(8, 1);
        }
        gInterrupted = 0;
        ImageInfo* image = Image_Fetch(&gWindow, address.c_str(), nullptr, gWindow.imageRequest, 0);
        if (image) gImages.push_back(image);
    }
}

// Left to right from (10, kImagesTop), each at most 90 pixels high.
void image_place(size_t i, int* x, int* y) {
    *x = 10;
    for (size_t j = 0; j < i; j++) *x += (gImages[j]->width > 0 ? gImages[j]->width : 44) + 10;
    *y = kImagesTop;
}

// Entry i runs from red through green to blue; entry 255 is transparent.
HPALETTE ramp_palette() {
    LOGPALETTE* entries = LogPalette_New(256);
    for (int i = 0; i < 256; i++) {
        int r = i < 128 ? 255 - 2 * i : 0, g = i < 128 ? 2 * i : 255 - 2 * (i - 128), b = i < 128 ? 0 : 2 * (i - 128);
        entries->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b), 0};
    }
    HPALETTE palette = GdiPalette_Create(entries);
    HT_Free(entries);
    return palette;
}

void make_pictures() {
    HPALETTE palette = ramp_palette();
    gRamp.width = gDithered.width = kRampWidth;
    gRamp.height = gDithered.height = kRampHeight;
    gRamp.pixels.resize(static_cast<size_t>(kRampWidth) * kRampHeight);
    for (int y = 0; y < kRampHeight; y++) {
        for (int x = 0; x < kRampWidth; x++) gRamp.pixels[static_cast<size_t>(y) * kRampWidth + x] = static_cast<uint8_t>(x);
    }
    gRamp.header = DIB_MakeHeader(kRampWidth, kRampHeight, gRamp.pixels.data(), palette, 255, IMAGE_READY);
    gDithered.pixels = gRamp.pixels;
    gDithered.header = Dither_MakeDIB(kRampWidth, kRampHeight, gDithered.pixels.data(), palette, 255);
    gDithered.usage = DIB_PAL_COLORS;
    if (gDisplayBits != 8) {
        // A deeper screen has no palette to index: the cube's colours stand in.
        HT_Free(gDithered.header);
        gDithered.header = DIB_MakeHeader(kRampWidth, kRampHeight, nullptr, gPalette, -1, IMAGE_READY);
        gDithered.usage = DIB_RGB_COLORS;
    }
    GdiPalette_Delete(palette);

    // Rows of 4 bytes: a frame and a diagonal, most significant bit leftmost.
    gBitmapBits.assign(static_cast<size_t>(4) * 2 * kBitmapHeight, 0);
    for (int y = 0; y < kBitmapHeight; y++) {
        uint8_t* row = &gBitmapBits[static_cast<size_t>(kBitmapHeight - 1 - y) * 8];
        for (int x = 0; x < kBitmapWidth; x++) {
            bool ink = y == 0 || y == kBitmapHeight - 1 || x == 0 || x == kBitmapWidth - 1 || x / 2 == y ||
                       (x >= 40 && x < 56 && y >= 8 && y < 24);
            if (ink) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    gBitmap.width = kBitmapWidth;
    gBitmap.height = kBitmapHeight;
    gBitmap.state = IMAGE_READY | IMAGE_XBM;
    gBitmap.pixels = gBitmapBits.data();
    gBitmap.transparent = -1;
    gBitmapScreen.width = kBitmapWidth;
    gBitmapScreen.height = kBitmapHeight;
    if (gDisplayBits == 8) {
        gBitmapScreen.header = Dither_MakeDIB(kBitmapWidth, kBitmapHeight, gBitmapBits.data(), nullptr, -1);
        gBitmapScreen.usage = DIB_PAL_COLORS;
    } else {
        gBitmapScreen.header = DIB_MakeHeader(kBitmapWidth, kBitmapHeight, gBitmapBits.data(), nullptr, -1, gBitmap.state);
    }
}

void draw(HDC dc, int x, int y, int width, int height, const void* pixels, const BITMAPINFO* header, UINT usage) {
    if (header && pixels)
        StretchDIBits(dc, x, y, width, height, 0, 0, width, height, pixels, header, usage, SRCCOPY);
}

void paint(HWND window, HDC dc) {
    Palette_Select(dc);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(Prefs_WindowColor());
    FillRect(dc, &client, background);
    DeleteObject(background);
    draw(dc, 10, 10, gRamp.width, gRamp.height, gRamp.pixels.data(), gRamp.header, gRamp.usage);
    draw(dc, 10, 44, gDithered.width, gDithered.height, gDithered.pixels.data(), gDithered.header, gDithered.usage);
    draw(dc, 10, 78, kBitmapWidth, kBitmapHeight, gBitmapBits.data(), gBitmapScreen.header, gBitmapScreen.usage);
    RECT paper = {84, 78, 84 + kBitmapWidth, 78 + kBitmapHeight}, all = {0, 0, kBitmapWidth, kBitmapHeight};
    Image_DrawForPrinter(dc, &paper, &all, &gBitmap);
    for (int i = 0; i < PLACEHOLDERS; i++) {
        const ImageInfo& p = gPlaceholders[i];
        draw(dc, 10 + 54 * i, 120, p.width, p.height, p.pixels, p.display, DIB_RGB_COLORS);
    }
    for (size_t i = 0; i < gImages.size(); i++) {
        const ImageInfo* image = gImages[i];
        int x, y;
        image_place(i, &x, &y);
        const ImageInfo* shown = Image_IsReady(image) ? image : &gPlaceholders[PLACEHOLDER_FAILED];
        draw(dc, x, y, shown->width, shown->height, shown->pixels, shown->display,
             (shown->state & IMAGE_DITHERED) ? DIB_PAL_COLORS : DIB_RGB_COLORS);
    }
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        if (GetFileAttributesA(reinterpret_cast<const char*>(GetWindowLongPtrA(window, GWLP_USERDATA))) !=
            INVALID_FILE_ATTRIBUTES)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    bool forceEight = argc >= 4 && strcmp(argv[1], "--depth") == 0 && strcmp(argv[2], "8") == 0;
    if (argc < 2 || (argc >= 3 && strcmp(argv[1], "--depth") == 0 && !forceEight)) {
        fprintf(stderr, "usage: dibview [--depth 8] [FILE-OR-ADDRESS...] DONE-FILE\n");
        return 2;
    }
    std::vector<std::string> names(argv + (forceEight ? 3 : 1), argv + argc - 1);
    Prefs_SetDefaults(&gPrefs);
    // The dithered ramp needs the cube on any screen: it is made as on 8 bits, and
    // the screen's own depth goes back unless 8 is asked for.
    std::unique_ptr<ScreenDepth> eight = std::make_unique<ScreenDepth>(8);
    Palette_Create();
    if (!forceEight) {
        eight.reset();
        gDisplayBits = GdiPalette_ScreenDepth();
    }
    Image_LoadPlaceholders();
    make_pictures();
    fetch_images(names);

    HINSTANCE program = GetModuleHandleA(nullptr);
    WNDCLASSA type = {};
    type.lpfnWndProc = window_proc;
    type.hInstance = program;
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.lpszClassName = "TarnwellDibView";
    if (!RegisterClassA(&type)) return 1;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, type.lpszClassName, "dibview", WS_POPUP | WS_VISIBLE, 680, 640, 300,
                                  names.empty() ? 200 : 200 + kImagesRow, nullptr, nullptr, program, nullptr);
    if (!window) return 1;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(argv[argc - 1]));
    UpdateWindow(window);
    GdiFlush();
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT client;
    GetClientRect(window, &client);
    COLORREF back = Prefs_WindowColor(), text = Prefs_WindowTextColor();
    printf("READY %ld %ld %ld %ld %d %02X%02X%02X %02X%02X%02X\n", origin.x, origin.y, client.right, client.bottom,
           gDisplayBits, GetRValue(back), GetGValue(back), GetBValue(back), GetRValue(text), GetGValue(text),
           GetBValue(text));
    for (size_t i = 0; i < gImages.size(); i++) {
        int x, y;
        image_place(i, &x, &y);
        printf("IMAGE %d %d %d %d %d %s\n", gImages[i]->state, x, y, gImages[i]->width, gImages[i]->height,
               gImages[i]->address);
    }
    fflush(stdout);

    SetTimer(window, 1, 50, nullptr);
    DWORD start = GetTickCount();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (GetTickCount() - start > 30000 && IsWindow(window)) DestroyWindow(window);
    }
    Image_FreeCache();
    if (gWindow.imageRequest) {
        HTLoadRequest_free(gWindow.imageRequest);
        WS_unload();
    }
    Image_FreePlaceholders();
    Palette_Free();
    HT_Free(gRamp.header);
    HT_Free(gDithered.header);
    HT_Free(gBitmapScreen.header);
    return 0;
}
