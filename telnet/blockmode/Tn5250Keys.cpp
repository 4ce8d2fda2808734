// The 5250 keyboard's entry: a key through the session key map or the built-in mapping to
// a block-mode code, paste, and the dispatch of key entries over the session's ring.
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "BlockModeShared.h"
#include "Tn5250Emulator.h"

namespace {
// Keys, function numbers and pasted text become short entries, a code byte with optional data
// bytes, which run through a table of key functions. An entry normally passes through the
// type-ahead ring, and the replay loop drains that ring while the block is invited and unlocked.
// With the keyboard locked, entries wait there, except for the few codes that run directly. The
// functions work on Current5250Block and report a refusal in its KeyError, which dispatch clears
// first and turns into its return value.
Tn5250Block& B() { return *Current5250Block; }

// Run at once while the keyboard is locked: they are how the operator gets it back.
bool RunsWhileLocked(uint8_t code) {
    return code == BK_SYSREQ || code == BK_RESET || code == BK_UNLOCK || code == BK_ATTENTION || code == BK_HELP;
}

// Key functions take no arguments, so the entry is published in the block for Tn5250PeekTypeAhead.
// The pointer is stored without a copy and may refer to a caller's local array, so a function must
// read its data bytes before it returns.
void RunEntry(const uint8_t* entry, int length) {
    Tn5250Block& b = B();
    b.TypeAheadEntry = entry;
    b.TypeAheadLength = static_cast<uint16_t>(length);
    const uint8_t code = entry[0];
    // An entry not filled yet does nothing.
    if (code < BK_CODES)
        if (Tn5250KeyFunction f = (b.TextMode ? TextAssistKeyTable : Tn5250KeyTable)[code])
            f();
}

bool DispatchCode(uint8_t code) { return Tn5250DispatchKey(&code, 1) != 0; }

bool DispatchCharacter(uint8_t character) {
    const uint8_t entry[2] = {BK_DATA, character};
    return Tn5250DispatchKey(entry, 2) != 0;
}

const BlockKeyTarget kKeyTarget = {DispatchCode, DispatchCharacter, Tn5250FunctionKeyCode, Tn5250DefaultKeyCode,
                                   BK_NEW_LINE, BK_FIELD_EXIT};
}  // namespace

// Accepts no modifier or a single modifier bit; a combination such as Shift+Ctrl (6) returns -1,
// as does a key without a row.
int Tn5250DefaultKeyCode(int virtualKey, int modifierBits, int keyNumber) {
    struct Row {
        int Key;
        int Codes[4];   // none, Shift, Ctrl, Alt and Ctrl+Alt
    };
    static const Row kRows[] = {
        {0x08, {BK_BACKSPACE, -1, BK_BACKWARD_KILL_WORD, -1}},
        {0x09, {BK_TAB, BK_BACKTAB, -1, -1}},
        {0x0D, {BK_NEW_LINE, BK_FIELD_EXIT, -1, -1}},
        {0x13, {BK_SYSREQ, BK_CLEAR, -1, BK_TESTREQ}},
        {0x1B, {BK_ATTENTION, -1, -1, -1}},
        {0x21, {BK_ROLLDOWN, -1, -1, -1}},
        {0x22, {BK_ROLLUP, -1, -1, -1}},
        {0x23, {BK_END, BK_ERASE_EOF, -1, -1}},
        {0x24, {BK_HOME, BK_HELP, -1, -1}},
        {0x25, {BK_LEFT, BK_BACKWARD_WORD, -1, -1}},
        {0x26, {BK_UP, BK_ROLLUP, -1, -1}},
        {0x27, {BK_RIGHT, BK_FORWARD_WORD, -1, -1}},
        {0x28, {BK_DOWN, BK_ROLLDOWN, -1, -1}},
        {0x2B, {BK_NEW_LINE, BK_FIELD_EXIT, -1, -1}},   // Execute
        {0x2D, {BK_INSERT, -1, -1, -1}},
        {0x2E, {BK_DELETE, BK_KILL_WORD, -1, -1}},
    };
    int column;
    switch (modifierBits) {
    case 0: column = 0; break;
    case 2: column = 1; break;
    case 4: column = 2; break;
    case 8:
    case 0x10: column = 3; break;
    default: return -1;
    }
    // The PF codes must be consecutive: Shift+F3 is key 0x72 in column 1, which gives BK_PF1 + 12
    // + 2, the fifteenth PF code.
    if (virtualKey >= 0x70 && virtualKey <= 0x7B)   // F1-F12
        return column == 0 ? BK_PF1 + virtualKey - 0x70 : column == 1 ? BK_PF1 + 12 + virtualKey - 0x70 : -1;
    if (virtualKey == 0x11)   // the right Ctrl key is Enter, the left one Reset
        return column == 0 ? (keyNumber == 64 ? BK_ENTER : BK_RESET) : -1;
    for (const Row& row : kRows)
        if (row.Key == virtualKey)
            return row.Codes[column];
    return -1;
}

// The range check must come before the table lookup; -1 means the function has no 5250 code.
int Tn5250FunctionKeyCode(int function) {
    if (function < 0 || function >= BLOCK_KEY_FUNCTIONS)
        return -1;
    const uint8_t code = BlockKeyCodeOfFunction[function];
    // PA1-PA3, Dump Fields and Attn are 3270 functions.
    if ((code >= BK_PA1 && code <= BK_PA3) || code == BK_DUMP_FIELDS || code == BK_ATTN)
        return -1;
    return code;
}

// Returns 1 when the entry ran or was queued. A 0 with KeyError set is an operator error, while a
// 0 with KeyError clear means the ring refused the entry; paste depends on that difference.
int Tn5250DispatchKey(const uint8_t* entry, int length) {
    Tn5250Block& b = B();
    b.KeyError = 0;
    if (b.KeyboardLocked) {
        if (RunsWhileLocked(entry[0])) {
            RunEntry(entry, length);
            return b.KeyError ? 0 : 1;
        }
        if (!TypeAheadPut(entry, length)) {
            Tn5250Alarm(0);
            return 0;
        }
        return 1;
    }
    // An unlocked key is queued too, so it runs after entries already waiting, and stays queued if
    // the block is not invited.
    if (!TypeAheadPut(entry, length)) {
        Tn5250Alarm(0);
        return 0;
    }
    if (entry[0] != BK_UP && entry[0] != BK_DOWN)
        b.UpDownColumn = 0;
    Tn5250ReplayKeys();
    return b.KeyError ? 0 : 1;
}

void Tn5250ReplayKeys() {
    Tn5250Block* b = Current5250Block;
    if (b == nullptr)
        return;
    // Both conditions are tested again after each entry because a key function may lock the
    // keyboard; the remaining entries then stay in the ring for a later replay.
    while (b->Invited == 1 && !b->KeyboardLocked) {
        const uint8_t* entry = nullptr;
        const int length = TypeAheadGet(&entry);
        if (length == 0 || entry == nullptr)
            break;
        RunEntry(entry, length);
    }
}

int Tn5250Key(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits,
              int lockBits) {
    Tn5250Entry entry(window, session);
    if (entry.Block() == nullptr || !LiveSessions[session].BlockModeOpen)
        return 0;
    const int used = BlockModeKey(session, code, isCharacter, keyNumber, modifierBits, lockBits, kKeyTarget);
    // Painting only marks cells, so the refresh must follow the key to bring its changes to the
    // window.
    Tn5250Refresh();
    return used;
}

// Each line break returns to the paste's starting column, one row further down. The result is 1
// even when the paste is cut short, and a null text pastes nothing.
int Tn5250Paste(TnWindow window, int session, const char* text) {
    if (!LiveSessions[session].BlockModeOpen)
        return 0;
    Tn5250Entry entry(window, session);
    Tn5250Block* b = entry.Block();
    if (b == nullptr)
        return 0;
    const SessionRecord& record = LiveSessions[session];
    const int column = record.PasteColumn, row = record.PasteRow;
    int breaks = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == '\r' || *c == '\n') {
            // CR LF counts as one break.
            if (*c == '\r' && c[1] == '\n')
                ++c;
            const int line = row + ++breaks;
            // The last row is the status row: with Rows at 25, row 23 still takes text and row 24
            // ends the paste.
            if (line >= record.Rows - 1)
                break;
            // The move waits in the ring with the characters, so a locked paste lands the same.
            const uint8_t position[5] = {BK_POSITION, static_cast<uint8_t>(column >> 8), static_cast<uint8_t>(column),
                                         static_cast<uint8_t>(line >> 8), static_cast<uint8_t>(line)};
            // An operator error does not stop the paste; a full ring does.
            if (!Tn5250DispatchKey(position, 5) && b->KeyError == 0)
                break;
            continue;
        }
        // A full ring has sounded the alarm: the rest is dropped.
        if (!DispatchCharacter(static_cast<uint8_t>(*c)) && b->KeyError == 0)
            break;
    }
    Tn5250Refresh();
    return 1;
}

const uint8_t* Tn5250PeekTypeAhead(int* length) {
    *length = B().TypeAheadLength;
    return B().TypeAheadEntry;
}

void Tn5250EnterTextMode() {
    if (B().TextMode == 0)
        B().TextMode = 1;
}

// The cleanup runs whatever the mode was. It zeroes 0x01-0x1F across the plane but leaves
// 0x20-0x3F, which are the screen's attribute bytes.
void Tn5250LeaveTextMode() {
    Tn5250Block& b = B();
    if (b.TextMode == 1)
        b.TextMode = 0;
    for (uint8_t& byte : b.EbcdicPlane)
        if (byte >= 0x01 && byte <= 0x1F)
            byte = 0;
}

void Tn5250ClearUpDownColumn() { B().UpDownColumn = 0; }

// Unlocking does not run the waiting keys; they stay in the ring until Tn5250ReplayKeys is next
// called.
void Tn5250SetKeyboardLock(int flag) {
    B().KeyboardLocked = flag ? 1 : 0;
    Tn5250ShowLockIndicator(flag != 0);
}

int Tn5250IsKeyboardLocked() { return B().KeyboardLocked; }
