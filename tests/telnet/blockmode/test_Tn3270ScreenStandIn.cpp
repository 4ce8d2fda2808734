// The one-colour presentation: what reaches the window for each kind of record (the
// rows invalidated at the end of a chunk, the grid area filled on an erase, the client
// area on a size switch, the paint at a wrap), and the installed presenter seeing every
// call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "telnet/blockmode/Tn3270DataStream.h"
#include "telnet/blockmode/Tn3270Presentation.h"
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

TEST(Tn3270ScreenStandIn, WhatReachesTheWindow) {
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

TEST(Tn3270ScreenStandIn, InstalledPresenterSeesEveryCall) {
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
