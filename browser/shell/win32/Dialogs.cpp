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
#include "platform/classlib/win32/CommonDialogs.h"
#include "platform/printerdc/win32/PrinterDC.h"
#include "platform/win32/Presenter.h"

namespace {

enum {
    STRING_CANNOT_START_DIALOG = 65289,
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

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// A dialog that cannot start names itself and acts as Cancel.
INT_PTR run(int id, const char* caption, HWND owner, DLGPROC proc, void* param) {
    INT_PTR result =
        Present_DialogBox(instance(), MAKEINTRESOURCEA(id), owner, proc, reinterpret_cast<LPARAM>(param));
    if (result == -1) MSG_ErrorBox(0, STRING_CANNOT_START_DIALOG, caption);
    return result;
}

template <typename T>
T* param_of(HWND dialog) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

template <typename T>
T* keep_param(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return reinterpret_cast<T*>(lParam);
}

std::string read_text(HWND dialog, int id, int most) {
    std::vector<char> text(most + 1, '\0');
    GetDlgItemTextA(dialog, id, text.data(), most + 1);
    return text.data();
}

void copy_cut(char* out, size_t size, const std::string& text) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The directory part of a full path: before the file name, without its last backslash.
std::string directory_of(const char* path) {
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

void support_report(SupportReport* report) {
    SupportFacts f = {};
    f.productName = gProductName;
    f.isWin32s = gIsWin32s;
    DWORD version = GetVersion();
    f.windowsMajor = LOBYTE(LOWORD(version));
    f.windowsMinor = HIBYTE(LOWORD(version));
    char win32s[32] = "", display[64] = "", path[MAX_PATH];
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
    std::string driver, device, port;
    PRINTDLGA* setup = reinterpret_cast<PRINTDLGA*>(gPrintSetup);
    if (setup && setup->hDevNames) {
        const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(setup->hDevNames));
        const DEVMODEA* mode = setup->hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(setup->hDevMode)) : nullptr;
        if (names) {
            const char* base = reinterpret_cast<const char*>(names);
            driver = base + names->wDriverOffset;
            device = base + names->wDeviceOffset;
            port = base + names->wOutputOffset;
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
    ofn.nFilterIndex = filterIndex ? *filterIndex : 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = 261;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!CommonDialog_Show(kSaveFileDialog, &ofn)) return false;
    if (filterIndex) *filterIndex = ofn.nFilterIndex;
    return true;
}

INT_PTR CALLBACK support_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    SupportReport* report = param_of<SupportReport>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        report = new SupportReport;
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LPARAM>(report));
        support_report(report);
        const int ids[SUPPORT_ROWS] = {TS_VERSION, TS_SYSTEM, TS_VIDEO_MODE, TS_VIDEO, TS_PRINTER, TS_NETWORK};
        SetDlgItemTextA(dialog, TS_VERSION_LABEL, report->label[0]);
        for (int i = 0; i < SUPPORT_ROWS; i++) SetDlgItemTextA(dialog, ids[i], report->value[i]);
        return TRUE;
    }
    case WM_DESTROY:
        delete report;
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case TS_SAVE: {
            char name[261] = "", directory[MAX_PATH] = "";
            Prefs_GetConfigDir(directory, sizeof directory);
            if (!ask_save_name(dialog, "Text File (*.txt)\0*.txt\0", directory, "Save", name, nullptr)) return TRUE;
            if (SupportReport_Write(report, APP_FULL_NAME, name) != 0) ERR_Report(MESSAGE_CANNOT_SAVE, name, nullptr);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}

// ---- View Source.

struct ViewSource {
    const char* address;
    const char* source;
    HFONT font;
};

// The parser's CRs are not part of the page: the file gets the source as it came.
bool write_source(const char* path, const char* source) {
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    bool ok = true;
    for (const char* p = source ? source : ""; *p; p++)
        if (*p != '\r' && fputc(*p, file) == EOF) ok = false;
    return fclose(file) == 0 && ok;
}

INT_PTR CALLBACK view_source_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ViewSource* v = param_of<ViewSource>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        v = keep_param<ViewSource>(dialog, lParam);
        HDC dc = GetDC(dialog);
        int height = -(9 * GetDeviceCaps(dc, LOGPIXELSY) / 72);
        ReleaseDC(dialog, dc);
        v->font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
        HWND field = GetDlgItem(dialog, VS_SOURCE);
        if (v->font) SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(v->font), FALSE);
        SetDlgItemTextA(dialog, VS_ADDRESS, v->address ? v->address : "");
        const char* text = v->source ? v->source : "";
        if (gIsWin32s && strlen(text) > 32767) text = "The source for this document is too long to be viewed.";
        SendMessageA(field, EM_LIMITTEXT, 0, 0);
        SetWindowTextA(field, text);
        SetFocus(field);
        SendMessageA(field, EM_SETSEL, 0, 0);
        return FALSE;
    }
    case WM_DESTROY:
        if (v && v->font) DeleteObject(v->font);
        if (v) v->font = nullptr;
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case VS_SAVE: {
            char name[261] = "";
            if (DlgSaveAs_Run(dialog, nullptr, name, SAVEAS_HTML, "Save HTML") < 0) return TRUE;
            if (!write_source(name, v->source)) ERR_Report(MESSAGE_CANNOT_SAVE, name, nullptr);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}

// ---- Link colour.

const COLORREF kLinkColors[LC_COUNT] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

struct LinkColor {
    COLORREF given;
    int selected;   // 0-15
};

INT_PTR CALLBACK link_color_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    LinkColor* c = param_of<LinkColor>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        c = keep_param<LinkColor>(dialog, lParam);
        c->selected = 0;
        for (int i = 0; i < LC_COUNT; i++)
            if (kLinkColors[i] == c->given) {
                c->selected = i;
                break;
            }
        for (int i = 0; i < LC_COUNT; i++)
            SetWindowPos(GetDlgItem(dialog, LC_FIRST + i), nullptr, 0, 0, 16, 16, SWP_NOMOVE | SWP_NOZORDER);
        SetFocus(GetDlgItem(dialog, LC_FIRST + c->selected));
        return FALSE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        int i = static_cast<int>(d->CtlID) - LC_FIRST;
        if (i < 0 || i >= LC_COUNT) return FALSE;
        RECT r = d->rcItem;
        FillRect(d->hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (d->itemState & ODS_FOCUS) FrameRect(d->hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -2, -2);
        HBRUSH fill = CreateSolidBrush(kLinkColors[i]);
        FillRect(d->hDC, &r, fill);
        DeleteObject(fill);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id >= LC_FIRST && id < LC_FIRST + LC_COUNT) {
            c->selected = id - LC_FIRST;
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

// ---- Viewers and Document Type Viewer: shown, never changed.

const ViewerRecord* viewer_named(const char* description) {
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
    EnableWindow(GetDlgItem(dialog, VW_DELETE), FALSE);
    EnableWindow(GetDlgItem(dialog, VW_EDIT), FALSE);
}

ViewerRecord* selected_viewer(HWND dialog) {
    HWND list = GetDlgItem(dialog, VW_LIST);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return nullptr;
    char text[64] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, at, 0) >= (LRESULT)sizeof text) return nullptr;
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(text));
    return const_cast<ViewerRecord*>(viewer_named(text));
}

INT_PTR CALLBACK viewers_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        fill_viewers(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case VW_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const ViewerRecord* v = selected_viewer(dialog);
                SetDlgItemTextA(dialog, VW_COMMAND, v ? v->command : "");
                EnableWindow(GetDlgItem(dialog, VW_DELETE), TRUE);
                EnableWindow(GetDlgItem(dialog, VW_EDIT), TRUE);
            } else if (HIWORD(wParam) == LBN_DBLCLK) {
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
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

struct ViewerEdit {
    ViewerRecord* record;
    ViewerRecord copy;
};

INT_PTR CALLBACK viewer_edit_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ViewerEdit* e = param_of<ViewerEdit>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        e = keep_param<ViewerEdit>(dialog, lParam);
        SetDlgItemTextA(dialog, VE_DESCRIPTION, e->copy.description);
        SetDlgItemTextA(dialog, VE_MIME, e->copy.mimeType ? HTAtom_string(e->copy.mimeType) : "");
        SetDlgItemTextA(dialog, VE_SUFFIXES, e->copy.suffixes);
        SetDlgItemTextA(dialog, VE_COMMAND, e->copy.command);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            *e->record = e->copy;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case VE_BROWSE:
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// ---- The settings dialogs, on a copy of the settings.

struct Settings {
    Preferences copy;
    std::string shownTemp;    // Temporary Files: the text shown at start
    std::string shownHome;    // Preferences: the computed home page shown at start
};

void fill_sheets(HWND dialog, int id, const char* current) {
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int32_t count = gStyleSheets ? Hash_Count(gStyleSheets) : 0;
    for (int32_t i = 0; i < count; i++) {
        const char* name = nullptr;
        if (Hash_GetAt(gStyleSheets, i, &name, nullptr, nullptr) != 0 || !name || strncmp(name, "__", 2) == 0) continue;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (strcmp(name, current) == 0) SendMessageA(list, LB_SETCURSEL, at, 0);
    }
}

void read_sheet(HWND dialog, int id, Preferences* p) {
    HWND list = GetDlgItem(dialog, id);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR) return;
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, at, 0);
    if (length < 0 || length >= (LRESULT)sizeof p->defaultStyleSheet) return;
    SendMessageA(list, LB_GETTEXT, at, reinterpret_cast<LPARAM>(p->defaultStyleSheet));
}

void set_underline(Preferences* p, bool on) {
    p->linkFontBits = on ? (p->linkFontBits | PREFS_LINK_UNDERLINE) : (p->linkFontBits & ~PREFS_LINK_UNDERLINE);
}

// After OK in Styles and Preferences: the new sheet for every cached document, and
// every window shows the change.
void apply_styles(const char* oldSheet) {
    bool changed = strcmp(oldSheet, gPrefs.defaultStyleSheet) != 0;
    for (BrowserWindow* w = gWindowList; w; w = w->next) {
        if (changed) {
            StyleSheet* sheet = StyleSheet_Find(gPrefs.defaultStyleSheet);
            int32_t count = Hash_Count(&w->documentCache);
            for (int32_t i = 0; i < count; i++) {
                HashData data = 0;
                if (Hash_GetAt(&w->documentCache, i, nullptr, nullptr, &data) != 0 || !data) continue;
                Document* d = reinterpret_cast<Document*>(data);
                d->styleSheet = sheet;
                d->needsRelayout = 1;
            }
        }
        if (w->window) InvalidateRect(w->window, nullptr, TRUE);
    }
    BHBar_SetText("");
    if (gCurrentWindow) TBar_Refresh(gCurrentWindow);
}

void store(Preferences* target, const Settings& s) {
    *target = s.copy;
    Prefs_Write(target);
}

INT_PTR CALLBACK styles_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Settings* s = param_of<Settings>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        s = keep_param<Settings>(dialog, lParam);
        check(dialog, ST_UNDERLINE, s->copy.linkFontBits & PREFS_LINK_UNDERLINE);
        fill_sheets(dialog, ST_LIST, s->copy.defaultStyleSheet);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            read_sheet(dialog, ST_LIST, &s->copy);
            set_underline(&s->copy, checked(dialog, ST_UNDERLINE));
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK temp_files_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Settings* s = param_of<Settings>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        s = keep_param<Settings>(dialog, lParam);
        char shown[264] = "";
        Prefs_GetTempDir(&s->copy, sizeof shown, shown);
        Path_AddBackslash(shown, sizeof shown);
        s->shownTemp = shown;
        SendDlgItemMessageA(dialog, TF_DIRECTORY, EM_LIMITTEXT, TEMPDIR_FIELD - 1, 0);
        SetDlgItemTextA(dialog, TF_DIRECTORY, shown);
        check(dialog, TF_PROMPT, !s->copy.useTemporaryFiles);
        check(dialog, TF_DELETE, s->copy.deleteTempFilesOnExit);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            s->copy.useTemporaryFiles = !checked(dialog, TF_PROMPT);
            s->copy.deleteTempFilesOnExit = checked(dialog, TF_DELETE);
            std::string typed = read_text(dialog, TF_DIRECTORY, TEMPDIR_FIELD - 1);
            char setting[sizeof s->copy.tempDirectory];
            if (TempDir_Check(s->shownTemp.c_str(), typed.c_str(), directory_exists, setting, sizeof setting) ==
                TEMPDIR_INVALID)
                Present_MessageBox(dialog, "The specified directory is not valid.  Reverting to previous setting.",
                                   gProductName, MB_OK | MB_ICONINFORMATION);
            else
                copy_cut(s->copy.tempDirectory, sizeof s->copy.tempDirectory, setting);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case TF_BROWSE: {
            std::string typed = read_text(dialog, TF_DIRECTORY, TEMPDIR_FIELD - 1);
            char path[264];
            copy_cut(path, sizeof path, TempDir_BrowseStart(s->shownTemp.c_str(), typed.c_str(), directory_exists));
            DlgSelectDirectory(dialog, path);
            Path_AddBackslash(path, sizeof path);
            SetDlgItemTextA(dialog, TF_DIRECTORY, path);
            return TRUE;
        }
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK history_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Settings* s = param_of<Settings>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        s = keep_param<Settings>(dialog, lParam);
        SetDlgItemTextA(dialog, HS_EXPIRE, std::to_string(s->copy.historyExpireDays).c_str());
        SetDlgItemTextA(dialog, HS_VISITED, std::to_string(s->copy.visitedHorizonDays).c_str());
        check(dialog, HS_SAVE, s->copy.saveSessionHistoryOnExit);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            s->copy.historyExpireDays = atoi(read_text(dialog, HS_EXPIRE, 62).c_str());
            s->copy.visitedHorizonDays = atoi(read_text(dialog, HS_VISITED, 62).c_str());
            s->copy.saveSessionHistoryOnExit = checked(dialog, HS_SAVE);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK prefs_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Settings* s = param_of<Settings>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        s = keep_param<Settings>(dialog, lParam);
        check(dialog, PF_IMAGES, s->copy.displayInlineImages);
        check(dialog, PF_UNDERLINE, s->copy.linkFontBits & PREFS_LINK_UNDERLINE);
        char host[PROXY_HOST_FIELD], port[PROXY_PORT_FIELD];
        Proxy_Split(s->copy.proxyServer, host, port);
        SendDlgItemMessageA(dialog, PF_HOME, EM_LIMITTEXT, 1024, 0);
        SendDlgItemMessageA(dialog, PF_HOST, EM_LIMITTEXT, PROXY_HOST_FIELD - 1, 0);
        SendDlgItemMessageA(dialog, PF_PORT, EM_LIMITTEXT, PROXY_PORT_FIELD - 1, 0);
        SetDlgItemTextA(dialog, PF_HOST, host);
        SetDlgItemTextA(dialog, PF_PORT, port);
        // The computed address is what the dialog shows; the raw setting stays unless edited.
        char home[1025] = "";
        Prefs_GetHomePageURL(home, sizeof home);
        s->shownHome = home;
        SetDlgItemTextA(dialog, PF_HOME, home);
        fill_sheets(dialog, PF_SHEET, s->copy.defaultStyleSheet);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case PF_LINK:
            s->copy.linkColor = DlgLinkColor_Run(dialog, s->copy.linkColor);
            return TRUE;
        case PF_VISITED:
            s->copy.visitedLinkColor = DlgLinkColor_Run(dialog, s->copy.visitedLinkColor);
            return TRUE;
        case IDOK: {
            read_sheet(dialog, PF_SHEET, &s->copy);
            s->copy.displayInlineImages = checked(dialog, PF_IMAGES);
            set_underline(&s->copy, checked(dialog, PF_UNDERLINE));
            Proxy_Compose(read_text(dialog, PF_HOST, PROXY_HOST_FIELD - 2).c_str(),
                          read_text(dialog, PF_PORT, PROXY_PORT_FIELD - 2).c_str(), s->copy.proxyServer,
                          sizeof s->copy.proxyServer);
            std::string home = read_text(dialog, PF_HOME, 1023);
            if (home != s->shownHome) copy_cut(s->copy.homePage, sizeof s->copy.homePage, home);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// ---- Authentication.

struct Auth {
    const char* message;
    char** user;
    char** password;
};

char* new_text(const std::string& text) {
    char* copy = static_cast<char*>(HT_Malloc(text.size() + 1));
    if (copy) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void wipe(std::string& text) {
    volatile char* p = &text[0];
    for (size_t i = 0; i < text.size(); i++) p[i] = 0;
}

INT_PTR CALLBACK auth_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Auth* a = param_of<Auth>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        a = keep_param<Auth>(dialog, lParam);
        SetDlgItemTextA(dialog, AU_MESSAGE, a->message ? a->message : "");
        SendDlgItemMessageA(dialog, AU_USER, EM_LIMITTEXT, 255, 0);
        SendDlgItemMessageA(dialog, AU_PASSWORD, EM_LIMITTEXT, 255, 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            std::string user = read_text(dialog, AU_USER, 255), password = read_text(dialog, AU_PASSWORD, 255);
            *a->user = new_text(user);
            *a->password = new_text(password);
            wipe(password);
            SetDlgItemTextA(dialog, AU_PASSWORD, "");
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// ---- Find.

struct FindState {
    char text[FIND_TEXT_SIZE];
    int matchCase;
    int fromTop;
};

INT_PTR CALLBACK find_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FindState* f = param_of<FindState>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        f = keep_param<FindState>(dialog, lParam);
        SendDlgItemMessageA(dialog, FD_TEXT, EM_LIMITTEXT, FIND_TEXT_SIZE - 1, 0);
        SetDlgItemTextA(dialog, FD_TEXT, f->text);
        check(dialog, FD_CASE, f->matchCase);
        check(dialog, FD_TOP, true);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            copy_cut(f->text, sizeof f->text, read_text(dialog, FD_TEXT, FIND_TEXT_SIZE - 1));
            f->matchCase = checked(dialog, FD_CASE);
            f->fromTop = checked(dialog, FD_TOP);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void frame_user_password(const char* prompt, char** user, char** password) {
    DlgAuth_Run(gFrameWindow, prompt, user, password);
}

int frame_save_as(void* owner, const char* directory, char* name, int filterSet, const char* title) {
    return DlgSaveAs_Run(owner ? static_cast<HWND>(owner) : gFrameWindow, directory, name, filterSet, title);
}

// The remembered save-as directory and filter, shared by every filter set.
char gSaveDirectory[MAX_PATH] = "";
DWORD gSaveFilter = 1;

}  // namespace

void DlgTechSupport_Run(HWND owner) {
    run(DLG_TECH_SUPPORT, "Technical Support System Information", owner, support_proc, nullptr);
}

void DlgViewSource_Run(HWND owner, const char* address, const char* source) {
    Progress_EndWorking();
    ViewSource v = {address, source, nullptr};
    run(DLG_VIEW_SOURCE, "View Source", owner, view_source_proc, &v);
}

int DlgSaveAs_Run(HWND owner, const char* directory, char* name, int filterSet, const char* title) {
    static const char* const kFilters[] = {
        "HTML files (*.htm)\0*.htm\0",
        "All Files (*.*)\0*.*\0",
        "HTML (*.htm)\0*.htm\0Plain Text (*.txt)\0*.txt\0",
    };
    if (directory) copy_cut(gSaveDirectory, sizeof gSaveDirectory, directory);
    else if (!gSaveDirectory[0]) Prefs_GetTempDir(&gPrefs, sizeof gSaveDirectory, gSaveDirectory);
    const char* filter = filterSet >= 1 && filterSet <= 3 ? kFilters[filterSet - 1] : kFilters[0];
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
    char name[261] = "not.txt";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.hInstance = instance();
    ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrInitialDir = path;
    ofn.lpstrTitle = "Select Directory";
    ofn.Flags = OFN_ENABLETEMPLATE | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    ofn.lpTemplateName = MAKEINTRESOURCEA(DLG_SELECT_DIRECTORY);
    if (!CommonDialog_Show(kOpenFileDialog, &ofn)) return;
    std::string directory = directory_of(name);
    memcpy(path, directory.c_str(), directory.size() + 1);
}

COLORREF DlgLinkColor_Run(HWND owner, COLORREF color) {
    LinkColor c = {color, 0};
    if (run(DLG_LINK_COLOR, "Link Color", owner, link_color_proc, &c) != IDOK) return color;
    return kLinkColors[c.selected];
}

void DlgViewers_Run(HWND owner) { run(DLG_VIEWERS, "Viewers", owner, viewers_proc, nullptr); }

int DlgViewerEdit_Run(HWND owner, ViewerRecord* viewer) {
    ViewerEdit e = {viewer, *viewer};
    return run(DLG_VIEWER_EDIT, "Document Type Viewer", owner, viewer_edit_proc, &e) == 1 ? 1 : 0;
}

void DlgStyles_Run(HWND owner, Preferences* prefs) {
    Settings s{*prefs, "", ""};
    if (run(DLG_STYLES, "Styles", owner, styles_proc, &s) != IDOK) return;
    std::string old = prefs->defaultStyleSheet;
    store(prefs, s);
    apply_styles(old.c_str());
}

void DlgTempFiles_Run(HWND owner, Preferences* prefs) {
    Settings s{*prefs, "", ""};
    if (run(DLG_TEMP_FILES, "Temporary Files", owner, temp_files_proc, &s) == IDOK) store(prefs, s);
}

void DlgHistSettings_Run(HWND owner, Preferences* prefs) {
    Settings s{*prefs, "", ""};
    if (run(DLG_HISTORY, "History Settings", owner, history_proc, &s) == IDOK) store(prefs, s);
}

void DlgPrefs_Run(HWND owner, Preferences* prefs) {
    Settings s{*prefs, "", ""};
    if (run(DLG_PREFS, "Preferences", owner, prefs_proc, &s) != IDOK) return;
    std::string old = prefs->defaultStyleSheet;
    store(prefs, s);
    apply_styles(old.c_str());
}

void DlgAuth_Run(HWND owner, const char* message, char** user, char** password) {
    Auth a = {message, user, password};
    run(DLG_AUTH, "Authentication", owner, auth_proc, &a);
}

int DlgFind_Run(BrowserWindow* window) {
    FindState f = {};
    copy_cut(f.text, sizeof f.text, gFindText);
    f.matchCase = gFindMatchCase;
    HWND owner = window && window->window ? window->window : gFrameWindow;
    if (run(DLG_FIND, "Find", owner, find_proc, &f) != IDOK) return 0;
    copy_cut(gFindText, sizeof gFindText, f.text);
    gFindMatchCase = f.matchCase;
    Document* d = window ? window->currentDocument : nullptr;
    if (!d) return 0;
    const int32_t saved[5] = {d->selStartElement, d->selStartOffset, d->selEndElement, d->selEndOffset,
                              d->selForward};
    if (f.fromTop) {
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
    AlertPresenter presenter = Alert_CurrentPresenter();
    presenter.userPassword = frame_user_password;
    Alert_SetPresenter(presenter);
    HTFWriter_setSaveAsAsker(frame_save_as);
}
