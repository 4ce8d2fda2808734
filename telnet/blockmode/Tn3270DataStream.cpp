// The 3270 interpreter: one byte at a time through the parser states of the state
// block, so a record may arrive cut anywhere; data runs and skipped structured fields
// are taken whole. Nothing goes back to the host on an error: the rest of the record is
// ignored until IAC EOR.
#include "Tn3270DataStream.h"

#include "telnet/engine/EmulatorTable.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270Presentation.h"

namespace {
// The state is named for what the next byte will be. It is kept in the state block between calls,
// which lets a chunk end between an order and its operands.
enum : uint16_t {
    P_COMMAND = 0, P_WCC = 1, P_ORDERS = 2, P_SF = 3, P_ADDRESS1 = 4, P_ADDRESS2 = 5, P_GE = 6, P_RA = 7,
    P_RA_GE = 8, P_2B = 9, P_2B5C = 10, P_2B5C01 = 11, P_2B5C02 = 12, P_SFE_COUNT = 14, P_PAIR_TYPE = 15,
    P_PAIR_VALUE = 16, P_SA_TYPE = 17, P_SA_VALUE = 18, P_MF_COUNT = 19, P_SF_LENGTH1 = 28, P_SF_LENGTH2 = 29,
    P_SF_ID = 30, P_PARTITION = 31, P_READ_PARTITION = 32, P_ERASE_RESET = 33, P_REPLY_MODE = 34,
    P_OUTBOUND = 35, P_SF_SKIP = 36, P_IGNORE = 37,
};
enum : uint8_t {
    ORDER_PT = 0x05, ORDER_GE = 0x08, ORDER_SBA = 0x11, ORDER_EUA = 0x12, ORDER_IC = 0x13, ORDER_SF = 0x1D,
    ORDER_SA = 0x28, ORDER_SFE = 0x29, ORDER_2B = 0x2B, ORDER_MF = 0x2C, ORDER_RA = 0x3C,
};

// Unchecked: Tn3270Interpret tests the state and its planes once for the steps below it.
Tn3270State& S() { return *Current3270State; }

// The rest of the record goes unread, structured field or not.
void Abandon() {
    // FieldCount must go to 0 together with the state. Left running, its countdown in
    // Tn3270Interpret would bring the parser back to P_SF_LENGTH1 in the middle of the ignored
    // bytes.
    S().ParserState = P_IGNORE;
    S().FieldCount = 0;
}

// Erase/Write keeps or leaves the model's alternate size; the window keeps its size.
void UseGeometry(bool alternate) {
    Tn3270State& s = S();
    if (alternate) {
        s.BufferSize = s.AlternateSize;
        s.Columns = s.AlternateColumns;
        s.Rows = s.AlternateRows;
        s.DefaultSize = 0;
    } else {
        s.BufferSize = TN3270_DEFAULT_SIZE;
        s.Columns = 80;
        s.Rows = 24;
        s.DefaultSize = 1;
    }
    // The session record gets one row more than the 3270 grid, 25 for the default 24.
    SessionRecord& record = LiveSessions[CurrentSessionIndex];
    record.Columns = static_cast<int16_t>(s.Columns);
    record.Rows = static_cast<int16_t>(s.Rows + 1);
    Tn3270Presentation().gridResized();
}

void EraseAllUnprotected() {
    Tn3270State& s = S();
    // The order matters: Tn3270EraseInput sets the modified bit in the unprotected fields, and
    // Tn3270ResetMdt then clears it. The keyboard is only marked here; Tn3270EndOfRecord unlocks
    // it.
    Tn3270EraseInput();
    Tn3270ResetMdt();
    s.RestoreKeyboard = 1;
    s.Aid = AID_NONE;
}

void Command(uint8_t b) {
    Tn3270State& s = S();
    // Remembered because WriteControl treats a plain write differently from the erasing ones.
    s.Command = b;
    switch (b) {
    // Each command is accepted under two codes. A plain write keeps the buffer, its fields and the
    // buffer address, and resets only the character attribute.
    case 0x01: case 0xF1:
        s.CharacterAttribute = 0;
        s.ParserState = P_WCC;
        break;
    case 0x05: case 0xF5:
    case 0x0D: case 0x7E: {
        const bool alternate = b == 0x0D || b == 0x7E;
        Tn3270EraseAll();
        // True only when the size has to change: 0x7E while DefaultSize is 1, or 0xF5 while it is
        // 0. The erase comes first, while the fields still match the old size.
        if (alternate == (s.DefaultSize != 0))
            UseGeometry(alternate);
        Tn3270SetBufferAddress(0);
        s.ParserState = P_WCC;
        break;
    }
    // Carries no control byte, so the work is done at once and the rest of the record is ignored.
    case 0x0F: case 0x6F:
        EraseAllUnprotected();
        Abandon();
        break;
    case 0x11: case 0xF3:
        if (s.ExtendedModel)
            s.ParserState = P_SF_LENGTH1;
        else
            Abandon();
        break;
    // The read commands answer straight away from the buffer as it stands; whatever follows in the
    // record is ignored.
    case 0x02: case 0xF2:
        Tn3270ReadBuffer();
        Abandon();
        break;
    case 0x06: case 0xF6:
        Tn3270ReadModified(0);
        Abandon();
        break;
    case 0x0E: case 0x6E:
        Tn3270ReadModified(1);
        Abandon();
        break;
    default:
        Abandon();
        break;
    }
}

// Acts on the control byte before any order is read, so fields written later in this record keep
// the modified bits they are sent with.
void WriteControl(uint8_t wcc) {
    Tn3270State& s = S();
    if (wcc & 0x04)
        Tn3270Alarm(true);
    if (wcc & 0x02) {
        s.RestoreKeyboard = 1;
        s.Aid = AID_NONE;
    }
    if (wcc & 0x01)
        Tn3270ResetMdt();
    // Only the erasing writes may reset the reply mode. OutboundCommand stores its own command
    // byte first, so the same test serves writes inside a structured field.
    if ((wcc & 0x40) && s.Command != 0x01 && s.Command != 0xF1)
        s.ReplyMode = 0;
    s.ParserState = P_ORDERS;
}

// A Start Field that found no node ends the chunk; the record's end still resets.
bool StartField(uint8_t attribute, uint8_t extended) {
    if (Tn3270StartField(attribute, extended))
        return true;
    Abandon();
    return false;
}

// Nulls unprotected data and steps over the rest. Like Tn3270RepeatToAddress it acts before
// comparing, so a stop equal to the current address goes round the whole buffer. Address has
// already checked that stop lies inside, without which the loop would not end.
void EraseUnprotectedToAddress(int stop) {
    Tn3270State& s = S();
    do {
        const Tn3270FieldNode* field = s.CurrentField;
        // Attribute positions must take the other branch, since Tn3270PutChar on one would remove
        // the field.
        if (field == nullptr || (s.BufferAddress != field->Start && (field->Flags & FIELD_UNPROTECTED))) {
            Tn3270PutChar(0, 0);
        } else {
            if (++s.BufferAddress >= s.BufferSize)
                s.BufferAddress = 0;
            if (field->Next->Start == s.BufferAddress)
                s.CurrentField = field->Next;
        }
    } while (s.BufferAddress != stop);
    Tn3270SetBufferAddress(stop);
}

void Address(uint8_t second) {
    Tn3270State& s = S();
    // OrderAddress does double duty: it holds the first address byte until here, and for Repeat to
    // Address the finished stop address afterwards.
    const uint8_t first = static_cast<uint8_t>(s.OrderAddress);
    // Top bits 00 mean a 14-bit binary address: 0x07 0x7F gives 1919. Otherwise six bits of each
    // byte count: 0x5B 0x60 gives 27 * 64 + 32 = 1760.
    const int address = (first & 0xC0) == 0 ? (first & 0x3F) << 8 | second : (first & 0x3F) << 6 | (second & 0x3F);
    // An address beyond the buffer ends the record's processing; it is not wrapped as
    // Tn3270SetBufferAddress would do.
    if (address >= s.BufferSize) {
        Abandon();
        return;
    }
    switch (s.Order) {
    case ORDER_SBA:
        Tn3270SetBufferAddress(address);
        s.ParserState = P_ORDERS;
        break;
    case ORDER_EUA:
        EraseUnprotectedToAddress(address);
        s.ParserState = P_ORDERS;
        break;
    default:   // Repeat to Address: its character follows
        s.OrderAddress = static_cast<uint16_t>(address);
        s.ParserState = P_RA;
        break;
    }
}

// A data run: the byte at i and those after it up to the next order byte (0x01-0x3F),
// inside a structured field no further than its end. Gives the run's last index.
int DataRun(const uint8_t* data, int i, int count) {
    Tn3270State& s = S();
    int end = i + 1;
    // FieldCount includes the byte at i, so the field ends at i + FieldCount: with i 10 and a
    // count of 5, the run may take 10 to 14. The comparison is arranged to pick that end only when
    // it falls inside the chunk.
    const int limit = s.FieldCount > 0 && s.FieldCount - 1 < count - i - 1 ? i + s.FieldCount : count;
    // The byte at i is taken untested, so one that Orders did not recognise is stored even if it
    // is below 0x40. Null does not end a run.
    while (end < limit && !(data[end] >= 0x01 && data[end] <= 0x3F))
        ++end;
    s.DataSinceOrder = 1;
    Tn3270PutText(data + i, end - i);
    // Tn3270Interpret has already counted the first byte, so only the others are taken off here.
    if (s.FieldCount > 0)
        s.FieldCount -= end - i - 1;
    return end - 1;
}

bool Orders(uint8_t b) {
    Tn3270State& s = S();
    // Program Tab needs to know whether text came just before it, so its own byte must not clear
    // the mark. For a data byte the mark is cleared here and set again by DataRun.
    if (b != ORDER_PT)
        s.DataSinceOrder = 0;
    // Three orders share the address states, and Address uses this to tell them apart.
    s.Order = b;
    switch (b) {
    case ORDER_PT:
        // A second Program Tab follows no data: it must not null the field the first reached.
        Tn3270ProgramTab(s.DataSinceOrder != 0);
        s.DataSinceOrder = 0;
        break;
    case ORDER_GE: s.ParserState = P_GE; break;
    case ORDER_SBA: case ORDER_EUA: case ORDER_RA: s.ParserState = P_ADDRESS1; break;
    case ORDER_IC: Tn3270SetCursor(s.BufferAddress); break;
    case ORDER_SF: s.ParserState = P_SF; break;
    case ORDER_SA: s.ExtendedModel ? void(s.ParserState = P_SA_TYPE) : Abandon(); break;
    case ORDER_SFE: s.ExtendedModel ? void(s.ParserState = P_SFE_COUNT) : Abandon(); break;
    case ORDER_MF: s.ExtendedModel ? void(s.ParserState = P_MF_COUNT) : Abandon(); break;
    case ORDER_2B: s.ParserState = P_2B; break;
    default: return false;   // data
    }
    return true;
}

// The length includes its own two bytes. For length 5 the count starts at 4, the three remaining
// bytes bring it to 3, 2 and 1, and the next byte makes it 0 and begins another field.
void StructuredFieldLength(uint8_t low) {
    Tn3270State& s = S();
    const int length = s.LengthHigh | low;
    if (length == 1) {   // shorter than its own length bytes
        Abandon();
        return;
    }
    // Counted down from the next byte: the byte after the field brings it to 0. Length 0
    // runs to the record's end.
    s.FieldCount = length == 0 ? 65535 : length - 1;
    s.ParserState = P_SF_ID;
}

// Locks the keyboard before any answer is sent. Unlike the plain read commands it ends in
// P_SF_SKIP, so structured fields after this one are still handled.
void ReadPartition(uint8_t type) {
    Tn3270State& s = S();
    s.KeyboardLocked = 1;
    Tn3270ShowInhibitIndicator(true);
    switch (type) {
    case 0x02: Tn3270QueryReply(); break;
    case 0x6E: s.Aid = AID_READ_PARTITION; Tn3270ReadModified(1); break;
    case 0xF2: s.Aid = AID_READ_PARTITION; Tn3270ReadBuffer(); break;
    case 0xF6: s.Aid = AID_READ_PARTITION; Tn3270ReadModified(0); break;
    default: break;   // locked, nothing sent
    }
    s.ParserState = P_SF_SKIP;
}

void OutboundCommand(uint8_t command) {
    Tn3270State& s = S();
    s.Command = command;
    switch (command) {
    case 0x6F:
        EraseAllUnprotected();
        s.ParserState = P_SF_SKIP;
        break;
    // Both erasing writes leave the geometry alone here; only Command switches between default and
    // alternate size.
    case 0x7E: case 0xF5:
        Tn3270EraseAll();
        Tn3270SetBufferAddress(0);
        s.ParserState = P_WCC;
        break;
    case 0xF1:
        s.CharacterAttribute = 0;
        s.ParserState = P_WCC;
        break;
    default:
        s.ParserState = P_SF_SKIP;
        break;
    }
}

// One byte at data[i] in the current state; gives the index of the last byte taken, or
// -1 when the chunk must end here.
int Step(const uint8_t* data, int i, int count) {
    Tn3270State& s = S();
    const uint8_t b = data[i];
    switch (s.ParserState) {
    case P_COMMAND: Command(b); break;
    case P_WCC: WriteControl(b); break;
    case P_ORDERS:
        if (!Orders(b))
            return DataRun(data, i, count);
        break;
    case P_SF:
        if (!StartField(b, 0))
            return -1;
        s.ParserState = P_ORDERS;
        break;
    case P_ADDRESS1:
        // Kept in the state block, as the second address byte may come in the next chunk.
        s.OrderAddress = b;
        s.ParserState = P_ADDRESS2;
        break;
    case P_ADDRESS2: Address(b); break;
    case P_GE:
        Tn3270PutChar(b, ATTR3270_GE);
        s.ParserState = P_ORDERS;
        break;
    case P_RA:
        // A Graphic Escape before the repeated character is not itself the character: the one
        // after it is repeated with ATTR3270_GE.
        if (b == ORDER_GE) {
            s.ParserState = P_RA_GE;
            break;
        }
        Tn3270RepeatToAddress(b, s.OrderAddress, 0);
        s.ParserState = P_ORDERS;
        break;
    case P_RA_GE:
        Tn3270RepeatToAddress(b, s.OrderAddress, ATTR3270_GE);
        s.ParserState = P_ORDERS;
        break;
    case P_2B: b == 0x5C ? void(s.ParserState = P_2B5C) : Abandon(); break;
    case P_2B5C:
        if (b == 0x01)
            s.ParserState = P_2B5C01;
        else if (b == 0x02)
            s.ParserState = P_2B5C02;
        else
            Abandon();
        break;
    case P_2B5C01: case P_2B5C02: s.ParserState = P_ORDERS; break;   // the operand does nothing
    case P_SFE_COUNT:
        // No pairs at all: the field starts with the plain attribute 0x40, which is unprotected
        // and of normal intensity.
        if (b == 0) {
            if (!StartField(0x40, 0))
                return -1;
            s.ParserState = P_ORDERS;
            break;
        }
        s.BuildAttribute = 0x40;
        s.BuildExtended = 0;
        s.PairCount = b;
        s.ParserState = P_PAIR_TYPE;
        break;
    case P_PAIR_TYPE:
        s.PairType = b;
        s.ParserState = P_PAIR_VALUE;
        break;
    case P_PAIR_VALUE:
        Tn3270SetAttributePair(s.PairType, b, &s.BuildAttribute, &s.BuildExtended);
        // Start Field Extended and Modify Field share the pair states, and both finish in
        // StartField below. For Modify Field the address still stands on the attribute, so the
        // existing node is rewritten in place.
        if (--s.PairCount > 0) {
            s.ParserState = P_PAIR_TYPE;
            break;
        }
        if (!StartField(s.BuildAttribute, s.BuildExtended))
            return -1;
        s.ParserState = P_ORDERS;
        break;
    case P_SA_TYPE:
        s.PairType = b;
        s.ParserState = P_SA_VALUE;
        break;
    case P_SA_VALUE:
        // The pair changes the current character attribute directly, so it applies to the text
        // written from here on and not to a field.
        Tn3270SetAttributePair(s.PairType, b, nullptr, &s.CharacterAttribute);
        s.ParserState = P_ORDERS;
        break;
    case P_MF_COUNT:
        // There must be a field starting exactly at the buffer address to modify; otherwise the
        // rest of the record is ignored.
        if (s.CurrentField == nullptr || s.BufferAddress != s.CurrentField->Start) {
            Abandon();
            break;
        }
        // Begins from the field's present values, so the pairs change only what they name and the
        // rest of its looks stay.
        s.BuildAttribute = s.CurrentField->Attribute;
        s.BuildExtended = s.AttrPlane[s.BufferAddress];
        s.PairCount = b;
        s.ParserState = b == 0 ? P_ORDERS : P_PAIR_TYPE;
        break;
    case P_SF_LENGTH1:
        s.LengthHigh = static_cast<uint16_t>(b << 8);
        s.ParserState = P_SF_LENGTH2;
        break;
    case P_SF_LENGTH2: StructuredFieldLength(b); break;
    case P_SF_ID:
        s.Order = b;
        // The three kinds that carry a partition byte pass through P_PARTITION, which consumes it
        // without using its value and then branches on the kind kept in Order.
        s.ParserState = b == 0x01 || b == 0x09 || b == 0x40 ? P_PARTITION : b == 0x03 ? P_ERASE_RESET : P_SF_SKIP;
        break;
    case P_PARTITION:
        s.ParserState = s.Order == 0x01 ? P_READ_PARTITION : s.Order == 0x09 ? P_REPLY_MODE : P_OUTBOUND;
        break;
    case P_READ_PARTITION: ReadPartition(b); break;
    case P_ERASE_RESET:
        // The buffer address is reset separately, since the erase leaves it alone. The rest of the
        // field is then skipped.
        Tn3270EraseAll();
        Tn3270SetBufferAddress(0);
        s.ReplyMode = 0;
        s.ParserState = P_SF_SKIP;
        break;
    case P_REPLY_MODE:
        // Other values leave the reply mode as it was.
        if (b <= 2)
            s.ReplyMode = b;
        s.ParserState = P_SF_SKIP;
        break;
    case P_OUTBOUND: OutboundCommand(b); break;
    case P_SF_SKIP: {
        // To the field's last byte, or the chunk's end when the field goes on past it.
        const int rest = count - 1 - i;
        // FieldCount - 1 bytes of the field follow this one. With a count of 8 and 2 more bytes in
        // the chunk, 2 are skipped and the count drops to 6, so the next chunk carries on in the
        // same field.
        const int skip = s.FieldCount > 0 && s.FieldCount - 1 < rest ? s.FieldCount - 1 : rest;
        if (s.FieldCount > 0)
            s.FieldCount -= skip;
        return i + skip;
    }
    case P_IGNORE: return count - 1;
    default: Abandon(); break;
    }
    return i;
}
}  // namespace

// Gives 0 only when a field could not be started; missing planes or data give 1 with nothing done.
int Tn3270Interpret(const uint8_t* data, int count) {
    Tn3270State* s = Current3270State;
    if (s == nullptr || s->CharPlane == nullptr || s->AttrPlane == nullptr || data == nullptr)
        return 1;
    int result = 1;
    for (int i = 0; i < count; ++i) {
        // Checked before the byte is handled, so the field's end overrides the current state: an
        // order still waiting for operands is dropped there.
        if (s->FieldCount > 0 && --s->FieldCount == 0)
            s->ParserState = P_SF_LENGTH1;   // this byte starts the next structured field
        // Step may take several bytes and gives the index of the last, which the loop then moves
        // past.
        i = Step(data, i, count);
        if (i < 0) {
            result = 0;
            break;
        }
    }
    // Reached after an early end too. The pending range is painted first, so the refresh that
    // follows includes it and nothing waits for a later chunk.
    Tn3270EndChangedRange();
    Tn3270RefreshChanged();
    return result;
}

void Tn3270EndOfRecord() {
    Tn3270State* s = Current3270State;
    if (s == nullptr)
        return;
    // The parser is made ready for a new command however the record ended, also from P_IGNORE.
    s->ParserState = P_COMMAND;
    s->FieldCount = 0;
    // The unlock asked for by a control byte or an erase takes effect only now, once the record is
    // complete, and before the waiting keys are replayed.
    if (s->RestoreKeyboard) {
        s->KeyboardLocked = 0;
        Tn3270ShowInhibitIndicator(false);
        s->RestoreKeyboard = 0;
    }
    Tn3270ReplayKeys();
}
