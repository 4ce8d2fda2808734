// The definition and list dialogs' decisions: choices and terminal types, host parts,
// unique nicknames, translation defaults, Remove's compaction and the Close/Switch entries.
#include <gtest/gtest.h>

#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SessionDefinition.h"
#include "telnet/shell/ShellState.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Runs the dialogs' decision functions on real definition records, live slots and the nickname
// list, then compares what they return and what they leave in those shared arrays. Constructing
// the fixture resets the arrays, the display names and the definition count, so each table row
// that builds its own one starts from an empty list. Tests fill records through define or by hand,
// call one function, and read the nickname list back as a copy to check names and order. The
// Choices and HostPart tables look only at returned values and text buffers.
struct Arrays : EngineFixture {
    Arrays() {
        // The base part is built before this body runs and torn down after the destructor's body.
        // The live sessions freed here are therefore allocated again there, in mirrored order, so
        // the base's teardown finds them allocated.
        LiveSessionsFree();
        SessionArraysAllocate();
        SessionArraysReset();
        SetEmulatorDisplayNames();
        Shell.DefinedSessionCount = 0;
    }
    ~Arrays() {
        Shell.DefinedSessionCount = 0;
        SessionArraysFree();
        LiveSessionsAllocate();
    }
    // Stores straight into record i and appends the nickname, so calling it with 0, 1, 2 in turn
    // keeps three things in step: record order, list order and the count. NeedsSave is not touched
    // here.
    void define(int i, const char* host, const char* nickname) {
        SessionRecord& d = DefinedSessions[i];
        SetRecordText(d.Hostname, host);
        SetRecordText(d.Nickname, nickname);
        d.Defined = 1;
        AddNicknameStored(nickname);
        ++Shell.DefinedSessionCount;
    }
};

// Copies the texts rather than the pointers, so a snapshot taken before a call still shows the old
// names after the list has changed.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < NicknameList.Count; ++i)
        names.push_back(NicknameList.Names[i]);
    return names;
}

TEST(SessionDefinition, Choices) {
    const struct {
        const char* text;
        // Models run from 1 to 4 and appear in the type as the number plus one: model 3 with
        // extended 1 gives ORV-3278-4-E, model 4 without it gives ORV-3278-5. Models 0 and 5 yield
        // no type although the choice itself is accepted. The other emulators' rows come out the
        // same as their display text.
        int model, extended;
        bool accepted;
        // The typed text in capitals, cut to 19 characters, and filled in for refused texts too.
        // Text after ORV-3278 is tolerated, while VT100 with letters behind it is refused.
        const char* display;
        const char* terminal;   // null: the choice stays as it was
    } cases[] = {
        {"vt100", 1, 0, true, "VT100", "VT100"},
        {"ORV-3278-E 43X80", 3, 1, true, "ORV-3278-E 43X80", "ORV-3278-4-E"},
        {"ORV-3278   27X132", 4, 0, true, "ORV-3278   27X132", "ORV-3278-5"},
        {"orv-3278", 0, 1, true, "ORV-3278", nullptr},
        {"ORV-3278", 5, 1, true, "ORV-3278", nullptr},
        {"orv-5250", 1, 0, true, "ORV-5250", "ORV-5250"},
        {"hft", 1, 0, true, "HFT", "HFT"},
        {"foo", 1, 0, false, "FOO", nullptr},
        {"", 1, 0, false, "", nullptr},
        {"VT100XXXXXXXXXXXXXXXXXXXX", 1, 0, false, "VT100XXXXXXXXXXXXXX", nullptr},
        {"ORV-3278 model text that runs long", 2, 0, true, "ORV-3278 MODEL TEXT", "ORV-3278-3"},
    };
    Arrays f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char display[CHOICE_TEXT_SIZE];
        EXPECT_EQ(AcceptChoice(c.text, display), c.accepted);
        EXPECT_STREQ(display, c.display);
        if (!c.accepted)
            continue;
        // The preset word proves that a false return leaves the caller's buffer untouched, not
        // emptied.
        char terminal[18] = "UNCHANGED";
        EXPECT_EQ(ChoiceTerminalType(display, c.model, c.extended, terminal, sizeof terminal), c.terminal != nullptr);
        EXPECT_STREQ(terminal, c.terminal ? c.terminal : "UNCHANGED");
    }
    EXPECT_STREQ(Model3278Text(1, 1), "ORV-3278-E 24X80");
    EXPECT_STREQ(Model3278Text(4, 0), "ORV-3278   27X132");
    // The models just outside 1 to 4 give null rather than an empty text, so callers have to test
    // the pointer.
    EXPECT_EQ(Model3278Text(0, 0), nullptr);
    EXPECT_EQ(Model3278Text(5, 1), nullptr);
}

// Leading blanks go in both functions, but only HostPart stops at the next blank: "host extra"
// stays whole when trimmed and becomes "host" as a part. Nothing but blanks gives an empty text.
TEST(SessionDefinition, HostPart) {
    const struct {
        const char* text;
        const char* trimmed;
        const char* part;
    } cases[] = {
        {"host", "host", "host"},
        {"host extra", "host extra", "host"},
        {"  host", "host", "host"},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimmedHost(c.text), c.trimmed);
        EXPECT_EQ(HostPart(c.text), c.part);
    }
}

TEST(SessionDefinition, Nicknames) {
    const struct {
        const char* name;
        std::vector<std::string> inUse;
        const char* typed;
        const char* host;
        // 1 means the name was free and taken as typed, 2 that its last character was replaced to
        // make it unique, 0 that it was refused.
        int result;
        // The digit tried first follows the one the name ends in, and 9 wraps to 1: abc5 gives
        // abc6, abc9 gives abc1, and a letter starts at 1. After a refusal the buffer holds the
        // last attempt, abc9, not the typed abcd. An empty name takes the first eight characters
        // of the host.
        const char* final;
    } cases[] = {
        {"new", {}, "abcd", "h", 1, "abcd"},
        {"second of a stem", {"abcd"}, "abcd", "h", 2, "abc1"},
        {"third of a stem", {"abcd", "abc1"}, "abcd", "h", 2, "abc2"},
        {"nine becomes one", {"abc9"}, "abc9", "h", 2, "abc1"},
        {"five becomes six", {"abc5"}, "abc5", "h", 2, "abc6"},
        {"all ten taken", {"abcd", "abc1", "abc2", "abc3", "abc4", "abc5", "abc6", "abc7", "abc8", "abc9"}, "abcd",
         "h", 0, "abc9"},
        {"empty takes the host part", {}, "", "averylonghostname", 1, "averylon"},
        {"full list", std::vector<std::string>(NICKNAME_ROOM, "x"), "y", "h", 0, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        for (const std::string& n : c.inUse)
            AddNicknameStored(n.c_str());
        // Pins the count at its limit, so the row meets a full list whatever the adding loop did
        // with the repeated name.
        if (c.inUse.size() == NICKNAME_ROOM)
            NicknameList.Count = NICKNAME_ROOM;
        const std::vector<std::string> before = Names();
        char name[NICKNAME_SIZE];
        SetRecordText(name, c.typed);
        // The name is changed in place and, when the result is not 0, also added to the list;
        // callers must not add it a second time.
        EXPECT_EQ(MakeUniqueNickname(name, c.host), c.result);
        EXPECT_STREQ(name, c.final);
        std::vector<std::string> after = before;
        if (c.result != 0)
            after.push_back(c.final);
        EXPECT_EQ(Names(), after) << "a refused name leaves the list as it was";
    }
}

// Modify gives its old name back only when the name changes, and keeps it listed when
// the new one is refused.
TEST(SessionDefinition, DialogNicknames) {
    std::vector<std::string> stem = {"abcd", "abc1", "abc2", "abc3", "abc4", "abc5", "abc6", "abc7", "abc8", "abc9"};
    std::vector<std::string> oldAndStem = stem;
    oldAndStem.insert(oldAndStem.begin(), "old");
    // The old name moves from the front to the end in the refused case: it is taken out before the
    // new name is tried and appended again afterwards. Only membership is restored, not position.
    std::vector<std::string> stemAndOld = stem;
    stemAndOld.push_back("old");
    const struct {
        const char* name;
        bool modify;
        std::vector<std::string> inUse;
        const char* old;
        const char* typed;
        int result;
        const char* final;
        // An unchanged name keeps its place, since abcd still stands before x. A rename drops the
        // old name and appends the new one, giving x, newn.
        std::vector<std::string> after;
    } cases[] = {
        {"Modify keeps its own name", true, {"abcd", "x"}, "abcd", "abcd", 1, "abcd", {"abcd", "x"}},
        {"Modify renames", true, {"abcd", "x"}, "abcd", "newn", 1, "newn", {"x", "newn"}},
        {"Modify to a name in use", true, {"abcd", "x1"}, "abcd", "x1", 2, "x2", {"x1", "x2"}},
        {"Modify refused keeps the old name", true, oldAndStem, "old", "abcd", 0, "abc9", stemAndOld},
        {"Define takes the host part", false, {}, "", "", 1, "hostpart", {"hostpart"}},
        {"Define of a name in use", false, {"abcd"}, "", "abcd", 2, "abc1", {"abcd", "abc1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        for (const std::string& n : c.inUse)
            AddNicknameStored(n.c_str());
        char name[NICKNAME_SIZE];
        SetRecordText(name, c.typed);
        EXPECT_EQ(TakeDialogNickname(c.modify, c.old, name, "hostpartlong"), c.result);
        EXPECT_STREQ(name, c.final);
        EXPECT_EQ(Names(), c.after);
    }
}

TEST(SessionDefinition, TranslationDefaults) {
    const char* picks[] = {"VT100", "VT220", "ANSI", "HFT", "ORV-3278", "ORV-5250", "TTY"};
    const struct {
        std::vector<std::string> files;
        // Matches picks by index. The two VT types share one file, ANSI and HFT another, the two
        // block mode types a third, and TTY has none.
        const char* expected[7];
    } cases[] = {
        {{"850DEC.XLT", "NO_TRANS.XLT", "DEF3270.XLT"},
         {"850DEC.XLT", "850DEC.XLT", "NO_TRANS.XLT", "NO_TRANS.XLT", "DEF3270.XLT", "DEF3270.XLT", ""}},
        {{}, {"", "", "", "", "", "", ""}},
    };
    int n = 0;
    for (const auto& c : cases) {
        Arrays f;
        // The counter gives each row its own directory name, so the files written for the first
        // row cannot turn up in the second, which expects none.
        ConfigDir dir("translation_defaults_" + std::to_string(n++));
        for (const std::string& file : c.files)
            dir.write(file, "x\n");
        f.shell.etc = dir.path();
        for (int i = 0; i < 7; ++i) {
            char name[20];
            // With no default file the result is an empty text and not null; EXPECT_STREQ tells
            // the two apart.
            EXPECT_STREQ(DefaultTranslationFile(TranslationKindOfChoice(picks[i]), name, sizeof name), c.expected[i])
                << picks[i] << " with " << c.files.size() << " files";
        }
    }
}

TEST(SessionDefinition, Remove) {
    const struct {
        int removed;
        std::vector<std::string> left;
    } cases[] = {
        {0, {"two", "three"}},
        {1, {"one", "three"}},
        {2, {"one", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        Arrays f;
        // A value other than 0 makes it visible that the emptied record takes its DeltaXCoord from
        // here. The fixture does not reset this field, so it is put back to 0 at the end of the
        // row.
        Shell.DefaultSessionWidth = 600;
        f.define(0, "h1", "one");
        f.define(1, "h2", "two");
        f.define(2, "h3", "three");
        // Clears the flags first, so that those found set afterwards come from the removal.
        for (int i = 0; i < 3; ++i)
            DefinedSessions[i].NeedsSave = 0;
        // Marks the last record with values that differ from the defaults, to show that the
        // vacated place is reset and not just left behind as a duplicate.
        SetRecordText(DefinedSessions[2].TranslationFile1, "X.XLT");
        DefinedSessions[2].SessionXCoord = 40;
        RemoveDefinition(c.removed);
        EXPECT_EQ(Shell.DefinedSessionCount, 2);
        EXPECT_STREQ(DefinedSessions[0].Nickname, c.left[0].c_str());
        EXPECT_STREQ(DefinedSessions[1].Nickname, c.left[1].c_str());
        // Only records that moved down need saving. Removing 1 moves record 2 into place 1 and
        // leaves record 0 alone; removing 2 moves nothing.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(DefinedSessions[i].NeedsSave, i >= c.removed ? 1 : 0) << "record " << i;
        // The vacated record returns to defaults but is flagged for saving.
        const SessionRecord& e = DefinedSessions[2];
        EXPECT_EQ(e.Defined, 0);
        EXPECT_EQ(e.NeedsSave, 1);
        EXPECT_EQ(e.Slot, NO_SLOT);
        EXPECT_STREQ(e.Hostname, "");
        EXPECT_STREQ(e.Nickname, "");
        EXPECT_STREQ(e.TranslationFile1, "");
        EXPECT_STREQ(e.PortNumber, "23");
        EXPECT_STREQ(e.IconFile, "remote.ico");
        EXPECT_STREQ(e.Choice3Emulator, "ORV-3278-2-E");
        EXPECT_STREQ(e.Em3Displayedas, "ORV-3278-E 24X80");
        EXPECT_EQ(e.SessionXCoord, 0);
        EXPECT_EQ(e.DeltaXCoord, 600);
        EXPECT_EQ(Names(), c.left);
        Shell.DefaultSessionWidth = 0;
    }
}

// The running session of a removed definition keeps its name until it closes.
TEST(SessionDefinition, RemoveWhileOpen) {
    Arrays f;
    f.define(0, "h1", "one");
    f.define(1, "h2", "two");
    // The live slot differs from the definition's index on purpose, so mixing up the two would
    // show.
    CopyDefinitionToLive(0, 3);
    LiveSessions[3].Open = 1;
    SlotInUse[3] = 1;
    Shell.OpenSessionCount = 1;
    DefinedSessions[0].Open = 1;
    DefinedSessions[0].Slot = 3;
    RemoveDefinition(0);
    // Removal cuts the link from the running session to its definition, while the name stays
    // listed because the window still uses it. Unlisting the window is what frees it.
    EXPECT_EQ(LiveSessions[3].Defined, 0);
    EXPECT_STREQ(DefinedSessions[0].Nickname, "two");
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two"}));
    SessionWindowUnlist(3, true, TnRect{0, 0, 10, 10});
    EXPECT_EQ(Names(), std::vector<std::string>{"two"});
    // Record 0 now holds "two", which was not opened here, so the removed definition's open state
    // must not remain in it.
    EXPECT_EQ(DefinedSessions[0].Open, 0);
}

TEST(SessionDefinition, OpenSessionEntries) {
    Arrays f;
    auto open = [](int slot, const char* name, bool dde) {
        SessionRecord& r = LiveSessions[slot];
        SetRecordText(r.Nickname, name);
        if (dde) {
            SetRecordText(r.DdeTitle, name);
            // With the nickname emptied, the entry's text can only come from the DDE title.
            SetRecordText(r.Nickname, "");
            r.OpenedByDde = 1;
        } else {
            r.Open = 1;
        }
    };
    open(0, "first", false);
    open(2, "dde title", true);
    open(5, "last", false);
    std::vector<SessionListEntry> entries = OpenSessionEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Entries follow slot order and skip unused slots, so an entry's index is not its slot: index
    // 1 is slot 2.
    const struct { const char* text; int slot; } expected[] = {{"first", 0}, {"dde title", 2}, {"last", 5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].Text, expected[i].text);
        EXPECT_EQ(entries[i].Slot, expected[i].slot);
    }
    // Slot 2 closes while the list is up: its entry acts on nothing, the others keep theirs.
    LiveSessions[2].OpenedByDde = 0;
    EXPECT_FALSE(SessionEntryLive(entries[1].Slot));
    EXPECT_TRUE(SessionEntryLive(entries[2].Slot));
    EXPECT_FALSE(SessionEntryLive(-1));

    f.define(0, "h", "alpha");
    f.define(1, "h", "beta");
    std::vector<SessionListEntry> defined = DefinedSessionEntries();
    ASSERT_EQ(defined.size(), 2u);
    EXPECT_EQ(defined[1].Text, "beta");
    // For definitions the same Slot field carries the record's index.
    EXPECT_EQ(defined[1].Slot, 1);
}

TEST(SessionDefinition, CommitLeavesCloseFields) {
    Arrays f;
    // Both start as copies of one reset record, so a difference after the commit can only come
    // from the fields set below.
    SessionRecord from = DefinedSessions[1], to = DefinedSessions[1];
    SetRecordText(from.Hostname, "new.host");
    from.AutoStartSession = 1;
    from.ModNumFlagEm3 = 4;
    SetRecordText(from.PrintScreenPort2, "LPT3");
    // State of the running window, which a dialog's commit must not carry into the definition.
    from.Open = 1, from.Slot = 2, from.SessionXCoord = 77, from.FontWidth = 99;
    from.Defined = 1;
    from.Tracing = 1;
    CommitDialogFields(to, from, COMMIT_DEFINITION);
    EXPECT_STREQ(to.Hostname, "new.host");
    EXPECT_EQ(to.AutoStartSession, 1);
    EXPECT_EQ(to.ModNumFlagEm3, 4);
    EXPECT_STREQ(to.PrintScreenPort2, "LPT3");
    EXPECT_EQ(to.Defined, 1);
    EXPECT_EQ(to.Open, 0);
    EXPECT_EQ(to.Slot, NO_SLOT);
    EXPECT_EQ(to.SessionXCoord, 0);
    EXPECT_NE(to.FontWidth, 99);
    EXPECT_EQ(to.Tracing, 0) << "only Open takes the trace flag";
}
}  // namespace
