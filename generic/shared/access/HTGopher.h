// The gopher client: the load function of "gopher", with menus and CSO phone-book
// replies written as HTML pages and the search pages of index and CSO items.
#ifndef HTGOPHER_H
#define HTGOPHER_H

#include <string>

#include "HTAnchor.h"
#include "HTLoad.h"
#include "HTStream.h"

enum {
    GOPHER_PORT = 70,
    GOPHER_LINE_MAX = 1023    // a longer menu line keeps its first 1023 characters
};

int HTLoadGopher(HTLoadRequest* request);

// The item type and what goes to the server, from an address's path: 1 with the request
// text (CR LF included), 0 for a search item without words (nothing to send), -1 when
// the unescaped selector or words would hold a CR, LF or NUL.
int HTGopher_request(const char* path, char* type, std::string* request);

// "0"-"9", "A"-"F", "a"-"f"; anything else counts as 0.
int HTGopher_hexValue(char c);
// Each "%" and two characters become a byte; a "%" with fewer after it ends the text.
std::string HTGopher_unescape(const char* source);
// Every byte but letters, digits and "./-_$" as "%" and two lower-case hex digits.
std::string HTGopher_escape(const std::string& selector);

void HTGopher_writeLink(HTTagStream* page, const char* name, const char* address);
// The head of a menu page, each line of the menu, and its end. menuLine answers 1 for
// the line that ends the menu.
void HTGopher_menuBegin(HTTagStream* page, const HTDocumentAnchor* anchor);
int HTGopher_menuLine(HTTagStream* page, const char* line);
void HTGopher_menuEnd(HTTagStream* page);
// The same for a CSO reply; `entry` is the previous data line's entry number (start
// with -1). csoLine answers 1 for a line that ends the reply.
void HTGopher_csoBegin(HTTagStream* page);
int HTGopher_csoLine(HTTagStream* page, const char* line, int* entry);
void HTGopher_csoEnd(HTTagStream* page);

// The search pages of an index and of a CSO database; both finish the page.
void HTGopher_searchPrompt(HTTagStream* page, const char* address, HTDocumentAnchor* anchor);
void HTGopher_csoPrompt(HTTagStream* page, const char* address, HTDocumentAnchor* anchor);

#endif
