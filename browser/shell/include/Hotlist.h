// The hotlist: the user's saved pages, a table of titles and addresses kept in an
// HTML file that is read through the browser's own load path; the Hotlist dialog
// (which also shows the global history) and the Edit Title-URL dialog.
#ifndef HOTLIST_H
#define HOTLIST_H

#include <stdint.h>

#include "browser/document/include/SGML.h"
#include "generic/shared/HashTable.h"
#include "generic/shared/HTAtom.h"
#include "generic/shared/HTStream.h"
#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;
struct HTLoadRequest;

enum { HOTLIST_MODE = 0, HISTORY_MODE = 1, HOTLIST_HREF = 1024, HOTLIST_TITLE = 512 };

// The "HTMLToHotList" reader.
typedef struct HotlistReader {
    const HTTagStreamClass* isa;
    const DtdTable* dtd;
    int inAnchor;
    char href[HOTLIST_HREF];
    char title[HOTLIST_TITLE + 1];
    int titleLength;
    char* base;                     // the address of the file being read
} HotlistReader;

extern HashTable gHotlist;          // title -> address, in insertion order

void Hotlist_Load(void);
HTDataStream* HTMLToHotList(struct HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                            HTDataStream* sink);
// 1 added, 0 refused (the title is there already).
int Hotlist_Add(const char* title, const char* address);
void Hotlist_Delete(int32_t index);
int Hotlist_Write(const char* path);
void Hotlist_Save(void);
void Hotlist_Free(void);
void DlgHotlist_Run(HWND owner, int mode, struct BrowserWindow* window);
// 0 on OK, -1 on Cancel or when the dialog cannot start.
int DlgEditTitleURL_Run(HWND owner, const char* title, const char* address, char* titleOut, char* addressOut,
                        int titleLimit, int addressLimit);

#endif
