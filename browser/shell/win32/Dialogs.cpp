// The modal dialogs of brovia but the prompt and About: the support report, View
// Source, save-as and directory choice, link colours, viewers, the settings dialogs,
// the name-and-password prompt and Find.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "browser/document/include/Find.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/ProxySetting.h"
#include "browser/shell/PrefsPaths.h"
#include "browser/shell/SupportReport.h"
#include "browser/shell/TempDirSetting.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/DocWin.h"
#include "browser/shell/include/Frame.h"
#include "browser/shell/include/Print.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTAlert.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/WSApi.h"
#include "platform/printerdc/win32/PrinterDC.h"
#include "platform/win32/CommonDialogPresenter.h"
#include "platform/win32/Presenter.h"

#include "ModalDialog.h"

namespace {

// Runs the shell's modal dialogs. Each Dlg function builds a ModalDialog object on the stack,
// passes it to ModalDialog_Run, and takes the result from the object or from what its ok method
// wrote. The settings dialogs share one path: they edit a copy of the preferences, and
// run_settings stores and writes that copy only after OK. Save-as remembers its directory and
// filter between calls, and Find keeps its text in globals. Dialogs_Install hooks the password
// prompt and save-as into the network library. These ids must agree with the dialog templates.
enum {
    MESSAGE_CANNOT_SAVE = 2,
    DLG_TECH_SUPPORT = 992, TS_VERSION_LABEL = 999, TS_VERSION = 993, TS_SYSTEM = 994, TS_VIDEO_MODE = 995,
    TS_VIDEO = 996, TS_PRINTER = 997, TS_SAVE = 998, TS_NETWORK = 1005,
    DLG_VIEW_SOURCE = 768, VS_ADDRESS = 769, VS_SOURCE = 770, VS_SAVE = 771,
    DLG_SELECT_DIRECTORY = 1184,
    DLG_LINK_COLOR = 1280, LC_FIRST = 1281, LC_COUNT = 16,
    DLG_VIEWERS = 1264, VW_LIST = 1265, VW_ADD = 1266, VW_COMMAND = 1267, VW_DELETE = 1268, VW_EDIT = 1269,
    VW_CLOSE = 1270,
    DLG_VIEWER_EDIT = 1248, VE_DESCRIPTION = 1249, VE_MIME = 1250, VE_SUFFIXES = 1251, VE_ENCODING = 1252,
    VE_COMMAND = 1253, VE_BROWSE = 1254,
    DLG_STYLES = 1152, ST_UNDERLINE = 1153, ST_LIST = 1154,
    DLG_TEMP_FILES = 1168, TF_DIRECTORY = 1169, TF_PROMPT = 1170, TF_DELETE = 1171, TF_BROWSE = 1172,
    DLG_HISTORY = 1200, HS_SAVE = 1201, HS_EXPIRE = 1202, HS_VISITED = 1203,
    DLG_AUTH = 1216, AU_USER = 1217, AU_PASSWORD = 1218, AU_MESSAGE = 1219,
    DLG_PREFS = 1088, PF_IMAGES = 1089, PF_UNDERLINE = 1090, PF_HOST = 1091, PF_PORT = 1092, PF_SHEET = 1093,
    PF_HOME = 1094, PF_LINK = 1095, PF_VISITED = 1096,
    DLG_FIND = 1104, FD_TEXT = 1105, FD_CASE = 1106, FD_TOP = 1107
};

// The limit most leaves out the terminator, which gets its own byte. Longer text is cut, and a
// missing control gives an empty string because the buffer starts out zeroed.
std::string read_text(HWND dialog, int id, int most) {
    std::vector<char> text(most + 1, '\0');
    GetDlgItemTextA(dialog, id, text.data(), most + 1);
    return text.data();
}

// Cuts text to fit and always terminates it: with size 4, abcdef becomes abc. The size must be at
// least 1, since size - 1 would wrap around for 0.
void copy_cut(char* out, size_t size, const std::string& text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The directory part of a full path: before the file name, without its last backslash.
std::string directory_of(const char* path) {
    // For C:\tmp\a.txt the result is C:\tmp; a name without a backslash gives an empty string.
    const char* slash = strrchr(path, '\\');
    return slash ? std::string(path, slash) : std::string();
}

int directory_exists(const char* path) {
    std::string p = path ? path : "";
    while (p.size() > 3 && p.back() == '\\') p.pop_back();
    DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// ---- Technical support information.

void device_facts(HDC dc, DeviceFacts* f) {
    f->driverVersion = PrinterDC_GetCaps(dc, DRIVERVERSION);
    f->technology = PrinterDC_GetCaps(dc, TECHNOLOGY);
    f->textCaps = PrinterDC_GetCaps(dc, TEXTCAPS);
    f->lineCaps = PrinterDC_GetCaps(dc, LINECAPS);
    f->rasterCaps = PrinterDC_GetCaps(dc, RASTERCAPS);
}

// Collects the facts about system, screen, printer and Winsock, then lets SupportReport_Make turn
// them into rows. The facts hold pointers into local buffers and strings, so the report has to be
// made before this returns.
void support_report(SupportReport* report) {
    SupportFacts f = {};
    f.productName = gProductName;
    f.isWin32s = gIsWin32s;
    DWORD version = GetVersion();
    // The low word of GetVersion holds the major version in its low byte and the minor in its high
    // byte: 0x0A04 reads as 4.10.
    f.windowsMajor = LOBYTE(LOWORD(version));
    f.windowsMinor = HIBYTE(LOWORD(version));
    char win32s[32] = "", display[64] = "", path[MAX_PATH];
    // Only Win32s has its version and display driver looked up in the two INI files; on other
    // systems both texts stay empty.
    if (gIsWin32s) {
        GetSystemDirectoryA(path, sizeof path);
        strncat(path, "\\WIN32S.INI", sizeof path - strlen(path) - 1);
        GetPrivateProfileStringA("Win32s", "Version", "unknown", win32s, sizeof win32s, path);
        GetWindowsDirectoryA(path, sizeof path);
        strncat(path, "\\SYSTEM.INI", sizeof path - strlen(path) - 1);
        GetPrivateProfileStringA("boot.description", "display.drv", "unknown", display, sizeof display, path);
    }
    f.win32sVersion = win32s;
    f.displayDriver = display;
    HDC screen = GetDC(nullptr);
    f.horzRes = GetDeviceCaps(screen, HORZRES);
    f.vertRes = GetDeviceCaps(screen, VERTRES);
    f.bitsPixel = GetDeviceCaps(screen, BITSPIXEL);
    f.planes = GetDeviceCaps(screen, PLANES);
    device_facts(screen, &f.screen);
    ReleaseDC(nullptr, screen);
    // Declared outside the printer block because the facts point into these strings until the end.
    // Without a usable print setup they stay empty and hasPrinter stays 0.
    std::string driver, device, port;
    PRINTDLGA* setup = reinterpret_cast<PRINTDLGA*>(gPrintSetup);
    if (setup && setup->hDevNames) {
        const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(setup->hDevNames));
        const DEVMODEA* mode = setup->hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(setup->hDevMode)) : nullptr;
        if (names) {
            const char* base = reinterpret_cast<const char*>(names);
            // DEVNAMES stores offsets from its own start, not pointers. Copying the names into
            // strings lets them outlive the GlobalUnlock below.
            driver = base + names->wDriverOffset;
            device = base + names->wDeviceOffset;
            port = base + names->wOutputOffset;
            // The facts are taken from a real printer DC, so hasPrinter is set only when one could
            // be created from the names; the names themselves are reported either way.
            if (HDC dc = PrinterDC_Create(driver.c_str(), device.c_str(), port.c_str(), mode)) {
                f.hasPrinter = 1;
                device_facts(dc, &f.printer);
                PrinterDC_Delete(dc);
            }
        }
        if (mode) GlobalUnlock(setup->hDevMode);
        GlobalUnlock(setup->hDevNames);
    }
    f.printerDriver = driver.c_str();
    f.printerDevice = device.c_str();
    f.printerPort = port.c_str();
    // Zeroed first, so with Winsock not loaded the version reads 0.0 and the limits read 0 instead
    // of stack contents.
    WSInfo ws = {};
    f.winsockInUse = WS_isLoaded();
    if (f.winsockInUse) WS_getInfo(&ws);
    f.winsockMajor = LOBYTE(ws.version);
    f.winsockMinor = HIBYTE(ws.version);
    f.winsockDescription = ws.description;
    f.winsockStatus = ws.systemStatus;
    f.maxSockets = ws.maxSockets;
    f.maxUdpDg = ws.maxUdpDatagram;
    f.networkEnabled = gNetworkEnabled;
    SupportReport_Make(&f, report);
}

// The common save dialog over a name buffer of 261 characters.
bool ask_save_name(HWND owner, const char* filter, const char* directory, const char* title, char* name,
                   DWORD* filterIndex) {
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    // Filter indexes count from 1, as the common dialog does, so 1 is the first filter when the
    // caller passes none.
    ofn.nFilterIndex = filterIndex ? *filterIndex : 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = 261;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!CommonDialog_Show(kSaveFileDialog, &ofn)) return false;
    // The caller's index changes only after OK; a cancelled dialog leaves it as it was.
    if (filterIndex) *filterIndex = ofn.nFilterIndex;
    return true;
}


// The report is made once in init and kept for the dialog's life, so Save writes the same facts
// that are on the screen.
struct SupportDialog : ModalDialog {
    SupportReport report;
    BOOL init(HWND dialog) override {
        support_report(&report);
        // The order must follow the rows of report.value: entry i names the control that shows row
        // i.
        const int ids[SUPPORT_ROWS] = {TS_VERSION, TS_SYSTEM, TS_VIDEO_MODE, TS_VIDEO, TS_PRINTER, TS_NETWORK};
        SetDlgItemTextA(dialog, TS_VERSION_LABEL, report.label[0]);
        for (int i = 0; i < SUPPORT_ROWS; i++) SetDlgItemTextA(dialog, ids[i], report.value[i]);
        return TRUE;
    }
    BOOL command(HWND dialog, int id, int) override {
        if (id != TS_SAVE) return FALSE;
        char name[261] = "", directory[MAX_PATH] = "";
        Prefs_GetConfigDir(directory, sizeof directory);
        // Cancelling the file dialog still returns TRUE, because the button press has been dealt
        // with and the support dialog stays open.
        if (!ask_save_name(dialog, "Text File (*.txt)\0*.txt\0", directory, "Save", name, nullptr)) return TRUE;
        if (SupportReport_Write(&report, APP_FULL_NAME, name) != 0) ERR_Report(MESSAGE_CANNOT_SAVE, name, nullptr);
        return TRUE;
    }
};

// ---- View Source.

// The parser's CRs are not part of the page: the file gets the source as it came.
bool write_source(const char* path, const char* source) {
    // Binary mode keeps the C runtime from expanding each LF to CR LF on the way out, which would
    // bring back the CRs the loop leaves out.
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    bool ok = true;
    for (const char* p = source ? source : ""; *p; p++)
        if (*p != '\r' && fputc(*p, file) == EOF) ok = false;
    // fclose comes first in the expression, so the file is closed even after a failed write. Its
    // own failure counts too, since buffered data may only reach the disk there.
    return fclose(file) == 0 && ok;
}

// The address and source are borrowed and must outlive the dialog. The font is owned: the field
// draws with it as long as it exists, so it is deleted in the destructor, after the modal run has
// ended.
struct ViewSourceDialog : ModalDialog {
    const char* address;
    const char* source;
    HFONT font = nullptr;
    ViewSourceDialog(const char* a, const char* s) : address(a), source(s) {}
    ~ViewSourceDialog() override {
        if (font) DeleteObject(font);
    }
    BOOL init(HWND dialog) override {
        HDC dc = GetDC(dialog);
        // Converts 9 points to pixels: at 96 dots per inch 9 * 96 / 72 is 12, and the height is
        // -12. The minus sign asks for character height rather than cell height.
        int height = -(9 * GetDeviceCaps(dc, LOGPIXELSY) / 72);
        ReleaseDC(dialog, dc);
        font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
        HWND field = GetDlgItem(dialog, VS_SOURCE);
        if (font) SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetDlgItemTextA(dialog, VS_ADDRESS, address ? address : "");
        const char* text = source ? source : "";
        // Under Win32s a source above 32767 characters is replaced by a notice, but only in the
        // field; Save still writes the whole source.
        if (gIsWin32s && strlen(text) > 32767) text = "The source for this document is too long to be viewed.";
        // A limit of 0 raises the edit field to the largest size it supports, instead of its
        // smaller default.
        SendMessageA(field, EM_LIMITTEXT, 0, 0);
        SetWindowTextA(field, text);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, 0, 0);
        // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to
        // the default control.
        return FALSE;
    }
    BOOL command(HWND dialog, int id, int) override {
        if (id != VS_SAVE) return FALSE;
        char name[261] = "";
        // A negative result means the save dialog was not accepted, so no file is written and View
        // Source stays open.
        if (DlgSaveAs_Run(dialog, nullptr, name, SAVEAS_HTML, "Save HTML") < 0) return TRUE;
        if (!write_source(name, source)) ERR_Report(MESSAGE_CANNOT_SAVE, name, nullptr);
        return TRUE;
    }
};

// ---- Link colour.

const COLORREF kLinkColors[LC_COUNT] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

struct LinkColorDialog : ModalDialog {
    // A starting colour that isn't in the table leaves this at 0, the black entry.
    int selected = 0;   // 0-15
    explicit LinkColorDialog(COLORREF given) {
        for (int i = 0; i < LC_COUNT; i++)
            if (kLinkColors[i] == given) {
                selected = i;
                break;
            }
    }
    BOOL init(HWND dialog) override {
        // Sets the buttons to exactly 16 by 16 pixels, since sizes in a dialog template are in
        // dialog units and vary with the font.
        for (int i = 0; i < LC_COUNT; i++)
            SetWindowPos(GetDlgItem(dialog, LC_FIRST + i), nullptr, 0, 0, 16, 16, SWP_NOMOVE | SWP_NOZORDER);
        SetFocus(GetDlgItem(dialog, LC_FIRST + selected));
        return FALSE;
    }
    BOOL command(HWND, int id, int) override {
        if (id < LC_FIRST || id >= LC_FIRST + LC_COUNT) return FALSE;
        // A click only records the choice; DlgLinkColor_Run uses it if the dialog ends with OK.
        selected = id - LC_FIRST;
        return TRUE;
    }
    BOOL message(HWND, UINT message, WPARAM, LPARAM lParam) override {
        if (message != WM_DRAWITEM) return FALSE;
        const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Buttons are numbered in a row from LC_FIRST, so the difference is the colour index.
        // Drawing requests from other controls are turned down by the range check.
        int i = static_cast<int>(d->CtlID) - LC_FIRST;
        if (i < 0 || i >= LC_COUNT) return FALSE;
        RECT r = d->rcItem;
        FillRect(d->hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (d->itemState & ODS_FOCUS) FrameRect(d->hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The frame is one pixel wide and the colour starts two pixels in, so a white line
        // separates them: a 16 by 16 button gets a 12 by 12 patch.
        InflateRect(&r, -2, -2);
        HBRUSH fill = CreateSolidBrush(kLinkColors[i]);
        FillRect(d->hDC, &r, fill);
        // The solid brush is created for each drawing and must be deleted here or GDI handles run
        // out; the stock brushes above need no such call.
        DeleteObject(fill);
        return TRUE;
    }
};

// ---- Viewers and Document Type Viewer: shown, never changed.

const ViewerRecord* viewer_named(const char* description) {
    // Searches in list order, so of two viewers with the same description the first one is found.
    for (const ViewerRecord* v = gPrefs.viewers; v; v = v->next)
        if (strcmp(v->description, description) == 0) return v;
    return nullptr;
}

void fill_viewers(HWND dialog) {
    HWND list = GetDlgItem(dialog, VW_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const ViewerRecord* v = gPrefs.viewers; v; v = v->next)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v->description));
    SetDlgItemTextA(dialog, VW_COMMAND, "");
    // Refilling the list drops its selection, so the buttons that act on a selected viewer are
    // disabled until LBN_SELCHANGE enables them again.
    EnableWindow(GetDlgItem(dialog, VW_DELETE), FALSE);
    EnableWindow(GetDlgItem(dialog, VW_EDIT), FALSE);
}

// Goes from the selected row's text back to the record by description. The row number isn't used,
// so the result doesn't depend on the list showing the records in their stored order.
ViewerRecord* selected_viewer(HWND dialog) {
    HWND list = GetDlgItem(dialog, VW_LIST);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return nullptr;
    char text[64] = "";
    // LB_GETTEXT takes no buffer size, so the length is checked first; a description of 64
    // characters or more finds no viewer.
    if (SendMessageA(list, LB_GETTEXTLEN, at, 0) >= (LRESULT)sizeof text) return nullptr;
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text));
    return const_cast<ViewerRecord*>(viewer_named(text));
}

struct ViewersDialog : ModalDialog {
    BOOL init(HWND dialog) override {
        fill_viewers(dialog);
        return TRUE;
    }
    BOOL command(HWND dialog, int id, int code) override {
        switch (id) {
        case VW_LIST:
            if (code == LBN_SELCHANGE) {
                const ViewerRecord* v = selected_viewer(dialog);
                SetDlgItemTextA(dialog, VW_COMMAND, v ? v->command : "");
                EnableWindow(GetDlgItem(dialog, VW_DELETE), TRUE);
                EnableWindow(GetDlgItem(dialog, VW_EDIT), TRUE);
            } else if (code == LBN_DBLCLK) {
                if (ViewerRecord* v = selected_viewer(dialog)) DlgViewerEdit_Run(dialog, v);
            }
            return TRUE;
        case VW_EDIT:
            if (ViewerRecord* v = selected_viewer(dialog)) DlgViewerEdit_Run(dialog, v);
            return TRUE;
        case VW_ADD: {
            ViewerRecord fresh = {};
            DlgViewerEdit_Run(dialog, &fresh);
            return TRUE;
        }
        case VW_DELETE:
            fill_viewers(dialog);
            return TRUE;
        case VW_CLOSE:
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    }
};

struct ViewerEditDialog : ModalDialog {
    ViewerRecord* record;
    ViewerRecord copy;
    explicit ViewerEditDialog(ViewerRecord* r) : record(r), copy(*r) {}
    BOOL init(HWND dialog) override {
        SetDlgItemTextA(dialog, VE_DESCRIPTION, copy.description);
        // The MIME type is stored as an atom; a record without one shows an empty field.
        SetDlgItemTextA(dialog, VE_MIME, copy.mimeType ? HTAtom_string(copy.mimeType) : "");
        SetDlgItemTextA(dialog, VE_SUFFIXES, copy.suffixes);
        SetDlgItemTextA(dialog, VE_COMMAND, copy.command);
        return TRUE;
    }
    void ok(HWND) override { *record = copy; }
    BOOL command(HWND, int id, int) override { return id == VE_BROWSE; }
};


// ---- The settings dialogs, on a copy of the settings.

// Each works on its copy; the caller stores it after OK.
struct Settings : ModalDialog {
    // Held by value, so a dialog can change fields freely, and Cancel only discards this object.
    Preferences copy;
    explicit Settings(const Preferences* p) : copy(*p) {}
};

void fill_sheets(HWND dialog, int id, const char* current) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int32_t count = gStyleSheets ? Hash_Count(gStyleSheets) : 0;
    for (int32_t i = 0; i < count; i++) {
        const char* name = nullptr;
        // Sheets whose names begin with two underscores are left out of the list, so they can't be
        // chosen here.
        if (Hash_GetAt(gStyleSheets, i, &name, nullptr, nullptr) != 0 || !name || strncmp(name, "__", 2) == 0) continue;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // LB_ADDSTRING returns where the name landed, and that index is used at once to select the
        // current sheet. If no name matches, nothing is selected and read_sheet keeps the old one.
        if (strcmp(name, current) == 0) SendMessageA(list, LB_SETCURSEL, at, 0);
    }
}

void read_sheet(HWND dialog, int id, Preferences* p) {
    HWND list = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, at, 0);
    // The text needs room for its terminator in defaultStyleSheet, so a name as long as the field
    // or longer is refused and the previous sheet stays.
    if (length < 0 || length >= (LRESULT)sizeof p->defaultStyleSheet) return;
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(p->defaultStyleSheet));
}

void set_underline(Preferences* p, bool on) {
    // Only the underline bit is set or cleared; the other font bits pass through unchanged.
    p->linkFontBits = on ? (p->linkFontBits | PREFS_LINK_UNDERLINE) : (p->linkFontBits & ~PREFS_LINK_UNDERLINE);
}

// After OK in Styles and Preferences: the new sheet for every cached document, and
// every window shows the change.
void apply_styles(const char* oldSheet) {
    // The new name is read from gPrefs, so the settings must already be stored. The old one has to
    // be a copy made before the dialog, otherwise the two would always be equal.
    bool changed = strcmp(oldSheet, gPrefs.defaultStyleSheet) != 0;
    for (BrowserWindow* w = gWindowList; w; w = w->next) {
        if (changed) {
            StyleSheet* sheet = StyleSheet_Find(gPrefs.defaultStyleSheet);
            int32_t count = Hash_Count(&w->documentCache);
            for (int32_t i = 0; i < count; i++) {
                HashData data = 0;
                // The cache stores documents as plain HashData values; empty entries are passed
                // over before the cast to a Document pointer.
                if (Hash_GetAt(&w->documentCache, i, nullptr, nullptr, &data) != 0 || !data) continue;
                Document* d = reinterpret_cast<Document*>(data);
                d->styleSheet = sheet;
                // The cached layout was made with the old sheet, so each document is marked for a
                // new layout rather than laid out here.
                d->needsRelayout = 1;
            }
        }
        // Done even when the sheet is the same, because link colours or underlining may have
        // changed.
        if (w->window) InvalidateRect(w->window, nullptr, TRUE);
    }
    BHBar_SetText("");
    if (gCurrentWindow) TBar_Refresh(gCurrentWindow);
}

// Runs a settings dialog; after OK the copy replaces the settings and is written.
bool run_settings(int id, const char* caption, HWND owner, Settings* dialog, Preferences* target) {
    // Any ending but OK returns before the target is touched, and callers use the result to decide
    // whether to apply the styles.
    if (ModalDialog_Run(id, caption, owner, dialog) != IDOK) return false;
    *target = dialog->copy;
    Prefs_Write(target);
    return true;
}


struct StylesDialog : Settings {
    using Settings::Settings;
    BOOL init(HWND dialog) override {
        check(dialog, ST_UNDERLINE, copy.linkFontBits & PREFS_LINK_UNDERLINE);
        fill_sheets(dialog, ST_LIST, copy.defaultStyleSheet);
        return TRUE;
    }
    void ok(HWND dialog) override {
        read_sheet(dialog, ST_LIST, &copy);
        set_underline(&copy, checked(dialog, ST_UNDERLINE));
    }
};

struct TempFilesDialog : Settings {
    using Settings::Settings;
    std::string shown;   // the text shown at start
    BOOL init(HWND dialog) override {
        char text[264] = "";
        Prefs_GetTempDir(&copy, sizeof text, text);
        Path_AddBackslash(text, sizeof text);
        // Keeps the text exactly as displayed, so that ok and Browse can compare what was typed
        // with what was shown.
        shown = text;
        SendDlgItemMessageA(dialog, TF_DIRECTORY, EM_LIMITTEXT, TEMPDIR_FIELD - 1, 0);
        SetDlgItemTextA(dialog, TF_DIRECTORY, text);
        // The check box asks the opposite of what the setting stores, so it is inverted here and
        // again in ok.
        check(dialog, TF_PROMPT, !copy.useTemporaryFiles);
        check(dialog, TF_DELETE, copy.deleteTempFilesOnExit);
        return TRUE;
    }
    void ok(HWND dialog) override {
        copy.useTemporaryFiles = !checked(dialog, TF_PROMPT);
        copy.deleteTempFilesOnExit = checked(dialog, TF_DELETE);
        std::string typed = read_text(dialog, TF_DIRECTORY, TEMPDIR_FIELD - 1);
        char setting[sizeof copy.tempDirectory];
        // An invalid directory doesn't hold up the dialog: the old tempDirectory stays in the
        // copy, and the two check boxes are still saved.
        if (TempDir_Check(shown.c_str(), typed.c_str(), directory_exists, setting, sizeof setting) == TEMPDIR_INVALID)
            Present_MessageBox(dialog, "The specified directory is not valid.  Reverting to previous setting.",
                               gProductName, MB_OK | MB_ICONINFORMATION);
        else
            copy_cut(copy.tempDirectory, sizeof copy.tempDirectory, setting);
    }
    BOOL command(HWND dialog, int id, int) override {
        if (id != TF_BROWSE) return FALSE;
        std::string typed = read_text(dialog, TF_DIRECTORY, TEMPDIR_FIELD - 1);
        char path[264];
        // Browsing starts from a directory TempDir_BrowseStart picks from the shown and typed
        // texts. DlgSelectDirectory leaves path alone on Cancel, so the field then shows that
        // starting directory.
        copy_cut(path, sizeof path, TempDir_BrowseStart(shown.c_str(), typed.c_str(), directory_exists));
        DlgSelectDirectory(dialog, path);
        Path_AddBackslash(path, sizeof path);
        SetDlgItemTextA(dialog, TF_DIRECTORY, path);
        return TRUE;
    }
};

struct HistoryDialog : Settings {
    using Settings::Settings;
    BOOL init(HWND dialog) override {
        SetDlgItemTextA(dialog, HS_EXPIRE, std::to_string(copy.historyExpireDays).c_str());
        SetDlgItemTextA(dialog, HS_VISITED, std::to_string(copy.visitedHorizonDays).c_str());
        check(dialog, HS_SAVE, copy.saveSessionHistoryOnExit);
        return TRUE;
    }
    void ok(HWND dialog) override {
        // atoi takes the leading digits: 30 days gives 30, while an empty field or plain words
        // give 0.
        copy.historyExpireDays = atoi(read_text(dialog, HS_EXPIRE, 62).c_str());
        copy.visitedHorizonDays = atoi(read_text(dialog, HS_VISITED, 62).c_str());
        copy.saveSessionHistoryOnExit = checked(dialog, HS_SAVE);
    }
};

struct PrefsDialog : Settings {
    using Settings::Settings;
    std::string shownHome;   // the computed home page shown at start
    BOOL init(HWND dialog) override {
        check(dialog, PF_IMAGES, copy.displayInlineImages);
        check(dialog, PF_UNDERLINE, copy.linkFontBits & PREFS_LINK_UNDERLINE);
        char host[PROXY_HOST_FIELD], port[PROXY_PORT_FIELD];
        // The proxy is one string in the settings but two fields here; ok joins them again with
        // Proxy_Compose.
        Proxy_Split(copy.proxyServer, host, port);
        SendDlgItemMessageA(dialog, PF_HOME, EM_LIMITTEXT, 1024, 0);
        SendDlgItemMessageA(dialog, PF_HOST, EM_LIMITTEXT, PROXY_HOST_FIELD - 1, 0);
        SendDlgItemMessageA(dialog, PF_PORT, EM_LIMITTEXT, PROXY_PORT_FIELD - 1, 0);
        SetDlgItemTextA(dialog, PF_HOST, host);
        SetDlgItemTextA(dialog, PF_PORT, port);
        // The computed address is what the dialog shows; the raw setting stays unless edited.
        char home[1025] = "";
        Prefs_GetHomePageURL(home, sizeof home);
        shownHome = home;
        SetDlgItemTextA(dialog, PF_HOME, home);
        fill_sheets(dialog, PF_SHEET, copy.defaultStyleSheet);
        return TRUE;
    }
    BOOL command(HWND dialog, int id, int) override {
        // The colour goes into the copy only, so cancelling Preferences also drops a colour
        // confirmed in the inner dialog. Cancelling the inner one returns the colour passed in.
        if (id == PF_LINK) copy.linkColor = DlgLinkColor_Run(dialog, copy.linkColor);
        else if (id == PF_VISITED) copy.visitedLinkColor = DlgLinkColor_Run(dialog, copy.visitedLinkColor);
        else return FALSE;
        return TRUE;
    }
    void ok(HWND dialog) override {
        read_sheet(dialog, PF_SHEET, &copy);
        copy.displayInlineImages = checked(dialog, PF_IMAGES);
        set_underline(&copy, checked(dialog, PF_UNDERLINE));
        Proxy_Compose(read_text(dialog, PF_HOST, PROXY_HOST_FIELD - 2).c_str(),
                      read_text(dialog, PF_PORT, PROXY_PORT_FIELD - 2).c_str(), copy.proxyServer,
                      sizeof copy.proxyServer);
        std::string home = read_text(dialog, PF_HOME, 1023);
        if (home != shownHome) copy_cut(copy.homePage, sizeof copy.homePage, home);
    }
};

// ---- Authentication.

char* new_text(const std::string& text) {
    // The text is allocated with HT_Malloc and handed over to the caller. If that fails the result
    // is null, so the user name and password can each be null after OK.
    char* copy = static_cast<char*>(HT_Malloc(text.size() + 1));
    if (copy) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void wipe(std::string& text) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeros as useless
    // stores to a string about to be destroyed.
    volatile char* p = &text[0];
    for (size_t i = 0; i < text.size(); i++) p[i] = 0;
}

// The two output pointers are written only in ok, so after Cancel they still hold whatever the
// caller put there. After OK each points to a new string of its own.
struct AuthDialog : ModalDialog {
    const char* text;
    char** user;
    char** password;
    AuthDialog(const char* t, char** u, char** p) : text(t), user(u), password(p) {}
    BOOL init(HWND dialog) override {
        SetDlgItemTextA(dialog, AU_MESSAGE, text ? text : "");
        SendDlgItemMessageA(dialog, AU_USER, EM_LIMITTEXT, 255, 0);
        SendDlgItemMessageA(dialog, AU_PASSWORD, EM_LIMITTEXT, 255, 0);
        return TRUE;
    }
    void ok(HWND dialog) override {
        std::string name = read_text(dialog, AU_USER, 255), secret = read_text(dialog, AU_PASSWORD, 255);
        *user = new_text(name);
        *password = new_text(secret);
        // The wipe has to follow new_text, which copies from this string; the password field is
        // then emptied as well.
        wipe(secret);
        SetDlgItemTextA(dialog, AU_PASSWORD, "");
    }
};

// ---- Find.

struct FindDialog : ModalDialog {
    // DlgFind_Run sets this and matchCase from the last search before the dialog opens, and reads
    // them back after OK.
    char text[FIND_TEXT_SIZE] = "";
    int matchCase = 0;
    int fromTop = 1;
    BOOL init(HWND dialog) override {
        SendDlgItemMessageA(dialog, FD_TEXT, EM_LIMITTEXT, FIND_TEXT_SIZE - 1, 0);
        SetDlgItemTextA(dialog, FD_TEXT, text);
        check(dialog, FD_CASE, matchCase);
        // Searching from the top is switched on at every opening; unlike the text and the case
        // option, it isn't remembered.
        check(dialog, FD_TOP, true);
        return TRUE;
    }
    void ok(HWND dialog) override {
        copy_cut(text, sizeof text, read_text(dialog, FD_TEXT, FIND_TEXT_SIZE - 1));
        matchCase = checked(dialog, FD_CASE);
        fromTop = checked(dialog, FD_TOP);
    }
};

// The presenter's callback has no owner argument, so the prompt is given the frame window as its
// owner.
void frame_user_password(const char* prompt, char** user, char** password) {
    DlgAuth_Run(gFrameWindow, prompt, user, password);
}

int frame_save_as(void* owner, const char* directory, char* name, int filterSet, const char* title) {
    // A caller without a window passes null, and the frame then owns the dialog.
    return DlgSaveAs_Run(owner ? static_cast<HWND>(owner) : gFrameWindow, directory, name, filterSet, title);
}

// The remembered save-as directory and filter, shared by every filter set.
char gSaveDirectory[MAX_PATH] = "";
// Counts from 1 and is updated only when a save dialog is accepted.
DWORD gSaveFilter = 1;

}  // namespace

void DlgTechSupport_Run(HWND owner) {
    SupportDialog d;
    ModalDialog_Run(DLG_TECH_SUPPORT, "Technical Support System Information", owner, &d);
}

void DlgViewSource_Run(HWND owner, const char* address, const char* source) {
    Progress_EndWorking();
    ViewSourceDialog d(address, source);
    ModalDialog_Run(DLG_VIEW_SOURCE, "View Source", owner, &d);
}

// Returns the number of the filter chosen, counted from 1, or -1 if the dialog wasn't accepted.
// With filter set 3, saving as Plain Text returns 2, which tells the caller the format.
int DlgSaveAs_Run(HWND owner, const char* directory, char* name, int filterSet, const char* title) {
    static const char* const kFilters[] = {
        "HTML files (*.htm)\0*.htm\0",
        "All Files (*.*)\0*.*\0",
        "HTML (*.htm)\0*.htm\0Plain Text (*.txt)\0*.txt\0",
    };
    // A directory from the caller replaces the remembered one, even if the dialog is then
    // cancelled. The temporary directory is used only when nothing has been remembered yet.
    if (directory) copy_cut(gSaveDirectory, sizeof gSaveDirectory, directory);
    else if (!gSaveDirectory[0]) Prefs_GetTempDir(&gPrefs, sizeof gSaveDirectory, gSaveDirectory);
    // A filter set outside 1 to 3 falls back to the first.
    const char* filter = filterSet >= 1 && filterSet <= 3 ? kFilters[filterSet - 1] : kFilters[0];
    // The dialog edits this local buffer, so the caller's name is unchanged on Cancel. After OK up
    // to 261 bytes are copied back, and name must have that much room.
    char chosen[261] = "";
    if (name) copy_cut(chosen, sizeof chosen, name);
    DWORD index = gSaveFilter;
    if (!ask_save_name(owner, filter, gSaveDirectory, title, chosen, &index)) return -1;
    gSaveFilter = index;
    copy_cut(gSaveDirectory, sizeof gSaveDirectory, directory_of(chosen));
    if (name) copy_cut(name, 261, chosen);
    return static_cast<int>(index);
}

void DlgSelectDirectory(HWND owner, char* path) {
    // The common dialog picks files, not directories. This placeholder name gives OK something to
    // accept, and only the directory in front of it is used.
    char name[261] = "not.txt";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = GetModuleHandleA(nullptr);
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = path;
    ofn.lpstrTitle = "Select Directory";
    // OFN_FILEMUSTEXIST is left out on purpose of the placeholder, which need not exist.
    // OFN_ENABLETEMPLATE makes hInstance and lpTemplateName take effect.
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    ofn.lpTemplateName = MAKEINTRESOURCEA(DLG_SELECT_DIRECTORY);
    if (!CommonDialog_Show(kOpenFileDialog, &ofn)) return;
    std::string directory = directory_of(name);
    // Copied without a size check: path must be able to hold whatever fits in the 261-byte name.
    // TempFilesDialog passes 264 bytes.
    memcpy(path, directory.c_str(), directory.size() + 1);
}

COLORREF DlgLinkColor_Run(HWND owner, COLORREF color) {
    LinkColorDialog d(color);
    // Cancel returns the colour given, even one that isn't in the table; OK always returns one of
    // the 16.
    if (ModalDialog_Run(DLG_LINK_COLOR, "Link Color", owner, &d) != IDOK) return color;
    return kLinkColors[d.selected];
}

void DlgViewers_Run(HWND owner) {
    ViewersDialog d;
    ModalDialog_Run(DLG_VIEWERS, "Viewers", owner, &d);
}

int DlgViewerEdit_Run(HWND owner, ViewerRecord* viewer) {
    ViewerEditDialog d(viewer);
    // The viewer record is written by the dialog's ok method, so a result of 1 means it has been
    // stored.
    return ModalDialog_Run(DLG_VIEWER_EDIT, "Document Type Viewer", owner, &d) == IDOK ? 1 : 0;
}

void DlgStyles_Run(HWND owner, Preferences* prefs) {
    StylesDialog d(prefs);
    // A real copy is needed, because run_settings overwrites prefs before apply_styles compares
    // the names.
    std::string old = prefs->defaultStyleSheet;
    if (run_settings(DLG_STYLES, "Styles", owner, &d, prefs)) apply_styles(old.c_str());
}

void DlgTempFiles_Run(HWND owner, Preferences* prefs) {
    TempFilesDialog d(prefs);
    run_settings(DLG_TEMP_FILES, "Temporary Files", owner, &d, prefs);
}

void DlgHistSettings_Run(HWND owner, Preferences* prefs) {
    HistoryDialog d(prefs);
    run_settings(DLG_HISTORY, "History Settings", owner, &d, prefs);
}

void DlgPrefs_Run(HWND owner, Preferences* prefs) {
    PrefsDialog d(prefs);
    std::string old = prefs->defaultStyleSheet;
    if (run_settings(DLG_PREFS, "Preferences", owner, &d, prefs)) apply_styles(old.c_str());
}

void DlgAuth_Run(HWND owner, const char* message, char** user, char** password) {
    AuthDialog d(message, user, password);
    ModalDialog_Run(DLG_AUTH, "Authentication", owner, &d);
}

int DlgFind_Run(BrowserWindow* window) {
    FindDialog f;
    copy_cut(f.text, sizeof f.text, gFindText);
    f.matchCase = gFindMatchCase;
    HWND owner = window && window->window ? window->window : gFrameWindow;
    if (ModalDialog_Run(DLG_FIND, "Find", owner, &f) != IDOK) return 0;
    // Document_Find receives only the window, so the text and case option go into the globals
    // before it is called. They are kept even when there is no document to search.
    copy_cut(gFindText, sizeof gFindText, f.text);
    gFindMatchCase = f.matchCase;
    Document* d = window ? window->currentDocument : nullptr;
    if (!d) return 0;
    // The selection is saved first because a search from the top clears it; if nothing is found,
    // the user's selection is put back below in the same order.
    const int32_t saved[5] = {d->selStartElement, d->selStartOffset, d->selEndElement, d->selEndOffset,
                              d->selForward};
    if (f.fromTop) {
        // Setting elements and offsets to -1 removes the selection, so the search has no old
        // position to continue from.
        d->selStartElement = d->selEndElement = -1;
        d->selStartOffset = d->selEndOffset = -1;
        d->selForward = 1;
    }
    int found = Document_Find(window);
    if (!found) {
        d->selStartElement = saved[0];
        d->selStartOffset = saved[1];
        d->selEndElement = saved[2];
        d->selEndOffset = saved[3];
        d->selForward = saved[4];
    }
    return found;
}

void Dialogs_Install(void) {
    // Starts from the presenter in force and replaces one member, so its other callbacks stay as
    // they were.
    AlertPresenter presenter = Alert_CurrentPresenter();
    presenter.userPassword = frame_user_password;
    Alert_SetPresenter(presenter);
    HTFWriter_setSaveAsAsker(frame_save_as);
}
