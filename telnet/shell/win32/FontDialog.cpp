// The session's font dialog: the grid of the terminal font's real sizes (FontSelectorClass),
// its size buttons, the centred sample (CenterTextClass) and the dialog around them.
#include <windows.h>

#include <stdio.h>

#include <new>

#include "platform/win16/Win16.h"
#include "platform/win32/Presenter.h"
#include "telnet/shell/FontSelector.h"
#include "TermelaIds.h"
#include "TermelaWindows.h"

namespace {
// Lets the user pick a terminal font size from a grid of buttons and see a sample of it.
// ChooseSessionFont puts the session's values in a FontGrid and passes it to the dialog, which
// hands it to the selector with SEL_LOAD. A click, arrow key or focus change becomes a WM_COMMAND
// to the selector, which selects the size and notifies the dialog; the dialog then asks for
// SEL_FONT and SEL_SIZE to refresh the sample. OK writes the choice into the grid, and
// ChooseSessionFont copies it back. Both window classes must be registered before the dialog
// opens.
enum : UINT { SEL_LOAD = WM_USER + 1, SEL_SELECT = WM_USER + 2, SEL_FONT = WM_USER + 3, SEL_SIZE = WM_USER + 4 };
enum : int { IDC_SELECTOR = 100, IDC_SAMPLE = 102, IDC_SAMPLE_GROUP = 103, IDC_AUTO_FONT = 104, IDC_AUTO_WINDOW = 105 };
const char kSelectorClass[] = "FontSelectorClass";
const char kCenterTextClass[] = "CenterTextClass";

// One per selector window, allocated in WM_CREATE and deleted in WM_DESTROY. Grid is borrowed from
// ChooseSessionFont, which frees it after the dialog, and stays null until SEL_LOAD.
struct SelectorData {
    FontGrid* Grid = nullptr;
    FontSelectorSizes Sizes;
    int Rows = 0, Columns = 0, CellWidth = 0, CellHeight = 0;
    // Positions in Sizes.Heights and Sizes.Widths, not font sizes; -1 means nothing is selected
    // yet.
    int HeightIndex = -1, WidthIndex = -1;
    // The button now shown pressed with a capital A, kept so that the next selection can reset it.
    HWND Highlighted = nullptr;
};

// The procedure that the size buttons had before they were subclassed. It is taken from the first
// button and shared by all, since they are of the same window class.
WNDPROC ButtonClassProc = nullptr;

// Null for messages that arrive before WM_CREATE has stored the data or after WM_DESTROY has
// cleared it, which is why the handlers test for it.
SelectorData* Data(HWND window) { return reinterpret_cast<SelectorData*>(GetWindowLongPtrA(window, 0)); }

// Must hold before WidthIndex and HeightIndex are used as subscripts, because -1 cast to size_t
// would be far out of range.
bool Selected(const SelectorData* d) { return d != nullptr && d->Sizes.has(d->WidthIndex, d->HeightIndex); }

// Requires Selected(d); it makes no check of its own.
int SelectedId(const SelectorData* d) {
    return FontSizeId(d->Sizes.Widths[static_cast<size_t>(d->WidthIndex)],
                      d->Sizes.Heights[static_cast<size_t>(d->HeightIndex)]);
}

uint32_t SelectedSize(const SelectorData* d) {
    if (!Selected(d))
        return PackFontSize(-1, -1);
    return PackFontSize(d->Sizes.Widths[static_cast<size_t>(d->WidthIndex)],
                        d->Sizes.Heights[static_cast<size_t>(d->HeightIndex)]);
}

// Every check comes before the first change, so a size that is unknown or has no button leaves the
// earlier selection as it was.
void Select(HWND window, SelectorData* d, uint32_t packed) {
    int width, height, wi, hi;
    if (!UnpackFontSize(packed, &width, &height) || !d->Sizes.find(width, height, &wi, &hi))
        return;
    HWND button = GetDlgItem(window, FontSizeId(width, height));
    if (button == nullptr)
        return;
    d->WidthIndex = wi;
    d->HeightIndex = hi;
    // The old button is reset before the new one is pressed. If both are the same button, this
    // order leaves it pressed and showing A.
    if (d->Highlighted != nullptr) {
        SendMessageA(d->Highlighted, BM_SETSTATE, 0, 0);
        SetWindowTextA(d->Highlighted, "a");
    }
    SendMessageA(button, BM_SETSTATE, 1, 0);
    SetWindowTextA(button, "A");
    d->Highlighted = button;
}

// Works once per window: a second grid is ignored, because the buttons and sizes of the first are
// already in place.
void Load(HWND window, SelectorData* d, FontGrid* grid) {
    if (grid == nullptr || d->Grid != nullptr)
        return;
    d->Grid = grid;
    d->Sizes = FontSelectorSizesOf(grid);
    RECT client;
    GetClientRect(window, &client);
    const FontSelectorLayout layout = FontSelectorLayoutFor(client.right, client.bottom,
                                                            static_cast<int>(d->Sizes.Widths.size()),
                                                            static_cast<int>(d->Sizes.Heights.size()));
    d->Rows = layout.Rows;
    d->Columns = layout.Columns;
    d->CellWidth = layout.CellWidth;
    d->CellHeight = layout.CellHeight;
    SetWindowPos(window, nullptr, 0, 0, layout.ControlWidth, layout.ControlHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons must exist before SEL_SELECT below, since Select finds its target by the
    // button's id.
    FontSelectorCreateButtons(grid, window, d->CellWidth, d->CellHeight);
    // The initial size is read before both fields are set to -1. From then on the block holds no
    // size until OK or the selector's WM_DESTROY writes one.
    const int width = FontDialogGet(*grid, FONTDLG_WIDTH), height = FontDialogGet(*grid, FONTDLG_HEIGHT);
    FontDialogSet(*grid, FONTDLG_WIDTH, -1);
    FontDialogSet(*grid, FONTDLG_HEIGHT, -1);
    SendMessageA(window, SEL_SELECT, 0, static_cast<LPARAM>(PackFontSize(width, height)));
}

// Imitates a click on the size button with that id. The message is posted, so it is handled after
// the current key or focus message rather than inside it.
void PostSizeCommand(HWND window, int id) {
    PostMessageA(window, WM_COMMAND, Win16_CommandWParam(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Asks FontSelectorArrow for the target indices and then goes the way of a click, so the dialog is
// notified as well. When it returns false the selection stays.
void ArrowKey(HWND window, const SelectorData* d, WPARAM key) {
    SelectorKey k = key == VK_LEFT ? SelectorKey::Left
                    : key == VK_RIGHT ? SelectorKey::Right
                    : key == VK_UP ? SelectorKey::Up
                    : key == VK_DOWN ? SelectorKey::Down
                                     : SelectorKey::Other;
    int wi, hi;
    if (FontSelectorArrow(d->Sizes, d->WidthIndex, d->HeightIndex, k, &wi, &hi))
        PostSizeCommand(window, FontSizeId(d->Sizes.Widths[static_cast<size_t>(wi)],
                                           d->Sizes.Heights[static_cast<size_t>(hi)]));
}

void PaintSelector(HWND window, const SelectorData* d) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Before the grid is loaded nothing is drawn, but BeginPaint and EndPaint still run; without
    // them the window would stay invalid and keep getting WM_PAINT.
    if (d != nullptr && d->Grid != nullptr) {
        HFONT font = CreateFontA(8, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        HGDIOBJ oldFont = SelectObject(dc, font);
        const int right = d->Columns * d->CellWidth, bottom = d->Rows * d->CellHeight;
        HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        // Row 0 and column 0 form the white label strips for widths and heights; the size buttons
        // are child windows and draw themselves.
        RECT row = {0, 0, right, d->CellHeight}, column = {0, 0, d->CellWidth, bottom};
        FillRect(dc, &row, white);
        FillRect(dc, &column, white);
        for (int r = 1; r <= d->Rows; ++r) {
            MoveToEx(dc, 0, r * d->CellHeight, nullptr);
            LineTo(dc, right, r * d->CellHeight);
        }
        // Lines stand at the right edge of each column. With 4 columns of 30 pixels they are at
        // 30, 60, 90 and 120, the last one on the grid's border.
        for (int c = 1; c <= d->Columns; ++c) {
            MoveToEx(dc, c * d->CellWidth, 0, nullptr);
            LineTo(dc, c * d->CellWidth, bottom);
        }
        SetBkMode(dc, TRANSPARENT);
        const FontSelectorLayout layout = {d->CellWidth, d->CellHeight, 0, 0, d->Rows, d->Columns};
        char text[8];
        auto label = [&](const SelectorRect& at, int value) {
            RECT r = {at.Left, at.Top, at.Left + at.Width, at.Top + at.Height};
            snprintf(text, sizeof text, "%d", value);
            DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        };
        for (size_t h = 0; h < d->Sizes.Heights.size(); ++h)
            label(FontSelectorHeightLabel(layout, static_cast<int>(h)), d->Sizes.Heights[h]);
        for (size_t w = 0; w < d->Sizes.Widths.size(); ++w)
            label(FontSelectorWidthLabel(layout, static_cast<int>(w)), d->Sizes.Widths[w]);
        // The font has to leave the device context before DeleteObject, which can't free a
        // selected font.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    EndPaint(window, &ps);
}

// The grid that WM_INITDIALOG stored; the dialog does not own it.
FontGrid* Block(HWND dialog) { return reinterpret_cast<FontGrid*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void CheckBox(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
}  // namespace

// When set, it takes the place of the whole dialog, and ChooseSessionFont returns its result
// unchanged.
SessionFontChooser* FontChooser = nullptr;

// Creates a button for each width and height pair the font really has, leaving gaps for the
// others. The button's id is made from its size, so a WM_COMMAND needs no table to find the size
// again.
void FontSelectorCreateButtons(const FontGrid* grid, HWND window, int cellWidth, int cellHeight) {
    const FontSelectorSizes sizes = FontSelectorSizesOf(grid);
    const FontSelectorLayout layout = {cellWidth, cellHeight, 0, 0, 0, 0};
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    for (size_t w = 0; w < sizes.Widths.size(); ++w)
        for (size_t h = 0; h < sizes.Heights.size(); ++h) {
            if (!sizes.has(static_cast<int>(w), static_cast<int>(h)))
                continue;
            const SelectorRect at = FontSelectorButtonRect(layout, static_cast<int>(w), static_cast<int>(h));
            const int id = FontSizeId(sizes.Widths[w], sizes.Heights[h]);
            HWND button = CreateWindowA("BUTTON", "a", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at.Left, at.Top, at.Width,
                                        at.Height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        instance, nullptr);
            // A size whose button could not be created can't be selected later, because Select
            // looks for the button.
            if (button == nullptr)
                continue;
            WNDPROC own = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TELNETBUTTONPROC)));
            if (ButtonClassProc == nullptr)
                ButtonClassProc = own;
            // The font is looked up by the actual width and height, not by the loop positions. The
            // button only uses the handle, so the grid's fonts must outlive it.
            const int at2 = FontGridIndex(grid, sizes.Widths[w], sizes.Heights[h]);
            SendMessageA(button, WM_SETFONT, static_cast<WPARAM>(grid->Fonts[at2]), FALSE);
        }
}

// Giving the focus back makes the parent receive WM_SETFOCUS with this button as the window that
// lost it, which the selector turns into a click on the button.
LRESULT CALLBACK TELNETBUTTONPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    // The selector keeps the keyboard: its arrow keys move the selection.
    if (message == WM_SETFOCUS) {
        SetFocus(GetParent(button));
        return 0;
    }
    return CallWindowProcA(ButtonClassProc, button, message, wParam, lParam);
}

LRESULT CALLBACK FONTSELECTORWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SelectorData* d = Data(window);
    switch (message) {
    case WM_CREATE: {
        SelectorData* fresh = new (std::nothrow) SelectorData;
        // Returning -1 from WM_CREATE makes the window's creation fail, so no selector runs
        // without its data.
        if (fresh == nullptr)
            return -1;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(fresh));
        return 0;
    }
    case WM_GETDLGCODE:
        // Without this the dialog manager moves the focus on the arrow keys.
        return DLGC_WANTARROWS;
    case SEL_LOAD:
        if (d != nullptr)
            Load(window, d, reinterpret_cast<FontGrid*>(lParam));
        return 0;
    case SEL_SELECT:
        if (d != nullptr)
            Select(window, d, static_cast<uint32_t>(lParam));
        return 0;
    case SEL_FONT:
        // A zero answer tells FontDlgUpdateSample that there is no font to show.
        if (!Selected(d) || d->Grid == nullptr)
            return 0;
        return static_cast<LRESULT>(d->Grid->Fonts[FontGridIndex(
            d->Grid, d->Sizes.Widths[static_cast<size_t>(d->WidthIndex)], d->Sizes.Heights[static_cast<size_t>(d->HeightIndex)])]);
    case SEL_SIZE:
        // The packed value is widened as a signed 32-bit number; callers cast it back to uint32_t
        // before unpacking, which restores the same bits.
        return static_cast<LRESULT>(static_cast<int32_t>(SelectedSize(d)));
    // Receives real clicks and those posted by PostSizeCommand, so mouse, arrow keys and focus
    // share one path.
    case WM_COMMAND: {
        const int id = Win16_CommandId(wParam);
        HWND button = GetDlgItem(window, id);
        if (d == nullptr || button == nullptr)
            return 0;
        int width, height;
        FontSizeFromId(id, &width, &height);
        SendMessageA(window, SEL_SELECT, 0, static_cast<LPARAM>(PackFontSize(width, height)));
        SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // Notification code 1 is what CHOOSEFONTPROC waits for. SEL_SELECT alone doesn't send it,
        // so selecting the initial size in Load brings no notice.
        PostMessageA(GetParent(window), WM_COMMAND,
                     Win16_CommandWParam(static_cast<WORD>(GetDlgCtrlID(window)), 1),
                     reinterpret_cast<LPARAM>(window));
        return 0;
    }
    // Acting on the release gives one step per key press, however long the key is held.
    case WM_KEYUP:
        if (d != nullptr)
            ArrowKey(window, d, wParam);
        return 0;
    case WM_SETFOCUS: {
        HWND from = reinterpret_cast<HWND>(wParam);
        // Focus handed over by a size button selects that button. Focus from elsewhere repeats the
        // command for the current selection, if there is one.
        if (from != nullptr && GetParent(from) == window)
            PostSizeCommand(window, GetDlgCtrlID(from));
        else if (Selected(d))
            PostSizeCommand(window, SelectedId(d));
        return 0;
    }
    case WM_PAINT:
        PaintSelector(window, d);
        return 0;
    case WM_DESTROY:
        if (d != nullptr) {
            if (d->Grid != nullptr) {
                // Both start at -1, the value for no size, and are written to the grid, which
                // therefore has to outlive this window.
                int width = -1, height = -1;
                UnpackFontSize(SelectedSize(d), &width, &height);
                FontDialogSet(*d->Grid, FONTDLG_WIDTH, width);
                FontDialogSet(*d->Grid, FONTDLG_HEIGHT, height);
            }
            // The slot is cleared before the delete, so messages that still follow WM_DESTROY find
            // null and not freed memory.
            SetWindowLongPtrA(window, 0, 0);
            delete d;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK CENTERTEXTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrA(window, 0, 0);
        return 0;
    case WM_SETFONT:
        // Only the handle is kept, and nothing is redrawn here; whoever sets the font must
        // invalidate the window and keep the font alive.
        SetWindowLongPtrA(window, 0, static_cast<LONG_PTR>(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        char text[257] = "";
        GetWindowTextA(window, text, sizeof text);
        HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(window, 0));
        // Without a font the text is drawn in the device context's default one, and there is
        // nothing to put back afterwards.
        HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
        RECT client;
        GetClientRect(window, &client);
        DrawTextA(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old != nullptr)
            SelectObject(dc, old);
        EndPaint(window, &ps);
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns false if registration fails, which includes registering the same class name twice for
// one instance.
bool RegisterFontSelectorClass(HINSTANCE instance) {
    WNDCLASSA c = {};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = FONTSELECTORWNDPROC;
    c.cbWndExtra = 4;
    c.hInstance = instance;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    c.lpszClassName = kSelectorClass;
    return RegisterClassA(&c) != 0;
}

bool RegisterCenterTextClass(HINSTANCE instance) {
    WNDCLASSA c = {};
    c.lpfnWndProc = CENTERTEXTWNDPROC;
    c.cbWndExtra = 4;   // a font handle
    c.hInstance = instance;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Windows takes a system colour as a class brush only as its index plus one.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    c.lpszClassName = kCenterTextClass;
    return RegisterClassA(&c) != 0;
}

// Takes the font and size from the selector rather than from the grid. With 8 by 16 selected the
// group reads Sample 8x16; with no selection the caption loses its numbers and the sample is
// emptied.
void FontDlgUpdateSample(HWND dialog) {
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDC_SELECTOR, SEL_FONT, 0, 0));
    int width, height;
    if (font != nullptr &&
        UnpackFontSize(static_cast<uint32_t>(SendDlgItemMessageA(dialog, IDC_SELECTOR, SEL_SIZE, 0, 0)), &width, &height)) {
        char caption[32];
        snprintf(caption, sizeof caption, "Sample %dx%d", width, height);
        SetDlgItemTextA(dialog, IDC_SAMPLE_GROUP, caption);
        SendDlgItemMessageA(dialog, IDC_SAMPLE, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        SetDlgItemTextA(dialog, IDC_SAMPLE, "AaBbYyZz");
    } else {
        SetDlgItemTextA(dialog, IDC_SAMPLE_GROUP, "Sample");
        SetDlgItemTextA(dialog, IDC_SAMPLE, "");
    }
    // Needed because the sample window's WM_SETFONT only stores the handle.
    InvalidateRect(GetDlgItem(dialog, IDC_SAMPLE), nullptr, TRUE);
}

INT_PTR CALLBACK CHOOSEFONTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        FontGrid* block = reinterpret_cast<FontGrid*>(lParam);
        // Loading also selects the initial size, so it has to come before the sample is drawn up.
        SendDlgItemMessageA(dialog, IDC_SELECTOR, SEL_LOAD, 0, lParam);
        FontDlgUpdateSample(dialog);
        CheckBox(dialog, IDC_AUTO_FONT, block != nullptr && FontDialogGet(*block, FONTDLG_AUTOFONT) != 0);
        CheckBox(dialog, IDC_AUTO_WINDOW, true);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = Win16_CommandId(wParam);
    switch (id) {
    case IDOK: {
        FontGrid* block = Block(dialog);
        // Kept as -1 if nothing can be unpacked, so ChooseSessionFont sees that no size was
        // chosen.
        int width = -1, height = -1;
        UnpackFontSize(static_cast<uint32_t>(SendDlgItemMessageA(dialog, IDC_SELECTOR, SEL_SIZE, 0, 0)), &width, &height);
        FontDialogSet(*block, FONTDLG_WIDTH, width);
        FontDialogSet(*block, FONTDLG_HEIGHT, height);
        FontDialogSet(*block, FONTDLG_AUTOFONT, Checked(dialog, IDC_AUTO_FONT));
        FontDialogSet(*block, FONTDLG_AUTOWINDOW, Checked(dialog, IDC_AUTO_WINDOW));
        EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    case IDC_SELECTOR:
        if (Win16_CommandNotification(wParam) == 1) {
            FontDlgUpdateSample(dialog);
            // Picking a size turns automatic resizing off.
            CheckBox(dialog, IDC_AUTO_FONT, false);
        }
        return TRUE;
    case IDC_AUTO_FONT:
    case IDC_AUTO_WINDOW:
        // The new state is set by hand as the opposite of the current one.
        CheckBox(dialog, id, !Checked(dialog, id));
        return TRUE;
    case IDC_HELP_BUTTON:
        HelpCall(dialog, HELP_CONTEXT, 49182);
        return TRUE;
    }
    return FALSE;
}

// The four pointers carry the session's values in and the choice out. Cancelling or failing
// returns 0 and leaves them as they were.
int ChooseSessionFont(HWND window, int* width, int* height, int* autoFont, int* autoWindow) {
    if (FontChooser != nullptr)
        return FontChooser(window, width, height, autoFont, autoWindow);
    FontGrid* block = new (std::nothrow) FontGrid;
    if (block == nullptr)
        return 0;
    if (!BuildFontGrid(block, GetPrimaryFontList())) {
        delete block;
        return 0;
    }
    // These go in before the dialog runs, because Load and WM_INITDIALOG read them from the block.
    FontDialogSet(*block, FONTDLG_WIDTH, *width);
    FontDialogSet(*block, FONTDLG_HEIGHT, *height);
    FontDialogSet(*block, FONTDLG_AUTOFONT, *autoFont);
    FontDialogSet(*block, FONTDLG_AUTOWINDOW, 1);
    const INT_PTR result = Present_DialogBox(Win.Instance, "CHOOSEFONTDLG", window, CHOOSEFONTPROC,
                                             reinterpret_cast<LPARAM>(block));
    // Only OK ends the dialog with 1; Cancel gives 2, so the size the selector writes while
    // closing is then ignored.
    if (result == 1) {
        // With no size selected the session keeps its own; the options still go back.
        const int w = FontDialogGet(*block, FONTDLG_WIDTH), h = FontDialogGet(*block, FONTDLG_HEIGHT);
        if (w > 0 && h > 0) {
            *width = w;
            *height = h;
        }
        *autoFont = FontDialogGet(*block, FONTDLG_AUTOFONT);
        *autoWindow = FontDialogGet(*block, FONTDLG_AUTOWINDOW);
    }
    // Must wait until the dialog has closed, since the selector writes to the grid in WM_DESTROY
    // and the buttons and sample use its fonts.
    FreeFontGrid(block);
    delete block;
    return result == 1;
}
