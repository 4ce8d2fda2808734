// The search and server history in the program's INI file: sections [QueryHistory]
// (Query01, Query02, ... holding query values) and [ServerHistory] (Server01, ...), read
// at start-up in the file's key order and written afresh at the first close; and the
// seven servers a first start offers.
#pragma once
#include "ArchieQuery.h"

// Saved with these limits, the history keeps Query01..Query13 and Server01..Server26.
enum { QUERY_HISTORY_LIMIT = 12, SERVER_HISTORY_LIMIT = 25 };

// Appended when the list does not hold it yet (compared exactly).
void AddUniqueString(const CString& text, CStringList& list);

// Every key of [QueryHistory] becomes a query appended to the list, its server added to
// the servers. The number of keys read.
int LoadQueryHistory(CQueryHistoryList& queries, CStringList& servers, const char* file);
// Every value of [ServerHistory] added to the servers. The number of keys read.
int LoadServerHistory(CStringList& servers, const char* file);
// The section deleted, then one key per element from the head, until the running number
// has passed the limit. Servers skip empty names, which take no number.
void SaveQueryHistory(const CQueryHistoryList& queries, int limit, const char* file);
void SaveServerHistory(const CStringList& servers, int limit, const char* file);

// The first is a directory-service host, the others archie servers.
extern const char* const kDefaultServers[7];
void AddDefaultServers(CStringList& servers);
