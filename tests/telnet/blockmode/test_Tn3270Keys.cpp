// The 3270 keyboard: the code each key becomes, the queue while the keyboard is locked,
// each key function on a fixture screen, and pastes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "telnet/blockmode/BlockKeyCode.h"
#include "telnet/blockmode/Tn3270DataStream.h"
#include "telnet/blockmode/Tn3270Keys.h"
#include "telnet/engine/KeyMap.h"
#include "telnet/engine/RecordOutput.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/Tn3270Session.h"

namespace {
using namespace tn3270;

std::string R(const std::string& body) { return Record(body); }
std::string E(const std::string& text) { return Ebcdic(text); }
// F5 erases the screen before writing and F1 writes over what is there. So kEW starts a blank
// screen, while kRestore gives the keyboard back and leaves fields and text in place, which is why
// later tests can append more host data to it.
const std::string kEW = Bytes({0xF5, 0xC3});
const std::string kRestore = Bytes({0xF1, 0xC2});

// Sent bytes are compared as hex text, so a mismatch prints readably instead of as raw control
// bytes.
std::string Hex(const std::string& bytes) { return Tn3270HexBytes(bytes); }

// Presses one key in session 0 and returns 1 if the emulator took it, 0 if not. A taken key may
// still queue nothing or be dropped, so the return value alone doesn't show that it had an effect.
int Key(int code, int isCharacter, int keyNumber = 0, int modifiers = 0) {
    return Tn3270Key(FakeWindow(0), 0, code, isCharacter, keyNumber, modifiers, 0);
}

// Sets the flag directly instead of pressing an AID key, so nothing is sent to the host and the
// screen stays as it was. The unnamed parameter only shows which session is meant; the index is
// fixed at 0.
void Lock(Tn3270Session&) {
    Tn3270Entry entry(FakeWindow(0), 0);
    entry.State()->KeyboardLocked = 1;
}

// The entries waiting in the ring, as "code" or "code:operands" in hex, " " between.
std::string Ring(Tn3270Session&) {
    // TypeAheadGet takes no session argument, so the entry must be alive to make session 0 the
    // current one.
    Tn3270Entry entry(FakeWindow(0), 0);
    std::string out;
    const uint8_t* e = nullptr;
    std::vector<std::string> all;
    // Reading removes the entries: after this loop the ring is empty and a second call to Ring
    // gives "". Tests that check several keys in one session depend on that. Here n counts the
    // code byte too, so a queued 'a' has n = 2 and becomes "1:61", while a function such as PF1
    // has n = 1 and becomes "24".
    for (int n; (n = TypeAheadGet(&e)) > 0;) {
        std::string one = std::to_string(e[0]);
        for (int i = 1; i < n; ++i)
            one += (i == 1 ? ":" : "") + Tn3270Hex(e[i]);
        all.push_back(one);
    }
    for (const std::string& one : all)
        out += (out.empty() ? "" : " ") + one;
    return out;
}

// A key-map section of the test's own, read by the 3270 Open.
struct Mapped : Tn3270Session {
    static ConfigDir& Dir() {
        // One directory serves each Mapped in the process, and the constructor rewrites keys.cfg
        // in it, so two live Mapped sessions would share the later key map.
        static ConfigDir dir("test_Tn3270Keys");
        return dir;
    }
    explicit Mapped(const std::string& lines)
        : Tn3270Session("ORV-3278-2-E", [&](SessionRecord& r) {
              // This runs as the session is being set up, before the feed below opens the
              // emulator. The file, its directory and its name must be in place by then, because
              // Open is what reads the key map.
              Dir().write("keys.cfg", "[ORV-3278 KEY MAP]\n" + lines);
              f.shell.etc = Dir().path();
              SetRecordText(r.ConfigurationFile, "keys.cfg");
          }) {
        feed(R(kEW));
        // Locked only after the record has been processed, since kEW restores the keyboard. From
        // here on a mapped key waits in the ring, where its code can be read.
        Lock(*this);
    }
};

// (virtual key or character, modifiers, key position) -> what waits in the ring; "ran
// Reset" for the one that runs while locked, "unused" for a key not taken.
TEST(Tn3270Keys, KeysBecomeCodes) {
    // The cases show the modifier bits: 2 is Shift, 4 is Ctrl and 8 is Alt. PF keys have
    // consecutive codes, 23 + n, so PF1 is 24, PF7 is 30 and PF24 is 47; PA keys are 49 + n, so
    // PA3 is 52. An empty ring string means the key was taken but queued nothing, which differs
    // from "unused".
    const struct {
        const char* name;
        int code, isCharacter, keyNumber, modifiers;
        std::string ring;
    } cases[] = {
        {"F1", 0x70, 0, 59, 0, "24"},
        {"Shift+F12 is PF24", 0x7B, 0, 88, 2, "47"},
        {"Ctrl+F1 is PA1", 0x70, 0, 59, 4, "50"},
        {"Ctrl+F3 is PA3", 0x72, 0, 61, 4, "52"},
        {"Ctrl+F4 is Reset", 0x73, 0, 62, 4, "ran Reset"},
        {"Ctrl+F5 is not used", 0x74, 0, 63, 4, "unused"},
        {"Alt+F1 is not used", 0x70, 0, 59, 8, "unused"},
        {"Page Up is PF7", 0x21, 0, 73, 0, "30"},
        {"Page Down is PF8", 0x22, 0, 81, 0, "31"},
        {"right Ctrl is Enter", 0x11, 0, 64, 0, "49"},
        {"left Ctrl is not used", 0x11, 0, 29, 0, "unused"},
        {"Shift+Tab", 0x09, 0, 15, 2, "10"},
        {"Pause is SysReq", 0x13, 0, 69, 0, "53"},
        {"Shift+Pause is Attn", 0x13, 0, 69, 2, "96"},
        {"Escape is Clear", 0x1B, 0, 1, 0, "48"},
        {"Ctrl+Backspace", 0x08, 0, 14, 4, "18"},
        {"Shift+End is Erase EOF", 0x23, 0, 79, 2, "19"},
        {"Shift+Delete is Kill Word", 0x2E, 0, 83, 2, "17"},
        {"Print Screen is Reset", 0x2C, 0, 124, 0, "ran Reset"},
        {"an unknown virtual key", 0x5B, 0, 91, 0, "unused"},
        {"a character", 'a', 1, 30, 0, "1:61"},
        {"CR is Enter", 0x0D, 1, 28, 0, "49"},
        {"Shift+CR is New Line", 0x0D, 1, 28, 2, "7"},
        {"Ctrl+CR is taken and dropped", 0x0D, 1, 28, 4, ""},
        {"backspace as a character", 0x08, 1, 14, 0, ""},
        {"tab as a character", 0x09, 1, 15, 0, ""},
        {"no OEM conversion by default", 0xE9, 1, 0, 0, "1:e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, because Reset unlocks the keyboard and would change how the
        // next key is handled.
        Tn3270Session s;
        s.feed(R(kEW));
        Lock(s);
        const int used = Key(c.code, c.isCharacter, c.keyNumber, c.modifiers);
        // Here the return value is the whole check; the caller may hand an unused key on.
        if (c.ring == "unused") {
            EXPECT_EQ(used, 0);
            continue;
        }
        EXPECT_EQ(used, 1);
        // Reset runs at once even though the keyboard is locked, so it leaves no entry to look
        // for. The cleared lock is the evidence that it ran.
        if (c.ring == "ran Reset")
            EXPECT_EQ(s.facts()["locked"], "0");
        else
            EXPECT_EQ(Ring(s), c.ring);
    }
    // The OEM flag of the choice in use converts characters first.
    Tn3270Session s;
    s.feed(R(kEW));
    Lock(s);
    s.f.shell.oemMapping = true;
    // All three flags are set together, so the check holds whichever of the three choices the
    // session is using.
    s.record().OemConvertEm1 = s.record().OemConvertEm2 = s.record().OemConvertEm3 = 1;
    Key(0xE9, 1);
    s.record().OemConvertEm1 = s.record().OemConvertEm2 = s.record().OemConvertEm3 = 0;
    Key(0xE9, 1);
    // Both presses were the same character, 0xE9. The first was queued as 0x82 and the second
    // unchanged, so conversion happens when the key is queued and not when the ring is read.
    EXPECT_EQ(Ring(s), "1:82 1:e9");
}

TEST(Tn3270Keys, KeyMapEntriesComeFirst) {
    // The first column is the key position that the cases below pass as keyNumber. Each case
    // presses the same virtual key, 0x41, so differences in the result come from the position's
    // entry alone.
    Mapped s("30 0 [PF3]\n31 0 \"hi\"\n32 0 'z\n33 0 0xC1\n34 0 0x1C1\n35 0 [Field Exit]\n36 0 [Bogus]\n"
             "37 0 [Attn]\n38 0 [Clear]\n");
    const struct {
        int keyNumber;
        int used;
        std::string ring;
    } cases[] = {
        {30, 1, "26"},          // kind 1: PF3
        {31, 1, "1:68 1:69"},   // kind 2: text, one data entry a character
        {32, 1, "1:7a"},        // kind 3
        {33, 1, "1:41"},        // kind 4: a host code, as its display character
        {34, 1, "1:41"},        // kind 4 above 0xFF: its low byte
        {35, 0, ""},            // a 5250 function
        {36, 0, ""},            // an unknown name
        {37, 1, "96"},
        {38, 1, "48"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyNumber);
        EXPECT_EQ(Key(0x41, 0, c.keyNumber), c.used);
        // The cases share one session. Reading the ring empties it for the next case, and none of
        // the mapped functions unlocks the keyboard, so the lock set by Mapped lasts through the
        // loop.
        EXPECT_EQ(Ring(s), c.ring);
    }
}

// Locked keys wait; a restoring record runs them in order, and an AID among them locks
// again with the rest waiting; Reset discards, Unlock replays; a full ring beeps and drops.
TEST(Tn3270Keys, TypeAheadWhileLocked) {
    // An input field with its attribute at 0 and data at 1-19, then a protected field from 20. The
    // final 0x13 order puts the cursor at 1, so replayed typing starts on the first data position.
    const std::string screen = R(kEW + Sf(0x40) + Sba(20) + Sf(0x60) + Sba(1) + "\x13");
    {
        Tn3270Session s;
        s.feed(screen);
        Lock(s);
        Key('a', 1);
        Key('b', 1);
        // The keys were taken but must not reach the screen before the host restores the keyboard.
        EXPECT_EQ(s.facts()["row0"], "");
        s.f.sockets.sent.clear();
        s.feed(R(kRestore));
        // The leading blank is the attribute at position 0, which takes up a cell; the text begins
        // at 1.
        EXPECT_EQ(s.facts()["row0"], " ab");
        // Replaying plain characters only changes the screen. Data goes to the host when an AID
        // key runs.
        EXPECT_EQ(s.f.sockets.sent, "");
    }
    {
        Tn3270Session s;
        s.feed(screen);
        Lock(s);
        Key('a', 1);
        // Enter sits between two characters so that the replay has to stop in the middle of the
        // ring.
        Key(0x0D, 0, 28);
        Key('b', 1);
        s.f.sockets.sent.clear();
        s.feed(R(kRestore));
        EXPECT_EQ(s.facts()["row0"], " a");
        EXPECT_EQ(s.facts()["locked"], "1");
        // The reply is the Enter AID 0x7D, the cursor address and the modified field. Typing "a"
        // at 1 left the cursor at 2, encoded as 40 C2, and the field is reported from its first
        // data position, 1. The "b" is absent because it was still queued when the record was
        // built.
        EXPECT_EQ(Hex(s.f.sockets.sent), Hex(R(Bytes({0x7D, 0x40, 0xC2}) + Sba(1) + E("a"))));
        // Enter locked the keyboard again, so "b" waits for the next restore.
        EXPECT_EQ(Ring(s), "1:62");
    }
    {
        Tn3270Session s;
        s.feed(screen);
        Lock(s);
        Key('a', 1);
        Key(0x73, 0, 62, 4);   // Reset
        EXPECT_EQ(s.facts()["locked"], "0");
        // Both the blank row and the empty ring are needed here: together they show that "a" was
        // discarded, not typed and not left to appear at a later restore.
        EXPECT_EQ(s.facts()["row0"], "");
        EXPECT_EQ(Ring(s), "");
    }
    {
        Tn3270Session s;
        s.feed(screen);
        Lock(s);
        Key('a', 1);
        // Tn3270QueueKey works on the current session, unlike Key, which is given a window and
        // index. The entry therefore has to stay alive for the call and for the checks after it.
        Tn3270Entry entry(FakeWindow(0), 0);
        const uint8_t unlock = BK_UNLOCK;
        // Unlock takes effect while the keyboard is locked; if it waited in the ring like a
        // character, nothing would ever release it.
        EXPECT_EQ(Tn3270QueueKey(&unlock, 1), 1);
        EXPECT_EQ(entry.State()->KeyboardLocked, 0);
        // The character plane holds EBCDIC codes, so the comparison is with the translated "a" and
        // not with 0x61.
        EXPECT_EQ(entry.State()->CharPlane[1], E("a")[0] & 0xFF);
    }
    {
        Tn3270Session s;
        s.feed(screen);
        Lock(s);
        int taken = 0;
        for (int i = 0; i < 200; ++i)
            taken += Key('x', 1);
        EXPECT_EQ(taken, 200) << "a dropped key was still a key";
        const std::string ring = Ring(s);
        // Entries are separated by one blank and their text contains none, so n entries have n - 1
        // blanks.
        const int stored = static_cast<int>(std::count(ring.begin(), ring.end(), ' ')) + 1;
        // The exact capacity is left open; the test asks for room for more than 100 keys and for
        // one beep for each key that did not fit.
        EXPECT_GT(stored, 100);
        EXPECT_EQ(s.f.shell.beeps, 200 - stored);
    }
}

// The fixture: an input field at 0 (data 1-9), a protected numeric field at 10, an input
// field at 20, a non-display input field at 30 and a protected rest from 40.
const std::string kFixture = R(kEW + Sf(0x40) + Sba(10) + Sf(0xF0) + Sba(20) + Sf(0x40) + Sba(30) + Sf(0x4C) +
                               Sba(40) + Sf(0x60));

// Positions 0-49: "^" an attribute, "." a null, "_" a blank, else the character.
std::string Planes(Tn3270Session& s) {
    // state() and unlock() come as a pair: the plane pointers are used only between them, and the
    // result is built before the unlock.
    Tn3270State* st = s.state();
    std::string out;
    for (int p = 0; p < 50; ++p) {
        const uint8_t c = st->CharPlane[p];
        // Attributes are recognised by position, not by value, because the fixture puts its fields
        // at 0, 10, 20, 30 and 40. Another layout would need another test here.
        const bool attribute = p % 10 == 0;
        // Nulls and blanks look the same on the screen but behave differently: insert can use up a
        // null, and End and Erase EOF leave or look for them. They get separate marks for that
        // reason. Other codes go through the display half of the table, so EBCDIC 0xC1 is looked
        // up at 256 + 193 = 449.
        out += attribute ? '^' : c == 0 ? '.' : c == 0x40 ? '_' : static_cast<char>(s.record().Translation[256 + c]);
    }
    s.unlock();
    return out;
}
std::string Tags(Tn3270Session& s) {
    Tn3270State* st = s.state();
    std::string out;
    for (int p = 0; p < 50; p += 10)
        out += (st->CharPlane[p] & 1) ? '1' : '0';
    s.unlock();
    return out;
}

// One action of a case: either text to type or a single function code.
struct Step {
    uint8_t code;
    std::string text;   // data entries when code is BK_DATA
};
Step T(const std::string& text) { return {BK_DATA, text}; }
Step C(uint8_t code) { return {code, ""}; }

TEST(Tn3270Keys, KeyFunctionsOnTheFixture) {
    // Each case places the cursor, runs its keys and then compares text, cursor, tags and beeps,
    // so a refused key must also leave the first three alone. For example, inserting Z at 1 into
    // "ABCDEFGH " drops the trailing blank, giving "ZABCDEFGH" with the cursor at 2 and the first
    // tag set. Without that blank the field stays unchanged and one beep sounds. Positions wrap at
    // 80 x 24 = 1920, so Backspace at 0 ends at 1919.
    const struct {
        const char* name;
        std::string fill;   // host data written after the fixture (orders and text)
        int cursor;
        bool insert;
        std::vector<Step> keys;
        std::string planes;
        int cursorAfter;
        std::string tags;
        int beeps;
    } cases[] = {
        {"typing before a protected numeric field skips to the next input field", "", 9, false, {T("X")},
         "^........X^.........^.........^.........^.........", 21, "10000", 0},
        {"typing before an unprotected field enters it", "", 29, false, {T("Y")},
         "^.........^.........^........Y^.........^.........", 31, "00100", 0},
        {"typing before a protected field enters its data", "", 39, false, {T("Z")},
         "^.........^.........^.........^........Z^.........", 41, "00010", 0},
        {"typing on an attribute is refused", "", 20, false, {T("Q")},
         "^.........^.........^.........^.........^.........", 20, "00000", 1},
        {"typing into a protected field is refused", "", 12, false, {T("Q")},
         "^.........^.........^.........^.........^.........", 12, "00000", 1},
        {"insert into a full field without a trailing blank", Sba(1) + E("ABCDEFGHI"), 1, true, {T("Z")},
         "^ABCDEFGHI^.........^.........^.........^.........", 1, "00000", 1},
        {"insert into a full field with a trailing blank", Sba(1) + E("ABCDEFGH "), 1, true, {T("Z")},
         "^ZABCDEFGH^.........^.........^.........^.........", 2, "10000", 0},
        {"insert before a null", Sba(1) + E("AB"), 1, true, {T("Z")},
         "^ZAB......^.........^.........^.........^.........", 2, "10000", 0},
        {"Delete", Sba(1) + E("ABC"), 2, false, {C(BK_DELETE)},
         "^AC.......^.........^.........^.........^.........", 2, "10000", 0},
        {"Delete on an attribute is refused", "", 0, false, {C(BK_DELETE)},
         "^.........^.........^.........^.........^.........", 0, "00000", 1},
        {"Backspace", Sba(1) + E("ABC"), 4, false, {C(BK_BACKSPACE)},
         "^AB.......^.........^.........^.........^.........", 3, "10000", 0},
        {"Backspace at 0 wraps and is silently refused", "", 0, false, {C(BK_BACKSPACE)},
         "^.........^.........^.........^.........^.........", 1919, "00000", 0},
        {"Forward Word", Sba(1) + E("AB CD"), 1, false, {C(BK_FORWARD_WORD)},
         "^AB_CD....^.........^.........^.........^.........", 4, "00000", 0},
        {"Forward Word into the next input field", Sba(1) + E("AB") + Sba(21) + E("EF"), 1, false,
         {C(BK_FORWARD_WORD)}, "^AB.......^.........^EF.......^.........^.........", 21, "00000", 0},
        {"Backward Word", Sba(1) + E("AB CD"), 5, false, {C(BK_BACKWARD_WORD)},
         "^AB_CD....^.........^.........^.........^.........", 4, "00000", 0},
        {"Backward Word twice", Sba(1) + E("AB CD"), 5, false, {C(BK_BACKWARD_WORD), C(BK_BACKWARD_WORD)},
         "^AB_CD....^.........^.........^.........^.........", 1, "00000", 0},
        {"Kill Word", Sba(1) + E("AB CD"), 1, false, {C(BK_KILL_WORD)},
         "^_CD......^.........^.........^.........^.........", 1, "10000", 0},
        {"Kill Word in an empty field is refused", "", 21, false, {C(BK_KILL_WORD)},
         "^.........^.........^.........^.........^.........", 21, "00000", 1},
        {"Backward Kill Word", Sba(1) + E("AB CD"), 6, false, {C(BK_BACKWARD_KILL_WORD)},
         "^AB_......^.........^.........^.........^.........", 4, "10000", 0},
        {"Backward Kill Word to the field start", Sba(1) + E("AB"), 3, false, {C(BK_BACKWARD_KILL_WORD)},
         "^.........^.........^.........^.........^.........", 1, "10000", 0},
        {"Erase EOF", Sba(1) + E("ABCDE"), 3, false, {C(BK_ERASE_EOF)},
         "^AB.......^.........^.........^.........^.........", 3, "10000", 0},
        {"Erase EOF in a protected field is refused", "", 11, false, {C(BK_ERASE_EOF)},
         "^.........^.........^.........^.........^.........", 11, "00000", 1},
        {"Erase Input", Sba(1) + E("AB") + Sba(21) + E("CD"), 25, false, {C(BK_ERASE_INPUT)},
         "^.........^.........^.........^.........^.........", 1, "10110", 0},
        {"Tab into a non-display field", "", 21, false, {C(BK_TAB)},
         "^.........^.........^.........^.........^.........", 31, "00000", 0},
        {"Tab out of a non-display field cuts it after the cursor", Sba(31) + E("SECRET"), 34, false, {C(BK_TAB)},
         "^.........^.........^.........^SEC......^.........", 1, "00000", 0},
        {"Backtab to the field start", "", 25, false, {C(BK_BACKTAB)},
         "^.........^.........^.........^.........^.........", 21, "00000", 0},
        {"Backtab to the previous input field", "", 21, false, {C(BK_BACKTAB)},
         "^.........^.........^.........^.........^.........", 1, "00000", 0},
        {"End", Sba(1) + E("AB"), 1, false, {C(BK_END)},
         "^AB.......^.........^.........^.........^.........", 3, "00000", 0},
        {"End in an empty field", "", 25, false, {C(BK_END)},
         "^.........^.........^.........^.........^.........", 21, "00000", 0},
        {"New Line to the next input position", "", 5, false, {C(BK_NEW_LINE)},
         "^.........^.........^.........^.........^.........", 1, "00000", 0},
        {"Home", "", 25, false, {C(BK_HOME)},
         "^.........^.........^.........^.........^.........", 1, "00000", 0},
        {"Right at the last position wraps", "", 1919, false, {C(BK_RIGHT)},
         "^.........^.........^.........^.........^.........", 0, "00000", 0},
        {"Insert toggles insert mode", Sba(1) + E("AB"), 1, false, {C(BK_INSERT), T("Z")},
         "^ZAB......^.........^.........^.........^.........", 2, "10000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tn3270Session s;
        // The fixture's record also restores the keyboard, so the keys below run at once instead
        // of waiting in the ring.
        s.feed(kFixture);
        // Host text is written in a second record that does not erase, so the fixture's fields
        // survive. It does not set the modified tags, which is why cases that only move the cursor
        // still expect "00000".
        if (!c.fill.empty())
            s.feed(R(kRestore + c.fill));
        {
            // The cursor and insert mode are set after the host data, because the orders in it
            // move the write position and a case must start from its own values.
            Tn3270Entry entry(FakeWindow(0), 0);
            Tn3270SetCursor(c.cursor);
            entry.State()->InsertMode = c.insert;
        }
        for (const Step& k : c.keys) {
            if (k.code == BK_DATA)
                for (char ch : k.text)
                    Key(static_cast<unsigned char>(ch), 1);
            else {
                // Functions go in as finished codes, bypassing the key translation tested earlier.
                // Characters take the full path through Key, one press each.
                Tn3270Entry entry(FakeWindow(0), 0);
                Tn3270QueueKey(&k.code, 1);
            }
        }
        EXPECT_EQ(Planes(s), c.planes);
        EXPECT_EQ(s.facts()["cursor"], std::to_string(c.cursorAfter));
        EXPECT_EQ(Tags(s), c.tags);
        EXPECT_EQ(s.f.shell.beeps, c.beeps);
    }
}

// Dup, Field Mark and Cent type their codes; typing on an unformatted buffer works, but not
// in insert mode.
TEST(Tn3270Keys, SpecialCharactersAndUnformattedTyping) {
    {
        Tn3270Session s;
        s.feed(kFixture);
        Tn3270Entry entry(FakeWindow(0), 0);
        Tn3270SetCursor(1);
        for (uint8_t code : {BK_DUP, BK_FIELD_MARK, BK_CENT})
            Tn3270QueueKey(&code, 1);
        // The cells hold the host codes themselves, and each character moved the cursor on by one,
        // so the three stand side by side from 1.
        EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(entry.State()->CharPlane + 1), 3)), "1c 1e 4a ");
    }
    // With no field on the screen there is no attribute cell, so the typed "a" lands at position 0
    // and row 0 has no leading blank.
    Tn3270Session u;
    u.feed(R(kEW));
    Key('a', 1);
    EXPECT_EQ(u.facts()["row0"], "a");
    EXPECT_EQ(u.f.shell.beeps, 0);
    {
        Tn3270Entry entry(FakeWindow(0), 0);
        entry.State()->InsertMode = 1;
    }
    Key('b', 1);
    EXPECT_EQ(u.facts()["row0"], "a");
    // The beep is the first in this session: the earlier "a" was accepted silently, and the
    // refused "b" neither overwrote nor shifted it.
    EXPECT_EQ(u.f.shell.beeps, 1);
    // Keys while the emulator is not open are not used.
    u.record().BlockModeOpen = 0;
    // Clearing the open flag is enough to make both entry points return 0, although the session's
    // state still exists.
    EXPECT_EQ(Key('c', 1), 0);
    EXPECT_EQ(Tn3270Paste(FakeWindow(0), 0, "c"), 0);
}

// Pastes: line breaks move to the paste column of the following rows and stop before the
// status row; a locked paste lands the same after the restore.
TEST(Tn3270Keys, Paste) {
    // Rows that a case does not list are expected to be empty. In the first case L1 to L4 fill
    // rows 20 to 23; the fourth break would lead to row 24, the status row, so L5 and L6 are
    // dropped and do not wrap to the top.
    const struct {
        const char* name;
        int column, row;
        std::string text;
        std::vector<std::pair<int, std::string>> rows;   // (row, text) of the rows that hold text
    } cases[] = {
        {"six lines from row 20 stop at the fourth break", 5, 20, "L1\nL2\nL3\nL4\nL5\nL6",
         {{20, "     L1"}, {21, "     L2"}, {22, "     L3"}, {23, "     L4"}}},
        {"CR, LF and CR LF count once", 0, 0, "A\rB\nC\r\nD", {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}}},
        {"only line breaks", 3, 2, "\n\n\n", {}},
        {"an empty paste", 3, 2, "", {}},
    };
    for (bool locked : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (locked ? " locked" : ""));
            Tn3270Session s;
            s.feed(R(kEW));
            {
                Tn3270Entry entry(FakeWindow(0), 0);
                // The first line is typed at the cursor, while later lines use the paste column
                // and row set below. Both are given the same place; for row 20 and column 5 that
                // is 20 x 80 + 5 = 1605.
                Tn3270SetCursor(c.row * 80 + c.column);
            }
            if (locked)
                Lock(s);
            s.record().PasteColumn = static_cast<int16_t>(c.column);
            s.record().PasteRow = static_cast<int16_t>(c.row);
            // The result is 1 even for an empty text or a locked keyboard: it says that the
            // emulator accepted the paste, not that anything reached the screen.
            EXPECT_EQ(Tn3270Paste(FakeWindow(0), 0, c.text.c_str()), 1);
            // The restore replays the queued paste, line breaks included, so both rounds can share
            // the same expected rows.
            if (locked)
                s.feed(R(kRestore));
            Tn3270FactMap facts = s.facts();
            // All 24 rows are compared, so text that strayed past a break or wrapped is caught. A
            // CR LF counted twice would put "D" on row 4 instead of row 3.
            for (int row = 0; row < 24; ++row) {
                std::string expected;
                for (const auto& r : c.rows)
                    if (r.first == row)
                        expected = r.second;
                EXPECT_EQ(facts["row" + std::to_string(row)], expected) << row;
            }
        }
    }
    // 64 KiB while locked: the ring fills, the alarm sounds and the rest is dropped.
    Tn3270Session s;
    s.feed(R(kEW));
    Lock(s);
    const std::string big(65536, 'x');
    EXPECT_EQ(Tn3270Paste(FakeWindow(0), 0, big.c_str()), 1);
    // One beep for the whole paste, in contrast to typed keys, which beep once for each one
    // dropped.
    EXPECT_EQ(s.f.shell.beeps, 1);
    s.feed(R(kRestore));
    // The part that fitted is kept and replayed. Row 0 needs the first 80 characters, which is
    // less than the ring holds, so the check does not depend on its exact size.
    EXPECT_EQ(s.facts()["row0"], std::string(80, 'x'));
}
}  // namespace
