// The two arrays of session records (defined and live), their defaults, the free-slot
// search, the nicknames in use and the default configuration and translation files.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "SessionRecord.h"

enum { NICKNAME_ROOM = 20, NICKNAME_SIZE = 9 };

extern SessionRecord* DefinedSessions;
extern int16_t SlotInUse[SESSION_COUNT];
extern int16_t SlotCommand[SESSION_COUNT];   // always 390

struct NicknameTable {
    char Names[NICKNAME_ROOM][NICKNAME_SIZE];
    int16_t Count;
};
extern NicknameTable NicknameList;

// Both arrays (the live one through LiveSessionsAllocate): 1, or 0 when out of memory
// (nothing stays allocated).
int SessionArraysAllocate();
void SessionArraysFree();

// Every record to its defaults, the nickname list emptied.
void SessionArraysReset();
void SetLiveDefaults(int slot);
void SetDefinedDefaults(int index);
// The three default choices and their display names.
void SetDefaultChoices(SessionRecord& r);

int FindFreeSessionSlot();
// 1 when the name is in the list already, -1 when the list is full; otherwise the count
// grows by one, 0 is returned and the caller stores the name in the new last entry.
int AddNickname(const char* name);
// AddNickname and, when new, the name stored: 1 when it was stored.
int AddNicknameStored(const char* name);
void RemoveNickname(const char* name);

// ConfigurationFile of a defined (which 1) or live (0) record: "TELNET.CFG" when the
// configuration directory has it, else empty.
void SetDefaultConfigFile(int slot, int which);
// The default translation file of an emulator kind, empty when the directory lacks it.
char* DefaultTranslationFile(int kind, char* buffer, size_t size);

// The whole definition into the live slot; Defined then says it came from a definition.
void CopyDefinitionToLive(int index, int slot);
// WM_DESTROY of a session window before the record's defaults come back: a listed
// session of a definition gives its placement (normal rectangle, screen pixels) and font
// options back to it; nicknames, the DDE title, the open count and the slot flag.
void SessionWindowUnlist(int slot, bool listed, const TnRect& placement);
// The definition whose nickname equals the name (Defined set), -1 when none.
int FindDefinitionByNickname(const char* name);
