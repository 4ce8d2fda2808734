// The settings program's command lines and the recolouring of cells after new colours.
#include <gtest/gtest.h>

#include "telnet/blockmode/Tn3270State.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SettingsReload.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
TEST(SettingsReload, CommandLines) {
    const struct {
        int index;
        const char* etc;
        const char* line;
    } cases[] = {
        {0, "C:\\ETC", "haldrive.exe 4 \"C:\\ETC\\TELNET.CFG\""},
        {1, "C:\\etc dir", "haldrive.exe 5 \"C:\\etc dir\\TELNET.CFG\""},
        {2, "C:\\ETC", "haldrive.exe 2 \"C:\\ETC\\TELNET.CFG\""},
        {3, "C:\\ETC", "haldrive.exe 0 \"C:\\ETC\\TELNET.CFG\""},
        {4, "C:\\Program Files\\net\\etc", "haldrive.exe 3 \"C:\\Program Files\\net\\etc\\TELNET.CFG\""},
        {5, "C:\\ETC", "haldrive.exe 1 \"C:\\ETC\\TELNET.CFG\""},
        {6, "C:\\etc dir", "haldrive.exe \"C:\\etc dir\\TELNET.CFG\""},
        {9, "C:\\ETC", "haldrive.exe \"C:\\ETC\\TELNET.CFG\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsCommandLine(c.index, c.etc, "TELNET.CFG"), c.line) << c.index << ' ' << c.etc;
}

// Green on blue is the new normal pair (0x24); the new bold pair is cyan over the
// normal background (0x64). The cells show the old bold pair yellow on red fully (0x31),
// by the foreground only (0x35) and not at all (0x70), each without and with the bold
// bit, all underlined so that the upper byte shows it is kept.
TEST(SettingsReload, BoldRecolouring) {
    const uint16_t start[6] = {0x231, 0x331, 0x235, 0x335, 0x270, 0x370};
    const BoldPair none{-1, -1}, oldPair{3, 1}, oldForeground{3, -1}, newPair{6, -1};
    const struct {
        const char* name;
        BoldPair before, now;
        uint16_t expected[6];
    } cases[] = {
        {"1: no pair before or now", none, none, {0x224, 0x324, 0x224, 0x324, 0x224, 0x324}},
        {"2: a pair now", none, newPair, {0x224, 0x264, 0x224, 0x264, 0x224, 0x264}},
        {"3: a pair before and now", oldPair, newPair, {0x264, 0x364, 0x224, 0x324, 0x224, 0x324}},
        {"3: an old foreground only", oldForeground, newPair, {0x264, 0x364, 0x264, 0x364, 0x224, 0x324}},
        {"4: a pair before only", oldPair, none, {0x324, 0x324, 0x224, 0x324, 0x224, 0x324}},
        {"4: an old foreground only", oldForeground, none, {0x324, 0x324, 0x324, 0x324, 0x224, 0x324}},
        {"3: a new background only", oldPair, BoldPair{-1, 7}, {0x227, 0x327, 0x224, 0x324, 0x224, 0x324}},
    };
    for (const auto& c : cases) {
        Cell cells[6];
        for (int i = 0; i < 6; ++i)
            cells[i] = Cell{'x', start[i], 1};
        EXPECT_EQ(RecolourBoldCells(cells, 6, c.before, 2, 4, c.now), 0x24) << c.name;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(cells[i].Attribute, c.expected[i]) << c.name << ", cell " << i;
            EXPECT_EQ(cells[i].Character, 'x') << c.name;
        }
    }
}

TEST(SettingsReload, AnsiRecolouring) {
    Cell cells[3] = {{'a', 0x070, 0}, {'b', 0x731, 0}, {'c', 0x100, 0}};
    RecolourAllCells(cells, 3, 0x24);
    EXPECT_EQ(cells[0].Attribute, 0x024);
    EXPECT_EQ(cells[1].Attribute, 0x724);
    EXPECT_EQ(cells[2].Attribute, 0x124);
}

uint16_t NoteFlags(uint16_t flags, uint16_t previous) { return static_cast<uint16_t>(0x8000 | flags << 8 | (previous & 0xFF)); }

// A 3 x 2 block in cell rows of 4: the fourth column is no 5250 position.
TEST(SettingsReload, Tn5250Recolouring) {
    uint16_t flags[32] = {};
    flags[0x00] = 0x01;
    flags[0x01] = 0x11;
    flags[0x0F] = 0x08;
    const uint8_t plane[6] = {0x20, 0x2F, 0x21, 0x00, 0x2F, 0x40};
    const Tn5250Recolour screen{plane, 3, 2, 4, flags, 0x07, NoteFlags};
    Cell cells[8];
    for (int i = 0; i < 8; ++i)
        cells[i] = Cell{' ', static_cast<uint16_t>(0x40 + i), 1};
    Recolour5250Cells(cells, 8, screen);
    const uint16_t expected[8] = {0x8140, 0x0007, 0x9142, 0x0043, 0x8044, 0x0007, 0x8046, 0x0047};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cells[i].Attribute, expected[i]) << "cell " << i;
    // A cell count below the screen's stops the walk there.
    Cell few[2] = {{' ', 0x40, 1}, {' ', 0x41, 1}};
    Recolour5250Cells(few, 2, screen);
    EXPECT_EQ(few[1].Attribute, 0x0007);
}
// 3270: a changed colour section rebuilds the map and repaints every field once (the
// painter's own repaint); the same file again does neither.
TEST(SettingsReload, Tn3270Reload) {
    using namespace tn3270;
    ConfigDir etc("reload3270");
    etc.write("c.cfg", "[ORV-3278 COLOR]\nUNFORMAT_FIELD_FG=Red\n");
    Tn3270Session s("ORV-3278-2-E", [](SessionRecord& r) { SetRecordText(r.ConfigurationFile, "c.cfg"); });
    s.f.shell.etc = etc.path();
    s.feed(Record(Bytes({0xF5, 0xC3}) + Ebcdic("HELLO")));
    SessionRecord& r = s.record();
    r.StateFlags = STATE_CONNECTED;
    r.CellWidth = 8;
    r.CellHeight = 12;
    s.f.shell.screen.clear();
    ReloadSessionSettings(FakeWindow(0), 0);
    EXPECT_EQ(s.f.shell.screen, std::vector<std::string>{}) << "nothing changed";
    etc.write("c.cfg", "[ORV-3278 COLOR]\nUNFORMAT_FIELD_FG=Cyan\nUNFORMAT_FIELD_BG=Blue\n");
    ReloadSessionSettings(FakeWindow(0), 0);
    EXPECT_EQ(s.f.shell.screen, std::vector<std::string>{"invalidate 0,0,641,277"});
    Tn3270Entry entry(FakeWindow(0), 0);
    EXPECT_EQ(entry.State()->Cells[0].Attribute & 0xFF, 0x64) << "cyan on blue";
}
}  // namespace
