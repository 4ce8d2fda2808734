// Basic authorization: records per server, area and realm, the header before sending,
// the 401 headers, the prompt and the retry.
#include "HTAuth.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "HTAlloc.h"
#include "HTError.h"
#include "HTString.h"
#include "HTTP.h"
#include "HTURL.h"

// Keeps what the program knows about protected servers and turns it into an authorization header.
// HTAuth_prepare looks for a setup whose template covers the request's path and builds the header
// from the realm's user and password. After a 401, parse_401_headers stores the offers in the
// request, then HTAuth_on401 moves them into a setup, finds the realm and hands over to
// HTAuth_askAndRetry, which prompts and calls the retry function. gAuthServers owns the servers,
// and each server owns its setups and realms; a request merely points at them. HTAuth_install
// connects these steps to the loader.
HTList* gAuthServers = nullptr;

namespace {

// Both tables are indexed by the scheme number, so their order has to follow the scheme constants.
// A label from this one also goes out as the first word of the authorization header.
const char* const kLabels[] = {"UNKNOWN", "None", "Basic", "Pubkey", "KerberosV4", "KerberosV5"};
// The empty first slot has no text to compare, which is why HTAuthScheme_parse begins at
// HTAUTH_NONE.
const char* const kUpperNames[] = {nullptr, "NONE", "BASIC", "PUBKEY", "KERBEROSV4", "KERBEROSV5"};

// The working copies of the last prepared request's host and path, and the last
// credentials made.
char* gScratchHost = nullptr;
char* gScratchPath = nullptr;
char* gCredentials = nullptr;

// Returns a new text the caller must free. None comes back both for no text and for a failed copy,
// so callers that need to tell these apart test the source as well.
char* copy_of(const char* text) {
    char* copy = nullptr;
    if (text) HTSACopy(&copy, text);
    return copy;
}

// Scheme lists hold the number itself in the object pointer. Nothing is allocated for an entry, so
// disposing of the list is enough to release it.
void* scheme_object(HTAuthScheme scheme) { return reinterpret_cast<void*>(static_cast<intptr_t>(scheme)); }
HTAuthScheme scheme_of(const void* object) { return static_cast<HTAuthScheme>(reinterpret_cast<intptr_t>(object)); }

// The first node of an HTList is a head without an object, so walks start at its next node. A
// missing list offers nothing.
bool offers(const HTList* offered, HTAuthScheme scheme) {
    for (const HTList* node = offered ? offered->next : nullptr; node; node = node->next) {
        if (scheme_of(node->object) == scheme) return true;
    }
    return false;
}

// Zero and negative ports count as 80. Creating and finding a server both go through this, so a
// server filed with port 0 is found again with port 80.
int normal_port(int port) { return port <= 0 ? 80 : port; }

// Looks one node ahead so that the predecessor can be relinked; starting at the head makes the
// first entry no special case. The node is freed here, the object stays with the caller.
void remove_object(HTList* list, const void* object) {
    for (HTList* node = list; node && node->next; node = node->next) {
        if (node->next->object == object) {
            HTList* gone = node->next;
            node->next = gone->next;
            HT_Free(gone);
            return;
        }
    }
}

// Clears each slot after freeing it, so the array can be refilled or freed a second time.
void free_params(HTPairList* params[HTAUTH_SCHEME_COUNT]) {
    for (int i = 0; i < HTAUTH_SCHEME_COUNT; ++i) {
        HTPairList_free(params[i]);
        params[i] = nullptr;
    }
}

// Moves the lists rather than copying them: the source slots become empty and just one side frees
// them later. The old contents of the target are overwritten, so they must have been freed before
// or be zero, as in a setup fresh from HT_Calloc. Without a source the target ends up empty.
void take_params(HTPairList* to[HTAUTH_SCHEME_COUNT], HTPairList* from[HTAUTH_SCHEME_COUNT]) {
    for (int i = 0; i < HTAUTH_SCHEME_COUNT; ++i) {
        to[i] = from ? from[i] : nullptr;
        if (from) from[i] = nullptr;
    }
}

// Does not take the setup off its server's list. HTAuthSetup_destroy does that first, while
// HTAuth_freeAll drops the whole list afterwards.
void free_setup(HTAuthSetup* setup) {
    HT_Free(setup->pathTemplate);
    HTList_dispose(setup->offeredSchemes);
    free_params(setup->schemeParams);
    HT_Free(setup);
}

void free_realm(HTAuthRealm* realm) {
    HT_Free(realm->name);
    HT_Free(realm->user);
    HT_Free(realm->password);
    HT_Free(realm);
}

// Host, port and path of the document the request is for. Its own address, never the
// physical one: through a proxy that names the proxy, and one site's area would then
// cover every other site's.
bool address_parts(const HTLoadRequest* request, char** host, int* port, char** path) {
    // On failure the three outputs stay untouched and nothing is left to free. On success the
    // caller owns host and path.
    if (!request->anchor || !request->anchor->address) return false;
    const char* address = request->anchor->address;
    char* host_part = HTURL_parse(address, "", PARSE_HOST);
    char* path_part = HTURL_parse(address, "", PARSE_PATH);
    if (!host_part || !path_part) {
        HT_Free(host_part);
        HT_Free(path_part);
        return false;
    }
    *port = 80;
    // The colon lies inside host_part, so writing a terminator over it cuts the port off in place:
    // "host:8080" gives "host" and 8080. With "host:" atoi yields 0, which normal_port turns into
    // 80.
    char* colon = const_cast<char*>(HTURL_portColon(host_part));
    if (colon) {
        *port = atoi(colon + 1);
        *colon = '\0';
    }
    *port = normal_port(*port);
    *host = host_part;
    *path = path_part;
    return true;
}

}  // namespace

// Makes a record without looking for an existing one, so call HTAuthServer_find first, as
// HTAuth_on401 does. Joining the global list is the last step that can fail; until then everything
// made here can simply be freed again.
HTAuthServer* HTAuthServer_create(const char* host, int port) {
    if (!gAuthServers) gAuthServers = HTList_new();
    HTAuthServer* server = static_cast<HTAuthServer*>(HT_Calloc(1, sizeof(HTAuthServer)));
    if (!gAuthServers || !server) {
        HT_Free(server);
        return nullptr;
    }
    server->host = copy_of(host);
    server->port = normal_port(port);
    server->setups = HTList_new();
    server->realms = HTList_new();
    if ((host && !server->host) || !server->setups || !server->realms ||
        !HTList_addObject(gAuthServers, server)) {
        HT_Free(server->host);
        HTList_dispose(server->setups);
        HTList_dispose(server->realms);
        HT_Free(server);
        return nullptr;
    }
    return server;
}

// The host must match exactly, including case, and a missing host equals an empty one.
HTAuthServer* HTAuthServer_find(const char* host, int port) {
    port = normal_port(port);
    for (HTList* node = gAuthServers ? gAuthServers->next : nullptr; node; node = node->next) {
        HTAuthServer* server = static_cast<HTAuthServer*>(node->object);
        if (server->port == port && strcmp(server->host ? server->host : "", host ? host : "") == 0) return server;
    }
    return nullptr;
}

// When several templates cover the path, the first in list order wins. An unknown server simply
// has no setups to walk.
HTAuthSetup* HTAuthSetup_forPath(const char* host, int port, const char* path) {
    HTAuthServer* server = HTAuthServer_find(host, port);
    for (HTList* node = server ? server->setups->next : nullptr; node; node = node->next) {
        HTAuthSetup* setup = static_cast<HTAuthSetup*>(node->object);
        if (HTAuth_matchTemplate(setup->pathTemplate, path)) return setup;
    }
    return nullptr;
}

// Takes over the offered list and the parameter lists on success alone. When none is returned they
// still belong to the caller, so a request can go on to free its own. A missing template becomes
// "*", which covers every path on the server.
HTAuthSetup* HTAuthSetup_create(HTAuthServer* server, const char* pathTemplate, HTList* offered,
                                HTPairList* params[HTAUTH_SCHEME_COUNT]) {
    if (!server) return nullptr;
    HTAuthSetup* setup = static_cast<HTAuthSetup*>(HT_Calloc(1, sizeof(HTAuthSetup)));
    if (!setup) return nullptr;
    setup->pathTemplate = copy_of(pathTemplate ? pathTemplate : "*");
    if (!setup->pathTemplate || !HTList_addObject(server->setups, setup)) {
        HT_Free(setup->pathTemplate);
        HT_Free(setup);
        return nullptr;
    }
    setup->server = server;
    setup->offeredSchemes = offered;
    take_params(setup->schemeParams, params);
    return setup;
}

// Unlinks before freeing, so that HTAuthSetup_forPath cannot meet a freed setup. Requests pointing
// at the setup are not told; the caller has to clear its own pointer.
void HTAuthSetup_destroy(HTAuthSetup* setup) {
    if (!setup) return;
    if (setup->server) remove_object(setup->server->setups, setup);
    free_setup(setup);
}

// The new lists move out of the caller's array. They must not be the setup's own array, which is
// emptied first.
void HTAuthSetup_setParams(HTAuthSetup* setup, HTPairList* params[HTAUTH_SCHEME_COUNT]) {
    if (!setup) return;
    free_params(setup->schemeParams);
    take_params(setup->schemeParams, params);
}

// The order of the scheme numbers decides, not the order in which the server named them: with
// Kerberos listed before Basic the result is still Basic. HTAUTH_NONE means that nothing in this
// range is offered, or that there is no setup.
HTAuthScheme HTAuthSetup_firstScheme(const HTAuthSetup* setup) {
    for (HTAuthScheme scheme = HTAUTH_BASIC; scheme <= HTAUTH_KERBEROS_V5; ++scheme) {
        if (setup && offers(setup->offeredSchemes, scheme)) return scheme;
    }
    return HTAUTH_NONE;
}

HTAuthRealm* HTAuthRealm_find(HTList* realms, const char* name) {
    for (HTList* node = realms ? realms->next : nullptr; node && name; node = node->next) {
        HTAuthRealm* realm = static_cast<HTAuthRealm*>(node->object);
        if (realm->name && strcmp(realm->name, name) == 0) return realm;
    }
    return nullptr;
}

// Finds or makes the realm. A missing user or password leaves the stored one alone, so passing
// none for both looks a realm up without losing what was typed earlier.
HTAuthRealm* HTAuthRealm_get(HTList* realms, const char* name, const char* user, const char* password) {
    HTAuthRealm* realm = HTAuthRealm_find(realms, name);
    if (!realm) {
        if (!realms) return nullptr;
        realm = static_cast<HTAuthRealm*>(HT_Calloc(1, sizeof(HTAuthRealm)));
        if (!realm) return nullptr;
        realm->name = copy_of(name);
        if ((name && !realm->name) || !HTList_addObject(realms, realm)) {
            free_realm(realm);
            return nullptr;
        }
    }
    if (user) HTSACopy(&realm->user, user);
    if (password) HTSACopy(&realm->password, password);
    return realm;
}

// The result belongs to gCredentials and lasts until the next credentials are made or
// HTAuth_resetScratch runs, so callers copy it. None means the request goes out without a header.
const char* HTAuth_basicCredentials(HTLoadRequest* request) {
    if (!request || request->authScheme != HTAUTH_BASIC) return nullptr;
    HTAuthSetup* setup = request->protectionSetup;
    if (!setup || !setup->server) return nullptr;
    if (!request->realm) {
        const char* name = HTPairList_lookup(setup->schemeParams[HTAUTH_BASIC], "realm");
        if (!name) return nullptr;
        request->realm = HTAuthRealm_find(setup->server->realms, name);
        // A realm not seen before is filed empty. There is nothing to send yet, and HTAuth_on401
        // will later find this same record and fill it from the prompt.
        if (!request->realm) {
            request->realm = HTAuthRealm_get(setup->server->realms, name, nullptr, nullptr);
            return nullptr;
        }
    }
    const HTAuthRealm* realm = request->realm;
    // Either one is enough: a user without a password gives "user:", since the missing half is
    // encoded as an empty text.
    if (!realm->user && !realm->password) return nullptr;
    const char* user = realm->user ? realm->user : "";
    const char* password = realm->password ? realm->password : "";
    size_t plain_length = strlen(user) + 1 + strlen(password);
    unsigned char* plain = static_cast<unsigned char*>(HT_Malloc(plain_length + 1));
    // Base64 writes four characters for each started group of three bytes, plus the terminator.
    // "a:b" has 3 bytes, so 4 * (5 / 3) + 1 = 5 bytes hold "YTpi" and its end.
    char* encoded = static_cast<char*>(HT_Malloc(4 * ((plain_length + 2) / 3) + 1));
    if (!plain || !encoded) {
        HT_Free(plain);
        HT_Free(encoded);
        ERR_Report(0, "authorize the transfer", nullptr);
        return nullptr;
    }
    snprintf(reinterpret_cast<char*>(plain), plain_length + 1, "%s:%s", user, password);
    HTBase64_encode(plain, plain_length, encoded);
    // The typed password is not left lying in freed memory.
    memset(plain, 0, plain_length);
    HT_Free(plain);
    HT_Free(gCredentials);
    gCredentials = encoded;
    return gCredentials;
}

// Returns 1 when request->authorization has been made, else 0. Having no setup for the path is the
// normal case for an open document.
int HTAuth_prepare(HTLoadRequest* request) {
    if (!request || !request->anchor) return 0;
    char* host = nullptr;
    char* path = nullptr;
    int port = 80;
    if (!address_parts(request, &host, &port, &path)) return 0;
    // The scratch variables take ownership of host and path, so the early returns below need not
    // free them. Both texts stay valid until the next prepared request or HTAuth_resetScratch.
    HT_Free(gScratchHost);
    HT_Free(gScratchPath);
    gScratchHost = host;
    gScratchPath = path;
    // A setup already attached, for instance by HTAuth_on401 before a retry, is kept and not
    // looked up again.
    if (!request->protectionSetup) {
        request->protectionSetup = HTAuthSetup_forPath(host, port, path);
        if (!request->protectionSetup) return 0;
    }
    HTAuthSetup* setup = request->protectionSetup;
    // A scheme chosen earlier stands; the setup's first usable one is taken when none has been
    // settled.
    if (request->authScheme == HTAUTH_UNKNOWN || request->authScheme == HTAUTH_NONE)
        request->authScheme = HTAuthSetup_firstScheme(setup);
    const char* credentials = nullptr;
    if (request->authScheme == HTAUTH_BASIC)
        credentials = HTAuth_basicCredentials(request);
    else
        ERR_Report(34, HTAuthScheme_label(request->authScheme), nullptr);
    // The coming attempt starts with the mark cleared. If it is refused as well, HTAuth_on401 sets
    // the mark again and the user is asked whether to retry.
    setup->retry = 0;
    HT_Free(request->authorization);
    request->authorization = nullptr;
    if (!credentials) return 0;
    std::string value = std::string(HTAuthScheme_label(request->authScheme)) + " " + credentials;
    HTSACopy(&request->authorization, value.c_str());
    return request->authorization ? 1 : 0;
}

// Reads up to the blank line that ends the headers, or to the end of input. The request's earlier
// offers are replaced even if no reader is given, which leaves an empty list that HTAuth_on401
// treats as nothing offered.
void parse_401_headers(HTLoadRequest* request, HTInputSocket* reader) {
    if (!request) return;
    HTList* offered = HTList_new();
    HTPairList* params[HTAUTH_SCHEME_COUNT] = {};
    bool have_params = false;
    char* pathTemplate = nullptr;
    for (char* line; reader && (line = HTInputSocket_readHeader(reader)) != nullptr;) {
        if (!*line) {
            HT_Free(line);
            break;
        }
        // Lines without a colon are skipped. HTNextField moves the cursor along, so after two
        // calls it stands at the parameters behind the scheme word; the name is compared with its
        // colon still attached.
        if (strchr(line, ':')) {
            char* cursor = line;
            char* name = HTNextField(&cursor);
            char* field = HTNextField(&cursor);
            if (name && field && HTStrCaseCompare(name, "WWW-Authenticate:") == 0) {
                HTAuthScheme scheme = HTAuthScheme_parse(field);
                if (scheme != HTAUTH_UNKNOWN) {
                    if (offered) HTList_addObject(offered, scheme_object(scheme));
                    have_params = true;
                    // When a scheme is named twice the later parameters win, and the earlier list
                    // is freed here.
                    HTPairList_free(params[scheme]);
                    params[scheme] = HTAuth_parseParams(cursor);
                }
            } else if (name && field && HTStrCaseCompare(name, "WWW-Protection-Template:") == 0) {
                HTSACopy(&pathTemplate, field);
            }
        }
        HT_Free(line);
    }
    // A second 401 for the same request replaces what the first one left.
    HTList_dispose(request->offeredSchemes);
    // From here the request owns these lists. HTAuth_on401 may pass them on to a setup; what it
    // leaves is freed by HTAuth_clear.
    request->offeredSchemes = offered;
    free_params(request->schemeParams);
    if (have_params) take_params(request->schemeParams, params);
    HT_Free(request->protectionTemplate);
    request->protectionTemplate = pathTemplate;
}

// Needs parse_401_headers to have run for this response. Returns 0 when no prompt could be
// prepared, otherwise the result of HTAuth_askAndRetry.
int HTAuth_on401(HTLoadRequest* request, HTLoadFn retry) {
    if (!request) return 0;
    if (!request->offeredSchemes || HTList_length(request->offeredSchemes) == 0) {
        // Merely lets go of the setup, which stays on its server's list.
        request->protectionSetup = nullptr;
        return 0;
    }
    HTAuthSetup* setup = request->protectionSetup;
    char* host = nullptr;
    char* path = nullptr;
    int port = 80;
    // A setup already attached means this area was known before the refusal. Its parameters are
    // renewed, since the realm may have changed, and the mark makes HTAuth_askAndRetry ask before
    // prompting again.
    if (setup) {
        HTAuthSetup_setParams(setup, request->schemeParams);
        request->authScheme = HTAuthSetup_firstScheme(setup);
        setup->retry = 1;
    } else {
        if (!address_parts(request, &host, &port, &path)) return 0;
        HTAuthServer* server = HTAuthServer_find(host, port);
        if (!server) server = HTAuthServer_create(host, port);
        char* made = nullptr;
        // A server that names no template gets one made from the directory of the refused
        // document.
        if (server && !request->protectionTemplate) made = HTAuth_templateFor(path);
        setup = server ? HTAuthSetup_create(server, request->protectionTemplate ? request->protectionTemplate : made,
                                            request->offeredSchemes, request->schemeParams)
                       : nullptr;
        HT_Free(made);
        HT_Free(host);
        HT_Free(path);
        if (!setup) {
            ERR_Report(0, "get authorization information", nullptr);
            return 0;
        }
        // The setup owns this list now. Without clearing the pointer HTAuth_clear would dispose of
        // it a second time; the parameter slots were already emptied by the move.
        request->offeredSchemes = nullptr;
        request->protectionSetup = setup;
        request->authScheme = HTAuthSetup_firstScheme(setup);
    }
    // The range check guards the array index. Without a realm name there is no record to file a
    // password under, so no prompt follows.
    int scheme = request->authScheme;
    const char* name = scheme >= 0 && scheme < HTAUTH_SCHEME_COUNT
                           ? HTPairList_lookup(setup->schemeParams[scheme], "realm")
                           : nullptr;
    if (!name) return 0;
    HTAuthRealm* realm = HTAuthRealm_get(setup->server->realms, name, nullptr, nullptr);
    if (!realm) return 0;
    request->realm = realm;
    const char* at = setup->server->host ? setup->server->host : "unknown";
    // A stored user shows that something was entered for this realm before, which changes the
    // wording. A realm filed empty by HTAuth_basicCredentials still gets the first-time text.
    std::string prompt = realm->user ? "Authorization failed.  Re-enter authorization information for "
                                     : "This document is restricted.  Enter authorization information for ";
    prompt += std::string(name) + " at " + at;
    HT_Free(request->prompt);
    request->prompt = nullptr;
    if (!HTSACopy(&request->prompt, prompt.c_str())) {
        ERR_Report(0, "ask for authorization", nullptr);
        return 0;
    }
    request->retry = retry;
    return HTAuth_askAndRetry(request);
}

// Also returns LOAD_DONE at once when any part that HTAuth_on401 prepares is absent.
int HTAuth_askAndRetry(HTLoadRequest* request) {
    if (!request || !request->protectionSetup || !request->realm || !request->prompt || !request->retry)
        return LOAD_DONE;
    HTAuthSetup* setup = request->protectionSetup;
    bool again = !setup->retry || Alert_YesNo("Authorization failed.  Retry?");
    if (again) {
        char* user = nullptr;
        char* password = nullptr;
        Alert_UserPassword(request->prompt, &user, &password);
        // Both left empty-handed means the prompt gave no answer. A single missing half is stored
        // as an empty text, so HTAuth_basicCredentials sees that something was entered.
        if (user || password) {
            HTAuthRealm* realm = request->realm;
            HTSACopy(&realm->user, user ? user : "");
            HTSACopy(&realm->password, password ? password : "");
            // Wiped after the realm has its own copy and before the buffer is released. The realm
            // must be filled before the retry, because the credentials are built from it.
            if (password) memset(password, 0, strlen(password));
            HT_Free(user);
            HT_Free(password);
            return request->retry(request);
        }
    }
    // Reached when the user declines or cancels. Dropping the setup means later requests for this
    // area go out without a header, and another 401 begins with a new setup. The realm stays with
    // the server, along with any password stored in it.
    HTAuthSetup_destroy(setup);
    request->protectionSetup = nullptr;
    return LOAD_DONE;
}

// Frees what the request itself owns. protectionSetup and realm are left alone because they belong
// to the server records.
void HTAuth_clear(HTLoadRequest* request) {
    if (!request) return;
    HT_Free(request->authorization);
    request->authorization = nullptr;
    HT_Free(request->protectionTemplate);
    request->protectionTemplate = nullptr;
    HT_Free(request->prompt);
    request->prompt = nullptr;
    HTList_dispose(request->offeredSchemes);
    request->offeredSchemes = nullptr;
    free_params(request->schemeParams);
}

void HTAuth_resetScratch(void) {
    HT_Free(gScratchHost);
    HT_Free(gScratchPath);
    HT_Free(gCredentials);
    gScratchHost = gScratchPath = gCredentials = nullptr;
}

void HTAuth_install(void) {
    HTAuthHooks hooks = {HTAuth_prepare, parse_401_headers, HTAuth_on401};
    HTAuth_setHooks(hooks);
    HTLoadRequest_setAuthClear(HTAuth_clear);
}

// List nodes are separate from the objects they carry, so each walk may free the objects and still
// follow the nodes, which are disposed of afterwards. Requests must no longer use their setup or
// realm pointers after this.
void HTAuth_freeAll(void) {
    for (HTList* node = gAuthServers ? gAuthServers->next : nullptr; node; node = node->next) {
        HTAuthServer* server = static_cast<HTAuthServer*>(node->object);
        for (HTList* s = server->setups->next; s; s = s->next) free_setup(static_cast<HTAuthSetup*>(s->object));
        for (HTList* r = server->realms->next; r; r = r->next) free_realm(static_cast<HTAuthRealm*>(r->object));
        HTList_dispose(server->setups);
        HTList_dispose(server->realms);
        HT_Free(server->host);
        HT_Free(server);
    }
    HTList_dispose(gAuthServers);
    gAuthServers = nullptr;
    HTAuth_resetScratch();
}

// Compares just the length of each known name and ignores case, so "basic" gives HTAUTH_BASIC even
// with more text behind it.
HTAuthScheme HTAuthScheme_parse(const char* word) {
    if (!word) return HTAUTH_UNKNOWN;
    for (int scheme = HTAUTH_NONE; scheme < HTAUTH_SCHEME_COUNT; ++scheme) {
        const char* name = kUpperNames[scheme];
        if (HTStrNCaseCompare(word, name, static_cast<int>(strlen(name))) == 0) return scheme;
    }
    return HTAUTH_UNKNOWN;
}

const char* HTAuthScheme_label(HTAuthScheme scheme) {
    return scheme >= 0 && scheme < HTAUTH_SCHEME_COUNT ? kLabels[scheme] : "THIS-IS-A-BUG";
}

// Without a star the two texts must be equal. At the first star the rest of the template must be
// the end of the path: "/a*.html" covers "/a/x.html", as 5 characters are wanted, 7 are left, and
// the last 5 agree. A second star is compared as an ordinary character.
int HTAuth_matchTemplate(const char* pathTemplate, const char* path) {
    if (!pathTemplate) return 0;
    if (!path) path = "";
    for (const char *t = pathTemplate, *p = path;; ++t, ++p) {
        if (*t == '*') {
            size_t rest = strlen(t + 1);
            size_t left = strlen(p);
            return left >= rest && strcmp(p + left - rest, t + 1) == 0 ? 1 : 0;
        }
        // Testing for both ends first, then for a difference, stops the loop before either pointer
        // can pass its terminator.
        if (!*t && !*p) return 1;
        if (*t != *p) return 0;
    }
}

char* HTAuth_templateFor(const char* path) {
    const char* slash = path ? strrchr(path, '/') : nullptr;
    std::string made = slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
    made += '*';
    return copy_of(made.c_str());
}

// Splits a comma-separated list into name and value pairs. From realm="a, b", 5, x=y z come realm
// with "a, b", then "2" with "5", then x with "y z". Positions count named items too, which is why
// the bare 5 is filed under "2".
HTPairList* HTAuth_parseParams(const char* text) {
    HTPairList* list = HTPairList_new();
    if (!list || !text) return list;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const char* p = text;
    for (int position = 1;; ++position) {
        while (blank(*p)) ++p;
        if (!*p) break;
        const char* name_start = p;
        while (*p && *p != '=' && *p != ',') ++p;
        const char* name_end = p;
        while (name_end > name_start && blank(name_end[-1])) --name_end;
        std::string name(name_start, name_end);
        if (*p != '=') {
            // A bare value is named by its place in the list.
            HTPairList_add(list, std::to_string(position).c_str(), name.c_str());
            if (*p == ',') ++p;
            continue;
        }
        ++p;
        while (blank(*p)) ++p;
        std::string value;
        // Inside quotes commas and blanks belong to the value. A missing closing quote lets the
        // value run to the end of the text, and the check below keeps the pointer from stepping
        // over the terminator.
        if (*p == '"') {
            const char* start = ++p;
            while (*p && *p != '"') ++p;
            value.assign(start, p);
            if (*p == '"') ++p;
            while (blank(*p)) ++p;
            if (*p == ',') ++p;
        } else {
            const char* start = p;
            while (*p && *p != ',') ++p;
            const char* end = p;
            while (end > start && blank(end[-1])) --end;
            value.assign(start, end);
            if (*p == ',') ++p;
        }
        HTPairList_add(list, name.c_str(), value.c_str());
    }
    return list;
}

HTPairList* HTPairList_new(void) { return HTList_new(); }

void HTPairList_free(HTPairList* list) {
    for (HTList* node = list ? list->next : nullptr; node; node = node->next) {
        HTPair* pair = static_cast<HTPair*>(node->object);
        HT_Free(pair->name);
        HT_Free(pair->value);
        HT_Free(pair);
    }
    HTList_dispose(list);
}

// Stores copies, so the caller's texts may be temporary. If memory runs out the pair is dropped
// whole and the list stays as it was.
void HTPairList_add(HTPairList* list, const char* name, const char* value) {
    if (!list) return;
    HTPair* pair = static_cast<HTPair*>(HT_Calloc(1, sizeof(HTPair)));
    if (!pair) return;
    pair->name = copy_of(name);
    pair->value = copy_of(value);
    if ((name && !pair->name) || (value && !pair->value) || !HTList_addObject(list, pair)) {
        HT_Free(pair->name);
        HT_Free(pair->value);
        HT_Free(pair);
    }
}

// Compares as many characters as the wanted name has, ignoring case, and the first pair that
// agrees wins. The value belongs to the list and goes with it.
const char* HTPairList_lookup(HTPairList* list, const char* name) {
    if (!name) return nullptr;
    int length = static_cast<int>(strlen(name));
    for (HTList* node = list ? list->next : nullptr; node; node = node->next) {
        const HTPair* pair = static_cast<const HTPair*>(node->object);
        if (pair->name && HTStrNCaseCompare(pair->name, name, length) == 0) return pair->value;
    }
    return nullptr;
}

// The output needs 4 * ((count + 2) / 3) + 1 bytes. The returned length leaves out the terminator,
// and no input gives an empty text.
size_t HTBase64_encode(const unsigned char* bytes, size_t count, char* output) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char* out = output;
    size_t i = 0;
    // Written as i + 2 < count because count - 2 would wrap around for a count of 0 or 1.
    for (; i + 2 < count; i += 3) {
        uint32_t word = (uint32_t)bytes[i] << 16 | (uint32_t)bytes[i + 1] << 8 | bytes[i + 2];
        *out++ = kAlphabet[word >> 18 & 63];
        *out++ = kAlphabet[word >> 12 & 63];
        *out++ = kAlphabet[word >> 6 & 63];
        *out++ = kAlphabet[word & 63];
    }
    // One or two bytes remain. The missing ones count as zero bits and "=" fills the group: "a"
    // gives "YQ==" and "a:" gives "YTo=".
    if (i < count) {
        uint32_t word = (uint32_t)bytes[i] << 16 | (i + 1 < count ? (uint32_t)bytes[i + 1] << 8 : 0);
        *out++ = kAlphabet[word >> 18 & 63];
        *out++ = kAlphabet[word >> 12 & 63];
        *out++ = i + 1 < count ? kAlphabet[word >> 6 & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return static_cast<size_t>(out - output);
}
