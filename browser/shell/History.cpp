// The global and session histories: two tables keyed by address, read from and
// written to small HTML pages of links.
#include "History.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTFWriter.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTString.h"
#include "generic/shared/HTURL.h"
#include "LinkReader.h"
#include "platform/clock/Clock.h"
#include "Preferences.h"
#include "PrefsPaths.h"

// Keeps visited addresses in two tables, with the address as key, the title as value and the visit
// time as data. A visit goes into both; only the global table is filled from a file, when
// GlobalHistory_Load runs the page through the load manager and the tag reader here adds each
// finished anchor. Writing sorts the table by time, then prints it in the same link format that
// the reader understands. The path and file helpers and History_PutLink also serve the hotlist.
HashTable gGlobalHistory;
HashTable gSessionHistory;

namespace {

const char kSource[] = "generic/shared/HTGHIST";
const char kHistoryFile[] = "globhist.htm";
enum { MESSAGE_CANNOT_SAVE = 2, DATE_TEXT = 256, SECONDS_PER_DAY = 86400 };

FILE* open_with_fopen(const char* path, const char* mode) { return fopen(path, mode); }
// History_OpenFile opens through this pointer, so replacing it redirects the writing of the
// hotlist as well as of both histories.
HistoryFileOpen gOpen = open_with_fopen;

// The tables start zeroed; the first use makes them.
bool ready(HashTable* table) { return table->buckets || Hash_Init(table) == 0; }

// A repeated address loses its old entry before the new one goes in, so each address appears once,
// with its latest title and time. A null address is ignored, and an empty title becomes the
// address.
void add_to(HashTable* table, const char* address, const char* title, time_t when) {
    if (!address || !ready(table)) return;
    if (!title || !*title) title = address;
    int32_t index = Hash_Find(table, address, nullptr, nullptr);
    if (index >= 0) Hash_DeleteAt(table, index);
    Hash_Insert(table, address, title, static_cast<HashData>(when));
}

void put_headers(FILE* file, const char* title, const char* heading) {
    fprintf(file, "<title>%s</title>\n\n<h1>%s</h1>\n", title, heading);
}

// A negative days writes every entry and 0 writes none. Otherwise age counts in whole days: with
// days 30, an entry 30 days and 23 hours old is kept and one 31 days old is skipped. The table
// itself is not pruned.
void put_entries(FILE* file, const HashTable* table, int days) {
    long long now = static_cast<long long>(Clock_Now());
    for (int32_t i = 0; i < Hash_Count(table); i++) {
        const char* address = nullptr;
        const char* title = nullptr;
        HashData when = 0;
        if (Hash_GetAt(table, i, &address, &title, &when) != 0) continue;
        if (days == 0) break;
        if (days > 0 && (now - static_cast<long long>(when)) / SECONDS_PER_DAY > days) continue;
        long time = static_cast<long>(when);
        History_PutLink(file, address, &time, title);
    }
}

// The "HTMLToGlobalHistory" reader.
HistoryReader* reader(HTTagStream* s) { return LinkReader_record<HistoryReader>(s); }

void reader_finish(HTTagStream* s) { LinkReader_free<HistoryReader>(s); }

int reader_put_char(HTTagStream* s, char c) {
    HistoryReader* r = reader(s);
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    // Text past HISTORY_TITLE characters is dropped. The terminator can land at index
    // HISTORY_TITLE, so the array needs one byte more than that.
    if (r->inAnchor && r->titleLength < HISTORY_TITLE) {
        r->title[r->titleLength++] = c;
        r->title[r->titleLength] = '\0';
    }
    return 1;
}

// strtol's reading: blanks and a sign allowed, saturating out of range, 0 for none.
long read_time(const char* text) {
    if (!text) return 0;
    return strtol(text, nullptr, 10);
}

void reader_begin(HTTagStream* s, int element, const int* present, const char** values) {
    if (element != HTML_A) return;
    HistoryReader* r = reader(s);
    if (present[HTML_A_HREF] && values[HTML_A_HREF]) {
        strncpy(r->href, values[HTML_A_HREF], HISTORY_HREF - 1);
        // strncpy leaves no terminator when the address fills the space.
        r->href[HISTORY_HREF - 1] = '\0';
        HTURL_simplify(r->href);
    }
    // The name attribute carries the visit time, as History_PutLink writes it; an anchor without
    // one counts as time 0.
    r->visitTime = present[HTML_A_NAME] ? read_time(values[HTML_A_NAME]) : 0;
    r->title[0] = '\0';
    r->titleLength = 0;
    r->inAnchor = 1;
}

void reader_end(HTTagStream* s, int element) {
    HistoryReader* r = reader(s);
    // A stray end tag after the anchor's own adds nothing.
    if (element != HTML_A || !r->inAnchor) return;
    r->inAnchor = 0;
    // Trimming works on a copy, and the address is then completed against the base of the page
    // being read.
    std::string copy = r->href;
    char* address = HTURL_parse(HTStrTrim(&copy[0]), r->base ? r->base : "", PARSE_ALL);
    if (!address) {
        ERR_OutOfMemory(kSource, "HTMLToGlobalHistory");
        return;
    }
    // Goes to the global table alone, so entries read from the file do not show up as visits of
    // this session. An empty title is replaced by the address there.
    GlobalHistory_Add(address, r->title, static_cast<time_t>(r->visitTime));
    HT_Free(address);
}

// The initializers are matched by position, so their order has to follow the members of
// HTTagStreamClass.
const HTTagStreamClass kReaderClass = {"HTMLToGlobalHistory",
                                       reader_finish,
                                       LinkReader_abort<HistoryReader>,
                                       reader_put_char,
                                       LinkReader_putString<HistoryReader>,
                                       LinkReader_putBlock<HistoryReader>,
                                       reader_begin,
                                       reader_end,
                                       LinkReader_putEntity<HistoryReader>};

// Sorting comes first because the entries are printed in index order. It happens even if the file
// then cannot be opened.
int write_session(const char* path, const char* date) {
    SessionHistory_SortByTime();
    FILE* file = History_OpenFile(path, "w");
    if (!file) return -1;
    std::string heading = std::string("Session History for ") + (date ? date : "");
    put_headers(file, "Session History", heading.c_str());
    put_entries(file, &gSessionHistory, -1);
    // Buffered text may reach the disk only at fclose, so its result decides whether the write
    // succeeded.
    return fclose(file) == 0 ? 0 : -1;
}

}  // namespace

// Returns the opener that was in force so that the caller can put it back; null restores plain
// fopen.
HistoryFileOpen History_SetFileOpen(HistoryFileOpen open) {
    HistoryFileOpen previous = gOpen;
    gOpen = open ? open : open_with_fopen;
    return previous;
}

FILE* History_OpenFile(const char* path, const char* mode) { return path && *path ? gOpen(path, mode) : nullptr; }

// Joins directory and name with a backslash, returning 1, or 0 with out empty. The separator and
// the terminator must fit too: 8 characters of directory and 12 of name need a size of at least
// 22.
int History_ConfigPath(const char* name, char* out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    char dir[PREFS_PATH];
    Prefs_GetConfigDir(dir, sizeof dir);
    size_t d = strlen(dir), n = name ? strlen(name) : 0;
    // No directory would put the file at the root of the drive.
    if (d == 0 || n == 0 || d + 1 + n >= size) return 0;
    memcpy(out, dir, d);
    out[d] = '\\';
    memcpy(out + d + 1, name, n + 1);
    return 1;
}

// A quote in the address would end the attribute, so it becomes %22; the other characters go out
// unchanged. The title is escaped as text. A null visitTime leaves the name attribute out, as the
// hotlist does.
void History_PutLink(FILE* file, const char* address, const long* visitTime, const char* title) {
    fputs("<a href=\"", file);
    for (const char* c = address ? address : ""; *c; c++) {
        if (*c == '"') fputs("%22", file);
        else fputc(*c, file);
    }
    // Signed, so that a time before 1970 reads back as it was written.
    if (visitTime) fprintf(file, "\" name=\"%ld\">", *visitTime);
    else fputs("\">", file);
    for (const char* c = title ? title : ""; *c; c++) {
        switch (*c) {
        case '&': fputs("&amp;", file); break;
        case '<': fputs("&lt;", file); break;
        case '>': fputs("&gt;", file); break;
        default: fputc(*c, file); break;
        }
    }
    fputs("</a><p>\n", file);
}

// Two digits each for month, day and year make a name of 12 characters, so size must be at least
// 13. When strftime returns 0 the buffer's contents are unspecified, hence the emptying.
void SessionHistory_FileName(const struct tm* when, char* out, size_t size) {
    if (!out || size == 0) return;
    if (!when || strftime(out, size, "HS%m%d%y.HTM", when) == 0) out[0] = '\0';
}

void SessionHistory_DateText(const struct tm* when, char* out, size_t size) {
    if (!out || size == 0) return;
    if (!when || strftime(out, size, "%A %B %d, %Y  %I:%M:%S %p", when) == 0) out[0] = '\0';
}

void SessionHistory_Init(void) {
    Hash_Free(&gSessionHistory);
    Hash_Init(&gSessionHistory);
}

// Discards whatever the table holds before reading, so it has to run before visits worth keeping
// are recorded.
void GlobalHistory_Load(void) {
    Hash_Free(&gGlobalHistory);
    Hash_Init(&gGlobalHistory);
    LinkReader_LoadConfigFile(kHistoryFile, "www/global_history");
}

HTDataStream* HTMLToGlobalHistory(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                                  HTDataStream* sink) {
    (void)command;
    (void)input;
    (void)output;
    (void)sink;
    return LinkReader_new<HistoryReader>(request, &kReaderClass, kSource, "HTMLToGlobalHistory");
}

void LinkReader_LoadConfigFile(const char* name, const char* outputFormat) {
    char path[PREFS_PATH];
    char address[PREFS_URL];
    if (!History_ConfigPath(name, path, sizeof path) || !Path_FileURL(path, address, sizeof address)) return;
    HTLoadRequest* request = HTLoadRequest_new();
    if (!request) return;
    // The converters must be in the request before the load, which looks for one that yields the
    // output format.
    HTConversions_setup(request->conversions);
    request->outputFormat = HTAtom_intern(outputFormat);
    HTLoad_address(address, request);
    HTLoadRequest_free(request);
}

void GlobalHistory_Add(const char* address, const char* title, time_t when) {
    add_to(&gGlobalHistory, address, title, when);
}

void History_RecordVisit(const char* address, const char* title, time_t when) {
    GlobalHistory_Add(address, title, when);
    add_to(&gSessionHistory, address, title, when);
}

void GlobalHistory_DeleteAt(int32_t index) { Hash_DeleteAt(&gGlobalHistory, index); }

// Reorders the table in place, so an index taken earlier may name another entry afterwards.
// GlobalHistory_Write sorts too.
void GlobalHistory_SortByTime(void) { Hash_SortByData(&gGlobalHistory); }

void SessionHistory_SortByTime(void) { Hash_SortByData(&gSessionHistory); }

int GlobalHistory_Write(const char* path, int days) {
    GlobalHistory_SortByTime();
    FILE* file = History_OpenFile(path, "w");
    if (!file) return -1;
    put_headers(file, "Global History", "Global History Page");
    put_entries(file, &gGlobalHistory, days);
    return fclose(file) == 0 ? 0 : -1;
}

void GlobalHistory_Save(void) {
    char path[PREFS_PATH];
    // Not reported: the program is on its way out.
    if (History_ConfigPath(kHistoryFile, path, sizeof path)) GlobalHistory_Write(path, gPrefs.historyExpireDays);
}

int SessionHistory_Write(const char* path, const char* date) { return write_session(path, date); }

void SessionHistory_Save(void) {
    struct tm local;
    Clock_LocalTime(Clock_Now(), &local);
    char date[DATE_TEXT];
    char name[FWRITER_NAME_SIZE];
    SessionHistory_DateText(&local, date, sizeof date);
    SessionHistory_FileName(&local, name, sizeof name);
    // The asker is read by swapping in null and is put straight back, so it stays installed for
    // other savers.
    HTSaveAsAsker ask = HTFWriter_setSaveAsAsker(nullptr);
    HTFWriter_setSaveAsAsker(ask);
    // The suggested name goes in, and the same buffer then serves as the path to write. No asker,
    // or a negative answer, ends the save without a message.
    if (!ask || ask(nullptr, nullptr, name, 1, "Save Session History") < 0) return;
    if (SessionHistory_Write(name, date) != 0) ERR_Report(MESSAGE_CANNOT_SAVE, name, nullptr);
}

void GlobalHistory_Free(void) { Hash_Free(&gGlobalHistory); }

void SessionHistory_Free(void) { Hash_Free(&gSessionHistory); }
