// The key-map loader and lookup.
#include "KeyMap.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ConfigFiles.h"
#include "EmulatorTable.h"
#include "ErrorBoxes.h"
#include "telnet/shell/include/SessionRecord.h"

// Each name is matched with its brackets and without regard to case, and the null name ends the
// search. Codes 34 to 53 appear twice, as for [Scroll Up] and [Backspace], so a name leads to one
// code but a code does not lead back to one name.
const KeyFunctionName KeyFunctionNames[] = {
    {"[Enter]", 0}, {"[New Line]", 1}, {"[Tab]", 2}, {"[Left]", 3}, {"[Right]", 4}, {"[Up]", 5},
    {"[Down]", 6}, {"[Home]", 7}, {"[Insert]", 8}, {"[Delete]", 9},
    {"[PF1]", 10}, {"[PF2]", 11}, {"[PF3]", 12}, {"[PF4]", 13}, {"[PF5]", 14}, {"[PF6]", 15},
    {"[PF7]", 16}, {"[PF8]", 17}, {"[PF9]", 18}, {"[PF10]", 19}, {"[PF11]", 20}, {"[PF12]", 21},
    {"[PF13]", 22}, {"[PF14]", 23}, {"[PF15]", 24}, {"[PF16]", 25}, {"[PF17]", 26}, {"[PF18]", 27},
    {"[PF19]", 28}, {"[PF20]", 29}, {"[PF21]", 30}, {"[PF22]", 31}, {"[PF23]", 32}, {"[PF24]", 33},
    {"[Scroll Up]", 34}, {"[Scroll Down]", 35},
    {"[Keypad 0]", 36}, {"[Keypad 1]", 37}, {"[Keypad 2]", 38}, {"[Keypad 3]", 39}, {"[Keypad 4]", 40},
    {"[Keypad 5]", 41}, {"[Keypad 6]", 42}, {"[Keypad 7]", 43}, {"[Keypad 8]", 44}, {"[Keypad 9]", 45},
    {"[Keypad Comma]", 46}, {"[Keypad Enter]", 47}, {"[Keypad Dot]", 48}, {"[Keypad Minus]", 49},
    {"[Next]", 50}, {"[Previous]", 51}, {"[Find]", 52}, {"[Select]", 53},
    {"[Backspace]", 34}, {"[End]", 35}, {"[Clear]", 36}, {"[PA1]", 37}, {"[PA2]", 38}, {"[PA3]", 39},
    {"[Reset]", 40}, {"[Backward Tab]", 41}, {"[Forward Word]", 42}, {"[Backward Word]", 43},
    {"[Kill Word]", 44}, {"[Backward Kill Word]", 45}, {"[Erase EOF]", 46}, {"[Erase Input]", 47},
    {"[Dup]", 48}, {"[Field Mark]", 49}, {"[SysReq]", 50}, {"[Unlock]", 51}, {"[Dump Fields]", 52},
    {"[Attn]", 53}, {"[Attention]", 54}, {"[Field Exit]", 55}, {"[Rolldown]", 56}, {"[Rollup]", 57},
    {"[TestReq]", 58}, {"[5250 Printscreen]", 59}, {"[Field Plus]", 60}, {"[Field Minus]", 61},
    {"[RecBack]", 62}, {"[SP Backspace]", 63}, {"[DP Backspace]", 64}, {"[Autoenter]", 65},
    {"[Cent]", 66}, {"[Field Backspace]", 67}, {"[Help]", 68}, {"[Textbeginofline]", 69},
    {"[Textbottomofpage]", 70}, {"[Textcarrierreturn]", 71}, {"[Textcent]", 72},
    {"[Textendattribute]", 73}, {"[Textfastleft]", 74}, {"[Textfastright]", 75},
    {"[Textintensify]", 76}, {"[Textnewline]", 77}, {"[Textpageend]", 78}, {"[Textrqspace]", 79},
    {"[Textrqtabfunction]", 80}, {"[Textstopcodeadvance]", 81}, {"[Textstopcodefunction]", 82},
    {"[Textsymbolscmdprompt]", 83}, {"[Texttabadvance]", 84}, {"[Texttopofpage]", 85},
    {"[Textunderscore]", 86}, {"[Textdup]", 87},
    {nullptr, -1},
};

namespace {
// Kept outside the parser because ParseKeyMapLine gets only the session and the text; LoadKeyMap
// restarts it for each file.
int lineNumber = 0;   // of the line being parsed, for the warning

// Upper case of the Windows character set.
char UpperAnsi(char c) {
    // Plain char may be signed, which would make bytes above 0x7F negative and fail the range
    // tests below.
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return static_cast<char>(u - 0x20);
    // These three lie 0x10 above their capitals, not 0x20: 0x9A becomes 0x8A.
    if (u == 0x9A || u == 0x9C || u == 0x9E)
        return static_cast<char>(u - 0x10);
    if (u == 0xFF)
        return static_cast<char>(0x9F);
    return c;
}

// Compares n characters of a, which needs no terminator, with the whole of b. The test for the end
// of b stops the loop before it reads past a shorter b, and the last test rejects a longer one.
bool SameAnsi(const char* a, size_t n, const char* b) {
    for (size_t i = 0; i < n; ++i)
        if (b[i] == '\0' || UpperAnsi(a[i]) != UpperAnsi(b[i]))
            return false;
    return b[n] == '\0';
}

// Start of the token after the one at p (tokens are separated by single blanks); a token
// may begin with one tab.
const char* NextToken(const char* p) {
    // Two blanks in a row make an empty token between them, because just one blank is stepped
    // over.
    const char* blank = strchr(p, ' ');
    if (blank == nullptr)
        return nullptr;
    p = blank + 1;
    return *p == '\t' ? p + 1 : p;
}

// A decimal token as the 16-bit field takes it; numbers outside its range stop at its ends.
bool ReadNumber(const char* p, int16_t* out) {
    char* end;
    long value = strtol(p, &end, 10);
    // No digits were found, so the caller's field stays untouched. Characters after the digits are
    // ignored: "13x" reads as 13.
    if (end == p)
        return false;
    // Without the limits the cast would wrap: 40000 would become -25536 instead of 32767.
    if (value > 32767)
        value = 32767;
    if (value < -32768)
        value = -32768;
    *out = static_cast<int16_t>(value);
    return true;
}

// For the other emulators StoreText keeps "<ESC>" and "<CR>" as literal characters.
bool UsesEscapeGroups(int emulatorIndex) {
    return emulatorIndex == EM_VT100 || emulatorIndex == EM_VT220 || emulatorIndex == EM_ANSI ||
           emulatorIndex == EM_HFT;
}

// Replaces "<ESC>" (any case) by ESC and "<CR>" by CR LF; other groups stay as written.
void ReplaceGroups(const char* text, size_t n, char* out, size_t size) {
    size_t o = 0;
    // The test for o + 1 keeps one byte free for the terminator, so a full buffer cuts the text
    // but still ends it.
    for (size_t i = 0; i < n && o + 1 < size;) {
        if (text[i] == '<') {
            const char* close = static_cast<const char*>(memchr(text + i, '>', n - i));
            // The length includes both angle brackets and is 0 when no '>' follows. In "<<ESC>"
            // the first group measures 6 and fails, so one '<' is copied and the scan finds
            // "<ESC>" from the next character.
            size_t length = close ? static_cast<size_t>(close - (text + i)) + 1 : 0;
            if (length == 5 && SameAnsi(text + i, 5, "<ESC>")) {
                out[o++] = 27;
                i += 5;
                continue;
            }
            // Unlike the escape group, this one must be in capitals.
            if (length == 4 && memcmp(text + i, "<CR>", 4) == 0) {
                out[o++] = '\r';
                if (o + 1 < size)
                    out[o++] = '\n';
                i += 4;
                continue;
            }
        }
        out[o++] = text[i++];
    }
    out[o] = '\0';
}

// Expects quote to point at the opening quote and entry to be zeroed. With no closing quote the
// entry remains a text entry with an empty text.
void StoreText(KeyMapEntry& entry, const char* quote, int emulatorIndex) {
    entry.Kind = KEY_KIND_TEXT;
    // The closing quote is the last one on the line, so texts keep their blanks and a
    // line may end in blanks after it.
    const char* close = strrchr(quote + 1, '"');
    if (close == nullptr)
        return;
    const char* text = quote + 1;
    size_t n = static_cast<size_t>(close - text);
    char replaced[300];
    // Groups are replaced before the length is limited, so "<ESC>" counts as one character against
    // KEYMAP_TEXT_SIZE, not five.
    if (memchr(text, '<', n) != nullptr && UsesEscapeGroups(emulatorIndex)) {
        ReplaceGroups(text, n, replaced, sizeof replaced);
        text = replaced;
        n = strlen(replaced);
    }
    if (n > KEYMAP_TEXT_SIZE - 1)
        n = KEYMAP_TEXT_SIZE - 1;
    memcpy(entry.Value.Text, text, n);
    entry.Value.Text[n] = '\0';
}

// Room for five more entries, zero-filled; false when memory ran out.
bool GrowKeyMap(SessionRecord& record) {
    // Allocates a larger block, copies the used entries and then swaps the handle. The record
    // changes only after the copy, so when the allocation fails the old block and its entries stay
    // usable.
    BlockMemory& memory = EngineMemory();
    size_t used = static_cast<size_t>(record.KeyMapCount) * sizeof(KeyMapEntry);
    BlockHandle bigger = memory.globalAlloc(used + KEYMAP_GROWTH * sizeof(KeyMapEntry));
    if (bigger == 0)
        return false;
    void* to = memory.globalLock(bigger);
    void* from = memory.globalLock(record.KeyMapHandle);
    memcpy(to, from, used);
    memory.globalUnlock(bigger);
    FreeGlobalBlock(record.KeyMapHandle);
    record.KeyMapHandle = bigger;
    return true;
}

// Selection sort by key number alone, which FindKeyMapEntry needs for its early stop. Entries with
// equal numbers can change order: 5a, 5b, 3 becomes 3, 5b, 5a.
void SortEntries(KeyMapEntry* entries, int count) {
    for (int i = 0; i < count - 1; ++i) {
        int smallest = i;
        for (int j = i + 1; j < count; ++j)
            if (entries[j].KeyNumber < entries[smallest].KeyNumber)
                smallest = j;
        if (smallest != i) {
            KeyMapEntry swap = entries[i];
            entries[i] = entries[smallest];
            entries[smallest] = swap;
        }
    }
}

// Common exit for a load that cannot start: leaves the record with no map, so lookups find
// nothing, and returns -1 for LoadKeyMap to pass on. It is also reached before a block exists,
// with handle 0.
int LoadFailed(int session, TnWindow window) {
    SessionRecord& record = LiveSessions[session];
    FreeGlobalBlock(record.KeyMapHandle);
    record.KeyMapHandle = 0;
    record.KeyMap = nullptr;
    record.KeyMapCount = 0;
    SessionErrorBox(window, 319, session);
    return -1;
}
}  // namespace

int LookupKeyFunction(const char* name) {
    if (name == nullptr)
        return -1;
    size_t n = strlen(name);
    // Blanks and line ends after the closing bracket would otherwise defeat the exact comparison.
    // Other text after it still makes the name unknown.
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t' || name[n - 1] == '\n' || name[n - 1] == '\r'))
        --n;
    if (n == 0)
        return -1;
    for (const KeyFunctionName* row = KeyFunctionNames; row->Name != nullptr; ++row)
        if (SameAnsi(name, n, row->Name))
            return row->Code;
    return -1;
}

// Reads key number, shift state and value, so "13 0 [Enter]" stores key 13, state 0 and function
// code 0. A line without two leading numbers is skipped with 0, and -1 is returned only when the
// map cannot grow, which ends the load.
int ParseKeyMapLine(int session, const char* line) {
    SessionRecord& record = LiveSessions[session];
    if (record.KeyMapHandle == 0)
        return 0;
    KeyMapEntry entry;
    // The value parts that a case below does not set must read as zero or as an empty text.
    memset(&entry, 0, sizeof entry);
    const char* p = *line == '\t' ? line + 1 : line;
    if (!ReadNumber(p, &entry.KeyNumber))
        return 0;
    p = NextToken(p);
    if (p == nullptr || !ReadNumber(p, &entry.ShiftState))
        return 0;
    p = NextToken(p);
    // A missing value falls to the default case, and the entry is still stored, with the unknown
    // kind.
    if (p == nullptr)
        p = "";
    switch (*p) {
    case '"':
        StoreText(entry, p, record.EmulatorIndex);
        break;
    case '\'':
        entry.Kind = KEY_KIND_CHARACTER;
        entry.Value.Character = p[1];
        break;
    case '0':
        entry.Kind = KEY_KIND_CODE;
        // Guards the read at p + 2, which would pass the terminator of a lone "0". The second
        // character is skipped unchecked: "0x1B" gives 27.
        if (p[1] != '\0')
            entry.Value.Code = static_cast<int16_t>(strtoul(p + 2, nullptr, 16));
        break;
    case '[': {
        entry.Kind = KEY_KIND_FUNCTION;
        entry.Value.Code = static_cast<int16_t>(LookupKeyFunction(p));
        // The warning does not reject the line; the entry is stored with code -1 and loading goes
        // on.
        if (entry.Value.Code == -1) {
            char text[80];
            snprintf(text, sizeof text, "Error: Invalid Function assignment at line %d\n", lineNumber);
            EngineSystem().messageBox(record.Window, text, "Telnet: Key Reconfiguration Error",
                                      TN_MB_OK | TN_MB_ICONEXCLAMATION);
        }
        break;
    }
    default:
        entry.Kind = KEY_KIND_UNKNOWN;
        break;
    }

    BlockMemory& memory = EngineMemory();
    // Locked just for this write, since GrowKeyMap may replace the block before the next line.
    KeyMapEntry* entries = static_cast<KeyMapEntry*>(memory.globalLock(record.KeyMapHandle));
    entries[record.KeyMapCount] = entry;
    memory.globalUnlock(record.KeyMapHandle);
    ++record.KeyMapCount;
    // Growing right after the block fills keeps a free place for the next entry: storing the fifth
    // makes room for ten. If it fails, the entry just stored is kept.
    if (record.KeyMapCount % KEYMAP_GROWTH == 0 && !GrowKeyMap(record)) {
        SystemServices& system = EngineSystem();
        system.beep();
        system.messageBox(record.Window, "Out of Memory for Keymapper", "Error", TN_MB_OK | TN_MB_ICONEXCLAMATION);
        return -1;
    }
    return 0;
}

// Returns 0 once the file could be opened, even if the section is absent or growth failed; the map
// then holds what was read so far, perhaps nothing. An earlier map is not released here, so
// FreeKeyMap must come first.
int LoadKeyMap(int session, TnWindow window, const char* header) {
    SessionRecord& record = LiveSessions[session];
    record.KeyMapHandle = 0;
    record.KeyMap = nullptr;
    record.KeyMapCount = 0;
    // The extra byte ends the name even when the record's field is filled to its last character.
    char name[sizeof record.ConfigurationFile + 1];
    memcpy(name, record.ConfigurationFile, sizeof record.ConfigurationFile);
    name[sizeof record.ConfigurationFile] = '\0';
    if (name[0] == '\0')
        return LoadFailed(session, window);
    record.KeyMapHandle = EngineMemory().globalAlloc(KEYMAP_GROWTH * sizeof(KeyMapEntry));
    if (record.KeyMapHandle == 0)
        return LoadFailed(session, window);
    FILE* file = OpenConfigFile(name);
    if (file == nullptr)
        return LoadFailed(session, window);

    char line[258];
    bool inSection = false;
    lineNumber = 0;
    while (ReadConfigLine(file, line, sizeof line)) {
        // Counted before any line is skipped, so the warning gives the position in the whole file,
        // including comments and other sections.
        ++lineNumber;
        // The cut takes no account of quotes, so a ';' inside a quoted text also starts a comment.
        char* comment = strchr(line, ';');
        if (comment != nullptr)
            *comment = '\0';
        if (line[0] == '\0')
            continue;
        if (!inSection) {
            // The whole line must equal the header apart from case; trailing blanks prevent a
            // match.
            inSection = line[0] == '[' && SameAnsi(line, strlen(line), header);
            continue;
        }
        // Entries begin with a number, so a bracket in the first column means the next section.
        if (line[0] == '[')
            break;
        if (ParseKeyMapLine(session, line) != 0)
            break;
    }
    fclose(file);
    // The pointer is taken only now because growth during parsing could have moved the entries.
    // The block stays locked while the record points into it.
    record.KeyMap = static_cast<KeyMapEntry*>(EngineMemory().globalLock(record.KeyMapHandle));
    SortEntries(record.KeyMap, record.KeyMapCount);
    return 0;
}

// Pointers returned by FindKeyMapEntry are invalid after this. Clearing the fields makes later
// lookups return null.
void FreeKeyMap(int session) {
    SessionRecord& record = LiveSessions[session];
    FreeGlobalBlock(record.KeyMapHandle);
    record.KeyMapHandle = 0;
    record.KeyMap = nullptr;
    record.KeyMapCount = 0;
}

// Finds the first entry with this key number and exactly these modifier bits; null means the key
// is not mapped. The result points into the map itself.
const KeyMapEntry* FindKeyMapEntry(int session, int keyNumber, int modifierBits, int lockBits) {
    const SessionRecord& record = LiveSessions[session];
    if (record.KeyMap == nullptr || record.KeyMapCount <= 0)
        return nullptr;
    // With lock bit 4 set, modifier bit 2 is removed if present, otherwise all modifiers are
    // dropped: 3 becomes 1, while 2 and 1 both become 0.
    if (lockBits & 4)
        modifierBits = (modifierBits & 2) ? modifierBits & ~2 : 0;
    for (int i = 0; i < record.KeyMapCount; ++i) {
        const KeyMapEntry& entry = record.KeyMap[i];
        // The entries are in ascending order, so no later one can match.
        if (entry.KeyNumber > keyNumber)
            break;
        if (entry.KeyNumber == keyNumber && entry.ShiftState == modifierBits)
            return &entry;
    }
    return nullptr;
}
