// The buffer primitives called directly, as the key functions and the replies call them:
// the cursor taken modulo the buffer, the next input position, the byte search and the
// bounded plane writes.
#include <gtest/gtest.h>

#include <string>

#include "telnet/blockmode/Tn3270DataStream.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

// A session holding one formatted screen: a protected field at 0, an input field at 10
// (data 11-19), a protected field at 20 and an input field at 40 that wraps to 0.
struct Screen : Tn3270Session {
    explicit Screen(bool formatted = true) {
        feed(Record(Bytes({0xF5, 0xC3}) +
                    (formatted ? Sf(0x60) + Sba(10) + Sf(0x40) + Sba(20) + Sf(0x60) + Sba(40) + Sf(0x40)
                               : Ebcdic("plain text"))));
    }
};

TEST(Tn3270Buffer, CursorLandsInTheBuffer) {
    const struct {
        int address, cursor;
    } cases[] = {{0, 0}, {1919, 1919}, {1920, 0}, {-1, 1919}, {1920 * 5 + 7, 7}, {-4000, 1760}};
    Screen s;
    for (const auto& c : cases) {
        Tn3270Entry entry(FakeWindow(0), 0);
        Tn3270SetCursor(c.address);
        EXPECT_EQ(entry.State()->CursorAddress, c.cursor) << c.address;
        EXPECT_EQ(s.record().CursorRow * 80 + s.record().CursorColumn, c.cursor) << "the caret follows";
    }
}

TEST(Tn3270Buffer, NextInputPosition) {
    const struct {
        bool formatted;
        int from, to;
    } cases[] = {
        {false, 33, 33},   // unformatted: nothing
        {true, 15, 15},    // already in an input field's data
        {true, 10, 11},    // on its attribute: into its data
        {true, 5, 11},     // in a protected field: the next input field
        {true, 25, 41},
        {true, 20, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Screen s(c.formatted);
        Tn3270Entry entry(FakeWindow(0), 0);
        Tn3270SetCursor(c.from);
        Tn3270NextInputPosition();
        EXPECT_EQ(entry.State()->CursorAddress, c.to);
    }
    // No input field at all: the cursor goes to 0.
    Tn3270Session s;
    s.feed(Record(Bytes({0xF5, 0xC3}) + Sf(0x60) + Sba(10) + Sf(0xF0)));
    Tn3270Entry entry(FakeWindow(0), 0);
    Tn3270SetCursor(15);
    Tn3270NextInputPosition();
    EXPECT_EQ(entry.State()->CursorAddress, 0);
}

TEST(Tn3270Buffer, PlaneWritesStayInTheBuffer) {
    Screen s(false);
    Tn3270Entry entry(FakeWindow(0), 0);
    Tn3270State& st = *entry.State();
    const struct {
        uint8_t value;
        int count, start;
        int found;   // where the search for value over the same range finds it
    } cases[] = {
        {0xAA, 3, 1917, 1917}, {0xBB, 5000, 1919, 1919}, {0xCC, 4, -2, -1}, {0xDD, 1, 1920, -1}, {0xEE, 0, 5, -1},
    };
    for (const auto& c : cases) {
        Tn3270FillCharPlane(c.value, c.count, c.start);
        Tn3270FillAttrPlane(c.value, c.count, c.start);
        EXPECT_EQ(Tn3270FindBufferByte(c.value, c.count, c.start), c.found) << c.start;
    }
    EXPECT_EQ(st.CharPlane[1920], 0) << "the byte after the buffer";
    EXPECT_EQ(st.AttrPlane[1920], 0);
    EXPECT_EQ(st.CharPlane[1918], 0xAA);
    EXPECT_EQ(st.CharPlane[1919], 0xBB);
    const uint8_t copied[3] = {1, 2, 3};
    Tn3270CopyToCharPlane(copied, 3, 1918);
    EXPECT_EQ(st.CharPlane[1919], 2);
    EXPECT_EQ(st.CharPlane[1920], 0);
    EXPECT_EQ(Tn3270FindBufferByte(0x93, 1920, 0), 1) << "the l of \"plain text\" in EBCDIC";
    EXPECT_EQ(Tn3270FindBufferByte(0x93, 1917, 2), -1);
}
}  // namespace
