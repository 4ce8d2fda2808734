// The session window's keyboard state machine: message sequences against what reaches
// the emulator (code, character flag, key number, modifiers).
#include <gtest/gtest.h>

#include "telnet/engine/Keyboard.h"
#include "telnet/shell/SessionKeyboard.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Feeds sequences of keyboard messages to the handler for slot 0 and compares the calls it makes
// with the expected ones. Recorder takes the place of the emulator side and, at each send, notes
// the key number and modifiers held in the live record. A row gets a new fixture and a new
// recorder, so no held key carries over, and the record's key state is checked once its messages
// are through.
const intptr_t kExtended = intptr_t(1) << 24;
const int kAny = -99;   // key number not pinned

struct Msg {
    // Message numbers are those of Windows, and bit 24 of lParam is its extended-key flag, which
    // the cursor key rows set.
    unsigned message;
    int key;
    intptr_t lParam;
};
struct Sent {
    // Modifiers are 2 for Shift, 4 for Ctrl and 8 for Alt. Ctrl and Alt together give 16, not the
    // sum 12.
    int code, isCharacter, keyNumber, modifiers;
    bool locked;   // lock bits were updated first
    // kAny on either side matches whatever key number stands on the other; the remaining fields
    // must be equal.
    bool operator==(const Sent& o) const {
        return code == o.code && isCharacter == o.isCharacter && modifiers == o.modifiers && locked == o.locked &&
               (keyNumber == kAny || o.keyNumber == kAny || keyNumber == o.keyNumber);
    }
};
// Lets GoogleTest print readable values when the vectors differ.
std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "(" << s.code << "," << s.isCharacter << "," << s.keyNumber << "," << s.modifiers
              << (s.locked ? "" : ",nolock") << ")";
}

struct Recorder : KeyboardActions {
    std::vector<Sent> sent;
    int defaults = 0;
    void send(int s, int code, int isCharacter, unsigned, uintptr_t, intptr_t) override {
        // The key number and modifiers are not passed as arguments. They have to be read during
        // the call, because later messages may change the record.
        const SessionRecord& r = LiveSessions[s];
        sent.push_back({code, isCharacter, r.KeyNumber, r.ModifierBits, true});
    }
    void sendWithoutLockUpdate(int s, int code, unsigned, uintptr_t, intptr_t) override {
        const SessionRecord& r = LiveSessions[s];
        sent.push_back({code, 0, r.KeyNumber, r.ModifierBits, false});
    }
    void defaultProc(int, unsigned, uintptr_t, intptr_t) override { ++defaults; }
};

const unsigned DOWN = KB_KEYDOWN, UP = KB_KEYUP, CHR = KB_CHAR, DEAD = KB_DEADCHAR, SDOWN = KB_SYSKEYDOWN,
               SUP = KB_SYSKEYUP, SCHR = KB_SYSCHAR, KILL = KB_KILLFOCUS;

TEST(SessionKeyboard, MessageSequences) {
    const int a = DefaultKeyNumbers['A'];
    const struct {
        const char* name;
        std::vector<Msg> messages;
        // A key-down that will produce a character waits for it, so a letter gives one call. The
        // cursor key gives as many calls as key-downs: one for one, four for four. A composed
        // character carries the dead key's number, not the letter's.
        std::vector<Sent> sent;
        int endState;
    } cases[] = {
        {"cursor key: one call, on release", {{DOWN, 37, kExtended}, {UP, 37, kExtended}}, {{37, 0, 79, 0, true}}, 1},
        {"cursor key with 3 repeats",
         {{DOWN, 37, kExtended}, {DOWN, 37, kExtended}, {DOWN, 37, kExtended}, {DOWN, 37, kExtended}, {UP, 37, kExtended}},
         {{37, 0, 79, 0, true}, {37, 0, 79, 0, true}, {37, 0, 79, 0, true}, {37, 0, 79, 0, true}}, 1},
        {"letter: one character", {{DOWN, 'A', 0}, {CHR, 'a', 0}, {UP, 'A', 0}}, {{'a', 1, a, 0, true}}, 1},
        {"Shift+letter with repeats: one per key-down",
         {{DOWN, 16, 0}, {DOWN, 'A', 0}, {CHR, 'A', 0}, {DOWN, 'A', 0}, {CHR, 'A', 0}, {UP, 'A', 0}, {UP, 16, 0}},
         {{'A', 1, a, 2, true}, {'A', 1, a, 2, true}}, 1},
        {"Shift+F5 at key-down, its character dropped",
         {{DOWN, 16, 0}, {DOWN, 116, 0}, {CHR, 'x', 0}, {UP, 116, 0}, {UP, 16, 0}}, {{116, 0, kAny, 2, true}}, 1},
        {"lone Ctrl: 17 with no modifiers", {{DOWN, 17, 0}, {UP, 17, 0}}, {{17, 0, kAny, 0, true}}, 1},
        {"Ctrl+C at key-down with 4", {{DOWN, 17, 0}, {DOWN, 'C', 0}, {CHR, 3, 0}, {UP, 'C', 0}, {UP, 17, 0}},
         {{'C', 0, DefaultKeyNumbers['C'], 4, true}}, 1},
        {"Ctrl+Alt gives 16", {{DOWN, 17, 0}, {DOWN, 18, 0}, {DOWN, 37, kExtended}, {UP, 17, 0}},
         {{37, 0, 79, 16, true}}, 1},
        {"dead key + letter: the composed character",
         {{DOWN, 222, 0}, {DEAD, '^', 0}, {UP, 222, 0}, {DOWN, 'E', 0}, {CHR, 0xEA, 0}, {UP, 'E', 0}},
         {{0xEA, 1, DefaultKeyNumbers[222], 0, true}}, 1},
        {"Alt+x through WM_SYSCHAR", {{SDOWN, 18, 0}, {SDOWN, 'X', 0}, {SCHR, 'x', 0}, {SUP, 'X', 0}, {SUP, 18, 0}},
         {{'x', 0, kAny, 8, true}}, 1},
        {"F10 as a system key, lock bits kept", {{SDOWN, 121, 0}, {SUP, 121, 0}}, {{121, 0, kAny, 0, false}}, 1},
        {"Print Screen: 124 on release", {{UP, 44, 0}}, {{44, 0, 124, 0, true}}, 1},
        {"focus lost mid-combination: idle", {{DOWN, 17, 0}, {DOWN, 18, 0}, {KILL, 0, 0}, {DOWN, 'A', 0}, {CHR, 'a', 0}},
         {{'a', 1, a, 0, true}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture f;
        Recorder act;
        for (const Msg& m : c.messages) {
            // Losing the focus reaches the code as a reset, not as a message, and drops the held
            // Ctrl and Alt: the A that follows arrives with modifiers 0.
            if (m.message == KILL)
                SessionKeyboardReset(0);
            else
                EXPECT_TRUE(SessionKeyboardMessage(0, m.message, static_cast<uintptr_t>(m.key), m.lParam, act));
        }
        EXPECT_EQ(act.sent, c.sent);
        // The rows end in state 1, even the last one, where A has not been released.
        EXPECT_EQ(LiveSessions[0].KeyState, c.endState);
    }
}
}  // namespace
