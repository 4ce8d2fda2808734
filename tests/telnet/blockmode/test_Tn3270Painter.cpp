// The presentation: the colour class and cell word of each kind of position, what
// reaches the window for each kind of record (the rows invalidated at the end of a chunk,
// the grid area filled on an erase, the client area on a size switch, the paint at a
// wrap), the indicators, the alarm, the repaint after a colour change, and the installed
// presenter seeing every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "telnet/blockmode/Tn3270DataStream.h"
#include "telnet/blockmode/Tn3270Presentation.h"
#include "telnet/engine/BlinkList.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

const std::string kEW = Bytes({0xF5, 0xC3});
const std::string kW = Bytes({0xF1, 0xC3});

// The window calls of a record on a fresh 80 x 24 screen (8 x 12 cells).
std::vector<std::string> ScreenCalls(const std::string& first, const std::string& record, int viewRow = 0) {
    Tn3270Session s("ORV-3278-5-E");
    s.feed(first);
    SessionRecord& r = s.record();
    r.CellWidth = 8;
    r.CellHeight = 12;
    r.ViewRow = static_cast<int16_t>(viewRow);
    s.f.shell.screen.clear();
    s.f.shell.calls.clear();
    s.feed(record);
    std::vector<std::string> calls = s.f.shell.screen;
    for (const std::string& c : s.f.shell.calls)
        if (c.rfind("scroll bars", 0) == 0)
            calls.push_back(c);
    return calls;
}

TEST(Tn3270Painter, WhatReachesTheWindow) {
    const struct {
        const char* name;
        std::string record;
        int viewRow;
        std::vector<std::string> calls;
    } cases[] = {
        {"a change on one row", Record(kW + Sba(85) + Ebcdic("A")), 0, {"invalidate 0,12,641,13"}},
        {"rows 1 to 3", Record(kW + Sba(85) + Ebcdic("A") + Sba(250) + Ebcdic("B")), 0, {"invalidate 0,12,641,37"}},
        {"the view scrolled down a row", Record(kW + Sba(250) + Ebcdic("B")), 1, {"invalidate 0,24,641,25"}},
        {"nothing written", Record(kW), 0, {}},
        {"an erase fills the grid area", Record(kEW), 0, {"fill 0,0,640,300 #000000"}},
        {"a write that wraps paints before going on", Record(kW + Sba(1918) + Ebcdic("WRAP")), 0,
         {"invalidate 0,276,641,277", "update", "invalidate 0,0,641,1"}},
        {"a size switch", Record("\x7e\xc3"), 0,
         {"fill 0,0,640,300 #000000", "invalidate all", "scroll bars 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenCalls(Record(kEW), c.record, c.viewRow), c.calls);
    }
    EXPECT_EQ(ScreenCalls(Record(kEW + Ebcdic("SAME")), Record(kW + Sba(0) + Ebcdic("SAME"))), std::vector<std::string>{})
        << "a record that changes no cell invalidates nothing";
}

// One position painted through the range update: (extended colour in use, per-position
// mode, field flags F, field extended E, character attribute A) -> paint flags and word.
TEST(Tn3270Painter, ClassesAndCellWords) {
    enum : uint8_t { P = FIELD_ALWAYS, U = FIELD_ALWAYS | FIELD_UNPROTECTED, H = FIELD_INTENSIFIED };
    const struct {
        const char* name;
        bool extendedColour, perPosition;
        uint8_t f, e, a;
        int paint;        // the colour map index; -1: a class-0 blank
    } cases[] = {
        {"protected", false, false, P, 0, 0, 4},
        {"protected intensified", false, false, P | H, 0, 0, 5},
        {"unprotected", false, false, U, 0, 0, 6},
        {"unprotected intensified", false, false, U | H, 0, 0, 7},
        {"numeric drops out", false, false, U | FIELD_NUMERIC, 0, 0, 6},
        {"extended: 8 + colour", true, false, P, 0x02, 0, 10},
        {"extended colour 0", true, false, U, 0, 0, 8},
        {"intensified colour 0 gives 1", true, false, U | H, 0, 0, 1},
        {"field reverse", false, false, U, 0x20, 0, 0x26},
        {"field underscore", true, false, P, 0x37, 0, 0x3F},
        {"non-display shows class-0 blanks", true, false, U | FIELD_NONDISPLAY, 0x02, 0, -1},
        {"per position: the character's colour and blink", true, true, U, 0x23, 0x12, 0x1A},
        {"per position: the field's colour and highlighting", true, true, U, 0x33, 0x00, 0x3B},
        {"per position: intensified colour 0", true, true, U | H, 0x00, 0x00, 1},
        {"per position, base colour", false, true, U | H, 0x00, 0x20, 0x27},
        {"per position non-display", true, true, P | FIELD_NONDISPLAY, 0, 0x12, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tn3270Session s("ORV-3278-2-E");
        s.feed(Record(kEW + Ebcdic("A")));
        Tn3270Entry entry(FakeWindow(0), 0);
        Tn3270State* st = entry.State();
        st->ExtendedColour = c.extendedColour;
        st->PerCharacter = c.perPosition;
        st->AttrPlane[0] = c.a;
        Tn3270UpdateCells(0, 1, c.f, c.e);
        const Cell cell = st->Cells[0];
        if (c.paint < 0) {
            EXPECT_EQ(cell.Character, ' ');
            EXPECT_EQ(cell.Attribute, st->ColorMap[0]);
            continue;
        }
        EXPECT_EQ(cell.Character, 'A');
        EXPECT_EQ(cell.Attribute, st->ColorMap[c.paint]);
        if (c.perPosition) {
            EXPECT_EQ(st->FlagPlane[0], c.paint);
        }
    }
}

// Reverse swaps the class's colours; blink marks the cells and the list is rebuilt at the
// refresh; GE characters take the GE display table.
TEST(Tn3270Painter, ReverseBlinkAndGraphicEscape) {
    Tn3270Session s("ORV-3278-2-E");
    s.feed(Record(kEW + Sfe({{0xC0, 0x60}, {0x41, 0xF2}}) + Ebcdic("R") + Sfe({{0xC0, 0x60}, {0x41, 0xF1}}) +
                  Ebcdic("B") + Sf(0x60) + "\x08\xc1\x08\x01"));
    {
    Tn3270Entry entry(FakeWindow(0), 0);
    Tn3270State* st = entry.State();
    const uint16_t reverse = st->Cells[1].Attribute, normal = st->ColorMap[4];
    EXPECT_EQ(reverse >> 4 & 0xF, normal & 0xF);
    EXPECT_EQ(reverse & 0xF, normal >> 4 & 0xF);
    EXPECT_NE(st->Cells[3].Attribute & 0x400, 0) << "blink";
    EXPECT_EQ(st->Cells[5].Character, 0x41);
    EXPECT_EQ(st->Cells[6].Character, 0xFE) << "no picture";
    }
    EXPECT_TRUE(BlinkListNotEmpty(0));
    EXPECT_EQ(s.record().BlinkChanged, 0);
}

// The WCC alarm sounds once at the refresh after its record; an indicator already shown is
// not written again, and a change invalidates its one cell.
TEST(Tn3270Painter, AlarmAndIndicators) {
    Tn3270Session s("ORV-3278-2-E");
    s.feed(Record(kEW));
    s.record().CellWidth = 8;
    s.record().CellHeight = 12;
    EXPECT_EQ(s.f.shell.beeps, 0);
    s.feed(Record(Bytes({0xF1, 0xC7})));
    EXPECT_EQ(s.f.shell.beeps, 1);
    s.feed(Record(kW));
    EXPECT_EQ(s.f.shell.beeps, 1);
    s.f.shell.screen.clear();
    {
        Tn3270Entry entry(FakeWindow(0), 0);
        Tn3270ShowInsertIndicator(true);
        Tn3270ShowInsertIndicator(true);
        Tn3270ShowInhibitIndicator(false);
        EXPECT_EQ(entry.State()->Cells[24 * 80 + 12].Character, 'I');
        EXPECT_EQ(entry.State()->Cells[24 * 80 + 12].Attribute, 0x70);
    }
    EXPECT_EQ(s.f.shell.screen, (std::vector<std::string>{"invalidate 96,288,105,301", "update"}));
}

// Clear blanks the buffer and leaves nothing to refresh; the repaint after a colour change
// gives every field the new words.
TEST(Tn3270Painter, ClearAndRepaintAll) {
    Tn3270Session s("ORV-3278-2-E");
    s.feed(Record(kEW + Sf(0x60) + Ebcdic("LABEL") + Sba(10) + Sf(0x40) + Ebcdic("INPUT")));
    s.record().CellWidth = 8;
    s.record().CellHeight = 12;
    Tn3270Entry entry(FakeWindow(0), 0);
    Tn3270State* st = entry.State();
    st->Foreground[6] = static_cast<uint8_t>((st->Foreground[6] + 1) & 7);
    Tn3270BuildColorMap();
    s.f.shell.screen.clear();
    Tn3270RepaintAll();
    EXPECT_EQ(st->Cells[12].Attribute, st->ColorMap[6]);
    EXPECT_EQ(st->Cells[2].Attribute, st->ColorMap[4]);
    EXPECT_EQ(s.f.shell.screen, (std::vector<std::string>{"invalidate 0,0,641,277"}));
    Tn3270ClearScreen();
    EXPECT_EQ(st->Cells[12].Character, ' ');
    EXPECT_EQ(st->Cells[12].Attribute, st->ColorMap[0]);
    EXPECT_GT(st->ChangedStart, st->ChangedEnd);
}

// A presenter of the test's own takes every call, the alarm deferred to the record's
// end and the indicator of a restored keyboard among them.
struct RecordingPresenter : Tn3270Presenter {
    std::vector<std::string> calls;
    void updateCells(int start, int count, uint8_t flags, uint8_t extended) override {
        calls.push_back("cells " + std::to_string(start) + "+" + std::to_string(count) + " f" +
                        Tn3270Hex(flags) + " x" + Tn3270Hex(extended));
        if (Current3270State->PerCharacter == 0)
            Tn3270TrimChangedRange(start, count > 0 ? count : 1);
    }
    void clearScreen() override { calls.push_back("clear"); }
    void gridResized() override { calls.push_back("resized"); }
    void refreshChanged() override { calls.push_back("refresh"); }
    void refreshAndPaint() override { calls.push_back("refresh and paint"); }
    void placeCaret(int address) override { calls.push_back("caret " + std::to_string(address)); }
    void showInsertIndicator(bool on) override { calls.push_back(std::string("insert ") + (on ? "on" : "off")); }
    void showInhibitIndicator(bool on) override { calls.push_back(std::string("inhibit ") + (on ? "on" : "off")); }
    void alarm(bool deferred) override { calls.push_back(deferred ? "alarm later" : "alarm"); }
};

TEST(Tn3270Painter, InstalledPresenterSeesEveryCall) {
    Tn3270Session s("ORV-3278-2-E");
    RecordingPresenter presenter;
    Tn3270Presenter* previous = Tn3270SetPresenter(&presenter);
    // A field's repaint waits, so the text written into it right away is painted once and
    // then the rest of the field; the first colour repaints what is shown.
    s.feed(Record(Bytes({0xF5, 0xC6}) + Sf(0x60) + Ebcdic("AB") + Sba(40) + Sfe({{0x42, 0xF2}}) + Ebcdic("CD")));
    Tn3270SetPresenter(previous);
    const std::vector<std::string> expected = {
        "inhibit on",          "clear",               "caret 0",             "alarm later",
        "cells 0+0 f04 x00",   "cells 1+2 f04 x00",   "cells 1+1919 f04 x00", "cells 40+0 f06 x02",
        "cells 41+2 f06 x02",  "cells 43+1877 f06 x02", "refresh",           "inhibit off",
    };
    EXPECT_EQ(presenter.calls, expected);
}
}  // namespace
