// Stand-in for the global and session histories.
#include "browser/shell/include/History.h"
#include "StubLog.h"

// Logs the loading, sorting, writing and freeing of the two histories without carrying any of it
// out. No function here fills, reorders or empties the tables, so a caller finds in them just what
// other code put there. The converter returns a null stream, and the writers answer -1.
HashTable gGlobalHistory;
HashTable gSessionHistory;

void SessionHistory_Init(void) { StubCall("SessionHistory_Init"); }

void GlobalHistory_Load(void) { StubCall("GlobalHistory_Load"); }

HTDataStream* HTMLToGlobalHistory(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                                  HTDataStream* sink) {
    StubCall("HTMLToGlobalHistory").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

// The time is logged as a whole number, so a test that compares the full line needs a known value
// for it.
void GlobalHistory_Add(const char* address, const char* title, time_t when) {
    StubCall("GlobalHistory_Add").arg(address).arg(title).arg(when);
}

void History_RecordVisit(const char* address, const char* title, time_t when) {
    StubCall("History_RecordVisit").arg(address).arg(title).arg(when);
}

void GlobalHistory_DeleteAt(int32_t index) { StubCall("GlobalHistory_DeleteAt").arg(index); }

void GlobalHistory_SortByTime(void) { StubCall("GlobalHistory_SortByTime"); }

void SessionHistory_SortByTime(void) { StubCall("SessionHistory_SortByTime"); }

// No file is created at path; the answer is -1 whatever the arguments.
int GlobalHistory_Write(const char* path, int days) {
    StubCall("GlobalHistory_Write").arg(path).arg(days);
    return -1;
}

void GlobalHistory_Save(void) { StubCall("GlobalHistory_Save"); }

int SessionHistory_Write(const char* path, const char* date) {
    StubCall("SessionHistory_Write").arg(path).arg(date);
    return -1;
}

void SessionHistory_Save(void) { StubCall("SessionHistory_Save"); }

void GlobalHistory_Free(void) { StubCall("GlobalHistory_Free"); }

void SessionHistory_Free(void) { StubCall("SessionHistory_Free"); }
