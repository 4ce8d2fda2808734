// Find in the row views: (rows, selection, direction, case, text) to the row found, or
// -1 for a beep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gopher/RowSearch.h"
#include "tests/gopher/GopherCoreTest.h"

namespace {

// Supplies rows from a vector so that the search can be tested without a window. Each case starts
// from a selected row, walks up or down and expects the index of the first match or -1. The walk
// begins next to the selection and does not wrap round at either end. Two further checks cover an
// empty list and texts with NUL bytes.
struct Rows : GopherRowSource {
    std::vector<std::string> texts;
    explicit Rows(std::vector<std::string> t) : texts(std::move(t)) {}
    int RowCount() const override { return static_cast<int>(texts.size()); }
    CString RowText(int row) const override { return C(texts[static_cast<size_t>(row)]); }
};

}  // namespace

TEST(RowSearch, FindWalk)
{
    // Rows 4 and 5 differ in their 8-bit letter. A search for "caf\xc9" ignoring case must pass
    // row 4 and stop at row 5, where CAF folds but \xc9 has to match as it is.
    const Rows menu({"About this server", "Gopher docs", "Pictures", "GOPHER news", "caf\xe9 menu", "CAF\xc9"});
    const struct {
        const char* what;
        int selection;
        bool down, matchCase;
        const char* text;
        int row;
    } cases[] = {
        {"down from the top", 0, true, false, "gopher", 1},
        {"case folded", 1, true, false, "gopher", 3},
        {"case kept", 0, true, true, "gopher", -1},
        {"case kept, found", 0, true, true, "GOPHER", 3},
        {"up from row 1 finds row 0", 1, false, false, "about", 0},
        {"up from row 0 beeps", 0, false, false, "about", -1},
        {"down from the last beeps", 5, true, false, "caf", -1},
        {"the selection itself is not looked at", 3, true, false, "GOPHER", -1},
        {"up past rows without it", 3, false, false, "gopher", 1},
        {"no match", 0, true, false, "zebra", -1},
        {"an empty text matches nothing", 0, true, false, "", -1},
        {"8-bit bytes compare as they are", 0, true, false, "caf\xe9", 4},
        {"only ASCII letters fold", 0, true, false, "caf\xc9", 5},
        {"longer than every row", 0, true, false, "About this server and more", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row, FindRow(menu, c.selection, c.down, c.matchCase, c.text)) << c.what;
    // With no rows the selection 0 is already out of range, and neither direction may read a row.
    EXPECT_EQ(-1, FindRow(Rows({}), 0, true, false, "x")) << "no rows";
    EXPECT_EQ(-1, FindRow(Rows({}), 0, false, false, "x")) << "no rows, up";
}

TEST(RowSearch, ContainsAcrossNulBytes)
{
    // The explicit lengths keep the NULs, which a plain literal would end at.
    EXPECT_TRUE(RowTextContains(C(std::string("a\0bc", 4)), "bc", false));
    EXPECT_TRUE(RowTextContains(C(std::string("a\0bc", 4)), C(std::string("\0b", 2)), true));
    // If the comparison stopped at the NUL, the text would shrink to "b" and be found.
    EXPECT_FALSE(RowTextContains("abc", C(std::string("b\0", 2)), true));
}
