// The receive parser and option negotiation: each case fed whole and split at every
// byte boundary must give the same answers, option fields, phase and delivered data.
#include <gtest/gtest.h>

#include <string>

#include "telnet/blockmode/Tn3270State.h"
#include "telnet/blockmode/Tn5250Emulator.h"
#include "telnet/engine/BlockModeCalls.h"
#include "telnet/engine/RecordOutput.h"
#include "telnet/engine/TelnetParse.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Feeds byte strings to the Telnet receive parser and checks what it answers, what it passes to
// the emulator and what state it leaves behind. B writes those strings from numbers, zero bytes
// included. RunCase plays a list of pieces into a new session and gathers the result as an
// Outcome, so that a whole input and its split forms can be compared with one test for equality.
// Later tests put their own functions into the emulator and key tables to see in which order, and
// under which locks, a record end calls them. The last group covers the terminal type names, the
// model codes derived from them and the menu commands.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

const int IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;

// All that a run leaves visible. Equality covers every field, so a split that changes just the
// stored parser state fails too, even when answers and data agree.
struct Outcome {
    std::string answers, delivered;
    std::string options;   // the ten negotiation bytes and the parser state
    int phase, localEcho, choiceInUse, emulatorIndex;

    bool operator==(const Outcome& o) const {
        return answers == o.answers && delivered == o.delivered && options == o.options && phase == o.phase &&
               localEcho == o.localEcho && choiceInUse == o.choiceInUse && emulatorIndex == o.emulatorIndex;
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. The strings are
// shown in hex because they hold control bytes.
void PrintTo(const Outcome& o, std::ostream* os) {
    auto hex = [](const std::string& s) {
        std::string out;
        // Two digits, a space and the terminator fill the four bytes exactly.
        char b[4];
        // unsigned keeps a byte such as 0xff at two digits; a negative char would widen to
        // ffffffff and be cut off.
        for (unsigned char c : s) {
            snprintf(b, sizeof b, "%02x ", c);
            out += b;
        }
        return out;
    };
    *os << "answers [" << hex(o.answers) << "] delivered [" << hex(o.delivered) << "] options [" << hex(o.options)
        << "] phase " << o.phase << " echo " << o.localEcho << " choice " << o.choiceInUse << " index "
        << o.emulatorIndex;
}

int Parse(const std::string& bytes, int session = 0) {
    // The parser takes its length from the session record, not from an argument. The field has 16
    // bits, so a test input must stay at or below 32767 bytes.
    LiveSessions[session].ChunkLength = static_cast<int16_t>(bytes.size());
    return TelnetParse(FakeWindow(session), session, reinterpret_cast<const uint8_t*>(bytes.data()));
}

// A session running its provisional emulator, then the bytes in the given pieces.
Outcome RunCase(const char* choice, const std::vector<std::string>& pieces, int* receiveCalls = nullptr) {
    // A new fixture for each run, so that no answers or parser state carry over from an earlier
    // split.
    EngineFixture f;
    f.prepare(0, choice);
    EXPECT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    // Parser state lives on in the session between these calls, which is what the split runs put
    // to the test.
    for (const std::string& p : pieces)
        Parse(p);
    const SessionRecord& r = LiveSessions[0];
    const TelnetOptionState* o = static_cast<const TelnetOptionState*>(f.memory.globalLock(r.TelnetOptionsHandle));
    // Copies the first ten bytes of the option block while it is still locked.
    Outcome out{f.sockets.sent, RecordingRows::received,
                std::string(reinterpret_cast<const char*>(o), 10), r.NegotiationPhase, r.LocalEcho, r.ChoiceInUse,
                r.EmulatorIndex};
    f.memory.globalUnlock(r.TelnetOptionsHandle);
    // The lock taken here has just been released, so a count above 0 comes from the parser.
    EXPECT_EQ(f.memory.globalLockCount(r.TelnetOptionsHandle), 0u) << "option block left locked";
    if (receiveCalls)
        *receiveCalls = static_cast<int>(RecordingRows::receiveSizes.size());
    return out;
}

struct Case {
    const char* name;
    const char* choice;
    std::string input;
    std::string answers;
    std::string delivered;
    int phase;
    // Not compared for split input, where each piece may cause a Receive of its own.
    int receiveCalls;   // when fed whole
};

// The expected answer to a terminal type request: the 0 says that a name follows, and the name is
// the session's choice as written.
const std::string kTtypeVt220 = B({IAC, SB, 24, 0}) + "VT220" + B({IAC, SE});

// Phase 2 is the provisional emulator, 3 follows a sent terminal type, and 1 is reached when data
// arrive after that. BINARY and EOR are answered on a change, so a repeat gets silence; ECHO, SGA
// and TTYPE requests are answered each time. An unknown option is refused on DO and WILL and
// ignored on WONT and DONT. A record end hands over the held data at once, hence two Receives in
// the last case. In the 0xFF case the literal is in two parts because "\xffb" would be read as one
// escape.
const Case kCases[] = {
    {"plain data", "VT220", "hello", "", "hello", 2, 1},
    {"IAC IAC is one 0xFF", "VT220", "a" + B({IAC, IAC}) + "b", "", "a\xff" "b", 2, 1},
    {"commands from the host are ignored", "VT220", "x" + B({IAC, 241, IAC, 246, IAC, 249}) + "y", "", "xy", 2, 1},
    {"unknown options, all four verbs", "VT220", B({IAC, DO, 5, IAC, WILL, 5, IAC, WONT, 5, IAC, DONT, 5}),
     B({IAC, WONT, 5, IAC, DONT, 5}), "", 2, 0},
    {"WILL BINARY answered once", "VT220", B({IAC, WILL, 0, IAC, WILL, 0}), B({IAC, DO, 0}), "", 2, 0},
    {"DO BINARY then DONT BINARY", "VT220", B({IAC, DO, 0, IAC, DO, 0, IAC, DONT, 0, IAC, DONT, 0}),
     B({IAC, WILL, 0, IAC, WONT, 0}), "", 2, 0},
    {"WONT BINARY answered once", "VT220", B({IAC, WONT, 0, IAC, WONT, 0}), B({IAC, DONT, 0}), "", 2, 0},
    {"WILL ECHO every time", "VT220", B({IAC, WILL, 1, IAC, WILL, 1}), B({IAC, DO, 1, IAC, DO, 1}), "", 2, 0},
    {"WONT ECHO every time", "VT220", B({IAC, WILL, 1, IAC, WONT, 1, IAC, WONT, 1}),
     B({IAC, DO, 1, IAC, DONT, 1, IAC, DONT, 1}), "", 2, 0},
    {"DO ECHO refused", "VT220", B({IAC, DO, 1}), B({IAC, WONT, 1}), "", 2, 0},
    {"SGA and TTYPE", "VT220", B({IAC, WILL, 3, IAC, DO, 3, IAC, DO, 24, IAC, DO, 24}),
     B({IAC, DO, 3, IAC, WILL, 3, IAC, WILL, 24, IAC, WILL, 24}), "", 2, 0},
    {"EOR both ways, once each", "VT220", B({IAC, DO, 25, IAC, DO, 25, IAC, WILL, 25, IAC, WILL, 25}),
     B({IAC, WILL, 25, IAC, DO, 25}), "", 2, 0},
    {"EOR withdrawn", "VT220", B({IAC, DO, 25, IAC, DONT, 25, IAC, WILL, 25, IAC, WONT, 25, IAC, WONT, 25}),
     B({IAC, WILL, 25, IAC, WONT, 25, IAC, DO, 25, IAC, DONT, 25}), "", 2, 0},
    {"terminal type, then data selects", "VT220", B({IAC, SB, 24, 1, IAC, SE}) + "ok", kTtypeVt220, "ok", 1, 1},
    {"terminal type without data stays in phase 3", "VT220", B({IAC, SB, 24, 1, IAC, SE}), kTtypeVt220, "", 3, 0},
    {"a 1 in any subnegotiation answers", "VT220", B({IAC, SB, 31, 1, 2, IAC, SE}), kTtypeVt220, "", 3, 0},
    {"unclosed SB swallows data", "VT220", B({IAC, SB, 31, 0}) + "abc", "", "", 2, 0},
    {"data around a subnegotiation", "VT220", "ab" + B({IAC, SB, 31, 0, 0, IAC, SE}) + "cd", "", "abcd", 2, 1},
    {"IAC as the last byte", "VT220", "ab" + B({IAC}), "", "ab", 2, 1},
    {"record end without block mode", "VT220", "ab" + B({IAC, 239}) + "cd", "", "abcd", 2, 2},
};

TEST(TelnetParse, CasesWholeAndSplitAtEveryByte) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // -1 is no possible count, so a run that failed to store one would show.
        int calls = -1;
        Outcome whole = RunCase(c.choice, {c.input}, &calls);
        EXPECT_EQ(whole.answers, c.answers);
        EXPECT_EQ(whole.delivered, c.delivered);
        EXPECT_EQ(whole.phase, c.phase);
        EXPECT_EQ(calls, c.receiveCalls) << "one Receive per block";
        // From 1 to size - 1, so that both pieces hold at least one byte.
        for (size_t k = 1; k < c.input.size(); ++k) {
            SCOPED_TRACE("split at " + std::to_string(k));
            EXPECT_EQ(RunCase(c.choice, {c.input.substr(0, k), c.input.substr(k)}), whole);
        }
        std::vector<std::string> bytes;
        // Builds one-character strings, which also works for a zero byte.
        for (char ch : c.input)
            bytes.emplace_back(1, ch);
        EXPECT_EQ(RunCase(c.choice, bytes), whole) << "byte by byte";
    }
}

TEST(TelnetParse, EchoFollowsTheHost) {
    EngineFixture f;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    Parse(B({IAC, WILL, 1}));
    // 2 once the host has offered to echo, 1 after it withdraws.
    EXPECT_EQ(LiveSessions[0].LocalEcho, 2);
    Parse(B({IAC, WONT, 1}));
    EXPECT_EQ(LiveSessions[0].LocalEcho, 1);
}

TEST(TelnetParse, SevenSendsCycleThroughTheChoices) {
    EngineFixture f;
    SessionRecord& r = f.prepare(0, "vt220");
    SetRecordText(r.Choice2Emulator, "ansi");
    SetRecordText(r.Choice3Emulator, "tty");
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    // The last choice is sent twice, which is how a Telnet host learns that the list has ended.
    // The next request goes back to the first choice, and further requests stay there.
    const char* names[] = {"vt220", "ansi", "tty", "tty", "vt220", "vt220", "vt220"};
    const int inUse[] = {0, 1, 2, 2, 0, 0, 0};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("send " + std::to_string(i + 1));
        // Cleared for each round, so that the comparison sees a single answer.
        f.sockets.sent.clear();
        Parse(B({IAC, SB, 24, 1, IAC, SE}));
        EXPECT_EQ(f.sockets.sent, B({IAC, SB, 24, 0}) + names[i] + B({IAC, SE}));
        EXPECT_EQ(r.ChoiceInUse, inUse[i]);
        EXPECT_EQ(r.NegotiationPhase, 3);
    }
}

TEST(TelnetParse, LongDataNeverPassesTheReceiveBuffer) {
    EngineFixture f;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    std::string data(5000, 'x');
    // Marks the last byte of the first block of 4096; a byte lost or doubled at the boundary would
    // shift it.
    data[4095] = 'y';
    Parse(data);
    EXPECT_EQ(RecordingRows::received, data);
    // 4096 + 904 = 5000: the full buffer is handed over in the middle of the input, the rest at
    // the end.
    EXPECT_EQ(RecordingRows::receiveSizes, (std::vector<int>{4096, 904}));
    EXPECT_EQ(LiveSessions[0].ReceiveCount, 0);
}

TEST(TelnetParse, FailingReceiveDropsTheRestOfTheBuffer) {
    EngineFixture f;
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);
    RecordingRows::receiveResult = 0;
    // The record end forces "ab" out, and the Receive that takes it returns 0. "cd" must then not
    // arrive, and DO 5, which would otherwise be answered with WONT 5, gets no answer.
    EXPECT_EQ(Parse("ab" + B({IAC, 239}) + "cd" + B({IAC, DO, 5})), 0);
    EXPECT_EQ(RecordingRows::received, "ab");
    EXPECT_EQ(f.sockets.sent, "") << "nothing after the failed Receive is parsed";
    // The early exit must release the option block as the normal path does.
    EXPECT_EQ(f.memory.globalLockCount(LiveSessions[0].TelnetOptionsHandle), 0u);
}

// The record end hands the held bytes first, then the block-mode emulator's call.
std::vector<std::string> order;
// Stands in for a row's Receive and notes the bytes held in the session at that moment. It returns
// 1 because 0 would stop the parser.
int ReceiveInOrder(TnWindow, int s) {
    order.push_back("receive " + std::string(reinterpret_cast<const char*>(LiveSessions[s].ReceiveBuffer),
                                             static_cast<size_t>(LiveSessions[s].ReceiveCount)));
    return 1;
}

// Session 0 running a block-mode row on a state block; a record of "ab", IAC EOR, "cd".
// The receives are in order.
void RecordEndOnRow(int index, BlockHandle state) {
    SessionRecord& r = LiveSessions[0];
    r.EmulatorIndex = static_cast<int16_t>(index);
    r.Emulator = &EmulatorTable[index];
    // Phase 1 means that the negotiated emulator is running; a record end in phase 2 is not passed
    // to block mode.
    r.NegotiationPhase = 1;
    EmulatorTable[index].Receive = ReceiveInOrder;
    EmulatorSlots[0].StateHandle = state;
    order.clear();
    Parse("ab" + B({IAC, 239}) + "cd");
    // Empties the slot again; a caller that still has to close the emulator must put the handle
    // back first.
    EmulatorSlots[0].StateHandle = 0;
}

// What the 5250 record end replayed, with whether the block was locked then.
std::vector<std::string> replayed;
// Installed as the handler for a typed key. It notes the type-ahead entry being replayed and
// whether the 5250 block and its send buffer are available at that moment.
void RecordReplay() {
    int length = 0;
    const uint8_t* entry = Tn5250PeekTypeAhead(&length);
    replayed.push_back(std::string(reinterpret_cast<const char*>(entry), static_cast<size_t>(length)) +
                       (Current5250Block != nullptr && Current5250Block->SendBuffer != nullptr ? " locked" : ""));
}

// The 3270 record end is the emulator's own: the parser state goes back to 0, and the
// keyboard comes back only when the record asked for it.
TEST(TelnetParse, RecordEndReachesThe3270EmulatorUnderItsLock) {
    // With RestoreKeyboard 1 the lock of 1 drops to 0; with 0 the keyboard stays locked. The
    // request itself is cleared in both cases.
    const struct {
        uint8_t restore;
        uint8_t lockedAfter;
    } rows[] = {{1, 0}, {0, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.restore);
        EngineFixture f;
        const BlockHandle state = f.memory.localAlloc(sizeof(Tn3270State));
        Tn3270State* s = static_cast<Tn3270State*>(f.memory.localLock(state));
        // Values other than 0, so that the reset to 0 can be seen.
        s->ParserState = 37;
        s->FieldCount = 9;
        s->KeyboardLocked = 1;
        s->RestoreKeyboard = row.restore;
        f.memory.localUnlock(state);
        // Makes an unrelated session current. The record end for session 0 has to switch to its
        // own session and then give 5 back.
        SetCurrentSession(FakeWindow(5), 5);
        RecordEndOnRow(EM_3278, state);
        // The record end splits the data: "ab" is delivered before the record is processed and
        // "cd" afterwards.
        EXPECT_EQ(order, (std::vector<std::string>{"receive ab", "receive cd"}));
        EXPECT_EQ(s->ParserState, 0);
        EXPECT_EQ(s->FieldCount, 0);
        EXPECT_EQ(s->KeyboardLocked, row.lockedAfter);
        EXPECT_EQ(s->RestoreKeyboard, 0);
        EXPECT_EQ(f.memory.blocks[state].locks, 0u) << "unlocked after the call";
        EXPECT_EQ(Current3270State, nullptr);
        EXPECT_EQ(CurrentSessionIndex, 5) << "the outer current session is given back";
        EXPECT_EQ(CurrentSessionWindow, FakeWindow(5));
    }
}

// The 5250 record end replays the keys typed before the host invited input, with the
// block and its buffers locked for the call and unlocked after it.
TEST(TelnetParse, RecordEndReachesThe5250EmulatorUnderItsLock) {
    EngineFixture f;
    f.prepare(0, "ORV-5250");
    ASSERT_EQ(Tn5250Open(FakeWindow(0), 0), 1);
    // Remembered because RecordEndOnRow sets the slot to 0, while Tn5250Close needs it at the end.
    const BlockHandle state = EmulatorSlots[0].StateHandle;
    {
        // Lives in its own braces so that it is gone before the parser runs; the lock seen during
        // the replay is then the parser's own.
        Tn5250Entry entry(FakeWindow(0), 0);
        ASSERT_NE(entry.Block(), nullptr);
        entry.Block()->KeyboardLocked = 0;
        // The key is stored while input is not invited, then the flag is set, so that the record
        // end finds both a waiting key and permission to replay it.
        entry.Block()->Invited = 0;
        const uint8_t key[2] = {BK_DATA, 'x'};
        ASSERT_EQ(TypeAheadPut(key, 2), 1);
        entry.Block()->Invited = 1;
    }
    // Replaces the handler for data keys just for this record; it is set back to null below, since
    // the table is global.
    Tn5250KeyTable[BK_DATA] = RecordReplay;
    replayed.clear();
    RecordEndOnRow(EM_5250, state);
    EmulatorSlots[0].StateHandle = state;
    Tn5250KeyTable[BK_DATA] = nullptr;
    // The entry is two bytes, the key code 1 and the 'x'. The suffix shows that block and buffers
    // were locked during the call.
    EXPECT_EQ(replayed, std::vector<std::string>{"\x01x locked"});
    EXPECT_EQ(order, (std::vector<std::string>{"receive ab", "receive cd"}));
    EXPECT_EQ(f.memory.blocks[state].locks, 0u) << "unlocked after the call";
    EXPECT_EQ(Current5250Block, nullptr);
    Tn5250Close(FakeWindow(0), 0);
}

TEST(TelnetParse, RecordEndBeforeBlockModeRunsTouchesNoState) {
    EngineFixture f;
    // The choice names a 3270 model, but the emulator running so far is the provisional VT220. The
    // record end must go by the latter, or it would treat the VT220's state block as block-mode
    // state.
    f.prepare(0, "ORV-3278-2-E");
    ASSERT_EQ(SelectEmulator(FakeWindow(0), 0), 1);   // provisional VT220, index 2
    EmulatorSlots[0].StateHandle = f.memory.globalAlloc(64);   // the VT220's state
    Tn5250KeyTable[BK_DATA] = RecordReplay;
    replayed.clear();
    Parse(B({IAC, 239}));
    Tn5250KeyTable[BK_DATA] = nullptr;
    EXPECT_TRUE(replayed.empty());
    // A count of 0 together with the empty replay list shows that the block was left alone.
    EXPECT_EQ(f.memory.blocks[EmulatorSlots[0].StateHandle].locks, 0u);
    EmulatorSlots[0].StateHandle = 0;
}

// One choice, the configuration file to search, the 132-column setting, and the name that should
// go to the host.
struct NameCase {
    const char* choice;
    const char* file;
    int col132;
    const char* sent;
};

TEST(TelnetParse, NegotiationNameFromTheConfigurationFile) {
    // The file can replace a name, as vt220 becomes vt102. A missing file, no file name or an
    // empty value leaves the choice as typed. The 5250 choice matches in either case and becomes
    // one of two models, picked by the 132-column field.
    const NameCase cases[] = {
        {"vt220", "termnego.cfg", 0, "vt102"},
        {"VT100", "termnego.cfg", 0, "VT100"},                       // value starts with X
        {"ansi", "termnego.cfg", 0, "ansi"},                         // empty value
        {"hft", "termnego.cfg", 0, "hft-terminal-name-of-thirty-ch"},  // 31 characters cut to 30
        {"vt220", "missing.cfg", 0, "vt220"},
        {"vt220", "", 0, "vt220"},
        {"ORV-5250", "termnego.cfg", 0, "ORV-3179-2"},
        {"orv-5250", "termnego.cfg", 1, "ORV-3180-2"},
        {"ORV-3278-2-E", "termnego.cfg", 0, "ORV-3278-2-E"},        // sent unchanged
        {"tty", "termnego.cfg", 0, "tty"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " / " + c.file);
        EngineFixture f;
        f.shell.etc = TARNWELL_FIXTURES "/telnet/engine";
        SessionRecord& r = LiveSessions[0];
        // The second choice, because the call below passes the zero-based choice number 1; the
        // 132-column field set here belongs to that choice too.
        SetRecordText(r.Choice2Emulator, c.choice);
        SetRecordText(r.ConfigurationFile, c.file);
        r.TN5250Col132Em2 = static_cast<int16_t>(c.col132);
        // The caller supplies the storage for the name, and the result is compared as a terminated
        // string: the 31-character value comes back as 30.
        char buffer[NEGOTIATION_NAME_SIZE];
        EXPECT_STREQ(GetNegotiationName(1, 0, buffer), c.sent);
    }
}

// Each session keeps the code of the terminal type it sent; another session's is untouched.
TEST(TelnetParse, ModelCodeFromTheTerminalType) {
    // The code is the model digit less 1, plus 4 for a name ending in -E: model 5 gives 4, and 5-E
    // gives 8. Case does not matter. A digit outside the known models, a missing digit or another
    // terminal leaves the code as it was.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"ORV-3278-2", 1}, {"orv-3278-3", 2}, {"ORV-3278-4", 3}, {"ORV-3278-5", 4},
                 {"ORV-3278-2-E", 5}, {"ORV-3278-5-E", 8}, {"ORV-3278-9", 99}, {"ORV-3278", 99},
                 {"ORV-3278-", 99}, {"vt220", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        f.prepare(3, c.name);
        // 99 and 77 are no model codes, so an unchanged entry can be told from one that was
        // written.
        Tn3270ModelCode[3] = 99;
        Tn3270ModelCode[0] = 77;
        SetModelFromTerminalType(3, 0);
        EXPECT_EQ(Tn3270ModelCode[3], c.code);
        EXPECT_EQ(Tn3270ModelCode[0], 77);
    }
}

TEST(TelnetParse, MenuCommands) {
    EngineFixture f;
    // Each command returns the number of bytes sent: IAC and one command byte.
    EXPECT_EQ(TelnetSendAreYouThere(0), 2);
    EXPECT_EQ(TelnetSendBreak(0), 2);
    EXPECT_EQ(TelnetSendInterrupt(0), 2);
    EXPECT_EQ(TelnetSendAbortOutput(0), 2);
    EXPECT_EQ(f.sockets.sent, B({IAC, 246, IAC, 243, IAC, 244, IAC, 245}));
    // Makes the next send fail with error 10054; the command reports it as -1.
    f.sockets.sendTakes = {-10054};
    EXPECT_EQ(TelnetSendBreak(0), -1);
    EXPECT_TRUE(f.shell.boxes.empty()) << "a failed menu command stays silent";
}
}  // namespace
