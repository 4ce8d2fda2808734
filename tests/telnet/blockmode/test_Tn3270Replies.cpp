// The 3270 replies byte for byte: a fixture screen from the host, then an AID or a read
// command, and the record that reaches the socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/blockmode/Tn3270DataStream.h"
#include "telnet/blockmode/Tn3270Replies.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

// Both the host's input and the expected replies go through the same framing, so the tables hold
// plain record bodies: one 0xFF in an expected body stands for the doubled pair on the wire.
std::string R(const std::string& body) { return Record(body); }
std::string E(const std::string& text) { return Ebcdic(text); }
std::string Hex(const std::string& bytes) { return Tn3270HexBytes(bytes); }
// The count is given explicitly because a zero byte would end a string literal; the Read Buffer
// cases need long runs of real nulls.
std::string Nulls(int n) { return std::string(static_cast<size_t>(n), '\0'); }

const std::string kEW = Bytes({0xF5, 0xC3});
// The tags must survive here: the non-display test writes into a field that is already modified
// and expects it in the next reply, while a control character of 0xC3 would reset the tag and the
// field would not be sent.
const std::string kRestore = Bytes({0xF1, 0xC2});   // Write, keyboard restored, tags kept
// Insert Cursor puts the cursor at the current buffer address, so the tables place an Sba right
// before it.
const std::string kIC = "\x13";
// Mode 1, extended field, makes Read Buffer answer with SFE and its attribute pairs where the
// default mode sends a plain SF.
std::string ReplyMode(int mode) { return R("\xf3" + Field(Bytes({0x09, 0x00, mode}))); }

struct Case {
    const char* name;
    std::string screen;   // the host's records before the action
    // With -1 no key is pressed, and the reply to the read then begins with 0x60 in place of a
    // key's AID.
    int aid;              // an AID sent by the operator, or -1
    // It can also follow an AID: the cases after PA1 press the key first, and only the reply to
    // this read is compared.
    std::string read;     // else a read record from the host
    std::string reply;    // the record's body
};

// A protected label, an input field at 10 holding "AB" (data 11-29) and a protected rest.
const std::string kForm = R(kEW + Sf(0x60) + E("NAME") + Sba(10) + Sf(0x41) + E("AB") + Sba(30) + Sf(0x60));

// A full reply is the AID, the cursor address, then an address and data for each modified field.
// Addresses are two six-bit digits in coded form: 81 is 1 * 64 + 17, sent as C1 D1, and 1919 is 29
// * 64 + 63, sent as 5D 7F. In the next-row case the field's data starts at 71 but its first
// character is at 83, so 71-79 are dropped, 80-82 and 84 go as blanks, and the address sent is
// still 71. Read Buffer bodies account for all 1920 positions, each attribute taking one.
const Case kCases[] = {
    {"PA1 alone", kForm, 0x6C, "", Bytes({0x6C})},
    {"PA2 alone", kForm, 0x6E, "", Bytes({0x6E})},
    {"Clear alone", kForm, 0x6D, "", Bytes({0x6D})},
    {"PA3 alone", kForm, 0x6B, "", Bytes({0x6B})},
    {"Enter at 81, nothing modified", R(kEW + Sf(0x40) + Sba(81) + kIC), 0x7D, "", Bytes({0x7D, 0xC1, 0xD1})},
    {"Enter: AB, trailing nulls dropped", kForm, 0x7D, "", Bytes({0x7D, 0x40, 0x40}) + Sba(11) + E("AB")},
    {"PF24 carries its AID", kForm, 0x4C, "", Bytes({0x4C, 0x40, 0x40}) + Sba(11) + E("AB")},
    {"the first character on the next row: from that row, inner nulls as blanks",
     R(kEW + Sba(70) + Sf(0x41) + Sba(83) + E("X") + Sba(85) + E("Y") + Sba(100) + Sf(0x60)), 0x7D, "",
     Bytes({0x7D, 0x40, 0x40}) + Sba(71) + Bytes({0x40, 0x40, 0x40}) + E("X") + Bytes({0x40}) + E("Y")},
    {"an all-null field sends its address alone", R(kEW + Sf(0x41) + Sba(10) + Sf(0x60)), 0x7D, "",
     Bytes({0x7D, 0x40, 0x40}) + Sba(1)},
    {"a one-position field sends its address alone", R(kEW + Sf(0x41) + Sf(0x60)), 0x7D, "",
     Bytes({0x7D, 0x40, 0x40}) + Sba(1)},
    {"an attribute on the last position: data from 0", R(kEW + Sba(1919) + Sf(0x41) + E("Q")), 0x7D, "",
     Bytes({0x7D, 0x40, 0x40}) + Sba(0) + E("Q")},
    {"the cursor on the last position", R(kEW + Sf(0x40) + Sba(1919) + kIC), 0x7D, "", Bytes({0x7D, 0x5D, 0x7F})},
    {"a modified field wrapping past the end goes in two pieces",
     R(kEW + Sba(5) + Sf(0x60) + Sba(1910) + Sf(0x41) + E("ABCDEFGHIJKL")), 0x7D, "",
     Bytes({0x7D, 0x40, 0x40}) + Sba(1911) + E("ABCDEFGHIJKL")},
    {"0xFF doubled", R(kEW + Sf(0x41) + "\xff" + E("Z")), 0x7D, "", Bytes({0x7D, 0x40, 0x40}) + Sba(1) + "\xff" + E("Z")},
    {"Read Modified unformatted: the non-null runs", R(kEW + E("HI") + Sba(100) + E("YO")), -1, R("\xf6"),
     Bytes({0x60, 0x40, 0x40}) + E("HIYO")},
    {"Read Modified after PA1: the short read again", kForm, 0x6C, R("\xf6"), Bytes({0x6C})},
    {"Read Modified All after PA1: no short read", kForm, 0x6C, R("\x6e"),
     Bytes({0x6C, 0x40, 0x40}) + Sba(11) + E("AB")},
    {"Read Buffer unformatted: every position",
     R(kEW + E("HI") + Sba(100) + E("YO")), -1, R("\xf2"),
     Bytes({0x60, 0x40, 0x40}) + E("HI") + Nulls(98) + E("YO") + Nulls(1920 - 102)},
    {"Read Buffer with SF", kForm, -1, R("\xf2"),
     Bytes({0x60, 0x40, 0x40}) + Sf(0x60) + E("NAME") + Nulls(5) + Sf(0x41) + E("AB") + Nulls(17) + Sf(0x60) +
         Nulls(1889)},
    {"Read Buffer with SFE pairs",
     R(kEW + Sfe({{0xC0, 0x60}, {0x41, 0xF2}, {0x42, 0xF2}}) + E("N") + Sba(3) + Sfe({{0xC0, 0x40}, {0x41, 0xF4}}) +
       Sba(6) + Sfe({{0x42, 0xF7}, {0x41, 0xF1}}) + Sba(9) + Sfe({{0xC0, 0x60}})) +
         ReplyMode(1),
     -1, R("\xf2"),
     Bytes({0x60, 0x40, 0x40}) + Sfe({{0xC0, 0x60}, {0x41, 0xF2}, {0x42, 0xF2}}) + E("N") + Nulls(1) +
         Sfe({{0xC0, 0x40}, {0x41, 0xF4}}) + Nulls(2) + Sfe({{0xC0, 0x40}, {0x41, 0xF1}, {0x42, 0xF7}}) + Nulls(2) +
         Sfe({{0xC0, 0x60}}) + Nulls(1910)},
    {"Read Buffer: a field wrapping past the end sends its tail first",
     R(kEW + Sba(5) + Sf(0x60) + Sba(1910) + Sf(0x40) + E("ABCDEFGHIJKL")), -1, R("\xf2"),
     Bytes({0x60, 0x40, 0x40}) + E("JKL") + Nulls(2) + Sf(0x60) + Nulls(1904) + Sf(0x40) + E("ABCDEFGHI")},
    {"Read Buffer: one field over the whole buffer", R(kEW + Sf(0x40)), -1, R("\xf2"),
     Bytes({0x60, 0x40, 0x40}) + Sf(0x40) + Nulls(1919)},
    {"Read Buffer: GE characters", R(kEW + E("A") + "\x08\xc5" + E("B")), -1, R("\xf2"),
     Bytes({0x60, 0x40, 0x40}) + E("A") + "\x08\xc5" + E("B") + Nulls(1917)},
};

TEST(Tn3270Replies, RecordsByteForByte) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Tn3270Session s;
        s.feed(c.screen);
        // Only what the action itself sends may be compared, so anything sent while the screen was
        // set up is dropped.
        s.f.sockets.sent.clear();
        if (c.aid >= 0) {
            // The entry is confined to this block so that it has ended before the read record is
            // fed to the session.
            Tn3270Entry entry(FakeWindow(0), 0);
            Tn3270SendAid(static_cast<uint8_t>(c.aid));
        }
        if (!c.read.empty()) {
            // Drops the AID's own reply; without this the cases with both an AID and a read would
            // compare two records against one.
            s.f.sockets.sent.clear();
            s.feed(c.read);
        }
        EXPECT_EQ(Hex(s.f.sockets.sent), Hex(R(c.reply)));
    }
}

// An AID locks the keyboard and ends insert mode; blanks stay where nulls went out.
TEST(Tn3270Replies, AidLocksAndInnerNullsStayBlanks) {
    Tn3270Session s;
    // The field's data runs from 71 to 99, with X and Y on the row that starts at 80.
    s.feed(R(kEW + Sba(70) + Sf(0x41) + Sba(83) + E("X") + Sba(85) + E("Y") + Sba(100) + Sf(0x60)));
    {
        Tn3270Entry entry(FakeWindow(0), 0);
        // Set by hand so that the check for 0 below proves the AID cleared it.
        entry.State()->InsertMode = 1;
        Tn3270SendAid(0x7D);
    }
    Tn3270FactMap facts = s.facts();
    EXPECT_EQ(facts["locked"], "1");
    EXPECT_EQ(facts["aid"], "7d");
    Tn3270State* st = s.state();
    EXPECT_EQ(st->InsertMode, 0);
    EXPECT_EQ(st->CharPlane[71], 0) << "before the row start: still null";
    // The blanks are written into the buffer itself, not just into the reply: 80-82 and 84 were
    // null before the AID.
    EXPECT_EQ(st->CharPlane[80], 0x40);
    EXPECT_EQ(st->CharPlane[84], 0x40);
    EXPECT_EQ(st->CharPlane[86], 0) << "after the last character: still null";
    s.unlock();
}

// A cursor in a non-display field beyond the mark nulls the rest of the field; once a reply
// has set the mark past the cursor, the field goes whole.
TEST(Tn3270Replies, NonDisplayTruncationFollowsTheMark) {
    Tn3270Session s;
    // 0x4D is unprotected, non-display and already modified, so the field is sent without any
    // typing. SECRET lies at 1-6, the cursor at 4, and the next attribute at 20.
    s.feed(R(kEW + Sf(0x4D) + E("SECRET") + Sba(20) + Sf(0x60) + Sba(4) + kIC));
    {
        Tn3270Entry entry(FakeWindow(0), 0);
        // A mark of 0 puts the cursor at 4 beyond it, which is the condition for the cut.
        entry.State()->TruncationMark = 0;
        Tn3270SendAid(0x7D);
        // The mark has moved to the attribute that ends the field.
        EXPECT_EQ(entry.State()->TruncationMark, 20);
    }
    // Positions from the cursor onward were nulled, leaving 1-3, and the trailing nulls are then
    // dropped: SEC. The cursor address 4 goes as 40 C4.
    EXPECT_EQ(Hex(s.f.sockets.sent), Hex(R(Bytes({0x7D, 0x40, 0xC4}) + Sba(1) + E("SEC"))));
    // Before the mark: nothing is cut.
    s.feed(R(kRestore + Sba(1) + E("SECRET") + Sba(4) + kIC));
    s.f.sockets.sent.clear();
    {
        Tn3270Entry entry(FakeWindow(0), 0);
        // The mark is not reset this time; it still stands at 20, so a cursor at 4 cuts nothing.
        Tn3270SendAid(0x7D);
    }
    EXPECT_EQ(Hex(s.f.sockets.sent), Hex(R(Bytes({0x7D, 0x40, 0xC4}) + Sba(1) + E("SECRET"))));
}

// A constructed state of 4,096 positions: addresses go as 14-bit binary, 0xFF doubled.
TEST(Tn3270Replies, FourteenBitAddresses) {
    Tn3270Session s;
    Tn3270Entry entry(FakeWindow(0), 0);
    Tn3270State* real = entry.State();
    // A copy is altered so that the session's own state keeps its real planes and size.
    Tn3270State big = *real;
    // One element more than the 4,096 positions; the vectors own the planes and must outlive the
    // call that reads them.
    std::vector<uint8_t> chars(4097), attrs(4097), flags(4097);
    big.CharPlane = chars.data();
    big.AttrPlane = attrs.data();
    big.FlagPlane = flags.data();
    big.BufferSize = 4096;
    // With no current field the buffer counts as unformatted, so the reply carries the non-null
    // characters without field addresses.
    big.CurrentField = nullptr;
    // 4095 is 0x0FFF, sent as 0F FF. The six-bit form could still express it, as 7F 7F, so the
    // expected bytes tell the two forms apart, and the low byte exercises the doubling too.
    big.CursorAddress = 4095;
    big.Aid = 0x7D;
    chars[4000] = 0xE9;
    Current3270State = &big;
    s.f.sockets.sent.clear();
    Tn3270ReadModified(0);
    // The global must point back to the real state before this scope ends: the copy and its planes
    // are destroyed before the entry and the session.
    Current3270State = real;
    EXPECT_EQ(Hex(s.f.sockets.sent), Hex(R(Bytes({0x7D, 0x0F, 0xFF, 0xE9}))));
}

// The structures of a Query reply, walked by their own lengths: their ids in order, or
// what went wrong.
std::string WalkQuery(const std::string& sent) {
    // The shortest record has the AID 0x88, which announces structured fields, and the two closing
    // bytes.
    if (sent.size() < 3 || static_cast<uint8_t>(sent[0]) != 0x88)
        return "no 0x88";
    std::string body;
    // The bound stops before the last two bytes, and of each doubled 0xFF the first is kept and
    // the second skipped. Lengths count undoubled bytes, so this has to come before the walk.
    for (size_t i = 1; i + 2 < sent.size(); ++i) {   // undo the doubling, drop IAC EOR
        body += sent[i];
        if (static_cast<uint8_t>(sent[i]) == 0xFF)
            ++i;
    }
    std::string ids;
    size_t at = 0;
    while (at < body.size()) {
        if (at + 4 > body.size())
            return ids + " short header";
        // The length is big-endian and counts its own two bytes, the 0x81 and the id, hence the
        // minimum of 4.
        const size_t n = static_cast<uint8_t>(body[at]) << 8 | static_cast<uint8_t>(body[at + 1]);
        // Rejecting lengths under 4 also keeps the walk moving, since a length of 0 would never
        // advance it.
        if (n < 4 || at + n > body.size() || static_cast<uint8_t>(body[at + 2]) != 0x81)
            return ids + " bad length";
        ids += Hex(body.substr(at + 3, 1));
        at += n;
    }
    return ids;
}

TEST(Tn3270Replies, QueryReplyForEveryExtendedModel) {
    const struct {
        const char* model;
        int cellWidth, cellHeight;
        // The size is the alternate columns times the alternate rows, such as 132 * 27 = 3564,
        // while rows is one more than the alternate rows.
        int altColumns, altRows, columns, rows, size;
    } cases[] = {
        {"ORV-3278-2-E", 8, 12, 80, 24, 80, 25, 1920},
        {"ORV-3278-3-E", 8, 12, 80, 32, 80, 33, 2560},
        {"ORV-3278-4-E", 10, 20, 80, 43, 80, 44, 3440},
        {"ORV-3278-5-E", 10, 20, 132, 27, 132, 28, 3564},
        {"ORV-3278-2-E", 0, 0, 80, 24, 80, 25, 1920},        // no cell size: zeros, nothing divided
        {"ORV-3278-2-E", 0x1FF, 0x1FF, 80, 24, 80, 25, 1920}, // cell sizes as their low byte, 0xFF doubled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.cellWidth));
        Tn3270Session s(c.model);
        s.feed(R(Bytes({0xF1, 0xC3})));
        s.record().CellWidth = static_cast<int16_t>(c.cellWidth);
        s.record().CellHeight = static_cast<int16_t>(c.cellHeight);
        s.f.sockets.sent.clear();
        // Read Partition for partition 0xFF with type 0x02, a Query.
        s.feed(R("\xf3" + Field("\x01\xff\x02")));
        EXPECT_EQ(Hex(s.f.sockets.sent),
                  Hex(R(QueryReply(c.altColumns, c.altRows, c.columns, c.rows, c.cellWidth, c.cellHeight, c.size))));
        // The walk follows the lengths in the sent bytes themselves, so it does not depend on the
        // builder used for the expected record. Hex puts a space after each byte, hence the
        // trailing one.
        EXPECT_EQ(WalkQuery(s.f.sockets.sent), "86 87 81 85 88 ") << "Color, Highlighting, Usable Area, Charsets, Modes";
    }
}
}  // namespace
