// docview: a page laid out and painted in a real window, for people and screenshots.
//   docview.exe [--width W] [--depth 8] [--select E,O,E,O] [--print] [--shot FILE.bmp]
//               FILE-OR-ADDRESS [DONE-FILE]
// Loads the page as a window's fetch does (files as file: addresses, others over
// WinSock and HTTP), then its images and maps over the network, and shows it in a
// topmost window of W x 360 (W 560 by default) at (700, 640), laid out and painted
// at scroll (0, 0) on each WM_PAINT. --depth 8 takes the screen for an 8-bit one,
// --select sets the selection (start element and offset, end element and offset),
// --print paints as on paper (control pictures, printer image forms), --shot also
// paints once into a 24-bit DIB section of the client size and writes it as BMP.
// It prints "READY x y width height depth" of its client area on the screen and
// stays up until DONE-FILE exists or the window is closed (30 s at most).
// Exit: 0; 1 no window or the shot could not be written; 2 no document or a usage error.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <string>

#include "browser/document/include/Dither.h"
#include "browser/document/include/Document.h"
#include "browser/document/include/HTML.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/Painter.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "browser/shell/PrefsPaths.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFile.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTMIME.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTTP.h"
#include "generic/shared/WSApi.h"
#include "tests/browser/document/ScreenDepth.h"
#include "tests/browser/document/ToolSetup.h"

namespace {

const int kLeft = 700, kTop = 640, kHeight = 360;

struct Options {
    int width = 560;
    bool eight = false;
    bool select = false;
    int32_t selection[4] = {-1, 0, -1, 0};
    bool print = false;
    const char* shot = nullptr;
    const char* page = nullptr;
    const char* done = nullptr;
};

Options gOptions;
BrowserWindow gWindow;   // made as docdump makes its own, with the window's own DC

std::string address_of(const char* name) {
    if (strstr(name, "://")) return name;
    std::error_code error;
    std::string path = std::filesystem::absolute(name, error).generic_string();
    while (!path.empty() && path[0] == '/') path.erase(0, 1);
    return "file:///" + path;
}

void paint_into(HDC dc, const RECT& client) {
    HDC own = gWindow.dc;
    gWindow.dc = dc;
    HBRUSH background = CreateSolidBrush(Prefs_WindowColor());
    FillRect(dc, &client, background);
    DeleteObject(background);
    Painter_DrawDocument(&gWindow, &client, gOptions.print ? 1 : 0, -1, -1, 0, gOptions.print ? 0 : 1);
    gWindow.dc = own;
}

// One paint into a 24-bit DIB section of the client size, written as a BMP file.
bool write_shot(HWND window, const char* path) {
    RECT client;
    GetClientRect(window, &client);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = client.bottom;   // bottom-up, as the file stores it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return false;
    HDC dc = CreateCompatibleDC(gWindow.dc);
    HGDIOBJ old = SelectObject(dc, bitmap);
    paint_into(dc, client);
    GdiFlush();
    DWORD size = static_cast<DWORD>(((client.right * 3 + 3) & ~3) * client.bottom);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    bool written = false;
    if (FILE* out = fopen(path, "wb")) {
        written = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  fwrite(bits, 1, size, out) == size;
        written = fclose(out) == 0 && written;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return written;
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        // Scroll (0, 0); laid out again for the window's width when it changed.
        gWindow.scrollX = gWindow.scrollY = 0;
        paint_into(gWindow.dc, client);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        if (gOptions.done && GetFileAttributesA(gOptions.done) != INVALID_FILE_ATTRIBUTES) DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int usage() {
    fprintf(stderr, "usage: docview [--width W] [--depth 8] [--select E,O,E,O] [--print] [--shot FILE.bmp] "
                    "FILE-OR-ADDRESS [DONE-FILE]\n");
    return 2;
}

bool parse(int argc, char** argv) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i++) {
        const char* a = argv[i];
        bool more = i + 1 < argc;
        if (strcmp(a, "--width") == 0 && more) {
            gOptions.width = atoi(argv[++i]);
            if (gOptions.width < 50 || gOptions.width > 580) return false;
        } else if (strcmp(a, "--depth") == 0 && more && strcmp(argv[i + 1], "8") == 0) {
            gOptions.eight = true;
            i++;
        } else if (strcmp(a, "--select") == 0 && more) {
            int32_t* s = gOptions.selection;
            if (sscanf(argv[++i], "%d,%d,%d,%d", &s[0], &s[1], &s[2], &s[3]) != 4) return false;
            gOptions.select = true;
        } else if (strcmp(a, "--print") == 0) {
            gOptions.print = true;
        } else if (strcmp(a, "--shot") == 0 && more) {
            gOptions.shot = argv[++i];
        } else {
            return false;
        }
    }
    if (i >= argc || argc - i > 2) return false;
    gOptions.page = argv[i];
    gOptions.done = i + 1 < argc ? argv[i + 1] : nullptr;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) return usage();
    Tool_UseDefaultSettings();
    Tool_AlertsToStderr();
    std::unique_ptr<ScreenDepth> eight;
    if (gOptions.eight) eight = std::make_unique<ScreenDepth>(8);
    StyleSheet_Init();
    Palette_Create();
    Image_LoadPlaceholders();
    HTML_InstallConverters();
    HTLoad_installProtocol("HTLoadFile", HTLoadFile);
    HTLoad_installProtocol("HTLoadHTTP", HTLoadHTTP);
    HTConvert_install("MIMEParser_new", MIMEParser_new);
    if (WS_load(1) != 0) fprintf(stderr, "docview: no WinSock\n");

    HINSTANCE program = GetModuleHandleA(nullptr);
    WNDCLASSA type = {};
    type.style = CS_OWNDC;
    type.lpfnWndProc = window_proc;
    type.hInstance = program;
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.lpszClassName = "TarnwellDocView";
    if (!RegisterClassA(&type)) return 1;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, type.lpszClassName, "docview", WS_POPUP, kLeft, kTop, gOptions.width,
                                  kHeight, nullptr, nullptr, program, nullptr);
    if (!window) return 1;
    gWindow.kind = BROWSER_DOCUMENT_WINDOW;
    gWindow.window = window;
    gWindow.dc = GetDC(window);
    if (!Tool_MakeWindowRequests(&gWindow)) return 1;

    std::string address = address_of(gOptions.page);
    // One request, as a window's fetch makes it.
    Document* document = Tool_LoadPage(&gWindow, address, false);
    if (!document) {
        fprintf(stderr, "docview: no document from %s\n", address.c_str());
        return 2;
    }
    gWindow.currentDocument = document;
    Image_LoadDocumentImages(&gWindow, 0);
    if (gOptions.select) {
        document->selStartElement = gOptions.selection[0];
        document->selStartOffset = gOptions.selection[1];
        document->selEndElement = gOptions.selection[2];
        document->selEndOffset = gOptions.selection[3];
    }
    document->needsRelayout = 1;

    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    int result = 0;
    if (gOptions.shot && !write_shot(window, gOptions.shot)) {
        fprintf(stderr, "docview: cannot write %s\n", gOptions.shot);
        result = 1;
    }
    GdiFlush();
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT client;
    GetClientRect(window, &client);
    printf("READY %ld %ld %ld %ld %d\n", origin.x, origin.y, client.right, client.bottom, gDisplayBits);
    fflush(stdout);

    SetTimer(window, 1, 50, nullptr);
    DWORD start = GetTickCount();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (GetTickCount() - start > 30000 && IsWindow(window)) DestroyWindow(window);
    }
    gWindow.currentDocument = nullptr;
    Document_Free(nullptr, document);
    HT_Free(document);
    Image_FreeCache();
    Image_FreePlaceholders();
    Palette_Free();
    return result;
}
