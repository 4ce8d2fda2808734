// Copy in the row views: the batches the rows are gathered in and the text they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gopher/RowCopy.h"
#include "tests/gopher/GopherCoreTest.h"

namespace {

// Feeds rows from a plain vector to the copy code and walks them batch by batch as a full copy
// would. Each batch starts where the last one ended, and the collected text must equal all rows in
// order, each followed by CR LF. The cases reach both limits of a batch, 200 rows and 30000
// characters, whichever comes first.
struct Rows : GopherRowSource {
    std::vector<std::string> texts;
    int RowCount() const override { return static_cast<int>(texts.size()); }
    CString RowText(int row) const override { return C(texts[static_cast<size_t>(row)]); }
};

// The batches of the whole copy, and its text.
std::vector<std::pair<int, int>> Batches(const Rows& rows, std::string& text)
{
    std::vector<std::pair<int, int>> batches;
    for (int first = 0; first < rows.RowCount();) {
        int end = CopyBatchEnd(rows, first);
        if (end <= first)
            break;   // a batch that takes nothing would never end
        batches.emplace_back(first, end);
        text += S(CopyBatchText(rows, first, end));
        first = end;
    }
    return batches;
}

// Pads each text with x up to the width; a width of 0 leaves the texts as they are.
Rows Numbered(int n, size_t width = 0)
{
    Rows rows;
    for (int i = 0; i < n; i++) {
        std::string t = "Row " + std::to_string(i);
        if (t.size() < width)
            t += std::string(width - t.size(), 'x');
        rows.texts.push_back(t);
    }
    return rows;
}

}  // namespace

TEST(RowCopy, Batches)
{
    struct Case {
        const char* what;
        Rows rows;
        std::vector<std::pair<int, int>> batches;
    };
    Rows longRow = Numbered(3);
    // Too long for any batch, yet it must not be skipped: a batch takes at least one row, so this
    // one travels alone.
    longRow.texts[1] = std::string(31000, 'L');
    Rows exact;   // two rows of 14998 and 2 make exactly 30000 with their line ends
    exact.texts = {std::string(14998, 'a'), std::string(14998, 'b'), "c"};
    // Rows of 9999 characters take 10001 with their line end, so two make 20002 and a third would
    // pass 30000.
    const Case cases[] = {
        {"250 rows", Numbered(250), {{0, 200}, {200, 250}}},
        {"a row over 30000 characters", longRow, {{0, 1}, {1, 2}, {2, 3}}},
        {"30000 exactly fits", exact, {{0, 2}, {2, 3}}},
        {"long rows end a batch early", Numbered(10, 9999), {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}}},
        {"no rows", Rows(), {}},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(c.batches, Batches(c.rows, text)) << c.what;
        std::string expected;
        for (const std::string& t : c.rows.texts)
            expected += t + "\r\n";
        EXPECT_EQ(expected, text) << c.what;
    }
}

TEST(RowCopy, TheMostRows)
{
    Rows rows = Numbered(32766);
    std::string text;
    auto batches = Batches(rows, text);
    // 163 full batches of 200 cover 32600 rows, and the 164th holds the remaining 166.
    ASSERT_EQ(164u, batches.size());
    EXPECT_EQ(std::make_pair(32600, 32766), batches.back());
    EXPECT_EQ(0u, text.rfind("Row 0\r\nRow 1\r\n", 0));
    // The last row is 11 characters long with its line end, so it must start exactly that far from
    // the end.
    EXPECT_EQ(text.size() - 11, text.rfind("Row 32765\r\n"));
}
