// The painter's plan with a recording sink: runs, fonts, colours, spacing, separators,
// margins, the caret, paint rectangles and blink ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/engine/BlinkList.h"
#include "telnet/engine/CellPainter.h"
#include "telnet/engine/CharMaps.h"
#include "telnet/engine/ScreenGrid.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Writes each painter call down as one line of text, so a test can compare the whole plan, order
// included, with a list of strings. textOut also counts its calls in outs, which gives the number
// of runs without reading the steps.
struct RecordingSink : PaintSink {
    std::vector<std::string> steps;
    int outs = 0;
    // The width returned here feeds the character extra, which is what the cell width of 8 leaves
    // over: 7 gives extra 1, 6 gives 2 and 9 gives -1. The three widths differ so that the
    // expected steps show which font the extra was worked out from.
    int selectFont(int n) override {
        steps.push_back("font " + std::to_string(n));
        return n < 4 ? 7 : n < 8 ? 6 : 9;   // each font's average width
    }
    void setCharacterExtra(int e) override { steps.push_back("extra " + std::to_string(e)); }
    void setBackColour(uint32_t c) override { steps.push_back("back " + Hex(c)); }
    void setTextColour(uint32_t c) override { steps.push_back("text " + Hex(c)); }
    // The codes come with a length, not an ending zero, so the string is built from exactly n
    // bytes.
    void textOut(int x, int y, const uint8_t* codes, int n) override {
        ++outs;
        steps.push_back("out " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::string(reinterpret_cast<const char*>(codes), static_cast<size_t>(n)));
    }
    void line(int x0, int y0, int x1, int y1, uint32_t c) override {
        steps.push_back("line " + std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) + "," +
                        std::to_string(y1) + " " + Hex(c));
    }
    void pixel(int x, int y, uint32_t c) override {
        steps.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + " " + Hex(c));
    }
    static std::string Hex(uint32_t c) {
        // Room for the hash, up to eight hex digits and the ending zero.
        char b[12];
        snprintf(b, sizeof b, "#%06x", static_cast<unsigned>(c));
        return b;
    }
};

// A grid with its own display map. The views it gives out point into cells and map, so the Screen
// has to outlive them.
struct Screen {
    std::vector<Cell> cells;
    uint8_t map[512];
    int columns;
    // The text is laid over the grid row after row and starts again when it runs out, so it must
    // not be empty; without a text each cell holds 'a'. In a 4 by 3 grid "abcdefghijkl" gives the
    // rows abcd, efgh and ijkl.
    Screen(int columns, int rows, const char* text = nullptr) : cells(static_cast<size_t>(columns * rows)), columns(columns) {
        // Two bytes for each character, the code to draw and then its face. The map starts out
        // uninitialised, so all 256 characters are filled before single entries are replaced.
        for (int c = 0; c < 256; ++c)
            map[2 * c] = static_cast<uint8_t>(c), map[2 * c + 1] = FACE_FIRST_SET;
        map[2 * 1] = 33, map[2 * 1 + 1] = FACE_SECOND_SET;    // a control picture
        map[2 * 196] = 68, map[2 * 196 + 1] = FACE_THIRD_SET;  // a box line
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = Cell{static_cast<uint8_t>(text ? text[i % strlen(text)] : 'a'), 0x07, 1};
    }
    // The rectangle includes its last column and row. Cells are 8 by 12 pixels, the numbers behind
    // the pixel positions the tests expect.
    PaintView view(int c0, int r0, int c1, int r1) const {
        return PaintView{cells.data(), columns, map, c0, r0, c1, r1, 0, 0, 8, 12};
    }
};

TEST(CellPainter, Runs) {
    Screen s(80, 1);
    // Bold changes the font but not the colours, so the row splits into cells 0-39, 40 and 41-79,
    // the last two starting at 40 * 8 = 320 and 41 * 8 = 328. The extra is sent again after each
    // font change though it stays 1; the colours are sent once.
    s.cells[40].Attribute = 0x07 | ATTR_BOLD;
    RecordingSink sink;
    PaintCellRuns(s.view(0, 0, 79, 0), sink);
    EXPECT_EQ(sink.outs, 3) << "one bold cell in a row of 80";
    EXPECT_EQ(sink.steps, (std::vector<std::string>{
                              "font 0", "extra 1", "back #ffffff", "text #000000", "out 0,0 " + std::string(40, 'a'),
                              "font 1", "extra 1", "out 320,0 a", "font 0", "extra 1",
                              "out 328,0 " + std::string(39, 'a')}));
}

// The low four bits of an attribute are the background and the next four the text colour: 0x07 is
// black on white, 0x17 then changes only the text and 0x12 only the background. Fonts go in fours
// by face, plus 1 for bold and 2 for underline, so an underlined second-set character takes 4 + 2
// = 6.
TEST(CellPainter, FacesColoursAndRows) {
    const struct {
        const char* what;
        std::vector<std::pair<uint8_t, uint16_t>> cells;   // one row of (character, attribute)
        std::vector<std::string> steps;
    } cases[] = {
        {"a second-set character starts its own run", {{'a', 0x07}, {1, 0x07}, {'b', 0x07}},
         {"font 0", "extra 1", "back #ffffff", "text #000000", "out 0,0 a", "font 4", "extra 2", "out 8,0 !",
          "font 0", "extra 1", "out 16,0 b"}},
        {"underlined second set, third set", {{1, 0x07 | ATTR_UNDERLINE}, {196, 0x07}},
         {"font 6", "extra 2", "back #ffffff", "text #000000", "out 0,0 !", "font 8", "extra -1", "out 8,0 D"}},
        {"only the colour that changed", {{'a', 0x07}, {'b', 0x17}, {'c', 0x12}},
         {"font 0", "extra 1", "back #ffffff", "text #000000", "out 0,0 a", "text #0000ff", "out 8,0 b",
          "back #00ff00", "out 16,0 c"}},
        {"nibbles 8-15 are colours 0-7", {{'a', 0x07}, {'b', 0x8F}},
         {"font 0", "extra 1", "back #ffffff", "text #000000", "out 0,0 a", "out 8,0 b"}},
        {"unused bits break runs, change nothing", {{'a', 0x07}, {'b', 0x1007}},
         {"font 0", "extra 1", "back #ffffff", "text #000000", "out 0,0 a", "out 8,0 b"}},
    };
    for (const auto& c : cases) {
        Screen s(static_cast<int>(c.cells.size()), 1);
        for (size_t i = 0; i < c.cells.size(); ++i)
            s.cells[i] = Cell{c.cells[i].first, c.cells[i].second, 1};
        RecordingSink sink;
        PaintCellRuns(s.view(0, 0, s.columns - 1, 0), sink);
        EXPECT_EQ(sink.steps, c.steps) << c.what;
    }

    Screen s(4, 3, "abcdefghijkl");
    // This cell is column 3 of row 2, just right of the painted columns 1-2, so its colours must
    // not turn up in the steps.
    s.cells[11].Attribute = 0x70;
    RecordingSink sink;
    PaintView v = s.view(1, 0, 2, 1);
    // View rows 0 and 1 now read grid rows 1 and 2, efgh and ijkl, of which columns 1-2 are fg and
    // jk. The y positions still count from the top of the view.
    v.RowOffset = 1;   // scrolled down one row
    PaintCellRuns(v, sink);
    EXPECT_EQ(sink.steps, (std::vector<std::string>{"font 0", "extra 1", "back #ffffff", "text #000000",
                                                    "out 8,0 fg", "out 8,12 jk"}))
        << "each row written at its end; the next row goes on without changes";
}

// A scroll maximum moves the last cell in: with hMax 20 the last column is 80 - 20 - 1 = 59, so a
// rectangle starting at 70 closes up to 59-59, and with vMax 4 the last row is 19. An hMax of 80
// leaves no column at all, and the result is false.
TEST(CellPainter, ClampAndRectangles) {
    const struct {
        int c0, r0, c1, r1, hMax, vMax;
        bool ok;
        int e0, f0, e1, f1;
    } cases[] = {
        {0, 0, 100, 30, 0, 0, true, 0, 0, 79, 23},  {70, 0, 100, 5, 20, 0, true, 59, 0, 59, 5},
        {-5, -2, 10, 30, 0, 4, true, 0, 0, 10, 19}, {90, 30, 95, 35, 0, 0, true, 79, 23, 79, 23},
        {0, 0, 10, 10, 80, 0, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // ClampPaintRect changes its arguments in place, so it gets copies and the case keeps its
        // input. After a false result the four values are not looked at.
        int c0 = c.c0, r0 = c.r0, c1 = c.c1, r1 = c.r1;
        EXPECT_EQ(ClampPaintRect(&c0, &r0, &c1, &r1, 80, 24, c.hMax, c.vMax), c.ok) << c.c0 << "," << c.c1;
        if (c.ok) {
            EXPECT_EQ(std::vector<int>({c0, r0, c1, r1}), std::vector<int>({c.e0, c.f0, c.e1, c.f1})) << c.c0;
        }
    }
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    r.Columns = 80, r.Rows = 24, r.CellWidth = 8, r.CellHeight = 12;
    const struct {
        TnRect rect;
        CellArea cells;
    } rects[] = {
        {{0, 0, 640, 288}, {0, 0, 79, 23}}, {{9, 13, 17, 25}, {1, 1, 3, 3}},
        {{16, 24, 24, 36}, {2, 2, 3, 3}},   {{700, 400, 900, 500}, {79, 23, 79, 23}},
    };
    // Left and top round down to a cell, right and bottom round up, and the results are held to
    // the grid. For {9, 13, 17, 25} the columns are 9 / 8 = 1 and 17 / 8 rounded up to 3; for the
    // full window 640 / 8 = 80 is held to 79.
    for (const auto& c : rects) {
        CellArea a = PaintRectToCells(r, c.rect);
        EXPECT_EQ(std::vector<int>({a.FirstColumn, a.FirstRow, a.LastColumn, a.LastRow}),
                  std::vector<int>({c.cells.FirstColumn, c.cells.FirstRow, c.cells.LastColumn, c.cells.LastRow}))
            << c.rect.left << "," << c.rect.top;
    }
}

// Separators take the cell's text colour, where nibble 9 counts as colour 1. Cell 5 is column 2 of
// row 1, so its edges are x 16 and 24, from y 12 to 24. Style 1 draws both side edges, style 2 a
// pixel at the foot of each, and style 0 nothing.
TEST(CellPainter, Separators) {
    Screen s(3, 2);
    s.cells[1].Attribute = 0x27 | ATTR_COLUMN_SEPARATOR;
    s.cells[5].Attribute = 0x97 | ATTR_COLUMN_SEPARATOR;
    const struct {
        int style;
        std::vector<std::string> steps;
    } cases[] = {
        {0, {}},
        {1, {"line 8,0-8,12 #00ff00", "line 16,0-16,12 #00ff00", "line 16,12-16,24 #0000ff",
             "line 24,12-24,24 #0000ff"}},
        {2, {"pixel 8,12 #00ff00", "pixel 16,12 #00ff00", "pixel 16,24 #0000ff", "pixel 24,24 #0000ff"}},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        PaintColumnSeparators(s.view(0, 0, 2, 1), c.style, sink);
        EXPECT_EQ(sink.steps, c.steps) << "style " << c.style;
    }
}

int Background3(int) { return 3; }
// A colour from the upper eight, to show the fold to 0-7: HFT is expected to give 12 - 8 = 4.
int Background12(int) { return 12; }

// The hook's colour counts only under conditions: ANSI and HFT need no error showing, the 3270 and
// 5250 rows need BlockModeOpen, and TTY gives 0 even with a hook. The VT220 case has an error
// showing and still gives VtBackground.
TEST(CellPainter, Margins) {
    const struct {
        const char* what;
        int row;
        int errorShowing, blockOpen;
        int (*hook)(int);
        int colour;
    } cases[] = {
        {"VT100: the VT background", EM_VT100, 0, 0, nullptr, 4},
        {"VT220: the VT background", EM_VT220, 1, 0, nullptr, 4},
        {"ANSI: the emulator's colour 0", EM_ANSI, 0, 0, Background3, 3},
        {"ANSI under an error box", EM_ANSI, 1, 0, Background3, 0},
        {"HFT", EM_HFT, 0, 0, Background12, 4},
        {"HFT under an error box", EM_HFT, 1, 0, Background3, 0},
        {"3270 open", EM_3278, 0, 1, Background3, 3},
        {"3270 not yet open", EM_3278, 0, 0, Background3, 0},
        {"5250 open", EM_5250, 0, 1, Background3, 3},
        {"5250 not yet open", EM_5250, 0, 0, Background3, 0},
        {"TTY: black", EM_TTY, 0, 1, Background3, 0},
        {"a row without its background", EM_ANSI, 0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        SessionRecord& r = LiveSessions[0];
        r.Emulator = &EmulatorTable[c.row];
        r.VtBackground = 4;
        r.ErrorShowing = static_cast<int16_t>(c.errorShowing);
        r.BlockModeOpen = static_cast<int16_t>(c.blockOpen);
        ScreenMarginBackground[c.row] = c.hook;
        EXPECT_EQ(ScreenMarginColour(0), c.colour) << c.what;
        // The hooks are kept by emulator row, outside the session record, so the entry is taken
        // out again before the next case.
        ScreenMarginBackground[c.row] = nullptr;
    }

    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    r.Columns = 80, r.Rows = 24, r.CellWidth = 8, r.CellHeight = 12;
    // With both positions at -1 the whole grid counts, 640 by 288 pixels. The right strip takes
    // the full window height and the bottom one stops at x 640, so they meet without overlapping.
    r.HScrollPos = r.VScrollPos = -1;
    TnRect rects[2];
    ASSERT_EQ(ScreenMarginRects(r, 700, 300, rects), 2);
    EXPECT_EQ(FakeShell::rectText(rects[0]), "640,0,700,300");
    EXPECT_EQ(FakeShell::rectText(rects[1]), "0,288,640,300");
    // Columns 10 to 49 are 40 columns, 320 pixels, so a window 330 wide leaves only a right strip
    // and one 320 wide leaves none.
    r.HScrollPos = 10, r.ViewColumn = 10, r.ViewEndColumn = 49;
    ASSERT_EQ(ScreenMarginRects(r, 330, 288, rects), 1);
    EXPECT_EQ(FakeShell::rectText(rects[0]), "320,0,330,288") << "a scrolled view shows its own columns";
    EXPECT_EQ(ScreenMarginRects(r, 320, 288, rects), 0);
}

// The caret is placed from the view's corner: column 12 in a view starting at 10 gives (12 - 10) *
// 8 = 16. Past the view's last column or row, even in one direction only, both coordinates go 200
// cells out, to 1600 and 2400.
TEST(CellPainter, Caret) {
    const struct {
        int column, row, viewColumn, viewRow, x, y;
    } cases[] = {
        {3, 2, 0, 0, 24, 24}, {12, 6, 10, 5, 16, 12}, {80, 2, 0, 0, 1600, 2400}, {3, 24, 0, 0, 1600, 2400},
        {5, 6, 10, 5, -40, 12},   // left of the view: as it comes
    };
    for (const auto& c : cases) {
        EngineFixture f;
        SessionRecord& r = LiveSessions[0];
        r.CellWidth = 8, r.CellHeight = 12;
        r.CursorColumn = static_cast<int16_t>(c.column), r.CursorRow = static_cast<int16_t>(c.row);
        r.ViewColumn = static_cast<int16_t>(c.viewColumn), r.ViewRow = static_cast<int16_t>(c.viewRow);
        r.ViewEndColumn = static_cast<int16_t>(c.viewColumn + 79), r.ViewEndRow = static_cast<int16_t>(c.viewRow + 23);
        int x, y;
        ScreenCaretPosition(r, &x, &y);
        EXPECT_EQ(x, c.x) << c.column << "," << c.row;
        EXPECT_EQ(y, c.y) << c.column << "," << c.row;
    }
}

TEST(CellPainter, BlinkTick) {
    EngineFixture f;
    SessionRecord& r = LiveSessions[0];
    r.Columns = 4, r.Rows = 3;
    // The grid has 12 cells. Range 6-9 starts at row 1, column 2 and is cut at the end of that
    // row; 13-14 lies past cell 11, so both its ends are held there, at row 2, column 3. Ranges
    // 1-2 and 3-3 share row 0, which hiding and showing treat differently.
    for (auto range : {std::make_pair(1, 2), std::make_pair(3, 3), std::make_pair(6, 9), std::make_pair(13, 14)})
        BlinkAddRange(0, range.first, range.second);
    auto text = [](const BlinkStep* s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += (out.empty() ? "" : " ") + std::to_string(s[i].Row) + ":" + std::to_string(s[i].FirstColumn) + "-" +
                   std::to_string(s[i].LastColumn) + (s[i].WholeRow ? "*" : "");
        return out;
    };
    BlinkStep steps[8];
    int n = BlinkTickSteps(r, BlinkListHead(0), true, steps, 8);
    EXPECT_EQ(text(steps, n), "0:1-2 0:3-3 1:2-3 2:3-3") << "hide: every range; ends held to the grid";
    n = BlinkTickSteps(r, BlinkListHead(0), false, steps, 8);
    EXPECT_EQ(text(steps, n), "0:0-3* 1:2-3 2:3-3") << "show: a shared row painted once, whole";
    // With room for two steps, two of the four are written and counted.
    EXPECT_EQ(BlinkTickSteps(r, BlinkListHead(0), true, steps, 2), 2);
    BlinkClear(0);

    r.Emulator = &EmulatorTable[EM_VT220];
    r.VtBackground = 4, r.VtForeground = 2;
    EXPECT_EQ(BlinkHideColour(r), PaletteColour(4));
    r.ReverseScreen = 1;
    EXPECT_EQ(BlinkHideColour(r), PaletteColour(2));
    // ReverseScreen is still 1 and the VT colours are still set, so this also shows that ANSI does
    // not use them: it hides in white when reversed and in black when not.
    r.Emulator = &EmulatorTable[EM_ANSI];
    EXPECT_EQ(BlinkHideColour(r), 0xFFFFFFu);
    r.ReverseScreen = 0;
    EXPECT_EQ(BlinkHideColour(r), 0u);
}
}  // namespace
