// The text-assist inbound record (cursor, AID, the changed rows and the trailer), the
// line renumbering after it, Read Screen in text mode and the text form of the Save reply.
#include <string.h>

#include "Tn5250Emulator.h"

namespace {
// Writes the text-mode replies to the host, appending each part to the current block's send buffer
// and handing the whole to Tn5250SendRecord. An AID reply is a head, the changed rows in a chosen
// range and a trailer, while the Save reply is a chain of parts that covers all the rows. Lengths
// known only after the rows are appended are written back at a remembered offset. Building a row's
// header clears its change marks, and the renumbering after an AID reply relies on that to tell
// reported rows from waiting ones.
Tn5250Block& B() { return *Current5250Block; }

// Capped at the size of RowRecords, so that row - 1 stays a valid index however tall the screen
// is.
int RowCount() {
    const int rows = TextAssist().Rows;
    return rows < TEXT_MAX_ROWS ? rows : TEXT_MAX_ROWS;
}

bool RowChanged(int row) { return TextAssist().RowRecords[row - 1].Changed != 0; }

// A row part: the header, the data, and the part's length written into its header.
int AppendRowPart(int row) {
    Tn5250Block& b = B();
    uint8_t header[15];
    TextAssistRowHeader(header, row);
    // The length is known only after the data is out, so the header's place is kept and patched.
    // Ten characters with one attribute escape give 15 + 3 + 10 = 28.
    const int at = b.SendCount;
    Tn5250SendAppend(header, sizeof header);
    const int length = 15 + TextAssistRowData(row);
    Tn5250SendPutU16(at, length);
    return length;
}

void AppendU8(uint8_t byte) { Tn5250SendAppend(&byte, 1); }

// The two special words would both come out of the general rule as 0x80, so they are mapped first.
// A word such as 0x106 loses bit 0x04 and gains 0x80, which gives 0x82.
uint8_t HighlightByte(uint16_t word) {
    if (word == 0x100)
        return 0x84;
    if (word == 0x104)
        return 0x00;
    return static_cast<uint8_t>((word & ~0x04) | 0x80);
}
}  // namespace

void TextAssistRowHeader(uint8_t* header, int row) {
    TextRowRecord& r = TextAssist().RowRecords[row - 1];
    header[0] = header[1] = 0;
    // Packed before the marks are cleared, so the header still tells the host that the row was
    // changed.
    TextAssistPackRow(r, header);
    r.Changed = r.ChangedInMargins = 0;
}

int TextAssistRowData(int row) {
    Tn5250Block& b = B();
    const TextAssistState& s = TextAssist();
    const TextAttrRecord* attr = TextAssistAttrPlane();
    const int start = (row - 1) * s.Columns;
    // Trailing nulls are left off, but a null that holds an attribute code ends the trimming. A
    // blank row leaves last before start and sends no data.
    int last = start + s.Columns - 1;
    while (last >= start && b.EbcdicPlane[last] == 0 && !attr[last].CodePresent)
        --last;
    int length = 0;
    for (int p = start; p <= last; ++p) {
        // Escapes go ahead of the character they belong to, the attribute before the highlight.
        // Code 0x20 is sent as 0x80.
        if (attr[p].CodePresent) {
            const uint8_t escape[3] = {0x10, 0x01, static_cast<uint8_t>(attr[p].Code + 0x60)};
            Tn5250SendAppend(escape, 3);
            length += 3;
        }
        if (attr[p].HighlightPresent) {
            const uint8_t escape[3] = {0x10, 0x02, HighlightByte(attr[p].Highlight)};
            Tn5250SendAppend(escape, 3);
            length += 3;
        }
        AppendU8(b.EbcdicPlane[p]);
        ++length;
    }
    return length;
}

void TextAssistRenumberLines() {
    TextAssistState& s = TextAssist();
    int count = 0;
    for (int row = 1; row <= RowCount(); ++row) {
        TextRowRecord& r = s.RowRecords[row - 1];
        if (r.NonText || r.Fixed)
            continue;
        if (r.Inserted && !r.Changed) {
            r.Inserted = 0;
            ++count;
        }
        r.LineNumber = static_cast<uint16_t>(r.LineNumber + count);
    }
}

void TextAssistSendRecord(int cursor, uint8_t aid) {
    Tn5250Block& b = B();
    TextAssistState& s = TextAssist();
    // With no read pending nothing is built, so the rows keep their change marks for a later
    // record.
    if (!s.Mode.ReadPending) {
        // A dropped 0xE2 must not replace the AID held for the next 0x32.
        if (aid != 0xE2) {
            s.LastAid = aid;
            s.Mode.AidPending = 1;
        }
        return;
    }
    s.LastAid = aid;
    if (aid != 0xE2) {
        Tn5250SetKeyboardLock(1);
        Tn5250ShowLockIndicator(true);
    }
    // Guards the divisions below before a screen size has been set.
    const int columns = s.Columns ? s.Columns : 1;
    const int base = b.SendCount;
    // Addresses count from 0, rows and columns from 1: at 80 columns, address 85 is row 2, column
    // 6. The first three bytes stand before the 12-byte part whose length is patched at base + 3.
    const uint8_t head[15] = {static_cast<uint8_t>(cursor / columns + 1), static_cast<uint8_t>(cursor % columns + 1),
                              aid, 0x00, 0x0C, 0xD9, 0x32, 0x00, 0xD0, 0x00, 0x00, 0x00,
                              static_cast<uint8_t>(s.HostCursor / columns + 1), 0x00,
                              static_cast<uint8_t>(s.HostCursor % columns + 1)};
    Tn5250SendAppend(head, sizeof head);
    const int rows = RowCount();
    int from = 0, to = -1;
    auto firstChanged = [&](int a, int z) {
        for (int r = a; r <= z; ++r)
            if (RowChanged(r))
                return r;
        return 0;
    };
    auto lastChanged = [&](int a, int z) {
        for (int r = z; r >= a; --r)
            if (RowChanged(r))
                return r;
        return 0;
    };
    // 0xE2 sends a window of at most six rows. With rows 4, 7 and 12 changed, a cursor low enough
    // takes 4 to 9 and sends 4 and 7; the other branch takes 7 to 12 and sends 7 and 12. The row
    // left out stays marked.
    if (aid == 0xE2 && cursor / columns + 1 >= s.Format.FirstTextRow + 2) {
        from = firstChanged(1, rows);
        to = from ? lastChanged(from, from + 5 < rows ? from + 5 : rows) : -1;
    } else if (aid == 0xE2) {
        to = lastChanged(1, rows);
        from = to ? firstChanged(to - 5 > 1 ? to - 5 : 1, to) : 0;
    } else {
        from = firstChanged(1, rows);
        to = lastChanged(1, rows);
    }
    int total = 12;
    bool reported = false;
    // A from of 0 means that no row is changed, and the record then goes out without row parts.
    for (int r = from; from > 0 && r <= to; ++r) {
        if (RowChanged(r)) {
            total += AppendRowPart(r);
            reported = true;
        }
    }
    Tn5250SendPutU16(base + 3, total);
    // Must follow the row parts, whose headers carry the line numbers from before the renumbering.
    if (reported)
        TextAssistRenumberLines();
    const TextModeFlags& m = s.Mode;
    const uint8_t flags = static_cast<uint8_t>(m.InsertMode << 7 | m.LocateMode << 6 | s.Fn5Completion << 5 |
                                               m.MarkFn5 << 3 | m.MarkFn3 << 2 | m.MarkFn4 << 1 | m.PromptActive);
    // The length 0x0010 covers the first 16 bytes; the two closing zeros lie outside it.
    const uint8_t trailer[18] = {0x00, 0x10, 0xD9, 0x38, 0x00, flags, 0x00,
                                 s.Pending.MarkSaved[0], s.Pending.MarkSaved[1], s.Pending.MarkSaved[2], 0x00,
                                 static_cast<uint8_t>(s.Pending.MarkRow), 0x00,
                                 static_cast<uint8_t>(s.Pending.MarkColumn), s.LocateCode, s.PromptAid, 0x00, 0x00};
    Tn5250SendAppend(trailer, sizeof trailer);
    Tn5250SendRecord(0);
    s.Fn5Completion = s.ZeroFlag = 0;
    // One record answers one read, so the next AID is held until another read is pending.
    TextAssistSetReadPending(0);
}

void TextAssistSendScreen(int address, int count) { Tn5250SendScreenBytes(address, count); }

void TextAssistSaveReply() {
    Tn5250Block& b = B();
    TextAssistState& s = TextAssist();
    const TextScreenFormat& f = s.Format;
    const TextModeFlags& m = s.Mode;
    auto low = [](int value) { return static_cast<uint8_t>(value); };
    // Level is cut to four bits to keep it out of the flags above it. After a reset the two flag
    // bytes are 0x10 and 0xC6.
    const uint8_t format[14] = {0x00, 0x0E, 0xD9, 0x34, 0x00,
                                low(f.B[0] << 7 | f.B[1] << 6 | f.B[2] << 5 | f.B[3] << 4 | f.B[4] << 3),
                                low(0x40 | f.B[6] << 7 | f.B[7] << 5 | f.B[8] << 4 | (f.Level & 0x0F)),
                                0x00, low(f.TextRowCount), low(f.MessageRow), low(f.ScaleRow), low(f.LeftColumns),
                                low(f.LabelColumn), low(f.FirstTextRow)};
    Tn5250SendAppend(format, sizeof format);
    const int columns = s.Columns ? s.Columns : 1;
    const uint8_t cursorRow = low(s.TextCursor / columns + 1), cursorColumn = low(s.TextCursor % columns + 1);
    const uint8_t text[12] = {0x00, 0x0C, 0xD9, 0x36, 0x00, low(0x80 | (s.HalfLine ? 0x40 : 0)), 0x20, 0x00,
                              0x00, cursorRow, 0x00, cursorColumn};
    const int textAt = b.SendCount;
    Tn5250SendAppend(text, sizeof text);
    int textLength = 12;
    // Rows go out whether changed or not, and each loses its change marks here once its header has
    // recorded them.
    for (int row = 1; row <= RowCount(); ++row)
        textLength += AppendRowPart(row);
    Tn5250SendPutU16(textAt, textLength);
    const bool marking = m.MarkFn3 || m.MarkFn5 || m.MarkFn4;
    const TextPendingOps& ops = s.Pending;
    // The length byte and the number of bytes appended must agree: 14 with a mark function active,
    // otherwise 7 without the mark fields.
    const uint8_t pending[14] = {0x00, low(marking ? 0x0E : 0x07), 0xD9, 0x33, 0x00,
                                 low(m.InsertMode << 7 | m.LocateMode << 6 | ops.Op[0] << 5 | ops.Op[1] << 4 |
                                     ops.Op[2] << 3 | ops.Op[3] << 2 | 0x01),
                                 low((marking ? 0x80 : 0) | m.MarkFn3 << 6 | m.MarkFn5 << 5 | m.MarkFn4 << 4 |
                                     m.PromptActive << 3 | m.ErrorShown << 2 | 0x02),
                                 ops.MarkSaved[0], ops.MarkSaved[1], ops.MarkSaved[2], 0x00, low(ops.MarkRow), 0x00,
                                 low(ops.MarkColumn)};
    Tn5250SendAppend(pending, marking ? 14 : 7);
    // Adds up the descriptor lengths as far as the zero end byte, which is not sent. The built-in
    // six come to 68, so the part's length is 76. The cap matters when a last length steps past
    // the area.
    int descriptors = 0;
    while (descriptors < TEXT_DESCRIPTOR_AREA - 1 && s.Descriptors[descriptors] != 0)
        descriptors += s.Descriptors[descriptors];
    if (descriptors > TEXT_DESCRIPTOR_AREA - 1)
        descriptors = TEXT_DESCRIPTOR_AREA - 1;
    const uint8_t rowsHead[8] = {low((8 + descriptors) >> 8), low(8 + descriptors), 0xD9, 0x35, 0x00, 0x00, 0x00,
                                 s.ScaleOrigin};
    Tn5250SendAppend(rowsHead, sizeof rowsHead);
    Tn5250SendAppend(s.Descriptors, descriptors);
    const uint8_t returnCode[9] = {0x00, 0x09, 0xD9, 0x37, 0x00, 0x00, 0x00, 0x01, s.ReturnCode};
    Tn5250SendAppend(returnCode, sizeof returnCode);
    // With no error shown, the text part is repeated without rows. The local array still holds
    // length 12, as only the copy in the send buffer was patched.
    if (!m.ErrorShown) {
        uint8_t unlock[12];
        memcpy(unlock, text, sizeof unlock);
        unlock[6] = 0x00;
        unlock[7] = 0x08;
        Tn5250SendAppend(unlock, sizeof unlock);
    }
    Tn5250SendRecord(0);
}
