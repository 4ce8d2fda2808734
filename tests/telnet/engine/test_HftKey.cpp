// The HFT emulator's keys and settings: the four key tables and the key-map functions to
// the bytes sent, echoed and the result; the "HFT COLOR" and "HFT ATTRIB" sections at
// open and on a reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
// Configuration files kept with the tests, for cases that don't write their own.
const char* const kFixtures = TARNWELL_FIXTURES "/telnet/engine/hft";
// The first number on each line is the key number a case passes as keyNumber. The bindings cover
// the four forms: a named function in brackets, a quoted text, a character after an apostrophe and
// a hexadecimal code.
const char kKeyMap[] =
    "[HFT KEY MAP]\n"
    "10 0 [Left]\n11 0 [Keypad 4]\n12 0 [Insert]\n13 0 [Keypad 0]\n14 0 [PF1]\n15 0 [PF20]\n16 0 [Keypad 1]\n"
    "17 0 [Keypad 5]\n18 0 [Find]\n19 0 [Enter]\n20 0 [New Line]\n21 0 \"ls<CR>\"\n22 0 'q\n23 0 0x7e\n"
    "24 0 [Keypad 9]\n25 0 [PF21]\n26 0 [Delete]\n";

std::string gEchoed;
// Takes the emulator's place in the table while a key is handled. It copies the bytes about to be
// shown, by count so that a zero byte is kept, and then passes them to the real parser so the
// session's state moves on as usual.
int EchoRecorder(TnWindow window, int session) {
    const SessionRecord& r = LiveSessions[session];
    gEchoed.append(reinterpret_cast<const char*>(r.ReceiveBuffer), static_cast<size_t>(r.ReceiveCount));
    return HftReceive(window, session);
}

// The bytes sent to the host and those echoed to the screen are held apart, since a key may send
// more than it echoes. A result of 1 with nothing sent is a key that was used up; 0 passes it on.
// isCharacter is more than a flag: the row for other message kinds passes 2.
struct KeyCase {
    const char* name;
    int code, isCharacter, keyNumber, modifiers;
    std::string sent, echoed;
    int result = 1;
    const char* file = "keys.cfg";   // "keys.cfg": the key map and `settings`
    const char* settings = "";
    int localEcho = 1;
};

// These equal the Windows virtual-key codes, as HftKey gets them in its code argument.
enum : int { F1 = 0x70, F12 = 0x7B, NUMPAD0 = 0x60, NUMPAD1 = 0x61, DECIMAL = 0x6E, PRIOR = 0x21, TAB = 9 };

// Every row opens a new session with its own configuration, presses one key and compares bytes,
// echo and result, so no row depends on the mode or cursor another left behind.
void RunKeys(const std::vector<KeyCase>& table) {
    // Static, so that directory names go on counting over both tests that call this.
    static int n = 0;
    for (const KeyCase& k : table) {
        SCOPED_TRACE(k.name);
        ConfigDir etc("hftkey" + std::to_string(n++));
        etc.write("keys.cfg", std::string(kKeyMap) + k.settings);
        const std::string dir = std::string(k.file) == "keys.cfg" ? etc.path() : kFixtures;
        // The record is filled in by the callback because the session has already been opened, or
        // has failed to open, when the constructor returns.
        HftSession s("hft", [&](HftSession& h) {
            h.f.shell.etc = dir;
            SetRecordText(h.record().ConfigurationFile, k.file);
            h.record().LocalEcho = static_cast<int16_t>(k.localEcho);
        });
        ASSERT_EQ(s.opened, 1);
        // Anything sent while opening is dropped, so only the key's own bytes are compared.
        s.f.sockets.sent.clear();
        gEchoed.clear();
        EmulatorTable[EM_HFT].Receive = EchoRecorder;
        int result = HftKey(FakeWindow(0), 0, k.code, k.isCharacter, k.keyNumber, k.modifiers, 0);
        // The table is shared by later sessions, so the real parser is put back before any check.
        EmulatorTable[EM_HFT].Receive = HftReceive;
        EXPECT_EQ(s.f.sockets.sent, k.sent);
        EXPECT_EQ(gEchoed, k.echoed);
        EXPECT_EQ(result, k.result);
    }
}
}  // namespace

// In these rows the modifiers are 2 for Shift, 4 for Ctrl, 8 for Alt and 16 for Ctrl+Alt, and 6 is
// Shift with Ctrl. Function keys are numbered on by twelves over the tables: F1 is 001, Shift+F1
// is 013, Ctrl+F12 is 036 and Alt+F12 is 048.
TEST(HftKey, Tables) {
    RunKeys({
        {"F1", F1, 0, 0, 0, "\033[001q", "\033[001q"},
        {"Shift+F1", F1, 0, 0, 2, "\033[013q", "\033[013q"},
        {"Ctrl+F12", F12, 0, 0, 4, "\033[036q", "\033[036q"},
        {"Alt+F12", F12, 0, 0, 8, "\033[048q", "\033[048q"},
        {"Ctrl+Alt takes the Alt table", F1, 0, 0, 16, "\033[037q", "\033[037q"},
        {"a text entry", 'A', 0, 0, 0, "a", "a"},
        {"Shift+A", 'A', 0, 0, 2, "A", "A"},
        {"Ctrl+A", 'A', 0, 0, 4, "\001", "\001"},
        {"Alt+A", 'A', 0, 0, 8, "\033[087q", "\033[087q"},
        {"an ESC [ nnn q entry", PRIOR, 0, 0, 0, "\033[150q", "\033[150q"},
        {"no entry passes the key on", TAB, 0, 0, 8, "", "", 0},
        {"a key no table has", 0x92, 0, 0, 0, "", "", 0},
        {"Ctrl+2 is empty and used", '2', 0, 0, 4, "", "", 1},
        {"Ctrl+6", '6', 0, 0, 4, "\036", "\036"},
        {"Shift+2", '2', 0, 0, 2, "@", "@"},
        {"keypad 0 is a semicolon", NUMPAD0, 0, 0, 0, ";", ";"},
        {"keypad 1 draws a line", NUMPAD1, 0, 0, 0, "\xC0", "\xC0"},
        {"Shift+keypad 1 is the digit", NUMPAD1, 0, 0, 2, "1", "1"},
        {"keypad period", DECIMAL, 0, 0, 0, "\xC4", "\xC4"},
        {"Shift+Tab", TAB, 0, 0, 2, "\033[Z", "\033[Z"},
        {"Ctrl+Shift+A is swallowed", 'A', 0, 0, 6, "", "", 1},
        {"Backspace", 8, 0, 0, 0, "\b", "\b"},
        {"Backspace with delete active", 8, 0, 0, 0, "\177", "\177", 1, "delete.cfg"},
        {"Ctrl+Backspace", 8, 0, 0, 4, "\177", "\177"},
        {"Enter, remote echo", 13, 0, 0, 0, "\r", "", 1, "keys.cfg", "", 2},
        {"Enter, local echo: LF not echoed", 13, 0, 0, 0, "\r\n", "\r"},
        {"Enter with CRLF", 13, 0, 0, 0, "\r\n", "", 1, "keys.cfg", "[HFT ATTRIB]\nENTER=CRLF\n", 2},
        {"a typed character is never echoed", 'a', 1, 0, 0, "a", ""},
        {"typed through the outbound table", 0xB4, 1, 0, 0, "'", ""},
        {"other message kinds", 'a', 2, 0, 0, "", "", 0},
    });
}

// With a code of 0 only the key number can find a binding. Named functions are sent without echo,
// while texts, characters and codes are echoed under local echo. The last row gives both a typed x
// and key 22, and the map wins.
TEST(HftKey, KeyMapFunctions) {
    RunKeys({
        {"[Left]", 0, 0, 10, 0, "\033[D", ""},
        {"[Keypad 4] sends the same", 0, 0, 11, 0, "\033[D", ""},
        {"[Insert]", 0, 0, 12, 0, "\033[139q", ""},
        {"[Keypad 0] sends the same", 0, 0, 13, 0, "\033[139q", ""},
        {"[PF1]", 0, 0, 14, 0, "\033[001q", ""},
        {"[PF20]", 0, 0, 15, 0, "\033[020q", ""},
        {"[Keypad 1]", 0, 0, 16, 0, "\033[146q", ""},
        {"[Keypad 9]", 0, 0, 24, 0, "\033[150q", ""},
        {"[Delete]", 0, 0, 26, 0, "\033[P", ""},
        {"[Keypad 5] is used, sends nothing", 0, 0, 17, 0, "", "", 1},
        {"[New Line] is used, sends nothing", 0, 0, 20, 0, "", "", 1},
        {"[PF21] is not used", 0, 0, 25, 0, "", "", 0},
        {"[Find] is not used", 0, 0, 18, 0, "", "", 0},
        {"[Enter], remote echo", 0, 0, 19, 0, "\r", "", 1, "keys.cfg", "", 2},
        {"[Enter], local echo", 0, 0, 19, 0, "\r\n", ""},
        {"text: CR LF keeps its LF only by the settings", 0, 0, 21, 0, "ls\r", "", 1, "keys.cfg", "", 2},
        {"text: with local echo", 0, 0, 21, 0, "ls\r\n", "ls\r\n"},
        {"character", 0, 0, 22, 0, "q", "q"},
        {"code", 0, 0, 23, 0, "~", "~"},
        {"the map before the character", 'x', 1, 22, 0, "q", "q"},
    });
}

// An empty file name and a missing file both give the defaults. The attribute holds the foreground
// in the high four bits and the background in the low four; default bold adds 0x100 to 0x70, but
// with colors.cfg it changes the foreground instead, 0x24 to 0x34.
TEST(HftKey, Settings) {
    struct Case {
        const char* file;
        uint16_t attribute;      // of a cell written after open
        uint16_t bold;           // after CSI 1 m
        std::string backspace;   // what the plain Backspace key sends
        std::string enter;       // the Enter key under remote echo
        int autowrap;
    };
    const std::vector<Case> table = {
        {"", 0x70, 0x170, "\b", "\r", 1},
        {"absent.cfg", 0x70, 0x170, "\b", "\r", 1},
        {"delete.cfg", 0x70, 0x170, "\177", "\r", 1},
        {"nowrap.cfg", 0x70, 0x170, "\177", "\r", 0},
        {"colors.cfg", 0x24, 0x34, "\b", "\r\n", 1},
        {"unknown.cfg", 0x70, 0x170, "\b", "\r", 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.file);
        HftSession s("hft", [&c](HftSession& h) {
            h.f.shell.etc = kFixtures;
            SetRecordText(h.record().ConfigurationFile, c.file);
        });
        ASSERT_EQ(s.opened, 1);
        // Taken before any text is fed, to check that blank cells have the configured colours too.
        auto open = s.snapshot();
        EXPECT_EQ(open.attribute(3, 3), c.attribute);
        s.feed("x\033[1mb");
        auto snap = s.snapshot();
        EXPECT_EQ(snap.attribute(0, 0), c.attribute);
        EXPECT_EQ(snap.attribute(0, 1), c.bold);
        EXPECT_EQ(snap.S.Autowrap, c.autowrap);
        EXPECT_EQ(s.key(8, 0), c.backspace);
        EXPECT_EQ(s.key(13, 0), c.enter);
    }
}

// The steps share one session and build on each other. In the second, yellow is the same colour as
// Yellow and only the Backspace setting differs, so the result is 0 although the new setting takes
// effect.
TEST(HftKey, Reload) {
    ConfigDir etc("hft_reload");
    etc.write("hft.cfg", "");
    HftSession s("hft", [&etc](HftSession& h) {
        h.f.shell.etc = etc.path();
        SetRecordText(h.record().ConfigurationFile, "hft.cfg");
    });
    struct Step {
        const char* content;
        int changed;
        uint16_t attribute;
        std::string backspace;
    } steps[] = {
        {"[HFT COLOR]\nFG=Yellow\n", 1, 0x30, "\b"},
        {"[HFT COLOR]\nFG=yellow\n[HFT ATTRIB]\nBACKSPACE=DELETE\n", 0, 0x30, "\177"},
        {"[HFT COLOR]\nFG=Yellow\nBG=Red\n[HFT ATTRIB]\nBACKSPACE=DELETE\n", 1, 0x31, "\177"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.content);
        etc.write("hft.cfg", step.content);
        EXPECT_EQ(HftReadSettings(FakeWindow(0), 0, s.state()), step.changed);
        // The state fetched for the call above is released before feed() runs the parser.
        s.unlock();
        // The carriage return brings the cursor back to column 0, so each x rewrites cell 0, 0 in
        // the current colours.
        s.feed("\rx");
        EXPECT_EQ(s.snapshot().attribute(0, 0), step.attribute);
        EXPECT_EQ(s.key(8, 0), step.backspace);
    }
}
