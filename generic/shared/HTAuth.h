// HTTP Basic access authorization: the protected areas each server named in its 401
// replies, the realms with the names and passwords the user gave (in memory only), the
// Authorization header of later requests, and the ask-and-retry after a refusal.
#ifndef HTAUTH_H
#define HTAUTH_H

#include <stddef.h>

#include "HTInputSocket.h"
#include "HTList.h"
#include "HTLoad.h"

enum {
    HTAUTH_UNKNOWN = 0,
    HTAUTH_NONE = 1,
    HTAUTH_BASIC = 2,
    HTAUTH_PUBKEY = 3,
    HTAUTH_KERBEROS_V4 = 4,
    HTAUTH_KERBEROS_V5 = 5
};

typedef struct HTAuthServer {
    char* host;
    int port;           // 80 when given as 0 or less
    HTList* setups;     // of HTAuthSetup, newest first
    HTList* realms;     // of HTAuthRealm, newest first
} HTAuthServer;

typedef struct HTAuthSetup {
    HTAuthServer* server;
    char* pathTemplate;                               // at most one "*"
    HTList* offeredSchemes;                           // scheme numbers as list objects
    HTPairList* schemeParams[HTAUTH_SCHEME_COUNT];    // each none or a list
    int retry;                                        // the credentials sent were refused
} HTAuthSetup;

typedef struct HTAuthRealm {
    char* name;
    char* user;
    char* password;
} HTAuthRealm;

typedef struct HTPair {
    char* name;
    char* value;
} HTPair;

// Every server record, made on first use.
extern HTList* gAuthServers;

HTAuthServer* HTAuthServer_create(const char* host, int port);
HTAuthServer* HTAuthServer_find(const char* host, int port);
HTAuthSetup* HTAuthSetup_forPath(const char* host, int port, const char* path);
// Takes over the offered list and the parameter lists (the caller's entries become none).
HTAuthSetup* HTAuthSetup_create(HTAuthServer* server, const char* pathTemplate, HTList* offered,
                                HTPairList* params[HTAUTH_SCHEME_COUNT]);
void HTAuthSetup_destroy(HTAuthSetup* setup);
void HTAuthSetup_setParams(HTAuthSetup* setup, HTPairList* params[HTAUTH_SCHEME_COUNT]);
HTAuthScheme HTAuthSetup_firstScheme(const HTAuthSetup* setup);

HTAuthRealm* HTAuthRealm_find(HTList* realms, const char* name);
// Finds or adds; user and password replace the record's when given.
HTAuthRealm* HTAuthRealm_get(HTList* realms, const char* name, const char* user, const char* password);

// The base64 text of "user:password" for the request's realm, or none. Owned here: it
// stays until the next one is made.
const char* HTAuth_basicCredentials(HTLoadRequest* request);

// The three steps the HTTP module calls, and the request's part of HTLoadRequest_free.
int HTAuth_prepare(HTLoadRequest* request);
void parse_401_headers(HTLoadRequest* request, HTInputSocket* reader);
// 0 when the reply named no known scheme or no realm (the caller then shows message 23);
// otherwise the retry's load result, or LOAD_DONE when the user gave up.
int HTAuth_on401(HTLoadRequest* request, HTLoadFn retry);
int HTAuth_askAndRetry(HTLoadRequest* request);
void HTAuth_clear(HTLoadRequest* request);
void HTAuth_resetScratch(void);

// Puts the hooks above into the HTTP module and the request's free.
void HTAuth_install(void);
// Every server, setup and realm record gone, as at program start.
void HTAuth_freeAll(void);

HTAuthScheme HTAuthScheme_parse(const char* word);
const char* HTAuthScheme_label(HTAuthScheme scheme);
int HTAuth_matchTemplate(const char* pathTemplate, const char* path);
char* HTAuth_templateFor(const char* path);
HTPairList* HTAuth_parseParams(const char* text);

HTPairList* HTPairList_new(void);
void HTPairList_free(HTPairList* list);
void HTPairList_add(HTPairList* list, const char* name, const char* value);
const char* HTPairList_lookup(HTPairList* list, const char* name);

// Writes the NUL-terminated base64 of the bytes into output, which holds at least
// 4 * ((count + 2) / 3) + 1 bytes; answers the length without the NUL.
size_t HTBase64_encode(const unsigned char* bytes, size_t count, char* output);

#endif
