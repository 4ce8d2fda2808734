// The button bar's slot rule: the five layouts (the four alignments and any other style)
// against separator lists and button indices, the example bar with separators at 2 and 3,
// a separator that can never count, and the 16-bit wrap of a long bar.
#include <gtest/gtest.h>

#include <vector>

#include "suite/framework/ButtonBarLayout.h"

static void PrintTo(const IntRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// A slot 41 wide and 30 high: a gap is 10 across (41/4) and 7 down (30/4).
const IntRect kSlot = {4, 6, 45, 36};

IntRect Slot(uint16_t style, const std::vector<uint16_t>& separators, int n, int count)
{
    return ButtonSlotRect(kSlot, style, separators.data(), static_cast<int>(separators.size()), n, count);
}

}  // namespace

TEST(ButtonBarLayout, SlotsByStyleSeparatorsAndIndex)
{
    struct Row {
        std::vector<uint16_t> separators;
        int n, count;
        int across, down;   // the offset of the slot in a row and in a column
    } rows[] = {
        {{}, -1, 0, 0, 0},       {{}, -1, 4, 164, 120},   {{}, 0, 4, 0, 0},        {{}, 1, 4, 41, 30},
        {{}, 2, 4, 82, 60},      {{}, 3, 4, 123, 90},     {{}, 4, 4, 164, 120},
        {{0}, -1, 0, 10, 7},     {{0}, -1, 4, 174, 127},  {{0}, 0, 4, 10, 7},      {{0}, 1, 4, 51, 37},
        {{0}, 2, 4, 92, 67},     {{0}, 3, 4, 133, 97},    {{0}, 4, 4, 174, 127},
        {{2, 3}, -1, 0, 0, 0},   {{2, 3}, -1, 4, 184, 134}, {{2, 3}, 0, 4, 0, 0},  {{2, 3}, 1, 4, 41, 30},
        {{2, 3}, 2, 4, 92, 67},  {{2, 3}, 3, 4, 143, 104}, {{2, 3}, 4, 4, 184, 134},
        {{5}, -1, 0, 0, 0},      {{5}, -1, 4, 164, 120},  {{5}, 0, 4, 0, 0},       {{5}, 1, 4, 41, 30},
        {{5}, 2, 4, 82, 60},     {{5}, 3, 4, 123, 90},    {{5}, 4, 4, 164, 120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "separators " << testing::PrintToString(r.separators) << " n " << r.n
                                        << " of " << r.count);
        const IntRect across = {kSlot.left + r.across, kSlot.top, kSlot.right + r.across, kSlot.bottom};
        const IntRect down = {kSlot.left, kSlot.top + r.down, kSlot.right, kSlot.bottom + r.down};
        EXPECT_EQ(Slot(kBarStyleTop, r.separators, r.n, r.count), across);
        EXPECT_EQ(Slot(kBarStyleBottom, r.separators, r.n, r.count), across);
        EXPECT_EQ(Slot(kBarStyleLeft, r.separators, r.n, r.count), down);
        EXPECT_EQ(Slot(kBarStyleRight, r.separators, r.n, r.count), down);
        // Only the exact values lay out: an alignment with one more bit stacks, as any other.
        EXPECT_EQ(Slot(kBarStyleTop | 0x0001, r.separators, r.n, r.count), kSlot);
    }
}

TEST(ButtonBarLayout, TopBarWithSeparatorsBeforeTheThirdAndFourthButton)
{
    const IntRect s = {0, 0, 36, 40};
    const uint16_t separators[] = {2, 3};
    const int w = 36;
    struct Row {
        int n, left;
    } rows[] = {{1, w}, {2, 2 * w + w / 4}, {3, 3 * w + 2 * (w / 4)}};
    for (const Row& r : rows) {
        IntRect got = ButtonSlotRect(s, kBarStyleTop, separators, 2, r.n, 4);
        EXPECT_EQ(got.left, r.left) << r.n;
        EXPECT_EQ(got.right - got.left, w) << r.n;   // consecutive buttons touch
    }
}

TEST(ButtonBarLayout, SeparatorOfTheHighestValueNeverCounts)
{
    const uint16_t separators[] = {0xFFFF};
    for (int n = -1; n <= 4; n++)
        EXPECT_EQ(ButtonSlotRect(kSlot, kBarStyleTop, separators, 1, n, 0).left, kSlot.left + 41 * (n < 0 ? 0 : n))
            << n;
}

TEST(ButtonBarLayout, LongBarWrapsAsSixteenBitNumbers)
{
    const IntRect wide = {0, 0, 400, 40};
    IntRect got = ButtonSlotRect(wide, kBarStyleTop, nullptr, 0, 100, 100);
    EXPECT_EQ(got.left, 40000 - 65536);
    EXPECT_EQ(got.right, 40400 - 65536);
}
