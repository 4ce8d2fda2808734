// The decisions of the session definition and session list dialogs.
#include "SessionDefinition.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "SessionArrays.h"
#include "SessionShell.h"
#include "ShellState.h"

// Makes the choices behind the session dialogs on plain text and records. Choice texts are checked
// and turned into terminal types and translation kinds, nicknames are claimed in NicknameList, and
// edited records are copied by groups of fields. AcceptChoice compares with EmulatorDisplayNames,
// so SetEmulatorDisplayNames has to run before it. RemoveDefinition closes the gap it leaves in
// DefinedSessions, and the two entry lists pair each name with its array index.
char EmulatorDisplayNames[EMULATOR_DISPLAY_COUNT][CHOICE_TEXT_SIZE];

void SetEmulatorDisplayNames() {
    static const char* const names[EMULATOR_DISPLAY_COUNT] = {"ANSI", "ORV-3278", "TTY", "VT100",
                                                              "VT220", "ORV-5250", "HFT"};
    for (int i = 0; i < EMULATOR_DISPLAY_COUNT; ++i)
        SetRecordText(EmulatorDisplayNames[i], names[i]);
}

bool IsOrv3278Choice(const char* text) { return strncasecmp(text, "ORV-3278", 8) == 0; }

// Writes the upper-case text, cut to fit, into out even when the answer is false. Any text that
// begins with ORV-3278 passes whatever follows; others must equal a display name in full, so
// "vt220" is accepted as "VT220" and "VT220 X" is not.
bool AcceptChoice(const char* text, char out[CHOICE_TEXT_SIZE]) {
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < CHOICE_TEXT_SIZE; ++i)
        out[i] = static_cast<char>(toupper(static_cast<unsigned char>(text[i])));
    out[i] = '\0';
    if (IsOrv3278Choice(out))
        return true;
    for (const char* name : EmulatorDisplayNames)
        if (strcmp(out, name) == 0)
            return true;
    return false;
}

const char* Model3278Text(int model, int extended) {
    static const char* const plain[] = {"ORV-3278   24X80", "ORV-3278   32X80", "ORV-3278   43X80", "ORV-3278   27X132"};
    static const char* const ext[] = {"ORV-3278-E 24X80", "ORV-3278-E 32X80", "ORV-3278-E 43X80", "ORV-3278-E 27X132"};
    if (model < 1 || model > 4)
        return nullptr;
    // Models count from 1 and the tables from 0: model 4 with the extended flag gives "ORV-3278-E
    // 27X132".
    return extended ? ext[model - 1] : plain[model - 1];
}

bool ChoiceTerminalType(const char* display, int model, int extended, char* out, size_t size) {
    if (IsOrv3278Choice(display)) {
        if (model < 1 || model > 4)
            return false;
        // The number in the terminal type is one above the model: model 1, extended, gives
        // "ORV-3278-2-E", the default of the third choice.
        snprintf(out, size, "ORV-3278-%d%s", model + 1, extended ? "-E" : "");
        return true;
    }
    // Other emulators use the display text up to its first blank, or all of it when there is none.
    snprintf(out, size, "%.*s", static_cast<int>(strcspn(display, " ")), display);
    return true;
}

// The returned numbers are the kinds DefaultTranslationFile takes; 6, for TTY and unknown texts,
// gives no file there. The VT, ANSI and HFT tests mind case, so the text should be in upper case,
// as AcceptChoice leaves it.
int TranslationKindOfChoice(const char* text) {
    if (IsOrv3278Choice(text))
        return 2;
    if (strcasecmp(text, "ORV-5250") == 0)
        return 4;
    if (strncmp(text, "VT", 2) == 0)
        return 0;
    if (strncmp(text, "ANSI", 4) == 0)
        return 3;
    if (strncmp(text, "HFT", 3) == 0)
        return 5;
    return 6;
}

std::string TrimmedHost(const char* text) {
    while (*text == ' ')
        ++text;
    return text;
}

std::string HostPart(const char* text) {
    std::string host = TrimmedHost(text);
    // Without a blank find gives npos, and substr then returns the whole host.
    return host.substr(0, host.find(' '));
}

// Claims a name in NicknameList, changing its last character until it is free. Returns 1 when the
// name was taken as given, 2 when it was changed and 0 when refused; name may have been altered
// even on a refusal.
int MakeUniqueNickname(char name[NICKNAME_SIZE], const char* hostPart) {
    if (name[0] == '\0')
        snprintf(name, NICKNAME_SIZE, "%.8s", hostPart);
    // The length is fixed here because only the last character is replaced, so the name cannot
    // outgrow its buffer.
    const size_t last = strlen(name);
    bool changed = false;
    for (int tries = 0;; ++tries) {
        const int used = AddNickname(name);
        if (used == 0) {
            SetRecordText(NicknameList.Names[NicknameList.Count - 1], name);
            return changed ? 2 : 1;
        }
        // A full list, or every name of the stem taken: refused.
        if (used < 0 || tries == NICKNAME_TRIES || last == 0)
            return 0;
        char& c = name[last - 1];
        // The digits run from 1 to 9 and start over: a taken "HOST" becomes "HOS1", then "HOS2" up
        // to "HOS9", then "HOS1" again.
        c = (c >= '1' && c <= '8') ? static_cast<char>(c + 1) : '1';
        changed = true;
    }
}

int TakeDialogNickname(bool modify, const char* old, char name[NICKNAME_SIZE], const char* hostPart) {
    // The blank name is filled in before the comparison below, so clearing the field can still
    // lead back to the old name and count as no change.
    if (name[0] == '\0')
        snprintf(name, NICKNAME_SIZE, "%.8s", hostPart);
    if (modify && strcmp(name, old) == 0)
        return 1;
    // The old name goes first, which makes room in a full list and lets the search use it again.
    if (modify)
        RemoveNickname(old);
    const int made = MakeUniqueNickname(name, hostPart);
    // On a refusal the old name returns to the list, at its end, into the room just freed.
    if (made == 0 && modify)
        AddNicknameStored(old);
    return made;
}

namespace {
// Both arrays must have the same length N, so fields of different sizes do not compile. The whole
// field is copied, bytes after the terminator included.
template <size_t N>
void CopyText(char (&to)[N], const char (&from)[N]) {
    memcpy(to, from, N);
}
}  // namespace

// Gives one choice's fields under common names, so callers need no branch per choice. The result
// points into r and is valid only as long as that record; any n other than 1 or 2 means the third
// choice.
ChoiceFields Choice(SessionRecord& r, int n) {
    if (n == 1)
        return {r.Em1Displayedas, r.Choice1Emulator, r.PrintScreenPort1, r.TranslationFile1, &r.ModNumFlagEm1,
                &r.ExtAttrFlagEm1, &r.OemConvertEm1, &r.VT220No8Bit1, &r.TN5250Col132Em1, &r.TN5250ColSep1};
    if (n == 2)
        return {r.Em2Displayedas, r.Choice2Emulator, r.PrintScreenPort2, r.TranslationFile2, &r.ModNumFlagEm2,
                &r.ExtAttrFlagEm2, &r.OemConvertEm2, &r.VT220No8Bit2, &r.TN5250Col132Em2, &r.TN5250ColSep2};
    return {r.Em3Displayedas, r.Choice3Emulator, r.PrintScreenPort3, r.TranslationFile3, &r.ModNumFlagEm3,
            &r.ExtAttrFlagEm3, &r.OemConvertEm3, &r.VT220No8Bit3, &r.TN5250Col132Em3, &r.TN5250ColSep3};
}

void CommitChoiceOptions(SessionRecord& to, const SessionRecord& from, int choice) {
    // Choice wants a record it may change, hence the cast; f is only read from.
    ChoiceFields t = Choice(to, choice), f = Choice(const_cast<SessionRecord&>(from), choice);
    *t.model = *f.model, *t.extended = *f.extended, *t.oem = *f.oem, *t.sevenBit = *f.sevenBit;
    *t.col132 = *f.col132, *t.separators = *f.separators;
    // The lengths are those of the first choice's fields and serve for all three choices.
    memcpy(t.port, f.port, sizeof to.PrintScreenPort1);
    memcpy(t.translation, f.translation, sizeof to.TranslationFile1);
}

// Copies only what the dialogs edit. Slot, Open, Socket and the placement of the target stay as
// they are, which copying the whole record would destroy.
void CommitDialogFields(SessionRecord& to, const SessionRecord& from, CommitKind kind) {
    CopyText(to.Hostname, from.Hostname);
    CopyText(to.Nickname, from.Nickname);
    CopyText(to.PortNumber, from.PortNumber);
    to.PortValue = from.PortValue;
    CopyText(to.ConfigurationFile, from.ConfigurationFile);
    CopyText(to.Choice1Emulator, from.Choice1Emulator);
    CopyText(to.Choice2Emulator, from.Choice2Emulator);
    CopyText(to.Choice3Emulator, from.Choice3Emulator);
    CopyText(to.Em1Displayedas, from.Em1Displayedas);
    CopyText(to.Em2Displayedas, from.Em2Displayedas);
    CopyText(to.Em3Displayedas, from.Em3Displayedas);
    for (int choice = 1; choice <= 3; ++choice)
        CommitChoiceOptions(to, from, choice);
    to.AutoStartSession = from.AutoStartSession;
    // Opening takes over the trace settings; the other kinds take the definition's own flags and
    // icon instead.
    if (kind == COMMIT_OPEN) {
        to.Tracing = from.Tracing;
        CopyText(to.TraceFileName, from.TraceFileName);
    } else {
        to.Defined = from.Defined;
        to.NeedsSave = from.NeedsSave;
        to.IconHandle = from.IconHandle;
        CopyText(to.IconFile, from.IconFile);
    }
}

void RemoveDefinition(int d) {
    const int last = Shell.DefinedSessionCount - 1;
    if (d < 0 || d > last)
        return;
    SessionRecord& removed = DefinedSessions[d];
    // A running session keeps its name until it closes; it is no longer a definition's.
    if (removed.Open && removed.Slot >= 0 && removed.Slot < SESSION_COUNT)
        LiveSessions[removed.Slot].Defined = 0;
    else
        RemoveNickname(removed.Nickname);
    // Records above the removed one move down: removing 1 of 4 copies 2 to 1 and 3 to 2, and
    // record 3 is reset below. A moved record keeps its Slot, so a running session's link moves
    // along, and NeedsSave is set because its index changed.
    for (int i = d; i < last; ++i) {
        memcpy(&DefinedSessions[i], &DefinedSessions[i + 1], sizeof(SessionRecord));
        DefinedSessions[i].NeedsSave = 1;
    }
    // After the shift this record still holds a copy of its lower neighbour, or the removed
    // definition itself when that was the last, so its identity and defaults are reset.
    SessionRecord& e = DefinedSessions[last];
    SetRecordText(e.Hostname, "");
    SetRecordText(e.Nickname, "");
    SetRecordText(e.TranslationFile1, "");
    SetRecordText(e.TranslationFile2, "");
    SetRecordText(e.TranslationFile3, "");
    e.Open = e.Defined = 0;
    e.NeedsSave = 1;
    e.Slot = NO_SLOT;
    e.SessionXCoord = e.SessionYCoord = 0;
    e.DeltaXCoord = Shell.DefaultSessionWidth;
    e.DeltaYCoord = Shell.DefaultSessionHeight;
    SetRecordText(e.IconFile, "remote.ico");
    SetRecordText(e.PortNumber, "23");
    SetDefaultConfigFile(last, 1);
    SetDefaultChoices(e);
    --Shell.DefinedSessionCount;
}

bool SessionEntryLive(int slot) {
    // The range test comes first, so -1 or a stale number does not reach the array.
    return slot >= 0 && slot < SESSION_COUNT && (LiveSessions[slot].Open || LiveSessions[slot].OpenedByDde);
}

std::vector<SessionListEntry> OpenSessionEntries() {
    std::vector<SessionListEntry> entries;
    // Each entry carries its slot, because skipped slots make list positions and slot numbers
    // differ. Sessions opened by DDE are listed under their DDE title.
    for (int i = 0; i < SESSION_COUNT; ++i)
        if (SessionEntryLive(i))
            entries.push_back({LiveSessions[i].OpenedByDde ? LiveSessions[i].DdeTitle : LiveSessions[i].Nickname, i});
    return entries;
}

std::vector<SessionListEntry> DefinedSessionEntries() {
    std::vector<SessionListEntry> entries;
    // Goes by the Defined flag over the full array, not by DefinedSessionCount.
    for (int i = 0; i < SESSION_COUNT; ++i)
        if (DefinedSessions[i].Defined)
            entries.push_back({DefinedSessions[i].Nickname, i});
    return entries;
}
