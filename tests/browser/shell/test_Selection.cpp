// Text selection's arithmetic on hand-laid pages with fake fonts: hit tests, the
// order of a selection, the highlight's rectangles and the drag's tests.
#include <gtest/gtest.h>

#include "browser/shell/include/Selection.h"
#include "PageFixture.h"

namespace {

// Checks hit testing, ordering, highlight rectangles and drag arithmetic against pages built by
// hand, with no window open. A test adds runs to a Page, takes the Document from finish and walks
// a table of cases; the order of the adding calls gives the element index that the cases name. A
// TextPosition pairs such an index with a character offset, and index -1 stands for no position.
// Tests that measure text declare a TestFonts first, whose characters come out 8 px wide and 16 px
// high, so expected numbers can be worked out by hand.
struct Hit {
    const char* name;
    POINT point;
    TextPosition start, end;
};

// Start and end are asked separately because they differ for a point outside the text: the start
// moves forward to the next run, the end back to the close of the previous one.
void ExpectHits(BrowserWindow* window, const Document* d, const std::vector<Hit>& hits) {
    for (const Hit& h : hits) {
        TextPosition start = DocWin_HitTestStart(window, d, h.point);
        TextPosition end = DocWin_HitTestEnd(window, d, h.point);
        EXPECT_EQ(start.element, h.start.element) << h.name;
        EXPECT_EQ(start.offset, h.start.offset) << h.name;
        EXPECT_EQ(end.element, h.end.element) << h.name;
        EXPECT_EQ(end.offset, h.end.offset) << h.name;
    }
}

// Line 1 (y 0..16): "Hello" x 10..50, "World" x 50..90; line 2 (y 20..36): "Next" x 10..42.
TEST(Selection, HitTestsOnTwoLines) {
    TestFonts fonts;
    Page page;
    page.text("Hello", 10, 0);
    page.text("World", 50, 0);
    page.text("Next", 10, 20);
    Document* d = page.finish();
    BrowserWindow window = {};
    ExpectHits(&window, d, {
        {"inside a run", {26, 5}, {0, 2}, {0, 2}},
        {"on a character's right half", {31, 5}, {0, 2}, {0, 2}},
        {"second run", {75, 5}, {1, 3}, {1, 3}},
        {"past the line's right edge", {100, 5}, {2, 0}, {1, 5}},
        {"left of the first run", {2, 5}, {0, 0}, {0, 0}},
        {"left of a later line", {2, 25}, {2, 0}, {1, 5}},
        {"between the lines", {30, 18}, {2, 0}, {1, 5}},
        {"below the last line", {30, 100}, {2, 0}, {2, 4}},
        {"above the page", {30, -40}, {0, 0}, {0, 0}},
    });
}

TEST(Selection, HitTestsOnPagesWithoutTextAndFarDown) {
    TestFonts fonts;
    BrowserWindow window = {};
    Page empty;
    Document* d = empty.finish();
    // A page with no text run, a page with only an image and a null document all answer -1 instead
    // of an offset into something that has no text.
    EXPECT_EQ(DocWin_HitTestStart(&window, d, POINT{5, 5}).element, -1);
    EXPECT_EQ(DocWin_HitTestEnd(&window, d, POINT{5, 5}).element, -1);
    EXPECT_EQ(DocWin_HitTestEnd(&window, nullptr, POINT{5, 5}).element, -1);

    Page images;
    images.element(ELE_IMAGE, 0, 0, 100, 100);
    d = images.finish();
    EXPECT_EQ(DocWin_HitTestStart(&window, d, POINT{5, 5}).element, -1);

    // Past 65535 px each run is found by its own coordinates.
    Page tall;
    tall.text("top", 10, 0);
    // Kept in 16 bits, 70000 would wrap to 4464 and 140000 to 8928, so a truncated coordinate
    // would miss these runs.
    tall.text("seventy", 10, 70000);
    tall.text("far", 10, 140000);
    d = tall.finish();
    ExpectHits(&window, d, {
        {"70,000", {30, 70005}, {1, 2}, {1, 2}},
        {"140,000", {18, 140010}, {2, 1}, {2, 1}},
        {"below 140,000", {18, 140100}, {2, 0}, {2, 3}},
    });
}

TEST(Selection, OrderByOffsetThenChain) {
    Page page;
    page.text("a", 0, 0);
    page.text("b", 0, 40);
    page.text("c", 0, 20);
    Document* d = page.finish({0, 2, 1});   // element 2 comes before element 1
    // The two positions are compared by offset within one element and by chain order across
    // elements, not by index: {1, 0} to {2, 0} runs backward here because the chain is 0, 2, 1.
    // Equal positions count as forward.
    struct Case {
        TextPosition a, b;
        int forward;
        TextPosition start;
    } cases[] = {
        {{1, 0}, {1, 0}, 1, {1, 0}},
        {{1, 3}, {1, 1}, 0, {1, 1}},
        {{0, 0}, {1, 0}, 1, {0, 0}},
        {{1, 0}, {2, 0}, 0, {2, 0}},
        {{2, 0}, {1, 0}, 1, {2, 0}},
    };
    for (const Case& c : cases) {
        TextPosition start, end;
        EXPECT_EQ(Selection_Order(d, c.a, c.b, &start, &end), c.forward) << c.a.element << "," << c.b.element;
        EXPECT_EQ(start.element, c.start.element);
        EXPECT_EQ(start.offset, c.start.offset);
        EXPECT_EQ(end.element, c.forward ? c.b.element : c.a.element);
    }
}

TEST(Selection, RegionRectanglesCutToTheSelectedText) {
    TestFonts fonts;
    Page page;
    page.text("Hello", 10, 0);
    page.text("World", 50, 0);
    page.text("Next", 10, 20);
    page.text("Far", 10, 1000);
    page.text("After", 10, 1020);
    Document* d = page.finish();
    RECT client = {0, 0, 200, 100};
    struct Case {
        const char* name;
        TextPosition start, end;
        int32_t scrollX, scrollY;
        // A cut edge is the run's left plus 8 px for each character: offset 2 in "Hello" gives 10
        // + 16 = 26, and offset 3 in "World" gives 50 + 24 = 74. Runs between the two ends are
        // taken whole. Scrolling is subtracted before clipping, so "Far" at (10, 1000) scrolled by
        // (4, 995) lands at (6, 5), and a top of -10 is cut to 0. An offset of 99 is held to the
        // text's length, which leaves "World" empty at x 90.
        std::vector<RECT> rects;
    } cases[] = {
        {"partial first and last", {0, 2}, {1, 3}, 0, 0, {{26, 0, 50, 16}, {50, 0, 74, 16}}},
        {"one run", {1, 1}, {1, 4}, 0, 0, {{58, 0, 82, 16}}},
        {"start offset 0 whole, off-screen runs left out", {0, 0}, {3, 2}, 0, 0,
         {{10, 0, 50, 16}, {50, 0, 90, 16}, {10, 20, 42, 36}}},
        {"scrolled", {2, 1}, {3, 3}, 4, 995, {{6, 5, 30, 21}}},
        {"clipped to the client", {0, 0}, {2, 4}, 0, 10, {{10, 0, 50, 6}, {50, 0, 90, 6}, {10, 10, 42, 26}}},
        {"offsets past their text", {1, 99}, {2, 99}, 0, 0, {{90, 0, 90, 16}, {10, 20, 42, 36}}},
    };
    for (Case& c : cases) {
        // The selection is read from these document fields, not passed in, so each case must
        // overwrite all four before the call.
        d->selStartElement = c.start.element;
        d->selStartOffset = c.start.offset;
        d->selEndElement = c.end.element;
        d->selEndOffset = c.end.offset;
        std::vector<RECT> rects;
        Selection_Rectangles(nullptr, d, c.scrollX, c.scrollY, &client, &rects);
        // An empty run cut to nothing is no rectangle.
        std::vector<RECT> expected;
        for (const RECT& r : c.rects)
            if (r.left < r.right) expected.push_back(r);
        ASSERT_EQ(rects.size(), expected.size()) << c.name;
        for (size_t i = 0; i < rects.size(); i++) {
            EXPECT_EQ(rects[i].left, expected[i].left) << c.name << " " << i;
            EXPECT_EQ(rects[i].top, expected[i].top) << c.name << " " << i;
            EXPECT_EQ(rects[i].right, expected[i].right) << c.name << " " << i;
            EXPECT_EQ(rects[i].bottom, expected[i].bottom) << c.name << " " << i;
        }
    }
    // With both ends at -1 nothing is selected, and the list stays empty.
    d->selStartElement = d->selEndElement = -1;
    std::vector<RECT> none;
    Selection_Rectangles(nullptr, d, 0, 0, &client, &none);
    EXPECT_TRUE(none.empty());
}

TEST(Selection, DragDistanceAndAutoScroll) {
    // The cases fit a straight-line distance of more than 5 px: (5, 0) and (3, 4) both have a
    // squared length of 25 and do not start a drag, while (5, 1) with 26 does. Neither the larger
    // axis nor the sum of both would give these answers.
    const struct {
        POINT now;
        int starts;
    } moves[] = {{{105, 100}, 0}, {{106, 100}, 1}, {{105, 101}, 1}, {{100, 94}, 1}, {{103, 104}, 0}, {{100, 100}, 0}};
    for (const auto& m : moves)
        EXPECT_EQ(Selection_DragStarts(POINT{100, 100}, m.now), m.starts) << m.now.x << "," << m.now.y;

    RECT client = {0, 0, 400, 300};
    // Right and bottom are exclusive, so a point beyond them is pulled back to 399 and 299. The
    // scroll step does not grow with the overshoot: it is 50 across and 37 down, an eighth of 400
    // and of 300 rounded down, whether the pointer is 5 px or 30000 px outside.
    const struct {
        POINT in, out;
        int32_t dx, dy;
    } points[] = {
        {{50, 50}, {50, 50}, 0, 0},
        {{-50, 10}, {0, 10}, -50, 0},
        {{10, -5}, {10, 0}, 0, -37},
        {{500, 400}, {399, 299}, 50, 37},
        {{-30000, -30000}, {0, 0}, -50, -37},
    };
    for (const auto& p : points) {
        POINT at = p.in;
        // Starting from 99 makes a call that leaves the steps unwritten fail, even where 0 is
        // expected.
        int32_t dx = 99, dy = 99;
        Selection_ClampToClient(&client, &at, &dx, &dy);
        EXPECT_EQ(at.x, p.out.x) << p.in.x << "," << p.in.y;
        EXPECT_EQ(at.y, p.out.y) << p.in.x << "," << p.in.y;
        EXPECT_EQ(dx, p.dx) << p.in.x << "," << p.in.y;
        EXPECT_EQ(dy, p.dy) << p.in.x << "," << p.in.y;
    }
}

TEST(Selection, BeforeTheAnchorAndItsPoint) {
    TestFonts fonts;
    Page page;
    page.text("Hello", 10, 0);
    page.text("Next", 10, 20);
    Document* d = page.finish();
    TextPosition anchor = {1, 2};
    POINT at = Selection_PositionPoint(nullptr, d, anchor);
    EXPECT_EQ(at.x, 26);
    EXPECT_EQ(at.y, page.at(1).baseline);
    // The line decides first, and x counts only on the anchor's own line: (100, 5) is before it
    // although far to the right, and (0, 50) is not although left of 26. On the line itself 20 is
    // before 26 and 40 is not.
    const struct {
        POINT p;
        int before;
    } cases[] = {{{100, 5}, 1}, {{20, 25}, 1}, {{40, 25}, 0}, {{0, 50}, 0}};
    for (const auto& c : cases) EXPECT_EQ(Selection_BeforeAnchor(d, anchor, at.x, c.p), c.before) << c.p.x;
    EXPECT_EQ(Selection_BeforeAnchor(d, TextPosition{-1, 0}, 0, POINT{0, 0}), 0);
    // An offset beyond the text measures the whole run, 5 characters of 8 px.
    EXPECT_EQ(Selection_PrefixWidth(nullptr, d, 0, 999), 40);
}

}  // namespace
