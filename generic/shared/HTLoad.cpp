// The load manager: requests, methods, the scheme handler table, the proxy rule on
// the physical address, dispatch and the loop that follows moves.
#include "HTLoad.h"

#include <string.h>

#include <initializer_list>

#include "browser/shell/Preferences.h"
#include "HTAlloc.h"
#include "HTError.h"
#include "HTOutOfMemory.h"
#include "HTProxy.h"
#include "HTString.h"
#include "HTURL.h"

// A load runs from an anchor to a handler. HTLoad_resolve works out the physical address and finds
// the scheme's handler, HTLoad_dispatch calls it, and HTLoad_withMoves repeats this while the
// handler answers LOAD_MOVED. The handlers are fixed functions that call whatever
// HTLoad_installProtocol has put in gProtocols. State of the current load, such as the redirect
// address and gViaProxy, is global, so one load overwrites that of another.
int32_t gContentLength = 0;
char gRedirectAddress[LOAD_ADDRESS_SIZE] = "";
char gLoadingAddress[LOAD_ADDRESS_SIZE] = "";
int gViaProxy = 0;
ByteBuffer* gSourceBuffer = nullptr;
BrowserWindow* gLoadingWindow = nullptr;
HTDocumentAnchor* gLoadingAnchor = nullptr;
Document* gLoadedDocument = nullptr;
HTList* gSchemeHandlers = nullptr;

namespace {

const char kSource[] = "..\\..\\..\\generic\\shared\\HTLOAD";

const char* const kMethodNames[] = {"GET",     "HEAD",       "POST", "PUT",   "DELETE",
                                    "CHECKOUT", "CHECKIN", "SHOWMETHOD", "LINK", "UNLINK"};

// These values index kProtocolNames and gProtocols and select the handler template, so the names
// must keep this order.
enum Protocol { HTTP, FTP, FILE_, GOPHER, NEWS, MAILTO, TELNET, PROTOCOL_COUNT };

const char* const kProtocolNames[PROTOCOL_COUNT] = {
    "HTLoadHTTP", "HTLoadFTP", "HTLoadFile", "HTLoadGopher", "HTLoadNews", "HTLoadMailto", "HTLoadTelnet",
};

HTLoadFn gProtocols[PROTOCOL_COUNT] = {};

// The handlers are static; each calls whatever its protocol module has installed.
template <int N>
int protocol(HTLoadRequest* request) {
    HTLoadFn load = gProtocols[N];
    return load ? load(request) : -1;
}

// In the order they are registered; each goes to the front, so the list runs http first.
HTSchemeHandler kHandlers[] = {
    {"tn3270", protocol<TELNET>}, {"rlogin", protocol<TELNET>}, {"telnet", protocol<TELNET>},
    {"mailto", protocol<MAILTO>}, {"news", protocol<NEWS>},     {"gopher", protocol<GOPHER>},
    {"file", protocol<FILE_>},    {"ftp", protocol<FTP>},       {"http", protocol<HTTP>},
};

HTAuthClearFn gAuthClear = nullptr;

// An address that does not fit with its closing NUL is refused whole and leaves the buffer empty,
// so a cut address is never loaded.
int bounded_copy(char* buffer, const char* address) {
    buffer[0] = '\0';
    if (!address) return 0;
    size_t length = strlen(address);
    if (length >= LOAD_ADDRESS_SIZE) return 0;
    memcpy(buffer, address, length + 1);
    return 1;
}

bool empty(const char* text) { return !text || !*text; }

const char* anchor_address(const HTLoadRequest* request) {
    return request && request->anchor ? request->anchor->address : nullptr;
}

void default_output(HTLoadRequest* request) {
    if (!request->outputFormat) request->outputFormat = HTAtom_intern("www/present");
}

bool is_one_of(const char* scheme, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (HTStrCaseCompare(scheme, name) == 0) return true;
    }
    return false;
}

char* scheme_of(const char* address, const char* base) { return HTURL_parse(address, base, PARSE_SCHEME); }

}  // namespace

int HTLoad_setRedirectAddress(const char* address) { return bounded_copy(gRedirectAddress, address); }

int HTLoad_setLoadingAddress(const char* address) { return bounded_copy(gLoadingAddress, address); }

HTLoadRequest* HTLoadRequest_new(void) {
    HTLoadRequest* request = static_cast<HTLoadRequest*>(HT_Calloc(1, sizeof(HTLoadRequest)));
    if (!request) {
        ERR_OutOfMemory(kSource, "HTLoadRequest_new");
        return nullptr;
    }
    // The list starts empty; the caller fills it, for example with HTConversions_setup, before a
    // conversion can be found.
    request->conversions = HTList_new();
    if (!request->conversions) {
        HT_Free(request);
        return nullptr;
    }
    request->outputFormat = HTAtom_intern("www/present");
    return request;
}

void HTLoadRequest_free(HTLoadRequest* request) {
    if (!request) return;
    HTConversions_free(request->conversions);
    request->conversions = nullptr;
    // The hook runs while the request still exists but after its conversions are gone, so it must
    // not use them.
    if (gAuthClear) gAuthClear(request);
    HT_Free(request);
}

HTAuthClearFn HTLoadRequest_setAuthClear(HTAuthClearFn clear) {
    HTAuthClearFn previous = gAuthClear;
    gAuthClear = clear;
    return previous;
}

HTMethod HTMethod_fromName(const char* name) {
    if (!name) return METHOD_INVALID;
    for (int i = 0; i < 10; ++i) {
        // Names are matched in exact case, and the value is the index plus one: "GET" at 0 gives
        // 1. HTMethod_toName takes the one off again.
        if (strcmp(kMethodNames[i], name) == 0) return static_cast<HTMethod>(i + 1);
    }
    return METHOD_INVALID;
}

const char* HTMethod_toName(HTMethod method) {
    int n = static_cast<int>(method);
    return n >= 1 && n <= 10 ? kMethodNames[n - 1] : "INVALID-METHOD";
}

// The list keeps the pointer and not a copy, so the handler must outlive its registration. A later
// one of the same name is found first.
int HTScheme_register(HTSchemeHandler* handler) {
    if (!gSchemeHandlers) gSchemeHandlers = HTList_new();
    if (!gSchemeHandlers || !HTList_addObject(gSchemeHandlers, handler)) return 0;
    return 1;
}

void HTScheme_registerAll(void) {
    for (HTSchemeHandler& handler : kHandlers) HTScheme_register(&handler);
}

void HTScheme_freeAll(void) {
    // Only the nodes are freed, as the built-in handlers are static. The next resolve finds no
    // list and registers them again.
    HTList_dispose(gSchemeHandlers);
    gSchemeHandlers = nullptr;
}

int HTLoad_installProtocol(const char* name, HTLoadFn load) {
    if (!name) return 0;
    for (int i = 0; i < PROTOCOL_COUNT; ++i) {
        if (strcmp(kProtocolNames[i], name) == 0) {
            gProtocols[i] = load;
            return 1;
        }
    }
    return 0;
}

void HTLoad_uninstallAll(void) {
    for (HTLoadFn& load : gProtocols) load = nullptr;
}

int HTLoad_isHelperScheme(const char* address) {
    if (empty(address)) return 0;
    char* scheme = scheme_of(address, "");
    bool helper = scheme && is_one_of(scheme, {"mailto", "telnet", "rlogin", "tn3270"});
    HT_Free(scheme);
    return helper ? 1 : 0;
}

int HTLoad_resolve(HTLoadRequest* request) {
    if (!request || !request->anchor) return LOAD_NO_SCHEME;
    HTDocumentAnchor* anchor = request->anchor;
    char* full = HTAnchor_fullAddress(HTAnchor_ofDocument(anchor));
    if (!full) return LOAD_NO_SCHEME;
    // Set on every load, so that a proxy address left on the anchor by an earlier load does not
    // stay.
    HTAnchor_setPhysical(anchor, full);
    char* scheme = scheme_of(full, "file:");
    gViaProxy = 0;
    if (gPrefs.proxyServer[0] && !HTProxy_isExempt(full) && scheme &&
        is_one_of(scheme, {"http", "ftp", "gopher"})) {
        // The setting ends in "/" by convention; nothing is put between.
        char* physical = nullptr;
        HTSACopy(&physical, gPrefs.proxyServer);
        HTSACat(&physical, full);
        HTAnchor_setPhysical(anchor, physical);
        HT_Free(physical);
        gViaProxy = 1;
        HT_Free(scheme);
        // The scheme is read again because the joined address starts with the proxy's own: an ftp
        // document behind an http proxy is thus loaded by the http handler.
        scheme = scheme_of(anchor->physical, "http:");
    }
    HT_Free(full);
    // The built-in handlers are added only when there is no list at all. Code that registers a
    // handler of its own before the first load must call HTScheme_registerAll itself.
    if (!gSchemeHandlers) HTScheme_registerAll();
    HTSchemeHandler* found = nullptr;
    for (HTList* node = gSchemeHandlers ? gSchemeHandlers->next : nullptr; node && scheme; node = node->next) {
        HTSchemeHandler* handler = static_cast<HTSchemeHandler*>(node->object);
        if (HTStrCaseCompare(handler->name, scheme) == 0) {
            found = handler;
            break;
        }
    }
    HT_Free(scheme);
    if (!found) return LOAD_NO_SCHEME;
    HTAnchor_setScheme(anchor, found);
    return 0;
}

int HTLoad_dispatch(HTLoadRequest* request) {
    if (!request) return -1;
    if (request->method == METHOD_INVALID) request->method = METHOD_GET;
    // Cleared before the handler runs, so an address found afterwards comes from this load and not
    // from an earlier one.
    gRedirectAddress[0] = '\0';
    if (HTLoad_resolve(request) == LOAD_NO_SCHEME) {
        ERR_Report(30, anchor_address(request), nullptr);
        // The user has been told, so an unknown scheme counts as finished and HTLoad_withMoves
        // answers 1. A LOAD_NO_SCHEME that comes from a handler is passed on unchanged.
        return LOAD_DONE;
    }
    HTDocumentAnchor* anchor = request->anchor;
    if (empty(anchor->physical)) return -1;
    return anchor->scheme->load(request);
}

// Makes a single load and returns the handler's own code, so a caller that gets LOAD_MOVED has to
// deal with it.
int HTLoad_request(HTLoadRequest* request) {
    if (empty(anchor_address(request))) return 0;
    default_output(request);
    return HTLoad_dispatch(request);
}

int HTLoad_withMoves(HTLoadRequest* request) {
    if (empty(anchor_address(request))) return 0;
    HTLoadRequest* current = request;
    // Counts the moves already followed. The first load runs at 0, so at most LOAD_MOVES_MAX + 1
    // loads are made.
    for (int moves = 0;; ++moves) {
        default_output(current);
        int result = HTLoad_dispatch(current);
        // The caller's request stays the caller's; only those made in this loop are freed. The
        // target of the move is in gRedirectAddress and outlives them.
        if (current != request) HTLoadRequest_free(current);
        current = nullptr;
        if (result != LOAD_MOVED) return result == LOAD_DONE ? 1 : 0;
        // A chain must end; a move to nowhere, or to a program of its own, is not followed.
        if (moves == LOAD_MOVES_MAX || !gRedirectAddress[0] || HTLoad_isHelperScheme(gRedirectAddress)) return 0;
        HTLoadRequest* next = HTLoadRequest_new();
        if (!next) return 0;
        // The conversions are built afresh, and only the output format and the anchor are carried
        // over. The first request's sink and method do not reach the new one.
        HTConversions_setup(next->conversions);
        next->outputFormat = request->outputFormat;
        next->anchor = request->anchor;
        // The anchor takes the new address where it is filed; lookups of either
        // address still find their document.
        HTAnchor_setAddress(request->anchor, gRedirectAddress);
        // Reading the address back shows whether the anchor took it. If not, the new request is
        // freed here, since the loop has not yet taken it over.
        if (!request->anchor->address || strcmp(request->anchor->address, gRedirectAddress) != 0) {
            HTLoadRequest_free(next);
            return 0;
        }
        HTLoad_setLoadingAddress(gRedirectAddress);
        // Drops what the reply announcing the move left behind, so that the buffer holds the
        // source of the next document alone.
        if (gSourceBuffer) ByteBuffer_Clear(gSourceBuffer);
        current = next;
    }
}

int HTLoad_address(const char* address, HTLoadRequest* request) {
    if (!address || !request) return 0;
    // A failure to make the anchor needs no test here, as HTLoad_fromAnchor answers 0 for none.
    return HTLoad_fromAnchor(HTAnchor_forAddress(address), request);
}

int HTLoad_fromAnchor(HTAnchor* anchor, HTLoadRequest* request) {
    if (!anchor || !request) return 0;
    // The anchor may be a place inside a document: the document is what gets loaded, and the place
    // is kept as the fragment.
    request->anchor = HTAnchor_document(anchor);
    request->fragment = HTAnchor_asFragment(anchor);
    return HTLoad_withMoves(request);
}
