// The HTTP/1.0 client: one connection per request, the request head built from the
// request and the globals below, status codes as numbered messages, and the reply
// through the MIME parser (or, without a status line, by the address's suffix).
#ifndef HTTP_H
#define HTTP_H

#include "HTInputSocket.h"
#include "HTLoad.h"

// Set around one load by whoever starts it; none when unused. Not owned.
extern const char* gReferer;     // sent as Referer, without any user name or password
extern int gPostPending;         // nonzero while a form POST is loaded
extern const char* gPostType;    // the body's content type
extern const char* gPostData;    // the body

// The load function of scheme "http" and of everything through the proxy.
int HTLoadHTTP(HTLoadRequest* request);

// The request head for the request and the globals, each line ending in CR LF: a new
// text (HT_Free), none without a physical address or when memory runs out. For a POST
// it ends in the empty line; otherwise the sender adds it.
char* HTTP_requestHead(const HTLoadRequest* request);

// The access authorization's three calls in the exchange; null members do the default:
// prepare sets nothing, parse401 reads nothing, on401 answers 0. A nonzero answer of
// on401 is the load's result; 0 shows message 23.
typedef struct HTAuthHooks {
    int (*prepare)(HTLoadRequest* request);
    void (*parse401)(HTLoadRequest* request, HTInputSocket* reader);
    int (*on401)(HTLoadRequest* request, HTLoadFn retry);
} HTAuthHooks;
HTAuthHooks HTAuth_setHooks(HTAuthHooks hooks);

#endif
