// The command-line server: the launcher's requests on "termela.exe"/"SendName" open
// sessions, and at start the launcher's own service hears that the program is up.
#include <windows.h>
#include <ddeml.h>
#include <string.h>

#include "DdeRequest.h"
#include "SessionArrays.h"
#include "ShellState.h"
#include "platform/win16/Win16.h"
#include "platform/win32/Presenter.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/shell/include/SessionRecord.h"
#include "TermelaWindows.h"

namespace {
DWORD DdeInstance = 0;
HSZ DdeServiceHandle = nullptr, DdeTopicHandle = nullptr;

// At most 80 characters of a string handle against a name, as written.
bool StringIs(HSZ handle, const char* name) {
    char text[81] = "";
    DdeQueryStringA(DdeInstance, handle, text, sizeof text, CP_WINANSI);
    return strcmp(text, name) == 0;
}
}  // namespace

HDDEDATA CALLBACK DDECALLBACK(UINT type, UINT, HCONV, HSZ topic, HSZ item, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    switch (type) {
    case XTYP_CONNECT:
        // For a connect the second string is the service.
        return reinterpret_cast<HDDEDATA>(
            static_cast<ULONG_PTR>(StringIs(item, "termela.exe") && StringIs(topic, "SendName")));
    case XTYP_REQUEST: {
        char text[DDE_ITEM_SIZE] = "";
        DdeQueryStringA(DdeInstance, item, text, sizeof text, CP_WINANSI);
        if (text[0] == '\0')
            return nullptr;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DDE_ITEM_SIZE);
        char* bytes = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
        if (bytes == nullptr) {
            if (block)
                GlobalFree(block);
            return nullptr;
        }
        memcpy(bytes, text, strlen(text));
        GlobalUnlock(block);
        // While the program shuts down the main window is gone: the request is dropped.
        if (!PostMessageA(Win.MainWindow, TNM_DDEOPEN, 0, reinterpret_cast<LPARAM>(block)))
            GlobalFree(block);
        return nullptr;   // no data goes back
    }
    }
    return nullptr;
}

void DdeStart() {
    const DWORD flags = CBF_FAIL_EXECUTES | CBF_FAIL_POKES | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS;
    DdeInstance = 0;
    if (DdeInitializeA(&DdeInstance, DDECALLBACK, flags, 0) != DMLERR_NO_ERROR) {
        DdeInstance = 0;
        Present_MessageBox(Win.MainWindow, "Could Not initialize command line server!", "Telnet",
                           MB_OK | MB_ICONEXCLAMATION);
    }
}

void DdeRegisterName() {
    if (DdeInstance == 0)
        return;
    DdeServiceHandle = DdeCreateStringHandleA(DdeInstance, "termela.exe", CP_WINANSI);
    DdeTopicHandle = DdeCreateStringHandleA(DdeInstance, "SendName", CP_WINANSI);
    DdeNameService(DdeInstance, DdeServiceHandle, nullptr, DNS_REGISTER);
}

void DdeAnnounce() {
    if (DdeInstance == 0)
        return;
    HSZ service = DdeCreateStringHandleA(DdeInstance, "morrowix.exe", CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(DdeInstance, "TermelaReady", CP_WINANSI);
    // The conversation stays open until DdeUninitialize: the launcher sees us up meanwhile.
    DdeConnect(DdeInstance, service, topic, nullptr);
    DdeFreeStringHandle(DdeInstance, service);
    DdeFreeStringHandle(DdeInstance, topic);
}

void DdeEnd() {
    if (DdeInstance == 0 || DdeServiceHandle == nullptr)
        return;
    DdeNameService(DdeInstance, DdeServiceHandle, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(DdeInstance, DdeServiceHandle);
    DdeFreeStringHandle(DdeInstance, DdeTopicHandle);
    DdeServiceHandle = DdeTopicHandle = nullptr;
}

void DdeFinish() {
    if (DdeInstance != 0)
        DdeUninitialize(DdeInstance);
    DdeInstance = 0;
}

void DdeOpenSession(HGLOBAL block) {
    const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (text == nullptr)
        return;
    DdeItem item;
    const bool taken = ParseDdeItem(text, item);
    GlobalUnlock(block);
    GlobalFree(block);
    // An item without a host, or with a port that is no 1-4 digit number, is dropped.
    if (taken) {
        strcpy(Shell.DialogMode, "Open");
        const int slot = Shell.OpenSessionCount < SESSION_COUNT ? FindFreeSessionSlot() : -1;
        if (slot >= 0) {
            Shell.OpeningSlot = static_cast<int16_t>(slot);
            PrepareDdeSession(LiveSessions[slot], item, slot);
            // Reserved until the session window goes, or 390 finds no window to make:
            // a second request queued meanwhile must take another slot.
            SlotInUse[slot] = 1;
            PostMessageA(Win.MainWindow, WM_COMMAND, Win16_CommandWParam(390, 0), slot + 1);
        } else {
            ErrorBox(ToTnWindow(Win.MainWindow), 308);
            SetStatusText("Tried to open more than 8 sessions.     ");
        }
    }
}
