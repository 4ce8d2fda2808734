// The 3270 interpreter, fed records through the telnet parser of a negotiated session:
// each case's facts after its records, the field ring checked after every case; streams
// split anywhere give the same state; bad input leaves the state sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

std::string R(const std::string& body) { return Record(body); }
// Text goes out as EBCDIC bytes, where A is C1. Cases rely on this when they give a raw byte to an
// order and expect a letter: Ra(5, 0xC1) followed by E("B") reads back as AAAAAB.
std::string E(const std::string& text) { return Ebcdic(text); }
// Builds the blanks that an expected row has before its first text, since untouched positions read
// as blanks. The count is the column of the text: address 1919 on 80 columns is row 23, column 79,
// hence Spaces(79) before the character.
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
// Makes the long body of the 64 KiB case. There 6552 copies of ten digits give 65520 bytes; with
// four header bytes, two of command and WCC and three of END the field holds 65529, six short of
// its declared 65535. The record end therefore arrives while bytes are still due, and count=0
// checks that the remainder is dropped.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// C3 carries the WCC bits 02 and 01, and also 40, which after an Erase/Write sets the reply mode
// back to 0. It lacks 04, so no alarm sounds. A case that needs the keyboard left locked, the
// modified tags kept or the reply mode kept has to spell out its own command and WCC.
const std::string kEW = Bytes({0xF5, 0xC3});   // Erase/Write, keyboard restored, tags reset
// Leaves the screen, the fields and the buffer address as they are, so text sent without an Sba
// continues where the previous record stopped: AB, then C in a second record, gives ABC. The 01
// bit in C3 still clears the modified tags of fields already there.
const std::string kW = Bytes({0xF1, 0xC3});
// Puts the structured field command before fields that already carry their two length bytes. The
// length counts itself, so 2 is an empty field and 3 holds just the identifier. The length cases
// pass hand-made bytes here in place of Field, because they need lengths that do not match what
// follows.
std::string Wsf(const std::string& fields) { return R("\xf3" + fields); }
// Nests a complete command with its WCC and orders inside one structured field. The orders stop
// where the field's length ends, not at the record's end, so another field can follow: ONE and
// then a reply mode field gives row0=ONE and reply=2, with none of the second field's bytes shown
// as text.
std::string Outbound(const std::string& command) { return Field(Bytes({0x40, 0x00}) + command); }
// The reply to Read Partition Query on a model 2-E; the fake fonts give no cell size.
const std::string kQuery = R(QueryReply(80, 24, 80, 25, 0, 0, 1920));
// Place it after anything that resets the mode, such as Erase/Reset or an Erase/Write whose WCC
// has 40. Modes 1 and 2 are taken; the unknown mode 5 sent after 2 leaves 2 in force.
std::string ReplyModeField(int mode) { return Field(Bytes({0x09, 0x00, mode})); }

// One row of the table. Each row is played into a session of its own, so a row depends on nothing
// but its model and stream, and rows can be added, moved or removed freely.
struct Case {
    const char* name;
    // The digit picks the alternate size: 2 is 24x80, 3 is 32x80, 4 is 43x80 and 5 is 27x132,
    // while Erase/Write goes to 24x80 on these models. The -E suffix turns on the extended
    // functions. Without it a Write Structured Field record is ignored, and Set Attribute, Start
    // Field Extended or Modify Field drops the rest of its record.
    const char* model;
    // Holds one or more records back to back. Bodies containing a 00 byte must be built with Bytes
    // or std::string, because a plain literal ends at its first 00. Hand-written addresses come in
    // two forms: if the top two bits of the first byte are 00 the pair is a 14-bit number, so 07
    // 80 is 1920; otherwise the low six bits of each byte count, so 5D 7F is 29 * 64 + 63 = 1919.
    std::string stream;
    // A field reads start+length, flags, attribute as sent, current attribute, extended attribute.
    // The length includes the attribute position and may pass the buffer end: 1900+70 covers
    // 1900-1919 and 0-49. In the flags 02 marks an input field. Clearing a modified tag changes
    // the c value alone, as in ac1 cc0. In x the high digit is highlighting and the low one
    // colour, so F4 with F2 gives x32. A character attribute reads first-last column:value, as in
    // 0-1:05.
    std::vector<std::string> expect;   // "fact=value"; a missing fact reads as ""
};

// Addresses count from 0 by row, so the last position is 1919 on 24x80 and 26 * 132 + 131 = 3563
// on 27x132. The size itself is already out of range and, unlike a cursor, is not wrapped: the
// order fails and the rest of the record is dropped. Cases about dropping therefore put a letter
// after the bad order and expect it to be missing, and some send a further record to show that
// reading resumes.
const Case kCases[] = {
    // Commands, both codes.
    {"Erase/Write F5", "ORV-3278-2-E", R(kEW + E("HELLO")),
     {"row0=HELLO", "address=5", "parser=0", "locked=0", "restore=0", "aid=60", "fields=", "blank=0"}},
    {"Erase/Write 05", "ORV-3278-2-E", R("\x05\xc3" + E("A")), {"row0=A", "cursor=0"}},
    {"Write F1 keeps the screen", "ORV-3278-2-E", R(kEW + E("ABCDE")) + R(kW + Sba(2) + E("x")), {"row0=ABxDE"}},
    {"Write 01 keeps the screen", "ORV-3278-2-E", R(kEW + E("ABCDE")) + R("\x01\xc3" + Sba(4) + E("y")),
     {"row0=ABCDy"}},
    {"Write keeps the buffer address", "ORV-3278-2-E", R(kEW + E("AB")) + R(kW + E("C")), {"row0=ABC"}},
    {"Write resets the character attribute", "ORV-3278-2-E", R(kEW + Sa(0x42, 0xF2)) + R(kW + E("N")),
     {"charattr=00", "attr0="}},
    {"Erase/Write Alternate on a model 2 stays 24x80", "ORV-3278-2", R("\x7e\xc3" + E("A")),
     {"geometry=80x24", "grid=80x25", "default=0", "row0=A"}},
    {"Erase/Write after Alternate on a model 2", "ORV-3278-2", R("\x0d\xc3") + R("\xf5\xc3"),
     {"geometry=80x24", "grid=80x25", "default=1"}},
    {"a model 5 opens 27x132", "ORV-3278-5", R(Bytes({0xF1, 0xC3}) + E("W")),
     {"geometry=132x27", "grid=132x28", "default=0", "size=3564", "row0=W"}},
    {"Erase/Write on a model 5 switches to 24x80", "ORV-3278-5", R(kEW + Sba(1919) + E("Z")),
     {"geometry=80x24", "grid=80x25", "default=1", "size=1920", "row23=" + Spaces(79) + "Z"}},
    {"Erase/Write Alternate switches back", "ORV-3278-5", R(kEW) + R("\x7e\xc3" + Sba(3563) + E("Q")),
     {"geometry=132x27", "grid=132x28", "default=0", "row26=" + Spaces(131) + "Q"}},
    {"Erase/Write Alternate 0D", "ORV-3278-5-E", R(kEW) + R("\x0d\xc3"), {"geometry=132x27", "extended=1"}},
    {"a model 3 and a model 4", "ORV-3278-3", R(kEW) + R("\x7e\xc3" + Sba(2559) + E("3")),
     {"geometry=80x32", "grid=80x33", "row31=" + Spaces(79) + "3"}},
    {"a model 4", "ORV-3278-4-E", R("\x7e\xc3"), {"geometry=80x43", "grid=80x44", "size=3440"}},
    {"Erase All Unprotected 6F", "ORV-3278-2-E",
     R(Bytes({0xF5, 0x40}) + Sf(0x60) + E("PROT") + Sf(0xC1) + E("INPUT")) + R("\x6f" + E("IGNORED")),
     {"row0= PROT", "fields=0+5 f04 a60 c60 x00|5+1915 f06 ac1 cc0 x00", "locked=0", "aid=60", "cursor=6",
      "parser=0"}},
    {"Erase All Unprotected 0F", "ORV-3278-2-E", R(kEW + Sf(0x40) + E("IN")) + R("\x0f"), {"row0=", "cursor=1"}},
    {"Erase All Unprotected on an unformatted buffer", "ORV-3278-2-E", R(kEW + E("TEXT")) + R("\x6f"),
     {"row0=", "fields="}},
    {"Write Structured Field F3 on a model 2-E", "ORV-3278-2-E", Wsf(Field("\x01\xff\x02")),
     {"sent=" + kQuery, "locked=1", "inhibit=1"}},
    {"Write Structured Field 11", "ORV-3278-2-E", R("\x11" + ReplyModeField(2)), {"reply=2"}},
    {"Write Structured Field on a model 2 is ignored", "ORV-3278-2",
     R(kEW + E("A")) + R("\x11" + Field("\x01\xff\x02")) + R("\xf3" + ReplyModeField(2)),
     {"reply=0", "locked=0", "row0=A"}},
    {"Read Buffer F2", "ORV-3278-2-E", R("\xf2" + E("Z")), {"sent=" + R(Bytes({0x60, 0x40, 0x40}) + std::string(1920, '\0')), "row0="}},
    {"Read Buffer 02", "ORV-3278-2", R("\x02"), {"sent=" + R(Bytes({0x60, 0x40, 0x40}) + std::string(1920, '\0'))}},
    {"Read Modified F6", "ORV-3278-2-E", R(kEW + Sf(0x41) + E("AB") + "\x13") + R("\xf6"),
     {"sent=" + R(Bytes({0x60, 0x40, 0xC3}) + Sba(1) + E("AB"))}},
    {"Read Modified 06", "ORV-3278-2-E", R(kEW) + R("\x06"), {"sent=" + R(Bytes({0x60, 0x40, 0x40}))}},
    {"Read Modified All 6E", "ORV-3278-2-E", R(kEW + Sf(0x41) + "\x13") + R("\x6e"), {"sent=" + R(Bytes({0x60, 0x40, 0xC1}) + Sba(1))}},
    {"Read Modified All 0E", "ORV-3278-2-E", R(kEW + Sf(0x41) + "\x13") + R("\x0e"), {"sent=" + R(Bytes({0x60, 0x40, 0xC1}) + Sba(1))}},
    {"an unknown command ignores its record", "ORV-3278-2-E", R(kEW + E("A")) + R("\x99\xc3" + E("ZZZ")),
     {"row0=A", "parser=0"}},

    // The write control character.
    {"WCC 04 sounds the alarm at the chunk's refresh", "ORV-3278-2-E", R(Bytes({0xF5, 0x04})), {"alarm=0", "locked=1"}},
    {"WCC 02 gives the keyboard back at the record's end", "ORV-3278-2-E", R(Bytes({0xF5, 0x02})),
     {"locked=0", "inhibit=0", "alarm=0"}},
    {"a WCC without 02 keeps it locked", "ORV-3278-2-E", R(Bytes({0xF5, 0x00})), {"locked=1", "inhibit=1"}},
    {"WCC 01 resets the modified data tags", "ORV-3278-2-E",
     R(Bytes({0xF5, 0x00}) + Sf(0xC1) + Sba(10) + Sf(0xC1)) + R(Bytes({0xF1, 0x01})),
     {"fields=0+10 f06 ac1 cc0 x00|10+1910 f06 ac1 cc0 x00"}},
    {"WCC without 01 keeps them", "ORV-3278-2-E", R(Bytes({0xF5, 0x00}) + Sf(0xC1)) + R(Bytes({0xF1, 0x00})),
     {"fields=0+1920 f06 ac1 cc1 x00"}},
    {"WCC 40 after Write keeps the reply mode", "ORV-3278-2-E", Wsf(ReplyModeField(2)) + R(Bytes({0xF1, 0x40})),
     {"reply=2"}},
    {"WCC 40 after Erase/Write resets it", "ORV-3278-2-E", Wsf(ReplyModeField(2)) + R(Bytes({0xF5, 0x40})),
     {"reply=0"}},

    // Buffer addresses.
    {"SBA 40 40 addresses 0", "ORV-3278-2-E", R(kEW + Sba(5) + "\x11\x40\x40" + E("A")), {"row0=A", "address=1"}},
    {"SBA 00 50 addresses 80 in 14 bits", "ORV-3278-2-E", R(kEW + Bytes({0x11, 0x00, 0x50}) + E("B")),
     {"row1=B", "address=81"}},
    {"SBA 5D 7F addresses 1919", "ORV-3278-2", R(kEW + Bytes({0x11, 0x5D, 0x7F}) + E("C")),
     {"row23=" + Spaces(79) + "C", "address=0"}},
    {"an address equal to the buffer size drops the rest", "ORV-3278-2-E",
     R(kEW + E("A") + Bytes({0x11, 0x07, 0x80}) + E("B")) + R(kW + E("C")), {"row0=AC", "parser=0"}},
    {"the 12-bit form of 1920 too", "ORV-3278-2-E", R(kEW + E("A") + Bytes({0x11, 0x5E, 0x40}) + E("B")),
     {"row0=A", "address=1"}},
    {"the largest 12-bit code", "ORV-3278-2-E", R(kEW + E("A") + Bytes({0x11, 0x7F, 0x7F}) + E("B")), {"row0=A"}},
    {"14 bits beyond a model 5's buffer", "ORV-3278-5", R(kEW) + R("\x7e\xc3" + Bytes({0x11, 0x0D, 0xEC}) + E("B")),
     {"row0=", "address=0"}},
    {"an RA stop beyond the buffer", "ORV-3278-2-E", R(kEW + Bytes({0x3C, 0x3F, 0xFF, 0xC1})), {"row0="}},
    {"an EUA stop beyond the buffer", "ORV-3278-2-E", R(kEW + E("AB") + Bytes({0x12, 0x3F, 0xFF})),
     {"row0=AB"}},

    // Orders.
    {"Insert Cursor", "ORV-3278-2-E", R(kEW + Sba(100) + "\x13" + E("X")), {"cursor=100", "address=101"}},
    {"Graphic Escape", "ORV-3278-2-E", R(kEW + Bytes({0x08, 0xAD}) + E("B")),
     {"attr0=0-0:40", "perchar=1", "address=2"}},
    {"Repeat to Address", "ORV-3278-2-E", R(kEW + Ra(5, 0xC1) + E("B")), {"row0=AAAAAB", "address=6"}},
    {"Repeat to Address with its stop at the address fills every position", "ORV-3278-2-E",
     R(kEW + Sba(10) + Ra(10, 0xC1)),
     {"row0=" + std::string(80, 'A'), "row23=" + std::string(80, 'A'), "address=10"}},
    {"Repeat to Address of a Graphic Escape", "ORV-3278-2-E", R(kEW + "\x3c" + Address12(3) + "\x08\xc1"),
     {"attr0=0-2:40", "row0=AAA"}},
    {"Repeat to Address over a field removes it", "ORV-3278-2-E", R(kEW + Sba(2) + Sf(0x60) + Sba(0) + Ra(4, 0xC1)),
     {"fields=", "row0=AAAA"}},
    {"EUA with its stop at the address nulls an unformatted buffer", "ORV-3278-2-E",
     R(kEW + E("ABC")) + R(kW + Sba(1) + Eua(1)), {"row0=", "address=1"}},
    {"EUA passes protected fields and attributes", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + E("PR") + Sf(0x40) + E("IN") + Sf(0x60) + E("P2")) + R(kW + Sba(0) + Eua(9)),
     {"row0= PR    P2", "address=9"}},
    {"EUA with its stop at the address on a formatted buffer", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + E("PR") + Sf(0x40) + E("IN") + Sf(0x60) + E("P2")) + R(kW + Sba(4) + Eua(4)),
     {"row0= PR    P2", "address=4"}},
    {"EUA judges a wrapped field by the field that holds it", "ORV-3278-2-E",
     R(kEW + Sba(1910) + Sf(0x40) + Sba(1911) + E("END") + Sba(0) + E("ST") + Sba(5) + Sf(0x60) + E("P")) +
         R(kW + Sba(1911) + Eua(3)),
     {"row0=" + Spaces(6) + "P", "row23="}},
    {"Start Field", "ORV-3278-2-E", R(kEW + Sf(0x60) + E("AB")),
     {"fields=0+1920 f04 a60 c60 x00", "row0= AB", "address=3"}},
    {"Start Fields split the buffer", "ORV-3278-2-E", R(kEW + Sf(0x60) + Sba(40) + Sf(0x40)),
     {"fields=0+40 f04 a60 c60 x00|40+1880 f06 a40 c40 x00"}},
    {"display flags", "ORV-3278-2-E", R(kEW + Sf(0xE8) + Sf(0x4C) + Sf(0x50) + Sf(0xF0)),
     {"fields=0+1 f05 ae8 ce8 x00|1+1 f0e a4c c4c x00|2+1 f16 a50 c50 x00|3+1917 f14 af0 cf0 x00"}},
    {"a field wrapping past the buffer end", "ORV-3278-2-E", R(kEW + Sba(1900) + Sf(0x40) + Sba(50) + Sf(0x60)),
     {"fields=50+1850 f04 a60 c60 x00|1900+70 f06 a40 c40 x00"}},
    {"data over an attribute removes the field", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Sba(10) + Sf(0x40) + Sba(10) + E("X")),
     {"fields=0+1920 f04 a60 c60 x00", "row0=" + Spaces(10) + "X"}},
    {"the last field removed leaves the buffer unformatted", "ORV-3278-2-E", R(kEW + Sf(0x60) + Sba(0) + E("Q")),
     {"fields=", "row0=Q"}},
    {"a field rewritten in place", "ORV-3278-2-E", R(kEW + Sf(0x60) + Sba(0) + Sf(0x40)),
     {"fields=0+1920 f06 a40 c40 x00", "address=1"}},
    {"fields removed and written again", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Sba(20) + Sf(0x40) + Sba(40) + Sf(0x60)) + R(kW + Sba(20) + E("Y") + Sba(20) + Sf(0xC8)),
     {"fields=0+20 f04 a60 c60 x00|20+20 f07 ac8 cc8 x00|40+1880 f04 a60 c60 x00"}},
    {"Start Field Extended", "ORV-3278-2-E", R(kEW + Sfe({{0xC0, 0x60}, {0x42, 0xF2}, {0x41, 0xF4}}) + E("R")),
     {"fields=0+1920 f04 a60 c60 x32", "colour=1", "row0= R"}},
    {"Start Field Extended of no pairs", "ORV-3278-2-E", R(kEW + Bytes({0x29, 0x00})),
     {"fields=0+1920 f06 a40 c40 x00"}},
    {"Start Field Extended without a field attribute", "ORV-3278-2-E", R(kEW + Sfe({{0x42, 0xF4}})),
     {"fields=0+1920 f06 a40 c40 x04"}},
    {"pair 00 resets the extended attribute", "ORV-3278-2-E", R(kEW + Sfe({{0x42, 0xF2}, {0x00, 0x00}})),
     {"fields=0+1920 f06 a40 c40 x00"}},
    {"highlighting values", "ORV-3278-2-E",
     R(kEW + Sfe({{0x41, 0xF1}}) + Sfe({{0x41, 0xF2}}) + Sfe({{0x41, 0xF4}}) + Sfe({{0x41, 0xF0}}) +
       Sfe({{0x41, 0xF4}, {0x41, 0x00}})),
     {"fields=0+1 f06 a40 c40 x10|1+1 f06 a40 c40 x20|2+1 f06 a40 c40 x30|3+1 f06 a40 c40 x00|"
      "4+1916 f06 a40 c40 x00"}},
    {"an unknown pair type", "ORV-3278-2-E", R(kEW + Sfe({{0x45, 0xF1}})), {"fields=0+1920 f06 a40 c40 x00"}},
    {"Set Attribute", "ORV-3278-2-E", R(kEW + Sa(0x42, 0xF5) + E("AB") + Sa(0x00, 0x00) + E("C")),
     {"attr0=0-1:05", "perchar=1", "charattr=00", "colour=1", "row0=ABC"}},
    {"Set Attribute ignores a field attribute pair", "ORV-3278-2-E", R(kEW + Sa(0xC0, 0x60) + E("A")),
     {"charattr=00", "attr0=", "fields="}},
    {"Modify Field", "ORV-3278-2-E", R(kEW + Sf(0x60) + Sba(0) + Mf({{0x42, 0xF4}})),
     {"fields=0+1920 f04 a60 c60 x04", "address=1"}},
    {"Modify Field of a field attribute", "ORV-3278-2-E", R(kEW + Sf(0x60) + Sba(0) + Mf({{0xC0, 0x40}})),
     {"fields=0+1920 f06 a40 c40 x00"}},
    {"Modify Field of no pairs", "ORV-3278-2-E", R(kEW + Sf(0x60) + Sba(0) + Bytes({0x2C, 0x00})),
     {"fields=0+1920 f04 a60 c60 x00", "address=0"}},
    {"Modify Field away from an attribute drops the rest", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Mf({{0x42, 0xF4}}) + E("Z")), {"fields=0+1920 f04 a60 c60 x00", "row0="}},
    {"Modify Field on an unformatted buffer drops the rest", "ORV-3278-2-E", R(kEW + Mf({{0x42, 0xF4}}) + E("Z")),
     {"row0=", "fields="}},
    {"2B 5C 01 takes one operand", "ORV-3278-2-E", R(kEW + Bytes({0x2B, 0x5C, 0x01, 0xC1}) + E("B")), {"row0=B"}},
    {"2B 5C 02 takes one operand", "ORV-3278-2-E", R(kEW + Bytes({0x2B, 0x5C, 0x02, 0x11}) + E("B")), {"row0=B"}},
    {"2B followed by anything else drops the rest", "ORV-3278-2-E", R(kEW + Bytes({0x2B, 0x41}) + E("B")),
     {"row0="}},
    {"2B 5C followed by anything else drops the rest", "ORV-3278-2-E", R(kEW + Bytes({0x2B, 0x5C, 0x03}) + E("B")),
     {"row0="}},
    {"Set Attribute on a model 2", "ORV-3278-2", R(kEW + Sa(0x42, 0xF2) + E("A")), {"row0=", "charattr=00"}},
    {"Start Field Extended on a model 2", "ORV-3278-2", R(kEW + Sfe({{0x42, 0xF2}}) + E("A")),
     {"row0=", "fields="}},
    {"Modify Field on a model 2", "ORV-3278-2", R(kEW + Sf(0x60) + Sba(0) + Mf({{0x42, 0xF2}}) + E("A")),
     {"row0=", "fields=0+1920 f04 a60 c60 x00"}},
    {"bytes 01-3F that are not orders are data of their own", "ORV-3278-2-E", R(kEW + Bytes({0x07, 0x01, 0x00})),
     {"address=3"}},

    // Program Tab.
    {"Program Tab after text on an unformatted buffer erases it", "ORV-3278-2-E",
     R(kEW + E("ABC")) + R(kW + Sba(40) + E("X") + "\x05"), {"row0=", "address=0", "blank=1"}},
    {"Program Tab after an order on an unformatted buffer goes to 0", "ORV-3278-2-E",
     R(kEW + E("ABC") + Sba(40) + "\x05"), {"row0=ABC", "address=0"}},
    {"Program Tab on an input field's attribute", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Sba(10) + Sf(0x40) + Sba(10) + "\x05"), {"address=11"}},
    {"Program Tab after text nulls the rest of the field", "ORV-3278-2-E",
     R(kEW + Sf(0x40) + E("ABCDE") + Sba(20) + Sf(0x60) + Sba(30) + Sf(0x40)) + R(kW + Sba(1) + E("X") + "\x05"),
     {"row0= X", "address=31"}},
    {"Program Tab after text stops where the address wraps", "ORV-3278-2-E",
     R(kEW + Sba(1900) + Sf(0x40) + E("ABC")) + R(kW + Sba(1901) + E("Z") + "\x05"),
     {"address=0", "row23=" + Spaces(61) + "Z"}},
    {"Program Tab after text, then again without", "ORV-3278-2-E",
     R(kEW + Sf(0x40) + E("AB") + Sba(10) + Sf(0x40) + E("CD")) + R(kW + Sba(1) + E("X") + "\x05\x05"),
     {"row0= X" + Spaces(9) + "CD", "address=0"}},
    {"Program Tab without text to the next field", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Sba(10) + Sf(0x60) + Sba(20) + Sf(0x40) + Sba(5) + "\x05"), {"address=21"}},
    {"Program Tab in the last field goes to 0", "ORV-3278-2-E",
     R(kEW + Sf(0x40) + Sba(100) + Sf(0x60) + Sba(150) + "\x05"), {"address=0"}},
    {"Program Tab with no input field ahead goes to 0", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Sba(10) + Sf(0x60) + Sba(5) + "\x05"), {"address=0"}},
    {"Program Tab passes fields of one position", "ORV-3278-2-E",
     R(kEW + Sf(0x60) + Sf(0x40) + Sf(0x40) + Sf(0x60) + Sba(30) + Sf(0x40) + Sba(0) + "\x05"), {"address=31"}},

    // Structured fields.
    {"Read Partition Query", "ORV-3278-2-E", Wsf(Field("\x01\xff\x02")),
     {"sent=" + kQuery, "locked=1", "aid=60"}},
    {"Read Partition Read Modified All", "ORV-3278-2-E", Wsf(Field(Bytes({0x01, 0x00, 0x6E}))),
     {"sent=" + R(Bytes({0x61, 0x40, 0x40})), "aid=61", "locked=1"}},
    {"Read Partition Read Buffer", "ORV-3278-2-E", Wsf(Field(Bytes({0x01, 0x00, 0xF2}))), {"sent=" + R(Bytes({0x61, 0x40, 0x40}) + std::string(1920, '\0')), "aid=61"}},
    {"Read Partition Read Modified", "ORV-3278-2-E", Wsf(Field(Bytes({0x01, 0x00, 0xF6}))),
     {"sent=" + R(Bytes({0x61, 0x40, 0x40})), "aid=61"}},
    {"an unknown Read Partition type locks and sends nothing", "ORV-3278-2-E",
     R(kEW) + Wsf(Field(Bytes({0x01, 0x00, 0x99}))), {"locked=1", "inhibit=1", "aid=60"}},
    {"Erase/Reset", "ORV-3278-2-E", R(kEW + E("AB")) + Wsf(ReplyModeField(1) + Field(Bytes({0x03, 0x00}))),
     {"row0=", "address=0", "reply=0", "blank=1"}},
    {"Erase/Reset keeps the geometry", "ORV-3278-5-E", Wsf(Field("\x03\x80")), {"geometry=132x27"}},
    {"Set Reply Mode 1", "ORV-3278-2-E", Wsf(ReplyModeField(1)), {"reply=1"}},
    {"Set Reply Mode 2 with attributes", "ORV-3278-2-E", Wsf(Field(Bytes({0x09, 0x00, 0x02, 0x41, 0x42}))), {"reply=2"}},
    {"Set Reply Mode of an unknown mode", "ORV-3278-2-E", Wsf(ReplyModeField(2) + ReplyModeField(5)), {"reply=2"}},
    {"Outbound 3270DS Write", "ORV-3278-2-E", R(kEW + E("ABC")) + Wsf(Outbound(kW + Sba(1) + E("x"))),
     {"row0=AxC", "locked=0"}},
    {"Outbound 3270DS Erase/Write", "ORV-3278-2-E", R(kEW + E("ABCD")) + Wsf(Outbound(kEW + E("NEW"))),
     {"row0=NEW"}},
    {"Outbound 3270DS Erase/Write Alternate keeps the geometry", "ORV-3278-5-E",
     R(kEW) + Wsf(Outbound("\x7e\xc3" + E("ALT"))), {"row0=ALT", "geometry=80x24"}},
    {"Outbound 3270DS Erase All Unprotected", "ORV-3278-2-E",
     R(Bytes({0xF5, 0x00}) + Sf(0xC1) + E("IN")) + Wsf(Outbound("\x6f" + E("SKIPPED"))),
     {"row0=", "locked=0", "fields=0+1920 f06 ac1 cc0 x00"}},
    {"Outbound 3270DS of another command is skipped", "ORV-3278-2-E",
     R(kEW + E("ABC")) + Wsf(Outbound("\x99\xc3" + E("Q")) + ReplyModeField(1)), {"row0=ABC", "reply=1"}},
    {"the orders of an Outbound 3270DS end with its field", "ORV-3278-2-E",
     Wsf(Outbound(kEW + E("ONE")) + ReplyModeField(2)), {"row0=ONE", "reply=2"}},
    {"a data run ends at the field's end", "ORV-3278-2-E",
     Wsf(Outbound(kEW + E("RUN")) + Field(Bytes({0x09, 0x00, 0x01}))), {"row0=RUN", "reply=1"}},
    {"an unknown structured field is skipped", "ORV-3278-2-E", Wsf(Field("\x77\x01\x02\x03") + ReplyModeField(1)),
     {"reply=1"}},
    {"length 0 runs to the record's end", "ORV-3278-2-E", Wsf(Bytes({0x00, 0x00, 0x40, 0x00}) + kEW + E("ZERO")),
     {"row0=ZERO", "count=0", "parser=0"}},
    {"length 1 ignores the rest of the record", "ORV-3278-2-E", Wsf(Bytes({0x00, 0x01}) + ReplyModeField(2)),
     {"reply=0", "parser=0"}},
    {"length 2 is an empty field", "ORV-3278-2-E", Wsf(Bytes({0x00, 0x02}) + ReplyModeField(2)), {"reply=2"}},
    {"length 3 holds the identifier alone", "ORV-3278-2-E", Wsf(Bytes({0x00, 0x03, 0x09}) + ReplyModeField(1)),
     {"reply=1"}},
    {"a length beyond the record", "ORV-3278-2-E", Wsf(Bytes({0x00, 0x50, 0x40, 0x00}) + kEW + E("SHORT")),
     {"row0=SHORT", "count=0"}},
    {"a field of 64 KiB", "ORV-3278-2-E",
     Wsf(Bytes({0xFF, 0xFF, 0x40, 0x00}) + kEW + Repeat(E("0123456789"), 6552) + E("END")) + R(kW + E("NEXT")),
     {"parser=0", "count=0"}},
    {"a skipped field of 64 KiB", "ORV-3278-2-E",
     Wsf(Bytes({0xFF, 0xFF, 0x77}) + std::string(65532, 'x') + ReplyModeField(1)), {"reply=1"}},
    {"a record without a WCC", "ORV-3278-2-E", R("\xf5") + R(kW + E("A")), {"row0=A"}},
};

// Plays each row's whole stream and then compares facts. Besides the row's own expectations it
// checks the negotiated session, the field ring and the parser state, so a row need not list those
// to have them tested.
TEST(Tn3270DataStream, RecordsGiveTheirState) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Tn3270Session s(c.model);
        s.feed(c.stream);
        // The facts are taken once, after the last record. An effect that a later record undoes is
        // not seen, so a row about such an effect has to end before that record.
        Tn3270FactMap facts = s.facts();
        // An assertion, because the other facts mean nothing if negotiation did not reach this
        // state. It ends the whole test, whereas a failed expectation below lets the remaining
        // rows run.
        ASSERT_EQ(facts["index"], "2 3270");
        EXPECT_EQ(facts["ring"], "");
        // Holds also for rows whose record is abandoned at a bad order or cut short: the record
        // end has to bring the parser back to its start state.
        EXPECT_EQ(facts["parser"], "0") << "each case ends with a record end";
        for (const std::string& e : c.expect) {
            // The first = separates name and value, so a value may contain more of them, as the
            // raw bytes after sent= might. Each entry needs one: without it find returns npos, eq
            // + 1 wraps to 0, and the entry is used as both the name and the expected value.
            const size_t eq = e.find('=');
            EXPECT_EQ(facts[e.substr(0, eq)], e.substr(eq + 1)) << e.substr(0, eq);
        }
    }
}

// The cells follow the planes in one colour: the inbound translation, with nulls,
// attributes and non-display fields as blanks.
TEST(Tn3270DataStream, CellsShowThePlanes) {
    const struct {
        std::string stream;
        // Rows are joined by a slash and trailing blanks are left out, so WRAP written at 78 reads
        // WR/AP and an erased screen reads as nothing. In the second case the eight blanks between
        // ON and OFF are an attribute, the six letters of SECRET and another attribute. In the
        // third, X overwrites the non-display attribute, which removes the field and makes HIDDEN
        // visible.
        std::string cells;
    } cases[] = {
        {R(kEW + E("Hello, World!")), "Hello, World!"},
        {R(kEW + Sf(0x60) + E("ON") + Sf(0x4C) + E("SECRET") + Sf(0x60) + E("OFF")), " ON        OFF"},
        {R(kEW + Sf(0x4C) + E("HIDDEN")) + R(kW + Sba(0) + E("X")), "XHIDDEN"},
        {R(kEW + Sba(78) + E("WRAP")), Spaces(78) + "WR/AP"},
        {R(kEW + E("GONE")) + R(kEW), ""},
    };
    for (const auto& c : cases) {
        Tn3270Session s("ORV-3278-2-E");
        s.feed(c.stream);
        EXPECT_EQ(s.cellText(), c.cells);
    }
}

TEST(Tn3270DataStream, SplitRecordsGiveTheSameState) {
    // Chosen so that a split can fall inside each kind of multi-byte item: addresses, attribute
    // pairs, structured field lengths, a Graphic Escape, the 2B 5C operand. The FF data byte is
    // also telnet's escape byte. In the second stream the text begins at 1901 with 22 letters and
    // blanks, so 19 fit before the buffer end and three land at 0-2; the repeat then fills 80-199.
    const std::string streams[] = {
        R(kEW + Sf(0x60) + E("Name:") + Sf(0xC1) + Sba(20) + Sf(0x60) + Sba(81) + E("next row") + "\x13"),
        R(kEW + Sba(1900) + Sf(0x40) + E("wrapped across the end") + Bytes({0x11, 0x00, 0x50}) + Ra(200, 0x5C)) +
            R(kW + Sba(1901) + E("x") + "\x05" + Eua(60)),
        Wsf(ReplyModeField(1) + Outbound(kEW + Sfe({{0xC0, 0x60}, {0x42, 0xF2}}) + E("red") + Sa(0x41, 0xF1) +
                                         E("blink") + Bytes({0x08, 0xAD})) + Field("\x01\xff\x02")),
        R(kEW + Sf(0x60) + Sba(0) + Mf({{0x42, 0xF4}}) + Bytes({0x2B, 0x5C, 0x01, 0x00}) + E("after") +
          Bytes({0xFF, 0x41})) + R("\x99" + E("ignored")) + R(kW + E("again")),
    };
    for (const std::string& stream : streams) {
        // The helper gets a factory, not a session, because feeding changes the state and each way
        // of splitting has to start from a new one. It returns a description of the mismatch, or
        // nothing; comparing with "" prints that description on failure.
        std::string failure = Tn3270SplitInvariance(stream, [] { return std::make_unique<Tn3270Session>(); });
        EXPECT_EQ(failure, "");
    }
}

// A record end in any state gives the next record a clean start.
TEST(Tn3270DataStream, RecordEndInEveryState) {
    // One record that passes through the orders with operands and then several structured fields.
    // The order matters in places: Sba(0) returns to the attribute that the Start Field Extended
    // wrote at 0, since Modify Field anywhere else would drop the rest. The repeat to 105 takes a
    // Graphic Escape, so the C1 after it is still part of that order.
    const std::string body =
        "\xf3" + Field(Bytes({0x40, 0x00}) + kEW + Sfe({{0xC0, 0x60}, {0x42, 0xF2}}) + Sa(0x42, 0xF1) + E("AB") +
                       Sba(100) + Ra(105, 0x08) + "\xc1" + Eua(110) + Bytes({0x08, 0xC2, 0x2B, 0x5C, 0x01, 0x00}) +
                       Sba(0) + Mf({{0x41, 0xF2}}) + "\x13\x05" + Sf(0x40)) +
        Field(Bytes({0x03, 0x00})) + Field(Bytes({0x09, 0x00, 0x01})) + Field(Bytes({0x01, 0x00, 0x99}));
    // Runs from an empty record to the uncut body, hence <=. A cut at 2 leaves half of the first
    // field's length, and a cut at 3 a length with no identifier after it.
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        SCOPED_TRACE(cut);
        Tn3270Session s("ORV-3278-2-E");
        std::string cutBody = body.substr(0, cut);
        // The second record is an Erase/Write, so whatever the cut body wrote is cleared and the
        // address starts at 0. Row 0 is then exactly OK, unless some state of the cut record
        // swallowed or shifted the new bytes.
        s.feed(Record(cutBody) + R(kEW + E("OK")));
        Tn3270FactMap facts = s.facts();
        EXPECT_EQ(facts["row0"], "OK");
        EXPECT_EQ(facts["parser"], "0");
        // A cut inside a structured field leaves bytes still due. Were that count kept past the
        // record end, it would be charged to the next record.
        EXPECT_EQ(facts["count"], "0");
        EXPECT_EQ(facts["ring"], "");
    }
}

// A field node that cannot be had: box 304, the rest of the record is ignored, and the
// next record is read again.
TEST(Tn3270DataStream, NodeAllocationFailingMidRecord) {
    Tn3270Session s("ORV-3278-2-E");
    s.feed(R(kEW + Sf(0x60) + E("ONE")));
    // Set after the first record, whose own field needs a node. Allocations fail from the present
    // count on, so the next field to need one, at 40, does not get it.
    s.f.memory.failFrom = s.f.memory.allocations;
    // The failure is still in force for the second of these records. KEPT is written all the same,
    // because plain text at 80 needs no new node.
    s.feed(R(kW + Sba(40) + Sf(0x40) + E("LOST")) + R(kW + Sba(80) + E("KEPT")));
    s.f.memory.failFrom = -1;
    s.feed(R(kW + Sba(120) + Sf(0x40) + E("NEW")));
    // An assertion, as the next line reads the first box. Exactly one is expected: neither the
    // ignored remainder nor the records after it may raise another.
    ASSERT_EQ(s.f.shell.boxes.size(), 1u);
    EXPECT_EQ(s.f.shell.boxes[0].text, "Fatal Error in Emulator: Insufficient Resources");
    Tn3270FactMap facts = s.facts();
    EXPECT_EQ(facts["row0"], " ONE");
    // Address 120 is row 1, column 40. KEPT takes columns 0-3, the 37 blanks are columns 4-40 with
    // the attribute as the last, and NEW starts at 41.
    EXPECT_EQ(facts["row1"], "KEPT" + Spaces(37) + "NEW");
    // The failed field at 40 left no trace: the field at 0 runs on up to 120, and the two lengths
    // add up to 1920.
    EXPECT_EQ(facts["fields"], "0+120 f04 a60 c60 x00|120+1800 f06 a40 c40 x00");
    EXPECT_EQ(facts["ring"], "");
}

// Two sessions keep their own buffers and models.
TEST(Tn3270DataStream, SessionsKeepTheirOwnBuffers) {
    // The records are interleaved on purpose. The second session is written between two writes to
    // the first, so a shared buffer, address or geometry would show up in one of the results.
    Tn3270Session s("ORV-3278-2-E");
    s.open(1, "ORV-3278-5");
    s.feed(R(kEW + E("FIRST")));
    s.feed(R("\x7e\xc3" + E("SECOND")), {}, 1);
    // No Sba here, so the mark lands at the first session's own address, 5, just after FIRST. Had
    // SECOND moved that address, it would land at 6 and leave a gap.
    s.feed(R(kW + E("!")));
    EXPECT_EQ(s.facts()["row0"], "FIRST!");
    Tn3270FactMap other = s.facts(1);
    EXPECT_EQ(other["row0"], "SECOND");
    EXPECT_EQ(other["geometry"], "132x27");
}
}  // namespace
