// The frame and its bars: the MDI frame, the bar container with the tool bar and the
// URL bar, the status bar with its meter, the generic child class the bars are made
// through, and the bar set that follows the active document window.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "browser/document/include/Dither.h"
#include "browser/document/include/Image.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Buttons.h"
#include "browser/shell/include/Commands.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/History.h"
#include "browser/shell/include/Print.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/win32/HTWindow.h"
#include "platform/ctl3d/Ctl3d.h"

// Each row holds a command, its up, down and disabled bitmaps, the gap after it in borders, its
// window and its x position. ButtonBar_Init fills in the positions, ButtonBar_WndProc creates the
// windows from them, ButtonBar_UpdateStates enables or greys them, and forget_windows clears the
// handles. Row order is the order on screen.
ToolbarButton gToolbarButtons[TOOLBAR_BUTTONS] = {
    {CMD_HOME, 20486, 20487, 20488, 0, nullptr, 0},
    {CMD_OPEN_URL, 20504, 20505, 20506, 0, nullptr, 0},
    {CMD_RELOAD, 20492, 20493, 20494, 8, nullptr, 0},
    {CMD_HOTLIST, 20498, 20499, 20500, 0, nullptr, 0},
    {CMD_ADD_TO_HOTLIST, 20495, 20496, 20497, 8, nullptr, 0},
    {CMD_FIND, 20483, 20484, 20485, 8, nullptr, 0},
    {CMD_STYLES, 20480, 20481, 20482, 8, nullptr, 0},
    {CMD_PRINT, 20489, 20490, 20491, 8, nullptr, 0},
    {CMD_HELP, 20501, 20502, 20503, 8, nullptr, 0},
    {CMD_STOP, 20507, 20508, 20509, 8, nullptr, 0},
};
StatusBar gStatusBar;
FrameState gFrame;
// Filled by Frame_Create. The accelerator table is copied to gAccelTable whenever the menu owner
// changes.
MenuDescriptor gMenuDescriptor = {nullptr, nullptr};

namespace {

// The STRING_ values are message texts for MSG_ErrorBox, the DOWN and DISABLED ones are bitmaps
// for the two history buttons, and HISTORY_BUTTON is a size in pixels.
enum {
    STRING_CANNOT_CREATE = 65285,
    STRING_CANNOT_REGISTER = 65286,
    STRING_CANNOT_FONT = 65287,
    BACK_DOWN = 32640,
    FORWARD_DOWN = 32641,
    BACK_DISABLED = 32642,
    FORWARD_DISABLED = 32643,
    HISTORY_BUTTON = 20,
    GLOBE_FIRST = 336,
    ACCELERATORS = 32513
};

const char kFontFace[] = "MS Sans Serif";

// The URL bar's controls and state.
struct URLBarState {
    HWND bar;
    HWND back;
    HWND forward;
    HWND label;
    HWND field;
    HWND globe;
    WNDPROC editProc;
    int fieldHeight;   // a drop-down combo box's, in the status font
    int filled;
    int changed;
    int updating;      // our own text change is not the user's
};
URLBarState gURL = {};
HWND gButtonBar = nullptr;
// Focus lists end with a null handle. This one stays empty until url_bar_create stores the field
// in its first slot.
HWND gURLFocus[2] = {nullptr, nullptr};
HWND gNoFocus[1] = {nullptr};
// Each entry is a bar's window, its height and its focus list. Entry 0 has no bar, entry 1 is the
// URL bar and entry 2 the tool bar. TBar_SelectBarSet makes only 0 or 1 current; entry 2 still
// counts in container_height.
BarSet gBarSets[3] = {{nullptr, 2, gNoFocus}, {nullptr, 0, gURLFocus}, {nullptr, 0, gNoFocus}};
int gCurrentSet = 0;
int gBarsBusy = 0;
// Set while the container handles Enter, so that the loss of focus this causes does not refresh
// the URL bar and wipe out the typed address.
int gEnterFlag = 0;
int gStripeOrigin = 0;

HINSTANCE instance() { return GetModuleHandleA(nullptr); }
// Nearly all spacing in the bars is a multiple of this, so it is kept at 1 or more.
int border() { return gBorderHeight > 0 ? gBorderHeight : 1; }
int button_size() { return gPrefs.toolbarButtonSize > 0 ? gPrefs.toolbarButtonSize : TOOLBAR_BUTTON_SIZE; }

// Window class names are built from the product name. Registering and creating must use the same
// format string, or CreateWindowA will not find the class.
void class_name(char* out, size_t size, const char* format) { snprintf(out, size, format, gProductName); }

// Returns 1 on success, or 0 after reporting the failure. An icon or menu of 0 means the class has
// none. The name may live on the stack because RegisterClassA copies it.
int register_class(const char* format, WNDPROC procedure, UINT style, HBRUSH brush, int icon, int menu) {
    char name[64];
    class_name(name, sizeof name, format);
    WNDCLASSA c = {};
    c.style = style;
    c.lpfnWndProc = procedure;
    c.hInstance = instance();
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = brush;
    if (icon) c.hIcon = LoadIconA(instance(), MAKEINTRESOURCEA(icon));
    if (menu) c.lpszMenuName = MAKEINTRESOURCEA(menu);
    c.lpszClassName = name;
    if (RegisterClassA(&c)) return 1;
    MSG_ErrorBox(0, STRING_CANNOT_REGISTER, name);
    return 0;
}

// The parameter reaches the new window as lpCreateParams in WM_CREATE; for the generic child class
// it is the real window procedure. A failure is reported here, and the caller still has to test
// for null.
HWND create_child(const char* format, HWND parent, int id, DWORD style, int x, int y, int width, int height,
                  void* parameter) {
    char name[64];
    class_name(name, sizeof name, format);
    HWND window = CreateWindowA(name, "", WS_CHILD | style, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance(), parameter);
    if (!window) MSG_ErrorBox(0, STRING_CANNOT_CREATE, name);
    return window;
}

int button_bar_height() {
    int s = button_size();
    // An odd button size gets one more pixel, which keeps the height even: with a border of 1, a
    // size of 24 gives 40 and a size of 25 gives 42.
    return s + 16 * border() + (s % 2 ? 1 : 0);
}
int url_bar_height() { return 4 * border() + 32; }

int container_height() {
    int tallest = 0;
    for (const BarSet& set : gBarSets)
        if (set.height > tallest) tallest = set.height;
    // Room for the tool bar, the tallest set and three borders. With buttons of 24 and a border of
    // 1, the tool bar is 40 and the URL bar 36, so the result is 40 + 40 + 3 = 83. The set heights
    // must have been filled in by URLBar_Init and ButtonBar_Init.
    return tallest + button_bar_height() + 3 * border();
}

// ExtTextOutA with ETO_OPAQUE and no characters paints the rectangle in the background colour, so
// no brush has to be made or freed. The DC is left with that background colour.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    RECT r = {left, top, right, bottom};
    SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// Shadow on the top and left and highlight on the bottom and right make the box look pressed in.
// The light edges are drawn last and so own the corners they share with the dark ones.
void sunken(HDC dc, const StatusBox& box) {
    const RECT& o = box.outer;
    int w = box.frameWidth;
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    fill(dc, o.left, o.top, o.right, o.top + w, shadow);
    fill(dc, o.left, o.top, o.left + w, o.bottom, shadow);
    fill(dc, o.left, o.bottom - w, o.right, o.bottom, light);
    fill(dc, o.right - w, o.top, o.right, o.bottom, light);
}

// --- The status bar ---

void set_box(StatusBox& box, int left, int top, int right, int bottom) {
    int b = border();
    box.frameWidth = b;
    box.outer = {left, top, right, bottom};
    box.inner = {left + b, top + b, right - b, bottom - b};
}

// Works from the right edge inwards. At width 640 with a border of 1 on a normal screen, the
// meter's outer box runs from 534 to 636, leaving 100 pixels inside, one for each percent; the
// text box takes 4 to 530.
void status_layout(int width) {
    int b = border();
    int h = gStatusBar.height;
    int meter = gSmallScreen ? 50 : 100;
    int right = width - 4 * b;
    set_box(gStatusBar.meterBox, right - meter - 2 * b, 4 * b, right, h - 3 * b);
    int textRight = gStatusBar.meterBox.outer.left - 4 * b;
    int textLeft = 4 * b;
    // Too narrow for a text box: one of 40 borders inside, ending at the same edge.
    if (textRight - textLeft <= 2 * b) textLeft = textRight - 40 * b - 2 * b;
    set_box(gStatusBar.textBox, textLeft, 4 * b, textRight, h - 3 * b);
}

// Opaque and clipped to the inner box, so a shorter text erases the longer one before it and a
// long one stops at the frame. The old font is selected back because this window class keeps its
// own DC.
void draw_text(HDC dc) {
    HGDIOBJ old = SelectObject(dc, gStatusBar.font);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const RECT& r = gStatusBar.textBox.inner;
    ExtTextOutA(dc, r.left + border(), r.top, ETO_CLIPPED | ETO_OPAQUE, &r, gStatusBar.text,
                static_cast<UINT>(strlen(gStatusBar.text)), nullptr);
    SelectObject(dc, old);
}

// Fills the meter up to p percent; from `from` on, the rest is button face.
void draw_meter(HDC dc, int p, int clearRest) {
    const RECT& r = gStatusBar.meterBox.inner;
    // Integer arithmetic: in a meter 100 pixels wide, 37 percent ends 37 pixels in; in one 50
    // wide, it ends at 18.
    int edge = r.left + p * (r.right - r.left) / 100;
    fill(dc, r.left, r.top, edge, r.bottom, GetSysColor(COLOR_WINDOWTEXT));
    if (clearRest) fill(dc, edge, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
}

void paint_status(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    int b = border();
    fill(dc, 0, 0, client.right, b, GetSysColor(COLOR_WINDOWTEXT));
    fill(dc, 0, b, client.right, 2 * b, GetSysColor(COLOR_BTNHIGHLIGHT));
    fill(dc, 0, client.bottom - b, client.right, client.bottom, GetSysColor(COLOR_BTNSHADOW));
    draw_text(dc);
    sunken(dc, gStatusBar.textBox);
    sunken(dc, gStatusBar.meterBox);
    // The rest is cleared here because a repaint cannot rely on what was on the screen before.
    draw_meter(dc, gStatusBar.meter, 1);
    EndPaint(window, &ps);
}

LRESULT CALLBACK BHBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        status_layout(LOWORD(lParam));
        return 0;
    case WM_PAINT:
        paint_status(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// --- The URL bar ---

HWND container() { return gFrame.barContainer; }

// Subclass of the URL field. Focus changes and the Tab, Enter and Escape keys go to the bar
// container, which passes them to the current bar; other messages go to the edit control's own
// procedure.
LRESULT CALLBACK url_field_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool ours = wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE;
    switch (message) {
    case WM_SETFOCUS:
        SendMessageA(container(), WMU_BAR_FOCUS_GAINED, 0, reinterpret_cast<LPARAM>(window));
        break;
    case WM_KILLFOCUS:
        // For WM_KILLFOCUS, wParam is the window gaining the focus. The container needs it to tell
        // a move inside the bar set from a real departure.
        SendMessageA(container(), WMU_BAR_FOCUS_LOST, 0, static_cast<LPARAM>(wParam));
        break;
    case WM_KEYDOWN:
        if (ours) {
            UINT bar = wParam == VK_TAB ? WMU_BAR_TAB : wParam == VK_RETURN ? WMU_BAR_ENTER : WMU_BAR_ESCAPE;
            SendMessageA(container(), bar, 0, reinterpret_cast<LPARAM>(window));
            return 0;
        }
        break;
    case WM_KEYUP:
    case WM_CHAR:
        // The virtual key codes of Tab, Enter and Escape equal their character codes, so one test
        // covers both messages. Passing the characters on would let the edit control react to keys
        // already handled.
        if (ours || (message == WM_CHAR && (wParam == '\t' || wParam == '\r' || wParam == 27))) return 0;
        break;
    default:
        break;
    }
    return CallWindowProcA(gURL.editProc, window, message, wParam, lParam);
}

// The height of a drop-down combo box in the status font, from a probe never shown.
int measure_field_height() {
    HWND probe = CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWN, 0, 0, 100, 100, nullptr, nullptr,
                               instance(), nullptr);
    // A plain guess of 20 pixels keeps the URL bar usable if the probe cannot be created.
    if (!probe) return 20;
    // The height follows the font, so the status font must exist by now: BHBar_Init has to run
    // before URLBar_Init.
    SendMessageA(probe, WM_SETFONT, reinterpret_cast<WPARAM>(gStatusBar.font), 0);
    RECT r;
    GetWindowRect(probe, &r);
    DestroyWindow(probe);
    return r.bottom - r.top;
}

// The forward button ends at 14 borders + 40, so the label starts 14 borders to its right. With a
// border of 1 that is 54 and 68.
int label_x() { return 28 * border() + 40; }

// "URL:" in the status font.
SIZE label_size(HWND bar) {
    HDC dc = GetDC(bar);
    HGDIOBJ old = SelectObject(dc, gStatusBar.font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, "URL:", 4, &size);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    return size;
}

int field_x(HWND bar) { return label_x() + 8 * border() + label_size(bar).cx; }

void url_bar_size(HWND bar, int width, int height) {
    int x = field_x(bar);
    // The field ends 48 pixels from the right and the globe, 32 wide, starts 36 from it, which
    // leaves gaps of 12 and 4. At width 640 with the field at 110, it is 482 wide and ends at 592.
    // A bar too narrow for it gets width 0, not a negative one.
    MoveWindow(gURL.field, x, 8 * border(), width - 48 - x > 0 ? width - 48 - x : 0, gURL.fieldHeight, TRUE);
    MoveWindow(gURL.globe, width - 36, (height - 32) / 2 - 1, 32, 32, TRUE);
}

int url_bar_create(HWND bar) {
    int b = border();
    // Stored first, since the child controls and later messages find the bar through gURL.
    // Returning 0 makes WM_CREATE fail, which in turn stops the container and the frame from being
    // created.
    gURL.bar = bar;
    gURL.back = PushBtn_Create(bar, 8 * b, CMD_BACK, CMD_BACK, BACK_DOWN, BACK_DISABLED, 20, 20);
    gURL.forward = PushBtn_Create(bar, 14 * b + 20, CMD_FORWARD, CMD_FORWARD, FORWARD_DOWN, FORWARD_DISABLED, 20, 20);
    SIZE size = label_size(bar);
    gURL.label = CreateWindowA("STATIC", "URL:", WS_CHILD | WS_VISIBLE | SS_LEFT, label_x(), 9 * b, size.cx,
                               size.cy, bar, nullptr, instance(), nullptr);
    // The width of 100 is provisional; url_bar_size sets the real one when WM_SIZE arrives.
    gURL.field = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, field_x(bar), 8 * b,
                               100, gURL.fieldHeight, bar, reinterpret_cast<HMENU>(static_cast<INT_PTR>(URL_FIELD_ID)),
                               instance(), nullptr);
    gURL.globe = AnimBtn_Create(bar, 0, GLOBE_FIRST);
    if (!gURL.back || !gURL.forward || !gURL.label || !gURL.field || !gURL.globe) return 0;
    SendMessageA(gURL.label, WM_SETFONT, reinterpret_cast<WPARAM>(gStatusBar.font), 0);
    SendMessageA(gURL.field, WM_SETFONT, reinterpret_cast<WPARAM>(gStatusBar.font), 0);
    SendMessageA(gURL.field, EM_LIMITTEXT, BROWSER_ADDRESS_MAX, 0);
    // Subclassed last, after the font and text limit are set. The saved procedure must outlive the
    // other gURL fields, because url_field_proc calls it until the control is destroyed.
    gURL.editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(gURL.field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(url_field_proc)));
    gURLFocus[0] = gURL.field;
    return 1;
}

LRESULT CALLBACK URLBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return url_bar_create(window) ? 0 : -1;
    case WM_SIZE:
        url_bar_size(window, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        // The label's background brush has to match the bar, and the caller does not own it:
        // make_button_face replaces it when the colours change.
        return reinterpret_cast<LRESULT>(gFrame.buttonFace);
    case WM_COMMAND:
        // Only an edit by the user marks the address as changed, and URLBar_Go does nothing
        // without that mark.
        if (reinterpret_cast<HWND>(lParam) == gURL.field && HIWORD(wParam) == EN_CHANGE && !gURL.updating)
            gURL.changed = 1;
        return 0;
    case WMU_BAR_HIDE:
        ShowWindow(window, SW_HIDE);
        return 0;
    case WMU_BAR_FILL_SHOW:
        URLBar_Update(reinterpret_cast<BrowserWindow*>(lParam));
        ShowWindow(window, SW_SHOW);
        return 0;
    case WMU_BAR_FILL:
        URLBar_Update(reinterpret_cast<BrowserWindow*>(lParam));
        return 0;
    case WMU_BAR_REFRESH:
        URLBar_Update(gCurrentWindow);
        return 0;
    case WMU_BAR_TAB:
        // Loads before the focus moves: leaving the field by Tab triggers a refresh that would
        // replace the typed text. Returning 1 tells the container that the key was taken.
        URLBar_Go(VK_TAB);
        SetFocus(gFrame.frame);
        return 1;
    case WMU_BAR_ENTER:
        // Here the focus can move first, since the container has set gEnterFlag and so skips the
        // refresh; the typed address is still in the field when URLBar_Go reads it.
        SetFocus(gFrame.frame);
        URLBar_Go(VK_RETURN);
        return 1;
    case WMU_BAR_ESCAPE:
        // Escape drops the edit by filling in the current document's address again.
        URLBar_Update(gCurrentWindow);
        SetFocus(gFrame.frame);
        return 1;
    case WMU_BUSY_START:
        AnimBtn_Start(gURL.globe);
        return 0;
    case WMU_BUSY_STOP:
        AnimBtn_Stop(gURL.globe);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// --- The tool bar ---

LRESULT CALLBACK ButtonBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        gButtonBar = window;
        int s = button_size();
        for (ToolbarButton& row : gToolbarButtons) {
            row.window = PushBtn_Create(window, row.x, row.command, row.upBitmap, row.downBitmap,
                                        row.disabledBitmap, s, s);
            // One failed button makes the whole bar fail, and with it the container.
            if (!row.window) return -1;
            // The progress code gets the Stop button's window so that it can be enabled and
            // disabled during a load; forget_windows takes it back.
            if (row.command == CMD_STOP) Progress_SetStopWindow(row.window);
        }
        return 0;
    }
    case WMU_BAR_FILL:
        ButtonBar_UpdateStates();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// --- The bar container ---

bool in_focus_list(HWND window) {
    // Parents are searched as well, so a child window inside a listed control counts as part of
    // the set. A null window, as when another application gets the focus, is not in the list.
    for (; window; window = GetParent(window))
        for (HWND* w = gBarSets[gCurrentSet].focusList; *w; w++)
            if (*w == window) return true;
    return false;
}

void container_size(int width) {
    int bh = button_bar_height();
    MoveWindow(gButtonBar, 0, 0, width, bh, TRUE);
    // The URL bar is centred in the space below the tool bar. With a container of 83, a tool bar
    // of 40 and a URL bar of 36, the top is (83 - 40 - 36) / 2 + 40 = 43.
    MoveWindow(gURL.bar, 0, (container_height() - bh - url_bar_height()) / 2 + bh, width, url_bar_height(), TRUE);
}

void paint_container(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    int b = border(), bh = button_bar_height();
    COLORREF line = GetSysColor(COLOR_WINDOWTEXT);
    fill(dc, 0, bh, client.right, bh + b, line);
    fill(dc, 0, client.bottom - b, client.right, client.bottom, line);
    EndPaint(window, &ps);
}

// Tab in a bar that does not take it: the next control of the set, backwards with Shift.
void cycle_focus(HWND from) {
    HWND* list = gBarSets[gCurrentSet].focusList;
    int count = 0, at = 0;
    for (; list[count]; count++)
        if (list[count] == from) at = count;
    if (!count) return;
    // Adding count - 1 and taking the remainder steps back without a negative index: in a list of
    // 3, Shift+Tab from index 0 gives (0 + 2) % 3 = 2. A window not in the list is treated as the
    // first.
    int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
    SetFocus(list[(at + step) % count]);
}

LRESULT CALLBACK TBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND bar = gBarSets[gCurrentSet].window;
    switch (message) {
    case WM_CREATE: {
        // Stored here as well as in frame_create, because CreateWindowA has not returned yet and
        // the children already find the container through it.
        gFrame.barContainer = window;
        int width = reinterpret_cast<CREATESTRUCTA*>(lParam)->cx;
        HWND buttons = create_child(GWC_CLASS_FORMAT, window, BUTTONBAR_ID, WS_VISIBLE, 0, 0, width,
                                    button_bar_height(), reinterpret_cast<void*>(ButtonBar_WndProc));
        // Created without WS_VISIBLE: the URL bar stays hidden until TBar_SelectBarSet sends
        // WMU_BAR_FILL_SHOW.
        HWND url = create_child(GWC_CLASS_FORMAT, window, URLBAR_ID, 0, 0, 0, width, url_bar_height(),
                                reinterpret_cast<void*>(URLBar_WndProc));
        if (!buttons || !url) return -1;
        gBarSets[1].window = url;
        gBarSets[2].window = buttons;
        return 0;
    }
    case WM_SIZE:
    case WMU_LAYOUT: {
        RECT client;
        GetClientRect(window, &client);
        container_size(client.right);
        return 0;
    }
    case WM_PAINT:
        paint_container(window);
        return 0;
    case WMU_BAR_TAB:
        // The bar is asked first. Only if there is none, or it answers 0, does the focus move to
        // the next control of the set.
        if (!bar || !SendMessageA(bar, WMU_BAR_TAB, 0, lParam)) cycle_focus(reinterpret_cast<HWND>(lParam));
        return 0;
    case WMU_BAR_ENTER:
        // Must enclose the whole handling: the bar gives up the focus inside this call, and the
        // WMU_BAR_FOCUS_LOST that follows arrives before it returns.
        gEnterFlag = 1;
        if (bar && !SendMessageA(bar, WMU_BAR_ENTER, 0, lParam)) {
            SendMessageA(bar, WMU_BAR_SUBMIT, 0, 0);
            SetFocus(gFrame.frame);
        }
        gEnterFlag = 0;
        return 0;
    case WMU_BAR_ESCAPE:
        if (bar) SendMessageA(bar, WMU_BAR_ESCAPE, 0, lParam);
        return 0;
    case WMU_BAR_FOCUS_LOST:
        // Leaving the set for good restores the document's address in the bar; moving between
        // controls of the same set does not.
        if (!gEnterFlag && bar && !in_focus_list(reinterpret_cast<HWND>(lParam)))
            SendMessageA(bar, WMU_BAR_REFRESH, 0, 0);
        return 0;
    case WMU_BAR_FOCUS_FIRST:
        if (gBarSets[gCurrentSet].focusList[0]) SetFocus(gBarSets[gCurrentSet].focusList[0]);
        return 0;
    case WMU_BAR_FOCUS_GAINED:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Procedure of the generic child class. At WM_CREATE it installs the procedure passed as the
// creation parameter and hands that message on; later messages go straight to the real one.
// Messages sent before WM_CREATE get default handling, so a bar never sees WM_NCCREATE.
LRESULT CALLBACK GWC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CREATE) return DefWindowProcA(window, message, wParam, lParam);
    WNDPROC real = reinterpret_cast<WNDPROC>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (!real) return -1;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(real));
    return CallWindowProcA(real, window, WM_CREATE, 0, lParam);
}

// --- The frame ---

void for_each_document_window(UINT message) {
    for (BrowserWindow* w = gWindowList; w; w = w->next)
        if (w->window) SendMessageA(w->window, message, 0, 0);
}

void make_button_face() {
    // The old brush is deleted first, so the function serves both for the first creation and for
    // each colour change.
    if (gFrame.buttonFace) DeleteObject(gFrame.buttonFace);
    gFrame.buttonFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

bool eight_bit(HWND window) {
    HDC dc = GetDC(window);
    int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(window, dc);
    // Palette work is needed only with 8 bits per pixel and an existing palette; the product
    // covers displays with one plane or several.
    return bits == 8 && gPalette;
}

void colours_changed(bool all) {
    // The brush is renewed before the document windows are told, so they find the new colour when
    // they handle the message. With all set, the images are brought up to date too: through the
    // palette on an 8-bit display, by rebuilding the bitmaps elsewhere.
    Ctl3dColorChange();
    make_button_face();
    for_each_document_window(WMU_COLORS_CHANGED);
    if (!all) return;
    if (eight_bit(gFrame.frame))
        Palette_UpdateSysColors();
    else
        Image_RebuildBitmaps();
}

LRESULT palette_message(HWND window) {
    if (!eight_bit(window)) {
        colours_changed(false);
        return 1;
    }
    HDC dc = GetDC(window);
    // Selected as a foreground palette and realized, then the previous one is put back before the
    // DC is released. The document windows are invalidated because the colours mapped to their
    // pixels may have moved.
    HPALETTE old = SelectPalette(dc, gPalette, FALSE);
    RealizePalette(dc);
    SelectPalette(dc, old, TRUE);
    ReleaseDC(window, dc);
    for (BrowserWindow* w = gWindowList; w; w = w->next)
        if (w->window) InvalidateRect(w->window, nullptr, TRUE);
    return 1;
}

int frame_create(HWND window, const CREATESTRUCTA* create) {
    // The handle is published before the children are created, as their handlers use gFrame.frame.
    // Returning -1 makes CreateWindowA destroy the frame and return null to Frame_Create.
    gFrame.frame = window;
    gFrameWindow = window;
    RECT client;
    GetClientRect(window, &client);
    gFrame.barContainer = create_child(TBAR_CLASS_FORMAT, window, TBAR_ID, WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                       client.right, container_height(), nullptr);
    gFrame.statusBar = create_child(BHBAR_CLASS_FORMAT, window, BHBAR_ID, WS_VISIBLE, 0,
                                    client.bottom - gStatusBar.height, client.right, gStatusBar.height, nullptr);
    if (!gFrame.barContainer || !gFrame.statusBar) return -1;
    gToolBarHeight = container_height();
    gStatusBarHeight = gStatusBar.height;
    HMENU menu = create->hMenu ? create->hMenu : GetMenu(window);
    CC_BuildCustomURLMenu(menu);
    CC_GrayUnimplemented(menu);
    CLIENTCREATESTRUCT mdi = {};
    // The MDI client adds its list of open windows to this submenu, so the menu is adjusted before
    // it is looked up.
    mdi.hWindowMenu = menu ? GetSubMenu(menu, CC_FindWindowMenu(menu)) : nullptr;
    mdi.idFirstChild = MDI_FIRST_CHILD;
    // The client gets what the two bars leave, so their heights are set above; a frame too low for
    // the bars gives it height 0.
    int height = client.bottom - gToolBarHeight - gStatusBarHeight;
    gFrame.mdiClient = CreateWindowA("MDICLIENT", nullptr,
                                     WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL |
                                         WS_VISIBLE,
                                     0, gToolBarHeight, client.right, height > 0 ? height : 0, window,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(MDICLIENT_ID)), instance(), &mdi);
    if (!gFrame.mdiClient) {
        MSG_ErrorBox(0, STRING_CANNOT_CREATE, "mdiclient");
        return -1;
    }
    gMDIClient = gFrame.mdiClient;
    return 0;
}

void frame_layout(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    // Both layouts refresh the global bar heights, so they must run before the client's height is
    // worked out from them.
    TBar_Layout(window);
    BHBar_Layout(window);
    int height = client.bottom - gToolBarHeight - gStatusBarHeight;
    MoveWindow(gFrame.mdiClient, 0, gToolBarHeight, client.right, height > 0 ? height : 0, TRUE);
}

bool ends_with_hlp(const char* name) {
    size_t n = strlen(name);
    // The length test keeps the pointer inside the string for names under four characters; the
    // comparison ignores case.
    return n >= 4 && _stricmp(name + n - 4, ".hlp") == 0;
}

void frame_close(HWND window) {
    // Saved before the windows are closed, while their session history still exists.
    if (gPrefs.saveSessionHistoryOnExit) SessionHistory_Save();
    BrowserWindow_CloseAll();
    if (ends_with_hlp(gPrefs.helpFile)) {
        char path[MAX_PATH];
        Prefs_GetHelpDir(path, sizeof path);
        size_t n = strlen(path);
        // Appends to the directory in place and adds a backslash only if one is missing: "C:\APP"
        // and "a.hlp" give "C:\APP\a.hlp". The size passed is what remains of the buffer after the
        // directory.
        snprintf(path + n, sizeof path - n, "%s%s", n && path[n - 1] != '\\' ? "\\" : "", gPrefs.helpFile);
        WinHelpA(window, path, HELP_QUIT, 0);
    }
    DestroyWindow(window);
}

// The windows go with the frame; the fonts, brushes and cursor stay for the exit callbacks.
void forget_windows() {
    Progress_SetStopWindow(nullptr);
    gFrameWindow = nullptr;
    gMDIClient = nullptr;
    gFrame.frame = gFrame.mdiClient = gFrame.barContainer = gFrame.statusBar = gFrame.menuOwner = nullptr;
    // The field's own messages still pass through its subclass until it is gone.
    WNDPROC editProc = gURL.editProc;
    int fieldHeight = gURL.fieldHeight;
    gURL = URLBarState();
    gURL.editProc = editProc;
    gURL.fieldHeight = fieldHeight;
    gButtonBar = nullptr;
    gURLFocus[0] = nullptr;
    gBarSets[1].window = gBarSets[2].window = nullptr;
    gCurrentSet = 0;
    for (ToolbarButton& row : gToolbarButtons) row.window = nullptr;
}

void bring_to_front(HWND window) {
    // If a dialog is open over the frame, it is the window that must come forward; with none, this
    // is the frame itself.
    HWND popup = GetLastActivePopup(window);
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    BringWindowToTop(popup);
    if (gIsWin32s)
        SetFocus(popup);
    else
        SetForegroundWindow(popup);
}

LRESULT CALLBACK Frame_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return frame_create(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_SIZE:
    case WMU_LAYOUT:
        // Returns without DefFrameProcA, which would stretch the MDI client over the whole client
        // area and so over the bars.
        frame_layout(window);
        return 0;
    case WM_CLOSE:
        // Closing under a load would free the windows it works on: once, after it.
        if (Print_DeferClose(window)) return 0;
        if (!Busy_DeferClose(window)) frame_close(window);
        return 0;
    case WM_DESTROY:
        forget_windows();
        PostQuitMessage(0);
        return 0;
    case WM_QUERYENDSESSION:
        // Refuses to end the session during a load or a print job, since closing the windows would
        // free what they work with.
        if (gBusy || gPrinting) return 0;
        BrowserWindow_CloseAll();
        return 1;
    case WM_SETCURSOR:
        if (gBusy) {
            SetCursor(gFrame.waitCursor);
            // A nonzero result stops further processing, so child windows do not put their own
            // cursor back while a load runs.
            return 1;
        }
        break;
    case WM_COMMAND:
        CC_OnCommand(window, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_INITMENU:
        CC_OnInitMenu(window, reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MENUSELECT:
        CC_OnMenuSelect(window, reinterpret_cast<HMENU>(lParam), LOWORD(wParam), nullptr, HIWORD(wParam));
        return 0;
    case WM_PALETTECHANGED:
        // The frame's own palette change comes back to it as this message. Answering it by
        // realizing again would go on without end.
        if (reinterpret_cast<HWND>(wParam) == window) break;
        return palette_message(window);
    case WM_QUERYNEWPALETTE:
        return palette_message(window);
    case WM_SYSCOLORCHANGE:
        colours_changed(true);
        return 0;
    case WM_USER:
        bring_to_front(window);
        return 1;
    // Gives the menu, accelerators and bars back to the frame when no document window is active.
    // Frame_Create sends it once at the start, after filling gMenuDescriptor.
    case WMU_FRAME_MENU:
        gFrame.menuOwner = window;
        SetMenu(window, gMenuDescriptor.menu);
        gAccelTable = gMenuDescriptor.accelerators;
        TBar_SelectBarSet(0, nullptr, 0);
        return 0;
    default:
        break;
    }
    // MDI needs DefFrameProcA here instead of DefWindowProcA, with the client's handle, for the
    // messages not handled above.
    return DefFrameProcA(window, gFrame.mdiClient, message, wParam, lParam);
}

// The handles are set to null after deletion, so a second run finds nothing to delete.
void free_frame_objects() {
    if (gStatusBar.font) DeleteObject(gStatusBar.font);
    if (gStatusBar.stripes) DeleteObject(gStatusBar.stripes);
    if (gFrame.buttonFace) DeleteObject(gFrame.buttonFace);
    gStatusBar.font = nullptr;
    gStatusBar.stripes = nullptr;
    gFrame.buttonFace = nullptr;
}

// Both BHBar_Init and Frame_InitBrush call this, in whatever order; the static flag registers the
// callback once.
void add_exit_callback_once() {
    static int added = 0;
    if (!added) App_AddExitCallback(free_frame_objects);
    added = 1;
}

// The process tests of a failed start set TARNWELL_BROVIA_NO_FRAME: the frame is then
// refused as a failed CreateWindow would be.
bool frame_refused() {
    // Two bytes are enough: for a longer value the call returns the size it needs, which is above
    // zero too.
    char value[2];
    return GetEnvironmentVariableA("TARNWELL_BROVIA_NO_FRAME", value, sizeof value) > 0;
}

}  // namespace

int BHBar_Init(int shown) {
    add_exit_callback_once();
    HDC dc = GetDC(nullptr);
    // A negative height asks for character height instead of cell height. On a normal screen at 96
    // dots per inch, 8 points give -(8 * 96 / 72) = -10 after integer division.
    int height = -((gSmallScreen ? 6 : 8) * GetDeviceCaps(dc, LOGPIXELSY) / 72);
    if (gStatusBar.font) DeleteObject(gStatusBar.font);
    gStatusBar.font = CreateFontA(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, FF_SWISS | VARIABLE_PITCH, kFontFace);
    if (!gStatusBar.font) {
        ReleaseDC(nullptr, dc);
        MSG_ErrorBox(0, STRING_CANNOT_FONT, kFontFace, height);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, gStatusBar.font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The nine borders are what status_layout takes off: four above the box, three below it and
    // two for its frame. The inner height then equals the text line, for example 13 + 0 + 9 = 22
    // with a border of 1.
    gStatusBar.height = tm.tmHeight + tm.tmExternalLeading + 9 * border();
    gStatusBarHeight = gStatusBar.height;
    if (!gStatusBar.stripes) gStatusBar.stripes = LoadBitmapA(instance(), MAKEINTRESOURCEA(STRIPE_BITMAP));
    gStatusBar.shown = shown;
    return 1;
}

int Frame_InitBrush(void) {
    add_exit_callback_once();
    make_button_face();
    gFrame.waitCursor = LoadCursorA(nullptr, IDC_WAIT);
    return gFrame.buttonFace ? 1 : 0;
}

int Frame_RegisterClass(void) {
    return register_class(FRAME_CLASS_FORMAT, Frame_WndProc, CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                          reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1), FRAME_ICON, FRAME_MENU);
}

int GWC_RegisterClass(void) {
    return register_class(GWC_CLASS_FORMAT, GWC_WndProc, CS_HREDRAW | CS_VREDRAW,
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), 0, 0);
}

int URLBar_Init(void) {
    // Measured before any bar exists, because url_bar_create uses the height for the field. The
    // set height stored next feeds container_height, so this must run before the frame is created.
    gURL.fieldHeight = measure_field_height();
    gBarSets[1].height = url_bar_height();
    return 1;
}

int ButtonBar_Init(void) {
    int b = border(), s = button_size();
    int x = 8 * b;
    for (ToolbarButton& row : gToolbarButtons) {
        // With a border of 1 and buttons of 24, the first four start at 8, 32, 56 and 88: the
        // third has a gap of 8 after it, the first two none.
        row.x = x;
        x += s + b * row.gapAfter;
    }
    gBarSets[2].height = button_bar_height();
    gPrefs.toolbarButtons = gToolbarButtons;
    return 1;
}

int TBar_RegisterClass(void) {
    return register_class(TBAR_CLASS_FORMAT, TBar_WndProc, CS_HREDRAW | CS_VREDRAW,
                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0, 0);
}

int BHBar_RegisterClass(void) {
    return register_class(BHBAR_CLASS_FORMAT, BHBar_WndProc, CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0, 0);
}

// The frame, container, status bar and generic child classes must be registered first, and the
// bars' sizes and fonts initialised, since WM_CREATE builds the bars inside CreateWindowA.
int Frame_Create(void) {
    char name[64];
    class_name(name, sizeof name, FRAME_CLASS_FORMAT);
    gMenuDescriptor.accelerators = LoadAcceleratorsA(instance(), MAKEINTRESOURCEA(ACCELERATORS));
    gAccelTable = gMenuDescriptor.accelerators;
    HWND frame = frame_refused() ? nullptr
                                 : CreateWindowA(name, APP_FULL_NAME, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                                 instance(), nullptr);
    if (!frame) {
        MSG_ErrorBox(0, STRING_CANNOT_CREATE, name);
        return 0;
    }
    // The menu must be known before WMU_FRAME_MENU is sent below, as its handler passes this
    // handle to SetMenu.
    gMenuDescriptor.menu = GetMenu(frame);
    // Connects progress reporting to the frame: status text, meter, globe, Stop button and wait
    // cursor.
    BusyDisplay display = {BHBar_SetText, BHBar_SetProgress, TBar_SetBusy, Frame_EnableStop, Frame_SetWaitCursor};
    Busy_SetDisplay(display);
    SendMessageA(frame, WMU_FRAME_MENU, 0, 0);
    return 1;
}

void TBar_SelectBarSet(int set, BrowserWindow* window, int setMenus) {
    if (set == 0) window = nullptr;
    HWND frame = gFrame.frame;
    MenuDescriptor* wanted = window ? window->menus : nullptr;
    // True when the URL bar is already up for a window with the same menus; the bar is then
    // refilled in place without hiding and showing it. Set 0 drops the window and so never counts
    // as the same.
    bool same = set == gCurrentSet && gCurrentWindow && window && wanted == gCurrentWindow->menus;
    if (!same) {
        if (gBarSets[gCurrentSet].window) {
            // The old bar is hidden while gCurrentSet still points to it.
            SendMessageA(gBarSets[gCurrentSet].window, WMU_BAR_HIDE, 0, 0);
            if (frame) DrawMenuBar(frame);
        }
        gCurrentSet = set ? 1 : 0;
        gCurrentWindow = window;
    } else if (set == 1) {
        gCurrentWindow = window;
    }
    // One menu serves the frame and the document windows: only WM_INITMENU moves.
    if (setMenus && window) {
        gFrame.menuOwner = window->window;
        gAccelTable = gMenuDescriptor.accelerators;
    }
    if (set == 1 && gURL.bar) {
        if (same) {
            SendMessageA(gURL.bar, WMU_BAR_FILL, 0, reinterpret_cast<LPARAM>(window));
        } else {
            SendMessageA(gURL.bar, WMU_BAR_FILL_SHOW, 0, reinterpret_cast<LPARAM>(window));
            UpdateWindow(gURL.bar);
            if (frame) DrawMenuBar(frame);
        }
    }
    // Sent last, since ButtonBar_UpdateStates reads gCurrentWindow, which has just been set.
    if (gButtonBar) SendMessageA(gButtonBar, WMU_BAR_FILL, 0, 0);
}

void TBar_Refresh(BrowserWindow* window) {
    // Changes in a window that is not current are ignored, as the bars show the current one.
    if (window && window == gCurrentWindow) TBar_SelectBarSet(gCurrentSet, window, 0);
}

int TBar_SetBusy(int busy) {
    int old = gBarsBusy;
    gBarsBusy = busy;
    // Returns the former state so a caller can restore it. Set 0 has no bar, so then just the flag
    // changes.
    if (HWND bar = gBarSets[gCurrentSet].window) SendMessageA(bar, busy ? WMU_BUSY_START : WMU_BUSY_STOP, 0, 0);
    return old;
}

void TBar_Layout(HWND frame) {
    RECT client;
    GetClientRect(frame, &client);
    gToolBarHeight = container_height();
    MoveWindow(gFrame.barContainer, 0, 0, client.right, gToolBarHeight, TRUE);
}

void URLBar_Update(BrowserWindow* window) {
    if (!gURL.field) return;
    // Text still being typed is kept in gSharedURL before the field is overwritten.
    if (GetFocus() == gURL.field) GetWindowTextA(gURL.field, gSharedURL, sizeof gSharedURL);
    gURL.filled = 1;
    gURL.changed = 0;
    EnableWindow(gURL.field, TRUE);
    const Document* d = window ? window->currentDocument : nullptr;
    // SetWindowTextA sends EN_CHANGE before it returns, and without this flag our own text would
    // count as an edit.
    gURL.updating = 1;
    SetWindowTextA(gURL.field, d && d->anchor && d->anchor->address ? d->anchor->address : "");
    gURL.updating = 0;
    SendMessageA(gURL.field, EM_SETSEL, 0, -1);
    int entries = window ? HTList_length(window->history) : 0;
    // Same rule as the frame menu uses for Back and Forward, so buttons and menu agree.
    EnableWindow(gURL.back, window && window->historyIndex + 1 < entries);
    EnableWindow(gURL.forward, window && window->historyIndex > 0);
}

void URLBar_Go(int) {
    // An address the user has not edited is not loaded again, so Enter or Tab on it merely leaves
    // the field.
    if (!gURL.filled || !gURL.changed) return;
    char text[BROWSER_ADDRESS_MAX + 1] = "";
    GetWindowTextA(gURL.field, text, sizeof text);
    snprintf(gSharedURL, sizeof gSharedURL, "%s", text);
    // Shift is tested first and so wins when Ctrl is down as well: Shift opens a new window, Ctrl
    // downloads, neither loads into the current window.
    if (GetKeyState(VK_SHIFT) < 0)
        BrowserWindow_OpenNew(gSharedURL);
    else if (GetKeyState(VK_CONTROL) < 0)
        BrowserWindow_Download(gSharedURL);
    else
        BrowserWindow_LoadURL(gCurrentWindow, gSharedURL, 1, 0, 0, 0);
}

void ButtonBar_UpdateStates(void) {
    // Commands that need a document follow this value, Stop follows gBusy, and the remaining
    // buttons stay enabled. Rows without a window are skipped, so the call works before the bar
    // exists and after it is gone.
    int shows = gCurrentWindow && gCurrentWindow->currentDocument;
    for (const ToolbarButton& row : gToolbarButtons) {
        int enabled = 1;
        switch (row.command) {
        case CMD_PRINT:
        case CMD_FIND:
        case CMD_ADD_TO_HOTLIST:
        case CMD_RELOAD:
        case CMD_HOME:
            enabled = shows;
            break;
        case CMD_STOP:
            enabled = gBusy;
            break;
        default:
            break;
        }
        if (row.window) EnableWindow(row.window, enabled ? TRUE : FALSE);
    }
}

void BHBar_SetText(const char* text) {
    // 255 characters and the NUL.
    snprintf(gStatusBar.text, sizeof gStatusBar.text, "%s", text ? text : "");
    // The text is stored before this test, so a later WM_PAINT shows it even if nothing is drawn
    // now.
    if (!gStatusBar.shown || !gFrame.statusBar) return;
    HDC dc = GetDC(gFrame.statusBar);
    draw_text(dc);
    ReleaseDC(gFrame.statusBar, dc);
}

void BHBar_SetProgress(int percent) {
    HWND bar = gFrame.statusBar;
    // -2 means progress of unknown length: each call draws the stripes one pixel further along,
    // returning to the start after 8. Without the stripe bitmap it empties the meter, like other
    // negative values.
    if (percent == -2 && gStatusBar.stripes) {
        if (!bar) return;
        HDC dc = GetDC(bar);
        HBRUSH brush = CreatePatternBrush(gStatusBar.stripes);
        SetBrushOrgEx(dc, gStripeOrigin, 0, nullptr);
        gStripeOrigin = (gStripeOrigin + 1) % 8;
        const RECT& r = gStatusBar.meterBox.inner;
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        ReleaseDC(bar, dc);
        return;
    }
    if (percent < 0) {
        gStatusBar.meter = 0;
        if (bar) {
            HDC dc = GetDC(bar);
            draw_meter(dc, 0, 1);
            ReleaseDC(bar, dc);
        }
        return;
    }
    if (percent > 100) percent = 100;
    if (bar) {
        HDC dc = GetDC(bar);
        // The rest is erased only when the meter falls, say from 60 to 40; a rise just paints over
        // more of it, without flicker.
        draw_meter(dc, percent, percent < gStatusBar.meter);
        ReleaseDC(bar, dc);
    }
    // Updated after drawing, since the comparison above needs the previous value, and kept for the
    // next repaint even when there is no bar.
    gStatusBar.meter = percent;
}

void BHBar_Layout(HWND frame) {
    RECT client;
    GetClientRect(frame, &client);
    gStatusBarHeight = gStatusBar.height;
    MoveWindow(gFrame.statusBar, 0, client.bottom - gStatusBar.height, client.right, gStatusBar.height, TRUE);
}

void Frame_EnableStop(void* stopWindow, int enable) {
    if (stopWindow) EnableWindow(static_cast<HWND>(stopWindow), enable ? TRUE : FALSE);
}

void Frame_SetWaitCursor(int on) { SetCursor(on ? gFrame.waitCursor : LoadCursorA(nullptr, IDC_ARROW)); }
