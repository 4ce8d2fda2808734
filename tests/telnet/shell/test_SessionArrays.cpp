// The session arrays: nicknames in use, defaults and default file names, and what a
// closing session window gives back to its definition.
#include <gtest/gtest.h>

#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/ShellState.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Checks the arrays that hold live and defined sessions, the list of nicknames in use and the
// clean-up when a session window closes. The fixture frees the live sessions before the arrays are
// allocated and reset, and allocates them again at its end, before the EngineFixture part is
// destroyed. The tests work on global state, so each case makes a fixture of its own. Values set
// in Shell are cleared by the tests that set them.
struct Arrays : EngineFixture {
    Arrays() {
        LiveSessionsFree();
        SessionArraysAllocate();
        SessionArraysReset();
    }
    ~Arrays() { SessionArraysFree(); LiveSessionsAllocate(); }
};

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < NicknameList.Count; ++i)
        names.push_back(NicknameList.Names[i]);
    return names;
}

// Adding returns 0 for a new name, 1 for one already listed and -1 when all 20 entries are taken.
// Upper and lower case make different names, for adding and for removing alike.
TEST(SessionArrays, Nicknames) {
    const struct {
        const char* name;
        std::vector<std::string> start;
        char op;   // a add, r remove
        const char* nickname;
        int result;
        std::vector<std::string> end;
    } cases[] = {
        {"new name", {"alpha"}, 'a', "beta", 0, {"alpha", "beta"}},
        {"duplicate", {"alpha"}, 'a', "alpha", 1, {"alpha"}},
        {"case counts", {"alpha"}, 'a', "ALPHA", 0, {"alpha", "ALPHA"}},
        {"remove absent", {"alpha", "beta"}, 'r', "gamma", 0, {"alpha", "beta"}},
        {"remove middle", {"a", "b", "c"}, 'r', "b", 0, {"a", "c"}},
        {"remove by case", {"a", "b"}, 'r', "B", 0, {"a", "b"}},
        {"full list refuses", std::vector<std::string>(20, "x"), 'a', "y", -1, std::vector<std::string>(20, "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        for (size_t i = 0; i < c.start.size(); ++i) {
            // The starting names are stored directly, because AddNickname would refuse the
            // repeated "x" that fills the list.
            ++NicknameList.Count;
            SetRecordText(NicknameList.Names[i], c.start[i].c_str());
        }
        if (c.op == 'a') {
            int result = AddNickname(c.nickname);
            EXPECT_EQ(result, c.result);
            // On 0, AddNickname has raised the count but not stored the text; the caller must
            // write it into the last entry.
            if (result == 0)
                SetRecordText(NicknameList.Names[NicknameList.Count - 1], c.nickname);
        } else {
            RemoveNickname(c.nickname);
        }
        EXPECT_EQ(Names(), c.end);
        // Removing moves the later names down, so the entry just past the end must be cleared. The
        // test on the room keeps that index inside the array.
        if (c.op == 'r' && NicknameList.Count < NICKNAME_ROOM)
            EXPECT_EQ(NicknameList.Names[NicknameList.Count][0], '\0') << "the freed entry is empty";
    }
}

TEST(SessionArrays, DefaultFileNames) {
    const struct {
        std::vector<std::string> files;
        const char* config;
        const char* translations[7];
    } cases[] = {
        {{}, "", {"", "", "", "", "", "", ""}},
        {{"TELNET.CFG"}, "TELNET.CFG", {"", "", "", "", "", "", ""}},
        {{"850DEC.XLT"}, "", {"850DEC.XLT", "850DEC.XLT", "", "", "", "", ""}},
        {{"DEF3270.XLT", "NO_TRANS.XLT"}, "", {"", "", "DEF3270.XLT", "NO_TRANS.XLT", "DEF3270.XLT", "NO_TRANS.XLT", ""}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        Arrays f;
        ConfigDir dir("default_files_" + std::to_string(n++));
        for (const std::string& file : c.files)
            dir.write(file, "x\n");
        // A default name is given only if the file is in this directory. 850DEC.XLT serves kinds 0
        // and 1, DEF3270.XLT kinds 2 and 4, NO_TRANS.XLT kinds 3 and 5; kind 6 has no default.
        f.shell.etc = dir.path();
        // The second argument picks the array: 1 for the defined sessions, 0 for the live ones.
        SetDefaultConfigFile(3, 1);
        SetDefaultConfigFile(4, 0);
        EXPECT_STREQ(DefinedSessions[3].ConfigurationFile, c.config);
        EXPECT_STREQ(LiveSessions[4].ConfigurationFile, c.config);
        for (int kind = 0; kind < 7; ++kind) {
            char name[20];
            EXPECT_STREQ(DefaultTranslationFile(kind, name, sizeof name), c.translations[kind]) << "kind " << kind;
        }
    }
}

TEST(SessionArrays, Defaults) {
    Arrays f;
    // The fixture has already reset the arrays, so they are reset once more to pick up this width.
    Shell.DefaultSessionWidth = 648;
    SessionArraysReset();
    for (const SessionRecord* r : {&LiveSessions[7], &DefinedSessions[7]}) {
        EXPECT_EQ(r->Slot, NO_SLOT);
        EXPECT_EQ(r->Socket, -1);
        EXPECT_EQ(r->DeltaXCoord, 648);
        EXPECT_STREQ(r->PortNumber, "23");
        EXPECT_STREQ(r->Em3Displayedas, "ORV-3278-E 24X80");
        EXPECT_STREQ(r->TranslationFile3, "DEF3270.XLT");
        EXPECT_EQ(r->ModNumFlagEm2, 1);
        EXPECT_EQ(r->KeyboardLayout, -1);
    }
    // The icon is where the two arrays differ: only a definition starts with one.
    EXPECT_STREQ(LiveSessions[7].IconFile, "");
    EXPECT_STREQ(DefinedSessions[7].IconFile, "remote.ico");
    EXPECT_EQ(SlotCommand[7], 390);
    // With slots 0 and 1 taken, the lowest free one is 2.
    SlotInUse[0] = SlotInUse[1] = 1;
    EXPECT_EQ(FindFreeSessionSlot(), 2);
    // Shell outlasts the fixture, so the width must not reach the tests that follow.
    Shell.DefaultSessionWidth = 0;
}

// WM_DESTROY's bookkeeping: what goes back to a definition, which names come free.
TEST(SessionArrays, WindowUnlist) {
    const struct {
        const char* name;
        int defined, dde, open;
        bool listed;
        bool writtenBack;
        bool released;                    // the definition is no longer open
        std::vector<std::string> names;   // after, from {"def", "live"}
        int openCount;                    // after, from 3
    } cases[] = {
        {"listed definition", 1, 0, 1, true, true, true, {"def", "live"}, 2},
        {"definition that never connected", 1, 0, 0, false, false, false, {"def", "live"}, 3},
        {"definition opened outside the Open dialog", 1, 0, 1, false, false, true, {"def", "live"}, 2},
        {"open-dialog session", 0, 0, 1, true, false, false, {"def"}, 2},
        {"open-dialog session never listed", 0, 0, 0, false, false, false, {"def"}, 3},
        {"DDE session", 0, 1, 1, true, false, false, {"def", "live"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        AddNicknameStored("def");
        AddNicknameStored("live");
        SessionRecord& d = DefinedSessions[2];
        // The definition is number 2 and its window is in slot 5, so code that mixed up the two
        // indices would touch the wrong record.
        d.Defined = 1, d.Open = 1, d.Slot = 5;
        SetRecordText(d.Nickname, "def");
        SessionRecord& l = LiveSessions[5];
        l.Defined = static_cast<int16_t>(c.defined);
        l.OpenedByDde = static_cast<int16_t>(c.dde);
        l.Open = static_cast<int16_t>(c.open);
        // A session opened from a definition bears the definition's nickname, which is how the two
        // belong together here; the others have a name of their own.
        SetRecordText(l.Nickname, c.defined ? "def" : "live");
        SetRecordText(l.DdeTitle, "Corvalink - host");
        l.FontWidth = 9, l.FontHeight = 15, l.AutoFontResizing = 0, l.ScrollSpeed = 1, l.ScreenToCursor = 0;
        SlotInUse[5] = 1;
        Shell.OpenSessionCount = 3;
        // The rectangle is left, top, right, bottom. A definition gets back the corner and the
        // extent: 1348 - 700 = 648 wide and 1000 - 640 = 360 high.
        SessionWindowUnlist(5, c.listed, TnRect{700, 640, 1348, 1000});
        // Only a session with neither a definition nor a DDE origin frees its nickname, whether or
        // not it was listed. A definition keeps its name in use after its window has closed.
        EXPECT_EQ(Names(), c.names);
        // The count falls only for a session that was open; one that never connected leaves it at
        // 3.
        EXPECT_EQ(Shell.OpenSessionCount, c.openCount);
        EXPECT_EQ(SlotInUse[5], 0);
        EXPECT_STREQ(l.DdeTitle, c.dde ? "" : "Corvalink - host");
        if (c.writtenBack) {
            EXPECT_EQ(d.Slot, NO_SLOT);
            EXPECT_EQ(d.Open, 0);
            EXPECT_EQ(d.SessionXCoord, 700);
            EXPECT_EQ(d.SessionYCoord, 640);
            EXPECT_EQ(d.DeltaXCoord, 648);
            EXPECT_EQ(d.DeltaYCoord, 360);
            // 9 * 100 + 15 = 915 checks both font numbers at once.
            EXPECT_EQ(d.FontWidth * 100 + d.FontHeight, 915);
            EXPECT_EQ(d.AutoFontResizing, 0);
            EXPECT_EQ(d.ScrollSpeed, 1);
            EXPECT_EQ(d.ScreenToCursor, 0);
        } else {
            // Being released and being written back are separate. A definition whose open session
            // was not listed is freed for opening again but keeps its old placement. In the other
            // cases here the definition still shows slot 5 and open.
            EXPECT_EQ(d.Slot, c.released ? NO_SLOT : 5);
            EXPECT_EQ(d.Open, c.released ? 0 : 1);
            EXPECT_NE(d.SessionXCoord, 700) << "no placement goes back";
        }
        // The count is global too, so it is cleared for the next case and the tests after it.
        Shell.OpenSessionCount = 0;
    }
}
}  // namespace
