// Defined and live session records and the names in use.
#include "SessionArrays.h"

#include <string.h>

#include "SessionShell.h"
#include "ShellState.h"
#include "telnet/engine/ConfigFiles.h"

// Keeps the shell's session tables: definitions the user can start, live slots, slot flags and the
// nicknames taken. SessionArraysAllocate must succeed before SessionArraysReset or the defaults
// touch the records. A definition is copied whole into a live slot, and SessionWindowUnlist later
// carries placement and options back by nickname and frees the slot. NicknameList is shared by
// definitions and live sessions, so a name has to be removed before it can be added again.
SessionRecord* DefinedSessions = nullptr;
int16_t SlotInUse[SESSION_COUNT];
int16_t SlotCommand[SESSION_COUNT];
NicknameTable NicknameList;

namespace {
BlockHandle definedBlock = 0;

// Sets the fields that both kinds of record start with; SetLiveDefaults and SetDefinedDefaults add
// their own on top. Fields not named here keep their old value, which is why SessionArraysReset
// zeroes the records first.
void CommonDefaults(SessionRecord& r) {
    r.Open = r.Defined = 0;
    r.Slot = NO_SLOT;
    r.SessionXCoord = r.SessionYCoord = 0;
    r.DeltaXCoord = Shell.DefaultSessionWidth;
    r.DeltaYCoord = Shell.DefaultSessionHeight;
    // The first font set and the current font size start as the same 8 by 12.
    r.FontSets[0].CellWidth = 8;
    r.FontSets[0].CellHeight = 12;
    r.FontWidth = 8;
    r.FontHeight = 12;
    SetRecordText(r.PortNumber, "23");
    SetDefaultChoices(r);
    r.ExtAttrFlagEm1 = r.ExtAttrFlagEm2 = r.ExtAttrFlagEm3 = 1;
    r.ModNumFlagEm1 = r.ModNumFlagEm2 = r.ModNumFlagEm3 = 1;
    r.OemConvertEm1 = r.OemConvertEm2 = r.OemConvertEm3 = 1;
    r.TN5250Col132Em1 = r.TN5250Col132Em2 = r.TN5250Col132Em3 = 0;
    r.VT220No8Bit1 = r.VT220No8Bit2 = 0;
    SetRecordText(r.PrintScreenPort1, "LPT1");
    SetRecordText(r.PrintScreenPort2, "LPT1");
    SetRecordText(r.PrintScreenPort3, "LPT1");
    r.KeyboardLayout = -1;
    SetRecordText(r.TranslationFile1, "850DEC.XLT");
    SetRecordText(r.TranslationFile2, "850DEC.XLT");
    SetRecordText(r.TranslationFile3, "DEF3270.XLT");
    r.AutoStartSession = 0;
}
}  // namespace

void SetDefaultChoices(SessionRecord& r) {
    SetRecordText(r.Choice1Emulator, "VT220");
    SetRecordText(r.Choice2Emulator, "VT100");
    SetRecordText(r.Choice3Emulator, "ORV-3278-2-E");
    SetRecordText(r.Em1Displayedas, "VT220");
    SetRecordText(r.Em2Displayedas, "VT100");
    SetRecordText(r.Em3Displayedas, "ORV-3278-E 24X80");
}

int SessionArraysAllocate() {
    if (!LiveSessionsAllocate())
        return 0;
    BlockMemory& memory = EngineMemory();
    definedBlock = memory.globalAlloc(sizeof(SessionRecord) * SESSION_COUNT);
    if (definedBlock == 0) {
        // The live array was already allocated, so it is released again to leave nothing behind on
        // failure.
        LiveSessionsFree();
        return 0;
    }
    DefinedSessions = static_cast<SessionRecord*>(memory.globalLock(definedBlock));
    return 1;
}

void SessionArraysFree() {
    FreeGlobalBlock(definedBlock);
    // The handle and the pointer into the block are cleared together, so neither outlives the
    // memory.
    definedBlock = 0;
    DefinedSessions = nullptr;
    LiveSessionsFree();
}

void SetLiveDefaults(int slot) {
    SessionRecord& r = LiveSessions[slot];
    CommonDefaults(r);
    SetRecordText(r.IconFile, "");
    r.Tracing = 0;
    r.OpenedByDde = 0;
    SetDefaultConfigFile(slot, 0);
    SlotCommand[slot] = 390;
}

void SetDefinedDefaults(int index) {
    SessionRecord& r = DefinedSessions[index];
    CommonDefaults(r);
    r.NeedsSave = 0;
    SetRecordText(r.IconFile, "remote.ico");
    SetDefaultConfigFile(index, 1);
}

void SessionArraysReset() {
    memset(LiveSessions, 0, sizeof(SessionRecord) * SESSION_COUNT);
    memset(DefinedSessions, 0, sizeof(SessionRecord) * SESSION_COUNT);
    for (int i = 0; i < SESSION_COUNT; ++i) {
        SetLiveDefaults(i);
        SetDefinedDefaults(i);
        // A zeroed record would hold socket 0, so -1 is stored here. The defaults functions leave
        // Socket alone, so calling SetLiveDefaults by itself does not reset it.
        LiveSessions[i].Socket = DefinedSessions[i].Socket = -1;
        SlotInUse[i] = 0;
    }
    memset(&NicknameList, 0, sizeof NicknameList);
}

int FindFreeSessionSlot() {
    // The lowest free slot wins. The search does not claim it; SlotInUse has to be set by the
    // caller.
    for (int i = 0; i < SESSION_COUNT; ++i)
        if (!SlotInUse[i])
            return i;
    return -1;
}

int AddNickname(const char* name) {
    // The comparison is exact, so names that differ only in case count as two.
    for (int i = 0; i < NicknameList.Count; ++i)
        if (strcmp(NicknameList.Names[i], name) == 0)
            return 1;
    if (NicknameList.Count >= NICKNAME_ROOM)
        return -1;
    // The count grows before any text is stored. Until the caller fills Names[Count - 1], the list
    // holds an entry without its name.
    ++NicknameList.Count;
    return 0;
}

int AddNicknameStored(const char* name) {
    // Both a duplicate and a full list end here with 0, so a caller that must tell them apart
    // needs AddNickname itself.
    if (AddNickname(name) != 0)
        return 0;
    SetRecordText(NicknameList.Names[NicknameList.Count - 1], name);
    return 1;
}

void RemoveNickname(const char* name) {
    for (int i = 0; i < NicknameList.Count; ++i) {
        if (strcmp(NicknameList.Names[i], name) != 0)
            continue;
        // Later names move down one place to keep the list without gaps: removing entry 1 of 4
        // moves 2 to 1 and 3 to 2, then clears 3. Indexes into the list therefore do not survive a
        // removal.
        for (int j = i; j + 1 < NicknameList.Count; ++j)
            memcpy(NicknameList.Names[j], NicknameList.Names[j + 1], NICKNAME_SIZE);
        memset(NicknameList.Names[NicknameList.Count - 1], 0, NICKNAME_SIZE);
        --NicknameList.Count;
        return;
    }
}

void SetDefaultConfigFile(int slot, int which) {
    SessionRecord& r = which ? DefinedSessions[slot] : LiveSessions[slot];
    SetRecordText(r.ConfigurationFile, ConfigFileExists("TELNET.CFG") ? "TELNET.CFG" : "");
}

char* DefaultTranslationFile(int kind, char* buffer, size_t size) {
    const char* name = "";
    if (kind == 0 || kind == 1)
        name = "850DEC.XLT";
    else if (kind == 2 || kind == 4)
        name = "DEF3270.XLT";
    else if (kind == 3 || kind == 5)
        name = "NO_TRANS.XLT";
    // Kinds outside 0 to 5 keep the empty name and skip the directory check.
    if (*name != '\0' && !ConfigFileExists(name))
        name = "";
    snprintf(buffer, size, "%s", name);
    return buffer;
}

void CopyDefinitionToLive(int index, int slot) {
    // Everything in the live slot is overwritten, and Slot, Open and Socket come from the
    // definition too, so values that belong to the live session must be set after this call.
    memcpy(&LiveSessions[slot], &DefinedSessions[index], sizeof(SessionRecord));
}

int FindDefinitionByNickname(const char* name) {
    // Records that are not Defined are skipped, since their nickname field may still hold text.
    for (int i = 0; i < SESSION_COUNT; ++i)
        if (DefinedSessions[i].Defined && strcmp(DefinedSessions[i].Nickname, name) == 0)
            return i;
    return -1;
}

void SessionWindowUnlist(int slot, bool listed, const TnRect& placement) {
    SessionRecord& live = LiveSessions[slot];
    if (listed && live.Defined) {
        // The definition is looked up by name because RemoveDefinition shifts records, so an index
        // remembered from the start could now point at another one.
        int d = FindDefinitionByNickname(live.Nickname);
        if (d >= 0) {
            SessionRecord& def = DefinedSessions[d];
            def.Slot = NO_SLOT;
            def.Open = 0;
            def.SessionXCoord = static_cast<int16_t>(placement.left);
            def.SessionYCoord = static_cast<int16_t>(placement.top);
            // The record keeps a size, not the far edges: left 100 and right 740 give a width of
            // 640.
            def.DeltaXCoord = static_cast<int16_t>(placement.right - placement.left);
            def.DeltaYCoord = static_cast<int16_t>(placement.bottom - placement.top);
            def.AutoFontResizing = live.AutoFontResizing;
            def.ScrollSpeed = live.ScrollSpeed;
            def.FontWidth = live.FontWidth;
            def.FontHeight = live.FontHeight;
            def.ScreenToCursor = live.ScreenToCursor;
        }
    } else if (live.Defined && live.Open) {
        // Not listed (not opened from the Open dialog): no placement goes back, but the
        // definition is no longer open, or its next start would switch to this dead window.
        int d = FindDefinitionByNickname(live.Nickname);
        // The slot is compared as well, so a definition that is running in another slot is left
        // open.
        if (d >= 0 && DefinedSessions[d].Slot == slot) {
            DefinedSessions[d].Slot = NO_SLOT;
            DefinedSessions[d].Open = 0;
        }
    }
    // A definition's nickname stays its own, listed or not; a session opened without one
    // gives its name back even when it never got as far as the list.
    if (!live.Defined && !live.OpenedByDde)
        RemoveNickname(live.Nickname);
    if (live.OpenedByDde)
        SetRecordText(live.DdeTitle, "");
    // Sessions that were not marked Open were not counted, so the count drops only for those that
    // were.
    if (live.Open)
        --Shell.OpenSessionCount;
    // From here on FindFreeSessionSlot can hand the slot out again.
    SlotInUse[slot] = 0;
}
