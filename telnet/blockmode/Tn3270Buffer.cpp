// The 3270 buffer: the field ring over the character plane, writing at the buffer
// address, the cursor, the erase steps and the pending changed range. Every position
// is taken modulo the buffer in use, so nothing a host sends reaches past the planes.
#include <string.h>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ErrorBoxes.h"
#include "telnet/engine/RecordOutput.h"
#include "Tn3270DataStream.h"
#include "Tn3270Presentation.h"

namespace {
// Dereferences the current state without a test, so callers need Current3270State set;
// Tn3270FindBufferByte tests the pointer itself before coming here.
Tn3270State& S() { return *Current3270State; }

// At least 1 even before a size is set, so the remainder in Wrap never divides by zero.
int Size() { return S().BufferSize > 0 ? S().BufferSize : 1; }

// The C++ remainder keeps the sign of the dividend, hence the correction: in a buffer of 1920, -1
// gives 1919 and 1925 gives 5.
int Wrap(int address) {
    const int size = Size();
    address %= size;
    return address < 0 ? address + size : address;
}

// Measures the distance forward from the field's start, so a field that runs over the buffer end
// needs no special case: in a buffer of 1920, with Start 1900 and Length 100, address 10 lies 30
// positions in and belongs to it.
bool Contains(const Tn3270FieldNode* node, int address) {
    return Wrap(address - node->Start) < node->Length;
}

// A field's extended looks live in the attribute plane at its own attribute position. Once that
// position is overwritten they are lost, so read them first.
uint8_t FieldExtended(const Tn3270FieldNode* node) { return S().AttrPlane[node->Start]; }

// The data positions of a field (all but its attribute), painted with its own looks.
void RepaintField(const Tn3270FieldNode* node, uint8_t flags, uint8_t extended) {
    if (node->Length > 1)
        Tn3270UpdateCells(Wrap(node->Start + 1), node->Length - 1, flags, extended);
}

// The buffer address one on; past the last position back to 0, where written text is
// shown before the next screenful overwrites it. The field holding it stays current.
void Advance(bool painting) {
    Tn3270State& s = S();
    if (++s.BufferAddress >= Size()) {
        s.BufferAddress = 0;
        if (painting)
            Tn3270RefreshAndPaint();
    }
    // Compared only after the wrap above, so a field starting at 0 is found too. In a ring of one
    // field Next is the field itself and nothing changes.
    Tn3270FieldNode* field = s.CurrentField;
    if (field != nullptr && field->Next->Start == s.BufferAddress)
        s.CurrentField = field->Next;
}

// A range still pending is painted before the switch: from then on Tn3270StartField repaints at
// once instead of queuing, and older looks must not be waiting behind newer ones.
void PerCharacterOn() {
    if (!S().PerCharacter) {
        Tn3270FlushChangedRange();
        S().PerCharacter = 1;
    }
}

// Takes a node from the free list before allocating. The handle is carried over the clearing
// because it belongs to the memory block, not to the field that used it. Can give null, which
// Tn3270StartField checks.
Tn3270FieldNode* NewFieldNode() {
    Tn3270State& s = S();
    Tn3270FieldNode* node = s.FreeNodes;
    if (node == nullptr)
        return LocalBlockNew<Tn3270FieldNode>();
    s.FreeNodes = node->Next;
    const BlockHandle handle = node->Handle;
    memset(node, 0, sizeof *node);
    node->Handle = handle;
    return node;
}

// Data over a field attribute: the field goes, its positions join the field before it
// (the last one leaves the buffer unformatted).
void RemoveFieldNode(Tn3270FieldNode* node) {
    Tn3270State& s = S();
    Tn3270FieldNode* previous = node->Previous;
    // A ring of one: there is no other field to join, so the positions are repainted with the
    // current character attribute and CurrentField becomes null, the mark of an unformatted
    // buffer.
    if (previous == node) {
        s.CurrentField = nullptr;
        RepaintField(node, 0, s.CharacterAttribute);
    } else {
        // Text of a nondisplay field stays hidden in this repaint even when the field before it is
        // visible; previous->Flags itself is not changed.
        const uint8_t flags = static_cast<uint8_t>(previous->Flags | (node->Flags & FIELD_NONDISPLAY));
        RepaintField(node, flags, FieldExtended(previous));
        // With previous at 10, Length 5, and node at 15, Length 20, previous ends up with Length
        // 25. The lengths in the ring keep adding up to the buffer size.
        previous->Length = static_cast<uint16_t>(previous->Length + node->Length);
        previous->Next = node->Next;
        node->Next->Previous = previous;
        s.CurrentField = previous;
    }
    node->Next = s.FreeNodes;
    node->Previous = nullptr;
    s.FreeNodes = node;
}

// Bits 0x0C are read as one two-bit value, since nondisplay has both set and must not count as
// intensified. So 0x40 gives an unprotected field, 0x60 a protected one, and 0x4C an unprotected
// nondisplay one.
uint8_t DisplayFlags(uint8_t attribute) {
    uint8_t flags = (attribute & 0x20) ? FIELD_ALWAYS : FIELD_ALWAYS | FIELD_UNPROTECTED;
    if ((attribute & 0x0C) == 0x08)
        flags |= FIELD_INTENSIFIED;
    else if ((attribute & 0x0C) == 0x0C)
        flags |= FIELD_NONDISPLAY;
    if (attribute & 0x10)
        flags |= FIELD_NUMERIC;
    return flags;
}

// Length counts the attribute position, so a field of Length 1 has no place to type and is passed
// over by the tab and cursor steps.
bool InputField(const Tn3270FieldNode* node) {
    return (node->Flags & FIELD_UNPROTECTED) && node->Length > 1;
}

// Held to the buffer in use: false when nothing of the range is left.
bool HoldRange(int& start, int& count) {
    // Uses BufferSize itself rather than Size(), so an unset size refuses the range. Comparing
    // count with size - start avoids overflowing start + count: in a buffer of 1920, start 1900
    // and count 50 leave 20.
    const int size = S().BufferSize;
    if (start < 0 || start >= size || count <= 0)
        return false;
    if (count > size - start)
        count = size - start;
    return true;
}

// A run of positions whose repaint is put off, with the looks it will get. Length 0 means nothing
// is pending.
struct PendingRange {
    int Start = 0, Length = 0;
    uint8_t Flags = 0, Extended = 0;
};
// Held outside the state block, so it has to be flushed before Current3270State moves to another
// block; Tn3270Interpret does so at the end of each chunk.
PendingRange pending;
}  // namespace

int Tn3270Wrap(int address) { return Wrap(address); }

// Walks forward from the current field, and gives null only when the buffer is unformatted.
Tn3270FieldNode* Tn3270FieldContaining(int address) {
    Tn3270FieldNode* node = S().CurrentField;
    if (node == nullptr)
        return nullptr;
    address = Wrap(address);
    // At most one step per position: a broken ring cannot keep the walk going.
    for (int steps = Size(); steps > 0 && !Contains(node, address); --steps)
        node = node->Next;
    return node;
}

// Keeps the rule the writing methods rely on: in a formatted buffer CurrentField is the field that
// contains BufferAddress. Changing the address directly means moving CurrentField too.
void Tn3270SetBufferAddress(int address) {
    Tn3270State& s = S();
    s.BufferAddress = static_cast<uint16_t>(Wrap(address));
    if (s.CurrentField != nullptr)
        s.CurrentField = Tn3270FieldContaining(s.BufferAddress);
}

void Tn3270SetCursor(int address) {
    // Any address lands in the buffer, a click far below the grid too.
    S().CursorAddress = static_cast<uint16_t>(Wrap(address));
    Tn3270PlaceCaret(S().CursorAddress);
}

Tn3270FieldNode* Tn3270FieldAtCursor() { return Tn3270FieldContaining(S().CursorAddress); }

// Gives 0 when no node can be had, before the planes, the ring or the buffer address have been
// touched. Otherwise the attribute is stored and the address moves one on, to the field's first
// data position.
int Tn3270StartField(uint8_t fieldAttribute, uint8_t extended) {
    Tn3270State& s = S();
    const int at = s.BufferAddress;
    const uint8_t flags = DisplayFlags(fieldAttribute);
    Tn3270FieldNode* before = s.CurrentField;
    // The old looks are taken now because an in-place rewrite has before and node the same, and
    // the assignments further down would overwrite what they are compared with.
    const uint8_t beforeFlags = before ? before->Flags : 0;
    const uint8_t beforeExtended = before ? FieldExtended(before) : s.CharacterAttribute;
    Tn3270FieldNode* node = before;
    if (before == nullptr || before->Start != at) {
        node = NewFieldNode();
        if (node == nullptr) {
            SessionErrorBox(CurrentSessionWindow, 304, CurrentSessionIndex);
            return 0;
        }
        node->Start = static_cast<uint16_t>(at);
        // The first field of an unformatted buffer links to itself and covers the whole buffer,
        // wrapping past the end.
        if (before == nullptr) {
            node->Next = node->Previous = node;
            node->Length = static_cast<uint16_t>(Size());
        } else {
            // Splits the field that held this position. With before at 100, Length 80, and at 130,
            // split is 30: before keeps 30 positions and the new node gets 50. A split of 0 cannot
            // occur, as a field starting here is reused.
            const int split = Wrap(at - before->Start);
            node->Length = static_cast<uint16_t>(before->Length - split);
            before->Length = static_cast<uint16_t>(split);
            node->Next = before->Next;
            node->Previous = before;
            before->Next->Previous = node;
            before->Next = node;
        }
        s.CurrentField = node;
    }
    s.CharPlane[at] = fieldAttribute;
    // A field rewritten in place takes the new attribute too, so a later Modify Field
    // starts from what the host last sent.
    node->Attribute = fieldAttribute;
    node->Flags = flags;
    s.AttrPlane[at] = extended;
    Tn3270UpdateCells(at, 0, flags, extended);
    // Existing text needs repainting only when its looks change and something other than blanks is
    // shown. Without per-character looks the repaint is queued, so that a following field that
    // covers it or text written into it may make it needless.
    if ((flags != beforeFlags || extended != beforeExtended) && !s.ScreenBlank && node->Length > 1) {
        if (s.PerCharacter)
            RepaintField(node, flags, extended);
        else
            Tn3270AddChangedRange(Wrap(at + 1), node->Length - 1, flags, extended);
    }
    Advance(true);
    return 1;
}

void Tn3270PutChar(uint8_t character, uint8_t geFlag) {
    Tn3270State& s = S();
    const int at = s.BufferAddress;
    s.CharPlane[at] = character;
    // Null and 0x40, the EBCDIC space, show nothing, so they leave the screen counted as blank.
    if (character != 0x00 && character != 0x40)
        s.ScreenBlank = 0;
    const uint8_t attribute = static_cast<uint8_t>(geFlag | s.CharacterAttribute);
    s.AttrPlane[at] = attribute;
    if (attribute != 0)
        PerCharacterOn();
    // Writing on an attribute position destroys that field. Testing the current field is enough,
    // because it is the one containing this address; it is read again below since the removal
    // replaces it.
    if (s.CurrentField != nullptr && s.CurrentField->Start == at)
        RemoveFieldNode(s.CurrentField);
    const Tn3270FieldNode* field = s.CurrentField;
    if (field != nullptr)
        Tn3270UpdateCells(at, 1, field->Flags, FieldExtended(field));
    else
        Tn3270UpdateCells(at, 1, 0, s.CharacterAttribute);
    Advance(true);
}

// Gives the same buffer contents as a Tn3270PutChar for each byte, but copies in pieces within one
// field. Any text counts as making the screen non-blank, even when it is all spaces.
void Tn3270PutText(const uint8_t* data, int count) {
    Tn3270State& s = S();
    if (data == nullptr || count <= 0)
        return;
    s.ScreenBlank = 0;
    if (s.CharacterAttribute != 0)
        PerCharacterOn();
    const int size = Size();
    while (count > 0) {
        const int at = s.BufferAddress;
        Tn3270FieldNode* field = s.CurrentField;
        // An attribute position goes through Tn3270PutChar, which removes the field; the next pass
        // then continues in the joined field.
        if (field != nullptr && field->Start == at) {
            Tn3270PutChar(*data++, 0);
            --count;
            continue;
        }
        // A piece runs to the next field attribute or to the buffer end.
        const int rest = field != nullptr ? field->Length - Wrap(at - field->Start) : size;
        // The smallest of three limits. With size 1920, at 1900, 50 positions left in the field
        // and 30 bytes to write, 20 are stored first, then the address wraps and the other 10
        // start at 0. As CurrentField contains the address, n is at least 1 and the loop advances.
        int n = size - at;
        n = n < rest ? n : rest;
        n = n < count ? n : count;
        memcpy(s.CharPlane + at, data, static_cast<size_t>(n));
        memset(s.AttrPlane + at, s.CharacterAttribute, static_cast<size_t>(n));
        if (field != nullptr)
            Tn3270UpdateCells(at, n, field->Flags, FieldExtended(field));
        else
            Tn3270UpdateCells(at, n, 0, s.CharacterAttribute);
        data += n;
        count -= n;
        s.BufferAddress = static_cast<uint16_t>(at + n);
        if (s.BufferAddress >= size) {
            s.BufferAddress = 0;
            Tn3270RefreshAndPaint();
        }
        // The piece ended exactly at the next attribute, so that field becomes current, as Advance
        // does for single characters.
        if (field != nullptr && n == rest)
            s.CurrentField = field->Next;
    }
}

// Writes before it compares, so a stop equal to the current address fills the whole buffer instead
// of nothing. The stop is wrapped first, as an address outside the buffer would never be met.
void Tn3270RepeatToAddress(uint8_t character, int stop, uint8_t geFlag) {
    stop = Wrap(stop);
    do
        Tn3270PutChar(character, geFlag);
    while (S().BufferAddress != stop);
}

// Moves to the first data position of the next input field, or to 0 when none is found before the
// buffer end. dataSinceOrder tells whether text came just before the tab, in which case the rest
// of the field is nulled on the way.
void Tn3270ProgramTab(bool dataSinceOrder) {
    Tn3270State& s = S();
    const Tn3270FieldNode* field = s.CurrentField;
    if (field == nullptr) {
        if (dataSinceOrder)
            Tn3270EraseAll();
        Tn3270SetBufferAddress(0);
        return;
    }
    // Already on the attribute of an input field: the tab only steps over it, and nothing is
    // nulled.
    if (s.BufferAddress == field->Start && InputField(field)) {
        Tn3270SetBufferAddress(field->Start + 1);
        return;
    }
    if (dataSinceOrder) {
        // The rest of the field just written into becomes nulls.
        while (s.CurrentField != nullptr && s.BufferAddress != s.CurrentField->Start) {
            Tn3270PutChar(0, 0);
            // The nulls ran over the buffer end. The tab stops at 0 and does not look for a field
            // beyond the wrap.
            if (s.BufferAddress == 0)
                return;
        }
        if (s.CurrentField == nullptr) {
            Tn3270SetBufferAddress(0);
            return;
        }
    } else {
        const Tn3270FieldNode* next = field->Next;
        // A next field at or before the current address lies beyond the wrap, as does a field that
        // is its own successor. With fields at 0 and 1840 and the address at 1850, the tab goes to
        // 0.
        if (next->Start <= s.BufferAddress) {
            Tn3270SetBufferAddress(0);
            return;
        }
        Tn3270SetBufferAddress(next->Start);
    }
    const Tn3270FieldNode* first = s.CurrentField;
    for (const Tn3270FieldNode* node = first;;) {
        if (InputField(node)) {
            Tn3270SetBufferAddress(node->Start + 1);
            return;
        }
        const Tn3270FieldNode* next = node->Next;
        // A lower start means the walk has passed the buffer end, so the search gives up there.
        if (next == first || next->Start < node->Start)
            break;
        node = next;
    }
    Tn3270SetBufferAddress(0);
}

// Changes the bytes in place, so several pairs add up. Callers setting character attributes pass a
// null fieldAttribute, and a 0xC0 pair then has no effect.
void Tn3270SetAttributePair(uint8_t type, uint8_t value, uint8_t* fieldAttribute, uint8_t* extended) {
    Tn3270State& s = S();
    switch (type) {
    case 0x00:
        *extended = 0;
        break;
    case 0x41: {
        // The highlight is packed into bits 4 and up: 0xF2 becomes 2 and is stored as 0x20. Other
        // values give 0, which removes the highlight.
        const uint8_t highlight = value == 0xF1 ? 1 : value == 0xF2 ? 2 : value == 0xF4 ? 3 : 0;
        *extended = static_cast<uint8_t>((*extended & ~ATTR3270_HIGHLIGHT) | highlight << 4);
        break;
    }
    case 0x42:
        *extended = static_cast<uint8_t>((*extended & ~ATTR3270_COLOUR) | (value & ATTR3270_COLOUR));
        // Only the first colour pair since the last full erase takes this path; later ones find
        // ExtendedColour set and skip the repaint of the whole buffer.
        if (!s.ExtendedColour) {
            s.ExtendedColour = 1;
            // The classes change for everything shown so far.
            if (!s.ScreenBlank) {
                const Tn3270FieldNode* first = s.CurrentField;
                if (first == nullptr) {
                    Tn3270UpdateCells(0, Size(), 0, s.CharacterAttribute);
                } else {
                    const Tn3270FieldNode* node = first;
                    do {
                        RepaintField(node, node->Flags, FieldExtended(node));
                        node = node->Next;
                    } while (node != first);
                }
            }
        }
        break;
    case 0xC0:
        if (fieldAttribute != nullptr)
            *fieldAttribute = value;
        break;
    default:
        break;
    }
}

// Leaves the buffer address where it was, so callers that start writing afresh follow with
// Tn3270SetBufferAddress(0).
void Tn3270EraseAll() {
    Tn3270State& s = S();
    if (s.CurrentField != nullptr) {
        // The ring is cut at its last node and hooked in front of the free list in one step,
        // without visiting the nodes between. Their old contents are cleared when NewFieldNode
        // reuses them.
        Tn3270FieldNode* last = s.CurrentField->Previous;
        last->Next = s.FreeNodes;
        s.FreeNodes = s.CurrentField;
        s.CurrentField = nullptr;
    }
    // Clears the planes to their full size, not just BufferSize, so a change of geometry
    // afterwards finds no old bytes.
    memset(s.CharPlane, 0, s.PlaneSize);
    memset(s.AttrPlane, 0, s.PlaneSize);
    pending = PendingRange();   // its field is gone
    Tn3270ClearScreen();
    Tn3270SetCursor(0);
    s.ScreenBlank = 1;
    s.CharacterAttribute = s.ExtendedColour = s.PerCharacter = 0;
}

// Clears the lowest bit of the attribute byte in the character plane, so 0xC1 becomes 0xC0. The
// node's Attribute is left as the host sent it.
void Tn3270ResetMdt() {
    Tn3270State& s = S();
    const Tn3270FieldNode* first = s.CurrentField;
    if (first == nullptr)
        return;
    const Tn3270FieldNode* node = first;
    do {
        s.CharPlane[node->Start] &= 0xFE;
        node = node->Next;
    } while (node != first);
}

// Nulls the data of unprotected fields and keeps the fields themselves. In an unformatted buffer
// everything is erased.
void Tn3270EraseInput() {
    Tn3270State& s = S();
    const Tn3270FieldNode* first = s.CurrentField;
    if (first == nullptr) {
        Tn3270EraseAll();
        return;
    }
    const Tn3270FieldNode* node = first;
    do {
        if (node->Flags & FIELD_UNPROTECTED) {
            // Marks the field as modified. EraseAllUnprotected therefore calls Tn3270ResetMdt
            // afterwards, not before.
            s.CharPlane[node->Start] |= 0x01;
            for (int i = 1; i < node->Length; ++i) {
                const int at = Wrap(node->Start + i);
                s.CharPlane[at] = 0;
                s.AttrPlane[at] = 0;
            }
            RepaintField(node, node->Flags, FieldExtended(node));
        }
        node = node->Next;
    } while (node != first);
    Tn3270SetCursor(0);
    Tn3270NextInputPosition();
}

// Leaves a cursor already on a data position of an input field alone, and moves it off that
// field's attribute. From elsewhere it goes round the ring once, past the buffer end if need be,
// and ends at 0 when there is no input field.
void Tn3270NextInputPosition() {
    Tn3270State& s = S();
    const Tn3270FieldNode* field = Tn3270FieldAtCursor();
    if (field == nullptr)
        return;
    if (InputField(field)) {
        if (s.CursorAddress == field->Start)
            Tn3270SetCursor(field->Start + 1);
        return;
    }
    for (const Tn3270FieldNode* node = field->Next; node != field; node = node->Next) {
        if (InputField(node)) {
            Tn3270SetCursor(node->Start + 1);
            return;
        }
    }
    Tn3270SetCursor(0);
}

// Serves a closed ring as well as a list ending in null, such as the free nodes. Next is read
// before the node is deleted, and first is only compared, never followed.
void Tn3270FreeNodeList(Tn3270FieldNode* node) {
    const Tn3270FieldNode* first = node;
    while (node != nullptr) {
        Tn3270FieldNode* next = node->Next;
        LocalBlockDelete(node);
        node = next == first ? nullptr : next;
    }
}

// A range running over the buffer end is cut there, not wrapped. Only the plane changes; the
// repaint is left to the caller.
void Tn3270FillCharPlane(uint8_t value, int count, int start) {
    if (HoldRange(start, count))
        memset(S().CharPlane + start, value, static_cast<size_t>(count));
}

void Tn3270FillAttrPlane(uint8_t value, int count, int start) {
    if (HoldRange(start, count))
        memset(S().AttrPlane + start, value, static_cast<size_t>(count));
}

// Bytes that would land beyond the buffer end are dropped.
void Tn3270CopyToCharPlane(const uint8_t* bytes, int count, int start) {
    if (bytes != nullptr && HoldRange(start, count))
        memcpy(S().CharPlane + start, bytes, static_cast<size_t>(count));
}

// The result is a buffer address, not an offset from start: a match 5 positions after start 100
// gives 105. No match and an empty range both give -1.
int Tn3270FindBufferByte(uint8_t value, int count, int start) {
    if (Current3270State == nullptr || S().CharPlane == nullptr || !HoldRange(start, count))
        return -1;
    const void* found = memchr(S().CharPlane + start, value, static_cast<size_t>(count));
    return found ? static_cast<int>(static_cast<const uint8_t*>(found) - S().CharPlane) : -1;
}

// One range is held at a time. With 10 to 19 pending, a new range 5 to 34 covers it and replaces
// it unpainted, while 15 to 44 does not, so the old one is painted first.
void Tn3270AddChangedRange(int start, int length, uint8_t flags, uint8_t extended) {
    const bool covers = start <= pending.Start && start + length >= pending.Start + pending.Length;
    if (pending.Length > 0 && !covers)
        Tn3270FlushChangedRange();
    pending = PendingRange{start, length > 0 ? length : 0, flags, extended};
}

// Drops the front of the pending range: with 50 positions pending from 100, trimming 20 at 100
// leaves 30 from 120. A trim starting elsewhere cannot be taken off the front, so the range is
// painted at once.
void Tn3270TrimChangedRange(int start, int length) {
    if (pending.Length <= 0)
        return;
    if (pending.Start != start) {
        Tn3270FlushChangedRange();
        return;
    }
    if (pending.Length <= length) {
        pending = PendingRange();
        return;
    }
    pending.Start = Wrap(pending.Start + length);
    pending.Length -= length;
}

void Tn3270FlushChangedRange() {
    if (pending.Length <= 0)
        return;
    // Copied and emptied before painting, so a call that comes back here during the update finds
    // nothing pending and cannot repeat it.
    const PendingRange range = pending;
    pending = PendingRange();
    Tn3270UpdateCells(range.Start, range.Length, range.Flags, range.Extended);
}

void Tn3270EndChangedRange() { Tn3270FlushChangedRange(); }
