// Stand-in for the hotlist and its dialogs.
#include "browser/shell/include/Hotlist.h"
#include "StubLog.h"

// Logs hotlist calls and leaves the table as it is: adding, deleting, saving and freeing change
// nothing in it. Adding answers 0 even so, while writing and the edit dialog answer -1.
HashTable gHotlist;

void Hotlist_Load(void) { StubCall("Hotlist_Load"); }

HTDataStream* HTMLToHotList(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                            HTDataStream* sink) {
    StubCall("HTMLToHotList").arg(request).arg(command).arg(input).arg(output).arg(sink);
    return nullptr;
}

int Hotlist_Add(const char* title, const char* address) {
    StubCall("Hotlist_Add").arg(title).arg(address);
    return 0;
}

void Hotlist_Delete(int32_t index) { StubCall("Hotlist_Delete").arg(index); }

int Hotlist_Write(const char* path) {
    StubCall("Hotlist_Write").arg(path);
    return -1;
}

void Hotlist_Save(void) { StubCall("Hotlist_Save"); }

void Hotlist_Free(void) { StubCall("Hotlist_Free"); }

void DlgHotlist_Run(HWND owner, int mode, BrowserWindow* window) {
    StubCall("DlgHotlist_Run").arg(owner).arg(mode).arg(window);
}

// Nothing is written to titleOut or addressOut, but arg logs a char pointer as text, so each must
// be null or hold a terminated string on entry.
int DlgEditTitleURL_Run(HWND owner, const char* title, const char* address, char* titleOut, char* addressOut,
                        int titleLimit, int addressLimit) {
    StubCall("DlgEditTitleURL_Run").arg(owner).arg(title).arg(address).arg(titleOut).arg(addressOut).arg(titleLimit)
        .arg(addressLimit);
    return -1;
}
