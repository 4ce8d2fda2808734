// The global history, kept across runs in globhist.htm for the visited-link colouring
// and the History dialog, and the session history of this run, which can be saved
// when the program ends.
#ifndef HISTORY_H
#define HISTORY_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include "browser/document/include/SGML.h"
#include "generic/shared/HashTable.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTStream.h"

struct HTLoadRequest;

enum { HISTORY_HREF = 1024, HISTORY_TITLE = 512 };

// The "HTMLToGlobalHistory" reader.
typedef struct HistoryReader {
    const HTTagStreamClass* isa;
    const DtdTable* dtd;
    int inAnchor;
    char href[HISTORY_HREF];
    char title[HISTORY_TITLE + 1];
    int titleLength;
    char* base;
    long visitTime;
} HistoryReader;

// address -> title, the data word the visit time (seconds since 1970).
extern HashTable gGlobalHistory;
extern HashTable gSessionHistory;

void SessionHistory_Init(void);
void GlobalHistory_Load(void);
HTDataStream* HTMLToGlobalHistory(struct HTLoadRequest* request, const char* command, HTAtom input,
                                  HTAtom output, HTDataStream* sink);
void GlobalHistory_Add(const char* address, const char* title, time_t when);
void History_RecordVisit(const char* address, const char* title, time_t when);
void GlobalHistory_DeleteAt(int32_t index);
void GlobalHistory_SortByTime(void);
void SessionHistory_SortByTime(void);
// days below 0 writes every entry.
int GlobalHistory_Write(const char* path, int days);
void GlobalHistory_Save(void);
int SessionHistory_Write(const char* path, const char* date);
void SessionHistory_Save(void);
void GlobalHistory_Free(void);
void SessionHistory_Free(void);

// The writers open their files here (fopen until a test puts another in); the
// hotlist's writer too. Returns the one it replaces; none puts fopen back.
typedef FILE* (*HistoryFileOpen)(const char* path, const char* mode);
HistoryFileOpen History_SetFileOpen(HistoryFileOpen open);
FILE* History_OpenFile(const char* path, const char* mode);
// The configuration directory, "\\" and the name; 0 (out empty) when it does not fit
// or there is no directory.
int History_ConfigPath(const char* name, char* out, size_t size);
// "HS%m%d%y.HTM" and "%A %B %d, %Y  %I:%M:%S %p" of a local time, cut to size.
void SessionHistory_FileName(const struct tm* when, char* out, size_t size);
void SessionHistory_DateText(const struct tm* when, char* out, size_t size);
// One line of a written list: the link, with the visit time as its NAME when one is
// given. "&", "<" and ">" in the title become entities and '"' in the address %22, so
// that a page's title cannot plant a link in the file.
void History_PutLink(FILE* file, const char* address, const long* visitTime, const char* title);

#endif
