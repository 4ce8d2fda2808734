// Opening rows in text-assist mode: below, above or not at all, the partial moves of b0, b1
// and b2, and the line-number keys of the new row.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/telnet/support/TextAssistScreen.h"

namespace {
constexpr auto H = Tn5250Bytes;
using TextAssistScreen::At;
using TextAssistScreen::Plane;
using TextAssistScreen::Row;
using TextAssistScreen::Sf;

// Five text rows, 3-7 (the format's whole text range), under descriptor 1 (margins 5 and
// 70) with line numbers 10-50, between nonText rows; three reserved left columns. The other
// descriptors are there for the cases to give a row: 2 margins 5 and 70 with left tabs at 10
// and 20; 3 only a left margin at 5; 4 only a right margin at 70; 5 only a right margin at
// 79; 6 margins 5 and 70 with flag 0x80.
struct RowsScreen : Tn5250Session {
    RowsScreen() {
        const std::string format = Sf(0x34, H({0, 0, 0xC6, 0, 5, 1, 2, 3}));
        const std::string descriptors =
            Sf(0x35, H({0, 0, 0, 0, 7, 0, 1, 5, 1, 70, 2, 11, 0, 2, 5, 1, 10, 3, 20, 3, 70, 2, 5, 0, 3, 5, 1, 5, 0, 4,
                        70, 2, 5, 0, 5, 79, 2, 7, 0x80, 6, 5, 1, 70, 2}));
        std::string rows;
        for (int row = 3; row <= 7; ++row)
            rows += Row(row, "", 0, (row - 2) * 10, 1);
        const std::string text = Sf(0x36, H({0, 0x80, 0, 0x08, 0, 3, 0, 5}) + rows);
        feed(Tn5250Record(3, H({0x04, 0xF3}) + format + descriptors + text));
        EXPECT_EQ(Tn5250SenseOf(sent()), "");
    }
    void with(const std::function<void(Tn5250Block&, TextAssistState&)>& f) {
        Tn5250Entry entry(FakeWindow(0), 0);
        f(*entry.Block(), entry.Block()->TextAssist);
    }
};

using Set = std::function<void(Tn5250Block&, TextAssistState&)>;

void Write(Tn5250Block& b, int at, const std::string& bytes) {
    memcpy(b.EbcdicPlane + at, bytes.data(), bytes.size());
    TextAssistToDisplay(at, static_cast<int>(bytes.size()));
}

std::string Key(const TextAssistState& t, int row) {
    const TextRowRecord& r = t.RowRecords[row - 1];
    return std::to_string(r.LineNumber) + "." + std::to_string(r.Inserted);
}

// A row opened straight after row r, and what it does to the rows, the records and the
// counter. Each row holds 0x80 + row at column 2 (its left area), 0xC0 + row at column 5 (its
// row start), 0xF0 + row at column 71 and 0xD0 + row at column 75 (past its span).
TEST(TextAssistRows, OpenRow) {
    const Set lastChanged = [](Tn5250Block&, TextAssistState& t) { t.RowRecords[6].Changed = 1; };
    const struct {
        const char* name;
        int b0, b1, b2;
        int row;
        Set set;
        int added;
        std::vector<std::pair<int, std::string>> planes;
        int counterBase;
    } cases[] = {
        {"below", 0, 0, 0, 4, {}, 5,
         {{At(5, 2), H({0, 0, 0, 0})}, {At(5, 71), H({0})}, {At(6, 2), H({0x85, 0, 0, 0xC5})}, {At(7, 5), H({0xC6})}},
         20},
        {"above", 0, 0, 0, 5, lastChanged, 5,
         {{At(3, 5), H({0xC4})}, {At(4, 2), H({0x85, 0, 0, 0xC5})}, {At(5, 2), H({0, 0, 0, 0})}, {At(6, 5), H({0xC6})}},
         23},
        {"below with b0: the left area and the columns past the span stay", 1, 0, 0, 4, {}, 5,
         {{At(5, 2), H({0x85, 0, 0, 0})}, {At(5, 71), H({0xF5})}, {At(6, 2), H({0x86, 0, 0, 0xC5})},
          {At(6, 71), H({0xF6})}},
         20},
        {"above with b0", 1, 0, 0, 5, lastChanged, 5,
         {{At(4, 2), H({0x84, 0, 0, 0xC5})}, {At(4, 71), H({0xF4})}, {At(5, 2), H({0x85, 0, 0, 0})}}, 23},
        {"above with b1: from 3 columns before the row start", 1, 1, 0, 5, lastChanged, 5,
         {{At(4, 2), H({0x85, 0, 0, 0xC5})}, {At(4, 71), H({0xF4})}, {At(5, 2), H({0})}, {At(5, 71), H({0xF5})}}, 23},
        {"above with b2: 4 columns longer", 1, 0, 1, 5, lastChanged, 5,
         {{At(4, 2), H({0x84, 0, 0, 0xC5})}, {At(4, 71), H({0xF5})}, {At(4, 75), H({0xD4})}, {At(5, 71), H({0})},
          {At(5, 75), H({0xD5})}},
         23},
        {"at the last text row: above", 0, 0, 0, 7, {}, 7, {{At(6, 5), H({0xC7})}, {At(7, 5), H({0})}}, 23},
        {"at the first text row, the last one changed", 0, 0, 0, 3, lastChanged, 0, {}, 20},
        {"every row changed", 0, 0, 0, 5,
         [](Tn5250Block&, TextAssistState& t) {
             for (TextRowRecord& r : t.RowRecords)
                 r.Changed = 1;
         },
         0, {}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block& b, TextAssistState& t) {
            for (int row = 3; row <= 7; ++row) {
                Write(b, At(row, 2), H({0x80 + row}));
                Write(b, At(row, 5), H({0xC0 + row}));
                Write(b, At(row, 71), H({0xF0 + row}));
                Write(b, At(row, 75), H({0xD0 + row}));
                t.RowRecords[row - 1].Spacing = 3;
            }
            t.Format.B[0] = static_cast<uint8_t>(c.b0);
            t.Format.B[1] = static_cast<uint8_t>(c.b1);
            t.Format.B[2] = static_cast<uint8_t>(c.b2);
            t.CounterBase = 20;
            if (c.set)
                c.set(b, t);
            t.TextCursor = static_cast<int16_t>(At(c.row, 20));
            EXPECT_EQ(TextAssistOpenRow(c.row), c.added);
            for (const auto& [at, bytes] : c.planes)
                EXPECT_EQ(Plane(b.EbcdicPlane, at, static_cast<int>(bytes.size())), bytes)
                    << "row " << at / 80 + 1 << " column " << at % 80 + 1;
            EXPECT_EQ(t.CounterBase, c.counterBase);
            EXPECT_EQ(t.Mode.ErrorShown, c.added ? 0 : 1);
            if (c.added == 0) {
                EXPECT_EQ(Plane(b.DisplayPlane, At(24, 1), 6), " 0076 ");
                EXPECT_EQ(t.TextCursor, At(c.row, 20));
                return;
            }
            EXPECT_EQ(t.TextCursor, At(c.added == c.row ? c.row - 1 : c.row, 20)) << "the cursor stays with its text";
            for (int row = 3; row <= 7; ++row)
                EXPECT_EQ(t.RowRecords[row - 1].RowNumber, row);
        });
    }
}

// The new row's line-number key between the row before it and the next text row.
TEST(TextAssistRows, LineNumberKeys) {
    struct Line {
        int line, inserted;
    };
    const struct {
        const char* name;
        std::vector<Line> lines;   // rows 3-7
        int row;
        bool fixedBelow;           // rows 6 and 7 fixed
        std::vector<std::string> keys;   // rows 3-7 afterwards
    } cases[] = {
        {"between", {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, 4, false, {"10.0", "20.0", "25.0", "30.0", "40.0"}},
        {"between inserted rows", {{10, 0}, {20, 0}, {20, 100}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "20.0", "20.50", "20.100", "40.0"}},
        {"after the last text row", {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 7}}, 7, false,
         {"20.0", "30.0", "40.0", "50.7", "50.8"}},
        {"after the last row that is not fixed", {{10, 0}, {20, 0}, {30, 4}, {40, 0}, {50, 0}}, 5, true,
         {"10.0", "20.0", "30.4", "30.5", "40.0"}},
        {"the run renumbered", {{10, 0}, {20, 0}, {20, 1}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "20.0", "20.63", "20.126", "40.0"}},
        {"the run renumbered behind a mark of 255", {{10, 0}, {20, 0}, {20, 255}, {21, 0}, {50, 0}}, 5, false,
         {"10.0", "20.0", "20.63", "20.126", "21.0"}},
        {"a mark of 255 and no text row behind", {{10, 0}, {20, 0}, {30, 0}, {50, 0}, {50, 255}}, 7, false,
         {"20.0", "30.0", "50.0", "50.63", "50.126"}},
        {"a mark of 255 everywhere", {{10, 255}, {20, 255}, {30, 255}, {40, 255}, {50, 255}}, 4, false,
         {"10.255", "20.255", "25.255", "30.255", "40.255"}},
        {"a run starting at an inserted row", {{10, 0}, {20, 100}, {20, 101}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "20.100", "20.138", "20.176", "40.0"}},
        {"line numbers past 255", {{10, 0}, {300, 0}, {301, 0}, {40, 0}, {50, 0}}, 4, false,
         {"10.0", "300.0", "300.128", "301.0", "40.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsScreen s;
        s.with([&](Tn5250Block&, TextAssistState& t) {
            for (int row = 3; row <= 7; ++row) {
                t.RowRecords[row - 1].LineNumber = static_cast<uint16_t>(c.lines[row - 3].line);
                t.RowRecords[row - 1].Inserted = static_cast<uint8_t>(c.lines[row - 3].inserted);
                t.RowRecords[row - 1].Fixed = c.fixedBelow && row >= 6;
            }
            t.TextCursor = static_cast<int16_t>(At(c.row, 5));
            ASSERT_NE(TextAssistOpenRow(c.row), 0);
            std::vector<std::string> keys;
            for (int row = 3; row <= 7; ++row)
                keys.push_back(Key(t, row));
            EXPECT_EQ(keys, c.keys);
        });
    }
}

}  // namespace
