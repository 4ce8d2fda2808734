// Windows, scroll bars and selection fields from Write To Display structured fields: what
// each structure leaves in the planes, the construct list and the format table, the sense
// code a refused one sends, and that no drawing reaches past the screen's planes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/telnet/support/Tn5250Dump.h"
#include "tests/telnet/support/Tn5250Session.h"

namespace {
constexpr auto H = Tn5250Bytes;
// Fills each plane from the current screen's end up to and including index TN5250_MAX_CELLS; Run
// then counts the EBCDIC and display cells that no longer hold it. A case must not draw this byte
// itself, or an overrun would go uncounted.
constexpr uint8_t kSentinel = 0xA5;
std::string Wtd(const std::string& orders) { return H({0x04, 0x11, 0x00, 0x00}) + orders; }
// Row and column count from 1, while the fact names and cell numbers in the expectations count
// from 0: Sba(5, 9) addresses cell 4 * 80 + 8 = 328, and its text is looked up as "row4".
std::string Sba(int row, int column) { return H({0x11, row, column}); }
// A class 0xD9 structure, from its type on; `rest` is byte 5 onwards.
std::string Structure(int type, int flags, const std::string& rest) {
    // The length covers its own two bytes, the class, the type and the flags, 5 in all, plus
    // `rest`, but not the order byte 0x15 in front. Structure(0x5B, 0, H({0})) has length 6 and
    // goes out as 15 00 06 D9 5B 00 00.
    const size_t n = 5 + rest.size();
    return H({0x15, static_cast<int>(n >> 8), static_cast<int>(n & 0xFF), 0xD9, type, flags}) + rest;
}
// Depth and width land in bytes 7 and 8, so a window without minor structures has length 9. Both
// describe the inside alone: the border needs two more rows and four more columns.
std::string Window(int depth, int width, int flags = 0, const std::string& minors = "") {
    return Structure(0x51, flags, H({0, 0, depth, width}) + minors);
}
// A title minor structure: its attribute (0 none) and EBCDIC text.
std::string Title(const std::string& text, int attribute = 0) {
    // The first byte is the minor structure's own length with its 6 header bytes counted, so a
    // two-letter title starts with 8. Being one byte, it limits the text to 249 characters.
    return H({static_cast<int>(6 + text.size()), 0x10, 0, 0, attribute, 0}) + text;
}
// Total goes to bytes 8 and 9, slider to 12 and 13, both high byte first, and length to byte 14.
// The defaults are values that are accepted, so a refused case fails for the argument it changes.
std::string Bar(bool horizontal, int length, int total = 10, int slider = 0, int flags = 0) {
    return Structure(0x53, flags | (horizontal ? 0x80 : 0),
                     H({0, 0, 0, total >> 8, total & 0xFF, 0, 0, slider >> 8, slider & 0xFF, length}));
}
// A selection field: flags, byte 5, bytes 14 and 15, then its minor structures from byte 20
// (or the structure's tail).
std::string Selection(int flags, int byte5, int b14, int b15, const std::string& tail) {
    return Structure(0x50, flags, H({byte5, 0, 0, 0, 0, 0, 0, 0, 0, b14, b15, 0, 0, 0, 0}) + tail);
}
const std::string kAlternate = H({0x04, 0x20, 0x00});
const std::string kClear = H({0x04, 0x40});
// EBCDIC "A" to "J".
const std::string kAbc = H({0xC1, 0xC2, 0xC3});
// The last letter is 0xD1 because EBCDIC leaves a gap between I (0xC9) and J.
const std::string kLetters = H({0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xD1});

// The case's commands after a clear to the given size, the planes past the screen filled
// with a sentinel first and checked after: the facts, "sense" and "problem".
Tn5250FactMap Run(const std::string& commands, bool alternate = false) {
    // Each case gets a session of its own. The clear goes in a separate record because it decides
    // the screen size, and the sentinel can be placed only once that size is known.
    Tn5250Session s;
    s.feed(Tn5250Record(3, alternate ? kAlternate : kClear));
    int cells;
    {
        // The entry ends with this scope, so no pointer into the block is held while the next
        // record is fed; only the cell count is carried out.
        Tn5250Entry entry(FakeWindow(0), 0);
        Tn5250Block& b = *entry.Block();
        cells = b.Cells;
        // The bound is inclusive, so the planes must have TN5250_MAX_CELLS + 1 elements.
        for (int p = cells; p <= TN5250_MAX_CELLS; ++p)
            b.EbcdicPlane[p] = b.DisplayPlane[p] = b.AttributePlane[p] = kSentinel;
    }
    // The result is dropped on purpose: it takes away what was sent up to here, so that the sense
    // code read below belongs to the case's commands.
    s.sent();
    s.feed(Tn5250Record(3, commands));
    const std::string sent = s.sent();
    Tn5250Entry entry(FakeWindow(0), 0);
    const Tn5250Block& b = *entry.Block();
    Tn5250FactMap facts = Tn5250Facts(b);
    facts["problem"] = Tn5250BlockProblem(b);
    // A cell overwritten in both planes adds 2; Check only asks for zero.
    int spoilt = 0;
    for (int p = cells; p <= TN5250_MAX_CELLS; ++p)
        spoilt += (b.EbcdicPlane[p] != kSentinel) + (b.DisplayPlane[p] != kSentinel);
    facts["spoilt"] = std::to_string(spoilt);
    facts["sense"] = Tn5250SenseOf(sent);
    return facts;
}

// One row of a table. `alternate` comes last with a default, so that only the 27 x 132 cases have
// to name it.
struct Case {
    const char* name;
    std::string commands;
    std::map<std::string, std::string> expected;   // "" expects the fact absent
    bool alternate = false;
};

// A failed expectation does not stop the loop, and the trace names the case it belongs to. Block
// consistency and the untouched sentinel are demanded of refused structures as well as accepted
// ones.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tn5250FactMap facts = Run(c.commands, c.alternate);
        EXPECT_EQ(facts["problem"], "");
        EXPECT_EQ(facts["spoilt"], "0");
        // Only the facts a case lists are compared. Looking up a missing one yields an empty
        // string, which is how "" comes to mean absent.
        for (const auto& e : c.expected) {
            EXPECT_EQ(facts[e.first], e.second) << e.first;
        }
    }
}

std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The cases come in pairs around a limit. With 80 columns and length 10, a horizontal bar fits at
// column 70 and not at 71; a vertical one fits at column 77 and not at 78. On 24 rows a vertical
// bar of 3 may start at row 21, ending on row 23, but not at row 22.
TEST(Tn5250Constructs, ScrollBars) {
    // The addressed cell, 328, takes an attribute; the ten characters follow in 329-338, columns
    // 9-18, and a closing attribute in column 19. The format entry begins at the first character
    // and ends 80 cells later, at 409; a vertical bar's entry is empty, as in 85-85.
    const std::string bar10 = Sba(5, 9) + Bar(true, 10);
    // The sense codes tell the refusals apart: ending 0110 for a wrong structure length, 0112 for
    // a value out of range or a bar that does not fit, 0121 for data that stops before the stated
    // length. The second definition at one position replaces the first, and its flag 0x01 adds
    // 0x0008 to the field's flags.
    Check({
        {"horizontal, length 10 at row 5 column 9", Wtd(bar10),
         {{"sense", ""}, {"row4", Spaces(9) + "<-------->"}, {"fields", "329-409 f0001 a20 s3"},
          {"constructs", "5,10 k1 e0 t10 p0"}, {"ebcdic4", "8-8:20 9-9:4c 10-17:60 18-18:6e 19-19:20"}}},
        {"vertical, length 3", Wtd(Sba(2, 5) + Bar(false, 3)),
         {{"sense", ""}, {"row1", Spaces(5) + "A"}, {"row2", Spaces(5) + ":"}, {"row3", Spaces(5) + "V"},
          {"ebcdic1", "4-4:20 5-5:c1"}, {"ebcdic2", "4-4:20 5-5:7a 6-6:20"}, {"fields", "85-85 f0001 a20 s3"}}},
        {"horizontal, length 2", Wtd(Sba(1, 1) + Bar(true, 2)), {{"sense", ""}, {"row0", " <>"}}},
        {"length 1", Wtd(Sba(1, 1) + Bar(true, 1)), {{"sense", "10050112"}, {"row0", ""}, {"count", "0"}}},
        {"length 0", Wtd(Sba(2, 1) + Bar(false, 0)), {{"sense", "10050112"}, {"row1", ""}}},
        {"vertical length 1", Wtd(Sba(2, 1) + Bar(false, 1)), {{"sense", "10050112"}, {"row1", ""}}},
        {"total 2", Wtd(Sba(1, 1) + Bar(true, 5, 2, 0)), {{"sense", "10050112"}, {"constructs", ""}}},
        {"slider at the total", Wtd(Sba(1, 1) + Bar(true, 5, 5, 5)), {{"sense", "10050112"}, {"constructs", ""}}},
        {"horizontal too near the bottom", Wtd(Sba(22, 1) + Bar(true, 4)), {{"sense", "10050112"}, {"row21", ""}}},
        {"horizontal at the row end: its closing attribute is not drawn", Wtd(Sba(21, 70) + Bar(true, 10)),
         {{"sense", ""}, {"row20", Spaces(70) + "<-------->"}, {"ebcdic21", ""}}},
        {"horizontal past the row end", Wtd(Sba(21, 71) + Bar(true, 10)), {{"sense", "10050112"}, {"row20", ""}}},
        {"vertical at the last rows and columns", Wtd(Sba(21, 77) + Bar(false, 3)),
         {{"sense", ""}, {"row20", Spaces(77) + "A"}, {"row22", Spaces(77) + "V"}, {"ebcdic22", "76-76:20 77-77:e5 78-78:20"}}},
        {"vertical past the bottom", Wtd(Sba(22, 1) + Bar(false, 3)), {{"sense", "10050112"}}},
        {"vertical past the right edge", Wtd(Sba(5, 78) + Bar(false, 3)), {{"sense", "10050112"}}},
        {"vertical on 27 x 132 at the last rows and columns", Wtd(Sba(24, 129) + Bar(false, 3)),
         {{"sense", ""}, {"row25", Spaces(129) + "V"}, {"ebcdic25", "128-128:20 129-129:e5 130-130:20"}}, true},
        {"defined twice: one construct, one entry", Wtd(bar10 + Sba(5, 9) + Bar(true, 10, 20, 3, 0x01)),
         {{"sense", ""}, {"fields", "329-409 f0009 a20 s3"}, {"constructs", "5,10 k1 e0 t20 p3"}}},
        {"removed: characters stay, the field empty and bypass",
         Wtd(bar10 + Sba(5, 9) + Structure(0x5B, 0, H({0}))),
         {{"sense", ""}, {"row4", Spaces(9) + "<-------->"}, {"fields", "329-329 f0021 a20 s3"},
          {"constructs", ""}, {"constructCount", "0"}}},
        {"removing what is not there", Wtd(Sba(5, 9) + Structure(0x5B, 0, H({0}))),
         {{"sense", ""}, {"fields", ""}}},
        {"a removal too short", Wtd(bar10 + Sba(5, 9) + Structure(0x5B, 0, "")),
         {{"sense", "10050110"}, {"constructCount", "1"}}},
        {"a bar cut short by the record end", Wtd(Sba(5, 9) + Bar(true, 10).substr(0, 12)), {{"sense", "10050121"}}},
    });
}

// Two limits meet here: 128 constructs and 500 format table entries. Since a bar uses one of each,
// either limit refuses it, and a refusal must leave no construct, entry or drawing of that bar.
TEST(Tn5250Constructs, TheLimits) {
    // 128 vertical bars at rising positions, then the 129th.
    std::string bars;
    // Thirty bars to a row, two columns apart, so that one bar's closing attribute is the next
    // one's opening attribute. The last, n = 128, is at row 5, column 17. Positions must rise,
    // since a bar in front of an existing field is refused with 10050126.
    for (int n = 0; n < 129; ++n)
        bars += Sba(1 + n / 30, 1 + 2 * (n % 30)) + Bar(false, 2);
    std::string fields;
    // Each field takes three cells: its attribute, one data cell and the trailing attribute. Field
    // 499 starts at cell 1497, row 19, column 58, which leaves row 22 free for the bar that finds
    // the table full.
    for (int n = 0; n < 500; ++n)
        fields += Sba(1 + n * 3 / 80, 1 + n * 3 % 80) + H({0x1D, 0x40, 0x00, 0x20, 0x00, 0x01});
    Check({
        {"the 129th construct", Wtd(bars), {{"sense", "10050129"}, {"constructCount", "128"}, {"count", "128"}}},
        {"the 501st field", Wtd(fields + Sba(22, 1) + Bar(false, 2)),
         {{"sense", "10050129"}, {"constructCount", "0"}, {"count", "500"}, {"row21", ""}}},
        {"a bar before a field", Wtd(Sba(10, 1) + H({0x1D, 0x40, 0x00, 0x20, 0x00, 0x01}) + Sba(2, 1) + Bar(false, 2)),
         {{"sense", "10050126"}, {"constructCount", "0"}, {"row1", ""}}},
    });
}

// At column 10 with width 5, the border spans the 9 columns 10-18. Attributes stand in columns 9,
// 11, 17 and 19, which leaves 12-16 as the inside. Depth 2 draws four rows, the top and bottom
// border included.
TEST(Tn5250Constructs, Windows) {
    const std::string at = Sba(3, 10);
    // A title is centred in the width + 4 border columns, the odd one going to the right: "AB" in
    // 9 leaves (9 - 2) / 2 = 3 dots before it and 4 after. An attribute adds a cell on either side
    // of the text. A long title is cut to width + 2, here 7 letters, so the corners stay.
    Check({
        {"depth 2, width 5, titled", Wtd(at + Window(2, 5, 0, Title(H({0xC1, 0xC2})))),
         {{"sense", ""}, {"row2", Spaces(10) + "...AB...."}, {"row3", Spaces(10) + ":       :"},
          {"row4", Spaces(10) + ":       :"}, {"row5", Spaces(10) + ":.......:"},
          {"ebcdic3", "9-9:3a 10-10:7a 11-11:20 17-17:3a 18-18:7a 19-19:20"}, {"fields", ""}}},
        {"a title with its attribute", Wtd(at + Window(1, 5, 0, Title(kAbc, 0x22))),
         {{"sense", ""}, {"row2", Spaces(10) + ".. ABC .."}, {"ebcdic2", "9-9:3a 10-11:4b 12-12:22 13-13:c1 14-14:c2 "
                                                                      "15-15:c3 16-16:3a 17-18:4b 19-19:20"}}},
        {"a title too long", Wtd(at + Window(1, 5, 0, Title(kLetters))),
         {{"sense", ""}, {"row2", Spaces(10) + ".ABCDEFG."}}},
        {"two titles: the last", Wtd(at + Window(1, 5, 0, Title(kLetters) + Title(H({0xC9})))),
         {{"sense", ""}, {"row2", Spaces(10) + "....I...."}}},
        {"titles ignored with flag 0x40", Wtd(at + Window(1, 5, 0x40, Title(kAbc))),
         {{"sense", ""}, {"row2", Spaces(10) + "........."}}},
        {"a minor structure of length 0 ends the walk", Wtd(at + Window(1, 5, 0, H({0}) + Title(kAbc)) + Sba(1, 1) + H({0xC1})),
         {{"sense", ""}, {"row2", Spaces(10) + "........."}, {"row0", "A"}}},
        {"the former attribute closes each row", Wtd(Sba(3, 1) + H({0x22}) + at + Window(1, 2)),
         {{"sense", ""}, {"ebcdic2", "0-0:22 9-9:3a 10-15:4b 16-16:22"}}},
        {"width 0", Wtd(at + Window(1, 0)), {{"sense", "10050112"}, {"row2", ""}}},
        {"depth 0", Wtd(at + Window(0, 5)), {{"sense", "10050112"}, {"row2", ""}}},
        {"too short", Wtd(at + Structure(0x51, 0, H({0, 0, 1}))), {{"sense", "10050110"}}},
        {"too wide", Wtd(Sba(3, 75) + Window(1, 5)), {{"sense", "10050112"}}},
        {"too deep", Wtd(Sba(23, 1) + Window(2, 5)), {{"sense", "10050112"}}},
        {"at the right and bottom edges: nothing past the row or the screen", Wtd(Sba(23, 75) + Window(1, 1)),
         {{"sense", ""}, {"row22", Spaces(75) + "....."}, {"row23", Spaces(75) + ":   :"},
          {"ebcdic23", "74-74:3a 75-75:7a 76-76:20 78-78:3a 79-79:7a"}}},
        {"27 x 132 at its last rows and columns", Wtd(Sba(26, 127) + Window(1, 1)),
         {{"sense", ""}, {"row25", Spaces(127) + "....."}, {"row26", Spaces(127) + ":   :"}}, true},
        {"at row 1, column 1", Wtd(Sba(1, 1) + Window(1, 1)),
         {{"sense", ""}, {"row0", " ....."}, {"ebcdic0", "0-0:3a 1-5:4b 6-6:20"}}},
        {"Remove Window finds nothing", Wtd(at + Window(1, 5) + at + Structure(0x59, 0, H({0, 0}))),
         {{"sense", ""}, {"row2", Spaces(10) + "........."}}},
        {"Remove All is only checked", Wtd(at + Window(1, 5) + Structure(0x5F, 0, H({0, 0}))),
         {{"sense", ""}, {"row2", Spaces(10) + "........."}}},
        {"Remove All too short", Wtd(Structure(0x5F, 0, H({0}))), {{"sense", "10050110"}}},
    });
}

// Selection fields are checked and consumed but draw nothing. The byte 0xC1 behind a structure is
// the probe: an "A" at row 0, column 0 proves that reading went on right after the structure and
// that the write address had not moved.
TEST(Tn5250Constructs, SelectionFieldsAndTheCursorStructure) {
    // Two minor structures, of lengths 3 and 4, each length counting its own byte.
    const std::string minors = H({3, 1, 2, 4, 1, 2, 3});
    // Without flag 0x40 bytes 14 and 15 are multiplied: 5 x 51 = 255 passes, 16 x 16 = 256 and a
    // zero are refused. 0xFF x 2 passes because the byte is read as -1; read as 255 it would give
    // 510. With the flag, length 25 passes and 24 does not. The cursor structure must have length
    // 6 exactly.
    Check({
        {"flag 0x40 with minor structures: consumed, nothing shown",
         Wtd(Sba(1, 1) + Selection(0x40, 0, 0, 0, minors) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}, {"fields", ""}, {"constructs", ""}}},
        {"a minor length of 0", Wtd(Sba(1, 1) + Selection(0x40, 0, 0, 0, H({0, 5, 5, 0, 0})) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}}},
        {"a minor length of 0x80", Wtd(Sba(1, 1) + Selection(0x40, 0, 0, 0, H({0x80, 5, 5, 0, 0})) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}}},
        {"a minor overshooting the end", Wtd(Sba(1, 1) + Selection(0x40, 0, 0, 0, H({0x30, 1, 0, 0, 0})) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}}},
        {"byte 5 bit 0x80 in a short structure", Wtd(Sba(1, 1) + Selection(0x40, 0x80, 0, 0, minors) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}}},
        {"without 0x40: 5 x 51", Wtd(Sba(1, 1) + Selection(0, 0, 5, 51, minors) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}}},
        {"without 0x40: 16 x 16", Wtd(Selection(0, 0, 16, 16, minors)), {{"sense", "10050112"}}},
        {"without 0x40: a zero", Wtd(Selection(0, 0, 0, 5, minors)), {{"sense", "10050112"}}},
        {"without 0x40: signed -1 x 2", Wtd(Sba(1, 1) + Selection(0, 0, 0xFF, 2, minors) + H({0xC1})),
         {{"sense", ""}, {"row0", "A"}}},
        {"length 24", Wtd(Structure(0x50, 0x40, std::string(19, '\0'))), {{"sense", "10050110"}}},
        {"removing a selection field finds none", Wtd(Structure(0x58, 0, H({0}))), {{"sense", ""}}},
        {"cursor structure of length 5", Wtd(Structure(0x52, 0, "")), {{"sense", "10050110"}}},
        {"cursor structure of length 6", Wtd(Structure(0x52, 0, H({0})) + H({0xC1})), {{"sense", ""}, {"row0", "A"}}},
        {"cursor structure of length 7", Wtd(Structure(0x52, 0, H({0, 0}))), {{"sense", "10050110"}}},
        {"an unknown type", Wtd(Structure(0x54, 0, H({0, 0}))), {{"sense", "10050111"}}},
    });
}

// The bars and the second clear share one record, so the clear has two constructs and their format
// entries to drop, and both counts must return to 0.
TEST(Tn5250Constructs, ClearUnitFreesThem) {
    Tn5250Session s;
    s.feed(Tn5250Record(3, kClear + Wtd(Sba(5, 9) + Bar(true, 10) + Sba(8, 9) + Bar(true, 10)) + kClear));
    Tn5250Entry entry(FakeWindow(0), 0);
    Tn5250FactMap facts = Tn5250Facts(*entry.Block());
    EXPECT_EQ(facts["constructCount"], "0");
    EXPECT_EQ(facts["constructs"], "");
    EXPECT_EQ(facts["count"], "0");
}

// The functions called here take no block argument, so the entry has to be alive around them.
TEST(Tn5250Constructs, ScrollBarsReadAsFourZeros) {
    Tn5250Session s;
    s.feed(Tn5250Record(3, kClear + Wtd(Sba(5, 9) + Bar(true, 10, 10, 0, 0x01))));
    Tn5250Entry entry(FakeWindow(0), 0);
    // Starts out nonzero, so the zeros found afterwards must have been written by the call.
    uint8_t out[4] = {1, 2, 3, 4};
    EXPECT_EQ(Tn5250ScrollBarReadData(0, out), 4);
    // Both strings are built with an explicit length because a zero byte would end a C string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string(4, '\0'));
    // Each bound is one more than the 24 rows and 80 columns.
    EXPECT_EQ(Tn5250CursorBottom(), 25);
    EXPECT_EQ(Tn5250CursorRight(), 81);
}
}  // namespace
