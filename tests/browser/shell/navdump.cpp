// navdump: one browser window of the shell, started as the program starts it, walks
// the steps of its command line and prints after each what the window shows.
//
//   navdump [--save-to FILE] [--helper COMMAND] STEP...
//
// A step is an address, "back", "forward", "reload", "home", "download=ADDRESS"
// (saved to FILE through the save-as answer), "hotlist-add" (the shown page),
// "add=ADDRESS|TITLE" (%XX escapes decoded; into the hotlist and the global history)
// or "tables" (prints "hotlist TITLE|ADDRESS" and "history ADDRESS|TITLE" lines). --helper is the mail and the telnet
// program ("%s" for the address). After each step:
//   step STEP result R
//   shown ADDRESS-OR-(none) title TITLE history N index I
//   image ADDRESS state S          (each image of the shown page)
// Boxes print as "box: TEXT" when shown, status texts as "status TEXT".
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "browser/shell/BrowserWindowOps.h"
#include "generic/shared/HTAlert.h"
#include "generic/shared/HTProgress.h"
#include "platform/clock/Clock.h"
#include "ShellFixture.h"
#include "tests/browser/document/ToolSetup.h"

namespace {

std::string gTitle = "(none)";
std::string gSaveTo;
std::string gLastStatus;

void print_box(const char* text, const char*) {
    printf("box: %s\n", text);
    fflush(stdout);
}
int print_error(const char* text, const char*) {
    printf("error box: %s\n", text);
    return 1;
}
int answer_no(const char*, const char*) { return 0; }
void no_login(const char*, char**, char**) {}
void no_beep(unsigned int) {}

void print_status(const char* text) {
    if (!text || !*text || gLastStatus == text) return;
    gLastStatus = text;
    printf("status %s\n", text);
}

int save_to(void*, const char*, char* name, int, const char*) {
    if (gSaveTo.empty() || gSaveTo.size() >= FWRITER_NAME_SIZE) return -1;
    memcpy(name, gSaveTo.c_str(), gSaveTo.size() + 1);
    return 1;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void print_table(const char* name, const HashTable* table) {
    for (int32_t i = 0; i < Hash_Count(table); i++) {
        const char* key = nullptr;
        const char* value = nullptr;
        Hash_GetAt(table, i, &key, &value, nullptr);
        printf("%s %s|%s\n", name, key, value ? value : "");
    }
}

int run_step(BrowserWindow* window, const std::string& step) {
    if (step == "back") return BrowserWindow_Back(window);
    if (step == "forward") return BrowserWindow_Forward(window);
    if (step == "reload") return BrowserWindow_Reload(window);
    if (step == "home") return BrowserWindow_Home(window);
    if (step.rfind("download=", 0) == 0) return BrowserWindow_Download(step.c_str() + 9);
    if (step == "hotlist-add") {
        const Document* d = window->currentDocument;
        return d && d->anchor ? Hotlist_Add(HTAnchor_title(d->anchor), d->anchor->address) : -1;
    }
    if (step.rfind("add=", 0) == 0) {
        std::string text = unescape(step.substr(4));
        size_t bar = text.find('|');
        if (bar == std::string::npos) return -1;
        std::string address = text.substr(0, bar), title = text.substr(bar + 1);
        GlobalHistory_Add(address.c_str(), title.c_str(), Clock_Now());
        return Hotlist_Add(title.c_str(), address.c_str());
    }
    if (step == "tables") {
        print_table("hotlist", &gHotlist);
        print_table("history", &gGlobalHistory);
        return 0;
    }
    return BrowserWindow_LoadURL(window, step.c_str(), 1, 0, 0, 0);
}

void print_window(BrowserWindow* window) {
    const Document* d = window->currentDocument;
    printf("shown %s title %s history %d index %d\n", d && d->anchor ? d->anchor->address : "(none)",
           gTitle.c_str(), static_cast<int>(HTList_length(window->history)), static_cast<int>(window->historyIndex));
    for (int32_t i = 0; d && i < d->elementCount; i++) {
        const Element& e = d->elements[i];
        if ((e.type == ELE_IMAGE || e.type == ELE_FORMIMAGE) && e.image)
            printf("image %s state %d\n", e.image->address, static_cast<int>(e.image->state));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    std::string helper;
    for (; first + 1 < argc && strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (strcmp(argv[first], "--save-to") == 0) gSaveTo = argv[first + 1];
        else if (strcmp(argv[first], "--helper") == 0) helper = argv[first + 1];
        else break;
    }
    if (first >= argc || strncmp(argv[first], "--", 2) == 0) {
        fprintf(stderr, "usage: navdump [--save-to FILE] [--helper COMMAND] STEP...\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 4096);
    Tool_UseDefaultSettings();
    snprintf(gPrefs.mailCommand, sizeof gPrefs.mailCommand, "%s", helper.c_str());
    snprintf(gPrefs.telnetCommand, sizeof gPrefs.telnetCommand, "%s", helper.c_str());
    AlertPresenter boxes = {print_box, print_error, answer_no, no_login, no_beep};
    Alert_SetPresenter(boxes);
    BusyDisplay display = {};
    display.setText = print_status;
    Busy_SetDisplay(display);
    if (ShellFixture_Start(1) != 0) {
        fprintf(stderr, "navdump: no WinSock\n");
        return 2;
    }
    HTFWriter_setSaveAsAsker(save_to);
    BrowserWindowOps ops = {};
    ops.setTitle = [](HWND, const char* text) { gTitle = text ? text : ""; };
    ops.destroy = [](HWND) {};
    BrowserWindow_SetOps(ops);
    BrowserWindow* window = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
    if (!window) return 2;
#ifdef _WIN32
    // Layout measures with the window's DC: a hidden window of its own.
    window->window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
#else
    window->window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4e41));
#endif
    HWND screen = window->window;
    for (int i = first; i < argc; i++) {
        int result = run_step(window, argv[i]);
        printf("step %s result %d\n", argv[i], result);
        print_window(window);
        fflush(stdout);
    }
    ShellFixture_Stop();
#ifdef _WIN32
    if (screen) DestroyWindow(screen);
#else
    (void)screen;
#endif
    return 0;
}
