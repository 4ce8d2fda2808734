// The VT keyboard: keys and characters in every cursor, keypad and VT52 mode, through
// the key map first, to the bytes sent, the bytes echoed and the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/telnet/support/VtSession.h"

namespace {
enum : int {
    BACK = 0x08, TAB = 0x09, CLEAR = 0x0C, ESCAPE = 0x1B, PRIOR = 0x21, NEXT = 0x22, END = 0x23, HOME = 0x24,
    LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28, INSERT = 0x2D, DEL = 0x2E, F1 = 0x70,
};
enum { SHIFT = 2, CTRL = 4, ALT = 8 };

// RecordEcho is a plain function with no object of its own, so it collects the echo here; Press
// clears it before each key.
std::string gEchoed;
// Takes the place of the emulator's Receive entry, which gets the locally echoed bytes through the
// session's receive buffer, with their number in ReceiveCount.
int RecordEcho(TnWindow, int session) {
    const SessionRecord& r = LiveSessions[session];
    gEchoed.append(reinterpret_cast<const char*>(r.ReceiveBuffer), static_cast<size_t>(r.ReceiveCount));
    return 1;
}

// The rows fill the fields by position, so a new field belongs at the end. Virtual keys set code,
// characters set code and isCharacter, and keypad or mapped keys set keyNumber.
struct KeyCase {
    const char* name;
    int code;
    int isCharacter = 0;
    int keyNumber = 0;
    int modifiers = 0;
    std::string hostModes = "";   // received before the key
    std::string sent;
    int echo = 0;                 // 1: sent with echo (checked under local echo)
    // 1 means that the key was used, even if nothing was sent, and 0 that it was not.
    int result = 1;
    const char* choice = "vt220";
    // 1 is local echo. The rows with 2 are the remote-echo ones, whose echoed bytes RunKeys does
    // not compare.
    int localEcho = 1;
    int lockBits = 0;
};

// Each line holds a key number, the shift state that must go with it and the action. Number 10 is
// Up for vt220 and Down for vt100, which shows which section was read.
const char kKeyMap[] =
    "[VT220 KEY MAP]\n"
    "10 0 [Up]\n11 0 [PF2]\n12 0 [PF11]\n13 0 [Home]\n14 0 [Keypad 7]\n15 0 [Keypad Enter]\n16 0 [PF21]\n"
    "17 0 [Find]\n18 0 [Insert]\n19 0 [New Line]\n20 0 [Attention]\n21 0 \"ls<CR>\"\n22 0 'q\n23 0 0x7e\n24 0 [Enter]\n"
    "25 0 [Scroll Down]\n26 0 [PF5]\n27 2 [Keypad Comma]\n"
    "[VT100 KEY MAP]\n10 0 [Down]\n";

struct Outcome {
    std::string sent, echoed, status;
    int result;
};

// Each press gets a directory and a session of its own, so no mode is carried from one row to the
// next. The settings follow the key map in the file, so they must begin with a section header or
// they would fall into the VT100 key map.
Outcome Press(const KeyCase& k, const std::string& settings = "") {
    static int n = 0;
    ConfigDir etc("vtkey" + std::to_string(n++));
    etc.write("keys.cfg", kKeyMap + settings);
    const std::string dir = etc.path();
    Outcome out;
    VtSession s(k.choice, [&](VtSession& v) {
        v.f.shell.etc = dir;
        SetRecordText(v.record().ConfigurationFile, "keys.cfg");
    });
    s.feed(k.hostModes);
    // The host modes may have caused replies, and just what the key itself sends is to be
    // compared.
    s.f.sockets.sent.clear();
    SessionRecord& r = s.record();
    r.LocalEcho = static_cast<int16_t>(k.localEcho);
    // The Receive entry is replaced in a copy, so the emulator table itself stays as it was. The
    // copy lives in this function, so the session's pointer must go back to the real entry before
    // the session ends.
    EmulatorEntry recording = *r.Emulator;
    recording.Receive = RecordEcho;
    const EmulatorEntry* row = r.Emulator;
    r.Emulator = &recording;
    gEchoed.clear();
    out.result = VtKey(FakeWindow(0), 0, k.code, k.isCharacter, k.keyNumber, k.modifiers, k.lockBits);
    r.Emulator = row;
    out.sent = s.f.sockets.sent;
    out.echoed = gEchoed;
    out.status = s.f.shell.status.empty() ? "" : s.f.shell.status.back();
    return out;
}

void RunKeys(const std::vector<KeyCase>& table, const std::string& settings = "") {
    for (const KeyCase& k : table) {
        SCOPED_TRACE(k.name);
        Outcome out = Press(k, settings);
        EXPECT_EQ(out.sent, k.sent);
        EXPECT_EQ(out.result, k.result);
        if (k.localEcho == 1) {
            EXPECT_EQ(out.echoed, k.echo ? k.sent : "");
        }
    }
}
}  // namespace

// Nothing sent with result 1 is a key that is swallowed, as F6 under vt100 or Up on a locked
// keyboard; with result 0 the emulator has no use for it, as for shifted Up. Shift F1 sends what
// PF11 sends and shift F10 what F20 sends, ten further on, but shift F12 sends the same as F12.
// Shift also exchanges the codes of Home and End.
TEST(VtKey, VirtualKeys) {
    const std::string app = "\033[?1h", keypad = "\033=", vt52 = "\033[?2l", vt52keypad = "\033[?2l\033=";
    RunKeys({
        {"up, normal", UP, 0, 0, 0, "", "\033[A", 1},
        {"up, application", UP, 0, 0, 0, app, "\033OA"},
        {"up, VT52", UP, 0, 0, 0, vt52, "\033A"},
        {"left, right, down", LEFT, 0, 0, 0, app, "\033OD"},
        {"right VT52", RIGHT, 0, 0, 0, vt52, "\033C"},
        {"down normal", DOWN, 0, 0, 0, "", "\033[B", 1},
        {"backspace", BACK, 0, 0, 0, "", "\b", 1},
        {"ctrl backspace", BACK, 0, 0, CTRL, "", "\177", 1},
        {"tab", TAB, 0, 0, 0, "", "\t", 1},
        {"clear", CLEAR, 0, 0, 0, "", ""},
        {"escape", ESCAPE, 0, 0, 0, "", "\033"},
        {"prior, next", PRIOR, 0, 0, 0, "", "\033[5~"},
        {"next", NEXT, 0, 0, 0, "", "\033[6~"},
        {"end, home", END, 0, 0, 0, "", "\033[4~"},
        {"home", HOME, 0, 0, 0, "", "\033[1~"},
        {"shift end", END, 0, 0, SHIFT, "", "\033[1~"},
        {"shift home", HOME, 0, 0, SHIFT, "", "\033[4~"},
        {"insert", INSERT, 0, 0, 0, "", "\033[2~"},
        {"delete", DEL, 0, 0, 0, "", "\033[3~"},
        {"F1", F1, 0, 0, 0, "", "\033OP"},
        {"F4 VT52", F1 + 3, 0, 0, 0, vt52, "\033S"},
        {"F5 VT220", F1 + 4, 0, 0, 0, "", "\033OT"},
        {"F5 VT100", F1 + 4, 0, 0, 0, "", "", 0, 1, "vt100"},
        {"F6 VT220", F1 + 5, 0, 0, 0, "", "\033[17~"},
        {"F6 VT100 swallowed", F1 + 5, 0, 0, 0, "", "", 0, 1, "vt100"},
        {"F20 VT100 swallowed", F1 + 19, 0, 0, 0, "", "", 0, 1, "vt100"},
        {"F12", F1 + 11, 0, 0, 0, "", "\033[24~"},
        {"F20", F1 + 19, 0, 0, 0, "", "\033[34~"},
        {"shift F1", F1, 0, 0, SHIFT, "", "\033[23~"},
        {"shift F10", F1 + 9, 0, 0, SHIFT, "", "\033[34~"},
        {"shift F12", F1 + 11, 0, 0, SHIFT, "", "\033[24~"},
        {"shift F1 VT100", F1, 0, 0, SHIFT, "", "", 0, 1, "vt100"},
        {"ctrl C", 'C', 0, 0, CTRL, "", "\003"},
        {"ctrl Z", 'Z', 0, 0, CTRL, "", "\032"},
        {"alt C unused", 'C', 0, 0, ALT, "", "", 0, 0},
        {"shift up unused", UP, 0, 0, SHIFT, "", "", 0, 0},
        {"letter key unused", 'A', 0, 0, 0, "", "", 0, 0},
        {"keypad enter numeric", 0, 0, 108, 0, "", "\r\n", 1},
        {"keypad enter application", 0, 0, 108, 0, keypad, "\033OM"},
        {"keypad enter VT52", 0, 0, 108, 0, vt52keypad, "\033?M"},
        {"keypad slash", 0, 0, 95, 0, keypad, "/", 1},
        {"keypad asterisk", 0, 0, 100, 0, "", "*", 1},
        {"keypad minus", 0, 0, 105, 0, keypad, "\033Om"},
        {"keypad plus numeric", 0, 0, 106, 0, "", ",", 1},
        {"keypad plus application", 0, 0, 106, 0, keypad, "\033Ol"},
        {"keypad plus VT52", 0, 0, 106, SHIFT, vt52keypad, "\033?l"},
        {"locked keyboard", UP, 0, 0, 0, "\033[2h", ""},
        {"unlocked again", UP, 0, 0, 0, "\033[2h\033[2l", "\033[A", 1},
    });
}

// The text compared is the last one written to the status line, and its trailing blanks count.
TEST(VtKey, LockedKeyboardSaysSo) {
    KeyCase k = {"locked", 'a', 1, 0, 0, "\033[2h", ""};
    EXPECT_EQ(Press(k).status, "Locked KeyBoard for Current Session.       ");
    KeyCase unlocked = {"unlocked", 'a', 1, 0, 0, "\033[2h\033[2l", "a", 1};
    EXPECT_EQ(Press(unlocked).status, "UnLocked KeyBoard for Current Session.   ");
}

TEST(VtKey, Characters) {
    RunKeys({
        {"letter", 'a', 1, 0, 0, "", "a", 1},
        {"CR with local echo", '\r', 1, 0, 0, "", "\r\n", 1},
        {"CR in newline mode", '\r', 1, 0, 0, "\033[20h", "\r\n", 1, 1, "vt220", 2},
        {"outbound translation", 0x82, 1, 0, 0, "", "\351", 1},
    });
    // With ENTER=CR a remote-echo session sends CR alone; without the section, CR LF.
    const std::string enterCr = "[VT220 ATTRIB]\nENTER=CR\n";
    RunKeys({{"CR, ENTER=CR", '\r', 1, 0, 0, "", "\r", 1, 1, "vt220", 2},
             {"keypad enter, ENTER=CR", 0, 0, 108, 0, "", "\r", 1, 1, "vt220", 2}},
            enterCr);
    RunKeys({{"CR without the section", '\r', 1, 0, 0, "", "\r\n", 1, 1, "vt220", 2}});
}

// A map line applies when both the key number and the shift state match: 27 needs shift and is
// unused without it. [Home] is used although it sends nothing, while [Attention] counts as unused.
// The cursor and keypad names follow the host's modes like the real keys.
TEST(VtKey, KeyMapFirst) {
    const std::string enterCr = "[VT220 ATTRIB]\nENTER=CR\n";
    RunKeys({
        {"[Up]", 0, 0, 10, 0, "", "\033[A", 1},
        {"[Up] application", 0, 0, 10, 0, "\033[?1h", "\033OA"},
        {"[PF2]", 0, 0, 11, 0, "", "\033OQ"},
        {"[PF11] like shift F1", 0, 0, 12, 0, "", "\033[23~"},
        {"[Home] used, nothing sent", 0, 0, 13, 0, "", ""},
        {"[Keypad 7] numeric", 0, 0, 14, 0, "", "7", 1},
        {"[Keypad 7] application", 0, 0, 14, 0, "\033=", "\033Ow"},
        {"[Keypad Enter] application", 0, 0, 15, 0, "\033=", "\033OM"},
        {"[PF21]", 0, 0, 16, 0, "", "\033[23~"},
        {"[Find]", 0, 0, 17, 0, "", "\033[1~"},
        {"[Insert]", 0, 0, 18, 0, "", "\033[2~"},
        {"[New Line]", 0, 0, 19, 0, "", "\n", 1},
        {"codes above 53 unused", 0, 0, 20, 0, "", "", 0, 0},
        {"text with <CR>, local echo", 0, 0, 21, 0, "", "ls\r\n", 1},
        {"character", 0, 0, 22, 0, "", "q", 1},
        {"code", 0, 0, 23, 0, "", "~", 1},
        {"[Enter]", 0, 0, 24, 0, "", "\r\n", 1},
        {"[Scroll Down]", 0, 0, 25, 0, "", "\033[6~"},
        {"[PF5]", 0, 0, 26, 0, "", "\033OT"},
        {"[Keypad Comma] with shift", 0, 0, 27, SHIFT, "\033=", "\033Ol"},
        {"shift state must match", 0, 0, 27, 0, "", "", 0, 0},
        {"the map comes before the virtual key", UP, 0, 10, 0, "", "\033[A", 1},
        {"VT100 section", 0, 0, 10, 0, "", "\033[B", 1, 1, "vt100"},
    });
    // <CR> in a text is treated like the Enter key: CR alone with ENTER=CR in a remote-echo
    // session, but CR LF once the host sets newline mode.
    RunKeys({{"text with <CR>, ENTER=CR", 0, 0, 21, 0, "", "ls\r", 1, 1, "vt220", 2},
             {"text with <CR>, ENTER=CR, newline mode", 0, 0, 21, 0, "\033[20h", "ls\r\n", 1, 1, "vt220", 2}},
            enterCr);
}

// Control sends whichever of BS and DEL the plain key does not. Without the section the plain key
// gives BS; with the section but no BACKSPACE line it gives DEL. The value is compared in exact
// case: DELETE gives DEL, delete gives BS.
TEST(VtKey, BackspaceSetting) {
    struct Row {
        const char* settings;
        std::string backspace, ctrlBackspace;
    } rows[] = {
        {"", "\b", "\177"},
        {"[VT220 ATTRIB]\nENTER=CR\n", "\177", "\b"},
        {"[VT220 ATTRIB]\nBACKSPACE=DELETE\n", "\177", "\b"},
        {"[VT220 ATTRIB]\nBACKSPACE=delete\n", "\b", "\177"},
        {"[VT220 ATTRIB]\nBACKSPACE=BS\n", "\b", "\177"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings);
        EXPECT_EQ(Press({"backspace", BACK, 0, 0, 0, "", ""}, row.settings).sent, row.backspace);
        EXPECT_EQ(Press({"ctrl backspace", BACK, 0, 0, CTRL, "", ""}, row.settings).sent, row.ctrlBackspace);
    }
}
