// The hotlist: titles and their addresses in a table kept in hotlist.htm, which is
// read through the load path at start and written back whole after every change.
#include "Hotlist.h"

#include <string.h>

#include <string>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTFormat.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTString.h"
#include "generic/shared/HTURL.h"
#include "LinkReader.h"
#include "History.h"
#include "Preferences.h"
#include "PrefsPaths.h"

// Keeps a table with the title as key and the address as value, the reverse of the histories.
// Hotlist_Load empties it and runs the configured file through the load manager, whose parser
// feeds the tag reader here; the reader inserts each finished anchor straight into the table.
// Hotlist_Add and Hotlist_Delete change the table and then rewrite the whole file through
// Hotlist_Save.
HashTable gHotlist;

namespace {

const char kSource[] = "generic/shared/HTHOTLST";
enum { MESSAGE_CANNOT_SAVE = 2 };

// A failed write is told once a run; the change stays in memory.
bool gWriteFailureShown = false;

bool ready(void) { return gHotlist.buckets || Hash_Init(&gHotlist) == 0; }

// The "HTMLToHotList" reader.
HotlistReader* reader(HTTagStream* s) { return LinkReader_record<HotlistReader>(s); }

void reader_finish(HTTagStream* s) { LinkReader_free<HotlistReader>(s); }

int reader_put_char(HTTagStream* s, char c) {
    HotlistReader* r = reader(s);
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    // Blanks before the first visible character are dropped, so a line break after the opening tag
    // does not become part of the title. The terminator can land at index HOTLIST_TITLE, which the
    // array must have room for.
    if (!r->inAnchor || (c == ' ' && r->titleLength == 0) || r->titleLength >= HOTLIST_TITLE) return 1;
    r->title[r->titleLength++] = c;
    r->title[r->titleLength] = '\0';
    return 1;
}

void reader_begin(HTTagStream* s, int element, const int* present, const char** values) {
    if (element != HTML_A) return;
    HotlistReader* r = reader(s);
    if (present[HTML_A_HREF] && values[HTML_A_HREF]) {
        strncpy(r->href, values[HTML_A_HREF], HOTLIST_HREF - 1);
        r->href[HOTLIST_HREF - 1] = '\0';
        HTURL_simplify(r->href);
    }
    r->title[0] = '\0';
    r->titleLength = 0;
    r->inAnchor = 1;
}

void reader_end(HTTagStream* s, int element) {
    HotlistReader* r = reader(s);
    if (element != HTML_A || !r->inAnchor) return;
    r->inAnchor = 0;
    // The title is the key, so an anchor without text, or with blanks alone, is not kept.
    if (r->titleLength == 0 || !ready()) return;
    std::string copy = r->href;
    char* address = HTURL_parse(HTStrTrim(&copy[0]), r->base ? r->base : "", PARSE_ALL);
    if (!address) {
        ERR_OutOfMemory(kSource, "HTMLToHotList");
        return;
    }
    // The first of several equal titles wins. Inserting directly, not through Hotlist_Add, keeps
    // the file from being rewritten while it is still being read.
    if (Hash_Find(&gHotlist, r->title, nullptr, nullptr) < 0) Hash_Insert(&gHotlist, r->title, address, 0);
    HT_Free(address);
}

const HTTagStreamClass kReaderClass = {"HTMLToHotList",
                                       reader_finish,
                                       LinkReader_abort<HotlistReader>,
                                       reader_put_char,
                                       LinkReader_putString<HotlistReader>,
                                       LinkReader_putBlock<HotlistReader>,
                                       reader_begin,
                                       reader_end,
                                       LinkReader_putEntity<HotlistReader>};

}  // namespace

void Hotlist_Load(void) {
    Hash_Free(&gHotlist);
    Hash_Init(&gHotlist);
    LinkReader_LoadConfigFile(gPrefs.hotlistFile, "www/hotlist");
}

HTDataStream* HTMLToHotList(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                            HTDataStream* sink) {
    (void)command;
    (void)input;
    (void)output;
    (void)sink;
    return LinkReader_new<HotlistReader>(request, &kReaderClass, kSource, "HTMLToHotList");
}

// Returns 1 when the entry is in the table, even if saving it then fails. An equal title already
// present gives 0 and keeps its old address.
int Hotlist_Add(const char* title, const char* address) {
    if (!address) address = "";
    if (!title || !*title) title = address;
    if (!ready() || Hash_Find(&gHotlist, title, nullptr, nullptr) >= 0) return 0;
    if (Hash_Insert(&gHotlist, title, address, 0) != 0) return 0;
    Hotlist_Save();
    return 1;
}

void Hotlist_Delete(int32_t index) {
    // A delete that fails leaves the file alone.
    if (Hash_DeleteAt(&gHotlist, index) == 0) Hotlist_Save();
}

int Hotlist_Write(const char* path) {
    FILE* file = History_OpenFile(path, "w");
    if (!file) return -1;
    fputs("<title>Hotlist</title>\n\n<h1>Hotlist Page</h1>\n", file);
    // Written in index order, without sorting. The null time leaves out the name attribute that
    // the history pages carry.
    for (int32_t i = 0; i < Hash_Count(&gHotlist); i++) {
        const char* title = nullptr;
        const char* address = nullptr;
        if (Hash_GetAt(&gHotlist, i, &title, &address, nullptr) != 0) continue;
        History_PutLink(file, address, nullptr, title);
    }
    return fclose(file) == 0 ? 0 : -1;
}

void Hotlist_Save(void) {
    char path[PREFS_PATH];
    // A path that does not fit is a missing file: nothing is written, nothing told.
    if (!History_ConfigPath(gPrefs.hotlistFile, path, sizeof path)) return;
    // A later success does not reset the flag, so a second failure in the same run stays silent.
    if (Hotlist_Write(path) == 0 || gWriteFailureShown) return;
    gWriteFailureShown = true;
    ERR_Report(MESSAGE_CANNOT_SAVE, path, nullptr);
}

void Hotlist_Free(void) { Hash_Free(&gHotlist); }
