// The ANSI keyboard: (key or character, modifiers, lock bits, modes, echo mode, OEM flag,
// key-map entry) to the bytes sent, the bytes echoed and the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
// Each line holds a key number, a modifier value and what the key gives: a bracketed name, quoted
// text, a quote mark with one character, or a hex code. Both numbers have to match, so "26 2"
// answers key 26 only while the modifiers are 2. The text ends in a line feed, so that a settings
// block appended to it begins on a line of its own.
const char kKeyMap[] =
    "[ANSI KEY MAP]\n"
    "10 0 [Up]\n11 0 [PF2]\n12 0 [PF11]\n13 0 [Home]\n14 0 [Keypad 7]\n15 0 [Keypad Enter]\n16 0 [PF21]\n"
    "17 0 [Find]\n18 0 [New Line]\n19 0 [Attention]\n20 0 \"ls<CR>\"\n21 0 'q\n22 0 0x7e\n23 0 [Enter]\n"
    "24 0 [Scroll Down]\n25 0 [Keypad 0]\n26 2 [Keypad Minus]\n27 0 [PF20]\n28 0 \"a\264\"\n29 0 [Tab]\n";

// Shared by the recorder and RunKeys. The recorder only appends, so the string has to be emptied
// before each key.
std::string gEchoed;
// Takes the place of AnsiReceive in the emulator table, copies the bytes waiting in the session's
// receive buffer and passes the call on, so the echo still reaches the parser. The copy goes by
// ReceiveCount, not by a terminator, so a zero byte would be kept too.
int EchoRecorder(TnWindow window, int session) {
    const SessionRecord& r = LiveSessions[session];
    gEchoed.append(reinterpret_cast<const char*>(r.ReceiveBuffer), static_cast<size_t>(r.ReceiveCount));
    return AnsiReceive(window, session);
}

// One key press and what it must cause. The trailing members have defaults, so a row stops early
// when they suit; a row that changes localEcho has to spell out result first, as in "", 1, 2.
struct KeyCase {
    const char* name;
    // With isCharacter 1 the code is a character, with 0 a virtual key code such as 112 for F1. In
    // the rows, modifiers are 2 for Shift, 4 for Ctrl, 6 for both, 8 for Alt and 16 for Ctrl+Alt.
    int code, isCharacter, keyNumber, modifiers, lockBits;
    std::string modes;      // received before the key
    std::string sent, echoed;
    int result = 1;
    int localEcho = 1;
    int oem = 1;
    const char* settings = "";
};

// Opens a new session for each row, so modes and settings of one row can't leak into the next. The
// static counter runs on across calls and gives each row a configuration directory of its own.
void RunKeys(const std::vector<KeyCase>& table) {
    static int n = 0;
    for (const KeyCase& k : table) {
        SCOPED_TRACE(k.name);
        ConfigDir etc("ansikey" + std::to_string(n++));
        etc.write("keys.cfg", std::string(kKeyMap) + k.settings);
        const std::string dir = etc.path();
        AnsiSession s("ansi", [&](AnsiSession& a) {
            a.f.shell.etc = dir;
            SetRecordText(a.record().ConfigurationFile, "keys.cfg");
            a.record().LocalEcho = static_cast<int16_t>(k.localEcho);
            a.record().OemConvertEm1 = static_cast<int16_t>(k.oem);
        });
        // A failure here returns from RunKeys, so the remaining rows of the table are not run.
        ASSERT_EQ(s.opened, 1);
        s.feed(k.modes);
        // Emptied only after the modes are fed, so that bytes sent while opening or in reply to
        // them don't count as the key's.
        s.f.sockets.sent.clear();
        gEchoed.clear();
        // Installed after the modes have gone through, so gEchoed receives only what AnsiKey
        // echoes. The table is global: the real function goes back in before the checks, and
        // nothing between the two assignments may return early.
        EmulatorTable[EM_ANSI].Receive = EchoRecorder;
        int result = AnsiKey(FakeWindow(0), 0, k.code, k.isCharacter, k.keyNumber, k.modifiers, k.lockBits);
        EmulatorTable[EM_ANSI].Receive = AnsiReceive;
        EXPECT_EQ(s.f.sockets.sent, k.sent);
        EXPECT_EQ(gEchoed, k.echoed);
        EXPECT_EQ(result, k.result);
    }
}

// A system whose AnsiToOem turns 0xE9 into 0x82, as code page 437 has it.
struct OemShell : FakeShell {
    unsigned char ansiToOem(unsigned char c) override { return c == 0xE9 ? 0x82 : c; }
};
}  // namespace

// CR goes out alone with LocalEcho 2 and gains an LF with LocalEcho 1, in newline mode or with
// ENTER=CRLF. In the last row key number 21 has a map entry, so its q is sent and the character x
// is ignored.
TEST(AnsiKey, Characters) {
    RunKeys({
        {"a letter", 'a', 1, 0, 0, 0, "", "a", "a"},
        {"through the outbound table", 0xB4, 1, 0, 0, 0, "", "'", "'"},
        {"CR with local echo adds LF", '\r', 1, 0, 0, 0, "", "\r\n", "\r\n"},
        {"CR with remote echo", '\r', 1, 0, 0, 0, "", "\r", "", 1, 2},
        {"CR in newline mode", '\r', 1, 0, 0, 0, "\033[20h", "\r\n", "", 1, 2},
        {"CR with Enter CRLF", '\r', 1, 0, 0, 0, "", "\r\n", "", 1, 2, 1, "[ANSI ATTRIB]\nENTER=CRLF\n"},
        {"other message kinds send nothing", 'a', 3, 0, 0, 0, "", "", ""},
        {"the key map comes first", 'x', 1, 21, 0, 0, "", "q", "q"},
    });
}

TEST(AnsiKey, OemConversion) {
    for (int flag : {0, 1}) {
        AnsiSession s("ansi", [flag](AnsiSession& a) { a.record().OemConvertEm1 = static_cast<int16_t>(flag); });
        OemShell oem;
        // Replaces the shell but keeps the session's own sockets and memory, so the sent bytes
        // still land in s.f.sockets.
        EngineSeams before = Engine_Install({&s.f.sockets, &s.f.memory, &oem, &oem, &oem});
        s.f.sockets.sent.clear();
        AnsiKey(FakeWindow(0), 0, 0xE9, 1, 0, 0, 0);
        EXPECT_EQ(s.f.sockets.sent, flag ? "\x82" : "\xE9") << flag;
        // The local shell is destroyed before the session, which was declared first, so the former
        // seams must be back before the scope ends.
        Engine_Install(before);
    }
}

// Code and isCharacter are 0 in nearly all rows, so the bytes come from the map entry alone.
// Result 1 means the key was used, even if nothing was sent; 0 passes it on.
TEST(AnsiKey, KeyMapEntries) {
    RunKeys({
        {"[Up] echoed", 0, 0, 10, 0, 0, "", "\033[A", "\033[A"},
        {"[PF2]", 0, 0, 11, 0, 0, "", "\033OQ", ""},
        {"[PF11]", 0, 0, 12, 0, 0, "", "\033[23~", ""},
        {"[PF20]", 0, 0, 27, 0, 0, "", "\033[34~", ""},
        {"[Home]", 0, 0, 13, 0, 0, "", "\033Ow", ""},
        {"[Keypad 7]", 0, 0, 14, 0, 0, "", "\033Ow", ""},
        {"[Keypad 0]", 0, 0, 25, 0, 0, "", "\033Op", ""},
        {"[Keypad Enter]", 0, 0, 15, 0, 0, "", "\033OM", ""},
        {"[Keypad Minus] with Shift", 0, 0, 26, 2, 0, "", "\033Om", ""},
        {"[PF21] passes the key on", 0, 0, 16, 0, 0, "", "", "", 0},
        {"[Find] is swallowed", 0, 0, 17, 0, 0, "", "", "", 1},
        {"[Scroll Down] is swallowed", 0, 0, 24, 0, 0, "", "", "", 1},
        {"[Attention] is not for this emulator", 0, 0, 19, 0, 0, "", "", "", 0},
        {"[New Line]", 0, 0, 18, 0, 0, "", "\n", "\n"},
        {"[Tab]", 0, 0, 29, 0, 0, "", "\t", "\t"},
        {"[Enter] remote echo", 0, 0, 23, 0, 0, "", "\r", "", 1, 2},
        {"[Enter] local echo", 0, 0, 23, 0, 0, "", "\r\n", "\r\n"},
        {"text with CR, remote echo", 0, 0, 20, 0, 0, "", "ls\r", "", 1, 2},
        {"text with CR, newline mode", 0, 0, 20, 0, 0, "\033[20h", "ls\r\n", "", 1, 2},
        {"text through the outbound table", 0, 0, 28, 0, 0, "", "a'", "a'"},
        {"character entry", 0, 0, 21, 0, 0, "", "q", "q"},
        {"code entry", 0, 0, 22, 0, 0, "", "~", "~"},
        {"an entry of another shift state is no entry", 'A', 0, 26, 0, 0, "", "", "", 0},
    });
}

// None of these key numbers is in the map, so the built-in handling decides; a plain 15 for
// Backspace would hit [Keypad Enter]. Shift adds ten to a function key: F1 sends the 23~ of PF11.
// Ctrl+F1 to Ctrl+F10 count up from a to j. Lock bits of exactly 2 turn an arrow into its keypad
// key, while 3 leaves it an arrow.
TEST(AnsiKey, KeyDowns) {
    RunKeys({
        {"keypad / by key number", 0x6F, 0, 95, 0, 0, "", "/", "/"},
        {"keypad *", 0x6A, 0, 100, 0, 0, "", "*", "*"},
        {"keypad -", 0x6D, 0, 105, 0, 0, "", "\033Om", ""},
        {"keypad +", 0x6B, 0, 106, 0, 0, "", "\033Ol", ""},
        {"keypad Enter", 13, 0, 108, 0, 0, "", "\033OM", ""},
        {"Esc", 27, 0, 1, 0, 0, "", "\033", ""},
        {"Backspace sends BS", 8, 0, 15 + 100, 0, 0, "", "\b", "\b"},
        {"Backspace with DELETE", 8, 0, 0, 0, 0, "", "\177", "", 1, 2, 1, "[ANSI ATTRIB]\nBACKSPACE=DELETE\n"},
        {"Tab", 9, 0, 0, 0, 0, "", "\t", "\t"},
        {"Enter remote echo", 13, 0, 0, 0, 0, "", "\r", "", 1, 2},
        {"Enter local echo", 13, 0, 0, 0, 0, "", "\r\n", "\r\n"},
        {"Execute", 43, 0, 0, 0, 0, "", "\r", "", 1, 2},
        {"Clear", 12, 0, 0, 0, 0, "", "\033Ou", ""},
        {"Page Up", 33, 0, 0, 0, 0, "", "\033Oy", ""},
        {"Page Down", 34, 0, 0, 0, 0, "", "\033Os", ""},
        {"End", 35, 0, 0, 0, 0, "", "\033Oq", ""},
        {"Home", 36, 0, 0, 0, 0, "", "\033Ow", ""},
        {"Left of the edit block", 37, 0, 0, 0, 0, "", "\033[D", "\033[D"},
        {"Down", 40, 0, 0, 0, 0, "", "\033[B", "\033[B"},
        {"keypad 4 with Num Lock off", 37, 0, 0, 0, 2, "", "\033Ot", ""},
        {"keypad 8 with Num Lock off", 38, 0, 0, 0, 2, "", "\033Ox", ""},
        {"Up with other lock bits", 38, 0, 0, 0, 3, "", "\033[A", "\033[A"},
        {"Insert", 45, 0, 0, 0, 0, "", "\033Op", ""},
        {"Delete", 46, 0, 0, 0, 0, "", "\033On", ""},
        {"F1", 112, 0, 0, 0, 0, "", "\033OP", ""},
        {"F5", 116, 0, 0, 0, 0, "", "\033OT", ""},
        {"F6", 117, 0, 0, 0, 0, "", "\033[17~", ""},
        {"F12", 123, 0, 0, 0, 0, "", "\033[24~", ""},
        {"a letter key-down passes on", 'A', 0, 0, 0, 0, "", "", "", 0},
        {"Shift+F1", 112, 0, 0, 2, 0, "", "\033[23~", ""},
        {"Shift+F10", 121, 0, 0, 2, 0, "", "\033[34~", ""},
        {"Shift+F11 passes on", 122, 0, 0, 2, 0, "", "", "", 0},
        {"Ctrl+F1", 112, 0, 0, 4, 0, "", "\033Oa", ""},
        {"Ctrl+F10", 121, 0, 0, 4, 0, "", "\033Oj", ""},
        {"Ctrl+C", 'C', 0, 0, 4, 0, "", "\003", ""},
        {"Ctrl+Backspace sends DEL", 8, 0, 0, 4, 0, "", "\177", "\177"},
        {"Ctrl+Backspace with DELETE sends BS", 8, 0, 0, 4, 0, "", "\b", "", 1, 2, 1, "[ANSI ATTRIB]\nBACKSPACE=DELETE\n"},
        {"Ctrl+Page Up", 33, 0, 0, 4, 0, "", "\033PE", ""},
        {"Ctrl+Page Down", 34, 0, 0, 4, 0, "", "\033PC", ""},
        {"Ctrl+End", 35, 0, 0, 4, 0, "", "\033PB", ""},
        {"Ctrl+Home", 36, 0, 0, 4, 0, "", "\033PD", ""},
        {"Ctrl+Left", 37, 0, 0, 4, 0, "", "\033O?", ""},
        {"Ctrl+Right", 39, 0, 0, 4, 0, "", "\033PA", ""},
        {"Ctrl+Up passes on", 38, 0, 0, 4, 0, "", "", "", 0},
        {"Alt passes on", 'A', 0, 0, 8, 0, "", "", "", 0},
        {"Ctrl+Alt passes on", 'A', 0, 0, 16, 0, "", "", "", 0},
        {"Ctrl+Shift is swallowed", 'A', 0, 0, 6, 0, "", "", "", 1},
    });
}
