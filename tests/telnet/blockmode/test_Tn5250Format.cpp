// The 5250 format table on a block of its own: field creation and its refusals, FCWs,
// continued segments, progression links, MDT operations and the field searches.
#include <gtest/gtest.h>

#include <memory>

#include "telnet/blockmode/Tn5250State.h"

namespace {
// The first FFW byte sits in the low half of the word and the second in the high half: 0x0540
// below is first byte 0x40, second byte 0x05. BYPASS is INPUT with bit 0x20 added, and SIGNED has
// shift type 7 in its low three bits.
const uint16_t INPUT = 0x0040, BYPASS = 0x0060, SIGNED = 0x0047;

// Owns one block per test and makes it the current one. The format functions take no block
// argument, so each test depends on Current5250Block being set before its first call.
struct FormatTable : ::testing::Test {
    std::unique_ptr<Tn5250Block> block{new Tn5250Block()};
    void SetUp() override {
        // The pointer comes first, since the size and reset calls below already work on the
        // current block.
        Current5250Block = block.get();
        Tn5250SetFormatSize(24, 80);
        Tn5250ResetFormatState();
    }
    // Runs before the fixture's destructor frees the block, so the global does not keep a dangling
    // pointer.
    void TearDown() override { Current5250Block = nullptr; }
    // Defines a field that must be accepted and returns its table index. The attribute is fixed at
    // 0x20.
    int define(int start, int length, uint16_t ffw = INPUT) {
        uint32_t sense = 0;
        int i = Tn5250DefineField(ffw, start, length, 0x20, &sense);
        EXPECT_EQ(sense, 0u) << "field at " << start;
        return i;
    }
    // The counterpart of define: the call must return -1, and the sense code comes back for the
    // caller to compare. Sense starts at 0, so a refusal that sets no code shows up as a mismatch.
    uint32_t refusal(int start, int length, uint16_t ffw = INPUT) {
        uint32_t sense = 0;
        EXPECT_EQ(Tn5250DefineField(ffw, start, length, 0x20, &sense), -1) << start;
        return sense;
    }
    // Ties the two results together, -1 exactly when a sense code was set, so callers need to
    // compare the sense alone.
    uint32_t fcw(int i, uint8_t type, uint8_t data) {
        uint32_t sense = 0;
        int r = Tn5250ApplyFcw(i, type, data, &sense);
        EXPECT_EQ(r, sense ? -1 : 0);
        return sense;
    }
};

TEST_F(FormatTable, DefineFieldAndItsRefusals) {
    EXPECT_EQ(define(100, 5), 0);
    // The end is exclusive: positions 100-104 give 105.
    EXPECT_EQ(Tn5250FieldEnd(0), 105);
    // The same start only takes the new FFW.
    uint32_t sense = 0;
    // Length 30 and attribute 0x24 differ from the first definition on purpose: the checks below
    // still find 5 and 0x20.
    EXPECT_EQ(Tn5250DefineField(INPUT | FFW_MDT, 100, 30, 0x24, &sense), 0);
    EXPECT_EQ(sense, 0u);
    EXPECT_EQ(Tn5250FieldLength(0), 5);
    EXPECT_EQ(Tn5250FieldAttribute(0), 0x20);
    EXPECT_EQ(Tn5250FieldFfw(0), INPUT | FFW_MDT);
    EXPECT_EQ(Tn5250AnyMdt(), 1);
    EXPECT_EQ(refusal(50, 5), SENSE_FIELD_ORDER);    // descending
    EXPECT_EQ(refusal(104, 5), SENSE_FIELD_LENGTH);  // overlap
    EXPECT_EQ(refusal(200, 0), SENSE_FIELD_LENGTH);
    EXPECT_EQ(refusal(200, -3), SENSE_FIELD_LENGTH);
    EXPECT_EQ(refusal(200, 1, SIGNED), SENSE_FIELD_LENGTH);   // signed numeric needs its sign
    EXPECT_EQ(define(200, 2, SIGNED), 1);
    // 1900 + 21 = 1921 is one past the 1920 positions of 24 x 80; length 20 in the next line ends
    // exactly there.
    EXPECT_EQ(refusal(1900, 21), SENSE_FIELD_END);
    EXPECT_EQ(define(1900, 20), 2);   // ends at the screen end
    // The refused definitions left no entries behind: 100, 200 and 1900 remain.
    EXPECT_EQ(Tn5250FieldCount(), 3);
}

TEST_F(FormatTable, FiveHundredFieldsAtMost) {
    // A 24 x 80 screen has too few positions for a field every 7. Here 27 x 132 gives 3564.
    Tn5250SetFormatSize(27, 132);
    for (int i = 0; i < TN5250_MAX_FIELDS; ++i)
        ASSERT_EQ(define(i * 7, 5), i);
    // Start 3560 with length 2 ends at 3562, inside the screen and after the last field, so the
    // count is the one reason left to refuse it.
    EXPECT_EQ(refusal(3560, 2), SENSE_FIELD_COUNT);
    EXPECT_EQ(Tn5250FieldCount(), TN5250_MAX_FIELDS);
}

TEST_F(FormatTable, FieldControlWords) {
    // The positions matter: tworows covers 150-169 and so crosses the row boundary at 160, while
    // plain (81-90) stays on row 2. signed_ and adjust differ from plain in their FFWs.
    const int plain = define(81, 10), bypass = define(100, 5, BYPASS), shift6 = define(120, 5, 0x0046),
              tworows = define(150, 20), signed_ = define(200, 5, SIGNED), adjust = define(210, 5, 0x0540);
    // The cases run in order on the same fields, so each expected state includes what earlier
    // cases left: plain keeps highlight 0x25 from 0x89 0x05 in the later rows. Inserting or moving
    // a row changes what follows it.
    const struct {
        int field;
        uint8_t type, data;
        uint32_t sense;
        // Continuation reads 3 for a field that is not continued, 2 for a first segment, 0 for a
        // middle and 1 for a last one; these are not the FCW's data values 1, 3 and 2.
        int continuation, highlight, owns, aid;
    } cases[] = {
        {plain, 0xB1, 0x33, 0, 3, 0, 0, 0},            // self-check: kept only
        {plain, 0x9F, 0xA0, 0, 3, 0, 0, 0},
        {plain, 0x9F, 0x40, 0, 3, 0, 0, 0},
        {plain, 0x9F, 0x41, SENSE_SELF_CHECK, 3, 0, 0, 0},
        {plain, 0x86, 0x04, 0, 3, 0, 0, 0},            // data above 3 ignored
        {plain, 0x86, 0x00, SENSE_CONTINUED, 3, 0, 0, 0},
        {tworows, 0x86, 0x02, SENSE_CONTINUED, 3, 0, 0, 0},
        {signed_, 0x86, 0x01, SENSE_CONTINUED, 3, 0, 0, 0},
        {adjust, 0x86, 0x01, SENSE_CONTINUED, 3, 0, 0, 0},
        {adjust, 0x86, 0x03, 0, 0, 0, 0, 0},
        {signed_, 0x86, 0x02, 0, 1, 0, 0, 0},
        {plain, 0x86, 0x01, 0, 2, 0, 0, 0},
        {plain, 0x89, 0x45, 0, 2, 0, 0, 0},            // 0x40: ignored
        {bypass, 0x89, 0x05, 0, 3, 0, 0, 0},
        {plain, 0x89, 0x25, 0, 2, 0, 0, 0},            // owning highlight needs shift type 6
        {plain, 0x89, 0x05, 0, 2, 0x25, 0, 0},
        {shift6, 0x89, 0x22, 0, 3, 0x22, 1, 0},
        {plain, 0x8A, 0x10, 0, 2, 0x25, 0, 0},
        {plain, 0x8A, 0xF1, 0, 2, 0x25, 0, 0xF1},
        {bypass, 0x8A, 0x75, 0, 3, 0, 0, 0},
        {plain, 0x8A, 0x75, 0, 2, 0x25, 0, 0x75},
        {bypass, 0x8A, 0xBC, 0, 3, 0, 0, 0xBC},
    };
    // The four properties are compared after refusals too, which shows that a refused FCW leaves
    // the field as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << std::hex << int(c.type) << " " << int(c.data));
        EXPECT_EQ(fcw(c.field, c.type, c.data), c.sense);
        EXPECT_EQ(Tn5250FieldContinuation(c.field), c.continuation);
        EXPECT_EQ(Tn5250HighlightAttribute(c.field), c.highlight);
        EXPECT_EQ(Tn5250HighlightOwnsAttributes(c.field), c.owns == 1);
        EXPECT_EQ(Tn5250PointerAid(c.field), c.aid);
    }
    // Eight FCWs are kept, as received; the rest act but are not kept.
    uint8_t slot[3];
    // Slots count from 0, so slot 7 is plain's eighth word. That is 0x89 0x45 only when the
    // refused 0x9F 0x41 and 0x86 0x00 are counted, so a refused FCW takes a slot as well.
    Tn5250FieldFcw(plain, 7, slot);
    EXPECT_EQ(slot[0], 0x89);
    EXPECT_EQ(slot[1], 0x45);
    Tn5250FieldFcw(plain, 8, slot);
    EXPECT_EQ(slot[0] | slot[1] | slot[2], 0);
    EXPECT_EQ(Tn5250CursorProgressionPresent(), 0);
    // The slots of plain are already full, yet the progression word still takes effect.
    EXPECT_EQ(fcw(plain, 0x88, 3), 0u);
    EXPECT_EQ(Tn5250CursorProgressionPresent(), 1);
    // A first segment is refused once the header names a first field to read.
    uint8_t header[] = {0, 0, 1, 0};
    Tn5250SetSohHeader(header, 4);
    EXPECT_EQ(fcw(define(300, 5), 0x86, 0x01), SENSE_CONTINUED);
    EXPECT_EQ(fcw(Tn5250FieldCount(), 0x86, 0x01), 0u) << "out of range does nothing";
}

// Entries: 0 plain at 10, 1-3 a continued field (first, middle, last) on row 2, 4 a bypass
// field, 5 plain at 400.
struct Segments : FormatTable {
    // The base SetUp has to run first, because define needs the current block and an empty table.
    // Entry numbers follow definition order, and the tests below rely on them.
    void SetUp() override {
        FormatTable::SetUp();
        define(10, 5);
        for (int s = 0; s < 3; ++s)
            define(90 + s * 10, 5);
        // The data values are 1 for first, 3 for middle and 2 for last, hence 1, 3, 2 for entries
        // 1 to 3.
        fcw(1, 0x86, 1);
        fcw(2, 0x86, 3);
        fcw(3, 0x86, 2);
        define(200, 5, BYPASS);
        define(400, 5);
    }
};

TEST_F(Segments, SegmentsLinksAndReadOrder) {
    // Indexed by entry: a field that is not continued is its own first and last segment.
    const int first[] = {0, 1, 1, 1, 4, 5}, last[] = {0, 3, 3, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Tn5250FirstSegment(i), first[i]) << i;
        EXPECT_EQ(Tn5250LastSegment(i), last[i]) << i;
        EXPECT_EQ(Tn5250IsFollowingSegment(i), i == 2 || i == 3) << i;
    }
    // Field 3 counts the continued field once: it is the bypass field, entry 4.
    fcw(0, 0x88, 3);
    // Highlight and pointer AID are given to the first segment alone; entries 2 and 3 are checked
    // for them further down.
    fcw(1, 0x89, 0x05);
    fcw(1, 0x8A, 0xF3);
    fcw(5, 0x88, 9);   // there is no ninth field
    // Comes after the progression words, since a word can name a field by number: entry 0 is field
    // 1, entries 1-3 are field 2, entry 4 is field 3.
    Tn5250LinkFields();
    EXPECT_EQ(Tn5250NextLink(0), 4);
    EXPECT_EQ(Tn5250PrevLink(4), 0);
    EXPECT_EQ(Tn5250NextLink(5), NO_LINK);
    for (int i : {2, 3}) {
        EXPECT_EQ(Tn5250HighlightAttribute(i), 0x25) << "segments take the first's";
        EXPECT_EQ(Tn5250PointerAid(i), 0xF3);
    }
    // The bound of 8 ends the walk even if the links formed a loop, and n then fails the check for
    // 4.
    int order[8], n = 0;
    for (int i = Tn5250FirstReadField(); i >= 0 && n < 8; i = Tn5250NextReadField(i))
        order[n++] = i;
    // Segments 2 and 3 are read as part of entry 1 and get no stop of their own, while the bypass
    // field keeps its place.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 4);
    EXPECT_EQ(order[3], 5);
}

TEST_F(Segments, MdtOperations) {
    // Setting it on the middle segment marks the whole continued field, entries 1 to 3.
    Tn5250SetMdt(2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((Tn5250FieldFfw(i) & FFW_MDT) != 0, i >= 1 && i <= 3) << i;
    Tn5250SetMdt(4);
    Tn5250ResetAllMdt();
    EXPECT_NE(Tn5250FieldFfw(4) & FFW_MDT, 0) << "bypass fields keep theirs";
    EXPECT_EQ(Tn5250FieldFfw(1) & FFW_MDT, 0);
    EXPECT_EQ(Tn5250AnyMdt(), 1) << "a bypass field is there";
    Tn5250ResetMdtAllFields();
    EXPECT_EQ(Tn5250FieldFfw(4) & FFW_MDT, 0);
    EXPECT_EQ(Tn5250AnyMdt(), 0);
    // Takes no field: it makes AnyMdt answer 1 right after every field's MDT was cleared.
    Tn5250MarkMdt();
    EXPECT_EQ(Tn5250AnyMdt(), 1);
    // Indexes outside the table must be tolerated; returning at all is the check.
    Tn5250ClearMdt(99);
    Tn5250SetMdt(-1);
}

TEST_F(Segments, Searches) {
    // The two families differ on segments: from 90, NextFieldStartAfter goes on to entry 5, while
    // FirstFieldAfter stops at segment 2.
    const struct {
        const char* name;
        int (*search)(int);
        int address, found;
    } cases[] = {
        {"NextFieldStartAfter", Tn5250NextFieldStartAfter, 10, 1},
        {"NextFieldStartAfter", Tn5250NextFieldStartAfter, 90, 5},   // segments and bypass skipped
        {"NextFieldStartAfter", Tn5250NextFieldStartAfter, 400, 0},  // wraps to the first input field
        {"PrevFieldStartBefore", Tn5250PrevFieldStartBefore, 400, 1},
        {"PrevFieldStartBefore", Tn5250PrevFieldStartBefore, 10, 5}, // none: the last entry
        {"FirstFieldAfter", Tn5250FirstFieldAfter, 90, 2},
        {"FirstFieldAfter", Tn5250FirstFieldAfter, 401, 0},
        {"LastFieldBefore", Tn5250LastFieldBefore, 400, 3},
        {"LastFieldBefore", Tn5250LastFieldBefore, 5, 5},
        {"FieldAtOrAfter", Tn5250FieldAtOrAfter, 100, 2},
        {"FieldAtOrAfter", Tn5250FieldAtOrAfter, 150, 5},           // the bypass field is not one
        {"FieldAtOrAfter", Tn5250FieldAtOrAfter, 401, 0},           // wraps to the top
        {"FieldAtOrBefore", Tn5250FieldAtOrBefore, 399, 3},
        {"FieldAtOrBefore", Tn5250FieldAtOrBefore, 9, 5},           // wraps to the bottom
        {"FindFieldByStart", Tn5250FindFieldByStart, 110, 3},
        {"FindFieldByStart", Tn5250FindFieldByStart, 111, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.search(c.address), c.found) << c.name << "(" << c.address << ")";
    EXPECT_EQ(Tn5250FirstInputField(), 0);
    EXPECT_EQ(Tn5250LastInputField(), 5);
    // Field is the entry the cursor is in, and address its position. For a bypass field the
    // address decides: from 202 the input fields on either side are 5 and 1.
    const struct {
        int field, address, tab, backtab;
    } tabs[] = {
        {-1, 50, 1, 0},   // from outside a field: by address
        {0, 12, 1, 5},    // backtab from the first field wraps to the last
        {2, 100, 5, 0},   // from a segment: after its field; back from before its first segment
        {4, 202, 5, 1},   // a bypass field counts as none
        {5, 402, 0, 1},   // wraps to the first
    };
    for (const auto& t : tabs) {
        EXPECT_EQ(Tn5250TabField(t.field, t.address), t.tab) << t.field;
        EXPECT_EQ(Tn5250BacktabField(t.field, t.address), t.backtab) << t.field;
    }
    // NextField and PrevField step without wrapping, unlike Tab: past either end, or from an index
    // outside the table, they give -1.
    EXPECT_EQ(Tn5250NextField(4), 5);
    EXPECT_EQ(Tn5250NextField(5), -1);
    EXPECT_EQ(Tn5250PrevField(0), -1);
    EXPECT_EQ(Tn5250PrevField(6), -1);
}

TEST_F(FormatTable, FieldsOnTheRowsAboveAndBelow) {
    // Row 3 (addresses 160-239): fields at columns 5-9, 30-39 and 61-64.
    define(164, 5);
    define(189, 10);
    define(220, 4);
    // Distance to the left field counts from its end + 1. Column 20 is 10 from column 10 and 10
    // from column 30, a tie that goes right; column 50 is 10 from 40 but 11 from 61, so it stays
    // with field 1, and 51 turns to field 2.
    const struct {
        int column, below, above;
    } cases[] = {
        {1, 0, 0}, {7, 0, 0}, {15, 0, 0},     // up to its end + 1 still the first
        {19, 0, 0}, {20, 1, 1},               // between: the nearer, a tie to the right
        {35, 1, 1}, {50, 1, 1}, {51, 2, 2}, {80, 2, 2},
    };
    for (const auto& c : cases) {
        // Address 83 is on row 2 and 160 + 200 % 80 = 200 is on row 3. No other row has a field,
        // so both searches answer from row 3, and the column argument picks the field, not the
        // address's own column.
        EXPECT_EQ(Tn5250FieldOnRowBelow(80 + 3, c.column), c.below) << c.column;
        EXPECT_EQ(Tn5250FieldOnRowAbove(160 + 200 % 80, c.column), c.above) << c.column;
    }
    Tn5250ResetFormatState();
    EXPECT_EQ(Tn5250FieldOnRowBelow(0, 1), -1);
    EXPECT_EQ(Tn5250FieldOnRowAbove(0, 1), -1);
}

TEST_F(FormatTable, HeaderAndKeySwitches) {
    // Without a header the error line is the last row, 24.
    EXPECT_EQ(Tn5250ErrorLineAddress(), 23 * 80);
    // Byte 0 carries the cursor flag 0x10, byte 3 the error row (5, so address 320), and bytes 4-6
    // the PF key switches, where a set bit withholds the data.
    const uint8_t header[] = {0x10, 0, 0, 5, 0x01, 0x00, 0x01};
    Tn5250SetSohHeader(header, 7);
    EXPECT_EQ(Tn5250ErrorLineAddress(), 4 * 80);
    EXPECT_EQ(Tn5250SohCursorFlag(), 1);
    // The last byte's bit 0 is PF1 (0x31), so PF2 stays included. 0xF1 and 0x3D lie outside the PF
    // ranges 0x31-0x3C and 0xB1-0xBC and answer 0 with no switch involved.
    const struct {
        uint8_t aid;
        int included;
    } keys[] = {{0x31, 0}, {0x32, 1}, {0x3C, 1}, {0xB1, 1}, {0xB5, 0} /* PF17: bit 0 of h4 */,
                {0xBC, 1}, {0xF1, 0}, {0x3D, 0}};
    for (const auto& k : keys)
        EXPECT_EQ(Tn5250AidIncludesData(k.aid), k.included) << std::hex << int(k.aid);
    // Row 30 does not exist on 24 rows, so the error line falls back to the last one.
    const uint8_t badRow[] = {0, 0, 0, 30};
    Tn5250SetSohHeader(badRow, 4);
    EXPECT_EQ(Tn5250ErrorLineAddress(), 23 * 80);
    // The previous header had 0x01 in byte 4; a shorter header must not leave it in force.
    uint8_t out[7];
    Tn5250GetSohHeader(out, 7);
    EXPECT_EQ(out[4], 0) << "bytes not given are zero";
}

TEST_F(FormatTable, OutOfRangeAccessors) {
    define(100, 5);
    // One below the table, one equal to the count of 1, and one beyond the maximum table size.
    for (int i : {-1, 1, 600}) {
        EXPECT_EQ(Tn5250FieldStart(i), -1);
        EXPECT_EQ(Tn5250FieldEnd(i), -1);
        EXPECT_EQ(Tn5250FieldLength(i), 0);
        // Getters answer out-of-range indexes with fixed values, so callers get a usable word
        // instead of a read outside the table.
        EXPECT_EQ(Tn5250FieldFfw(i), 0x0001);
        EXPECT_EQ(Tn5250FieldAttribute(i), 0x20);
        EXPECT_FALSE(Tn5250HasHighlight(i));
        EXPECT_FALSE(Tn5250IsPlainField(i));
        EXPECT_EQ(Tn5250NextLink(i), NO_LINK);
        EXPECT_EQ(Tn5250FieldConstruct(i), nullptr);
    }
    // The same query on the valid entry, to show that false above came from the index.
    EXPECT_TRUE(Tn5250IsPlainField(0));
}
}  // namespace
