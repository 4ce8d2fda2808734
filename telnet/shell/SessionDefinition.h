// What the session definition and session list dialogs decide, apart from their
// controls: the emulator choices and their terminal types, the host part, a unique
// nickname, the fields a dialog's working copy gives back, Remove's compaction and the
// sessions the Close and Switch list offers.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

#include "SessionArrays.h"

enum { EMULATOR_DISPLAY_COUNT = 7, CHOICE_TEXT_SIZE = 20 };

// "ANSI", "ORV-3278", "TTY", "VT100", "VT220", "ORV-5250", "HFT", as the choice lists show them.
extern char EmulatorDisplayNames[EMULATOR_DISPLAY_COUNT][CHOICE_TEXT_SIZE];
void SetEmulatorDisplayNames();

// The first 8 characters are "ORV-3278", case ignored.
bool IsOrv3278Choice(const char* text);
// A choice as typed: its first 19 characters upper-cased into out (size CHOICE_TEXT_SIZE);
// true when that is one of the display names or an ORV-3278 model text.
bool AcceptChoice(const char* text, char out[CHOICE_TEXT_SIZE]);
// The combo text of a 3270 model (1-4) with or without extended attributes; null outside 1-4.
const char* Model3278Text(int model, int extended);
// The terminal-type name of an accepted display name into out (size 18): the name up to
// its first blank, or for ORV-3278 "ORV-3278-<model + 1>" with "-E" when extended.
// False (out untouched) for an ORV-3278 model outside 1-4.
bool ChoiceTerminalType(const char* display, int model, int extended, char* out, size_t size);
// The emulator kind of DefaultTranslationFile for a picked choice; TTY and unknown
// names give a kind without a file.
int TranslationKindOfChoice(const char* text);

// The host text without its leading blanks.
std::string TrimmedHost(const char* text);
// The host part of a host text: up to the first blank after the leading blanks.
std::string HostPart(const char* text);

// How many times the last character of a nickname may change before the name is refused.
enum { NICKNAME_TRIES = 9 };
// Makes name (at most 8 characters; empty: the first 8 of hostPart) unique in
// NicknameList and stores it there. Returns 1 when stored unchanged, 2 when stored after
// changing its last character, 0 when refused (the nine changes are all in use, or the
// list is full); a refused name leaves the list as it was.
int MakeUniqueNickname(char name[NICKNAME_SIZE], const char* hostPart);
// The dialog's name: Modify keeps an unchanged name as it is and otherwise gives the old
// one back before making the new one unique (and lists it again when that is refused);
// Define and Open always make it unique. Results as MakeUniqueNickname.
int TakeDialogNickname(bool modify, const char* old, char name[NICKNAME_SIZE], const char* hostPart);

// A choice's fields in a record (choice 1-3).
struct ChoiceFields {
    char* display;       // [20]
    char* terminal;      // [18]
    char* port;          // [5]
    char* translation;   // [20]
    int16_t *model, *extended, *oem, *sevenBit, *col132, *separators;
};
ChoiceFields Choice(SessionRecord& r, int choice);

// Which fields a dialog's Accept gives back from its working copy.
enum CommitKind { COMMIT_OPEN, COMMIT_DEFINITION };
// Copies the fields the definition and option dialogs edit; never what a session close
// writes meanwhile (Open, Slot, placement, font options).
void CommitDialogFields(SessionRecord& to, const SessionRecord& from, CommitKind kind);
// The option dialogs alone: the choice's model, extended, OEM, 5250, 7-bit flags, printer
// port and translation file.
void CommitChoiceOptions(SessionRecord& to, const SessionRecord& from, int choice);

// Removes definition d (0 .. DefinedSessionCount-1): later ones move down and are marked
// for saving, the last used index gets an empty record, a running session of it is
// unlinked (its name then comes free at its close), DefinedSessionCount drops by one.
void RemoveDefinition(int d);

struct SessionListEntry {
    std::string Text;   // list text
    int Slot;           // live slot (Close, Switch) or defined index (Remove, Modify)
};
// The live sessions that are Open or OpenedByDde, in slot order (DdeTitle or Nickname).
std::vector<SessionListEntry> OpenSessionEntries();
// The defined records in index order, by nickname.
std::vector<SessionListEntry> DefinedSessionEntries();
// The slot of an entry is still one Close and Switch may act on.
bool SessionEntryLive(int slot);
