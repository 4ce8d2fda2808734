// Text-assist mode: the state after a reset and its row model, the host's structures with
// their sense codes and what they leave, the inbound record byte for byte, Read Screen and
// the Save reply sent back.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/telnet/support/Tn5250Session.h"
#include "telnet/blockmode/Tn5250Emulator.h"

namespace {
// H builds a byte string from a list of integers, so values above 0x7F need no cast and zero bytes
// stay inside the string. The builders below nest: H makes bytes, Sf puts a structure header
// before them, and Wsf puts one or more structures into a host record.
constexpr auto H = Tn5250Bytes;

// The two-byte length counts itself, the 0xD9 and the type, hence body plus 4. Sf(0x37, H({0, 0,
// 0})) gives 00 07 D9 37 00 00 00. Case names such as "0x37 of 7" mean this total, and "byte 4" is
// the first byte of the body.
std::string Sf(int type, const std::string& body) {
    const size_t n = body.size() + 4;
    return H({static_cast<int>(n >> 8), static_cast<int>(n & 0xFF), 0xD9, type}) + body;
}
// The structures are concatenated by the caller and share a single 04 F3 command, so one record
// can carry a whole screen. The order of concatenation is the order in which they take effect.
std::string Wsf(const std::string& structures) { return Tn5250Record(3, H({0x04, 0xF3}) + structures); }

// A row part: the 15-byte header and its data.
struct Row {
    int row;
    std::string data;
    int flags2 = 0, line = 0, inserted = 0, descriptor = 1, flags3 = 0;
};
// As in Sf, the length includes the header: two data bytes give 17. The row number sits at offset
// 5, the line number at 9 and 10 with the high byte first, the inserted mark at 11 and the
// descriptor at 14. Both the host's rows and the expected inbound rows have this layout.
std::string RowPart(const Row& r) {
    const size_t n = 15 + r.data.size();
    return H({static_cast<int>(n >> 8), static_cast<int>(n & 0xFF), r.flags2, r.flags3, 0, r.row, 0, 0, 0,
              r.line >> 8, r.line & 0xFF, r.inserted, 0, 0, r.descriptor}) +
           r.data;
}
// 0x36 with the cursor at row, column and control byte.
std::string Text(int row, int column, const std::vector<Row>& rows, int control = 0, int b6 = 0, int b5 = 0x80) {
    // b5 and b6 are named after their offsets in the finished structure, where the four header
    // bytes come first; control is byte 7. The cursor is written every time, so without rows the
    // length is 12. Cases that need the 8-byte form or a cut cursor call Sf themselves.
    std::string s = H({0x00, b5, b6, control, 0, row, 0, column});
    for (const Row& r : rows)
        s += RowPart(r);
    return Sf(0x36, s);
}

// The shortest accepted 0x34, 7 bytes long, switches text mode on with default rows and leaves the
// keyboard locked. Byte 6 must carry 0x80 and one of 0x40 and 0x20 to be accepted.
const std::string kFormat = Sf(0x34, H({0x00, 0x00, 0xC6}));
// Descriptor 1: margins at 2 and 70; descriptor 3: tabs at 20 (left) and 40 (centred).
const std::string kDescriptors =
    Sf(0x35, H({0, 0, 0, 0, 7, 0, 1, 2, 1, 70, 2, 11, 0, 3, 2, 1, 20, 3, 40, 5, 65, 2}));
// Rows 3 and 4 as text rows, lines 1 and 2, the cursor at row 3 column 2, unlocked.
const std::string kRows = Text(3, 2, {{3, H({0xC1, 0xC2})}, {4, "", 0, 2}}, 0x08);
const std::string kScreen = kFormat + kDescriptors + kRows;

// A sense of 0 becomes an empty string, which is what Tn5250SenseOf gives when nothing was
// refused. Otherwise the text is eight lower-case digits, such as "1005011c", so both sides
// compare as strings.
std::string SenseHex(uint32_t sense) {
    char hex[16];
    snprintf(hex, sizeof hex, "%08x", sense);
    return sense ? hex : "";
}

constexpr auto DataOf = Tn5250DataOf;

// Expected and actual bytes are compared as hex text so that a mismatch can be read. Taking each
// char as unsigned is needed: a signed 0xC1 would be widened to ffffffc1 and no longer fit the
// four-byte buffer.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char h[4];
        snprintf(h, sizeof h, "%02x ", c);
        out += h;
    }
    return out;
}

// Runs f on the session's block, locked.
void With(Tn5250Session&, const std::function<void(Tn5250Block&)>& f) {
    // The entry object lives until f returns, and text-assist functions without a block argument
    // are called inside such a scope. The session argument selects nothing, because the block is
    // that of window 0. SaveScreenRoundTrip therefore takes its first picture before it creates
    // its second session.
    Tn5250Entry entry(FakeWindow(0), 0);
    f(*entry.Block());
}

// TextPlane is a byte area holding one record per cell, and p is a zero-based cell, not a byte
// offset. The record comes back as a copy, so changing it leaves the plane alone; CursorAndRepaint
// writes through TextAssistAttrPlane instead.
TextAttrRecord AttrAt(Tn5250Block& b, int p) { return reinterpret_cast<TextAttrRecord*>(b.TextPlane)[p]; }

// The list is a chain of descriptors, each opening with its own length, and a 0 in the place of a
// length ends it. The third byte of a descriptor is its identifier; pairs of column and kind
// follow.
const uint8_t kDefaultList[] = {7,  0, 1, 2,  1, 70, 2,  7,  0, 2, 2, 1,  50, 2,  13, 0, 3, 2,  1, 12, 10,
                                20, 3, 40, 5, 65, 2, 15, 0,  4, 2, 1, 16, 3,  20, 3,  25, 3, 30, 3, 59, 2,
                                11, 0, 5, 7,  3, 12, 3,  16, 3, 20, 3, 15, 0,  6,  10, 1, 7, 3,  12, 3, 16,
                                3,  20, 3, 70, 2, 0};

TEST(TextAssist, DefaultsAfterReset) {
    Tn5250Session s;
    With(s, [](Tn5250Block& b) {
        const TextAssistState& t = b.TextAssist;
        EXPECT_EQ(TextAssistIsActive(), 0);
        EXPECT_EQ(t.ReturnCode, 0x06);
        EXPECT_EQ(t.Mode.InsertMode, 1);
        EXPECT_EQ(t.Mode.TextActive + t.Mode.PromptActive + t.Mode.LocateMode + t.Mode.ReadPending, 0);
        const TextScreenFormat& f = t.Format;
        // Several flags are added up so that one comparison covers them: with flags of 0 or 1, a
        // sum of 2 over two flags means both are set, and the sum of 0 on the next line means the
        // rest are clear. The same form recurs throughout the tests.
        EXPECT_EQ(f.B[3] + f.B[6], 2);
        EXPECT_EQ(f.B[0] + f.B[1] + f.B[2] + f.B[4] + f.B[5] + f.B[7] + f.B[8], 0);
        // This array and the next are matched by index, so a word added to one needs its value at
        // the same place in the other. These are the values before any 0x34; the 7-byte 0x34
        // leaves other ones, such as 0 left columns instead of 3.
        const int words[] = {f.Level,        f.TextRowCount, f.MessageRow,  f.ScaleRow, f.LeftColumns,
                             f.LabelColumn,  f.FirstTextRow, f.LastTextRow, f.EndRow};
        const int expected[] = {6, 21, 1, 2, 3, 0, 3, 23, 24};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(words[i], expected[i]) << "format word " << i;
        // 0xFF marks an empty table slot. The AND of the two slot identifiers is 0xFF only if both
        // are, so one comparison covers the pair.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(t.TableIds[k][0] & t.TableIds[k][1], 0xFF);
        const TextRowRecord& r = t.RowRecords[0];
        EXPECT_EQ(r.NonText + r.FlagH + r.AttrContinues, 3);
        EXPECT_EQ(r.RowNumber, 1);
        EXPECT_EQ(r.LineNumber, 1);
        EXPECT_EQ(t.ScaleOrigin, 0);
        // The comparison includes the closing 0, without which the walk over the list would run on
        // into whatever follows.
        EXPECT_EQ(memcmp(t.Descriptors, kDefaultList, sizeof kDefaultList), 0);
        EXPECT_EQ(t.Rows * t.Columns, 1920);
    });
}

TEST(TextAssist, FindRowAndRowBounds) {
    Tn5250Session s;
    With(s, [](Tn5250Block& b) {
        TextAssistState& t = b.TextAssist;
        const uint8_t* head = t.Descriptors;
        // Despite its name the function takes a descriptor identifier and walks the list by the
        // length bytes. Descriptors 1 to 3 are 7, 7 and 13 bytes long, so descriptor 4 starts at 7
        // + 7 + 13 = 27. A miss returns the head, which is also the result for identifier 1 here,
        // so the pointer alone does not tell a caller whether the identifier was found.
        EXPECT_EQ(TextAssistFindRow(4), head + 27);
        EXPECT_EQ(TextAssistFindRow(9), head) << "a miss gives the head";
        // Rows 3-8 carry descriptors 1-6; row 9 is a nonText row.
        const struct {
            int id, start, end;
        } rows[] = {{1, 2, 70}, {2, 2, 50}, {3, 2, 65}, {4, 2, 59}, {5, 2, 79}, {6, 10, 70}};
        // Bounds are zero-based cells while margins are one-based columns. Descriptor 3 on row 5
        // gives 4 * 80 + 2 - 1 = 321 and 4 * 80 + 65 - 1 = 384. Descriptor 5 has no margin pairs,
        // and its row falls back to columns 2 and 79.
        for (int i = 0; i < 6; ++i) {
            const int row = 3 + i;
            t.RowRecords[row - 1].NonText = 0;
            t.RowRecords[row - 1].DescriptorId = static_cast<uint8_t>(rows[i].id);
            EXPECT_EQ(TextAssistRowStart(row), (row - 1) * 80 + rows[i].start - 1) << "descriptor " << rows[i].id;
            EXPECT_EQ(TextAssistRowEnd(row), (row - 1) * 80 + rows[i].end - 1) << "descriptor " << rows[i].id;
        }
        // A nonText row ignores its descriptor: descriptor 6 would start the row at column 10, yet
        // the bounds are columns 2 and 79, cells 641 and 718.
        t.RowRecords[8].NonText = 1;
        t.RowRecords[8].DescriptorId = 6;
        EXPECT_EQ(TextAssistRowStart(9), 8 * 80 + 1);
        EXPECT_EQ(TextAssistRowEnd(9), 9 * 80 - 2);
        // The two shifts are added together and move the text start right of the row start: 161 +
        // 2 + 1 = 164. The row start itself takes no shift, which is why it is passed in
        // separately.
        t.RowRecords[2].Shift0 = 2;
        t.RowRecords[2].Shift1 = 1;
        EXPECT_EQ(TextAssistTextStart(3, TextAssistRowStart(3)), 2 * 80 + 1 + 3);
        // The first argument is a row. Row 5 carries descriptor 3, which holds a pair of kind 10,
        // while row 7 carries descriptor 5, whose pairs are all of kind 3.
        EXPECT_TRUE(TextAssistHasKind(5, 10));
        EXPECT_FALSE(TextAssistHasKind(7, 1)) << "descriptor 5 has no margins";
        // A kind 11 before the left margin; the right margin before a kind 11 and a label.
        const uint8_t secondary[] = {13, 0, 7, 4, 11, 6, 1, 60, 2, 8, 11, 0, 12, 0};
        // The 14 bytes overwrite the start of the default list, and their closing 0 keeps the walk
        // from reaching what remains behind it. The start comes from the kind 1 pair at column 6
        // although a kind 11 pair at column 4 stands first, and the end is column 60 although two
        // more pairs follow it.
        memcpy(t.Descriptors, secondary, sizeof secondary);
        t.RowRecords[2].DescriptorId = 7;
        EXPECT_EQ(TextAssistRowStart(3), 2 * 80 + 5);
        EXPECT_EQ(TextAssistRowEnd(3), 2 * 80 + 59);
        // A length byte of 0x80 stops the walk and is where it stopped.
        const uint8_t stop[] = {7, 0, 1, 2, 1, 70, 2, 0x80, 0, 2};
        // The list is copied in directly because a 0x35 holding a length byte of 0x80 is refused
        // with 0x10050110. Zeroing the area first removes the tail of the earlier lists.
        memset(t.Descriptors, 0, TEXT_DESCRIPTOR_AREA);
        memcpy(t.Descriptors, stop, sizeof stop);
        EXPECT_EQ(TextAssistFindRow(2), head + 7);
        EXPECT_EQ(TextAssistFindRow(1), head);
    });
}

TEST(TextAssist, TabStopSearch) {
    Tn5250Session s;
    With(s, [](Tn5250Block& b) {
        TextAssistState& t = b.TextAssist;
        for (int row = 3; row <= 5; ++row)
            t.RowRecords[row - 1].NonText = 0;
        t.RowRecords[2].DescriptorId = 3;   // 12 indent, 20 left tab, 40 centred tab, 65 right margin
        t.RowRecords[3].DescriptorId = 1;   // margins only
        // Cell 160 is column 1 of row 3, so the stop at column 20 is cell 179 and the one at
        // column 40 is cell 199.
        const int row3 = 2 * 80;
        const struct {
            const char* name;
            // The search starts after from and includes limit. From 161 a limit of 178 finds
            // nothing, while 179 finds the stop at 179 with kind 3; starting on 179 goes on to 199
            // with kind 5. The indent pair at column 12 and the margins are passed over, and -1
            // means no stop.
            int from, limit, stop, kind;
        } cases[] = {
            {"past the indent stop", row3 + 1, row3 + 79, row3 + 19, 3},
            {"the limit before the stop", row3 + 1, row3 + 18, -1, 0},
            {"the limit on the stop", row3 + 1, row3 + 19, row3 + 19, 3},
            {"from the stop itself", row3 + 19, row3 + 79, row3 + 39, 5},
            {"after the last stop", row3 + 39, row3 + 79, -1, 0},
            {"no tab pairs", 3 * 80 + 1, 3 * 80 + 79, -1, 0},
        };
        for (const auto& c : cases) {
            int kind = 0;
            EXPECT_EQ(TextAssistNextTabStop(c.from, c.limit, &kind), c.stop) << c.name;
            // The kind is compared only after a hit, so the test sets no rule for what the
            // variable holds after a miss. The 0 in the miss rows of the table is a filler.
            if (c.stop >= 0) {
                EXPECT_EQ(kind, c.kind) << c.name;
            }
        }
        memset(t.Descriptors, 0, TEXT_DESCRIPTOR_AREA);
        EXPECT_EQ(TextAssistNextTabStop(row3 + 1, row3 + 79, nullptr), -1) << "an empty list";
    });
}

TEST(TextAssist, CursorAndRepaint) {
    Tn5250Session s;
    With(s, [](Tn5250Block& b) {
        TextAssistState& t = b.TextAssist;
        TextAssistSetCursor(5);
        EXPECT_EQ(t.TextCursor, 5);
        // Valid cells run from 0 to 1919 on this 24 by 80 screen, so 1920 is the first one
        // refused. The setter ignores such a value instead of clamping it, which is why the cursor
        // is still 5 afterwards.
        TextAssistSetCursor(1920);
        TextAssistSetCursor(-1);
        EXPECT_EQ(t.TextCursor, 5) << "outside the screen changes nothing";
        TextAttrRecord* attr = TextAssistAttrPlane();
        // The members are the code, its present mark, the highlight and its present mark. Codes
        // are placed at cells 0, 3 and 5 only, leaving the cells between them to be filled by the
        // repaint.
        attr[0] = {0x22, 1, 0, 0};
        attr[3] = {0x27, 1, 0, 0};
        attr[5] = {0x20, 1, 0, 0};
        b.DisplayPlane[1] = 0;
        // The repaint carries a code forward until the next cell whose code is marked present:
        // 0x22 from cell 0 fills 1 and 2, 0x27 from cell 3 fills 4, and 0x20 from cell 5 fills the
        // rest. It stores the spread code in the attribute records as well as the matching paint
        // flags.
        TextAssistRepaintRange(0, 8);
        const uint8_t codes[8] = {0x22, 0x22, 0x22, 0x27, 0x27, 0x20, 0x20, 0x20};
        const uint16_t flags[8] = {0x02, 0x02, 0x02, 0x32, 0x32, 0x01, 0x01, 0x01};
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(attr[p].Code, codes[p]) << p;
            EXPECT_EQ(b.PaintFlags[p], flags[p]) << p;
        }
        EXPECT_EQ(b.DisplayPlane[1], ' ') << "a 0 display byte becomes a blank";
        // Text mode maps codes through its own function: 0x27 gives 0x32, where the ordinary table
        // holds 0x08 for the same code. A value below the attribute range, 0x1F, maps to 0.
        EXPECT_EQ(TextAttrMap(0x27), 0x32);
        EXPECT_EQ(Tn5250AttributeTable[0x07], 0x08) << "outside text mode 0x27 does not show";
        EXPECT_EQ(TextAttrMap(0x1F), 0);
    });
}

// One structure case: the setup (structures before it, "" none, so text mode is off), the
// structures, the sense they earn, and what they leave.
struct Case {
    const char* name;
    // The setup is sent as a record of its own and must itself be accepted. It is kept apart from
    // the structures because splitting and the expected sense apply only to the second record.
    std::string setup;
    std::string structures;
    uint32_t sense;
    // This may be nullptr when the sense is all a case has to show. It runs for the unsplit record
    // only; split runs are compared with that one byte by byte.
    std::function<void(Tn5250Block&)> check;
};

// Repetition is used to hit size limits exactly. 57 descriptors of 7 bytes fill 399 bytes and give
// an accepted 0x35 of length 407; one byte more makes 408, which is refused.
std::string Items(int n, const std::string& item) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += item;
    return s;
}

// The names b0 to b8 in the cases are the format's B flags. b0 to b5 are the bits 0x80 down to
// 0x04 of byte 5; b6, b7 and b8 are 0x80, 0x20 and 0x10 of byte 6, whose low four bits are the
// level. After them come the row count in two bytes, message row, scale row, left columns, label
// column and first text row.
std::string Format(std::initializer_list<int> body) { return Sf(0x34, H(body)); }
// The scale origin is byte 7 and the list starts at byte 8. The list carries no closing 0 of its
// own: its end follows from the structure length, and the stored copy is ended by the zeroed area
// behind it.
std::string Descriptors(const std::string& list, int origin = 0) { return Sf(0x35, H({0, 0, 0, origin}) + list); }
// Byte 5 carries insert mode (0x80), locate mode (0x40) and, in its low six bits, operations 0 to
// 5 from the left. In the 14-byte form bytes 7 to 9 are the saved mark bytes, followed by the
// mark's row and column as two bytes each.
std::string Pending(std::initializer_list<int> body) { return Sf(0x33, H(body)); }

TextAssistState& TA(Tn5250Block& b) { return b.TextAssist; }

std::vector<Case> StructureCases() {
    const std::string screen = kScreen;
    const std::string b4 = Format({0x00, 0x08, 0xC6});
    // The identifier's high bit picks the slot: 1 goes to slot 0 and 0x81 to slot 1. 0xFF is no
    // table but a request to empty both slots.
    auto table = [](int type, int id, const std::string& items) { return Sf(type, H({id}) + items); };
    // The returned check keeps just a pointer and a size, and it runs after StructureCases has
    // returned. The lists given to it therefore have to be static.
    auto sameDescriptors = [](const uint8_t* list, size_t n) {
        return [list, n](Tn5250Block& b) { EXPECT_EQ(memcmp(TA(b).Descriptors, list, n), 0); };
    };
    // These copies have a closing 0 that the sent lists lack, so the comparison also proves that
    // the stored list is ended right after its last descriptor.
    static const uint8_t kTabs[] = {11, 0, 9, 2, 1, 10, 3, 12, 3, 70, 2, 0};
    static const uint8_t kEndingTab[] = {7, 0, 9, 7, 3, 79, 3, 0};
    static const uint8_t kShared[] = {7, 0, 9, 2, 11, 2, 1, 0};
    // The senses here fall into groups: 0x10050110 for a bad length, 0x10050112 for a bad value,
    // 0x1005011C for a structure the current mode does not take, 0x10050111 for an unknown type
    // and 0x10050121 for a structure running past the command. Cases on either side of a limit
    // stand next to each other, so a changed limit needs both updated.
    std::vector<Case> cases = {
        // Host tables.
        {"0x30 length 4", "", Sf(0x30, ""), 0x10050110, nullptr},
        {"0x30 length 517", "", table(0x30, 1, Items(1, H({2, 5})) + std::string(510, '\x00')), 0x10050110, nullptr},
        {"0x30 one item", "", table(0x30, 1, H({3, 0x05, 0xE3})), 0,
         [](Tn5250Block& b) {
             // The slot records the host's identifier, and the item is stored with its length
             // byte. The fourth byte compared is the 0 behind the item, which marks the end of the
             // table.
             EXPECT_EQ(TA(b).TableIds[TEXT_CONTROL_NAMES][0], 1);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(TA(b).ControlNames[0]), 4), H({3, 0x05, 0xE3, 0}));
         }},
        {"0x30 item lengths 2 and 22", "", table(0x30, 1, H({2, 0x05, 22}) + std::string(21, 'A')), 0, nullptr},
        {"0x30 item length 1", "", table(0x30, 1, H({1})), 0x10050110, nullptr},
        {"0x30 item length 0", "", table(0x30, 1, H({0, 1})), 0x10050110, nullptr},
        {"0x31 item length 2", "", table(0x31, 1, H({2, 1})), 0x10050110, nullptr},
        {"0x31 length 389", "", table(0x31, 1, Items(5, H({76, 1, 1}) + std::string(73, 'A')) + "\x04\x01\x01A"),
         0x10050110, nullptr},
        {"0x39 length 772", "", table(0x39, 1, Items(9, H({83, 0, 0x12}) + std::string(80, 'A')) + H({20, 0, 0x12}) +
                                                   std::string(17, 'A')), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).ErrorMessages[0][767], 0); }},
        {"0x30 item length 23", "", table(0x30, 1, H({23}) + std::string(22, 'A')), 0x10050110, nullptr},
        {"0x30 item past its structure", "", table(0x30, 1, H({5, 0x05, 0xC1})), 0x10050110,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).TableIds[TEXT_CONTROL_NAMES][0], 0xFF) << "old identifier"; }},
        {"0x31 key 25", "", table(0x31, 1, H({3, 25, 1})), 0x10050112, nullptr},
        {"0x31 key 250", "", table(0x31, 1, H({3, 250, 1})), 0x10050112, nullptr},
        {"0x31 function 0", "", table(0x31, 1, H({3, 1, 0})), 0x10050112, nullptr},
        {"0x31 function 7 with key 1", "", table(0x31, 1, H({3, 1, 7})), 0x10050112, nullptr},
        {"0x31 item length 83", "", table(0x31, 1, H({83, 1, 1}) + std::string(80, 'A')), 0x10050110, nullptr},
        {"0x31 keys 24, 251 and 252 with 7 in slot 1", "", table(0x31, 0x81, H({3, 24, 2, 3, 251, 1, 4, 252, 7, 0xC1})),
         0,
         [](Tn5250Block& b) {
             // Identifier 0x81 fills slot 1 and leaves slot 0 empty. The three items take 3 + 3 +
             // 4 = 10 bytes, so offset 10 must hold the ending 0. Function 7 is accepted here with
             // key 252, while the same function with key 1 is refused above.
             EXPECT_EQ(TA(b).TableIds[TEXT_COMMAND_KEYS][1], 0x81);
             EXPECT_EQ(TA(b).TableIds[TEXT_COMMAND_KEYS][0], 0xFF);
             EXPECT_EQ(TA(b).CommandKeys[1][10], 0);
         }},
        {"0x39 item length 2", "", table(0x39, 1, H({2, 0})), 0x10050110, nullptr},
        {"0x39 item length 83", "", table(0x39, 1, H({83, 0, 0x12}) + std::string(80, 'A')), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).ErrorMessages[0][83], 0); }},
        {"0x3A twelve labels", "", table(0x3A, 2, Items(12, H({5, 0xC1, 0xC2, 0xC3, 0xC4}))), 0,
         [](Tn5250Block& b) {
             // Twelve labels of 5 bytes fill 60 bytes: the last starts at 55 and the ending 0 is
             // at 60. A thirteenth makes the structure too long, and then nothing of it is stored.
             EXPECT_EQ(TA(b).Labels[0][55], 5);
             EXPECT_EQ(TA(b).Labels[0][60], 0);
         }},
        {"0x3A thirteen labels", "", table(0x3A, 2, Items(13, H({5, 0xC1, 0xC2, 0xC3, 0xC4}))), 0x10050110,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Labels[0][0], 0); }},
        {"0x3A sixteen labels", "", table(0x3A, 2, Items(16, H({5, 0xC1, 0xC2, 0xC3, 0xC4}))), 0x10050110, nullptr},
        {"0x3A item length 4", "", table(0x3A, 2, H({4, 0xC1, 0xC2, 0xC3})), 0x10050110, nullptr},
        {"a table resent under its identifier", table(0x30, 1, H({3, 0x05, 0xE3})), table(0x30, 1, H({3, 0x06, 0xE4})),
         0, [](Tn5250Block& b) { EXPECT_EQ(TA(b).ControlNames[0][1], 0x05); }},
        {"0xFF empties both slots", table(0x30, 1, H({3, 0x05, 0xE3})) + table(0x30, 0x81, H({3, 0x05, 0xE3})),
         table(0x30, 0xFF, ""), 0,
         [](Tn5250Block& b) {
             // The setup fills both slots, so the test can see them emptied. The AND shows both
             // identifiers at 0xFF, and the OR shows the first byte of both tables at 0.
             EXPECT_EQ(TA(b).TableIds[0][0] & TA(b).TableIds[0][1], 0xFF);
             EXPECT_EQ(TA(b).ControlNames[0][0] | TA(b).ControlNames[1][0], 0);
         }},
        // 0x32.
        {"0x32 outside text mode", "", Sf(0x32, H({0, 0x80, 0, 0})), 0x1005011C, nullptr},
        {"0x32 length 9", screen, Sf(0x32, H({0, 0x80, 0, 0, 0})), 0x10050110, nullptr},
        {"0x32 bytes", screen, Sf(0x32, H({0, 0x81, 0, 0})), 0x10050112, nullptr},
        {"0x32", screen, Sf(0x32, H({0, 0x80, 0, 0})), 0,
         [](Tn5250Block& b) {
             // Accepting a 0x32 marks the read as pending and the session as invited. With that
             // mark set, an AID key sends its record at once; without it the key is held, as
             // HeldAidAndPageBoundary shows.
             EXPECT_EQ(TA(b).Mode.ReadPending, 1);
             EXPECT_EQ(b.Invited, 1);
         }},
        // 0x33.
        {"0x33 outside text mode", "", Pending({0, 0, 0}), 0x1005011C, nullptr},
        {"0x33 length 8", screen, Pending({0, 0, 0, 0}), 0x10050110, nullptr},
        {"0x33 byte 4", screen, Pending({1, 0, 0}), 0x10050112, nullptr},
        {"0x33 byte 6 bits without 0x02", screen, Pending({0, 0x40, 0x40}), 0x10050112,
         [](Tn5250Block& b) {
             // A refused 0x33 is not undone. Byte 5 is 0x40, so insert mode goes off and locate
             // mode on, and both stay that way; the mark bit 0x40 of byte 6 is not taken because
             // it came without 0x02.
             EXPECT_EQ(TA(b).Mode.InsertMode, 0) << "byte 5 is taken before byte 6 is checked";
             EXPECT_EQ(TA(b).Mode.LocateMode, 1);
             EXPECT_EQ(TA(b).Mode.MarkFn3, 0);
         }},
        {"0x33 byte 6 0x03", screen, Pending({0, 0, 0x03}), 0x10050112, nullptr},
        {"0x33 of 7", screen, Pending({0, 0xE1, 0xCA}), 0,
         [](Tn5250Block& b) {
             const TextAssistState& t = TA(b);
             // 0xE1 is insert, locate, operation 0 and operation 5. 0xCA is the pending mark,
             // MarkFn3, the prompt and the 0x02 that must accompany other bits of byte 6.
             EXPECT_EQ(t.Mode.InsertMode + t.Mode.LocateMode + t.Mode.MarkFn3 + t.Mode.PromptActive, 4);
             EXPECT_EQ(t.Pending.MarkPending + t.Pending.Op[0] + t.Pending.Op[5], 3);
             EXPECT_EQ(t.Pending.Op[1] + t.Pending.Op[4], 0);
         }},
        {"0x33 without locate clears the marks", screen + Pending({0, 0x40, 0x72}), Pending({0, 0x00, 0x02}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Mode.MarkFn3 + TA(b).Mode.MarkFn4 + TA(b).Mode.MarkFn5, 0); }},
        {"0x33 of 14", screen, Pending({0, 0x40, 0x42, 0x24, 0xC1, 0x20, 0, 3, 0, 80}), 0,
         [](Tn5250Block& b) {
             const TextPendingOps& p = TA(b).Pending;
             // Row and column are folded into one number, 3 * 100 + 80. Column 80 is the last one
             // accepted; 81 is refused further down.
             EXPECT_EQ(p.MarkRow * 100 + p.MarkColumn, 380);
             EXPECT_EQ(p.MarkSaved[1], 0xC1);
         }},
        {"0x33 mark on a nonText row", screen + Pending({0, 0x04, 0}), Pending({0, 0x40, 0x82, 0, 0, 0, 0, 1, 0, 5}),
         0x10050112,
         [](Tn5250Block& b) {
             // The setup set operation 3 and the refused structure does not carry it, so finding
             // it still set shows that the pending record is replaced only after the mark has been
             // checked. The mode bits are taken earlier and do change.
             EXPECT_EQ(TA(b).Pending.Op[3], 1) << "the old record stays";
             EXPECT_EQ(TA(b).Mode.LocateMode, 1);
         }},
        {"0x33 mark row 25", screen, Pending({0, 0x40, 0x02, 0, 0, 0, 0, 25, 0, 5}), 0x10050112, nullptr},
        {"0x33 mark row high byte", screen, Pending({0, 0x40, 0x02, 0, 0, 0, 1, 3, 0, 5}), 0x10050112, nullptr},
        {"0x33 mark column 81", screen, Pending({0, 0x40, 0x02, 0, 0, 0, 0, 3, 0, 81}), 0x10050112, nullptr},
        {"0x33 mark column below the left area", screen + Format({0, 0, 0xC6, 0, 21, 0, 0, 4}) + kRows,
         Pending({0, 0x40, 0x02, 0, 0, 0, 0, 3, 0, 3}), 0x10050112, nullptr},
        // 0x34.
        {"0x34 length 6", "", Format({0, 0}), 0x10050110, nullptr},
        {"0x34 length 8", "", Format({0, 0, 0xC6, 0}), 0x10050110, nullptr},
        {"0x34 length 10", "", Format({0, 0, 0xC6, 0, 21, 0}), 0x10050110, nullptr},
        {"0x34 length 15", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 0, 15, 3, 0}), 0x10050110, nullptr},
        {"0x34 of 7 takes the defaults", "", kFormat, 0,
         [](Tn5250Block& b) {
             const TextScreenFormat& f = TA(b).Format;
             EXPECT_EQ(TextAssistIsActive(), 1);
             EXPECT_EQ(b.TextMode, 1);
             EXPECT_EQ(b.KeyboardLocked, 1);
             // With no counts given, 21 text rows start at row 3, so the last is 3 + 21 - 1 = 23
             // and row 24 ends the screen.
             const int words[] = {f.TextRowCount, f.FirstTextRow, f.LastTextRow, f.EndRow,
                                  f.MessageRow,   f.ScaleRow,     f.LeftColumns, f.LabelColumn};
             const int expected[] = {21, 3, 23, 24, 1, 2, 0, 15};
             for (int i = 0; i < 8; ++i)
                 EXPECT_EQ(words[i], expected[i]) << "word " << i;
             // The default descriptors of a reset are gone after a 0x34, so a host has to send a
             // 0x35 for its rows to have margins. Row records run on to row 28, beyond the 24 rows
             // shown, and start as nonText.
             EXPECT_EQ(TA(b).Descriptors[0], 0);
             EXPECT_EQ(TA(b).RowRecords[27].RowNumber, 28);
             EXPECT_EQ(TA(b).RowRecords[27].NonText, 1);
             EXPECT_EQ(AttrAt(b, 0).CodePresent, 1);
         }},
        {"0x34 of 9", "", Format({0, 0, 0xC6, 0, 5}), 0, [](Tn5250Block& b) { EXPECT_EQ(TA(b).Format.LastTextRow, 7); }},
        {"0x34 of 11 below level 9", "", Format({0, 0, 0xC6, 0, 21, 255, 255}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Format.MessageRow, 1) << "the rows are not used"; }},
        {"0x34 of 11 at level 9", "", Format({0, 0, 0xC9, 0, 21, 24, 0}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Format.MessageRow * 100 + TA(b).Format.ScaleRow, 2400); }},
        {"0x34 message row 25", "", Format({0, 0, 0xC9, 0, 21, 25, 2}), 0x10050112, nullptr},
        {"0x34 message row 255", "", Format({0, 0, 0xC9, 0, 21, 255, 2}), 0x10050112, nullptr},
        {"0x34 scale row 25", "", Format({0, 0, 0xC9, 0, 21, 1, 25}), 0x10050112, nullptr},
        {"0x34 of 12", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 75}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Format.LeftColumns, 75); }},
        {"0x34 left columns 76", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 76}), 0x10050112, nullptr},
        {"0x34 left columns with b4", "", Format({0, 0x08, 0xC6, 0, 21, 1, 2, 1}), 0x10050112, nullptr},
        {"0x34 of 13", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 0, 76}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Format.LabelColumn, 76); }},
        {"0x34 label column 0", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 0, 0}), 0x10050112, nullptr},
        {"0x34 label column 77", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 0, 77}), 0x10050112, nullptr},
        {"0x34 of 14", "", Format({0, 0, 0xC6, 0, 20, 1, 2, 0, 15, 4}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Format.LastTextRow, 23); }},
        {"0x34 first row 2", "", Format({0, 0, 0xC6, 0, 20, 1, 2, 0, 15, 2}), 0x10050112, nullptr},
        {"0x34 rows past the screen", "", Format({0, 0, 0xC6, 0, 21, 1, 2, 0, 15, 4}), 0x10050112, nullptr},
        {"0x34 count 4", "", Format({0, 0, 0xC6, 0, 4}), 0x10050112, nullptr},
        {"0x34 count 22", "", Format({0, 0, 0xC6, 0, 22}), 0x10050112, nullptr},
        {"0x34 count high byte", "", Format({0, 0, 0xC6, 1, 5}), 0x10050112, nullptr},
        {"0x34 b7", "", Format({0, 0, 0xA6, 0, 23}), 0,
         [](Tn5250Block& b) {
             const TextScreenFormat& f = TA(b).Format;
             // With b7 the text starts at row 1 and may take 23 rows, two more than otherwise,
             // because there is no message or scale row. 124 is first row 1 and end row 24.
             EXPECT_EQ(f.FirstTextRow * 100 + f.EndRow, 124);
             EXPECT_EQ(f.MessageRow + f.ScaleRow, 0);
         }},
        {"0x34 byte 4", "", Format({1, 0, 0xC6}), 0x10050112, nullptr},
        {"0x34 without b6", "", Format({0, 0, 0x46}), 0x10050112, nullptr},
        {"0x34 without 0x20 or 0x40", "", Format({0, 0, 0x86}), 0x10050112, nullptr},
        {"0x34 b0 with b4", "", Format({0, 0x88, 0xC6}), 0x10050112, nullptr},
        {"0x34 b1 without b0", "", Format({0, 0x40, 0xC6}), 0x10050112, nullptr},
        {"0x34 b2 without b0", "", Format({0, 0x20, 0xC6}), 0x10050112, nullptr},
        {"0x34 b1 with b2", "", Format({0, 0xE0, 0xC6}), 0x10050112, nullptr},
        {"0x34 b0 b1 b3 b8", "", Format({0, 0xD0, 0xD6}), 0,
         [](Tn5250Block& b) {
             const TextScreenFormat& f = TA(b).Format;
             EXPECT_EQ(f.B[0] + f.B[1] + f.B[3] + f.B[8], 4);
         }},
        {"0x34 b5 keeps the screen", screen, Format({0, 0x04, 0xC6}), 0,
         [](Tn5250Block& b) {
             // b5 keeps the characters and the text cursor, but nothing more of the text state:
             // the keyboard is locked again, row 3 is back to nonText and the descriptors are
             // emptied. The host must resend 0x35 and 0x36 to go on editing.
             EXPECT_EQ(b.EbcdicPlane[160], 0xC1);
             EXPECT_EQ(TA(b).TextCursor, 161);
             EXPECT_EQ(b.KeyboardLocked, 1);
             EXPECT_EQ(TA(b).RowRecords[2].NonText, 1);
             EXPECT_EQ(TA(b).Descriptors[0], 0);
         }},
        {"0x34 without b5 clears the screen", screen, kFormat, 0,
         [](Tn5250Block& b) {
             EXPECT_EQ(b.EbcdicPlane[160], 0);
             EXPECT_EQ(TA(b).TextCursor, 0);
         }},
        // 0x35.
        {"0x35 outside text mode", "", Descriptors(""), 0x1005011C, nullptr},
        {"0x35 length 7", screen, Sf(0x35, H({0, 0, 0})), 0x10050110, nullptr},
        {"0x35 length 408", screen, Descriptors(Items(57, H({7, 0, 1, 2, 1, 70, 2})) + H({0})), 0x10050110, nullptr},
        {"0x35 a full 399-byte list", screen, Descriptors(Items(57, H({7, 0, 1, 2, 1, 70, 2}))), 0,
         [](Tn5250Block& b) {
             // The 57th descriptor starts at 56 * 7 = 392 and the list ends at 399, where a 0 must
             // remain in the area. The search for a missing identifier walks the whole list and
             // relies on that 0 to stop.
             EXPECT_EQ(TA(b).Descriptors[392], 7);
             EXPECT_EQ(TA(b).Descriptors[399], 0);
             EXPECT_EQ(TextAssistFindRow(9), TA(b).Descriptors);
         }},
        {"0x35 byte 5", screen, Sf(0x35, H({0, 1, 0, 0})), 0x10050112, nullptr},
        {"0x35 scale origin 177", screen, Descriptors("", 177), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).ScaleOrigin, 177); }},
        {"0x35 scale origin 178", screen, Descriptors("", 178), 0x10050112, nullptr},
        {"0x35 scale origin 178 with b0", Format({0, 0x80, 0xC6}), Descriptors("", 178), 0, nullptr},
        {"0x35 descriptor length 2", screen, Descriptors(H({2, 0})), 0x10050110,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Descriptors[0], 0) << "the area stays zeroed"; }},
        {"0x35 descriptor length 0", screen, Descriptors(H({0, 0, 1})), 0x10050110, nullptr},
        {"0x35 descriptor length 0x80", screen, Descriptors(H({0x80, 0, 1})), 0x10050110, nullptr},
        {"0x35 descriptor past the list", screen, Descriptors(H({9, 0, 1, 2, 1})), 0x10050110, nullptr},
        {"0x35 flag 0x01", screen, Descriptors(H({3, 0x01, 1})), 0x10050112, nullptr},
        {"0x35 flags 0xE0", screen, Descriptors(H({3, 0xE0, 1})), 0, nullptr},
        {"0x35 kind 0", screen, Descriptors(H({5, 0, 1, 10, 0})), 0x10050112, nullptr},
        {"0x35 kind 13", screen, Descriptors(H({5, 0, 1, 10, 13})), 0x10050112, nullptr},
        {"0x35 a tab with b4", b4, Descriptors(H({5, 0, 1, 10, 3})), 0x10050112, nullptr},
        {"0x35 margins with b4", b4, Descriptors(H({7, 0, 1, 2, 1, 70, 2})), 0, nullptr},
        {"0x35 left margin at 1", screen, Descriptors(H({5, 0, 1, 1, 1})), 0x10050112, nullptr},
        {"0x35 left margin after a tab", screen, Descriptors(H({7, 0, 1, 5, 3, 9, 1})), 0x10050112, nullptr},
        {"0x35 left margin after the right", screen, Descriptors(H({7, 0, 1, 70, 2, 75, 1})), 0x10050112, nullptr},
        {"0x35 two right margins", screen, Descriptors(H({7, 0, 1, 60, 2, 70, 2})), 0x10050112, nullptr},
        {"0x35 right margin at 79", screen, Descriptors(H({7, 0, 1, 2, 1, 79, 2})), 0, nullptr},
        {"0x35 right margin at 80", screen, Descriptors(H({7, 0, 1, 2, 1, 80, 2})), 0x10050112, nullptr},
        {"0x35 right margin on the left", screen, Descriptors(H({7, 0, 1, 10, 1, 10, 2})), 0x10050112, nullptr},
        {"0x35 indent after the right", screen, Descriptors(H({7, 0, 1, 60, 2, 65, 10})), 0x10050112, nullptr},
        {"0x35 tabs one column apart", screen, Descriptors(H({9, 0, 1, 2, 1, 10, 3, 11, 3})), 0x10050112, nullptr},
        {"0x35 tabs two columns apart", screen, Descriptors(H({11, 0, 9, 2, 1, 10, 3, 12, 3, 70, 2})), 0,
         sameDescriptors(kTabs, sizeof kTabs)},
        {"0x35 a stop at high + 1 ends the row", screen, Descriptors(H({7, 0, 9, 7, 3, 79, 3})), 0,
         sameDescriptors(kEndingTab, sizeof kEndingTab)},
        {"0x35 a stop after the ending stop", screen, Descriptors(H({9, 0, 9, 7, 3, 79, 3, 10, 3})), 0x10050112,
         nullptr},
        {"0x35 a stop past high + 1", screen, Descriptors(H({5, 0, 9, 80, 3})), 0x10050112, nullptr},
        {"0x35 kind 11 sharing the margin's column", screen, Descriptors(H({7, 0, 9, 2, 11, 2, 1})), 0,
         sameDescriptors(kShared, sizeof kShared)},
        {"0x35 kind 11 at column 1", screen, Descriptors(H({5, 0, 9, 1, 11})), 0x10050112, nullptr},
        {"0x35 two kind 11", screen, Descriptors(H({7, 0, 9, 4, 11, 5, 11})), 0x10050112, nullptr},
        {"0x35 kind 11 below a stop", screen, Descriptors(H({7, 0, 9, 10, 1, 5, 11})), 0x10050112, nullptr},
        {"0x35 label 0 without labels", screen, Descriptors(H({5, 0, 9, 0, 12})), 0, nullptr},
        {"0x35 label 1 without labels", screen, Descriptors(H({5, 0, 9, 1, 12})), 0x10050112, nullptr},
        {"0x35 label 2 of 2", screen + table(0x3A, 1, Items(2, H({5, 0xC1, 0xC2, 0xC3, 0xC4}))),
         Descriptors(H({9, 0, 9, 2, 1, 70, 2, 2, 12})), 0, nullptr},
        {"0x35 label in slot 1 with b8", Format({0, 0, 0xD6}) + table(0x3A, 0x81, H({5, 0xC1, 0xC2, 0xC3, 0xC4})),
         Descriptors(H({5, 0, 9, 1, 12})), 0, nullptr},
        {"0x35 a pair after the label", screen, Descriptors(H({7, 0, 9, 0, 12, 70, 2})), 0x10050112, nullptr},
        // 0x36.
        {"0x36 outside text mode", "", Text(3, 2, {}), 0x1005011C, nullptr},
        {"0x36 length 7", screen, Sf(0x36, H({0, 0x80, 0})), 0x10050110, nullptr},
        {"0x36 length 10", screen, Sf(0x36, H({0, 0x80, 0, 0, 0, 3})), 0x10050110, nullptr},
        {"0x36 of 8 keeps the host cursor", screen, Sf(0x36, H({0, 0x80, 0, 0})), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).HostCursor, 161); }},
        {"0x36 byte 4", screen, Sf(0x36, H({1, 0x80, 0, 0})), 0x10050112, nullptr},
        {"0x36 without 0x80", screen, Text(3, 2, {}, 0, 0, 0x40), 0x10050112, nullptr},
        {"0x36 byte 5 low bits", screen, Text(3, 2, {}, 0, 0, 0x81), 0x10050112, nullptr},
        {"0x36 byte 6 0x10", screen, Text(3, 2, {}, 0, 0x10), 0x10050112, nullptr},
        {"0x36 cursor row 0", screen, Text(0, 2, {}), 0x10050112, nullptr},
        {"0x36 cursor column 0", screen, Text(3, 0, {}), 0x10050112, nullptr},
        {"0x36 cursor row 25", screen, Text(25, 2, {}), 0x10050112, nullptr},
        {"0x36 cursor column 81", screen, Text(3, 81, {}), 0x10050112, nullptr},
        {"0x36 cursor high byte", screen, Sf(0x36, H({0, 0x80, 0, 0, 1, 3, 0, 2})), 0x10050112, nullptr},
        {"0x36 row part of 14", screen, Sf(0x36, H({0, 0x80, 0, 0, 0, 3, 0, 2, 0, 14}) + std::string(12, '\0')),
         0x10050110, nullptr},
        {"0x36 row part past the structure",
         screen, Sf(0x36, H({0, 0x80, 0, 0, 0, 3, 0, 2, 0, 17}) + RowPart({3, ""}).substr(2)), 0x10050110, nullptr},
        {"0x36 row 0", screen, Text(3, 2, {{0, "", 0x20}}), 0x10050112, nullptr},
        {"0x36 row 29", screen, Text(3, 2, {{29, "", 0x20}}), 0x10050112, nullptr},
        {"0x36 row 25", screen, Text(3, 2, {{25, "", 0x20}}), 0x10050112, nullptr},
        {"0x36 row 2 as a text row", screen, Text(3, 2, {{2, ""}}), 0x10050112, nullptr},
        {"0x36 row 2 fixed", screen, Text(3, 2, {{2, "", 0x40}}), 0x10050112, nullptr},
        {"0x36 row 24 fixed", screen, Text(3, 2, {{24, H({0xC1}), 0x40, 9}}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(b.EbcdicPlane[23 * 80], 0xC1); }},
        {"0x36 row 1 nonText", screen, Text(3, 2, {{1, H({0xC1}), 0x20}}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(b.EbcdicPlane[0], 0xC1); }},
        {"0x36 row 24 ends the prompt", screen + Pending({0, 0, 0x0A}), Text(3, 2, {{24, "", 0x20}}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).Mode.PromptActive, 0); }},
        {"0x36 a row longer than the row", screen, Text(3, 2, {{5, std::string(81, '\xC3') + "\xC4", 0, 5}}), 0,
         [](Tn5250Block& b) {
             // The row is given 82 bytes, two more than it has cells. The surplus is dropped
             // without a sense, and cell 400, the start of row 6, stays untouched.
             EXPECT_EQ(b.EbcdicPlane[4 * 80 + 79], 0xC3);
             EXPECT_EQ(b.EbcdicPlane[5 * 80], 0);
         }},
        {"0x36 clear flag", screen, Text(3, 2, {{3, H({0xC5}), 0x80, 1}}), 0,
         [](Tn5250Block& b) {
             // Two neighbouring cells are joined into one number. Row 3 held C1 C2 before: with
             // the clear flag the cell behind the single new byte becomes 0, and without it, in
             // the next case, the old C2 remains.
             EXPECT_EQ(b.EbcdicPlane[160] * 256 + b.EbcdicPlane[161], 0xC500);
             EXPECT_EQ(TA(b).RowRecords[2].Clear, 1);
         }},
        {"0x36 without the clear flag", screen, Text(3, 2, {{3, H({0xC5}), 0, 1}}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(b.EbcdicPlane[160] * 256 + b.EbcdicPlane[161], 0xC5C2); }},
        {"0x36 escapes", screen,
         Text(3, 2, {{5, H({0x10, 0x01, 0x84, 0xC1, 0x10, 0x02, 0x81, 0xC2, 0x10, 0x02, 0x82, 0x10, 0x01, 0x82, 0xC3,
                            0x10, 0x02, 0x84, 0xC4, 0x10, 0x02, 0x00, 0xC5, 0x22, 0xC6}),
                      0, 5}}),
         0,
         [](Tn5250Block& b) {
             // An escape takes no cell but applies to the next character. 10 01 84 gives cell 320
             // the code 0x24, and 10 02 81 gives the following cell the highlight 0x101. The third
             // character has both kinds of escape before it and keeps both values. A bare 0x22, in
             // contrast, takes a cell of its own.
             const int p = 4 * 80;
             EXPECT_EQ(AttrAt(b, p).Code, 0x24);
             EXPECT_EQ(AttrAt(b, p).CodePresent, 1);
             EXPECT_EQ(AttrAt(b, p + 1).Highlight, 0x101);
             EXPECT_EQ(AttrAt(b, p + 2).Highlight, 0x102);
             EXPECT_EQ(AttrAt(b, p + 2).Code, 0x22);
             EXPECT_EQ(AttrAt(b, p + 3).Highlight, 0x100);
             EXPECT_EQ(AttrAt(b, p + 4).Highlight, 0x104);
             EXPECT_EQ(AttrAt(b, p + 4).HighlightPresent, 1);
             EXPECT_EQ(b.EbcdicPlane[p + 5], 0x22) << "an attribute byte stays in the plane";
             EXPECT_EQ(AttrAt(b, p + 5).Code, 0x22);
             EXPECT_EQ(AttrAt(b, p + 5).CodePresent, 1);
             EXPECT_EQ(b.DisplayPlane[p + 5], ' ');
             EXPECT_EQ(AttrAt(b, p + 6).Code, 0x22) << "the run carries on";
             EXPECT_EQ(AttrAt(b, p + 6).CodePresent, 0);
             EXPECT_EQ(b.PaintFlags[p + 6], 0x02);
             EXPECT_EQ(b.PaintFlags[p], 0x21);
         }},
        {"0x36 escape 0x02 0x83", screen, Text(3, 2, {{5, H({0x10, 0x02, 0x83}), 0, 5}}), 0x10050112, nullptr},
        {"0x36 escape 0x03", screen, Text(3, 2, {{5, H({0x10, 0x03, 0x81}), 0, 5}}), 0x10050112, nullptr},
        {"0x36 0x10 as the last byte", screen, Text(3, 2, {{5, H({0xC1, 0x10}), 0, 5}}), 0x10050110, nullptr},
        {"0x36 0x10 0x01 as the last bytes", screen, Text(3, 2, {{5, H({0xC1, 0x10, 0x01}), 0, 5}}), 0x10050110,
         nullptr},
        {"0x36 a highlight start over a word", screen,
         Text(3, 2, {{5, H({0xC1, 0x40, 0xC2, 0x10, 0x02, 0x82, 0xC3, 0xC4, 0x1D, 0xC5}), 0, 5}}), 0,
         [](Tn5250Block& b) {
             // The data fills cells C1, blank, C2, C3, C4, C5, since neither the escape nor 0x1D
             // takes one. 0x1D puts 0x100 on the next cell and then works back through the word to
             // the blank: the 0x102 on C3 becomes 0x106, and C2 as first of the word gets 0x104.
             // C1 lies before the blank and is left alone.
             const int p = 4 * 80;
             EXPECT_EQ(AttrAt(b, p + 5).Highlight, 0x100);
             EXPECT_EQ(AttrAt(b, p + 5).HighlightPresent, 1);
             EXPECT_EQ(b.EbcdicPlane[p + 5], 0xC5) << "0x1D takes no position";
             EXPECT_EQ(AttrAt(b, p + 3).Highlight, 0x106) << "a highlight in the word gets 0x104";
             EXPECT_EQ(AttrAt(b, p + 2).Highlight, 0x104) << "the word's first position";
             EXPECT_EQ(AttrAt(b, p + 2).HighlightPresent, 1);
             EXPECT_EQ(AttrAt(b, p).HighlightPresent, 0);
         }},
        {"0x36 a highlight start back to the screen start", screen,
         Text(3, 2, {{1, H({0x10, 0x02, 0x81, 0xC1, 0xC2, 0x1D}), 0x20}}), 0,
         [](Tn5250Block& b) {
             // There is no blank before these two characters, so the walk back has to stop at cell
             // 0. The 0x101 already there becomes 0x105. The second character carries no highlight
             // of its own and gets none.
             EXPECT_EQ(AttrAt(b, 0).Highlight, 0x105);
             EXPECT_EQ(AttrAt(b, 1).HighlightPresent, 0);
         }},
        {"0x36 a highlight start at position 0", screen, Text(3, 2, {{1, H({0x1D, 0xC1}), 0x20}}), 0,
         [](Tn5250Block& b) {
             // At cell 0 there is no word to walk back over, so the start mark is all that is set,
             // on the cell of the character that follows.
             EXPECT_EQ(AttrAt(b, 0).Highlight, 0x100);
             EXPECT_EQ(b.EbcdicPlane[0], 0xC1);
         }},
        {"0x36 control 0x80 after the rows", screen, Text(3, 2, {{5, H({0xC7}), 0, 5}}, 0x80), 0x10050112,
         [](Tn5250Block& b) { EXPECT_EQ(b.EbcdicPlane[4 * 80], 0xC7) << "the rows stay written"; }},
        {"0x36 equal line keys", screen, Text(3, 2, {{5, "", 0, 2}}), 0x10050112, nullptr},
        {"0x36 equal lines told apart by the inserted mark", screen, Text(3, 2, {{5, "", 0, 2, 1}}), 0, nullptr},
        {"0x36 the cursor while locked", kFormat + kDescriptors, Text(5, 7, {}), 0,
         [](Tn5250Block& b) {
             // Row 5, column 7 is 4 * 80 + 6 = 326. The host cursor takes the position in this and
             // the next three cases. The text cursor follows it only while the keyboard is locked
             // and control 0x40 is absent.
             EXPECT_EQ(TA(b).HostCursor, 4 * 80 + 6);
             EXPECT_EQ(TA(b).TextCursor, 4 * 80 + 6);
             EXPECT_EQ(b.KeyboardLocked, 1);
         }},
        {"0x36 the cursor with 0x40", kFormat + kDescriptors, Text(5, 7, {}, 0x40), 0,
         [](Tn5250Block& b) {
             EXPECT_EQ(TA(b).HostCursor, 4 * 80 + 6);
             EXPECT_EQ(TA(b).TextCursor, 0);
         }},
        {"0x36 the cursor while unlocked", screen, Text(5, 7, {}), 0,
         [](Tn5250Block& b) {
             EXPECT_EQ(TA(b).HostCursor, 4 * 80 + 6);
             EXPECT_EQ(TA(b).TextCursor, 161);
         }},
        {"0x36 lock byte and unlock bit", screen, Text(5, 7, {}, 0x08, 0x20), 0,
         [](Tn5250Block& b) {
             // The keyboard is unlocked when this structure arrives, so the cursor would not move.
             // Byte 6 with 0x20 locks it first, the cursor is set while it is locked, and control
             // 0x08 unlocks it last; the result depends on that order.
             EXPECT_EQ(TA(b).TextCursor, 4 * 80 + 6);
             EXPECT_EQ(b.KeyboardLocked, 0);
         }},
        {"0x36 the cursor to the prompt row", kFormat + kDescriptors + Pending({0, 0, 0x0A}), Text(24, 4, {}), 0,
         [](Tn5250Block& b) {
             // While the prompt is active the two cursors part. A position on row 24 moves the
             // text cursor and leaves the host cursor, and a position elsewhere does the reverse,
             // as the next case shows.
             EXPECT_EQ(TA(b).TextCursor, 23 * 80 + 3);
             EXPECT_EQ(TA(b).HostCursor, 0);
         }},
        {"0x36 the cursor elsewhere with the prompt", kFormat + kDescriptors + Pending({0, 0, 0x0A}), Text(5, 4, {}),
         0,
         [](Tn5250Block& b) {
             EXPECT_EQ(TA(b).TextCursor, 0);
             EXPECT_EQ(TA(b).HostCursor, 4 * 80 + 3);
         }},
        {"0x36 half line and counter base", screen, Text(3, 2, {{3, "", 0, 7}}, 0, 0, 0xC0), 0,
         [](Tn5250Block& b) {
             EXPECT_EQ(TA(b).HalfLine, 1);
             EXPECT_EQ(TA(b).CounterBase, 15);
         }},
        // 0x37.
        {"0x37 outside text mode", "", Sf(0x37, H({0, 0, 0})), 0x1005011C, nullptr},
        {"0x37 length 8", screen, Sf(0x37, H({0, 0, 0, 1})), 0x10050110, nullptr},
        {"0x37 byte 5", screen, Sf(0x37, H({0, 1, 0})), 0x10050112, nullptr},
        {"0x37 of 7", screen, Sf(0x37, H({0, 0, 0})), 0, [](Tn5250Block& b) { EXPECT_EQ(TA(b).ReturnCode, 0x06); }},
        {"0x37 code 0x40", screen, Sf(0x37, H({0, 0, 0, 1, 0x40})), 0x10050112, nullptr},
        {"0x37 code 0x41", screen, Sf(0x37, H({0, 0, 0, 1, 0x41})), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).ReturnCode, 0x41); }},
        {"0x37 code 0x1F", screen, Sf(0x37, H({0, 0, 0, 1, 0x1F})), 0, nullptr},
        {"0x37 code 0x07", screen, Sf(0x37, H({0, 0, 0, 1, 0x07})), 0x10050112, nullptr},
        {"0x37 byte 7 2", screen, Sf(0x37, H({0, 0, 0, 2, 0x06})), 0x10050112, nullptr},
        // 0x3B.
        {"0x3B without b4", screen, Sf(0x3B, H({0, 0, 0})), 0x1005011C, nullptr},
        {"0x3B of 7", b4, Sf(0x3B, H({0, 0, 0})), 0, nullptr},
        {"0x3B of 18", b4, Sf(0x3B, H({0, 0, 0}) + Items(2, H({2, 0x80, 1, 2})) + H({2, 0x80, 1})), 0x10050110,
         nullptr},
        {"0x3B byte 4", b4, Sf(0x3B, H({1, 0, 0})), 0x10050112, nullptr},
        {"0x3B both bitmaps", b4, Sf(0x3B, H({0, 0, 0, 2, 0x80, 0xAA, 0xBB, 4, 0x40, 1, 2, 3, 4})), 0,
         [](Tn5250Block& b) {
             // An item is a length, a flag byte and the bitmap, and the length counts the bitmap
             // alone: 2 bytes with flag 0x80, 4 with 0x40. One structure may carry both.
             EXPECT_EQ(TA(b).KeyBitmap8[1], 0xBB);
             EXPECT_EQ(TA(b).KeyBitmap24[3], 4);
         }},
        {"0x3B both flags", b4, Sf(0x3B, H({0, 0, 0, 2, 0xC0, 0xAA, 0xBB})), 0x10050112, nullptr},
        {"0x3B no flag", b4, Sf(0x3B, H({0, 0, 0, 2, 0x00, 0xAA, 0xBB})), 0x10050112, nullptr},
        {"0x3B 0x80 with length 4", b4, Sf(0x3B, H({0, 0, 0, 4, 0x80, 1, 2, 3, 4})), 0x10050110, nullptr},
        {"0x3B item past its structure", b4, Sf(0x3B, H({0, 0, 0, 4, 0x40, 1, 2})), 0x10050110, nullptr},
        {"0x3B one byte left", b4, Sf(0x3B, H({0, 0, 0, 2})), 0x10050110, nullptr},
        // The walk.
        {"type 0x38", screen, Sf(0x38, H({0})), 0x10050111, nullptr},
        {"type 0x3C", screen, Sf(0x3C, H({0})), 0x10050111, nullptr},
        {"a zero length after a good structure", screen, Sf(0x37, H({0, 0, 0})) + H({0, 0, 0xD9, 0x37}), 0x10050110,
         nullptr},
        {"a structure past the command", screen, Sf(0x37, H({0, 0, 0})) + H({0, 9, 0xD9, 0x37, 0, 0, 0}), 0x10050121,
         nullptr},
        {"a structure header cut", screen, Sf(0x37, H({0, 0, 0})) + H({0, 9}), 0x10050121, nullptr},
        {"a refusal ends the walk", screen, Sf(0x37, H({0, 0, 0, 1, 0x40})) + Sf(0x37, H({0, 0, 0, 1, 0x41})),
         0x10050112, [](Tn5250Block& b) { EXPECT_EQ(TA(b).ReturnCode, 0x06); }},
        {"later structures by type alone", screen, Sf(0x37, H({0, 0, 0})) + H({0, 9, 0x00, 0x37, 0, 0, 0, 1, 0x41}), 0,
         [](Tn5250Block& b) { EXPECT_EQ(TA(b).ReturnCode, 0x41); }},
    };
    return cases;
}

// What a case leaves: the sense, the state and the planes.
struct Outcome {
    std::string sense;
    // The raw bytes of the text state and two planes are kept, so a split run fails on a
    // difference in any field, even one no case looks at. A field that differs from session to
    // session would break the split test.
    std::vector<uint8_t> state;
};

// An empty list of cuts sends the record whole. Cuts are offsets in ascending order within the
// record, since cut - at is unsigned and would wrap on a step back.
Outcome RunCase(const Case& c, const std::vector<size_t>& cuts) {
    Tn5250Session s;
    if (!c.setup.empty()) {
        s.feed(Wsf(c.setup));
        // Besides checking the setup, this takes its output out of the session, so that the sense
        // read below can come only from the structures under test.
        EXPECT_EQ(Tn5250SenseOf(s.sent()), "") << "setup of " << c.name;
    }
    const std::string record = Wsf(c.structures);
    size_t at = 0;
    for (size_t cut : cuts) {
        // The second argument false says that the record goes on. The last piece, fed below
        // without it, ends the record, and that feed happens even with no cuts.
        s.feed(record.substr(at, cut - at), false);
        at = cut;
    }
    s.feed(record.substr(at));
    Outcome out;
    out.sense = Tn5250SenseOf(s.sent());
    With(s, [&](Tn5250Block& b) {
        const uint8_t* state = reinterpret_cast<const uint8_t*>(&b.TextAssist);
        out.state.assign(state, state + sizeof b.TextAssist);
        out.state.insert(out.state.end(), b.EbcdicPlane, b.EbcdicPlane + sizeof b.EbcdicPlane);
        out.state.insert(out.state.end(), b.TextPlane, b.TextPlane + TN5250_TEXT_PLANE_SIZE);
        // Running the check on the whole record alone avoids the same failure being reported once
        // per cut.
        if (cuts.empty() && c.check)
            c.check(b);
    });
    // This has to stand after With has returned, because With itself holds the block while its
    // function runs.
    s.expectUnlocked(c.name);
    return out;
}

TEST(TextAssist, Structures) {
    for (const Case& c : StructureCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCase(c, {}).sense, SenseHex(c.sense));
    }
}

// Every structure case split in two at every byte gives what it gives whole.
TEST(TextAssist, StructuresSplitAnywhere) {
    for (const Case& c : StructureCases()) {
        SCOPED_TRACE(c.name);
        const Outcome whole = RunCase(c, {});
        const size_t size = Wsf(c.structures).size();
        // Records over 120 bytes are cut at every seventh offset, 1, 8, 15 and so on, and shorter
        // ones at every offset. Each cut builds a new session and repeats the setup, so the step
        // bounds the running time. Both pieces hold at least one byte.
        for (size_t cut = 1; cut < size; cut += size > 120 ? 7 : 1) {
            const Outcome split = RunCase(c, {cut});
            ASSERT_EQ(split.sense, whole.sense) << "cut at " << cut;
            // The vectors are compared with == inside ASSERT_TRUE, which keeps thousands of bytes
            // out of the failure message. As these are ASSERT macros, the first difference ends
            // the whole test and later cases do not run.
            ASSERT_TRUE(split.state == whole.state) << "cut at " << cut;
        }
    }
}

// A text screen: read pending after 0x32, rows 3-4 of kScreen.
struct TextSession : Tn5250Session {
    // Extra structures go in before the 0x32, so the read becomes pending on the finished screen.
    // With read false no 0x32 is sent, and an AID key has to wait for one. Reading sent() here
    // also leaves it empty for the test.
    TextSession(const std::string& extra = "", bool read = true) {
        feed(Wsf(kScreen + extra + (read ? Sf(0x32, H({0, 0x80, 0, 0})) : "")));
        EXPECT_EQ(Tn5250SenseOf(sent()), "");
    }
    // Key 0x11 with key number 64 is the Enter of these tests; the records it produces carry AID
    // 0xF1.
    void enter() { key(0x11, 0, 64); }
};

// An inbound record starts with the row and column of the text cursor, then the AID. Here that is
// row 3, column 2, where kRows left the cursor.
const std::string kHead = H({0x03, 0x02, 0xF1});
// The length covers these 12 bytes plus the row parts that follow. The 3 and 2 at the end are the
// host cursor, not the text cursor: in HeldAidAndPageBoundary the head says row 4, column 10 while
// this part still says row 3, column 2.
std::string Structure(int length) { return H({length >> 8, length & 0xFF, 0xD9, 0x32, 0x00, 0xD0, 0, 0, 0, 3, 0, 2}); }
std::string Trailer(int flags = 0x80, const std::string& mark = H({0, 0, 0, 0, 0, 0, 0}), int locate = 0,
                    int promptAid = 0) {
    // The mark bytes have the layout a 0x33 uses from byte 7 on, three saved bytes and then row
    // and column, so a test can expect back what it sent.
    return H({0x00, 0x10, 0xD9, 0x38, 0x00, flags, 0x00}) + mark + H({locate, promptAid, 0, 0});
}

TEST(TextAssist, InboundRecord) {
    const struct {
        const char* name;
        std::string rows;   // 0x36 rows written changed, after the screen
        // Lengths are summed by hand. C1 00 C2 00 00 is sent without its two trailing zeros,
        // giving a row part of 15 + 3 = 18 and a structure of 12 + 18 = 30, while the zero between
        // the characters stays. A cell with a code and a highlight sends the code escape first,
        // whatever order the host used.
        std::string record;
    } cases[] = {
        {"no changed rows", "", kHead + Structure(12) + Trailer()},
        {"trailing zero positions cut", Text(3, 2, {{5, H({0xC1, 0x00, 0xC2, 0x00, 0x00}), 0x10, 5}}, 0x08),
         kHead + Structure(30) + H({0, 18, 0x10, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0xC1, 0x00, 0xC2}) + Trailer()},
        {"a row of zeros", Text(3, 2, {{5, H({0x00, 0x00}), 0x18, 5}}, 0x08),
         kHead + Structure(27) + H({0, 15, 0x18, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 1}) + Trailer()},
        {"a code and a highlight on one position",
         Text(3, 2, {{5, H({0x10, 0x02, 0x82, 0x10, 0x01, 0x84, 0xC1}), 0x10, 5, 0, 3, 0x05}}, 0x08),
         kHead + Structure(34) +
             H({0, 22, 0x10, 0x05, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 3, 0x10, 0x01, 0x84, 0x10, 0x02, 0x82, 0xC1}) +
             Trailer()},
        {"two rows and a run through them",
         Text(3, 2, {{5, H({0x22, 0xC1}), 0x10, 5}, {7, H({0x20}), 0x10, 7}}, 0x08),
         kHead + Structure(12 + 20 + 19) +
             H({0, 20, 0x10, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0x10, 0x01, 0x82, 0x22, 0xC1}) +
             H({0, 19, 0x10, 0, 0, 7, 0, 0, 0, 0, 7, 0, 0, 0, 1, 0x10, 0x01, 0x80, 0x20}) + Trailer()},
        {"the trailer's fields", Pending({0, 0xC0, 0x4A, 0x24, 0xC1, 0x20, 0, 3, 0, 5}),
         kHead + Structure(12) + Trailer(0xC5, H({0x24, 0xC1, 0x20, 0, 3, 0, 5}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextSession s(c.rows);
        if (std::string(c.name) == "the trailer's fields") {
            // The prompt holds Enter back: PF1 sends the same record with its AID.
            s.key(0x70, 0, 0);
            // The first three bytes are swapped because PF1 has AID 0x31 where the expected record
            // holds 0xF1; the rest must be equal. The shared checks below expect 0xF1, so this
            // case leaves the loop body early.
            EXPECT_EQ(Hex(DataOf(s.sent())), Hex(H({0x03, 0x02, 0x31}) + c.record.substr(3)));
            continue;
        }
        s.enter();
        // The output is kept in a variable because sent() hands it over once and two checks need
        // it.
        const std::string sent = s.sent();
        EXPECT_EQ(Hex(DataOf(sent)), Hex(c.record));
        EXPECT_EQ(static_cast<uint8_t>(sent[9]), 3) << "the last host header's opcode";
        With(s, [](Tn5250Block& b) {
            // Sending uses up the read, locks the keyboard and clears the changed marks of every
            // row. The second Enter below therefore has nothing to answer and sends nothing.
            EXPECT_EQ(b.KeyboardLocked, 1);
            EXPECT_EQ(TA(b).Mode.ReadPending, 0);
            EXPECT_EQ(TA(b).LastAid, 0xF1);
            for (int r = 0; r < TEXT_MAX_ROWS; ++r)
                EXPECT_EQ(TA(b).RowRecords[r].Changed + TA(b).RowRecords[r].ChangedInMargins, 0) << "row " << r + 1;
        });
        s.enter();
        EXPECT_EQ(s.sent(), "") << "no read pending";
    }
}

TEST(TextAssist, AidKeysInTextMode) {
    const struct {
        const char* name;
        int key, keyNumber;
        uint8_t aid;
    } cases[] = {
        {"PF3", 0x72, 0, 0x33}, {"Help (Shift+Home) is a key of its own", 0, 0, 0xF3}, {"Roll Down", 0x21, 0, 0xF4},
        {"Roll Up", 0x22, 0, 0xF5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextSession s;
        // A key of 0 in the table stands for the one case that is given to the dispatcher as a key
        // code of its own, bypassing the keyboard mapping. That call needs the entry above it,
        // which session.key makes unnecessary in the other cases.
        if (c.key == 0) {
            const uint8_t help = BK_HELP;
            Tn5250Entry entry(FakeWindow(0), 0);
            Tn5250DispatchKey(&help, 1);
        } else {
            s.key(c.key, 0, c.keyNumber);
        }
        EXPECT_EQ(Hex(DataOf(s.sent()).substr(0, 3)), Hex(H({0x03, 0x02, c.aid})));
    }
    TextSession s;
    s.key(0x09, 0, 0);   // a tab and typing stay local
    s.key(0x41, 1, 0);
    EXPECT_EQ(s.sent(), "");
    With(s, [](Tn5250Block& b) {
        // The tab is stored as a character, 0x05, at the cursor's cell 161, and the letter goes
        // into 162, which leaves the cursor at 163. Nothing is sent even though a read is pending.
        EXPECT_EQ(b.EbcdicPlane[161], 0x05);
        EXPECT_EQ(b.EbcdicPlane[162], 0xC1);
        EXPECT_EQ(TA(b).TextCursor, 163);
    });
}

TEST(TextAssist, HeldAidAndPageBoundary) {
    TextSession s("", false);
    s.enter();
    EXPECT_EQ(s.sent(), "") << "held until the host asks";
    With(s, [](Tn5250Block& b) {
        EXPECT_EQ(TA(b).Mode.AidPending, 1);
        EXPECT_EQ(b.KeyboardLocked, 0);
        // The cursor is moved after Enter was pressed. The record sent later starts with row 4,
        // column 10, so the position is taken at sending time, while the AID is the one that was
        // held.
        TextAssistSetCursor(3 * 80 + 9);
        TextAssistSendRecord(0, 0xE2);
        EXPECT_EQ(TA(b).LastAid, 0xF1) << "a dropped 0xE2 leaves the held AID";
    });
    EXPECT_EQ(s.sent(), "") << "0xE2 without a read is dropped";
    s.feed(Wsf(Sf(0x32, H({0, 0x80, 0, 0}))));
    EXPECT_EQ(Hex(DataOf(s.sent())), Hex(H({0x04, 0x0A, 0xF1}) + Structure(12) + Trailer()));
    With(s, [](Tn5250Block& b) { EXPECT_EQ(TA(b).Mode.AidPending, 0); });

    // Rows 3-11 changed: near the bottom six rows from the first, near the top six up to the last.
    const struct {
        const char* name;
        int cursorRow;
        // The changed rows are 3 to 11 and six of them fit into one record. With the cursor on row
        // 5 these are rows 3 to 8, with it on row 4 they are rows 6 to 11.
        int first, last;
    } windows[] = {{"below first + 2", 5, 3, 8}, {"near the top", 4, 6, 11}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        TextSession t;
        With(t, [&](Tn5250Block& b) {
            for (int r = 3; r <= 11; ++r)
                TA(b).RowRecords[r - 1].Changed = 1;
            TextAssistSendRecord((w.cursorRow - 1) * 80, 0xE2);
            // Only rows that went into the record lose their changed mark. The others keep it, so
            // a later record can still report them.
            for (int r = 3; r <= 11; ++r)
                EXPECT_EQ(TA(b).RowRecords[r - 1].Changed, r < w.first || r > w.last ? 1 : 0) << "row " << r;
            EXPECT_EQ(b.KeyboardLocked, 0) << "0xE2 leaves the keyboard";
        });
        const std::string data = DataOf(t.sent());
        EXPECT_EQ(static_cast<uint8_t>(data[2]), 0xE2);
        // The head takes 3 bytes and the structure 12, so the first row part starts at 15, and the
        // row number is at offset 5 within it.
        EXPECT_EQ(static_cast<uint8_t>(data[15 + 5]), w.first);
    }
}

TEST(TextAssist, RenumberAfterInsertedRows) {
    // Lines 0, 1 inserted (changed), 2, 2 inserted (changed), 3, and 3 inserted, not changed.
    TextSession s(Text(3, 2, {{4, "", 0x10, 1, 1}, {5, "", 0, 2}, {6, "", 0x10, 2, 1}, {7, "", 0, 3}, {8, "", 0, 3, 1}},
                       0x08));
    s.enter();
    ASSERT_FALSE(s.sent().empty());
    With(s, [](Tn5250Block& b) {
        // Each line number grows by the count of inserted rows down to and including its own row:
        // row 4 goes from 1 to 2, row 5 from 2 to 3, row 6 from 2 to 4, row 7 from 3 to 5 and row
        // 8 from 3 to 6. Row 8 counts although it was not changed. The inserted marks are used up.
        const int lines[] = {0, 2, 3, 4, 5, 6};
        for (int r = 3; r <= 8; ++r) {
            EXPECT_EQ(TA(b).RowRecords[r - 1].LineNumber, lines[r - 3]) << "row " << r;
            EXPECT_EQ(TA(b).RowRecords[r - 1].Inserted, 0) << "row " << r;
        }
    });
    TextSession quiet(Text(3, 2, {{5, "", 0, 7, 1}}, 0x08));
    quiet.enter();
    With(quiet, [](Tn5250Block& b) {
        EXPECT_EQ(TA(b).RowRecords[4].Inserted, 1) << "no rows reported, no renumbering";
    });
}

TEST(TextAssist, ReadScreenInTextMode) {
    TextSession s(Text(3, 2, {{5, H({0x22, 0xC1, 0x10, 0x01, 0x84, 0x00, 0xC2}), 0, 5}}));
    s.feed(Tn5250Record(3, H({0x04, 0x62})));
    const std::string data = DataOf(s.sent());
    // Read Screen answers with the 1920 cells alone, without cursor or AID in front. The assertion
    // must stop the test on a short reply, as substr throws when it starts past the end.
    ASSERT_EQ(data.size(), 1920u);
    EXPECT_EQ(Hex(data.substr(160, 2)), Hex(H({0xC1, 0xC2})));
    // The attribute byte 0x22 occupies a cell and comes back, the 10 01 84 escape does not, and
    // the 0 between the letters is returned as 0.
    EXPECT_EQ(Hex(data.substr(320, 5)), Hex(H({0x22, 0xC1, 0x00, 0xC2, 0x00})));
}

// What a save must bring back.
struct TextPicture {
    std::vector<uint8_t> planes, attr, rows, descriptors, format;
    TextPendingOps pending;
    int cursor, returnCode, scaleOrigin, locked;
};
// Everything is copied out while the block is locked, and cut to the 24 by 80 screen in use. The
// display plane follows the EBCDIC plane at offset 1920 of one vector, which the counter mask
// below depends on.
TextPicture Picture(Tn5250Session& s) {
    TextPicture p{};
    With(s, [&](Tn5250Block& b) {
        const TextAssistState& t = b.TextAssist;
        p.planes.assign(b.EbcdicPlane, b.EbcdicPlane + 1920);
        p.planes.insert(p.planes.end(), b.DisplayPlane, b.DisplayPlane + 1920);
        p.attr.assign(b.TextPlane, b.TextPlane + 1920 * sizeof(TextAttrRecord));
        const uint8_t* rows = reinterpret_cast<const uint8_t*>(t.RowRecords);
        p.rows.assign(rows, rows + 24 * sizeof(TextRowRecord));
        p.descriptors.assign(t.Descriptors, t.Descriptors + TEXT_DESCRIPTOR_AREA);
        const uint8_t* f = reinterpret_cast<const uint8_t*>(&t.Format);
        p.format.assign(f, f + sizeof t.Format);
        p.pending = t.Pending;
        p.cursor = t.TextCursor;
        p.returnCode = t.ReturnCode;
        p.scaleOrigin = t.ScaleOrigin;
        p.locked = b.KeyboardLocked;
    });
    return p;
}

TEST(TextAssist, SaveScreenRoundTrip) {
    const std::string host =
        Format({0, 0x90, 0xC6, 0, 20, 1, 2, 3, 20, 4}) +
        Descriptors(H({7, 0x80, 1, 5, 1, 70, 2, 11, 0, 2, 5, 1, 30, 3, 60, 5, 75, 2}), 4) +
        Text(6, 9,
             {{1, H({0xC8, 0xC5}), 0x20},
              {4, H({0x40, 0x40, 0x40, 0x40, 0xE3, 0xC8, 0xC5, 0x24, 0xC1, 0xC2, 0x20, 0x40, 0xC3, 0x1D, 0xC4}), 0, 10,
               0, 1, 0x02},
              {5, H({0x40, 0x40, 0x40, 0x40, 0x10, 0x02, 0x82, 0xC1, 0x22, 0xC2, 0xC3, 0x00, 0x00, 0x06}), 0x04, 11, 0,
               2},
              {6, H({0x40, 0x40, 0x40, 0x40, 0x1D, 0xC5, 0x10, 0x01, 0x84, 0xC6}), 0, 11, 1, 2, 0x43},
              {22, H({0xC9}), 0x40, 0, 0, 1}},
             0x08, 0, 0xC0) +
        Sf(0x37, H({0, 0, 0, 1, 0x41})) + Pending({0, 0xC2, 0x22, 0x24, 0xC1, 0x20, 0, 5, 0, 9});
    Tn5250Session a;
    a.feed(Wsf(host));
    ASSERT_EQ(Tn5250SenseOf(a.sent()), "");
    const TextPicture before = Picture(a);
    a.feed(Tn5250Record(4, ""));
    const std::string reply = DataOf(a.sent());
    // The reply is itself a host command stream that clears the unit and then writes structures,
    // so it can be fed back unchanged as a record. It starts with the format and ends with a 0x36
    // that has no rows, which sets the cursor and unlocks the keyboard once everything else is in
    // place.
    ASSERT_EQ(Hex(reply.substr(0, 6)), Hex(H({0x04, 0x12, 0x04, 0x40, 0x04, 0xF3})));
    EXPECT_EQ(Hex(reply.substr(6, 14)), Hex(H({0, 14, 0xD9, 0x34, 0, 0x90, 0xC6, 0, 20, 1, 2, 3, 20, 4})));
    EXPECT_EQ(Hex(reply.substr(reply.size() - 12)), Hex(H({0, 12, 0xD9, 0x36, 0, 0xC0, 0, 0x08, 0, 6, 0, 9})));

    Tn5250Session b;
    b.feed(Tn5250Record(3, reply));
    ASSERT_EQ(Tn5250SenseOf(b.sent()), "");
    const TextPicture after = Picture(b);
    // The counter follows the counter base, which the reply's first 0x36 sets before its
    // unlock draws the status rows: it may show what the first screen never drew.
    auto withoutCounter = [](std::vector<uint8_t> planes) {
        // Cells 75 to 78, columns 76 to 79 of row 1, are zeroed in both planes. The vector is
        // passed by value, so the pictures themselves stay as they were.
        for (int plane = 0; plane < 2; ++plane)
            memset(planes.data() + plane * 1920 + 75, 0, 4);
        return planes;
    };
    EXPECT_TRUE(withoutCounter(after.planes) == withoutCounter(before.planes));
    // The loop steps by the record's size but compares and counts in units of 5 bytes. If the
    // record grew, its added bytes would go unchecked and the reported position would be off.
    for (size_t i = 0; i < before.attr.size(); i += sizeof(TextAttrRecord))
        ASSERT_EQ(Hex(std::string(after.attr.begin() + i, after.attr.begin() + i + 5)),
                  Hex(std::string(before.attr.begin() + i, before.attr.begin() + i + 5)))
            << "position " << i / 5;
    EXPECT_TRUE(after.rows == before.rows);
    EXPECT_TRUE(after.descriptors == before.descriptors);
    EXPECT_TRUE(after.format == before.format);
    EXPECT_EQ(after.cursor, before.cursor);
    EXPECT_EQ(after.returnCode, 0x41);
    EXPECT_EQ(after.scaleOrigin, 4);
    EXPECT_EQ(after.locked, 0);
    // The pending operations come back as the reply codes them: op5 always, op4 never, and a
    // mark under way as a pending mark.
    EXPECT_EQ(memcmp(after.pending.MarkSaved, before.pending.MarkSaved, 3), 0);
    // 509 is row 5, column 9, the mark sent in the 0x33.
    EXPECT_EQ(after.pending.MarkRow * 100 + after.pending.MarkColumn, 509);
    // The tens digit is operation 4 and the ones digit operation 5, so 10 before and 1 after shows
    // the first lost and the second gained.
    EXPECT_EQ(before.pending.Op[4] * 10 + before.pending.Op[5], 10);
    EXPECT_EQ(after.pending.Op[4] * 10 + after.pending.Op[5], 1);
    EXPECT_EQ(after.pending.MarkPending, 1);
    With(b, [](Tn5250Block& blk) {
        EXPECT_EQ(TA(blk).Mode.LocateMode + TA(blk).Mode.MarkFn5 + TA(blk).Mode.InsertMode, 3);
    });
}

TEST(TextAssist, LeavingTextMode) {
    const struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"Clear Unit", H({0x04, 0x40})},
        {"Clear Unit Alternate", H({0x04, 0x20, 0x00})},
        {"Clear Format Table", H({0x04, 0x50})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A return code other than the reset value 0x06 is planted first; if leaving text mode
        // reset the text state, the 0x41 expected below would be gone.
        TextSession s(Sf(0x37, H({0, 0, 0, 1, 0x41})));
        s.feed(Tn5250Record(3, c.command));
        With(s, [](Tn5250Block& b) {
            EXPECT_EQ(TextAssistIsActive(), 0);
            EXPECT_EQ(b.TextMode, 0);
            EXPECT_EQ(TA(b).ReturnCode, 0x41) << "no text-assist reset";
            // The product is compared with the block's own cell count instead of 1920, because the
            // commands in the table include one that selects the alternate size.
            EXPECT_EQ(TA(b).Rows * TA(b).Columns, b.Cells);
        });
        // In text mode this 7-byte 0x37 is accepted, so its refusal shows that the host side has
        // left the mode too, not just the flags.
        s.feed(Wsf(Sf(0x37, H({0, 0, 0}))));
        EXPECT_EQ(Tn5250SenseOf(s.sent()), "1005011c");
    }
}
}  // namespace
