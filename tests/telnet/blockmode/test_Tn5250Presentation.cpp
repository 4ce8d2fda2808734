// The 5250 presentation: attribute bytes into cell words, runs into the cells, the one
// invalidation a record or key causes (and none when nothing changed), the status row's
// indicators across a clear, and the alarm after its record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/ScreenGrid.h"
#include "tests/telnet/support/Tn5250Session.h"

namespace {
constexpr auto H = Tn5250Bytes;
const uint8_t kColours[10] = {7, 2, 7, 1, 6, 3, 5, 4, 7, 0};   // the built-in map
std::string Wtd(const std::string& orders, int cc2 = 0) { return H({0x04, 0x11, 0x00, cc2}) + orders; }
std::string Sba(int row, int column) { return H({0x11, row, column}); }

// One record and the refresh that follows it as it arrives.
void Feed(Tn5250Session& s, const std::string& record) {
    s.feed(record);
    Tn5250Entry entry(FakeWindow(0), 0);
    Tn5250Refresh();
}

Cell CellAt(Tn5250Session& s, int index) {
    const BlockHandle h = s.record().CellsHandle;
    const Cell* cells = static_cast<const Cell*>(s.f.memory.globalLock(h));
    const Cell c = cells[index];
    s.f.memory.globalUnlock(h);
    return c;
}

std::vector<std::string> Invalidations(Tn5250Session& s) {
    std::vector<std::string> out;
    for (const std::string& call : s.f.shell.screen) {
        if (call.rfind("invalidate", 0) == 0)
            out.push_back(call);
    }
    s.f.shell.screen.clear();
    return out;
}

TEST(Tn5250Presentation, AttributesBecomeCellWords) {
    // Bits 0-3 background, 4-7 foreground, 9 underline, 10 blink, 11 separator.
    const uint16_t expected[32] = {
        0x020, 0x002, 0x070, 0x007, 0x220, 0x202, 0x270, 0x070, 0x010, 0x001, 0x410, 0x401, 0x210, 0x201, 0x610, 0x070,
        0x860, 0x806, 0x830, 0x803, 0xA60, 0xA06, 0xA30, 0x070, 0x050, 0x005, 0x040, 0x004, 0x250, 0x205, 0x240, 0x070,
    };
    for (int a = 0; a < 32; ++a) {
        SCOPED_TRACE(a + 0x20);
        int16_t changed = 0;
        EXPECT_EQ(Tn5250CellAttributeWith(kColours, Tn5250AttributeTable[a], 0, &changed), expected[a]);
        EXPECT_EQ(changed, (Tn5250AttributeTable[a] & 0x40) ? 1 : 0);
    }
    EXPECT_EQ(Tn5250AttributeTable[0x27 - 0x20], 8);
    EXPECT_EQ(Tn5250BlankAttribute(kColours), 0x70);
    // The blink flag moves only when the blink bit does.
    const struct {
        uint16_t flags, old;
        int16_t changed;
    } blinks[] = {{0x43, 0x410, 0}, {0x43, 0x010, 1}, {0x03, 0x410, 1}, {0x03, 0x010, 0}};
    for (const auto& b : blinks) {
        int16_t changed = 0;
        Tn5250CellAttributeWith(kColours, b.flags, b.old, &changed);
        EXPECT_EQ(changed, b.changed) << b.flags << " over " << b.old;
    }
    // Another colour map: red as palette 9, a blue background.
    const uint8_t other[10] = {7, 2, 7, 9, 6, 3, 5, 4, 7, 4};
    EXPECT_EQ(Tn5250CellAttributeWith(other, 0x03, 0, nullptr), 0x94);
    EXPECT_EQ(Tn5250CellAttributeWith(other, 0x13, 0, nullptr), 0x49);
}

TEST(Tn5250Presentation, RecordsPaintTheirCells) {
    Tn5250Session s;
    // Red "AB" after attribute 0x28, then a non-display field's "C", then green again.
    Feed(s, Tn5250Record(3, Wtd(Sba(2, 1) + H({0x28, 0xC1, 0xC2, 0x27, 0xC3, 0x20, 0xC4}))));
    EXPECT_EQ(CellAt(s, 80).Attribute, 0x70);   // the attribute byte: a blank
    EXPECT_EQ(CellAt(s, 81).Character, 'A');
    EXPECT_EQ(CellAt(s, 81).Attribute, 0x10);
    EXPECT_EQ(CellAt(s, 84).Character, ' ');    // non-display
    EXPECT_EQ(CellAt(s, 84).Attribute, 0x70);
    EXPECT_EQ(CellAt(s, 86).Character, 'D');
    EXPECT_EQ(CellAt(s, 86).Attribute, 0x20);
    EXPECT_EQ(CellAt(s, 81).EraseWord, 0);      // the refresh took the change marks
    s.expectUnlocked("record");
}

TEST(Tn5250Presentation, ARunPastTheLastCellContinuesAtZero) {
    Tn5250Session s;
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        const uint8_t text[4] = {'W', 'X', 'Y', 'Z'};
        const uint16_t flags[4] = {0x01, 0x03, 0x11, 0x02};
        EXPECT_EQ(Tn5250PaintCells(1918, text, flags, 4, 1), 1920);
        EXPECT_EQ(Tn5250PaintCells(1920, text, flags, 1, 0), 1920);   // outside: nothing
        EXPECT_EQ(Tn5250PaintCells(5, nullptr, flags, 1, 0), 6);
    }
    EXPECT_EQ(CellAt(s, 1918).Character, 'W');
    EXPECT_EQ(CellAt(s, 1919).Attribute, 0x10);
    EXPECT_EQ(CellAt(s, 0).Character, 'Y');
    EXPECT_EQ(CellAt(s, 0).Attribute, 0x02);
    EXPECT_EQ(CellAt(s, 1).Character, 'Z');
    EXPECT_EQ(CellAt(s, 1).Attribute, 0x70);
    s.expectUnlocked("paint");
}

TEST(Tn5250Presentation, OneInvalidationPerRecordAndNoneWhenUnchanged) {
    Tn5250Session s;
    s.record().CellWidth = 8;   // Open took the (absent) fonts' size
    s.record().CellHeight = 12;
    // The first Write To Display turns the cleared screen's blanks green everywhere.
    // (The clear shows the "X" again, in its own cell.)
    Invalidations(s);
    Feed(s, Tn5250Record(3, H({0x04, 0x40}) + Wtd("")));
    EXPECT_EQ(Invalidations(s), (std::vector<std::string>{"invalidate 16,288,25,301", "invalidate 0,0,640,300"}));
    const std::string record = Tn5250Record(3, Wtd(Sba(3, 5) + H({0xC1, 0xC2})));
    Feed(s, record);
    // Row 2, columns 4-5 in 8 x 12 cells.
    EXPECT_EQ(Invalidations(s), (std::vector<std::string>{"invalidate 32,24,48,36"}));
    Feed(s, record);
    EXPECT_EQ(Invalidations(s), std::vector<std::string>{});
    // Two rows in one record: one rectangle over both.
    Feed(s, Tn5250Record(3, Wtd(Sba(3, 5) + H({0xC3}) + Sba(5, 10) + H({0xC4}))));
    EXPECT_EQ(Invalidations(s), (std::vector<std::string>{"invalidate 32,24,80,60"}));

    // 27 x 132: row 27 is repainted; a change in the last cell takes the status row too.
    Feed(s, Tn5250Record(3, H({0x04, 0x40, 0x04, 0x20, 0x00}) + Wtd("")));
    Invalidations(s);
    Feed(s, Tn5250Record(3, Wtd(Sba(27, 1) + H({0xC1}))));
    EXPECT_EQ(Invalidations(s), (std::vector<std::string>{"invalidate 0,312,8,324"}));
    Feed(s, Tn5250Record(3, Wtd(Sba(27, 132) + H({0xC1}))));
    EXPECT_EQ(Invalidations(s), (std::vector<std::string>{"invalidate 1048,312,1056,336"}));
    // One key, one rectangle: its cell.
    Feed(s, Tn5250Record(3, H({0x04, 0x40, 0x04, 0x11, 0x00, 0x08, 0x11, 0x02, 0x01, 0x1D, 0x40, 0x00, 0x20, 0x00,
                               0x05})));
    Invalidations(s);
    Tn5250Key(FakeWindow(0), 0, 'a', 1, 30, 0, 0);
    EXPECT_EQ(Invalidations(s), (std::vector<std::string>{"invalidate 8,12,16,24"}));
    s.expectUnlocked("refresh");
}

TEST(Tn5250Presentation, TheLockIndicatorOutlastsAClear) {
    Tn5250Session s;
    auto status = [&](int column) {
        return static_cast<char>(CellAt(s, (s.record().Rows - 1) * s.record().Columns + column).Character);
    };
    EXPECT_EQ(status(2), 'X');   // right after Open
    Feed(s, Tn5250Record(3, H({0x04, 0x40})));
    EXPECT_EQ(status(2), 'X');
    // Message light on (CC2 0x01), then a Clear Unit to 27 x 132: "MW" stays too.
    Feed(s, Tn5250Record(3, Wtd("", 0x01)));
    EXPECT_EQ(std::string() + status(14) + status(15), "MW");
    Feed(s, Tn5250Record(3, H({0x04, 0x20, 0x00})));
    EXPECT_EQ(status(2), 'X');
    EXPECT_EQ(std::string() + status(14) + status(15), "MW");
    Feed(s, Tn5250Record(3, Wtd("", 0x02)));
    EXPECT_EQ(std::string() + status(14) + status(15), "  ");
    {
        Tn5250Entry entry(FakeWindow(0), 0);
        Tn5250ShowInsertIndicator(true);
    }
    EXPECT_EQ(status(12), 'I');
    EXPECT_EQ(CellAt(s, (s.record().Rows - 1) * s.record().Columns + 12).Attribute, 0x70);
    s.expectUnlocked("indicators");
}

TEST(Tn5250Presentation, TheAlarmSoundsOnceAfterItsRecord) {
    Tn5250Session s;
    const int beeps = s.f.shell.beeps;
    Feed(s, Tn5250Record(3, Wtd(Sba(1, 1) + H({0xC1, 0xC2}), 0x04)));
    EXPECT_EQ(s.f.shell.beeps, beeps + 1);
    Feed(s, Tn5250Record(3, Wtd(Sba(1, 1) + H({0xC1, 0xC2}))));
    EXPECT_EQ(s.f.shell.beeps, beeps + 1);
}
}  // namespace
