// The shell's frame with document windows for the Wine tests of the document window:
// pages written to files and opened, a message driver for the mouse at document
// points, modifier keys set with SetKeyboardState, the clipboard read back, and a
// scripted save-as asker.
#ifndef DOCWINDRIVER_H
#define DOCWINDRIVER_H

#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/shell/include/App.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/win32/HTWindow.h"
#include "tests/browser/document/ToolSetup.h"
#include "tests/browser/shell/ShellFixture.h"
#include "tests/support/AlertRecorder.h"


// Gives tests a running shell frame in which pages are opened from temporary files and worked with
// real window messages. The suite setup starts the shell and registers the window classes once;
// each test then gets its own frame and folder, and TearDown removes both. A test usually goes
// through Open, which writes the page, turns its path into a file address and opens it, and then
// uses Mouse, Click and SetKeys to act on the window. Messages are handled only when Pump runs, so
// the helpers that open pages or post input call it before they return.
inline const int kLeft = 20, kTop = 20, kWidth = 640, kHeight = 480;

// The name and filter that the scripted asker hands back in place of a dialog. They are globals
// because the asker is a plain function, and they keep their values from one test to the next.
inline std::string gSaveName;
inline int gSaveFilter = -1;
inline int scripted_save_as(void*, const char*, char* name, int, const char*) {
    snprintf(name, FWRITER_NAME_SIZE, "%s", gSaveName.c_str());
    return gSaveFilter;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DocWinDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Tool_UseDefaultSettings();
        gBorderHeight = 1;
        ASSERT_EQ(ShellFixture_Start(1), 0);
        // The chain stops at the first failure, so later classes are not registered after an
        // earlier one fails.
        ASSERT_TRUE(BHBar_Init(1) && Frame_InitBrush() && Frame_RegisterClass() && GWC_RegisterClass() &&
                    URLBar_Init() && ButtonBar_Init() && TBar_RegisterClass() && BHBar_RegisterClass() &&
                    DocWin_RegisterClass() && PushBtn_RegisterClass() && AnimBtn_RegisterClass());
    }
    static void TearDownTestSuite() {
        ShellFixture_Stop();
        App_RunExitCallbacks();
    }
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id keeps two test programs running at the same time out of each other's
        // folder.
        folder_ = std::string(temp) + "docwin" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        ASSERT_EQ(Frame_Create(), 1);
        SetWindowPos(gFrameWindow, HWND_TOPMOST, kLeft, kTop, kWidth, kHeight, SWP_SHOWWINDOW);
        previousAsker_ = HTFWriter_setSaveAsAsker(scripted_save_as);
        SetCursorPos(1279, 1023);   // no real pointer over the windows
        // The search text is global and would otherwise carry over from the previous test.
        gFindText[0] = '\0';
        Pump();
    }
    // Undoes SetUp in an order that matters: the asker and keys go back first, the document
    // windows close before their frame, and the files are deleted before the folder, since
    // RemoveDirectory takes only an empty one. The frame is checked first because a test may
    // already have destroyed it.
    void TearDown() override {
        HTFWriter_setSaveAsAsker(previousAsker_);
        SetKeys(0, 0, 0);
        BrowserWindow_CloseAll();
        Pump();
        if (IsWindow(gFrameWindow)) DestroyWindow(gFrameWindow);
        Pump();
        for (const std::string& f : files_) DeleteFileA(f.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    // Runs until the queue is empty. WM_QUIT is dropped, so a test that closes the program does
    // not end the ones after it. Key messages are not translated, so a WM_KEYDOWN yields no
    // WM_CHAR here.
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_QUIT) DispatchMessageA(&m);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = folder_ + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        files_.push_back(path);
        return path;
    }
    static std::string URL(const std::string& path) {
        char out[1100];
        EXPECT_EQ(Path_FileURL(path.c_str(), out, sizeof out), 1);
        return out;
    }
    BrowserWindow* Open(const std::string& name, const std::string& html) { return OpenAddress(URL(Write(name, html))); }
    // The checks here do not stop the test, since a fatal one needs a function that returns
    // nothing; the result can therefore be null. UpdateWindow forces any outstanding paint, so the
    // page is drawn on return.
    BrowserWindow* OpenAddress(const std::string& address) {
        EXPECT_EQ(BrowserWindow_OpenNew(address.c_str()), 0) << address;
        Pump();
        BrowserWindow* w = gCurrentWindow;
        EXPECT_NE(w, nullptr);
        if (w && w->window) UpdateWindow(w->window);
        return w;
    }
    // Modifier keys as the window reads them with GetKeyState.
    static void SetKeys(int shift, int control, int alt) {
        BYTE keys[256];
        // The current state is read first so that keys other than these three stay as they were.
        // The high bit, 0x80, marks a key as down.
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_MENU] = alt ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // The mouse at a document point, in the window's client coordinates.
    static void Mouse(BrowserWindow* w, UINT message, int32_t x, int32_t y, WPARAM keys = 0) {
        // The cast keeps a sign for points outside the client area: y 990 with scrollY 1000 is
        // packed as -10, as Windows does for a captured mouse.
        LPARAM at = MAKELPARAM(static_cast<int16_t>(x - w->scrollX), static_cast<int16_t>(y - w->scrollY));
        // Posted, not sent, so it arrives through the queue as real input does.
        PostMessageA(w->window, message, keys, at);
        Pump();
    }
    // The first element in chain order with all these flags.
    static int32_t Flagged(const Document* d, uint32_t flags) {
        // Follows the next links, since chain order can differ from index order; a negative or
        // out-of-range link ends the walk.
        for (int32_t i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next)
            if ((d->elements[i].flags & flags) == flags) return i;
        return -1;
    }
    static void Click(BrowserWindow* w, int32_t x, int32_t y) {
        Mouse(w, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        // No key flag here, because on WM_LBUTTONUP the button already counts as released.
        Mouse(w, WM_LBUTTONUP, x, y);
    }
    static std::string Title(BrowserWindow* w) {
        const char* title = w && w->currentDocument ? HTAnchor_title(w->currentDocument->anchor) : nullptr;
        return title ? title : "";
    }
    static std::vector<int32_t> Texts(const Document* d) {
        std::vector<int32_t> found;
        for (int32_t i = 0; i >= 0 && i < d->elementCount; i = d->elements[i].next)
            if (d->elements[i].type == ELE_TEXT) found.push_back(i);
        return found;
    }
    static RECT Client(BrowserWindow* w) {
        RECT r;
        GetClientRect(w->window, &r);
        return r;
    }
    static std::string Clipboard() {
        // Also the answer when the clipboard cannot be opened or holds no text, which keeps those
        // cases apart from an empty text.
        std::string text = "(none)";
        if (!OpenClipboard(nullptr)) return text;
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) text = p;
            // The handle belongs to the clipboard, so it is unlocked but not freed.
            GlobalUnlock(h);
        }
        CloseClipboard();
        return text;
    }
    // The window's client area as a 24-bit BMP, for a person to look at.
    static void SaveClient(HWND window, const std::string& path) {
        RECT r;
        GetClientRect(window, &r);
        // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets (15 +
        // 3) & ~3 = 16.
        int width = r.right, height = r.bottom, stride = (width * 3 + 3) & ~3;
        HDC dc = GetDC(window), memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ before = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        // GetDIBits requires that the bitmap is not selected into a DC.
        SelectObject(memory, before);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A positive height asks for the rows bottom up, the usual order in a BMP file.
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        std::vector<char> pixels(static_cast<size_t>(stride) * height);
        GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, dc);
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        // A 24-bit image has no color table, so the pixels follow the two headers directly.
        file.bfOffBits = sizeof file + sizeof info.bmiHeader;
        file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof file);
        out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    }
    static bool Grayed(HMENU menu, int id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    AlertRecorder unexpected_;   // no box waits for a click; a case records its own
    std::string folder_;
    std::vector<std::string> files_;
    HTSaveAsAsker previousAsker_ = nullptr;
};

#endif
