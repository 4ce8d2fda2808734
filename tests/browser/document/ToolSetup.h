// What the engine's tools (docdump, docview) set up as the program's start would:
// settings of a machine without a brovia.ini, boxes written to stderr, a window
// record's three requests; and a page loaded into that record as a fetch loads one.
#ifndef TOOLSETUP_H
#define TOOLSETUP_H

#include <stdio.h>
#include <string.h>

#include <string>

#include "browser/document/include/Document.h"
#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/Preferences.h"
#include "generic/shared/HTAlert.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTProgress.h"
#include "platform/profile/PrivateProfile.h"

namespace tool_setup {

inline uint32_t default_string(const char*, const char*, const char* fallback, char* out, uint32_t size, const char*) {
    if (!out || size == 0) return 0;
    snprintf(out, size, "%s", fallback ? fallback : "");
    return static_cast<uint32_t>(strlen(out));
}
inline uint32_t default_int(const char*, const char*, int fallback, const char*) {
    return static_cast<uint32_t>(fallback);
}
inline int no_write(const char*, const char*, const char*, const char*) { return 1; }
inline uint32_t empty_section(const char*, char* out, uint32_t size, const char*) {
    if (out && size >= 2) out[0] = out[1] = '\0';
    return 0;
}

inline void warning_line(const char* text, const char*) { fprintf(stderr, "box: %s\n", text); }
inline int error_line(const char* text, const char*) {
    fprintf(stderr, "error box: %s\n", text);
    return 1;
}
inline int answer_no(const char*, const char*) { return 0; }
inline void cancel_login(const char*, char**, char**) {}
inline void no_beep(unsigned int) {}

inline HTLoadRequest* window_request(const char* output) {
    HTLoadRequest* request = HTLoadRequest_new();
    if (!request) return nullptr;
    HTConversions_setup(request->conversions);
    request->outputFormat = HTAtom_intern(output);
    return request;
}

}  // namespace tool_setup

// Every key its default.
inline void Tool_UseDefaultSettings() {
    Prefs_SetDefaults(&gPrefs);
    ProfileStore defaults = {tool_setup::default_string, tool_setup::default_int, tool_setup::no_write,
                             tool_setup::empty_section};
    Profile_SetStore(defaults);
}

// Boxes go to stderr: a load's failure is part of what a tool shows, and a box would
// wait for a click under Wine.
inline void Tool_AlertsToStderr() {
    AlertPresenter lines = {tool_setup::warning_line, tool_setup::error_line, tool_setup::answer_no,
                            tool_setup::cancel_login, tool_setup::no_beep};
    Alert_SetPresenter(lines);
}

// The present, post and image requests made as a window's are; 1 when all three are.
inline int Tool_MakeWindowRequests(BrowserWindow* window) {
    window->presentRequest = tool_setup::window_request("www/present");
    window->postRequest = tool_setup::window_request("www/present");
    window->imageRequest = tool_setup::window_request("www/inline_image");
    if (window->postRequest) {
        window->postRequest->method = METHOD_POST;
        window->postRequest->postType = HTAtom_intern("application/x-www-form-urlencoded");
    }
    return window->presentRequest && window->postRequest && window->imageRequest;
}

// The page loaded into the window record with the load globals set around the load,
// as a window's fetch sets them: one request, or with moves followed; none when it
// gives no document. The document owns the source buffer it was built with.
inline Document* Tool_LoadPage(BrowserWindow* window, const std::string& address, bool followMoves) {
    HTLoad_setLoadingAddress(address.c_str());
    gLoadingAnchor = HTAnchor_document(HTAnchor_forAddress(address.c_str()));
    gLoadingWindow = window;
    gSourceBuffer = ByteBuffer_New();
    gLoadedDocument = nullptr;
    gInterrupted = 0;
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 1, "Loading", window);
    if (followMoves) {
        HTLoad_address(address.c_str(), window->presentRequest);
    } else {
        window->presentRequest->anchor = gLoadingAnchor;
        HTLoad_request(window->presentRequest);
    }
    Progress_Pop(previous);
    Document* document = gLoadedDocument;
    if (!document) ByteBuffer_Delete(gSourceBuffer);
    gSourceBuffer = nullptr;
    gLoadingWindow = nullptr;
    gLoadingAnchor = nullptr;
    gLoadedDocument = nullptr;
    HTLoad_setLoadingAddress("");
    return document;
}

#endif
