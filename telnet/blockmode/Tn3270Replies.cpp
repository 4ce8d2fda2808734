// The 3270 emulator's inbound records. Every byte goes through the record output, which
// doubles 0xFF, so a buffer or address holding one cannot end the record early.
#include "Tn3270Replies.h"

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270DataStream.h"
#include "Tn3270Presentation.h"

namespace {
// Builds the records sent to the host from the planes and the field ring. Tn3270SendAid stores the
// key's AID and locks the keyboard before it runs Tn3270ReadModified, while the buffer read and
// the query reply build their records on their own. Fields are visited from the lowest attribute
// address, so they leave in buffer order. Sending is not free of side effects: nulls may become
// blanks, hidden data may be erased and the truncation mark moves. A record that is started is
// closed by RecordOutEndRecord in the same function.
enum : uint8_t { ORDER_SBA = 0x11, ORDER_SF = 0x1D, ORDER_SFE = 0x29, ORDER_GE = 0x08, AID_QUERY = 0x88 };

Tn3270State& S() { return *Current3270State; }
int Size() { return S().BufferSize > 0 ? S().BufferSize : 1; }
int Wrap(int address) { return Tn3270Wrap(address); }

void Put(const uint8_t* bytes, int count) { RecordOutWriteEscaped(bytes, count); }
void PutByte(uint8_t byte) { Put(&byte, 1); }
// High byte first: 1920 goes out as 0x07 0x80.
void PutWord(int value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Put(bytes, 2);
}

// The short read of PA1-PA3 and Clear: the AID alone.
bool ShortReadAid(uint8_t aid) { return aid == 0x6B || aid == 0x6C || aid == 0x6D || aid == 0x6E; }

// The field whose attribute has the lowest address.
Tn3270FieldNode* FirstField() {
    // CurrentField may be any node of the ring, so the whole ring is searched. Null means the
    // screen has no fields.
    Tn3270FieldNode* first = S().CurrentField;
    if (first == nullptr)
        return nullptr;
    Tn3270FieldNode* node = first->Next;
    for (int steps = Size(); steps > 0 && node != S().CurrentField; --steps, node = node->Next)
        if (node->Start < first->Start)
            first = node;
    return first;
}

// count positions from start, wrapping past the buffer end in a second piece.
template <typename Send>
void Wrapped(int start, int count, Send send) {
    // With 1920 positions, 30 from 1910 become 10 at 1910 and 20 at 0.
    const int first = start + count > Size() ? Size() - start : count;
    send(start, first);
    if (first < count)
        send(0, count - first);
}

// A cursor in a non-display field beyond the mark nulls what follows it in the field, so a
// password left in the field is not sent.
void TruncateNonDisplay() {
    Tn3270State& s = S();
    // The cursor on the attribute position is excluded, since the fill would then cover the
    // attribute itself. The mark it is compared with was left by the last field sent.
    Tn3270FieldNode* field = Tn3270FieldAtCursor();
    if (field == nullptr || !(field->Flags & FIELD_NONDISPLAY) || s.CursorAddress <= s.TruncationMark ||
        s.CursorAddress == field->Start)
        return;
    // A field at 100 of length 20 with the cursor at 105 loses 15 positions, 105 to 119. Wrapping
    // keeps the count right when the field crosses the buffer end and the cursor is in its tail.
    const int count = Wrap(field->Start + field->Length - s.CursorAddress);
    Wrapped(s.CursorAddress, count, [](int from, int n) {
        Tn3270FillCharPlane(0, n, from);
        Tn3270FillAttrPlane(0, n, from);
    });
}

// SFE's pair for the highlighting of an attribute-plane byte: 0 when none.
uint8_t HighlightValue(uint8_t extended) {
    // The values are not consecutive: 3 becomes 0xF4, as in the list the query reply announces.
    switch ((extended & ATTR3270_HIGHLIGHT) >> 4) {
    case 1: return 0xF1;
    case 2: return 0xF2;
    case 3: return 0xF4;
    default: return 0;
    }
}

void SendFieldStart(const Tn3270FieldNode* node) {
    Tn3270State& s = S();
    // Outside reply mode 1 the attribute byte is taken from the character plane, where it occupies
    // the field's start position.
    if (s.ReplyMode != 1) {
        PutByte(ORDER_SF);
        Tn3270SendDataRun(node->Start, 1);
        return;
    }
    const uint8_t extended = s.AttrPlane[node->Start];
    const uint8_t highlight = HighlightValue(extended);
    const uint8_t colour = extended & ATTR3270_COLOUR;
    // Eight bytes are just enough for the order, the pair count and three pairs; another pair
    // needs a larger array.
    uint8_t bytes[8] = {ORDER_SFE, 1, 0xC0, node->Attribute};
    int n = 4;
    if (highlight != 0) {
        bytes[n++] = 0x41;
        bytes[n++] = highlight;
    }
    if (colour != 0) {
        bytes[n++] = 0x42;
        bytes[n++] = static_cast<uint8_t>(0xF0 + colour);
    }
    // The count leaves out the order and itself. With a colour but no highlight n is 6, giving 2
    // pairs; with both it is 8, giving 3.
    bytes[1] = static_cast<uint8_t>(n / 2 - 1);
    Put(bytes, n);
}
}  // namespace

void Tn3270SendOrderAddress(uint8_t order, int address) {
    PutByte(order);
    if (S().BufferSize > 4095)
        PutWord(address & 0x3FFF);
    else {
        // Six bits per character: address 1000 splits into 15 and 40, which select the two codes.
        const uint8_t codes[2] = {Tn3270AddressCodes[(address >> 6) & 63], Tn3270AddressCodes[address & 63]};
        Put(codes, 2);
    }
}

// Does not wrap: a range past the buffer end is cut there, so callers split it first.
void Tn3270SendDataRun(int start, int count) {
    const Tn3270State& s = S();
    if (start < 0 || count <= 0 || start >= s.BufferSize)
        return;
    if (count > s.BufferSize - start)
        count = s.BufferSize - start;
    int run = start;
    for (int p = start; p < start + count; ++p) {
        if (!(s.AttrPlane[p] & ATTR3270_GE))
            continue;
        // The plain characters before the escaped one must go first to keep the order. For 10 to
        // 14 with the GE bit at 12, the run 10 to 11 goes, then the pair, then 13 to 14. A run may
        // be empty.
        RecordOutPutScreenRun(run, p - run);
        const uint8_t escape[2] = {ORDER_GE, s.CharPlane[p]};
        Put(escape, 2);
        run = p + 1;
    }
    RecordOutPutScreenRun(run, start + count - run);
}

// Nulls are dropped without a trace, so text behind them closes up in the record. The range must
// lie inside the buffer.
void Tn3270SendNonNull(int start, int count) {
    const Tn3270State& s = S();
    const int end = start + count;
    for (int p = start; p < end;) {
        if (s.CharPlane[p] == 0) {
            ++p;
            continue;
        }
        int q = p;
        while (q < end && s.CharPlane[q] != 0)
            ++q;
        Tn3270SendDataRun(p, q - p);
        p = q;
    }
}

// Blanks keep the spacing between the characters of a field. The change stays in the plane after
// the record has gone.
void Tn3270SendBlankedNulls(int start, int count) {
    Tn3270State& s = S();
    for (int p = start; p < start + count && p < s.BufferSize; ++p)
        if (s.CharPlane[p] == 0)
            s.CharPlane[p] = 0x40;
    Tn3270SendDataRun(start, count);
}

void Tn3270SendModifiedField(const Tn3270FieldNode* field) {
    Tn3270State& s = S();
    s.TruncationMark = static_cast<uint16_t>(field->Start + field->Length);
    const int first = Wrap(field->Start + 1);
    // Sent before the field is known to hold data, so a modified field that is all nulls still
    // reports its address.
    Tn3270SendOrderAddress(ORDER_SBA, first);
    // Length 20 means 19 data positions, offsets 0 to 18. A field of length 1 gives -1 and ends
    // after its address.
    int last = field->Length - 2;   // offsets from the first data position
    while (last >= 0 && s.CharPlane[Wrap(first + last)] == 0)
        --last;
    if (last < 0)
        return;
    // Leading nulls are skipped, but the data starts at the last row start they pass.
    const int columns = s.Columns > 0 ? s.Columns : 1;
    // With 80 columns, data from position 70 and the first character at 95, begin becomes 10:
    // sending starts at 80, and the nulls from 80 to 94 go as blanks. The loop needs no limit
    // because offset last is known to be non-null.
    int begin = 0;
    for (int lead = 0; s.CharPlane[Wrap(first + lead)] == 0; ++lead)
        if (Wrap(first + lead + 1) % columns == 0)
            begin = lead + 1;
    Wrapped(Wrap(first + begin), last - begin + 1, Tn3270SendBlankedNulls);
}

void Tn3270ReadModified(int all) {
    Tn3270State* s = Current3270State;
    if (s == nullptr || s->CharPlane == nullptr || s->AttrPlane == nullptr)
        return;
    // A nonzero argument turns the short form off, so even these keys then send the cursor address
    // and the fields.
    if (!all && ShortReadAid(s->Aid)) {
        PutByte(s->Aid);
        RecordOutEndRecord();
        return;
    }
    Tn3270SendOrderAddress(s->Aid, s->CursorAddress);
    if (s->CurrentField == nullptr) {
        Tn3270SendNonNull(0, s->BufferSize);
        Tn3270SetBufferAddress(0);
    } else {
        // Must come before the fields are sent, because it works by erasing plane contents.
        TruncateNonDisplay();
        Tn3270FieldNode* first = FirstField();
        Tn3270FieldNode* node = first;
        int steps = Size();
        do {
            // The tag is read from the attribute byte in the character plane, not from the node,
            // and is not reset here.
            if (s->CharPlane[node->Start] & 0x01)   // the modified data tag
                Tn3270SendModifiedField(node);
            node = node->Next;
        } while (node != first && --steps > 0);
    }
    RecordOutEndRecord();
}

void Tn3270ReadBuffer() {
    Tn3270State* s = Current3270State;
    if (s == nullptr || s->CharPlane == nullptr || s->AttrPlane == nullptr)
        return;
    Tn3270SendOrderAddress(s->Aid, s->CursorAddress);
    const int size = s->BufferSize;
    Tn3270FieldNode* first = FirstField();
    if (first == nullptr)
        Tn3270SendDataRun(0, size);
    else {
        // Position 0 inside a field that began near the end: its tail goes first as data.
        Tn3270SendDataRun(0, first->Start);
        Tn3270FieldNode* node = first;
        int steps = size;
        do {
            SendFieldStart(node);
            // Only the last field can pass the buffer end. With 1920 positions, one at 1900 of
            // length 30 sends 1901 to 1919; its other 10 positions were the tail sent before the
            // first field.
            const int end = node->Start + node->Length;
            Tn3270SendDataRun(node->Start + 1, (end > size ? size : end) - node->Start - 1);
            if (end >= size)
                break;
            node = node->Next;
        } while (node != first && --steps > 0);
    }
    RecordOutEndRecord();
}

Tn3270Metrics Tn3270QueryMetrics() {
    const SessionRecord& r = LiveSessions[CurrentSessionIndex];
    return {r.Columns, r.Rows, r.CellWidth, r.CellHeight};
}

void Tn3270QueryReply() {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return;
    const Tn3270Metrics m = Tn3270QueryMetrics();
    const int pixelWidth = m.Columns * m.CellWidth, pixelHeight = m.Rows * m.CellHeight;
    // After the leading AID each section starts with a two-byte length that counts itself: 0x16
    // covers the 22 bytes that follow the AID. A changed list needs a changed length.
    static const uint8_t kColour[] = {AID_QUERY, 0x00, 0x16, 0x81, 0x86, 0x00, 0x08, 0x00, 0xF4, 0xF1, 0xF1,
                                      0xF2, 0xF2, 0xF3, 0xF3, 0xF4, 0xF4, 0xF5, 0xF5, 0xF6, 0xF6, 0xF7, 0xF7};
    static const uint8_t kHighlight[] = {0x00, 0x0D, 0x81, 0x87, 0x04, 0x00, 0xF0,
                                         0xF1, 0xF1, 0xF2, 0xF2, 0xF4, 0xF4};
    Put(kColour, sizeof kColour);
    Put(kHighlight, sizeof kHighlight);
    // The length 0x17 is 23: these 6 bytes and the 17 written up to and including the buffer size.
    static const uint8_t kUsable[] = {0x00, 0x17, 0x81, 0x81, 0x01, 0x00};
    Put(kUsable, sizeof kUsable);
    PutWord(s->AlternateColumns);
    PutWord(s->AlternateRows);
    PutByte(0x01);
    PutWord(pixelWidth);
    PutWord(pixelWidth);
    PutWord(pixelHeight);
    PutWord(pixelHeight);
    PutByte(static_cast<uint8_t>(m.CellWidth));
    PutByte(static_cast<uint8_t>(m.CellHeight));
    PutWord(s->BufferSize);
    // The length 0x10 is 16: 6 bytes here, 2 for the cell size and 8 in the tail.
    static const uint8_t kCharsetsHead[] = {0x00, 0x10, 0x81, 0x85, 0x80, 0x00};
    Put(kCharsetsHead, sizeof kCharsetsHead);
    PutByte(static_cast<uint8_t>(m.CellWidth));
    PutByte(static_cast<uint8_t>(m.CellHeight));
    static const uint8_t kCharsetsTail[] = {0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};
    Put(kCharsetsTail, sizeof kCharsetsTail);
    static const uint8_t kModes[] = {0x00, 0x07, 0x81, 0x88, 0x00, 0x01, 0x02};
    Put(kModes, sizeof kModes);
    RecordOutEndRecord();
}

void Tn3270SendAid(uint8_t aid) {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return;
    // Stored first because Tn3270ReadModified takes the AID from the state. If the planes are
    // missing nothing is sent, yet the keyboard is already locked.
    s->Aid = aid;
    s->KeyboardLocked = 1;
    Tn3270ShowInhibitIndicator(true);
    s->InsertMode = 0;
    Tn3270ShowInsertIndicator(false);
    Tn3270ReadModified(0);
}
