// The telnet program's test probe: finds its windows and drives them from outside, one
// step after another from the command line; prints what it reads. Exit 1 when a step
// fails (a wait timed out, a window is missing).
//
//   tnprobe STEP...   a window is CLASS TITLE ("-" for either means any), a box its TITLE
//                     ("-" any box). The window driver's steps (windrive.cpp lists them)
//                     take their window so, among them:
//     wait CLASS TITLE SECS     until the window exists        gone CLASS TITLE SECS
//     move CLASS TITLE X Y      places it                      rect CLASS TITLE
//     command CLASS TITLE ID    posts WM_COMMAND ID            sleep MS
//     box TITLE SECS            waits for a box, prints "box: <its texts>"
//     press TITLE ID            presses button ID of the box
//     type CLASS TITLE TEXT     brings the window up and types TEXT (\r Enter) by SendInput
//     keys CLASS TITLE VK,...   brings the window up and taps each virtual key (hex)
//   The telnet program's own (before the driver's of the same name):
//     client CLASS TITLE        its client area on the screen: "client: L T R B"
//     dump CLASS TITLE          the session's grid into the test log (message 1200)
//     list                      "list: a|b" of list box 300    status  (control 301)
//     menuclick CLASS TITLE     clicks the window's first menu-bar item with the mouse
//     button ID                 "button: TEXT L T R B" of the main window's shown control ID
//     front CLASS TITLE         brings the window to the front
//     roundtrip CLASS TITLE     sends WM_COMMAND 0 (no command) and prints "roundtrip: MS"
//     until CLASS TITLE LOG TEXT SECS   dumps the window every 50 ms until a dump written
//                               to the test log LOG holds TEXT; prints "until: T", the
//                               Unix time in seconds when it did
//   Dialog controls (TITLE a dialog's caption, ID a control in it):
//     settext TITLE ID TEXT     sets the control's text        text TITLE ID  "text: TEXT"
//     select TITLE ID TEXT      selects the first item beginning with TEXT (combo or list)
//     items TITLE ID            "items: a|b" of a combo or list box
//     state TITLE ID            "state: checked=N enabled=N"
//     notify TITLE ID CODE      posts WM_COMMAND ID with notification CODE
//     click ID                  a click on the main window's shown control ID (side bar)
//   Marking, scroll bars and the clipboard (X Y in client pixels of the window):
//     mouse CLASS TITLE MSG X Y     posts mouse message MSG (512 move, 513 down, 514 up)
//     drag CLASS TITLE X1 Y1 X2 Y2  a real left-button drag by SendInput
//     resize CLASS TITLE W H    sets the window's size     maximize / restore CLASS TITLE
//     scroll CLASS TITLE v|h CODE POS   posts WM_VSCROLL / WM_HSCROLL CODE at thumb POS
//     bars CLASS TITLE          "bars: V H", 1 for each of "VSCROLL", "HSCROLL" present
//     capture CLASS TITLE       "capture: N clip: L T R B" (N 1 while the window holds the
//                               mouse; the cursor clip on the screen)
//     clipboard                 "clipboard: HEX" of CF_OEMTEXT, or "clipboard: none"
//     setclip TEXT              CF_TEXT TEXT (\r, \n escapes); "-" empties the clipboard
//     holdclip CLASS TITLE ID BOX SECS  holds the clipboard open, posts WM_COMMAND ID and
//                               waits for the box BOX; prints it, then lets go
//   Panels and buttons:
//     panels                    "metrics: CYCAPTION CYMENU CHARWIDTH CHARHEIGHT" (the system
//                               font as the program measures it), "colours: R,G,B R,G,B"
//                               (button face, shadow), "main: W H" of the main window,
//                               then per panel dialog "panel: NAME X Y W H shown=N" (X, Y
//                               in the main client area)
//     mousebutton X Y down|up   moves the mouse to the screen point and presses or lets go
//     buttons TITLE             per button of the dialog, nested ones too:
//                               "button: ID in=PARENT pushed=N TEXT" (PARENT 0: the dialog)
//     pick TITLE ID             a click on button ID of the dialog, nested ones too
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/win32/WinDrive.h"

namespace {
const char* Arg(const char* s) { return strcmp(s, "-") == 0 ? "" : s; }

windrive::WindowSpec WindowNamed(char** args) {
    windrive::WindowSpec spec;
    spec.cls = Arg(args[0]);
    spec.title = Arg(args[1]);
    return spec;
}

windrive::WindowSpec BoxNamed(const char* title) {
    windrive::WindowSpec spec;
    spec.cls = "#32770";
    spec.title = Arg(title);
    return spec;
}

// CLASS TITLE on the command line, "-" for either: any.
const windrive::WindowSyntax kProbeSyntax = {2, WindowNamed, BoxNamed};

HWND Find(const char* cls, const char* title) {
    char* args[] = {const_cast<char*>(cls), const_cast<char*>(title)};
    return windrive::Find(WindowNamed(args));
}

struct ChildSearch {
    int id;
    HWND found;
    bool shownOnly;   // the side bars of four and eight buttons share their ids
};
BOOL CALLBACK FindChild(HWND w, LPARAM p) {
    ChildSearch* s = reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(w) == s->id && (!s->shownOnly || IsWindowVisible(w))) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}
HWND MainControl(int id, bool shownOnly = false) {
    HWND main = FindWindowA("TNCLASS", nullptr);
    ChildSearch s = {id, nullptr, shownOnly};
    if (main)
        EnumChildWindows(main, FindChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// What the file holds from byte `from` on.
std::string FileFrom(const char* path, long from) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double UnixNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<double>(ticks - 116444736000000000ULL) / 1e7;
}

void Mouse(int x, int y, bool down) {
    SetCursorPos(x, y);
    Sleep(100);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof in);
    Sleep(200);
}

// A panel by the controls it holds: the list 300, the status 301, the tool bar 10 and
// the side bars 14 (with 18 on the one of eight).
const char* PanelName(HWND panel) {
    if (GetDlgItem(panel, 300)) return "list";
    if (GetDlgItem(panel, 301)) return "status";
    if (GetDlgItem(panel, 10)) return "tool";
    if (GetDlgItem(panel, 18)) return "ibar8";
    if (GetDlgItem(panel, 14)) return "ibar4";
    return "other";
}

bool PrintPanels() {
    HWND main = FindWindowA("TNCLASS", nullptr);
    if (main == nullptr)
        return false;
    TEXTMETRICA metrics;
    HDC dc = GetDC(main);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(main, dc);
    printf("metrics: %d %d %ld %ld\n", GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYMENU),
           metrics.tmAveCharWidth, metrics.tmHeight + metrics.tmExternalLeading);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    printf("colours: %d,%d,%d %d,%d,%d\n", GetRValue(face), GetGValue(face), GetBValue(face), GetRValue(shadow),
           GetGValue(shadow), GetBValue(shadow));
    RECT r;
    GetWindowRect(main, &r);
    printf("main: %ld %ld\n", r.right - r.left, r.bottom - r.top);
    for (HWND panel = GetWindow(main, GW_CHILD); panel != nullptr; panel = GetWindow(panel, GW_HWNDNEXT)) {
        GetWindowRect(panel, &r);
        POINT at = {r.left, r.top};
        ScreenToClient(main, &at);
        printf("panel: %s %ld %ld %ld %ld shown=%d\n", PanelName(panel), at.x, at.y, r.right - r.left, r.bottom - r.top,
               IsWindowVisible(panel) ? 1 : 0);
    }
    return true;
}

struct ButtonList {
    HWND dialog;
    int pick;        // the id to click, 0 to print them all
    HWND found;
};

BOOL CALLBACK EachButton(HWND w, LPARAM p) {
    ButtonList* list = reinterpret_cast<ButtonList*>(p);
    char cls[32];
    GetClassNameA(w, cls, sizeof cls);
    if (_stricmp(cls, "Button") != 0)
        return TRUE;
    if (list->pick != 0) {
        if (GetDlgCtrlID(w) != list->pick)
            return TRUE;
        list->found = w;
        return FALSE;
    }
    wchar_t wide[128] = L"";
    char text[256] = "";
    GetWindowTextW(w, wide, 128);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    const bool pushed = (SendMessageA(w, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    HWND parent = GetParent(w);
    printf("button: %d in=%d pushed=%d %s\n", GetDlgCtrlID(w), parent == list->dialog ? 0 : GetDlgCtrlID(parent),
           pushed ? 1 : 0, text);
    return TRUE;
}

// Prints the dialog's buttons, or clicks the one of id pick; false without the dialog or
// the button.
bool DialogButtons(const char* title, int pick) {
    HWND dialog = windrive::Find(BoxNamed(title));
    if (dialog == nullptr)
        return false;
    ButtonList list = {dialog, pick, nullptr};
    EnumChildWindows(dialog, EachButton, reinterpret_cast<LPARAM>(&list));
    if (pick == 0)
        return true;
    if (list.found == nullptr)
        return false;
    PostMessageA(GetParent(list.found), WM_COMMAND, MAKEWPARAM(pick, BN_CLICKED), reinterpret_cast<LPARAM>(list.found));
    return true;
}

HWND DialogControl(const char* title, const char* id) {
    HWND dialog = windrive::Find(BoxNamed(title));
    return dialog ? GetDlgItem(dialog, atoi(id)) : nullptr;
}

bool IsCombo(HWND control) {
    char cls[32] = "";
    GetClassNameA(control, cls, sizeof cls);
    return _stricmp(cls, "ComboBox") == 0;
}

// Wide text: what crosses between processes whole.
std::string Narrow(const wchar_t* wide) {
    char text[512] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

int Fail(const std::string& why) {
    printf("FAIL %s\n", why.c_str());
    fflush(stdout);
    return 1;
}

int Failed(const std::string& why) {
    Fail(why);
    return -1;
}

LPARAM At(const char* x, const char* y) {
    return MAKELPARAM(static_cast<WORD>(atoi(x)), static_cast<WORD>(atoi(y)));
}

void MouseInput(DWORD flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

std::string Unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\\' && (p[1] == 'r' || p[1] == 'n')) {
            out += p[1] == 'r' ? '\r' : '\n';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

bool SetClip(const char* text) {
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    if (strcmp(text, "-") != 0) {
        const std::string bytes = Unescape(text);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + 1);
        memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
    return true;
}

std::string ClipHex() {
    if (!OpenClipboard(nullptr))
        return "busy";
    std::string hex = "none";
    if (HANDLE data = GetClipboardData(CF_OEMTEXT)) {
        const char* text = static_cast<const char*>(GlobalLock(data));
        hex.clear();
        for (size_t k = 0; text && k < GlobalSize(data) && text[k]; ++k) {
            char two[4];
            snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(text[k]));
            hex += two;
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return hex;
}

// The steps of marking, scroll bars and the clipboard: the arguments used, 0 for a step
// that is not one of these, -1 when it failed.
int MarkingStep(int argc, char** argv, int i) {
    const std::string step = argv[i];
    auto need = [&](int n) { return i + n < argc; };
    auto window = [&]() { return need(2) ? Find(argv[i + 1], argv[i + 2]) : nullptr; };
    if (step == "mouse") {
        HWND w = window();
        if (!need(5) || !w) return Failed("mouse: usage or no window");
        const UINT message = static_cast<UINT>(atoi(argv[i + 3]));
        PostMessageA(w, message, message == 513 || message == 512 ? MK_LBUTTON : 0, At(argv[i + 4], argv[i + 5]));
        return 6;
    }
    if (step == "drag") {
        HWND w = window();
        if (!need(6) || !w) return Failed("drag: usage or no window");
        POINT from = {atoi(argv[i + 3]), atoi(argv[i + 4])}, to = {atoi(argv[i + 5]), atoi(argv[i + 6])};
        ClientToScreen(w, &from);
        ClientToScreen(w, &to);
        SetForegroundWindow(w);
        Sleep(300);
        SetCursorPos(from.x, from.y);
        Sleep(100);
        MouseInput(MOUSEEVENTF_LEFTDOWN);
        Sleep(100);
        for (int k = 1; k <= 8; ++k) {
            SetCursorPos(from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8);
            MouseInput(MOUSEEVENTF_MOVE);
            Sleep(50);
        }
        MouseInput(MOUSEEVENTF_LEFTUP);
        Sleep(300);
        return 7;
    }
    if (step == "resize") {
        HWND w = window();
        if (!need(4) || !w) return Failed("resize: usage or no window");
        SetWindowPos(w, nullptr, 0, 0, atoi(argv[i + 3]), atoi(argv[i + 4]), SWP_NOMOVE | SWP_NOZORDER);
        return 5;
    }
    if (step == "maximize" || step == "restore") {
        HWND w = window();
        if (!w) return Failed(step + ": no window");
        ShowWindow(w, step == "maximize" ? SW_MAXIMIZE : SW_RESTORE);
        Sleep(300);
        return 3;
    }
    if (step == "scroll") {
        HWND w = window();
        if (!need(5) || !w) return Failed("scroll: usage or no window");
        PostMessageA(w, argv[i + 3][0] == 'v' ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(atoi(argv[i + 4]), static_cast<WORD>(atoi(argv[i + 5]))), 0);
        return 6;
    }
    if (step == "bars") {
        HWND w = window();
        if (!w) return Failed("bars: no window");
        // Ranges and positions stay with the window's process; the dump gives them.
        printf("bars: %d %d\n", GetPropA(w, "VSCROLL") ? 1 : 0, GetPropA(w, "HSCROLL") ? 1 : 0);
        return 3;
    }
    if (step == "capture") {
        HWND w = window();
        if (!w) return Failed("capture: no window");
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info);
        RECT clip = {};
        GetClipCursor(&clip);
        printf("capture: %d clip: %ld %ld %ld %ld\n", info.hwndCapture == w ? 1 : 0, clip.left, clip.top, clip.right,
               clip.bottom);
        return 3;
    }
    if (step == "clipboard") {
        printf("clipboard: %s\n", ClipHex().c_str());
        return 1;
    }
    if (step == "setclip") {
        if (!need(1)) return Failed("usage");
        if (!SetClip(argv[i + 1])) return Failed("the clipboard is busy");
        return 2;
    }
    if (step == "holdclip") {
        HWND w = window();
        if (!need(5) || !w) return Failed("holdclip: usage or no window");
        if (!OpenClipboard(nullptr)) return Failed("the clipboard is busy");
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(atoi(argv[i + 3]), 0), 0);
        HWND box = windrive::WaitFor(BoxNamed(argv[i + 4]), atof(argv[i + 5]), true);
        std::vector<std::string> texts;
        for (int tries = 0; box && texts.empty() && tries < 20; ++tries) {
            if (tries)
                Sleep(100);
            texts = windrive::StaticTexts(box);
        }
        std::string all;
        for (const std::string& t : texts)
            all += (all.empty() ? "" : " / ") + t;
        CloseClipboard();
        if (!box) return Failed(std::string("no box ") + argv[i + 4]);
        printf("box: %s\n", all.c_str());
        return 6;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc;) {
        std::string step = argv[i];
        auto need = [&](int n) { return i + n < argc; };
        if (step == "client") {
            if (!need(2)) return Fail("usage");
            HWND w = Find(argv[i + 1], argv[i + 2]);
            RECT r = {};
            if (!w || !GetClientRect(w, &r)) return Fail("no window");
            MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
            printf("client: %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
            i += 3;
        } else if (step == "dump") {
            if (!need(2)) return Fail("usage");
            HWND w = Find(argv[i + 1], argv[i + 2]);
            if (!w) return Fail("no window for dump");
            SendMessageA(w, 1200, 0, 0);
            i += 3;
        } else if (step == "list") {
            HWND list = MainControl(300);
            if (!list) return Fail("no list 300");
            std::string all;
            LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT k = 0; k < count; ++k) {
                // Wide: that is what crosses between processes whole.
                wchar_t wide[128] = L"";
                char text[256] = "";
                if (SendMessageW(list, LB_GETTEXTLEN, k, 0) < 128)
                    SendMessageW(list, LB_GETTEXT, k, reinterpret_cast<LPARAM>(wide));
                WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
                all += (k ? "|" : "") + std::string(text);
            }
            printf("list: %s\n", all.c_str());
            i += 1;
        } else if (step == "status") {
            HWND status = MainControl(301);
            char text[128] = "";
            if (!status) return Fail("no status 301");
            GetWindowTextA(status, text, sizeof text);
            printf("status: %s\n", text);
            i += 1;
        } else if (step == "button") {
            if (!need(1)) return Fail("usage");
            HWND button = MainControl(atoi(argv[i + 1]), true);
            if (!button) return Fail(std::string("no shown control ") + argv[i + 1]);
            wchar_t wide[128] = L"";
            char text[256] = "";
            GetWindowTextW(button, wide, 128);
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
            RECT r = {};
            GetWindowRect(button, &r);
            printf("button: %s %ld %ld %ld %ld\n", text, r.left, r.top, r.right, r.bottom);
            i += 2;
        } else if (step == "front") {
            if (!need(2)) return Fail("usage");
            HWND w = Find(argv[i + 1], argv[i + 2]);
            if (!w) return Fail("no window to bring to the front");
            SetForegroundWindow(w);
            SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            Sleep(300);
            i += 3;
        } else if (step == "menuclick") {
            if (!need(2)) return Fail("usage");
            HWND w = Find(argv[i + 1], argv[i + 2]);
            if (!w) return Fail("no window for menuclick");
            // The menu bar lies just above the client area (menu calls do not cross processes).
            POINT p = {20, -GetSystemMetrics(SM_CYMENU) / 2};
            ClientToScreen(w, &p);
            SetForegroundWindow(w);
            Sleep(300);
            SetCursorPos(p.x, p.y);
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_MOUSE;
            in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(2, in, sizeof in[0]);
            Sleep(300);
            i += 3;
        } else if (step == "roundtrip") {
            if (!need(2)) return Fail("usage");
            HWND w = Find(argv[i + 1], argv[i + 2]);
            if (!w) return Fail("no window for roundtrip");
            LARGE_INTEGER f, a, b;
            QueryPerformanceFrequency(&f);
            QueryPerformanceCounter(&a);
            SendMessageA(w, WM_COMMAND, 0, 0);
            QueryPerformanceCounter(&b);
            printf("roundtrip: %.1f\n", 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart));
            i += 3;
        } else if (step == "until") {
            if (!need(5)) return Fail("usage");
            HWND w = Find(argv[i + 1], argv[i + 2]);
            if (!w) return Fail("no window for until");
            const char* log = argv[i + 3];
            DWORD limit = GetTickCount() + static_cast<DWORD>(atof(argv[i + 5]) * 1000);
            for (;;) {
                WIN32_FILE_ATTRIBUTE_DATA data = {};
                long from = GetFileAttributesExA(log, GetFileExInfoStandard, &data) ? static_cast<long>(data.nFileSizeLow) : 0;
                SendMessageA(w, 1200, 0, 0);
                if (FileFrom(log, from).find(argv[i + 4]) != std::string::npos)
                    break;
                if (GetTickCount() > limit)
                    return Fail(std::string("never showed ") + argv[i + 4]);
                Sleep(50);
            }
            printf("until: %.3f\n", UnixNow());
            i += 6;
        } else if (step == "settext" || step == "text" || step == "select" || step == "items" || step == "state" ||
                   step == "notify") {
            const int n = (step == "settext" || step == "select" || step == "notify") ? 3 : 2;
            if (!need(n)) return Fail("usage");
            HWND control = DialogControl(argv[i + 1], argv[i + 2]);
            if (!control) return Fail(std::string("no control ") + argv[i + 2] + " in " + argv[i + 1]);
            const bool combo = IsCombo(control);
            if (step == "settext") {
                wchar_t wide[512] = L"";
                MultiByteToWideChar(CP_ACP, 0, argv[i + 3], -1, wide, 512);
                SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide));
            } else if (step == "text") {
                // WM_GETTEXT itself: GetWindowText of another process's window gives only its
                // caption, which an edit or combo box does not keep.
                wchar_t wide[512] = L"";
                SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(wide));
                printf("text: %s\n", Narrow(wide).c_str());
            } else if (step == "select") {
                wchar_t wide[256] = L"";
                MultiByteToWideChar(CP_ACP, 0, argv[i + 3], -1, wide, 256);
                LRESULT at = SendMessageW(control, combo ? CB_SELECTSTRING : LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(wide));
                if (at < 0) return Fail(std::string("no item ") + argv[i + 3]);
            } else if (step == "items") {
                std::string all;
                LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
                for (LRESULT k = 0; k < count; ++k) {
                    wchar_t wide[256] = L"";
                    if (SendMessageW(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, k, 0) < 256)
                        SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, k, reinterpret_cast<LPARAM>(wide));
                    all += (k ? "|" : "") + Narrow(wide);
                }
                printf("items: %s\n", all.c_str());
            } else if (step == "state") {
                printf("state: checked=%d enabled=%d\n", static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0)),
                       IsWindowEnabled(control) ? 1 : 0);
            } else {
                PostMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(atoi(argv[i + 2]), atoi(argv[i + 3])),
                             reinterpret_cast<LPARAM>(control));
            }
            i += n + 1;
        } else if (step == "click") {
            if (!need(1)) return Fail("usage");
            HWND button = MainControl(atoi(argv[i + 1]), true);
            if (!button) return Fail(std::string("no shown control ") + argv[i + 1]);
            PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(atoi(argv[i + 1]), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button));
            i += 2;
        } else if (step == "panels") {
            if (!PrintPanels()) return Fail("no main window");
            i += 1;
        } else if (step == "buttons" || step == "pick") {
            const bool pick = step == "pick";
            if (!need(pick ? 2 : 1)) return Fail("usage");
            if (!DialogButtons(argv[i + 1], pick ? atoi(argv[i + 2]) : 0))
                return Fail(std::string("no dialog or button in ") + argv[i + 1]);
            i += pick ? 3 : 2;
        } else if (step == "mousebutton") {
            if (!need(3)) return Fail("usage");
            Mouse(atoi(argv[i + 1]), atoi(argv[i + 2]), strcmp(argv[i + 3], "down") == 0);
            i += 4;
        } else if (const int used = MarkingStep(argc, argv, i)) {
            if (used < 0)
                return 1;
            i += used;
        } else if (const int shared = windrive::RunStep(argc, argv, i, kProbeSyntax)) {
            if (shared < 0)
                return 1;
            i += shared;
        } else {
            return Fail("unknown step " + step);
        }
        fflush(stdout);
    }
    return 0;
}
