// formdrive: the shell's frame with one document window on a page, and a form filled in
// and sent from inside, step after step from the command line, as the document window's
// buttons will send it. Boxes are printed ("box: TEXT", on stderr), not shown.
//
//   formdrive ADDRESS STEP...   NAME is a control's element name
//     controls                 a "control:" line for each control window of the page:
//                              name, class, style, id, user data, index, width, height,
//                              visible, and the average width, height and caption extent
//                              of its own DC
//     set NAME TEXT            WM_SETTEXT (%XX in TEXT: that byte)
//     check NAME VALUE 0|1     BM_SETCHECK of the control so named with that value
//     select NAME N            CB_SETCURSEL or LB_SETCURSEL
//     mark NAME N 0|1          LB_SETSEL of a multiple list
//     submit NAME [DX DY]      Form_Submit pressing NAME (an image button at DX, DY from
//                              its top left corner; "border:" its image border)
//     reset NAME               Form_Reset
//     isindex TEXT             the ISINDEX field set and its Enter (Form_SubmitIsIndex)
//     open ADDRESS             loads it in the window
//   Each load ends with "loaded: ADDRESS". Exit 1 when a step fails.
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ShellClasses.h"
#include "browser/document/include/Form.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/ControlWindow.h"
#include "browser/shell/include/App.h"
#include "browser/shell/include/Frame.h"
#include "generic/shared/HTProgress.h"
#include "tests/browser/document/ToolSetup.h"
#include "tests/browser/shell/ShellFixture.h"

namespace {

BrowserWindow* gWindow = nullptr;

int Fail(const std::string& why) {
    printf("FAIL %s\n", why.c_str());
    fflush(stdout);
    return 1;
}

// What is queued, painting and placing the controls among it.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

std::string Text(const Document* d, int32_t offset, int32_t length) {
    return offset >= 0 && length > 0 ? std::string(d->pool + offset, length) : std::string();
}

// %XX as its byte: texts in any code page through a command line.
std::string Unescaped(const char* text) {
    std::string out;
    for (const char* p = text; *p; p++) {
        if (p[0] == '%' && isxdigit(static_cast<unsigned char>(p[1])) && isxdigit(static_cast<unsigned char>(p[2]))) {
            out.push_back(static_cast<char>(strtol(std::string(p + 1, 2).c_str(), nullptr, 16)));
            p += 2;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

// The control element of that name (and, when given, that text), -1 when none.
int32_t Named(const char* name, const char* value = nullptr) {
    const Document* d = gWindow->currentDocument;
    for (int32_t i = 0; d && i < d->elementCount; i++) {
        const Element& e = d->elements[i];
        if (!e.control || Text(d, e.nameOffset, e.nameLength) != name) continue;
        if (!value || Text(d, e.textOffset, e.textLength) == value) return i;
    }
    return -1;
}

HWND WindowOf(int32_t element) {
    return element >= 0 ? gWindow->currentDocument->elements[element].control->window : nullptr;
}

void Loaded() {
    Pump();
    const Document* d = gWindow->currentDocument;
    printf("loaded: %s\n", d && d->anchor && d->anchor->address ? d->anchor->address : "");
}

void PrintControls() {
    const Document* d = gWindow->currentDocument;
    for (int32_t i = 0; d && i < d->elementCount; i++) {
        const Element& e = d->elements[i];
        HWND control = e.control ? e.control->window : nullptr;
        if (!control) continue;
        char className[32] = "";
        GetClassNameA(control, className, sizeof className);
        RECT box;
        GetWindowRect(control, &box);
        char caption[256] = "";
        GetWindowTextA(control, caption, sizeof caption);
        ControlMetrics m = ControlWindow_Metrics(control, caption);
        printf("control: %s %s %08lx %d %ld %ld %ld %ld %d %ld %ld %ld %ld\n", Text(d, e.nameOffset, e.nameLength).c_str(),
               className, static_cast<unsigned long>(GetWindowLongA(control, GWL_STYLE)), GetDlgCtrlID(control),
               static_cast<long>(GetWindowLongPtrA(control, GWLP_USERDATA)), static_cast<long>(i),
               static_cast<long>(box.right - box.left), static_cast<long>(box.bottom - box.top),
               IsWindowVisible(control) ? 1 : 0, static_cast<long>(m.averageWidth), static_cast<long>(m.height),
               static_cast<long>(m.label.cx), static_cast<long>(m.label.cy));
    }
}

// Runs the steps from argv[next]; 0, or 1 at the first that fails.
int RunSteps(int argc, char** argv, int next) {
    auto has = [&](int n) { return next + n < argc; };
    while (next < argc) {
        std::string step = argv[next];
        if (step == "controls") {
            PrintControls();
            next += 1;
        } else if (step == "set" && has(2)) {
            HWND control = WindowOf(Named(argv[next + 1]));
            if (!control) return Fail("no field " + std::string(argv[next + 1]));
            std::string text = Unescaped(argv[next + 2]);
            SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            next += 3;
        } else if (step == "check" && has(3)) {
            HWND control = WindowOf(Named(argv[next + 1], argv[next + 2]));
            if (!control) return Fail("no button " + std::string(argv[next + 1]) + "=" + argv[next + 2]);
            SendMessageA(control, BM_SETCHECK, atoi(argv[next + 3]) ? BST_CHECKED : BST_UNCHECKED, 0);
            next += 4;
        } else if (step == "select" && has(2)) {
            HWND control = WindowOf(Named(argv[next + 1]));
            if (!control) return Fail("no list " + std::string(argv[next + 1]));
            char className[32] = "";
            GetClassNameA(control, className, sizeof className);
            bool combo = _stricmp(className, "ComboBox") == 0;
            SendMessageA(control, combo ? CB_SETCURSEL : LB_SETCURSEL, atoi(argv[next + 2]), 0);
            next += 3;
        } else if (step == "mark" && has(3)) {
            HWND control = WindowOf(Named(argv[next + 1]));
            if (!control) return Fail("no list " + std::string(argv[next + 1]));
            SendMessageA(control, LB_SETSEL, atoi(argv[next + 3]) ? TRUE : FALSE, atoi(argv[next + 2]));
            next += 4;
        } else if (step == "submit" && has(1)) {
            int32_t element = Named(argv[next + 1]);
            if (element < 0) return Fail("no button " + std::string(argv[next + 1]));
            if (has(3) && strspn(argv[next + 2], "-0123456789") == strlen(argv[next + 2])) {
                const Element& e = gWindow->currentDocument->elements[element];
                const StyleSheet* sheet = gWindow->currentDocument->styleSheet;
                POINT at = {e.left + atoi(argv[next + 2]), e.top + atoi(argv[next + 3])};
                printf("border: %ld\n", static_cast<long>(sheet ? sheet->imageBorder : 0));
                Form_Submit(gWindow, element, &at);
                next += 4;
            } else {
                Form_Submit(gWindow, element, nullptr);
                next += 2;
            }
            Loaded();
        } else if (step == "reset" && has(1)) {
            int32_t element = Named(argv[next + 1]);
            if (element < 0) return Fail("no button " + std::string(argv[next + 1]));
            Form_Reset(gWindow, element);
            next += 2;
        } else if (step == "isindex" && has(1)) {
            int32_t element = Named("isindex");
            if (element < 0 || !WindowOf(element)) return Fail("no ISINDEX field");
            SendMessageA(WindowOf(element), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[next + 1]));
            Form_SubmitIsIndex(gWindow, element);
            next += 2;
            Loaded();
        } else if (step == "open" && has(1)) {
            BrowserWindow_LoadURL(gWindow, argv[next + 1], 1, 0, 0, 0);
            next += 2;
            Loaded();
        } else {
            return Fail("bad step " + step);
        }
        fflush(stdout);
        fflush(stderr);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: formdrive ADDRESS STEP...\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IONBF, 0);
    setvbuf(stderr, nullptr, _IONBF, 0);
    Tool_UseDefaultSettings();
    gBorderHeight = GetSystemMetrics(SM_CYBORDER);
    gSmallScreen = GetSystemMetrics(SM_CXFULLSCREEN) <= 800;
    if (ShellFixture_Start(1) != 0) {
        fprintf(stderr, "formdrive: no WinSock\n");
        return 2;
    }
    Tool_AlertsToStderr();
    int result = 1;
    if (ShellHost_RegisterClasses() && Frame_Create()) {
        ShowWindow(gFrameWindow, SW_SHOWNORMAL);
        UpdateWindow(gFrameWindow);
        if (BrowserWindow_OpenNew(argv[1]) == 0 && gWindowList) {
            gWindow = gWindowList;
            Loaded();
            result = RunSteps(argc, argv, 2);
        } else {
            result = Fail(std::string("cannot open ") + argv[1]);
        }
        SendMessageA(gFrameWindow, WM_CLOSE, 0, 0);
        Pump();
    }
    ShellFixture_Stop();
    App_RunExitCallbacks();
    return result;
}
