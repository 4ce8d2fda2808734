// The bars' bitmap push button, which shows its command's help while pressed and sends
// the command when released over it, and the animated busy globe.
#include <windows.h>

#include <stdio.h>

#include "browser/shell/include/App.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/Frame.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/win32/HTWindow.h"
#include "platform/win32/Presenter.h"

#include "ModalDialog.h"

namespace {

// Runs two kinds of bar button and the About box. A create function allocates a record and passes
// it through CreateWindowA; WM_CREATE stores it in the window's extra word, where later messages
// find it, and WM_DESTROY frees it with its bitmaps. A push button captures the mouse from press
// to release, so its picture and help can follow the pointer, and sends its command to the frame
// only when released inside. The animated button steps through its pictures on a timer between
// AnimBtn_Start and AnimBtn_Stop.
enum { STRING_CANNOT_CREATE = 65285, STRING_CANNOT_REGISTER = 65286, STRING_CANNOT_BITBLT = 65297 };

// Drawn for a disabled push button that has no disabled picture of its own. It belongs to no
// button, so WM_DESTROY leaves it alone and an exit callback deletes it.
HBITMAP gSharedDisabled = nullptr;

// One button of each class can be pressed at a time.
struct PressState {
    int pressed;
    // Where the pointer was at the last test. It keeps its value after the release, so painting
    // looks at it only together with pressed.
    int inside;
};
PressState gPush = {0, 0};
PressState gAnim = {0, 0};

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

void class_name(char* out, size_t size, const char* format) { snprintf(out, size, format, gProductName); }

// Keeps the frame at least one pixel wide even while gBorderHeight is still 0.
int border() { return gBorderHeight > 0 ? gBorderHeight : 1; }

// Number 0 stands for no bitmap and gives null, which is how a button without its own disabled
// picture is made.
HBITMAP load_bitmap(int number) {
    return number ? LoadBitmapA(instance(), MAKEINTRESOURCEA(number)) : nullptr;
}

void copy_bitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = memory ? SelectObject(memory, bitmap) : nullptr;
    // A null bitmap counts as a failed copy, so a picture that did not load brings up the error
    // box at the time of painting.
    BOOL copied = memory && bitmap && BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    if (memory) {
        // The old bitmap goes back before the DC is deleted, so that the button's bitmap is not
        // left selected and can be deleted later.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (!copied) MSG_ErrorBox(0, STRING_CANNOT_BITBLT);
}

bool inside(HWND window, LPARAM lParam) {
    RECT client;
    GetClientRect(window, &client);
    // The coordinates are signed: under capture the pointer may be left of or above the window,
    // and 0xFFFB must read as -5, not 65531.
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    // Both edges are exclusive, so row and column 0 count as outside. In a client 34 wide, x from
    // 1 to 33 is inside.
    return 0 < x && x < client.right && 0 < y && y < client.bottom;
}

int centred_y(HWND parent, int height) {
    RECT client;
    GetClientRect(parent, &client);
    // The full height is the picture plus two borders, and the added 1 puts an odd spare pixel
    // above. With a parent 41 high, a picture of 32 and a border of 1, (41 - 32 - 2 + 1) / 2 gives
    // 4, leaving 3 below.
    return (client.bottom - height - 2 * border() + 1) / 2;
}

// id: the control id, the push button's command, so that a window driver finds it.
HWND create_child(const char* format, HWND parent, int id, int x, int width, int height, void* record) {
    char name[64];
    class_name(name, sizeof name, format);
    int b = border();
    // The record travels as the creation parameter and is attached during WM_CREATE, before this
    // call returns. On null the caller still owns it and must free it.
    HWND window = CreateWindowA(name, "", WS_CHILD, x, centred_y(parent, height), width + 2 * b, height + 2 * b,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), record);
    if (!window) {
        MSG_ErrorBox(0, STRING_CANNOT_CREATE, name);
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    return window;
}

int register_class(const char* format, WNDPROC procedure) {
    char name[64];
    class_name(name, sizeof name, format);
    WNDCLASSA c = {};
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = procedure;
    // Room for the one pointer that record_of reads at offset 0. Windows clears it, so messages
    // that arrive before WM_CREATE find null.
    c.cbWndExtra = sizeof(LONG_PTR);
    c.hInstance = instance();
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No background brush is set, so nothing is erased before WM_PAINT and the pictures change
    // without a flash.
    c.lpszClassName = name;
    if (RegisterClassA(&c)) return 1;
    MSG_ErrorBox(0, STRING_CANNOT_REGISTER, name);
    return 0;
}

void delete_shared_disabled() {
    if (gSharedDisabled) DeleteObject(gSharedDisabled);
    gSharedDisabled = nullptr;
}

template <class Record>
Record* record_of(HWND window) {
    return reinterpret_cast<Record*>(GetWindowLongPtrA(window, 0));
}

// WM_CREATE and WM_ENABLE, which both classes handle alike: true when handled.
template <class Record>
bool record_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs before the window procedures look up the record, since at WM_CREATE the extra word is
    // still empty.
    if (message == WM_CREATE) {
        Record* record = static_cast<Record*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (record) {
            record->window = window;
            record->enabled = IsWindowEnabled(window) ? 1 : 0;
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(record));
        }
        return true;
    }
    if (message == WM_ENABLE) {
        if (Record* record = record_of<Record>(window)) record->enabled = wParam ? 1 : 0;
        // Only marks the window for painting; the enabled flag set above then picks the picture.
        InvalidateRect(window, nullptr, FALSE);
        return true;
    }
    return false;
}

// The command's help from the string table, as the menus show it.
void show_help(int command) {
    // Starts as an empty string, so a load that leaves the buffer untouched clears the status
    // text.
    char text[256] = "";
    ERR_LoadString(static_cast<unsigned>(command), text, sizeof text);
    BHBar_SetText(text);
}

void paint_push(PushButton* b, HDC dc) {
    // Disabled wins over pressed, and the button's own disabled picture over the shared one. The
    // down picture needs both a press and the pointer inside, so dragging off the button shows it
    // up again.
    HBITMAP bitmap = !b->enabled ? (b->disabled ? b->disabled : gSharedDisabled)
                     : gPush.pressed && gPush.inside ? b->down
                                                     : b->up;
    copy_bitmap(dc, bitmap, border(), border(), b->width, b->height);
}

// Draws straight to the window instead of waiting for WM_PAINT, so a press shows immediately. The
// frame around the picture is not touched, as it does not change with the state.
void draw_push_now(HWND window) {
    PushButton* b = record_of<PushButton>(window);
    if (!b) return;
    HDC dc = GetDC(window);
    paint_push(b, dc);
    ReleaseDC(window, dc);
}

void release_push(HWND window) {
    ReleaseCapture();
    // Cleared before drawing, because paint_push would otherwise choose the down picture again.
    // With the pointer outside, the up picture is already showing and no drawing is needed.
    gPush.pressed = 0;
    if (gPush.inside) draw_push_now(window);
    BHBar_SetText("");
}

LRESULT CALLBACK PushBtn_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (record_message<PushButton>(window, message, wParam, lParam)) return 0;
    PushButton* b = record_of<PushButton>(window);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            RECT client;
            GetClientRect(window, &client);
            HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
            // Fills the whole client, then the picture is laid over it one border in from each
            // edge; what stays visible is the button's frame.
            FillRect(dc, &client, frame);
            DeleteObject(frame);
            if (b) paint_push(b, dc);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (!b) return 0;
            SetCapture(window);
            gPush.pressed = 1;
            gPush.inside = inside(window, lParam) ? 1 : 0;
            draw_push_now(window);
            show_help(b->command);
            return 0;
        case WM_MOUSEMOVE:
            if (b && gPush.pressed && (wParam & MK_LBUTTON)) {
                int now = inside(window, lParam) ? 1 : 0;
                // Acts only when the pointer crosses the edge, not at every mouse move.
                if (now != gPush.inside) {
                    gPush.inside = now;
                    draw_push_now(window);
                    show_help(b->command);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (b && gPush.pressed) {
                int was_inside = gPush.inside;
                release_push(window);
                // SendMessageA returns only after the frame has handled the command, which can
                // take long, so capture, picture and help text are put back first.
                if (was_inside) SendMessageA(gFrameWindow, WM_COMMAND, static_cast<WPARAM>(b->command), 0);
            }
            return 0;
        case WM_CANCELMODE:
            // Windows cancels the press, for example when a dialog opens; the button comes up
            // without sending its command.
            if (gPush.pressed) release_push(window);
            return 0;
        case WM_DESTROY:
            if (b) {
                if (b->up) DeleteObject(b->up);
                if (b->down) DeleteObject(b->down);
                if (b->disabled) DeleteObject(b->disabled);
                HT_Free(b);
                // With the word cleared, any later message to this window finds no record instead
                // of freed memory.
                SetWindowLongPtrA(window, 0, 0);
            }
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Marks the window and paints it before returning, so a step of the animation shows even when
// other messages are waiting.
void draw_anim_now(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void free_frames(AnimButton* a) {
    for (HBITMAP& bitmap : a->bitmaps) {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
    }
    a->loaded = 0;
}

LRESULT CALLBACK AnimBtn_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (record_message<AnimButton>(window, message, wParam, lParam)) return 0;
    AnimButton* a = record_of<AnimButton>(window);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            if (a) {
                // The pictures load at the first paint, not at creation. The flag is set even if
                // some failed, so loading is not tried again at each paint.
                if (!a->loaded) {
                    for (int i = 0; i < ANIMBTN_FRAMES; i++) a->bitmaps[i] = load_bitmap(a->firstBitmap + i);
                    a->loaded = 1;
                }
                copy_bitmap(dc, a->bitmaps[a->frame], 0, 0, ANIMBTN_SIZE, ANIMBTN_SIZE);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_TIMER:
            // A WM_TIMER already queued when the timer was stopped can still arrive; the check
            // keeps it from moving the picture off frame 0.
            if (a && a->timer) {
                a->frame = (a->frame + 1) % ANIMBTN_FRAMES;
                draw_anim_now(window);
            }
            return 0;
        case WM_LBUTTONDOWN:
            SetCapture(window);
            gAnim.pressed = 1;
            return 0;
        case WM_LBUTTONUP:
            if (gAnim.pressed) ReleaseCapture();
            gAnim.pressed = 0;
            return 0;
        case WM_CANCELMODE:
            if (gAnim.pressed) {
                ReleaseCapture();
                gAnim.pressed = 0;
                BHBar_SetText("");
            }
            return 0;
        case WM_DESTROY:
            if (a) {
                // Stopping comes before the frees because it reads the record and its repaint may
                // use or even load the pictures.
                AnimBtn_Stop(window);
                free_frames(a);
                HT_Free(a);
                SetWindowLongPtrA(window, 0, 0);
            }
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int PushBtn_RegisterClass(void) {
    if (!register_class(PUSHBTN_CLASS_FORMAT, PushBtn_WndProc)) return 0;
    // Loaded once for all push buttons; a repeated registration must not load it again and lose
    // the first handle.
    if (!gSharedDisabled) {
        gSharedDisabled = load_bitmap(PUSHBTN_SHARED_DISABLED);
        App_AddExitCallback(delete_shared_disabled);
    }
    return 1;
}

int AnimBtn_RegisterClass(void) { return register_class(ANIMBTN_CLASS_FORMAT, AnimBtn_WndProc); }

HWND PushBtn_Create(HWND parent, int x, int command, int up, int down, int disabled, int width, int height) {
    PushButton* b = static_cast<PushButton*>(HT_Calloc(1, sizeof(PushButton)));
    if (!b) return nullptr;
    b->command = command;
    b->up = load_bitmap(up);
    b->down = load_bitmap(down);
    b->disabled = load_bitmap(disabled);
    b->width = width;
    b->height = height;
    HWND window = create_child(PUSHBTN_CLASS_FORMAT, parent, command, x, width, height, b);
    // No window took over the record, so its bitmaps and memory are released here. After a
    // successful creation WM_DESTROY does this.
    if (!window) {
        if (b->up) DeleteObject(b->up);
        if (b->down) DeleteObject(b->down);
        if (b->disabled) DeleteObject(b->disabled);
        HT_Free(b);
    }
    return window;
}

HWND AnimBtn_Create(HWND parent, int x, int firstBitmap) {
    AnimButton* a = static_cast<AnimButton*>(HT_Calloc(1, sizeof(AnimButton)));
    if (!a) return nullptr;
    a->firstBitmap = firstBitmap;
    HWND window = create_child(ANIMBTN_CLASS_FORMAT, parent, 0, x, ANIMBTN_SIZE, ANIMBTN_SIZE, a);
    // Only the record needs freeing, as the pictures are not loaded before the first paint.
    if (!window) HT_Free(a);
    return window;
}

void AnimBtn_Start(HWND button) {
    AnimButton* a = button ? record_of<AnimButton>(button) : nullptr;
    // A second start while the timer runs changes nothing, so one AnimBtn_Stop ends the animation
    // however often it was started.
    if (!a || a->timer) return;
    a->timer = static_cast<UINT>(SetTimer(button, 1, ANIMBTN_MS, nullptr));
}

void AnimBtn_Stop(HWND button) {
    AnimButton* a = button ? record_of<AnimButton>(button) : nullptr;
    if (!a) return;
    if (a->timer) KillTimer(button, 1);
    a->timer = 0;
    // Returns to the first picture, so the button rests the same way wherever the animation was
    // stopped.
    a->frame = 0;
    draw_anim_now(button);
}

namespace {

enum { ABOUT_DIALOG = 736, ABOUT_SUPPORT = 743, ABOUT_BITMAP = 352 };

// The picture on the left, OK and Support beside it.
struct AboutBox : ModalDialog {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    // Sized to the picture with the buttons beside it, in the middle of the screen.
    BOOL init(HWND dialog) override {
        char title[128];
        snprintf(title, sizeof title, "About %s", APP_FULL_NAME);
        SetWindowTextA(dialog, title);
        HWND ok = GetDlgItem(dialog, IDOK), support = GetDlgItem(dialog, ABOUT_SUPPORT);
        RECT button = {0, 0, 0, 0}, outer, client;
        if (ok) GetWindowRect(ok, &button);
        int buttonWidth = button.right - button.left, buttonHeight = button.bottom - button.top;
        GetWindowRect(dialog, &outer);
        GetClientRect(dialog, &client);
        // The 12 is a gap of 6 on each side of the button column, and outer less client width adds
        // the dialog's borders. A button of 80, a picture of 300 and borders of 8 give 400.
        int boxWidth = buttonWidth + width + 12 + (outer.right - outer.left) - client.right;
        int boxHeight = height + (outer.bottom - outer.top) - client.bottom;
        SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - boxWidth) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - boxHeight) / 2, boxWidth, boxHeight, SWP_NOZORDER);
        const UINT keep = SWP_NOSIZE | SWP_NOZORDER;
        if (ok) SetWindowPos(ok, nullptr, width + 6, 6, 0, 0, keep);
        // Support sits below OK: 6 above OK, its height, and 6 between them.
        if (support) SetWindowPos(support, nullptr, width + 6, buttonHeight + 12, 0, 0, keep);
        return TRUE;
    }
    BOOL command(HWND dialog, int id, int) override {
        if (id != ABOUT_SUPPORT) return FALSE;
        DlgTechSupport_Run(dialog);
        return TRUE;
    }
    BOOL message(HWND dialog, UINT message, WPARAM, LPARAM) override {
        if (message != WM_PAINT) return FALSE;
        // BeginPaint also validates the area; answering TRUE without it would bring WM_PAINT back
        // endlessly.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        if (bitmap) copy_bitmap(dc, bitmap, 0, 0, width, height);
        EndPaint(dialog, &ps);
        return TRUE;
    }
};

}  // namespace

void About_Run(HWND owner) {
    AboutBox picture;
    picture.bitmap = load_bitmap(ABOUT_BITMAP);
    BITMAP size;
    // Width and height stay 0 unless the size could be read, so they are never taken from an
    // unfilled BITMAP.
    if (picture.bitmap && GetObjectA(picture.bitmap, sizeof size, &size)) {
        picture.width = size.bmWidth;
        picture.height = size.bmHeight;
    }
    // The caption names the program, not a leftover placeholder.
    ModalDialog_Run(ABOUT_DIALOG, "About " APP_FULL_NAME, owner, &picture);
    // Deleted only after the dialog has ended, since it paints from this bitmap while open.
    if (picture.bitmap) DeleteObject(picture.bitmap);
}
