// The parameter collector of the VT, ANSI and HFT parsers: its list never passes its
// places and no value passes the saturation, whatever the host sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/ParameterCollector.h"

namespace {
// Three places of at most 99 show both bounds in short streams.
using Small = ParameterCollector<3, 99>;

struct Collected {
    std::vector<int> values;
    int index;
};

Collected Feed(const std::string& stream) {
    int16_t values[3];
    int16_t index;
    Small collector{values, index};
    collector.Clear();
    for (char byte : stream)
        collector.Take(static_cast<uint8_t>(byte));
    const ParameterList list = collector.Collected();
    Collected out{{}, index};
    for (int i = 0; i < list.Count; ++i)
        out.values.push_back(list[i]);
    return out;
}
}  // namespace

TEST(ParameterCollector, Collects) {
    const struct {
        const char* stream;
        std::vector<int> values;
        int index;
    } cases[] = {
        {"", {0}, 0},
        {"7", {7}, 0},
        {"12;3", {12, 3}, 1},
        {";;", {0, 0, 0}, 2},
        {"1;2;3", {1, 2, 3}, 2},
        {"1;2;3;4;5", {1, 2, 3}, 3},      // separators past the last place are dropped
        {"1;2;3;45", {1, 2, 3}, 3},       // and so are digits that have no place
        {"100", {99}, 0},                 // saturates, never wraps
        {"99999999999999", {99}, 0},
        {"9;0099", {9, 99}, 1},
    };
    for (const auto& c : cases) {
        Collected got = Feed(c.stream);
        EXPECT_EQ(got.values, c.values) << c.stream;
        EXPECT_EQ(got.index, c.index) << c.stream;
    }
}

TEST(ParameterCollector, TellsBytesApartAndReadsBounded) {
    int16_t values[3] = {};
    int16_t index = 0;
    Small collector{values, index};
    const struct {
        uint8_t byte;
        ParameterByte kind;
    } bytes[] = {{'0', PARAMETER_DIGIT}, {'9', PARAMETER_DIGIT}, {';', PARAMETER_SEPARATOR},
                 {'?', NOT_A_PARAMETER}, {'A', NOT_A_PARAMETER}, {0x1B, NOT_A_PARAMETER}, {':', NOT_A_PARAMETER}};
    for (const auto& b : bytes)
        EXPECT_EQ(collector.Take(b.byte), b.kind) << static_cast<int>(b.byte);

    // "9;" so far: the second place, empty, reads as 0 and counts as 1 for a count.
    const ParameterList list = collector.Collected();
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list[0], 9);
    EXPECT_EQ(list.AtLeastOne(0), 9);
    EXPECT_EQ(list.AtLeastOne(1), 1);
    for (int outside : {-1, 2, 3, 1000}) {
        EXPECT_EQ(list[outside], 0) << outside;
        EXPECT_EQ(list.AtLeastOne(outside), 1) << outside;
    }
    EXPECT_EQ(collector.First(-4).Count, 0);
    EXPECT_EQ(collector.First(2).Count, 2);
    EXPECT_EQ(collector.First(50).Count, 3) << "never more than the places";
}
