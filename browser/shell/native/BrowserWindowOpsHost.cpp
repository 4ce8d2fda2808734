// No screen windows natively: the calls are recorded for the tests.
#include <stdio.h>

#include "BrowserWindowOps.h"

namespace {

// Turns window operations into lines of text in one shared list that a test can read back, so
// navigation runs without a screen; isActiveMaximized is the exception, as it answers 0 and leaves
// no line.
std::string handle(HWND window) {
    char text[32];
    snprintf(text, sizeof text, "%p", static_cast<void*>(window));
    return text;
}

void record(const std::string& text) { BrowserWindowOps_Recorded().push_back(text); }

}  // namespace

std::vector<std::string>& BrowserWindowOps_Recorded(void) {
    // Made on the first call and handed out by reference, so a caller that clears it empties the
    // list that record() appends to.
    static std::vector<std::string> calls;
    return calls;
}

BrowserWindowOps BrowserWindow_SystemOps(void) {
    BrowserWindowOps ops;
    ops.setTitle = [](HWND window, const char* text) { record("title " + handle(window) + " " + (text ? text : "")); };
    ops.close = [](HWND window) { record("close " + handle(window)); };
    ops.destroy = [](HWND window) { record("destroy " + handle(window)); };
    ops.showMDIClient = [](int show) { record(show ? "show client" : "hide client"); };
    ops.isActiveMaximized = [](HWND) { return 0; };
    ops.mdiNext = [] { record("mdi next"); };
    return ops;
}
