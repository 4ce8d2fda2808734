// The 3270 emulator's Open and Close: geometry by model, the session's own model code,
// translation files and the built-in table, colours, the margins, clicks, and Opens whose
// allocations fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "telnet/engine/CellPainter.h"
#include "telnet/engine/VtState.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

const std::string kFixtures = TARNWELL_FIXTURES "/telnet/blockmode/etc";
const std::string kWrite = Record(Bytes({0xF1, 0xC3}));   // the first data byte opens the emulator

// The session's 3270 state, locked for the length of a check.
struct Locked {
    Tn3270Session& s;
    Tn3270Entry entry;
    explicit Locked(Tn3270Session& session) : s(session), entry(FakeWindow(0), 0) {}
    Tn3270State& operator*() { return *entry.State(); }
    Tn3270State* operator->() { return entry.State(); }
};

TEST(Tn3270Emulator, ModelCodeGivesTheGeometry) {
    const struct {
        int code;
        const char* grid;
        const char* geometry;
        const char* extended;
    } cases[] = {
        {0, "80x25", "80x24", "0"},  {1, "80x25", "80x24", "0"},  {2, "80x33", "80x32", "0"},
        {3, "80x44", "80x43", "0"},  {4, "132x28", "132x27", "0"}, {5, "80x25", "80x24", "1"},
        {6, "80x33", "80x32", "1"},  {7, "80x44", "80x43", "1"},  {8, "132x28", "132x27", "1"},
        {9, "80x25", "80x24", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Tn3270Session s("ORV-3278-2");
        Tn3270ModelCode[0] = static_cast<uint8_t>(c.code);
        s.feed(kWrite);
        Tn3270FactMap facts = s.facts();
        EXPECT_EQ(facts["index"], "2 3270");
        EXPECT_EQ(facts["grid"], c.grid);
        EXPECT_EQ(facts["geometry"], c.geometry);
        EXPECT_EQ(facts["extended"], c.extended);
        EXPECT_EQ(s.record().NegotiationPhase, 1);
    }
}

// Session 1 negotiates between session 0's terminal type and its first data byte.
TEST(Tn3270Emulator, SessionsNegotiatingInterleavedKeepTheirModels) {
    Tn3270Session s("ORV-3278-5");
    s.open(1, "ORV-3278-2-E");
    s.feed(kWrite);
    s.feed(kWrite, {}, 1);
    EXPECT_EQ(s.facts()["grid"], "132x28");
    Tn3270FactMap second = s.facts(1);
    EXPECT_EQ(second["grid"], "80x25");
    EXPECT_EQ(second["extended"], "1");
}

TEST(Tn3270Emulator, OpenSetsTheSessionUp) {
    Tn3270Session s("ORV-3278-2-E", [](SessionRecord& r) {
        AddFakeFont(GetPrimaryFontList(), "ORVTCPA", 9, 15);
        AddFakeFont(GetPrimaryFontList(), "ORVTCPA", 8, 12);
        r.HasFocus = 1;
        r.AutoFontResizing = 1;
    });
    s.f.shell.calls.clear();
    s.f.shell.screen.clear();
    s.feed(Record(Bytes({0xF1, 0x00})));
    SessionRecord& r = s.record();
    EXPECT_EQ(r.BlockModeOpen, 1);
    EXPECT_EQ(r.SavedScreenHandle, 0u) << "the VT220's screen is not kept";
    const std::vector<std::string>& calls = s.f.shell.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "menu remove 2 126"), calls.end()) << "Fast Scroll goes";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "scroll bars 0"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "fit 0"), calls.end()) << "the window keeps its size";
    const std::vector<std::string>& screen = s.f.shell.screen;
    EXPECT_NE(std::find(screen.begin(), screen.end(), "caret 9x15"), screen.end()) << "the client area's cell size";
    EXPECT_EQ(s.cellText(), std::string(24, '/') + "  X") << "blank, input inhibited";
    Locked state(s);
    EXPECT_EQ(state->KeyboardLocked, 1) << "until a record gives it back";
    EXPECT_EQ(state->Aid, 0x60);
    EXPECT_EQ(state->InhibitShown, 1);
    const Cell* cells = static_cast<const Cell*>(s.f.memory.globalLock(r.CellsHandle));
    EXPECT_EQ(cells[0].Attribute, 0x70);
    EXPECT_EQ(cells[80 * 25 - 1].Attribute, 0x70);
    s.f.memory.globalUnlock(r.CellsHandle);
    DeleteSessionFonts(&r);
    FreeFontList(GetPrimaryFontList());
}

// Every block Open takes, failing in turn: nothing is left behind and the session has
// no 3270 emulator.
TEST(Tn3270Emulator, EachFailingOpenAllocationLeavesNoBlock) {
    for (int failing = 0; failing < 5; ++failing) {
        SCOPED_TRACE(failing);
        Tn3270Session s("ORV-3278-5-E");
        std::set<BlockHandle> before;
        for (const auto& b : s.f.memory.blocks)
            before.insert(b.first);
        s.f.memory.failFrom = s.f.memory.allocations + failing;
        s.feed(kWrite);
        s.f.memory.failFrom = -1;
        for (const auto& b : s.f.memory.blocks)
            EXPECT_EQ(before.count(b.first), 1u) << "a block made by the failed Open stays";
        EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
        EXPECT_EQ(s.record().Emulator, nullptr);
        EXPECT_EQ(s.record().BlockModeOpen, 0);
        ASSERT_FALSE(s.f.shell.boxes.empty());
        EXPECT_EQ(s.f.shell.boxes.back().text, "Emulator Open Failure: Insufficient Resources");
    }
}

// The host closes in the middle of a record: the window's Close frees every block.
TEST(Tn3270Emulator, CloseFreesItsBlocks) {
    Tn3270Session s("ORV-3278-2-E");
    s.feed(Record(Bytes({0xF5, 0xC3}) + Sf(0x60) + Sba(40) + Sf(0x40)));
    s.feed(Bytes({0xF1, 0xC3}) + Sba(80) + Ebcdic("half a rec"));
    std::set<BlockHandle> owned;
    {
        Locked state(s);
        owned = {EmulatorSlots[0].StateHandle, state->CharPlaneHandle, state->FlagPlaneHandle,
                 state->AttrPlaneHandle, state->CurrentField->Handle, state->CurrentField->Next->Handle,
                 s.record().CellsHandle};
    }
    Tn3270Close(FakeWindow(0), 0);
    for (BlockHandle h : owned)
        EXPECT_EQ(s.f.memory.blocks.count(h), 0u);
    EXPECT_EQ(s.record().CellsHandle, 0u) << "no saved screen";
    EXPECT_EQ(s.record().BlockModeOpen, 0);
    EXPECT_EQ(EmulatorSlots[0].StateHandle, 0u);
    s.record().Emulator = nullptr;
}

// Data before the negotiation goes to the provisional VT220; the 3270 emulator opens at
// the first byte after it. A record that never ends keeps being written.
TEST(Tn3270Emulator, HostsThatMisbehave) {
    Tn3270Session s("ORV-3278-2-E");
    s.open(1, "ORV-3278-2-E", nullptr, false);
    s.parse("early text\r\n", 1);
    EXPECT_EQ(s.record(1).Emulator, &EmulatorTable[EM_VT220]);
    EXPECT_EQ(s.record(1).NegotiationPhase, 2);
    s.negotiate(1);
    std::string endless = Bytes({0xF5, 0xC3});
    for (int i = 0; i < 200; ++i)
        endless += Ebcdic("0123456789");
    s.feed(endless, {}, 1);
    Tn3270FactMap facts = s.facts(1);
    EXPECT_EQ(facts["index"], "2 3270");
    EXPECT_EQ(facts["parser"], "2") << "still in the record";
    EXPECT_EQ(facts["row0"], "01234567890123456789012345678901234567890123456789012345678901234567890123456789");
    EXPECT_EQ(facts["address"], "80") << "2,000 characters wrapped once";
}

// The translation: DEF3270.XLT is read; empty, NO_TRANS.XLT and 850DEC.XLT (any case)
// or a file that cannot be read give the built-in table.
TEST(Tn3270Emulator, TranslationFileOrTheBuiltInTable) {
    ConfigDir changed("tn3270xlt");
    std::string xlt;
    for (int line = 0; line < 32; ++line) {
        for (int i = 0; i < 16; ++i) {
            char b[4];
            snprintf(b, sizeof b, "%02X ", line == 20 && i == 1 ? 0x2A : EbcdicDefaultTable[line * 16 + i]);
            xlt += b;
        }
        xlt += "\n";
    }
    changed.write("DEF3270.XLT", xlt);
    changed.write("850DEC.XLT", xlt);
    const std::string shellEtc = TARNWELL_FIXTURES "/telnet/shell/etc";
    const struct {
        std::string etc;
        const char* file;
        bool changed;   // the changed copy's byte 321 (EBCDIC 0x41 for display) came in
    } cases[] = {
        {shellEtc, "DEF3270.XLT", false},   {changed.path(), "DEF3270.XLT", true},
        {changed.path(), "850DEC.XLT", false}, {changed.path(), "850dec.xlt", false}, {changed.path(), "NO_TRANS.XLT", false},
        {changed.path(), "", false},          {changed.path(), "MISSING.XLT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.etc) + " " + c.file);
        Tn3270Session s("ORV-3278-2-E", [&](SessionRecord& r) { SetRecordText(r.TranslationFile1, c.file); });
        s.f.shell.etc = c.etc;
        s.feed(kWrite);
        uint8_t expected[512];
        memcpy(expected, EbcdicDefaultTable, 512);
        if (c.changed)
            expected[321] = 0x2A;
        EXPECT_EQ(memcmp(s.record().Translation, expected, 512), 0);
    }
}

// What comes back in is what went out, for every printable character but "^" (its
// EBCDIC code comes back as the not sign).
TEST(Tn3270Emulator, BuiltInTableRoundTrips) {
    for (int c = 0x20; c < 0x7F; ++c) {
        if (c == '^')
            continue;
        EXPECT_EQ(EbcdicDefaultTable[256 + EbcdicDefaultTable[c]], c) << static_cast<char>(c);
    }
    EXPECT_NE(EbcdicDefaultTable[256 + EbcdicDefaultTable['^']], '^');
}

// Colours by class: a configured value, a missing key or an invalid one, and the built-in
// foreground; the first reading takes every configured value.
TEST(Tn3270Emulator, ColoursFromTheConfiguration) {
    const uint8_t builtIn[16] = {7, 7, 7, 7, 6, 7, 2, 1, 2, 4, 1, 5, 2, 6, 3, 7};
    struct Expect {
        int cls, foreground, background;
    };
    const struct {
        const char* file;
        std::vector<Expect> expect;   // classes not named keep the built-in colours
    } cases[] = {
        {"colours.cfg",
         {{0, 1, 4}, {1, 1, 0}, {2, 7, 0}, {3, 7, 0}, {4, 0, 7}, {5, 7, 0}, {6, 2, 2}, {15, 3, 0}}},
        {"empty.cfg", {}},
        {"allx.cfg", {}},
        {"missing.cfg", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Tn3270Session s("ORV-3278-2-E", [&](SessionRecord& r) { SetRecordText(r.ConfigurationFile, c.file); });
        s.f.shell.etc = kFixtures;
        s.feed(kWrite);
        Locked state(s);
        for (int k = 0; k < 16; ++k) {
            int f = builtIn[k], b = 0;
            for (const Expect& e : c.expect)
                if (e.cls == k)
                    f = e.foreground, b = e.background;
            EXPECT_EQ(state->Foreground[k], f) << "class " << k;
            EXPECT_EQ(state->Background[k], b) << "class " << k;
        }
        if (*c.file != '\0') {
            EXPECT_EQ(Tn3270ReadColors(0), 0) << "the same file again changes nothing";
        }
    }
}

TEST(Tn3270Emulator, ColourKeys) {
    Tn3270Session s("ORV-3278-2-E", [](SessionRecord& r) { SetRecordText(r.ConfigurationFile, "colours.cfg"); });
    s.f.shell.etc = kFixtures;
    const struct {
        const char* key;
        int index;
    } cases[] = {{"UNFORMAT_FIELD_FG", 1}, {"UNFORMAT_FIELD_BG", 4}, {"DEFAULT_INTENSIFIED_FG", 1},
                 {"FIELD2_FG", -1},        {"FIELD3_FG", -1},        {"PROTECT_NUMERIC_FG", 0},
                 {"FIELD3_BG", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Tn3270ReadColorKey(c.key, 0), c.index) << c.key;
    EXPECT_EQ(s.record().BlankLines, 3) << "the print-screen settings come from the same file";
}

// A reload after the file changed reports it; only what changed is copied.
TEST(Tn3270Emulator, ColoursReadAgain) {
    ConfigDir etc("tn3270colours");
    etc.write("c.cfg", "[ORV-3278 COLOR]\nUNFORMAT_FIELD_FG=Red\n");
    Tn3270Session s("ORV-3278-2-E", [](SessionRecord& r) { SetRecordText(r.ConfigurationFile, "c.cfg"); });
    s.f.shell.etc = etc.path();
    s.feed(kWrite);
    Locked state(s);
    EXPECT_EQ(state->Foreground[0], 1);
    state->Foreground[1] = 5;   // as a running session may have it
    etc.write("c.cfg", "[ORV-3278 COLOR]\nUNFORMAT_FIELD_FG=Cyan\nUNFORMAT_FIELD_BG=Blue\n");
    EXPECT_EQ(Tn3270ReadColors(0), 1);
    EXPECT_EQ(state->Foreground[0], 6);
    EXPECT_EQ(state->Background[0], 4);
    EXPECT_EQ(state->Foreground[1], 5) << "an unchanged setting leaves what is in use";
}

// Highlighting x 16 + class gives the cell attribute word.
TEST(Tn3270Emulator, ColourMap) {
    Tn3270Session s("ORV-3278-2-E", [](SessionRecord& r) { SetRecordText(r.ConfigurationFile, "colours.cfg"); });
    s.f.shell.etc = kFixtures;
    s.feed(kWrite);
    Locked state(s);
    const struct {
        int index;
        uint16_t word;
    } cases[] = {
        {0, 0x14},          {16, 0x414},         {32, 0x41},          {48, 0x214},  // class 0: red on blue
        {4, 0x07},          {36, 0x70},          {6, 0x22},           {7, 0x10},
        {16 + 15, 0x430},   {48 + 10, 0x210},
    };
    for (const auto& c : cases)
        EXPECT_EQ(state->ColorMap[c.index], c.word) << c.index;
}

TEST(Tn3270Emulator, MarginsTakeTheUnformattedBackground) {
    Tn3270Session s("ORV-3278-2-E", [](SessionRecord& r) { SetRecordText(r.ConfigurationFile, "colours.cfg"); });
    s.f.shell.etc = kFixtures;
    EXPECT_EQ(ScreenMarginColour(0), 0) << "the provisional VT220's";
    s.feed(kWrite);
    EXPECT_EQ(ScreenMarginColour(0), 4);
    s.record().BlockModeOpen = 0;
    EXPECT_EQ(ScreenMarginColour(0), 0);
}

// Clicks in pixels of 8 x 12 cells: the view's origin counts, a click right of the grid
// stays on its row, one on or below the status row counts a row higher, and any row
// lands in the buffer.
TEST(Tn3270Emulator, ClickMovesTheCursor) {
    const struct {
        int x, y, viewColumn, viewRow;
        int cursor;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {79 * 8 + 7, 11, 0, 0, 79},
        {100 * 8, 12, 0, 0, 80 + 79},
        {5 * 8, 23 * 12, 0, 0, 23 * 80 + 5},
        {5 * 8, 24 * 12 + 3, 0, 0, 23 * 80 + 5},
        {5 * 8, 60 * 12, 0, 0, (59 * 80 + 5) % 1920},
        {0, 0, 10, 5, 5 * 80 + 10},
        {8, 19 * 12, 10, 5, 23 * 80 + 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Tn3270Session s("ORV-3278-2-E");
        s.feed(kWrite);
        SessionRecord& r = s.record();
        r.CellWidth = 8;
        r.CellHeight = 12;
        r.ClickX = static_cast<int16_t>(c.x);
        r.ClickY = static_cast<int16_t>(c.y);
        r.ViewColumn = static_cast<int16_t>(c.viewColumn);
        r.ViewRow = static_cast<int16_t>(c.viewRow);
        Tn3270MoveCursorToClick(FakeWindow(0), 0);
        EXPECT_EQ(s.facts()["cursor"], std::to_string(c.cursor));
        EXPECT_EQ(r.CursorRow * 80 + r.CursorColumn, c.cursor) << "the caret follows";
    }
    Tn3270Session s("ORV-3278-2-E");
    s.feed(kWrite);
    s.record().BlockModeOpen = 0;
    s.record().ClickX = 40;
    Tn3270MoveCursorToClick(FakeWindow(0), 0);
    EXPECT_EQ(s.facts()["cursor"], "0") << "nothing while the emulator is not open";
}

// An entry point gives the outer current session and state back.
TEST(Tn3270Emulator, EntriesRestoreTheCurrentSession) {
    Tn3270Session s("ORV-3278-2-E");
    s.open(1, "ORV-3278-2-E");
    s.feed(kWrite);
    s.feed(kWrite, {}, 1);
    Tn3270Entry outer(FakeWindow(1), 1);
    Tn3270State* outerState = Current3270State;
    LiveSessions[0].ReceiveCount = 0;
    Tn3270Receive(FakeWindow(0), 0);
    s.record().ClickX = 16;
    Tn3270MoveCursorToClick(FakeWindow(0), 0);
    EXPECT_EQ(CurrentSessionIndex, 1);
    EXPECT_EQ(CurrentSessionWindow, FakeWindow(1));
    EXPECT_EQ(Current3270State, outerState);
    EXPECT_NE(outerState->CharPlane, nullptr) << "the outer lock still holds";
}
}  // namespace
