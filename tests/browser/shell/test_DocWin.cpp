// The document window's arithmetic and walks on hand-laid pages: scroll ranges and
// steps, what a click follows, and the form controls' Tab, Shift+Tab and Enter.
#include <gtest/gtest.h>

#include <string.h>

#include "browser/document/include/Image.h"
#include "browser/document/include/ImageMap.h"
#include "browser/document/include/StyleSheet.h"
#include "browser/shell/include/DocWin.h"
#include "PageFixture.h"

namespace {

// Drives the document window's scroll, click, status and form functions with hand-laid pages and
// compares the results with tables of expected values. The scroll tests pass numbers straight in.
// The click and form tests lay elements into a Page, whose finish() yields the Document to query,
// and an element's place in the laying order is the index the tables expect. The click fixture
// shares one image and one map between its pages, and cases change the image's state before each
// query.
enum { LINEUP, LINEDOWN, PAGEUP, PAGEDOWN, THUMBPOSITION, THUMBTRACK, TOP, BOTTOM, ENDSCROLL };

// The largest vertical position is height plus top margin less the client height: 1000 + 20 - 300
// = 720. The unit is that maximum divided by 32767 and rounded up, so 32767 still gives 1, 32768
// gives 2 and 99700 gives 4. A page smaller than the client gives 0 and unit 1, never a negative
// range or a zero divisor.
TEST(DocWinScroll, RangesKeepTheBarWithin32767) {
    const struct {
        int32_t width, height, margin;
        int32_t maxX, maxY, unit;
    } cases[] = {
        {300, 200, 0, 0, 0, 1},
        {500, 1000, 20, 100, 720, 1},
        {400, 32767 + 300, 0, 0, 32767, 1},
        {400, 32768 + 300, 0, 0, 32768, 2},
        {400, 100000, 0, 0, 99700, 4},
        {400, 2000000000, 20, 0, 1999999720, 61038},
    };
    RECT client = {0, 0, 400, 300};
    for (const auto& c : cases) {
        Document d;
        memset(&d, 0, sizeof d);
        StyleSheet sheet;
        memset(&sheet, 0, sizeof sheet);
        sheet.topMargin = c.margin;
        d.styleSheet = &sheet;
        d.width = c.width;
        d.height = c.height;
        // Starting at -1 makes an output that is never set fail the comparison, since -1 is not an
        // expected value.
        int32_t maxX = -1, maxY = -1, unit = -1;
        DocWin_ScrollMaxima(&d, &client, &maxX, &maxY, &unit);
        EXPECT_EQ(maxX, c.maxX) << c.height;
        EXPECT_EQ(maxY, c.maxY) << c.height;
        EXPECT_EQ(unit, c.unit) << c.height;
        EXPECT_LE(maxY / unit, 32767) << c.height;
        // The bottom thumb position brings back the bottom within one unit.
        int32_t bottom = DocWin_ScrollTarget(THUMBPOSITION, maxY / unit, 0, maxY, 300, unit);
        // Dividing by the unit drops a remainder, so the thumb can fall short of the end. With
        // 1999999720 and unit 61038 the thumb's last place is 32766, which leads back to
        // 1999971108, or 28612 short and less than one unit.
        EXPECT_LE(maxY - bottom, unit - 1) << c.height;
    }
}

TEST(DocWinScroll, StepsAndClamping) {
    // A client 300 high: line (301 >> 3) = 37, page 301 - 37 = 264.
    const struct {
        int code;
        int32_t thumb, position, expected;
    } cases[] = {
        {LINEUP, 0, 1000, 963},       {LINEDOWN, 0, 1000, 1037}, {PAGEUP, 0, 1000, 736},
        {PAGEDOWN, 0, 1000, 1264},    {THUMBPOSITION, 100, 1000, 400}, {THUMBTRACK, 1249, 1000, 4996},
        {TOP, 0, 1000, 0},            {BOTTOM, 0, 1000, 5000},   {ENDSCROLL, 0, 1000, 1000},
        {9, 0, 1000, 1000},           {LINEUP, 0, 10, 0},        {PAGEUP, 0, 100, 0},
        {PAGEDOWN, 0, 4990, 5000},    {THUMBTRACK, 30000, 0, 5000},
    };
    // Maximum 5000, client height 300 and unit 4 hold for the whole table. Line and page steps
    // move in pixels, while thumb values are multiplied by the unit: 100 gives 400, and 30000
    // gives 120000, which is held to 5000. ENDSCROLL and the code 9, which is past the end of the
    // enum, leave the position alone.
    for (const auto& c : cases)
        EXPECT_EQ(DocWin_ScrollTarget(c.code, c.thumb, c.position, 5000, 300, 4), c.expected)
            << c.code << " at " << c.position;
    // With a maximum of 0 a line step has nowhere to go and must stay at 0.
    EXPECT_EQ(DocWin_ScrollTarget(LINEDOWN, 0, 0, 0, 300, 1), 0);
}

class DocWinClickTest : public ::testing::Test {
protected:
    // The map has one rectangle from 0,0 to 20,20. Its address is an offset into the pool, so 0
    // means the text at the pool's start, and poolUsed counts the closing NUL as well. The border
    // of 2 is added to image coordinates in the tests below.
    void SetUp() override {
        memset(&sheet_, 0, sizeof sheet_);
        sheet_.imageBorder = 2;
        memset(&image_, 0, sizeof image_);
        memset(&map_, 0, sizeof map_);
        area_.shape = AREA_RECT;
        area_.at.rect = MapRect{0, 0, 20, 20};
        area_.address = 0;
        map_.areas = &area_;
        map_.areaCount = 1;
        map_.pool = mapPool_;
        map_.poolUsed = sizeof mapPool_;
    }
    StyleSheet sheet_;
    ImageInfo image_;
    ImageMap map_;
    MapArea area_;
    // Thirteen characters and the NUL fill the array exactly, so a longer address needs a larger
    // array.
    char mapPool_[14] = "http://h/area";
};

TEST_F(DocWinClickTest, FirstLinkInChainOrderAndWhatItAsks) {
    Page page;
    page.element(ELE_VSPACE, 0, 0, 0, 0);   // the chain's head
    page.element(ELE_TEXT, 10, 0, 50, 16, ELEFLAG_LINK, "first.html");
    page.element(ELE_TEXT, 10, 0, 50, 16, ELEFLAG_LINK, "second.html");
    int32_t usemap = page.element(ELE_IMAGE, 100, 100, 200, 200, ELEFLAG_USEMAP);
    page.element(ELE_IMAGE, 300, 100, 400, 200, ELEFLAG_LINK | ELEFLAG_ISMAP, "/cgi-bin/map");
    page.element(ELE_FORMIMAGE, 0, 300, 50, 350, ELEFLAG_ISMAP);
    page.element(ELE_TEXT, 0, 400, 50, 416);
    // The chain visits element 2 before element 1. Both cover the same box, so a click there must
    // give second.html, which shows that the chain decides and not the index.
    Document* d = page.finish({0, 2, 1, 3, 4, 5, 6});
    d->styleSheet = &sheet_;
    // Elements 3 and 4 point at the same image_, so one assignment to its state in the loop
    // governs both the client map and the server map.
    page.at(usemap).image = &image_;
    page.at(usemap).map = &map_;
    page.at(4).image = &image_;
    // Map coordinates are the point less the image's corner plus the border: 110,105 on the image
    // at 100,100 becomes 12,7. The rectangle includes its far edge, so 118,118 becomes 20,20 and
    // hits, while 119,119 becomes 21,21 and misses. For the server map 310,120 becomes 12,22,
    // which is appended to the address. States 1, 2 and 4 hold a click back, but 8 and 0x10 do
    // not.
    const struct {
        const char* name;
        int32_t state;
        POINT point;
        int kind;
        int32_t element;
        const char* address;
    } cases[] = {
        {"chain order wins", 0, {20, 5}, CLICK_ADDRESS, 2, "second.html"},
        {"map area, offset with the border", 0, {110, 105}, CLICK_ADDRESS, 3, "http://h/area"},
        {"map area's edge", 0, {118, 118}, CLICK_ADDRESS, 3, "http://h/area"},
        {"map outside its areas", 0, {119, 119}, CLICK_NO_AREA, 3, ""},
        {"map not loaded", 4, {110, 105}, CLICK_NOT_READY, 3, ""},
        {"map failed", 1, {110, 105}, CLICK_NOT_READY, 3, ""},
        {"map of a dithered image", 8, {110, 105}, CLICK_ADDRESS, 3, "http://h/area"},
        {"map of an X bitmap", 0x10, {110, 105}, CLICK_ADDRESS, 3, "http://h/area"},
        {"server map", 0, {310, 120}, CLICK_ADDRESS, 4, "/cgi-bin/map?12,22"},
        {"server map not loaded", 2, {310, 120}, CLICK_NOT_READY, 4, ""},
        {"image button", 0, {10, 310}, CLICK_FORM_IMAGE, 5, ""},
        {"plain text", 0, {10, 405}, CLICK_NONE, -1, ""},
        {"nothing there", 0, {-5, -5}, CLICK_NONE, -1, ""},
    };
    for (const auto& c : cases) {
        image_.state = c.state;
        DocWinClick click = DocWin_ClickTarget(d, c.point);
        EXPECT_EQ(click.kind, c.kind) << c.name;
        EXPECT_EQ(click.element, c.element) << c.name;
        if (c.kind == CLICK_ADDRESS) {
            EXPECT_EQ(click.address, c.address) << c.name;
        }
    }
    // A map with no areas answers like a miss, not like a map that is still to come. The state
    // goes back to 0 first, because the loop left its last value there.
    map_.areaCount = 0;
    image_.state = 0;
    EXPECT_EQ(DocWin_ClickTarget(d, POINT{110, 105}).kind, CLICK_NO_AREA);
    EXPECT_EQ(DocWin_ClickTarget(nullptr, POINT{0, 0}).kind, CLICK_NONE);
}

// The moves build on each other: whether a move counts as a change depends on the one before it,
// so the rows cannot be reordered. The text matters as well as the element, since the three map
// rows stay on one image and each still reports a change.
TEST_F(DocWinClickTest, StatusTextFollowsThePointer) {
    Page page;
    page.element(ELE_TEXT, 10, 0, 50, 16, ELEFLAG_LINK, "first.html");
    page.element(ELE_TEXT, 60, 0, 90, 16);
    int32_t usemap = page.element(ELE_IMAGE, 100, 100, 200, 200, ELEFLAG_USEMAP);
    Document* d = page.finish();
    d->styleSheet = &sheet_;
    page.at(usemap).image = &image_;
    page.at(usemap).map = &map_;
    const struct {
        const char* name;
        int32_t state;
        POINT point;
        int changes;
        const char* text;
    } moves[] = {
        {"onto a link", 0, {20, 5}, 1, "Link: first.html"},
        {"along the same link", 0, {30, 5}, 0, ""},
        {"onto plain text", 0, {70, 5}, 1, ""},
        {"along plain text", 0, {75, 5}, 0, ""},
        {"a map not ready", 4, {110, 105}, 1, "Link: (Image map)"},
        {"a dithered map's area", 8, {110, 105}, 1, "Link: http://h/area"},
        {"the same map outside its areas", 0, {150, 150}, 1, "(No Link)"},
        {"off the map", 0, {300, 300}, 1, ""},
        {"nowhere again", 0, {300, 310}, 0, ""},
    };
    for (const auto& m : moves) {
        image_.state = m.state;
        // The preset word shows that a change to an empty text really clears the string.
        std::string text = "unchanged";
        EXPECT_EQ(DocWin_StatusText(d, m.point, &text), m.changes) << m.name;
        if (m.changes) {
            EXPECT_EQ(text, m.text) << m.name;
        }
    }
    std::string text;
    EXPECT_EQ(DocWin_StatusText(nullptr, POINT{0, 0}, &text), 0);
}

// The point 99,99 plus the border of 2 gives 101,101, which must follow all 5000 characters of the
// address.
TEST_F(DocWinClickTest, LongHrefIsTakenWhole) {
    Page page;
    std::string href(5000, 'a');
    page.element(ELE_IMAGE, 0, 0, 100, 100, ELEFLAG_LINK | ELEFLAG_ISMAP, href);
    Document* d = page.finish();
    d->styleSheet = &sheet_;
    page.at(0).image = &image_;
    DocWinClick click = DocWin_ClickTarget(d, POINT{99, 99});
    EXPECT_EQ(click.kind, CLICK_ADDRESS);
    EXPECT_EQ(click.address, href + "?101,101");
}

// Controls 0, 1 outside any form; forms at 2 (field, hidden, submit), 7 (one field),
// 10 (field and image button) and 14 (unclosed, two radios).
class DocWinFormTest : public ::testing::Test {
protected:
    // The second argument of control() is the index of the form's opening element, so adding or
    // removing an element here shifts those numbers and the indices in the tests below. Controls 4
    // and 12 are the ones given false, and Tab passes over them.
    void SetUp() override {
        page_.control(ELE_EDIT, -1, true);
        page_.control(ELE_RADIO, -1, true, "r");
        page_.element(ELE_BEGINFORM, 0, 0, 0, 0);
        page_.control(ELE_EDIT, 2, true);
        page_.control(ELE_HIDDEN, 2, false);
        page_.control(ELE_SUBMIT, 2, true);
        page_.element(ELE_ENDFORM, 0, 0, 0, 0);
        page_.element(ELE_BEGINFORM, 0, 0, 0, 0);
        page_.control(ELE_EDIT, 7, true);
        page_.element(ELE_ENDFORM, 0, 0, 0, 0);
        page_.element(ELE_BEGINFORM, 0, 0, 0, 0);
        page_.control(ELE_EDIT, 10, true);
        page_.control(ELE_FORMIMAGE, 10, false);
        page_.element(ELE_ENDFORM, 0, 0, 0, 0);
        page_.element(ELE_BEGINFORM, 0, 0, 0, 0);
        page_.control(ELE_RADIO, 14, true, "r");
        page_.control(ELE_RADIO, 14, true, "r");
        document_ = page_.finish();
    }
    Page page_;
    Document* document_ = nullptr;
};

// Forward, Tab leaves a form at its end and enters the next: 5 goes to 8, and 11 goes to 15 past
// the image button. Backward it stays in the form and wraps, so 3 goes to 5, and a lone field goes
// to itself. A start index outside the page gives -1 in both directions.
TEST_F(DocWinFormTest, TabAndShiftTab) {
    const struct {
        int32_t from;
        int back;
        int32_t to;
    } cases[] = {
        {0, 0, 1},  {1, 0, 3},   {3, 0, 5},   {5, 0, 8},   {8, 0, 11},  {11, 0, 15}, {15, 0, 16},
        {16, 0, 15},  // the last control wraps to its form's first
        {5, 1, 3},  {3, 1, 5},   {8, 1, 8},   {11, 1, 11}, {16, 1, 15}, {15, 1, 16}, {1, 1, 0},
        {4, 0, 5},  {-1, 0, -1}, {99, 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocWin_NextControl(document_, c.from, c.back), c.to) << c.from << (c.back ? " back" : "");
}

// The hidden control does not count, so the form at 2 gives 2, while the image button counts
// although Tab skips it. A field outside any form gives 0. Radios need the same form as well as
// the same name: 1 and 15 are both "r" but are not one group.
TEST_F(DocWinFormTest, EnterCountsAndRadioGroups) {
    const struct {
        int32_t field;
        int count;
    } counts[] = {{3, 2}, {8, 1}, {11, 2}, {0, 0}, {15, 2}, {-1, 0}};
    for (const auto& c : counts) EXPECT_EQ(DocWin_EnterCount(document_, c.field), c.count) << c.field;
    EXPECT_EQ(DocWin_SameRadioGroup(document_, 15, 16), 1);
    EXPECT_EQ(DocWin_SameRadioGroup(document_, 1, 15), 0);
    EXPECT_EQ(DocWin_SameRadioGroup(document_, 15, 3), 0);
}

// The form opens at 0, so its controls are 1 to 1000 and both wraps cross the whole form. The
// Enter count stops at 2 however many controls there are.
TEST(DocWinForms, AThousandControls) {
    Page page;
    page.element(ELE_BEGINFORM, 0, 0, 0, 0);
    for (int i = 0; i < 1000; i++) page.control(ELE_CHECKBOX, 0, true, "c");
    page.element(ELE_ENDFORM, 0, 0, 0, 0);
    Document* d = page.finish();
    EXPECT_EQ(DocWin_NextControl(d, 1000, 0), 1);
    EXPECT_EQ(DocWin_NextControl(d, 1, 1), 1000);
    EXPECT_EQ(DocWin_EnterCount(d, 500), 2);
}

}  // namespace
