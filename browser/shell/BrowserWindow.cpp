// Browser windows and navigation: a typed or followed address scrolls within the page,
// shows the page or a cached one again, or fetches it through the load manager.
#include <string.h>
#include <time.h>

#include <string>

#include "browser/document/include/Form.h"
#include "browser/document/include/Image.h"
#include "browser/document/include/Layout.h"
#include "BrowserWindow.h"
#include "BrowserWindowOps.h"
#include "DocWin.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTProgress.h"
#include "History.h"
#include "platform/clock/Clock.h"
#include "Preferences.h"

// Keeps the list of browser windows and turns an address into a shown page. BrowserWindow_LoadURL
// tidies the address and finds its anchor; BrowserWindow_Load then chooses between scrolling the
// current page, attaching a cached one and fetching, and BrowserWindow_Fetch calls Load again for
// a page that has moved. The window's documentCache owns its documents, ordered from least to most
// recently shown, and windowsShowing keeps a page on screen from being evicted. A fetch sets
// globals such as gLoadingWindow and gSourceBuffer before the request runs and clears them after
// it.
BrowserWindow* gWindowList = nullptr;
BrowserWindow* gCurrentWindow = nullptr;

namespace {

// The message numbers of the error service, and its "Feature not implemented" box.
enum { MESSAGE_NO_MEMORY = 0, MESSAGE_LOAD_FAILED = 17, MESSAGE_NO_URL = 19, STRING_NOT_IMPLEMENTED = 65280 };

const char kUntitled[] = "Untitled";
const char kNoMemoryWindow[] = "create a new window";

// The window system calls go through this table, so that BrowserWindow_SetOps can replace them.
BrowserWindowOps gOps = BrowserWindow_SystemOps();

// Moves followed since the outermost fetch of this navigation began.
int gMoves = 0;
// Fetches now on the stack. A followed move fetches again from inside the first fetch, and a depth
// above zero keeps that inner fetch from resetting gMoves.
int gFetchDepth = 0;

// Null members take the system's function, so the callers in this file can use gOps without
// testing each pointer.
BrowserWindowOps filled(BrowserWindowOps ops) {
    BrowserWindowOps system = BrowserWindow_SystemOps();
    if (!ops.setTitle) ops.setTitle = system.setTitle;
    if (!ops.close) ops.close = system.close;
    if (!ops.destroy) ops.destroy = system.destroy;
    if (!ops.showMDIClient) ops.showMDIClient = system.showMDIClient;
    if (!ops.isActiveMaximized) ops.isActiveMaximized = system.isActiveMaximized;
    if (!ops.mdiNext) ops.mdiNext = system.mdiNext;
    return ops;
}

// The preference turned round: inline images switched off gives 1, which the image loads below
// take as their second argument.
int without_network() { return gPrefs.displayInlineImages ? 0 : 1; }

// Gives an empty string rather than null when there is no document, anchor or address, so the
// result can go straight to strcmp.
const char* document_address(const Document* d) {
    return d && d->anchor && d->anchor->address ? d->anchor->address : "";
}

void show_title(BrowserWindow* window, const Document* d) {
    const char* title = d && d->anchor ? HTAnchor_title(d->anchor) : nullptr;
    BrowserWindow_SetTitle(window, title && *title ? title : kUntitled);
}

// The element to scroll to. No target, or the document as a whole, means the element that was
// painted first when the page was last shown; a fragment is looked up by its tag, and an unknown
// tag gives element 0.
int32_t target_element(const Document* d, HTDocumentAnchor* document, HTAnchor* target) {
    if (!target || target == HTAnchor_ofDocument(document)) return d ? d->firstPainted : 0;
    HTFragmentAnchor* fragment = HTAnchor_asFragment(target);
    return Document_FindNamedAnchor(d, fragment && fragment->tag ? fragment->tag : "");
}

HTLoadRequest* new_request(const char* output) {
    HTLoadRequest* request = HTLoadRequest_new();
    if (!request) return nullptr;
    HTConversions_setup(request->conversions);
    request->outputFormat = HTAtom_intern(output);
    return request;
}

// Whether a document of the window's cache holds the buffer.
bool source_held(BrowserWindow* window, const ByteBuffer* source) {
    for (int32_t i = 0; i < Hash_Count(&window->documentCache); i++) {
        HashData data = 0;
        Hash_GetAt(&window->documentCache, i, nullptr, nullptr, &data);
        if (data && reinterpret_cast<Document*>(data)->source == source) return true;
    }
    return false;
}

// Frees one cache entry in full: contents, record, then the entry. The entries behind it may move,
// so a caller that loops must stop or start again after this call.
void free_cached(BrowserWindow* window, int32_t index) {
    HashData data = 0;
    if (Hash_GetAt(&window->documentCache, index, nullptr, nullptr, &data) != 0) return;
    Document* d = reinterpret_cast<Document*>(data);
    // Cleared first, so the window does not keep a pointer to the freed record.
    if (window->currentDocument == d) window->currentDocument = nullptr;
    Document_Free(window, d);
    HT_Free(d);
    Hash_DeleteAt(&window->documentCache, index);
}

// Forgetting comes before loading, so that the images are fetched afresh. An interrupted load
// still forgets them but starts no new image loads.
void reload_images(BrowserWindow* window, Document* d, int reloadImages, int resetMaps) {
    if (reloadImages) Image_ForgetDocumentImages(d, resetMaps);
    if (!gInterrupted) Image_LoadDocumentImages(window, without_network());
}

// A failed fetch: the document it began goes and the one shown before comes back.
void roll_back(BrowserWindow* window, Document* previous, ByteBuffer* source) {
    Document* begun = window->currentDocument;
    // With no earlier page to return to, a page already begun stays in the window, and the buffer
    // is deleted only if no cached document holds it.
    if (begun != previous && previous) {
        if (begun) {
            // Detached before it is freed, so its controls are hidden while they still exist.
            Document_Detach(begun, window);
            int32_t index = Hash_Find(&window->documentCache, gLoadingAddress, nullptr, nullptr);
            HashData data = 0;
            // The address alone is not enough: the entry must also point to the document begun, or
            // another page would be freed.
            if (index >= 0 && Hash_GetAt(&window->documentCache, index, nullptr, nullptr, &data) == 0 &&
                reinterpret_cast<Document*>(data) == begun) {
                free_cached(window, index);
            } else {
                // Filed under another address: find it by its record.
                for (int32_t i = 0; i < Hash_Count(&window->documentCache); i++) {
                    Hash_GetAt(&window->documentCache, i, nullptr, nullptr, &data);
                    if (reinterpret_cast<Document*>(data) == begun) {
                        free_cached(window, i);
                        break;
                    }
                }
            }
        }
        // Brings back the saved scroll position, shows the controls again and restores the count
        // that was dropped when the new page replaced this one.
        Document_Attach(previous, window);
    } else if (source && !source_held(window, source)) {
        ByteBuffer_Delete(source);
    }
}

void fail(BrowserWindow* window, const char* address) {
    ERR_Report(MESSAGE_LOAD_FAILED, address, nullptr);
    window->loading = 0;
    DocWin_Invalidate(window);
}

// Whether a redirect may be followed. An empty address, a helper scheme or an address over the
// limit is refused, and the fetch then counts as failed.
bool followable(const char* address) {
    return address && address[0] && !HTLoad_isHelperScheme(address) && strlen(address) <= BROWSER_ADDRESS_MAX;
}

}  // namespace

// Returns the table that was in use, so a caller can put it back later.
BrowserWindowOps BrowserWindow_SetOps(BrowserWindowOps ops) {
    BrowserWindowOps previous = gOps;
    gOps = filled(ops);
    return previous;
}

// Makes the record only and puts it at the head of gWindowList; DocWin_Create gives it a screen
// window afterwards. Returns null when memory runs out, with nothing left on the list.
BrowserWindow* BrowserWindow_New(int kind) {
    BrowserWindow* window = static_cast<BrowserWindow*>(HT_Calloc(1, sizeof(BrowserWindow)));
    if (!window) {
        ERR_Report(MESSAGE_NO_MEMORY, kNoMemoryWindow, nullptr);
        return nullptr;
    }
    window->kind = static_cast<int16_t>(kind);
    window->validity = BROWSER_ALIVE;
    if (kind == BROWSER_DOCUMENT_WINDOW) {
        window->currentDocument = nullptr;
        if (Hash_Init(&window->documentCache) != 0) {
            HT_Free(window);
            return nullptr;
        }
        // Each step runs only if the one before it succeeded, so testing history alone shows
        // whether all four were made.
        window->presentRequest = new_request("www/present");
        window->postRequest = window->presentRequest ? new_request("www/present") : nullptr;
        window->imageRequest = window->postRequest ? new_request("www/inline_image") : nullptr;
        window->history = window->imageRequest ? HTList_new() : nullptr;
        if (!window->history) {
            HTLoadRequest_free(window->presentRequest);
            HTLoadRequest_free(window->postRequest);
            HTLoadRequest_free(window->imageRequest);
            Hash_Free(&window->documentCache);
            ERR_Report(MESSAGE_NO_MEMORY, kNoMemoryWindow, nullptr);
            HT_Free(window);
            return nullptr;
        }
        // BrowserWindow_Fetch picks this request when its post argument is set; the present
        // request serves the other page loads.
        window->postRequest->method = METHOD_POST;
        window->postRequest->postType = HTAtom_intern("application/x-www-form-urlencoded");
    }
    window->next = gWindowList;
    gWindowList = window;
    return window;
}

int BrowserWindow_OpenNew(const char* address) {
    BrowserWindow* window = BrowserWindow_New(BROWSER_DOCUMENT_WINDOW);
    if (!window) return -1;
    DocWin_Create(window);
    if (BrowserWindow_LoadURL(window, address, 1, 0, 0, 0) >= 0) return 0;
    // The document window closes itself on WM_CLOSE; without one the record goes now.
    if (window->window) gOps.close(window->window);
    else Plan_close(window);
    return -1;
}

void BrowserWindow_Open(const char* address) {
    if (gCurrentWindow) BrowserWindow_LoadURL(gCurrentWindow, address, 1, 0, 0, 0);
    else BrowserWindow_OpenNew(address);
}

// Returns 0 when the window has a document at the end, not when the load succeeded: a failed fetch
// that brought the earlier page back also gives 0. Only a window left without a page, or a call
// refused early, gives -1.
int BrowserWindow_LoadURL(BrowserWindow* window, const char* address, int addToHistory, int post, int reload,
                          int reloadImages) {
    gInterrupted = 0;
    if (!window) return -1;
    if (!address || !address[0]) {
        ERR_Report(MESSAGE_NO_URL, nullptr, nullptr);
        return -1;
    }
    if (address[0] == '#') {
        if (!window->currentDocument) return -1;
        // A name that is not found gives element 0, so the page scrolls to its start.
        DocWin_ScrollToElement(window, Document_FindNamedAnchor(window->currentDocument, address + 1));
    } else {
        // Longer addresses are refused whole: a cut one names another document.
        std::string copy(address);
        copy.push_back('\0');   // room for the "/" that URL_FixUp may add
        URL_FixUp(&copy[0]);
        // Reading up to the first null drops the spare byte again if no slash was added.
        const char* fixed = copy.c_str();
        HTAnchor* target = strlen(fixed) <= BROWSER_ADDRESS_MAX ? HTAnchor_forAddress(fixed) : nullptr;
        if (!target) {
            ERR_Report(MESSAGE_LOAD_FAILED, address, nullptr);
        } else {
            BrowserWindow_Load(window, HTAnchor_document(target), target, addToHistory, post, reload, reloadImages);
        }
    }
    // Cleared again, so that an interrupt of this load does not stop the next one.
    gInterrupted = 0;
    if (window->currentDocument) {
        window->currentDocument->missingImages = Document_HasMissingImages(window->currentDocument);
        return 0;
    }
    BrowserWindow_SetTitle(window, kUntitled);
    return -1;
}

void BrowserWindow_Load(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target, int addToHistory,
                        int post, int reload, int reloadImages) {
    if (!window || !document || !document->address) return;
    Document* current = window->currentDocument;
    // An address without its fragment is compared here, so a link to another place in the same
    // page only scrolls. A reload skips this test and the cached copy.
    if (!reload && current && strcmp(document->address, document_address(current)) == 0) {
        BrowserWindow_ShowSameDocument(window, document, target, reloadImages);
        return;
    }
    int32_t index = Hash_Find(&window->documentCache, document->address, nullptr, nullptr);
    if (!reload && index >= 0) {
        BrowserWindow_ShowCachedDocument(window, document, target, index, reloadImages, addToHistory);
        return;
    }
    if (reload && index >= 0) {
        HashData data = 0;
        Hash_GetAt(&window->documentCache, index, nullptr, nullptr, &data);
        // The images are forgotten while the document still lists them; after free_cached the
        // elements are gone.
        Image_ForgetDocumentImages(reinterpret_cast<Document*>(data), 1);
        // If this was the page on screen, currentDocument is now null, so the fetch has no earlier
        // page to return to should it fail.
        free_cached(window, index);
    }
    BrowserWindow_Fetch(window, document, target, addToHistory, post, reload, reloadImages);
}

void BrowserWindow_ShowSameDocument(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                                    int reloadImages) {
    Document* d = window->currentDocument;
    if (reloadImages) {
        Image_ForgetDocumentImages(d, 1);
        if (!gInterrupted) Image_LoadDocumentImages(window, without_network());
    }
    DocWin_Invalidate(window);
    // Asking for the page as a whole goes to element 0, the top, unlike target_element, which
    // would return to the first painted element.
    DocWin_ScrollToElement(window, target == HTAnchor_ofDocument(document) ? 0 : target_element(d, document, target));
}

void BrowserWindow_ShowCachedDocument(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target,
                                      int32_t cacheIndex, int reloadImages, int addToHistory) {
    const char* key = nullptr;
    HashData data = 0;
    if (Hash_GetAt(&window->documentCache, cacheIndex, &key, nullptr, &data) != 0) return;
    // Copied before the entry is deleted, because the key belongs to that entry and the address is
    // needed again for the insert and the history.
    std::string address(key ? key : "");
    Document* d = reinterpret_cast<Document*>(data);
    // Filed again at the end: least recently shown first.
    Hash_DeleteAt(&window->documentCache, cacheIndex);
    if (Hash_Insert(&window->documentCache, address.c_str(), nullptr, data) != 0) {
        // No room to file it again: it is freed rather than lost.
        Document_Free(window, d);
        HT_Free(d);
        return;
    }
    // Detaching saves the old page's scroll position and client rectangle, so it must come before
    // Attach overwrites the window's scroll values. With no current page it does nothing.
    Document_Detach(window->currentDocument, window);
    Document_Attach(d, window);
    if (reloadImages) Image_ForgetDocumentImages(d, 1);
    if (!gInterrupted) Image_LoadDocumentImages(window, without_network());
    if (addToHistory) {
        BrowserWindow_PushHistory(window, address.c_str());
        History_RecordVisit(address.c_str(), HTAnchor_title(d->anchor), Clock_Now());
    }
    if (window->window) show_title(window, d);
    RECT client;
    DocWin_GetLayoutRect(window, &client);
    // The old layout is kept if nothing that shaped it has changed: the same client rectangle as
    // when the page was detached, the same image sizes and no relayout asked for. Then only the
    // visited links are brought up to date.
    if (d->needsRelayout || memcmp(&client, &d->savedClient, sizeof client) != 0 || Layout_ImageSizesChanged(d)) {
        Layout_Reformat(window, &client);
    } else {
        Layout_MarkVisited(d);
        d->needsRelayout = 0;
    }
    DocWin_ScrollToElement(window, target_element(d, document, target));
    DocWin_UpdateScrollRanges(window);
    DocWin_Invalidate(window);
}

// Runs one load from start to end and handles its three outcomes: moved, done or failed. The
// progress frame, the fetch depth and the pin on the earlier page are each undone on every path,
// so an early return added here would leave them unbalanced.
void BrowserWindow_Fetch(BrowserWindow* window, HTDocumentAnchor* document, HTAnchor* target, int addToHistory,
                         int post, int reload, int reloadImages) {
    std::string address = document->address;
    std::string status = "Accessing URL: " + address;
    ProgressFrame frame;
    ProgressFrame* outer = Progress_Push(&frame, 1, status.c_str(), window->window);
    // Only the outermost fetch resets the count. A page that moves twice reaches the third fetch
    // at depth 2 with gMoves at 2, so a ring of redirects ends at LOAD_MOVES_MAX.
    if (gFetchDepth++ == 0) gMoves = 0;

    window->loading = 1;
    gLoadingAnchor = document;
    gLoadingWindow = window;
    HTLoad_setLoadingAddress(address.c_str());
    ByteBuffer* source = ByteBuffer_New();
    gSourceBuffer = source;
    HTLoadRequest* request = post ? window->postRequest : window->presentRequest;
    Document* previous = window->currentDocument;
    // Pinned, so that the new page's filing cannot evict the page a failure returns to.
    if (previous) previous->windowsShowing++;
    // Cleared so that a value found after the request comes from this load; null then means that
    // the load finished without making a page.
    gLoadedDocument = nullptr;
    request->anchor = document;
    request->fragment = nullptr;

    int result = HTLoad_request(request);
    // The buffer is the page's now or freed below; later loads must not reach it.
    gSourceBuffer = nullptr;
    Progress_SetText("");
    gLoadingWindow = nullptr;
    // Matches the pin above and comes before the result is examined, so that roll_back and a
    // followed move see the true count.
    if (previous) previous->windowsShowing--;

    if (result == LOAD_MOVED) {
        History_RecordVisit(address.c_str(), "Document moved", Clock_Now());
        std::string moved = gRedirectAddress;
        HTAnchor* next = followable(moved.c_str()) && gMoves < LOAD_MOVES_MAX ? HTAnchor_forAddress(moved.c_str())
                                                                               : nullptr;
        if (!next) {
            roll_back(window, previous, source);
            fail(window, address.c_str());
        } else {
            gMoves++;
            // The moved answer's buffer is finished with unless a cached document took it; the
            // next fetch makes its own.
            if (source && !source_held(window, source)) ByteBuffer_Delete(source);
            HTDocumentAnchor* nextDocument = HTAnchor_document(next);
            // A fragment asked for is carried over when the new address names none: a link to
            // "part2" of a page that has moved still scrolls to "part2" in the new page. A
            // fragment in the new address wins.
            if (next == HTAnchor_ofDocument(nextDocument) && target != HTAnchor_ofDocument(document)) next = target;
            // Post is 0, so a form's answer that redirects is fetched with the present request.
            BrowserWindow_Load(window, nextDocument, next, addToHistory, 0, reload, reloadImages);
            window->loading = 0;
        }
    } else if (result == LOAD_DONE) {
        Document* built = gLoadedDocument;
        // An interrupted page is shown but gets no history entry.
        if (addToHistory && built && !gInterrupted) {
            BrowserWindow_PushHistory(window, address.c_str());
            History_RecordVisit(address.c_str(), HTAnchor_title(document), Clock_Now());
        }
        if (built) {
            reload_images(window, built, reloadImages, 0);
            Form_ShowControls(built, 1);
        } else if (source && !source_held(window, source)) {
            ByteBuffer_Delete(source);
        }
        window->loading = 0;
        Document* shown = window->currentDocument;
        // Layout is needed only if a different page now fills a real window; otherwise a repaint
        // is enough.
        if (window->window && shown && shown != previous) {
            show_title(window, shown);
            RECT client;
            DocWin_GetLayoutRect(window, &client);
            Layout_Reformat(window, &client);
            DocWin_Invalidate(window);
            if (!target || target == HTAnchor_ofDocument(document)) {
                window->scrollX = window->scrollY = 0;
                DocWin_UpdateScrollRanges(window);
            } else {
                DocWin_UpdateScrollRanges(window);
                DocWin_ScrollToElement(window, target_element(shown, document, target));
            }
        } else {
            DocWin_Invalidate(window);
        }
    } else {
        roll_back(window, previous, source);
        fail(window, address.c_str());
    }
    gFetchDepth--;
    Progress_Pop(outer);
}

// Index 0 is the newest entry. Entries newer than the one shown are dropped first: with A, B, C
// visited and the index at 2 on A, adding D removes C and B and leaves A, D. An address equal to
// the newest entry is not added twice.
int BrowserWindow_PushHistory(BrowserWindow* window, const char* address) {
    if (!window || !window->history || !address) return 0;
    for (; window->historyIndex > 0; window->historyIndex--) HT_Free(HTList_popNewest(window->history));
    window->historyIndex = 0;
    const char* front = static_cast<const char*>(HTList_at(window->history, 0));
    if (!front || strcmp(front, address) != 0) {
        size_t n = strlen(address) + 1;
        char* copy = static_cast<char*>(HT_Malloc(n));
        if (copy) {
            memcpy(copy, address, n);
            if (!HTList_addObject(window->history, copy)) HT_Free(copy);
        }
    }
    return 0;
}

// Older entries have higher indexes. With three entries the last step back is from 1 to 2; at 2
// the call returns -1. The load adds no history, so the newer entries stay for
// BrowserWindow_Forward.
int BrowserWindow_Back(BrowserWindow* window) {
    if (!window || window->historyIndex + 1 >= HTList_length(window->history)) return -1;
    window->historyIndex++;
    std::string address = static_cast<const char*>(HTList_at(window->history, window->historyIndex));
    return BrowserWindow_LoadURL(window, address.c_str(), 0, 0, 0, 0);
}

int BrowserWindow_Forward(BrowserWindow* window) {
    if (!window || window->historyIndex <= 0) return -1;
    window->historyIndex--;
    std::string address = static_cast<const char*>(HTList_at(window->history, window->historyIndex));
    return BrowserWindow_LoadURL(window, address.c_str(), 0, 0, 0, 0);
}

int BrowserWindow_Reload(BrowserWindow* window) {
    if (!window) return -1;
    // A window with no page falls back to the history entry at its index, which lets a failed load
    // be tried again.
    const char* entry = window->currentDocument ? document_address(window->currentDocument)
                                                : static_cast<const char*>(HTList_at(window->history,
                                                                                    window->historyIndex));
    if (!entry) return -1;
    // Copied because the reload frees the document, and the load must not depend on a string
    // reached through it.
    std::string address = entry;
    return BrowserWindow_LoadURL(window, address.c_str(), 0, 0, 1, 1);
}

int BrowserWindow_Home(BrowserWindow* window) {
    char home[PREFS_URL];
    char fallback[PREFS_URL];
    Prefs_GetHomePageURL(home, sizeof home);
    int result = BrowserWindow_LoadURL(window, home, 1, 0, 0, 0);
    // The fallback is tried only when the window is left with no page, since LoadURL returns 0 if
    // an earlier page is still there.
    if (result >= 0) return result;
    Prefs_GetFallbackHomeURL(fallback, sizeof fallback);
    // The same address has just failed, so it is not tried a second time.
    if (HTAnchor_sameText(home, fallback)) return result;
    return BrowserWindow_LoadURL(window, fallback, 1, 0, 0, 0);
}

// Loads an address with a request of its own and no browser window, so neither the cache nor the
// visit history is touched here. Returns 0 on success and -1 on failure.
int BrowserWindow_Download(const char* address) {
    gInterrupted = 0;
    if (!address || !address[0]) {
        ERR_Report(MESSAGE_NO_URL, nullptr, nullptr);
        return -1;
    }
    std::string copy(address);
    copy.push_back('\0');
    URL_FixUp(&copy[0]);
    const char* fixed = copy.c_str();
    HTAnchor* anchor = strlen(fixed) <= BROWSER_ADDRESS_MAX ? HTAnchor_forAddress(fixed) : nullptr;
    if (!anchor) {
        ERR_Report(MESSAGE_LOAD_FAILED, address, nullptr);
        return -1;
    }
    HTDocumentAnchor* document = HTAnchor_document(anchor);
    HTLoadRequest* request = new_request("www/unknown");
    if (!request) {
        ERR_Report(MESSAGE_NO_MEMORY, "download a file", nullptr);
        return -1;
    }
    std::string status = std::string("Downloading: ") + fixed;
    ProgressFrame frame;
    ProgressFrame* outer = Progress_Push(&frame, 1, status.c_str(), nullptr);
    HTLoad_setLoadingAddress(document->address);
    // The whole document is asked for, so a fragment in the address plays no part.
    int loaded = HTLoad_fromAnchor(HTAnchor_ofDocument(document), request);
    Progress_Pop(outer);
    HTLoadRequest_free(request);
    if (!loaded) ERR_Report(MESSAGE_LOAD_FAILED, address, nullptr);
    gInterrupted = 0;
    return loaded ? 0 : -1;
}

void BrowserWindow_Unlink(BrowserWindow* window) {
    // The walk goes through the links themselves, so the first window needs no special case.
    for (BrowserWindow** at = &gWindowList; *at; at = &(*at)->next) {
        if (*at == window) {
            *at = window->next;
            window->next = nullptr;
            break;
        }
    }
    if (gCurrentWindow == window) gCurrentWindow = nullptr;
}

// Closes a window and frees its record; the pointer must not be used afterwards. It can also be
// called for a record that never got a screen window.
int Plan_close(BrowserWindow* window) {
    if (!window || window->validity != BROWSER_ALIVE) return 0;
    // Done while the closing window still exists, since the next window is chosen relative to the
    // active one.
    if (window->window && gOps.isActiveMaximized(window->window)) gOps.mdiNext();
    BrowserWindow_Unlink(window);
    if (window->window) {
        HWND screen = window->window;
        // Cleared before the destroy call, so code that runs during it, and the detach below,
        // finds no screen window in the record.
        window->window = nullptr;
        gOps.destroy(screen);
    }
    if (window->kind == BROWSER_DOCUMENT_WINDOW) {
        // Comes before the cache is freed, because the current document is normally one of the
        // cached ones.
        Document_Detach(window->currentDocument, window);
        HTLoadRequest_free(window->presentRequest);
        HTLoadRequest_free(window->postRequest);
        HTLoadRequest_free(window->imageRequest);
        window->presentRequest = window->postRequest = window->imageRequest = nullptr;
        while (HTList_length(window->history) > 0) HT_Free(HTList_popNewest(window->history));
        HTList_dispose(window->history);
        window->history = nullptr;
        BrowserWindow_FreeDocumentCache(window);
    } else {
        MSG_ErrorBox(0, STRING_NOT_IMPLEMENTED, "Plan_close", static_cast<unsigned>(window->kind));
    }
    window->validity = BROWSER_CLOSED;
    HT_Free(window);
    return 0;
}

int BrowserWindow_CloseAll(void) {
    // The client area is hidden while the windows go and shown again at the end. Each Plan_close
    // takes the head off the list, which is what ends the loop.
    gOps.showMDIClient(0);
    while (gWindowList) Plan_close(gWindowList);
    gOps.showMDIClient(1);
    return 0;
}

void BrowserWindow_SetTitle(BrowserWindow* window, const char* text) {
    if (window && window->window) gOps.setTitle(window->window, text);
}

// Files a document under its address and first makes room if the cache is full. At most one page
// is evicted for each call, so a cache that grew past its limit does not shrink back at once.
void BrowserWindow_CacheDocument(BrowserWindow* window, const char* address, Document* document) {
    if (!window || !address) return;
    // A setting below 1 counts as 1.
    int32_t limit = gPrefs.documentCacheSize < 1 ? 1 : gPrefs.documentCacheSize;
    if (Hash_Count(&window->documentCache) >= limit) {
        // The least recently shown page that no window shows; none: the cache grows.
        for (int32_t i = 0; i < Hash_Count(&window->documentCache); i++) {
            HashData data = 0;
            Hash_GetAt(&window->documentCache, i, nullptr, nullptr, &data);
            Document* d = reinterpret_cast<Document*>(data);
            // The shown page and one pinned by BrowserWindow_Fetch have a count above zero and are
            // passed over.
            if (d && d->windowsShowing <= 0) {
                // The loop must end here, because the deletion changes the indexes.
                free_cached(window, i);
                break;
            }
        }
    }
    Hash_Insert(&window->documentCache, address, nullptr, reinterpret_cast<HashData>(document));
}

void BrowserWindow_FreeDocumentCache(BrowserWindow* window) {
    if (!window) return;
    while (Hash_Count(&window->documentCache) > 0) free_cached(window, 0);
    Hash_Free(&window->documentCache);
}

int Document_HasMissingImages(const Document* document) {
    if (!document || !document->elements || document->elementCount <= 0) return 0;
    // Bounds the walk if the next links form a ring.
    int32_t steps = document->elementCount;
    for (int32_t i = 0; i >= 0 && i < document->elementCount && steps-- > 0; i = document->elements[i].next) {
        const ImageInfo* image = document->elements[i].image;
        if (image && (image->state & IMAGE_NOT_LOADED)) return 1;
    }
    return 0;
}

// Returns the index of the element with this exact name, case included. No match gives 0, which
// callers cannot tell from a match on the first element; both scroll to the start.
int32_t Document_FindNamedAnchor(const Document* document, const char* name) {
    if (!document || !name || !document->elements || document->elementCount <= 0) return 0;
    size_t length = strlen(name);
    int32_t steps = document->elementCount;
    for (int32_t i = 0; i >= 0 && i < document->elementCount && steps-- > 0; i = document->elements[i].next) {
        const Element& e = document->elements[i];
        if (!(e.flags & ELEFLAG_NAMED) || e.nameLength != length) continue;
        // The name must lie within the used part of the pool; the sum is made in 64 bits so that
        // it cannot wrap.
        if (e.nameOffset < 0 || e.nameOffset + static_cast<int64_t>(e.nameLength) > document->poolUsed) continue;
        if (memcmp(document->pool + e.nameOffset, name, length) == 0) return i;
    }
    return 0;
}

int Document_IsLinkVisited(const Document* document, const Element* element) {
    int horizon = gPrefs.visitedHorizonDays;
    if (horizon <= 0 || !document || !element || (element->flags & (ELEFLAG_ISMAP | ELEFLAG_USEMAP))) return 0;
    if (element->hrefOffset < 0 || element->hrefOffset + static_cast<int64_t>(element->hrefLength) > document->poolUsed)
        return 0;
    size_t length = element->hrefLength < BROWSER_ADDRESS_MAX ? element->hrefLength : BROWSER_ADDRESS_MAX;
    std::string href(document->pool + element->hrefOffset, length);
    // A link within the same page counts as visited without a look at the history.
    if (!href.empty() && href[0] == '#') return 1;
    size_t hash = href.rfind('#');
    // The fragment is cut off, because visits are recorded under the document's address.
    if (hash != std::string::npos) href.resize(hash);
    HashData when = 0;
    if (Hash_Find(&gGlobalHistory, href.c_str(), nullptr, &when) < 0) return 0;
    // Whole days, rounded down. With a horizon of 30, a visit 29 days and 23 hours ago gives 29
    // and still counts; one exactly 30 days ago gives 30 and does not.
    long long days = (static_cast<long long>(Clock_Now()) - static_cast<long long>(when)) / 86400;
    return days <= horizon - 1 ? 1 : 0;
}

// Changes the address in place and may lengthen it by one character, so the buffer needs a spare
// byte. Only the first four characters are put in lower case, as the rest may depend on case.
void URL_FixUp(char* address) {
    if (!address) return;
    for (int i = 0; i < 4 && address[i]; i++) {
        if (address[i] >= 'A' && address[i] <= 'Z') address[i] = static_cast<char>(address[i] - 'A' + 'a');
    }
    // The slash gives a bare host the same text as its root page, so both find one anchor and one
    // cache entry.
    if (strncmp(address, "http://", 7) == 0 && !strchr(address + 7, '/')) strcat(address, "/");
}
