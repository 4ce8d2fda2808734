// The 3270 keyboard: keys and pastes become key entries that wait in the type-ahead ring
// while the keyboard is locked and run through the key table when it is not; the key
// functions and the editing primitives they share. Every cursor step wraps through
// Tn3270SetCursor, so no edit reaches past the buffer in use.
#include "Tn3270Keys.h"

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "BlockKeyCode.h"
#include "BlockModeShared.h"
#include "Tn3270DataStream.h"
#include "Tn3270Presentation.h"
#include "Tn3270Replies.h"

// 1 for the EBCDIC letters and digits, the characters words are made of.
const uint8_t Tn3270WordClass[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
};

namespace {
// Dereferences without a test, so the helpers and key functions may run only under an entry whose
// state was locked.
Tn3270State& S() { return *Current3270State; }
// At least 1, so that it can serve as a bound for loops even before a size is set.
int Size() { return S().BufferSize > 0 ? S().BufferSize : 1; }
int Wrap(int address) { return Tn3270Wrap(address); }
int Cursor() { return S().CursorAddress; }
uint8_t At(int p) { return S().CharPlane[Wrap(p)]; }
bool IsWord(uint8_t c) { return Tn3270WordClass[c] != 0; }
bool Protected(const Tn3270FieldNode* node) { return !(node->Flags & FIELD_UNPROTECTED); }
// Length counts the attribute position, so a field of length 1 has no data to type into.
bool InputField(const Tn3270FieldNode* node) { return !Protected(node) && node->Length > 1; }
// A field may run past the buffer's end: start 1900 and length 40 in 1920 positions end at 1939,
// which wraps to 19.
int LastPosition(const Tn3270FieldNode* node) { return Wrap(node->Start + node->Length - 1); }
// The modified data tag is the low bit of the attribute byte, which sits in the character plane at
// the field's start. An edit that forgets it leaves the field out of a Read Modified reply.
void SetMdt(const Tn3270FieldNode* node) { S().CharPlane[node->Start] |= 0x01; }

// The upper 256 bytes of the translation table turn buffer codes into display characters; KeyData
// uses the lower 256 for the other direction. Without a table a code stands for itself.
uint8_t Display(uint8_t code) {
    const uint8_t* table = LiveSessions[CurrentSessionIndex].Translation;
    return table != nullptr ? table[256 + code] : code;
}

// count positions from start painted with the field's looks (class 0 unformatted).
void Repaint(int start, int count, const Tn3270FieldNode* node) {
    if (count <= 0)
        return;
    if (node == nullptr)
        Tn3270UpdateCells(Wrap(start), count, 0, 0);
    else
        Tn3270UpdateCells(Wrap(start), count, node->Flags, S().AttrPlane[node->Start]);
}

// Nulls count positions from start in both planes, wrapping.
void NullRange(int start, int count) {
    for (int i = 0; i < count; ++i) {
        const int p = Wrap(start + i);
        S().CharPlane[p] = 0;
        S().AttrPlane[p] = 0;
    }
}

// The field holding the cursor, with the edit refused on an attribute or a protected field.
Tn3270FieldNode* EditableField() {
    // Also null on an unformatted buffer, so edits that rely on it, such as Tn3270DeleteChar, do
    // nothing there.
    Tn3270FieldNode* node = Tn3270FieldAtCursor();
    if (node == nullptr || Cursor() == node->Start || Protected(node))
        return nullptr;
    return node;
}

// In the data of an input field (anywhere on an unformatted buffer).
bool InInputData(int p) {
    // Attribute positions do not count as data, so a word scan ends at a field boundary even when
    // both sides hold letters.
    const Tn3270FieldNode* node = Tn3270FieldContaining(p);
    return node == nullptr || (InputField(node) && Wrap(p) != node->Start);
}

// The flag is how a refused key reaches Tn3270QueueKey's result; a full ring leaves it 0.
void Refuse() {
    S().ErrorFlag = 1;
    Tn3270Alarm(false);
}

void SendAidKey(uint8_t aid) { Tn3270SendAid(aid); }

// Key functions.
void KeyAlarm() { Refuse(); }
// The entry's second byte is the typed character, still in the local code. It becomes a buffer
// code here, when the key runs, and not when it is queued.
void KeyData() {
    const uint8_t* table = LiveSessions[CurrentSessionIndex].Translation;
    const uint8_t c = S().KeyEntry[1];
    if (!Tn3270TypeChar(table != nullptr ? table[c] : c, 0))
        Refuse();
}
// Column and row come as two bytes each, high byte first. Bytes 0, 10, 0, 3 on 80 columns give 3 *
// 80 + 10 = 250.
void KeyPosition() {
    const uint8_t* e = S().KeyEntry;
    const int column = e[1] << 8 | e[2], row = e[3] << 8 | e[4];
    Tn3270SetCursor(S().Columns * row + column);
}
// From the top row this wraps to the bottom one: in 1920 positions, 5 - 80 = -75 becomes 1845,
// column 5 of row 23.
void KeyUp() { Tn3270SetCursor(Cursor() - S().Columns); }
void KeyDown() { Tn3270SetCursor(Cursor() + S().Columns); }
void KeyLeft() { Tn3270SetCursor(Cursor() - 1); }
void KeyRight() { Tn3270SetCursor(Cursor() + 1); }
// Goes to the start of the next row and from there to an input position. Cursor 85 on 80 columns
// gives (1 + 1) * 80 = 160; from the last row the address wraps to 0.
void KeyNewLine() {
    const int columns = S().Columns > 0 ? S().Columns : 1;
    Tn3270SetCursor((Cursor() / columns + 1) * columns);
    Tn3270NextInputPosition();
}
void KeyHome() {
    Tn3270SetCursor(0);
    Tn3270NextInputPosition();
}
void KeyTab() { Tn3270Tab(); }
void KeyBacktab() { Tn3270Backtab(); }
void KeyEnd() { Tn3270FieldEnd(); }
void KeyForwardWord() { Tn3270ForwardWord(); }
void KeyBackwardWord() { Tn3270BackwardWord(); }
void KeyInsert() {
    S().InsertMode = !S().InsertMode;
    Tn3270ShowInsertIndicator(S().InsertMode != 0);
}
void KeyDelete() {
    if (S().CurrentField == nullptr || !Tn3270DeleteChar())
        Refuse();
}
// The result of the deletion is ignored on purpose of movement: over a protected or attribute
// position the cursor still steps left and no alarm sounds.
void KeyBackspace() {
    Tn3270SetCursor(Cursor() - 1);
    Tn3270DeleteChar();
}
void KeyKillWord() {
    if (!Tn3270KillWord())
        Refuse();
}
void KeyBackwardKillWord() {
    if (!Tn3270BackwardKillWord())
        Refuse();
}
void KeyEraseEof() { Tn3270EraseEof(); }
void KeyEraseInput() { Tn3270EraseInput(); }
void TypeOrRefuse(uint8_t c) {
    if (!Tn3270TypeChar(c, 0))
        Refuse();
}
void KeyDup() { TypeOrRefuse(0x1C); }
void KeyFieldMark() { TypeOrRefuse(0x1E); }
void KeyCent() { TypeOrRefuse(0x4A); }
// The codes from BK_PF1 to BK_PF24 are consecutive and index the list, so PF13 takes entry 12,
// 0xC1.
void KeyPF() {
    static const uint8_t kAids[24] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x7A, 0x7B, 0x7C,
                                      0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0x4A, 0x4B, 0x4C};
    SendAidKey(kAids[S().KeyEntry[0] - BK_PF1]);
}
// The buffer is erased and the reply mode put back to 0 before the AID goes out, so the reply is
// made from the cleared state.
void KeyClear() {
    Tn3270EraseAll();
    S().ReplyMode = 0;
    SendAidKey(0x6D);
}
void KeyEnter() { SendAidKey(0x7D); }
void KeyPA1() { SendAidKey(0x6C); }
void KeyPA2() { SendAidKey(0x6E); }
void KeyPA3() { SendAidKey(0x6B); }
void KeySysReq() { SendAidKey(0xF0); }
// Unlocks and resets the type-ahead ring, so waiting keys are dropped. KeyUnlock differs in that
// it runs them.
void KeyReset() {
    Tn3270State& s = S();
    s.KeyboardLocked = 0;
    Tn3270ShowInhibitIndicator(false);
    s.InsertMode = 0;
    Tn3270ShowInsertIndicator(false);
    TypeAheadReset();
}
void KeyUnlock() {
    S().KeyboardLocked = 0;
    Tn3270ShowInhibitIndicator(false);
    Tn3270ReplayKeys();
}
void KeyDumpFields() {}
// Sends the same AID as PA1, then a break.
void KeyAttn() {
    SendAidKey(0x6C);
    RecordOutSendBreak();
}

using KeyFunction = void (*)();
// Maps each key code to its function. The alarm fills the whole table first, so a code that gets
// no function below is refused instead of calling through a null pointer.
struct KeyTable {
    KeyFunction Functions[BK_CODES];
    KeyTable() {
        for (KeyFunction& f : Functions)
            f = KeyAlarm;
        // A function's place in this list is its key code, so the order must follow the BK_ codes.
        // An entry added in the middle would shift those after it.
        const KeyFunction direct[] = {KeyAlarm,       KeyData,        KeyPosition,     KeyUp,         KeyDown,
                                      KeyLeft,        KeyRight,       KeyNewLine,      KeyHome,       KeyTab,
                                      KeyBacktab,     KeyEnd,         KeyForwardWord,  KeyBackwardWord, KeyInsert,
                                      KeyDelete,      KeyBackspace,   KeyKillWord,     KeyBackwardKillWord,
                                      KeyEraseEof,    KeyEraseInput,  KeyDup,          KeyFieldMark,  KeyCent};
        for (int i = 0; i < static_cast<int>(sizeof direct / sizeof direct[0]); ++i)
            Functions[i] = direct[i];
        for (int i = BK_PF1; i <= BK_PF24; ++i)
            Functions[i] = KeyPF;
        // The same rule counted from BK_CLEAR: eight functions for eight consecutive codes.
        const KeyFunction more[] = {KeyClear, KeyEnter, KeyPA1,   KeyPA2,
                                    KeyPA3,   KeySysReq, KeyReset, KeyUnlock};
        for (int i = 0; i < 8; ++i)
            Functions[BK_CLEAR + i] = more[i];
        Functions[73] = KeyNewLine;   // the text-assist keys that have a 3270 meaning
        Functions[74] = KeyLeft;
        Functions[75] = KeyRight;
        Functions[83] = KeyData;
        Functions[86] = KeyLeft;
        Functions[BK_DUMP_FIELDS] = KeyDumpFields;
        Functions[BK_ATTN] = KeyAttn;
    }
};
// Tn3270QueueKey and Tn3270ReplayKeys both dispatch through this table.
const KeyTable kKeyTable;

bool QueueCode(uint8_t code) { return Tn3270QueueKey(&code, 1) != 0; }
bool QueueCharacter(uint8_t c) {
    const uint8_t entry[2] = {BK_DATA, c};
    return Tn3270QueueKey(entry, 2) != 0;
}

// The built-in keys: a code, or -1 when the key is not used.
int DefaultCode(int key, int modifiers, int keyNumber) {
    enum { NONE = 0, SHIFT = 2, CTRL = 4 };
    // Only one modifier at a time is known: Shift with Ctrl gives 6, which has no column and makes
    // the key unused.
    const int column = modifiers == NONE ? 0 : modifiers == SHIFT ? 1 : modifiers == CTRL ? 2 : -1;
    if (column < 0)
        return -1;
    if (key >= 0x70 && key <= 0x7B) {   // F1-F12
        const int n = key - 0x70;
        if (column == 2)
            return n == 0 ? BK_PA1 : n == 1 ? BK_PA2 : n == 2 ? BK_PA3 : n == 3 ? BK_RESET : -1;
        // Shift adds 12, so Shift with F3 is n = 2, column 1, offset 14: PF15. Ctrl has already
        // returned above.
        return BK_PF1 + n + 12 * column;
    }
    struct Row {
        int Key, Codes[3];
    };
    // The three codes are for the key alone, with Shift and with Ctrl.
    static const Row kRows[] = {
        {0x08, {BK_BACKSPACE, -1, BK_BACKWARD_KILL_WORD}}, {0x09, {BK_TAB, BK_BACKTAB, -1}},
        {0x0D, {BK_ENTER, BK_NEW_LINE, -1}},   {0x13, {BK_SYSREQ, BK_ATTN, -1}},
        {0x1B, {BK_CLEAR, -1, -1}},            {0x21, {BK_PF1 + 6, -1, -1}},
        {0x22, {BK_PF1 + 7, -1, -1}},          {0x23, {BK_END, BK_ERASE_EOF, -1}},
        {0x24, {BK_HOME, -1, -1}},             {0x25, {BK_LEFT, BK_BACKWARD_WORD, -1}},
        {0x26, {BK_UP, -1, -1}},               {0x27, {BK_RIGHT, BK_FORWARD_WORD, -1}},
        {0x28, {BK_DOWN, -1, -1}},             {0x2B, {BK_ENTER, BK_NEW_LINE, -1}},
        {0x2C, {BK_RESET, -1, -1}},            {0x2D, {BK_INSERT, -1, -1}},
        {0x2E, {BK_DELETE, BK_KILL_WORD, -1}},
    };
    if (key == 0x11)   // the right Ctrl key is Enter
        return column == 0 && keyNumber == 64 ? BK_ENTER : -1;
    for (const Row& row : kRows)
        if (row.Key == key)
            return row.Codes[column];
    return -1;
}

int FunctionCode(int function) {
    return function < 0 || function > 53 ? -1 : BlockKeyCodeOfFunction[function];
}

// What BlockModeKey needs from this emulator: where codes and characters are queued, and how a
// mapped function or an unmapped key becomes a code.
const BlockKeyTarget kKeyTarget = {QueueCode, QueueCharacter, FunctionCode, DefaultCode, BK_ENTER, BK_NEW_LINE};

}  // namespace

// Writes one buffer code at the cursor and moves on. Returns 0 with nothing written on an
// attribute, in a protected field, or when insert mode finds no room; the callers sound the alarm.
int Tn3270TypeChar(uint8_t character, uint8_t attribute) {
    Tn3270State& s = S();
    Tn3270FieldNode* node = Tn3270FieldAtCursor();
    if (node != nullptr) {
        // Tn3270InsertShift comes last because it moves characters: the position must have been
        // accepted by then.
        if (Cursor() == node->Start || Protected(node) || !Tn3270InsertShift(node))
            return 0;
        SetMdt(node);
    } else if (s.InsertMode)
        return 0;
    const int at = Cursor();
    s.CharPlane[at] = character;
    if (attribute != 0 && !s.PerCharacter) {
        // The pending range is flushed before the switch to per-character attributes, so it is
        // painted under the setting it was recorded with.
        Tn3270FlushChangedRange();
        s.PerCharacter = 1;
    }
    s.AttrPlane[at] = attribute;
    Repaint(at, 1, node);
    // Compared as displayed, so a code that shows as a space leaves the screen counted as blank.
    if (Display(character) != Display(0x40))
        s.ScreenBlank = 0;
    Tn3270SetCursor(at + 1);
    // The cursor has reached the next attribute, so the field is full and typing continues in a
    // following field.
    if (node != nullptr && node->Next->Start == Cursor())
        Tn3270AdvanceAfterField();
    return 1;
}

void Tn3270TypeKeyChar() { KeyData(); }

// Makes room at the cursor by moving characters right, up to the first null, or onto a trailing
// space when the field has no null. Returns 1 at once outside insert mode and 0 when the field is
// full. With A, B, C, null and the cursor on A, target is 3 and the field becomes A, A, B, C; the
// caller then overwrites the first A.
int Tn3270InsertShift(const Tn3270FieldNode* field) {
    Tn3270State& s = S();
    if (!s.InsertMode)
        return 1;
    const int from = Cursor();
    // Counts the positions from the cursor to the field's last one, both included; the wrap keeps
    // it right when the field crosses the buffer's end.
    const int span = Wrap(LastPosition(field) - from) + 1;
    int target = -1;
    for (int i = 0; i < span && target < 0; ++i)
        if (At(from + i) == 0)
            target = i;
    if (target < 0) {
        // 0x40 is the EBCDIC space. Only a space in the very last position may be lost to the
        // shift.
        if (At(from + span - 1) != 0x40)
            return 0;
        target = span - 1;
    }
    // Runs from the right end down, so each character is copied before its place is overwritten.
    for (int i = target; i > 0; --i) {
        s.CharPlane[Wrap(from + i)] = s.CharPlane[Wrap(from + i - 1)];
        s.AttrPlane[Wrap(from + i)] = s.AttrPlane[Wrap(from + i - 1)];
    }
    Repaint(from, target + 1, field);
    SetMdt(field);
    return 1;
}

// Closes the gap by moving the rest of the field left, attributes included, and puts a null in the
// last position. The cursor stays, so repeated calls eat the text to its right. On the last
// position nothing moves and only the null is written.
int Tn3270DeleteChar() {
    Tn3270State& s = S();
    Tn3270FieldNode* node = EditableField();
    if (node == nullptr)
        return 0;
    const int from = Cursor();
    const int span = Wrap(LastPosition(node) - from) + 1;
    for (int i = 0; i + 1 < span; ++i) {
        s.CharPlane[Wrap(from + i)] = s.CharPlane[Wrap(from + i + 1)];
        s.AttrPlane[Wrap(from + i)] = s.AttrPlane[Wrap(from + i + 1)];
    }
    NullRange(from + span - 1, 1);
    Repaint(from, span, node);
    SetMdt(node);
    return 1;
}

// Called with the cursor on the attribute after a full field. It steps into that field's data
// unless the field is empty or is protected and numeric, the 3270 auto-skip combination. A field
// that is only protected therefore stops the cursor, and the next character typed there is
// refused.
void Tn3270AdvanceAfterField() {
    const Tn3270FieldNode* next = Tn3270FieldAtCursor();
    if (next != nullptr && next->Start == Cursor() && next->Length > 1 &&
        !(Protected(next) && (next->Flags & FIELD_NUMERIC)))
        Tn3270SetCursor(next->Start + 1);
    else
        Tn3270NextInputPosition();
}

void Tn3270Tab() {
    Tn3270State& s = S();
    const int before = Cursor();
    Tn3270NextInputPosition();
    const Tn3270FieldNode* node = Tn3270FieldAtCursor();
    // A cursor that moved has already found its input position. One that stayed was on such a
    // position before, so the tab has to leave this field.
    if (node == nullptr || Cursor() != before)
        return;
    // Leaving a nondisplay field nulls what lies from the cursor to its end, so the tail of an
    // earlier, longer entry does not remain. The mark then moves to the field's end, and a cursor
    // not beyond the mark skips the step.
    if ((node->Flags & FIELD_NONDISPLAY) && before > s.TruncationMark) {
        NullRange(before, Wrap(node->Start + node->Length - before));
        s.TruncationMark = static_cast<uint16_t>(node->Start + node->Length);
    }
    Tn3270SetCursor(node->Next->Start + 1);
    Tn3270NextInputPosition();
}

// Goes first to the start of the current field's data, then on the next press to an earlier field.
// With the attribute at 100, a cursor at 105 moves to 101; from 101 the distance is 1, so the
// search goes backwards.
void Tn3270Backtab() {
    const Tn3270FieldNode* node = Tn3270FieldAtCursor();
    if (node == nullptr)
        return;
    if (node->Length > 1 && Wrap(Cursor() - node->Start) > 1) {
        Tn3270SetCursor(node->Start + 1);
        return;
    }
    // The fields form a ring, so coming back to the starting node means no other input field
    // exists, and the cursor goes to 0.
    for (const Tn3270FieldNode* p = node->Previous; p != node; p = p->Previous)
        if (InputField(p)) {
            Tn3270SetCursor(p->Start + 1);
            return;
        }
    Tn3270SetCursor(0);
}

void Tn3270FieldEnd() {
    const Tn3270FieldNode* node = Tn3270FieldAtCursor();
    if (node == nullptr)
        return;
    // Looks back for the last non-null character and stops short of offset 0, the attribute. With
    // the last character at offset 4 the cursor lands on offset 5; in a full field it lands on the
    // next attribute, and in an empty one on the first data position.
    for (int i = node->Length - 1; i >= 1; --i)
        if (At(node->Start + i) != 0) {
            Tn3270SetCursor(node->Start + i + 1);
            return;
        }
    Tn3270SetCursor(node->Start + 1);
}

// Leaves the word under the cursor, then looks for the start of the next one in input data. Both
// loops share one step count, so the search goes round the buffer at most once and leaves the
// cursor alone when no word is found.
void Tn3270ForwardWord() {
    const int size = Size();
    int p = Cursor(), steps = 0;
    while (steps < size && InInputData(p) && IsWord(At(p)))
        p = Wrap(p + 1), ++steps;
    while (steps < size && !(InInputData(p) && IsWord(At(p))))
        p = Wrap(p + 1), ++steps;
    if (steps < size)
        Tn3270SetCursor(p);
}

// Starts one position back, so a cursor already at a word's start goes to the word before.
void Tn3270BackwardWord() {
    const int size = Size();
    int p = Wrap(Cursor() - 1), steps = 0;
    while (steps < size && !(InInputData(p) && IsWord(At(p))))
        p = Wrap(p - 1), ++steps;
    if (steps >= size)
        return;
    const Tn3270FieldNode* field = Tn3270FieldContaining(p);
    // Walks to the word's first letter. The field check stops it at the field's edge, and the step
    // count ends it on a buffer made of one long word.
    for (; steps < size; ++steps) {
        const int q = Wrap(p - 1);
        if (!IsWord(At(q)) || !InInputData(q) || Tn3270FieldContaining(q) != field)
            break;
        p = q;
    }
    Tn3270SetCursor(p);
}

// Deletes the run at the cursor that is of one kind, either word characters or separators. In "AB
// CD" with the cursor on A this removes "AB" and leaves the two spaces for the next call.
int Tn3270KillWord() {
    const Tn3270FieldNode* node = EditableField();
    if (node == nullptr)
        return 0;
    const int from = Cursor();
    const int span = Wrap(LastPosition(node) - from) + 1;
    int count = 0;
    // Finds how much text is left up to the last non-null character. Deleting feeds in nulls from
    // the right, and nulls count as separators, so without this limit a run of separators at the
    // end would go on matching.
    for (int i = span - 1; i >= 0 && count == 0; --i)
        if (At(from + i) != 0)
            count = i + 1;
    if (count == 0)
        return 0;
    const bool word = IsWord(At(from));
    while (count-- > 0 && IsWord(At(from)) == word)
        Tn3270DeleteChar();
    return 1;
}

// Works leftwards by stepping back and deleting under the cursor. In "X AB CD" with the cursor on
// C, the space goes first, then B and A, leaving "X CD" with the cursor on C again.
int Tn3270BackwardKillWord() {
    Tn3270SetCursor(Cursor() - 1);
    const Tn3270FieldNode* node = EditableField();
    if (node == nullptr) {
        // Undoes the step, so a refused key leaves the cursor where it was.
        Tn3270SetCursor(Cursor() + 1);
        return 0;
    }
    const int first = Wrap(node->Start + 1);
    // Separators, then the word before them; at the field start the cursor stays there.
    for (int pass = 0; pass < 2; ++pass) {
        const bool word = pass == 1;
        for (int guard = node->Length; guard > 0 && IsWord(At(Cursor())) == word; --guard) {
            Tn3270DeleteChar();
            // Returns before the next step would put the cursor on the attribute. The guard count
            // limits each pass to the field's length.
            if (Cursor() == first)
                return 1;
            Tn3270SetCursor(Cursor() - 1);
        }
    }
    // The loops end one position left of the gap, on a character that is kept.
    Tn3270SetCursor(Cursor() + 1);
    return 1;
}

int Tn3270EraseEof() {
    Tn3270State& s = S();
    const Tn3270FieldNode* node = Tn3270FieldAtCursor();
    if (node == nullptr) {
        // On an unformatted buffer the erase runs from the cursor to the end of the buffer and
        // does not wrap; there is no tag to set.
        const int count = s.BufferSize - Cursor();
        NullRange(Cursor(), count);
        Repaint(Cursor(), count, nullptr);
        return 1;
    }
    if (EditableField() == nullptr) {
        Refuse();
        return 0;
    }
    SetMdt(node);
    // With start 100, length 20 and the cursor at 110 this is 10, positions 110 to 119.
    const int count = Wrap(node->Start + node->Length - Cursor());
    NullRange(Cursor(), count);
    Repaint(Cursor(), count, node);
    return 1;
}

// Returns 1 for a key that ran or now waits. A 0 has two meanings told apart by ErrorFlag: set
// when a key was refused, clear when the ring had no room. Tn3270Paste depends on the difference,
// so the flag is cleared before anything else.
int Tn3270QueueKey(const uint8_t* entry, int length) {
    Tn3270State& s = S();
    s.ErrorFlag = 0;
    // These two keys bypass the ring while the keyboard is locked. Queued, they would wait behind
    // the lock that they are meant to lift.
    if (s.KeyboardLocked && (entry[0] == BK_RESET || entry[0] == BK_UNLOCK)) {
        s.KeyEntry = entry;
        kKeyTable.Functions[entry[0]]();
    } else if (!TypeAheadPut(entry, length)) {
        Tn3270Alarm(false);
        return 0;
    } else if (!s.KeyboardLocked)
        Tn3270ReplayKeys();
    return s.ErrorFlag ? 0 : 1;
}

void Tn3270ReplayKeys() {
    Tn3270State* s = Current3270State;
    if (s == nullptr || s->CharPlane == nullptr || s->AttrPlane == nullptr)
        return;
    // The lock is tested again before each entry, because a key that has just run may have locked
    // the keyboard. The entries behind it then stay in the ring.
    while (!s->KeyboardLocked) {
        const uint8_t* entry = nullptr;
        if (TypeAheadGet(&entry) == 0 || entry == nullptr)
            break;
        s->KeyEntry = entry;
        const uint8_t code = entry[0];
        (code < BK_CODES ? kKeyTable.Functions[code] : KeyAlarm)();
    }
}

// Turns one keystroke into queued entries through BlockModeKey and returns its answer, or 0 when
// the session is not open. The refresh comes after the key functions and still under the entry,
// while the planes are locked.
int Tn3270Key(TnWindow window, int session, int code, int isCharacter, int keyNumber, int modifierBits,
              int lockBits) {
    Tn3270Entry entry(window, session);
    Tn3270State* s = entry.State();
    if (s == nullptr || s->CharPlane == nullptr || s->AttrPlane == nullptr || !LiveSessions[session].BlockModeOpen)
        return 0;
    const int used = BlockModeKey(session, code, isCharacter, keyNumber, modifierBits, lockBits, kKeyTarget);
    Tn3270RefreshChanged();
    return used;
}

// Queues the text as if it were typed, from the current cursor. A line break becomes a move to the
// paste column one row further down: with column 10 and row 3, the first break queues column 10,
// row 4.
int Tn3270Paste(TnWindow window, int session, const char* text) {
    Tn3270Entry entry(window, session);
    Tn3270State* s = entry.State();
    if (s == nullptr || s->CharPlane == nullptr || s->AttrPlane == nullptr || !LiveSessions[session].BlockModeOpen)
        return 0;
    const SessionRecord& record = LiveSessions[session];
    const int column = record.PasteColumn, row = record.PasteRow;
    int breaks = 0;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == '\r' || *c == '\n') {
            // A carriage return with its line feed counts as one break; either one alone counts as
            // well.
            if (*c == '\r' && c[1] == '\n')
                ++c;
            const int line = row + ++breaks;
            // Stops at the buffer's last row, since a further move would wrap to the top and
            // overwrite it.
            if (line >= s->Rows)
                break;
            // The move waits in the ring with the characters, so a locked paste lands the same.
            const uint8_t position[5] = {BK_POSITION, static_cast<uint8_t>(column >> 8), static_cast<uint8_t>(column),
                                         static_cast<uint8_t>(line >> 8), static_cast<uint8_t>(line)};
            if (!Tn3270QueueKey(position, 5) && s->ErrorFlag == 0)
                break;
            continue;
        }
        const uint8_t data[2] = {BK_DATA, static_cast<uint8_t>(*c)};
        // A full ring has sounded the alarm: the rest is dropped.
        if (!Tn3270QueueKey(data, 2) && s->ErrorFlag == 0)
            break;
    }
    Tn3270RefreshChanged();
    return 1;
}
