// Every setting of brovia in one record, gPrefs: built-in defaults, then brovia.ini
// (gIniPath) section by section, and the external viewers. A fixed subset of the
// keys is written back by the dialogs and option commands.
#ifndef PREFERENCES_H
#define PREFERENCES_H

#include <stdint.h>

#include "generic/shared/HashTable.h"
#include "generic/shared/HTAtom.h"

struct ToolbarButton;   // the tool bar's table, kept by the frame

typedef struct PageSetup {
    float marginLeft, marginTop, marginRight, marginBottom;   // inches
    char headerLeft[65];
    char headerRight[65];
    char footerLeft[65];
    char footerRight[65];
} PageSetup;

// One external viewer; a list, newest read first.
typedef struct ViewerRecord {
    char description[64];
    HTAtom mimeType;
    char suffixes[256];
    HTAtom encoding;
    char command[260];
    struct ViewerRecord* next;
} ViewerRecord;

enum { PREFS_LINK_UNDERLINE = 4 };   // the underline bit of the font bits

// Colours are 0x00BBGGRR, as COLORREF holds them.
typedef struct Preferences {
    int32_t displayInlineImages;
    uint8_t linkFontBits;
    char proxyServer[1025];
    char newsServer[256];
    int32_t documentCacheSize;
    int32_t imageCacheSize;
    int32_t visitedHorizonDays;
    char defaultStyleSheet[260];
    int32_t historyExpireDays;
    char homePage[1028];
    uint32_t linkColor;
    uint32_t visitedLinkColor;
    char noProxyHosts[1028];
    int32_t customMenuEnabled;
    char customMenuName[256];
    HashTable customMenu;             // title -> address; made only when enabled
    int32_t saveSessionHistoryOnExit;
    int32_t useTemporaryFiles;
    char tempDirectory[264];
    int32_t deleteTempFilesOnExit;
    PageSetup pageSetup;
    char helpFile[264];
    int32_t useAlternativeWinsock;
    int32_t greyBackground;
    int32_t documentWindowWidth;
    int32_t documentWindowHeight;
    char hotlistFile[264];
    int32_t toolbarButtonSize;
    int32_t toolbarButtonCount;
    struct ToolbarButton* toolbarButtons;
    ViewerRecord* viewers;
    char mailCommand[261];
    char telnetCommand[261];
} Preferences;

extern Preferences gPrefs;

// The frame points the defaults at its tool bar table before they are set.
extern struct ToolbarButton* gPrefsToolbarTable;

// The defaults; the custom URL table and its name are not touched.
void Prefs_SetDefaults(Preferences* prefs);
// Every key, each with the field's current value as its default, then the viewers.
void Prefs_Read(Preferences* prefs);
void Prefs_ReadViewers(Preferences* prefs);
// The 13 keys the dialogs change; results are not checked, so with a read-only file
// the changes last for this run.
void Prefs_Write(const Preferences* prefs);
// At exit: the custom URL table (when the menu is enabled) and the viewer list.
void Prefs_Free(Preferences* prefs);
// "yes" or "true" in any case.
int Prefs_IsYes(const char* text);

#endif
