// The load manager: the request record, the request methods, the scheme handlers, the
// dispatch of a load through the proxy to its protocol module, and moves.
#ifndef HTLOAD_H
#define HTLOAD_H

#include <stdint.h>

#include "ByteBuffer.h"
#include "HTAnchor.h"
#include "HTAtom.h"
#include "HTFormat.h"
#include "HTList.h"
#include "HTStream.h"

// Load results; a negative number is a failure (minus an error number).
enum {
    LOAD_DONE = 29999,    // loaded, or the failure has been shown already
    LOAD_MOVED = 29998,   // the new address is in gRedirectAddress
    LOAD_NO_SCHEME = -10
};

typedef enum HTMethod {
    METHOD_INVALID = 0,   // unset: GET is put in at dispatch
    METHOD_GET = 1,
    METHOD_HEAD,
    METHOD_POST,
    METHOD_PUT,
    METHOD_DELETE,
    METHOD_CHECKOUT,
    METHOD_CHECKIN,
    METHOD_SHOWMETHOD,
    METHOD_LINK,
    METHOD_UNLINK
} HTMethod;

// What the access authorization keeps in a request (its numbers 0-5, its lists).
typedef int HTAuthScheme;
typedef HTList HTPairList;
struct HTAuthSetup;
struct BrowserWindow;   // the shell's; the library passes it on and never looks inside
struct Document;
struct HTAuthRealm;
enum { HTAUTH_SCHEME_COUNT = 6 };

typedef struct HTLoadRequest HTLoadRequest;
typedef int (*HTLoadFn)(HTLoadRequest* request);

struct HTLoadRequest {
    HTMethod method;
    HTList* conversions;              // of HTConversion, owned
    HTDataStream* sink;               // where the last converter writes; not owned
    HTAtom outputFormat;              // "www/present" unless the caller wants another
    HTDocumentAnchor* anchor;         // the document being loaded; not owned
    HTFragmentAnchor* fragment;       // the fragment asked for, or none
    HTAtom postType;                  // the body's type for a form request (the body is gPostData)
    HTAtom contentLanguage;
    HTAtom contentEncoding;           // decides between text and binary copies
    char* authorization;              // the value after "Authorization: ", owned
    HTAuthScheme authScheme;
    HTList* offeredSchemes;           // from a 401 reply
    HTPairList* schemeParams[HTAUTH_SCHEME_COUNT];
    char* protectionTemplate;
    struct HTAuthSetup* protectionSetup;
    struct HTAuthRealm* realm;
    char* prompt;
    HTLoadFn retry;                   // called after the user gave a name and password
};

typedef struct HTSchemeHandler {
    const char* name;
    HTLoadFn load;
} HTSchemeHandler;

enum { LOAD_ADDRESS_SIZE = 1028 };

// One load at a time shares these.
extern int32_t gContentLength;                       // 0 when unknown
extern char gRedirectAddress[LOAD_ADDRESS_SIZE];     // the new address of a move
extern char gLoadingAddress[LOAD_ADDRESS_SIZE];      // the document being loaded
extern int gViaProxy;                                // the last physical address has the proxy prefix
extern ByteBuffer* gSourceBuffer;                    // the loading window's source; not owned
extern struct BrowserWindow* gLoadingWindow;         // the window a fetch builds into, or none
extern HTDocumentAnchor* gLoadingAnchor;             // the document anchor of that fetch
extern struct Document* gLoadedDocument;             // what the builder made, none when nothing
extern HTList* gSchemeHandlers;                      // of HTSchemeHandler, made on first use

// Bounded copies into the two address buffers: 1 when stored; 0 when the address is
// none or does not fit, which leaves the buffer empty (an address is never cut).
int HTLoad_setRedirectAddress(const char* address);
int HTLoad_setLoadingAddress(const char* address);

// A zeroed request with an empty conversion list and output "www/present".
HTLoadRequest* HTLoadRequest_new(void);
// Frees the conversions, the authorization fields and the record; anchors and sink stay.
void HTLoadRequest_free(HTLoadRequest* request);
// What HTLoadRequest_free calls to free the authorization fields; none calls nothing.
typedef void (*HTAuthClearFn)(HTLoadRequest* request);
HTAuthClearFn HTLoadRequest_setAuthClear(HTAuthClearFn clear);

HTMethod HTMethod_fromName(const char* name);
const char* HTMethod_toName(HTMethod method);

int HTScheme_register(HTSchemeHandler* handler);
void HTScheme_registerAll(void);
void HTScheme_freeAll(void);

// The nine handlers reach their load functions by name: "HTLoadHTTP", "HTLoadFTP",
// "HTLoadFile", "HTLoadGopher", "HTLoadNews", "HTLoadMailto", "HTLoadTelnet". A name
// with nothing installed answers -1; installing none puts that back; an unknown name
// gives 0.
int HTLoad_installProtocol(const char* name, HTLoadFn load);
void HTLoad_uninstallAll(void);

// 1 for the schemes whose links start an outside program: mailto, telnet, rlogin, tn3270.
int HTLoad_isHelperScheme(const char* address);

int HTLoad_resolve(HTLoadRequest* request);
int HTLoad_dispatch(HTLoadRequest* request);
int HTLoad_request(HTLoadRequest* request);
// Follows at most LOAD_MOVES_MAX moves; 1 when the last load gave LOAD_DONE.
enum { LOAD_MOVES_MAX = 10 };
int HTLoad_withMoves(HTLoadRequest* request);
int HTLoad_address(const char* address, HTLoadRequest* request);
int HTLoad_fromAnchor(HTAnchor* anchor, HTLoadRequest* request);

#endif
