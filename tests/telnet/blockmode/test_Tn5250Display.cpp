// Write To Display: orders (and the control characters, Roll and Write Error Code around
// them) against what they leave in the planes, the format table and the cursor, and the
// sense code a faulty one sends back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/telnet/support/Tn5250Dump.h"
#include "tests/telnet/support/Tn5250Session.h"

namespace {
constexpr auto H = Tn5250Bytes;
// The two control characters default to 0, which asks for no action and leaves the keyboard
// locked; a case about them passes its own.
std::string Wtd(const std::string& orders, int cc1 = 0, int cc2 = 0) { return H({0x04, 0x11, cc1, cc2}) + orders; }
std::string Sba(int row, int column) { return H({0x11, row, column}); }
// An input field (FFW first byte, second 0) of length at the position.
std::string Sf(int ffw, int length, int attribute = 0x20) {
    // The length is sent high byte first and counts data cells only. The attribute goes to the
    // current address, so the field itself starts one cell later.
    return H({0x1D, ffw, 0x00, attribute, length >> 8, length & 0xFF});
}

// What the commands left: the facts, "sense" (the code sent back, "" none) and "problem".
Tn5250FactMap RunCommands(const std::string& commands) {
    // No clear is sent first: a new session already has a blank 24 x 80 screen. Tests that need a
    // known start put kClear in front of their commands.
    Tn5250Session s;
    // Drops what opening the session sent, so that "sense" can only come from the commands below.
    s.sent();
    s.feed(Tn5250Record(3, commands));
    const std::string sent = s.sent();
    Tn5250Entry entry(FakeWindow(0), 0);
    Tn5250FactMap facts = Tn5250Facts(*entry.Block());
    facts["problem"] = Tn5250BlockProblem(*entry.Block());
    facts["sense"] = Tn5250SenseOf(sent);
    return facts;
}

// Row numbers in fact names count from 0 although the orders count from 1, so data sent to row 2
// is expected under "ebcdic1".
struct Case {
    const char* name;
    std::string commands;
    std::map<std::string, std::string> expected;   // "" expects the fact absent (nothing on that row)
};

// Runs each case in a fresh session, so no case depends on the order of the table. A refused
// command must still leave a block without inconsistencies.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tn5250FactMap facts = RunCommands(c.commands);
        EXPECT_EQ(facts["problem"], "");
        for (const auto& e : c.expected) {
            EXPECT_EQ(facts[e.first], e.second) << e.first;
        }
    }
}

const std::string kClear = H({0x04, 0x40});

// The field limits follow from the cell numbers. Row 2, column 20 is cell 99, so a field of 5 is
// 100-105, end exclusive, with its trailing attribute in 105. Row 24, column 76 is cell 1915:
// length 4 ends at 1920, the screen's size, with no cell left for a trailing attribute, and length
// 5 is refused.
TEST(Tn5250Display, Orders) {
    // Three letters for the Erase to Address cases to act on. The stated address is erased too:
    // from column 1 to column 2 only the "C" remains.
    const std::string abc = Sba(1, 1) + H({0xC1, 0xC2, 0xC3});
    // Repeat to Address also includes its target, so from column 2 to column 4 it fills cells 1-3
    // and leaves the write address at 4. An order that is refused or cut short must write nothing
    // and add no field, while a set address outside the screen is skipped and data goes on at the
    // old one. A field may carry nine control words; the tenth is refused.
    Check({
        {"SOH length 0", Wtd(H({0x01, 0x00})), {{"sense", "10050121"}}},
        {"SOH length 1: the error row defaults to the last", Wtd(H({0x01, 0x01, 0x00})),
         {{"sense", ""}, {"soh", "00000018000000"}}},
        {"SOH length 7", Wtd(H({0x01, 0x07, 0x00, 0x00, 0x03, 0x05, 0x00, 0x00, 0x01})),
         {{"sense", ""}, {"soh", "00000305000001"}}},
        {"SOH length 8", Wtd(H({0x01, 0x08, 0, 0, 0, 0, 0, 0, 0, 0})), {{"sense", "10050121"}}},
        {"SF at 100 length 5", Wtd(Sba(2, 20) + Sf(0x40, 5)),
         {{"sense", ""}, {"fields", "100-105 f0040 a20 s3"}, {"ebcdic1", "19-19:20 25-25:20"},
          {"owner1", "20-24:0"}, {"write", "100"}}},
        {"SF at the screen end: no trailing attribute", Wtd(Sba(24, 76) + Sf(0x40, 4)),
         {{"sense", ""}, {"fields", "1916-1920 f0040 a20 s3"}, {"ebcdic23", "75-75:20"}, {"owner23", "76-79:0"}}},
        {"SF past the screen", Wtd(Sba(24, 76) + Sf(0x40, 5)), {{"sense", "10050128"}, {"count", "0"}}},
        {"SF length 0", Wtd(Sba(2, 1) + Sf(0x40, 0)), {{"sense", "10050125"}, {"count", "0"}}},
        {"SF cut after its FFW", Wtd(Sba(2, 1) + H({0x1D, 0x40, 0x00, 0x20})), {{"sense", "10050121"}}},
        {"an FCW past the data", Wtd(Sba(2, 1) + H({0x1D, 0x40, 0x00, 0x80})), {{"sense", "10050121"}}},
        {"a tenth FCW", Wtd(Sba(2, 1) + H({0x1D, 0x40, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80,
                                           0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x20,
                                           0x00, 0x05})),
         {{"sense", "10050129"}, {"count", "0"}}},
        {"RA to the address writes one", Wtd(Sba(1, 1) + H({0x02, 0x01, 0x01, 0xC1})),
         {{"sense", ""}, {"ebcdic0", "0-0:c1"}, {"row0", "A"}, {"write", "1"}}},
        {"RA on to a later address", Wtd(Sba(1, 2) + H({0x02, 0x01, 0x04, 0xC1})),
         {{"sense", ""}, {"ebcdic0", "1-3:c1"}, {"write", "4"}}},
        {"RA before the address", Wtd(Sba(1, 5) + H({0x02, 0x01, 0x01, 0xC1})),
         {{"sense", "10030105"}, {"ebcdic0", ""}}},
        {"EA length 0", Wtd(abc + Sba(1, 1) + H({0x03, 0x01, 0x02, 0x00})), {{"sense", "10050121"}}},
        {"EA length 1: no type, nothing erased", Wtd(abc + Sba(1, 1) + H({0x03, 0x01, 0x02, 0x01})),
         {{"sense", ""}, {"ebcdic0", "0-0:c1 1-1:c2 2-2:c3"}}},
        {"EA length 2 erases to the address", Wtd(abc + Sba(1, 1) + H({0x03, 0x01, 0x02, 0x02, 0x00})),
         {{"sense", ""}, {"ebcdic0", "2-2:c3"}, {"row0", "  C"}, {"write", "2"}}},
        {"TD within the screen: kept, not shown", Wtd(Sba(1, 1) + H({0x10, 0x00, 0x02, 0xC1, 0xC2})),
         {{"sense", ""}, {"ebcdic0", "0-0:c1 1-1:c2"}, {"row0", ""}, {"write", "2"}}},
        {"TD past the screen", Wtd(Sba(24, 80) + H({0x10, 0x00, 0x02, 0xC1, 0xC2})),
         {{"sense", "1005012a"}, {"ebcdic23", ""}}},
        {"TD cut by the record end", Wtd(Sba(1, 1) + H({0x10, 0x00, 0x05, 0xC1})), {{"sense", "10050121"}}},
        {"SBA past the screen is ignored", Wtd(Sba(1, 3) + Sba(25, 1) + H({0xC1})),
         {{"sense", ""}, {"ebcdic0", "2-2:c1"}}},
        {"SBA cut by the record end", Wtd(H({0x11, 0x01})), {{"sense", "10050121"}}},
        {"data over an attribute takes the attribute before",
         Wtd(Sba(1, 5) + H({0x22}) + Sba(1, 10) + H({0x21}) + Sba(1, 10) + H({0xC1})),
         {{"sense", ""}, {"attr0", "5-79:22"}, {"ebcdic0", "4-4:22 9-9:c1"}}},
        {"WSF length 4 in a WTD's structured field", Wtd(H({0x15, 0x00, 0x03, 0xD9, 0x50})),
         {{"sense", "10050110"}}},
    });
}

// CC2 bit 0x08 unlocks the keyboard and sends the cursor home. Home is the Insert Cursor address,
// here row 2, column 2, cell 81, or else the first input field. Adding 0x40 leaves the cursor
// where it is but still stores the new home. Move Cursor, to cell 162, works in each of these
// states, even with the keyboard locked.
TEST(Tn5250Display, CursorFromInsertCursorAndMoveCursor) {
    const std::string field = Sba(3, 10) + Sf(0x40, 5);   // input field at 170
    Check({
        {"IC, CC2 0x08: home at the IC", Wtd(field + H({0x13, 0x02, 0x02}), 0, 0x08),
         {{"cursor", "81"}, {"home", "81"}, {"locked", "0"}}},
        {"IC, CC2 0x48: the cursor stays", Wtd(field + H({0x13, 0x02, 0x02}), 0, 0x48),
         {{"cursor", "0"}, {"home", "81"}, {"locked", "0"}}},
        {"no IC, CC2 0x08: the first input field", Wtd(field, 0, 0x08), {{"cursor", "170"}, {"home", "170"}}},
        {"MC, CC2 0x08", Wtd(field + H({0x14, 0x03, 0x03}), 0, 0x08), {{"cursor", "162"}}},
        {"MC, CC2 0x48", Wtd(field + H({0x14, 0x03, 0x03}), 0, 0x48), {{"cursor", "162"}}},
        {"MC while locked", Wtd(field + H({0x14, 0x03, 0x03})), {{"cursor", "162"}, {"locked", "1"}}},
        {"IC past the screen", Wtd(field + H({0x13, 0x19, 0x01}), 0, 0x08), {{"cursor", "0"}}},
        {"message light on, then off", Wtd("", 0, 0x01), {{"message", "1"}}},
        {"message light off", Wtd("", 0, 0x02), {{"message", "0"}}},
    });
}

// CC1's actions on a modified field "AB" (bytes 81-83) and an unmodified one "CD" (91-93).
TEST(Tn5250Display, ControlCharacter1) {
    // 0x48 is the input field's 0x40 plus the modified bit 0x08. After a field is started the
    // write address is its first cell, so the letters need no address of their own. Both fields
    // keep an empty third cell.
    const std::string screen = kClear + Wtd(Sba(2, 1) + Sf(0x48, 3) + H({0xC1, 0xC2}) + Sba(2, 11) + Sf(0x40, 3) +
                                            H({0xC3, 0xC4}));
    // Actions 0 and 1 change nothing, 2, 3 and 7 only reset the modified bit, 4 and 6 also empty
    // the modified field, and 5 empties both. Field attributes survive them all.
    struct {
        int action;
        const char* fields;   // the two FFWs
        const char* data;     // row 1's EBCDIC runs
    } rows[] = {
        {0, "0048|0040", "0-0:20 1-1:c1 2-2:c2 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
        {1, "0048|0040", "0-0:20 1-1:c1 2-2:c2 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
        {2, "0040|0040", "0-0:20 1-1:c1 2-2:c2 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
        {3, "0040|0040", "0-0:20 1-1:c1 2-2:c2 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
        {4, "0040|0040", "0-0:20 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
        {5, "0040|0040", "0-0:20 4-4:20 10-10:20 14-14:20"},
        {6, "0040|0040", "0-0:20 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
        {7, "0040|0040", "0-0:20 1-1:c1 2-2:c2 4-4:20 10-10:20 11-11:c3 12-12:c4 14-14:20"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        // The action is the top three bits of CC1: action 5 is sent as 0xA0.
        Tn5250FactMap facts = RunCommands(screen + Wtd("", row.action << 5));
        EXPECT_EQ(facts["sense"], "");
        const std::string fields = facts["fields"];
        std::string ffws;
        // Takes the four hex digits after each " f" in the fact, so "81-84 f0048 a20 s3"
        // contributes "0048"; the start, end and attribute of a field do not matter here.
        for (size_t at = fields.find(" f"); at != std::string::npos; at = fields.find(" f", at + 1))
            ffws += (ffws.empty() ? "" : "|") + fields.substr(at + 2, 4);
        EXPECT_EQ(ffws, row.fields);
        EXPECT_EQ(facts["ebcdic1"], row.data);
    }
}

TEST(Tn5250Display, RollAndItsRefusals) {
    // One letter in each of rows 2 to 4, so the expectations show which row went where.
    const std::string rows = kClear + Wtd(Sba(2, 1) + H({0xC1}) + Sba(3, 1) + H({0xC2}) + Sba(4, 1) + H({0xC3}));
    // The high bit of `lines` selects down and the rest is the count: 0x81 is down one.
    auto roll = [](int lines, int top, int bottom) { return H({0x04, 0x23, lines, top, bottom}); };
    // Rows that scroll out of the range are lost, and the vacated row is filled with 0x40, unlike
    // the zero cells of a cleared screen. Top must be at least 1 and above the bottom, the bottom
    // within 24 rows, and 3 lines are too many for rows 2-4.
    Check({
        {"up one in rows 2-4", rows + roll(0x01, 2, 4),
         {{"sense", ""}, {"ebcdic1", "0-0:c2"}, {"ebcdic2", "0-0:c3"}, {"ebcdic3", "0-79:40"}}},
        {"down one in rows 2-4", rows + roll(0x81, 2, 4),
         {{"sense", ""}, {"ebcdic1", "0-79:40"}, {"ebcdic2", "0-0:c1"}, {"ebcdic3", "0-0:c2"}}},
        {"top 0", rows + roll(0x01, 0, 4), {{"sense", "10030105"}, {"ebcdic1", "0-0:c1"}}},
        {"bottom past the rows", rows + roll(0x01, 2, 25), {{"sense", "10030105"}}},
        {"top at the bottom", rows + roll(0x01, 4, 4), {{"sense", "10030105"}}},
        {"more lines than the rows", rows + roll(0x03, 2, 4), {{"sense", "10030105"}}},
    });
}

// Write Error Code To Window's columns are clamped to the screen's.
TEST(Tn5250Display, WriteErrorCode) {
    // The window form carries a first and last column, counted from 1. 0x4F, 0xFF starts in column
    // 78 counted from 0 and is held to column 79, so two of the three characters are written and
    // the third is dropped instead of wrapping to another row.
    Check({
        {"to the error row", kClear + H({0x04, 0x21, 0xC5, 0xD9}), {{"sense", ""}, {"ebcdic23", "0-0:c5 1-1:d9"}}},
        {"to a window from column 0", kClear + H({0x04, 0x22, 0x00, 0x05, 0xC5}),
         {{"sense", ""}, {"ebcdic23", "0-0:c5"}}},
        {"to a window to column 255", kClear + H({0x04, 0x22, 0x4F, 0xFF, 0xC5, 0xC6, 0xC7}),
         {{"sense", ""}, {"ebcdic23", "78-78:c5 79-79:c6"}}},
        {"past the window's last column", kClear + H({0x04, 0x22, 0x01, 0x02, 0xC5, 0xC6, 0xC7}),
         {{"sense", ""}, {"ebcdic23", "0-0:c5 1-1:c6"}}},
    });
}
}  // namespace
