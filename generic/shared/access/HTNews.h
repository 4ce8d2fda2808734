// The news client: the load function of "news", over one NNTP connection kept open
// between loads, giving the group list, article lists of 20 and articles with links.
#ifndef HTNEWS_H
#define HTNEWS_H

#include <stdint.h>

#include <string>

#include "HTLoad.h"
#include "HTStream.h"

enum {
    NNTP_PORT = 119,
    NEWS_REPLY_SIZE = 512,    // 511 characters and a NUL
    NEWS_LIST_MAX = 40,       // more than this shows the last NEWS_PAGE
    NEWS_PAGE = 20
};

extern char gNewsReplyLine[NEWS_REPLY_SIZE];

int HTLoadNews(HTLoadRequest* request);

// What an address asks for.
typedef enum NewsTarget { NEWS_BAD = -1, NEWS_ARTICLE, NEWS_GROUPS, NEWS_GROUP } NewsTarget;
// The command line (CR LF included) of an address, with the group and range of a group
// address. NEWS_BAD when the group or message id holds a blank or control character.
NewsTarget HTNews_commandFor(const char* address, std::string* command, std::string* group, int* first, int* last);

// The article list's arithmetic over the GROUP reply's lowest and highest numbers and
// the range asked for (0 for none).
typedef struct NewsRange {
    int status;                // 0 articles to list; 1 none in the group; 2 none in the range
    int64_t first, last;       // what is listed
    int all;                   // first and last are the group's lowest and highest
    int earlier;               // an "Earlier articles" link to earlierFirst-earlierLast
    int64_t earlierFirst, earlierLast;
    int later;                 // a "Later articles" link; laterGroup: to the group itself
    int laterGroup;
    int64_t laterFirst, laterLast;
} NewsRange;
NewsRange HTNews_range(int64_t lowest, int64_t highest, int64_t first, int64_t last);

// Whether the line begins with the name (upper case, with its colon), caseless.
int HTNews_headerIs(const char* line, const char* name);
// The name of a From value: inside "(...)", else the value without "<...>"; trimmed.
std::string HTNews_authorName(const char* from);
// A group or message id up to its first ">", blank, control character or comma.
std::string HTNews_linkTarget(const char* id);

void HTNews_writeLink(HTTagStream* page, const char* text, const char* id);
void HTNews_writeLinkList(HTTagStream* page, const char* text);
// A body line with each "<...@...>" a link to that message id.
void HTNews_bodyLine(HTTagStream* page, const char* line);

// The port of the news server (NNTP_Server names none): 119 unless a test sets another.
void HTNews_setPort(int port);
// Closes the connection and forgets the server's address and the port (tests).
void HTNews_resetForTests(void);

#endif
