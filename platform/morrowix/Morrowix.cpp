// morrowix, the stand-in of the suite's command-line launcher: "morrowix host [port]"
// asks a running Termela through DDE to open a session to the host.
//   morrowix WORD...                the words, blank-separated, are the item
//   morrowix --async ITEM...        each argument an item, all sent before any answer
//   morrowix --service S --topic T  another service or topic (default termela.exe, SendName)
//   morrowix --serve LOG            the launcher's own service: "morrowix.exe"/"TermelaReady";
//                                   logs "ready", each connect and disconnect; ends after the
//                                   first disconnect (or after two minutes)
// Exit 0, or 1 with "Termela is not running" when the connect is refused.
#include <windows.h>
#include <ddeml.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {
DWORD Instance = 0;
int Pending = 0;
FILE* ServeLog = nullptr;
bool Disconnected = false;

void Log(const char* line) {
    fprintf(ServeLog, "%s\n", line);
    fflush(ServeLog);
}

HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV, HSZ topic, HSZ service, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    switch (type) {
    case XTYP_XACT_COMPLETE:
        --Pending;
        return nullptr;
    case XTYP_CONNECT: {
        char t[81] = "", s[81] = "";
        DdeQueryStringA(Instance, topic, t, sizeof t, CP_WINANSI);
        DdeQueryStringA(Instance, service, s, sizeof s, CP_WINANSI);
        return reinterpret_cast<HDDEDATA>(
            static_cast<ULONG_PTR>(ServeLog && strcmp(t, "TermelaReady") == 0 && strcmp(s, "morrowix.exe") == 0));
    }
    case XTYP_CONNECT_CONFIRM:
        if (ServeLog)
            Log("connect");
        return nullptr;
    case XTYP_DISCONNECT:
        if (ServeLog)
            Log("disconnect");
        Disconnected = true;
        return nullptr;
    }
    return nullptr;
}

int Serve(const char* path) {
    ServeLog = fopen(path, "a");
    if (ServeLog == nullptr) {
        fprintf(stderr, "morrowix: cannot write %s\n", path);
        return 2;
    }
    HSZ service = DdeCreateStringHandleA(Instance, "morrowix.exe", CP_WINANSI);
    DdeNameService(Instance, service, nullptr, DNS_REGISTER);
    Log("ready");
    const UINT_PTR timer = SetTimer(nullptr, 0, 120000, nullptr);
    MSG msg;
    while (!Disconnected && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == timer)
            break;
        DispatchMessageA(&msg);
    }
    DdeNameService(Instance, service, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(Instance, service);
    fclose(ServeLog);
    return Disconnected ? 0 : 3;
}

// Sends the items on one conversation; false when the connect was refused.
bool Send(const char* serviceName, const char* topicName, const std::vector<std::string>& items, bool async) {
    HSZ service = DdeCreateStringHandleA(Instance, serviceName, CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(Instance, topicName, CP_WINANSI);
    HCONV conversation = DdeConnect(Instance, service, topic, nullptr);
    DdeFreeStringHandle(Instance, service);
    DdeFreeStringHandle(Instance, topic);
    if (conversation == nullptr)
        return false;
    for (const std::string& text : items) {
        HSZ item = DdeCreateStringHandleA(Instance, text.c_str(), CP_WINANSI);
        DWORD result = 0;
        // No data comes back: DMLERR_NOTPROCESSED is the answer to every request.
        // An asynchronous request gives its transaction id and completes later.
        if (DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST,
                                 async ? TIMEOUT_ASYNC : 30000, &result) != nullptr && async)
            ++Pending;
        DdeFreeStringHandle(Instance, item);
    }
    // A busy Termela answers slowly; the requests still unanswered at a disconnect are lost.
    const DWORD until = GetTickCount() + 300000;
    MSG msg;
    while (async && Pending > 0 && static_cast<LONG>(until - GetTickCount()) > 0) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT);
    }
    DdeDisconnect(conversation);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (DdeInitializeA(&Instance, Callback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) {
        fprintf(stderr, "morrowix: no DDE\n");
        return 2;
    }
    const char* service = "termela.exe";
    const char* topic = "SendName";
    std::vector<std::string> items;
    bool async = false;
    std::string words;
    int code = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--serve" && i + 1 < argc) {
            code = Serve(argv[++i]);
            DdeUninitialize(Instance);
            return code;
        } else if (a == "--service" && i + 1 < argc) {
            service = argv[++i];
        } else if (a == "--topic" && i + 1 < argc) {
            topic = argv[++i];
        } else if (a == "--async") {
            async = true;
        } else if (async) {
            items.push_back(a);
        } else {
            words += (words.empty() ? "" : " ") + a;
        }
    }
    if (!async)
        items.push_back(words);
    if (!Send(service, topic, items, async)) {
        printf("Termela is not running\n");
        code = 1;
    }
    DdeUninitialize(Instance);
    return code;
}
