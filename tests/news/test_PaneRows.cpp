// The rows of the group and article lists: icon cells, column texts and places, orders
// and widths.
#include <gtest/gtest.h>

#include "news/PaneRows.h"

// Compares the values the group and article lists draw and sort by with fixed tables, without a
// window. The tests fill CNewsgroup and CArticleInfo objects by hand and pass them to functions
// that return an icon cell, a text, an order or pixel positions. The two comparison functions give
// -1, 0 or 1, and the geometry functions work from a character width given in pixels.
TEST(PaneRows, GroupCells)
{
    // Online cells start at 0 and local ones at 3; open adds 1 and new unread adds 2, so an open
    // local group is 3 + 1 = 4. Open wins over new unread, as the second row shows. New unread
    // needs a loaded time of 0 and a count above 0, so an unknown count of -1 gets the plain cell.
    const struct {
        const char* name;
        bool local, open;
        unsigned long loaded;
        long unread;
        int cell;
        const char* count;
    } cases[] = {
        {"online, nothing new", false, false, 5, 3, 0, "3"},
        {"online, open", false, true, 0, 3, 1, "3"},
        {"online, new unread", false, false, 0, 3, 2, "3"},
        {"online, none unread", false, false, 0, 0, 0, "0"},
        {"online, count unknown", false, false, 0, -1, 0, "???"},
        {"local, nothing new", true, false, 9, 2, 3, "2"},
        {"local, open", true, true, 9, 2, 4, "2"},
        {"local, new unread", true, false, 0, 2, 5, "2"},
        {"local, count unknown", true, false, 0, -1, 3, "???"},
    };
    for (const auto& c : cases) {
        CNewsgroup g("a.group");
        g.m_bDownload = c.local;
        g.m_bSelected = c.open;
        g.m_nLoadedTime = c.loaded;
        g.m_nUnread = c.unread;
        EXPECT_EQ(GroupIconCell(g), c.cell) << c.name;
        EXPECT_STREQ(GroupCountText(g), c.count) << c.name;
        EXPECT_EQ(GroupIsGrey(g), c.unread < 0) << c.name;
    }
}

TEST(PaneRows, GroupOrder)
{
    // The kind is compared before the name, which keeps all online groups ahead of the local ones;
    // names decide within one kind.
    const struct {
        const char* a;
        bool aLocal;
        const char* b;
        bool bLocal;
        int order;
    } cases[] = {
        {"alt.a", true, "comp.b", false, 1},    // local after online though its name sorts first
        {"comp.b", false, "alt.a", true, -1},
        {"alt.a", false, "comp.b", false, -1},
        {"comp.b", true, "alt.a", true, 1},
        {"same", false, "same", false, 0},
    };
    for (const auto& c : cases) {
        CNewsgroup a(c.a), b(c.b);
        a.m_bDownload = c.aLocal;
        b.m_bDownload = c.bLocal;
        EXPECT_EQ(CompareGroupRows(a, b), c.order) << c.a << " " << c.b;
    }
}

TEST(PaneRows, ArticleCellsAndNumbers)
{
    const struct {
        bool read, open;
        long number, lines;
        int cell;
        const char* text;
    } cases[] = {
        {false, false, 17, 12, 0, "17 [12]"},
        {true, false, 17, 0, 1, "17 [0]"},
        {true, true, 123456, -1, 2, "123456 [???]"},
        {false, true, 1, 32767, 2, "1 [32767]"},
    };
    for (const auto& c : cases) {
        CArticleInfo a(c.number);
        a.m_bRead = c.read;
        a.m_bSelected = c.open;
        a.m_nLines = c.lines;
        EXPECT_EQ(ArticleIconCell(a), c.cell) << c.text;
        EXPECT_STREQ(ArticleNumberText(a), c.text);
    }
}

TEST(PaneRows, ArticleOrders)
{
    // Key 1 sorts by subject, 2 by author, and any other key here by number. Subjects lose one
    // "Re:" in any case, so "Re: Apples" equals "Apples" and the numbers decide, 9 after 4. With
    // two prefixes one remains, and R sorts after A.
    const struct {
        const char* name;
        int key;
        const char* subjectA;
        const char* fromA;
        long numberA;
        const char* subjectB;
        const char* fromB;
        long numberB;
        int order;
    } cases[] = {
        {"one Re: ignored", 1, "Re: Apples", "x", 9, "Bananas", "x", 1, -1},
        {"Re: beside its subject, then number", 1, "Re: Apples", "x", 9, "Apples", "x", 4, 1},
        {"two Re: keep the second", 1, "Re: Re: Apples", "x", 1, "Apples", "x", 2, 1},
        {"RE: in any case", 1, "RE: Apples", "x", 1, "Apples", "x", 2, -1},
        {"equal subjects by number", 1, "Same", "x", 7, "Same", "x", 3, 1},
        {"authors", 2, "z", "Alice", 9, "a", "Bob", 1, -1},
        {"equal authors by number", 2, "z", "Alice", 2, "a", "Alice", 5, -1},
        {"number key ignores subjects", 3, "a", "a", 8, "z", "z", 2, 1},
        {"equal numbers", 3, "a", "a", 8, "z", "z", 8, 0},
        {"unknown key as number", 0, "a", "a", 1, "b", "b", 2, -1},
    };
    for (const auto& c : cases) {
        CArticleInfo a(c.numberA), b(c.numberB);
        a.m_strSubject = c.subjectA;
        a.m_strFrom = c.fromA;
        b.m_strSubject = c.subjectB;
        b.m_strFrom = c.fromB;
        EXPECT_EQ(CompareArticleRows(a, b, c.key), c.order) << c.name;
        // Swapping the rows must flip the sign and leave 0 as it is; a sort given inconsistent
        // answers has no defined order.
        EXPECT_EQ(CompareArticleRows(b, a, c.key), -c.order) << c.name << " swapped";
    }
}

TEST(PaneRows, WidthsAndColumns)
{
    CNewsgroup g("comp.lang.c");   // 11 characters
    // The 11 characters of the name plus 7 for the count column and gaps make 18 characters of 6
    // pixels, then 20 pixels more: 128.
    EXPECT_EQ(GroupRowWidth(6, g), 6 * 18 + 20);
    CArticleInfo a(1);
    a.m_strFrom = std::string(10000, 'w').c_str();   // a huge author still gives a plain number
    EXPECT_EQ(ArticleRowWidth(7, a), 7 * (38 + 10000) + 20);

    // Positions follow from a row of 20 to 400 and 6 pixels a character. Group column 0 starts at
    // 20 + 6 = 26 and is 5 characters wide, so it ends at 56; one more character of gap puts
    // column 1 at 62. The last column ignores its own width and ends at 400.
    const struct {
        const int* widths;
        int count, column;
        ColumnSpan span;
    } cases[] = {
        {kGroupColumnWidths, 2, 0, {26, 56}},    // row from 20: one character in, 5 wide
        {kGroupColumnWidths, 2, 1, {62, 400}},   // the last runs to the row's edge
        {kArticleColumnWidths, 3, 0, {26, 86}},
        {kArticleColumnWidths, 3, 1, {92, 242}},
        {kArticleColumnWidths, 3, 2, {248, 400}},
    };
    for (const auto& c : cases) {
        ColumnSpan s = RowColumnSpan(20, 400, 6, c.widths, c.count, c.column);
        EXPECT_EQ(s.left, c.span.left) << c.count << "/" << c.column;
        EXPECT_EQ(s.right, c.span.right) << c.count << "/" << c.column;
    }
}
