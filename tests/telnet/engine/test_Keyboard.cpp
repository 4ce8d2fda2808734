// Key positions from virtual keys, lock bits, and national layouts from termela.vkp files.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "telnet/engine/Keyboard.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
// Feeds virtual keys to session 0 and reads the key number, keypad flag and lock bits back from
// its record. The first tests set the record and the fake key states by hand, then call one
// translation function on a fresh fixture per row. The Layouts tests first fill the global
// KeyboardLayoutTable from a file, then let SetKeyNumber pick a layout through the session's
// configuration file and store the key number. That choice is remembered in the record, so a test
// that wants a new one must reset it.
const std::string kFixtures = std::string(TARNWELL_FIXTURES) + "/telnet/engine/keyboard";
// Bit 24 of a Windows key message's lParam marks an extended key, which separates, for example,
// the arrow keys from the same virtual keys on the keypad.
const intptr_t kExtended = intptr_t(1) << 24;
// The Windows codes of the two lock keys, used here to index the fake shell's key states.
enum { VK_NUMLOCK = 0x90, VK_CAPITAL = 0x14 };

// The first four fields are the input, the last three the expected key number, keypad flag and
// return value.
struct KeyCase {
    int vk;
    bool extended;
    int modifiers;
    bool numLock;
    int keyNumber, keypad, result;
};

// The return value cannot be derived from the key number: plain 46 and 110 both give keypad key
// 104, yet return 1 and 0. Extended 13 gives 108 either way but returns 0 with Num Lock on and 1
// with it off. Virtual key 33 is 85 when extended and keypad key 101 when not.
TEST(Keyboard, VirtualKeys) {
    const KeyCase cases[] = {
        // Extended keys.
        {3, true, 0, false, 126, 0, 1},  {13, true, 0, true, 108, 1, 0}, {13, true, 0, false, 108, 1, 1},
        {17, true, 0, false, 64, 0, 1},  {33, true, 0, false, 85, 0, 1}, {34, true, 0, false, 86, 0, 1},
        {35, true, 0, false, 81, 0, 1},  {36, true, 0, false, 80, 0, 1}, {37, true, 0, false, 79, 0, 1},
        {38, true, 0, false, 83, 0, 1},  {39, true, 0, false, 89, 0, 1}, {40, true, 0, false, 84, 0, 1},
        {45, true, 0, false, 75, 0, 1},  {46, true, 0, false, 76, 0, 1}, {111, true, 0, false, 95, 1, 0},
        {144, true, 0, false, 90, 1, 1}, {65, true, 0, false, -7, 9, 0},   // unchanged
        // Plain keys.
        {8, false, 0, false, 15, 0, 1},   {9, false, 0, false, 16, 0, 1},   {12, false, 0, false, 97, 1, 1},
        {17, false, 0, false, 58, 0, 1},  {19, false, 0, false, 126, 0, 1}, {20, false, 0, false, 30, 0, 1},
        {27, false, 0, false, 110, 0, 1}, {33, false, 0, false, 101, 1, 1}, {34, false, 0, false, 103, 1, 1},
        {35, false, 0, false, 93, 1, 1},  {36, false, 0, false, 91, 1, 1},  {37, false, 0, false, 92, 1, 1},
        {38, false, 0, false, 96, 1, 1},  {39, false, 0, false, 102, 1, 1}, {40, false, 0, false, 98, 1, 1},
        {43, false, 0, false, 43, 0, 1},  {45, false, 0, false, 99, 1, 1},  {46, false, 0, false, 104, 1, 1},
        {106, false, 0, false, 100, 1, 0}, {107, false, 0, false, 106, 1, 0}, {109, false, 0, false, 105, 1, 0},
        {110, false, 0, false, 104, 1, 0}, {112, false, 0, false, 112, 0, 1}, {123, false, 0, false, 123, 0, 1},
        {145, false, 0, false, 125, 0, 1},
        // Other keys: the US table, the keypad flag unchanged.
        {65, false, 0, false, 31, 9, 0},  {13, false, 0, false, 43, 9, 0},  {222, false, 0, false, 41, 9, 0},
        {7, false, 0, false, 0, 9, 0},
    };
    for (const KeyCase& c : cases) {
        EngineFixture f;
        SessionRecord& r = LiveSessions[0];
        // Values that no translation in the table produces, so an untouched field is visible.
        // Extended 65 leaves both as they are; plain 65 sets the number to 31 and leaves the flag
        // at 9.
        r.KeyNumber = -7;
        r.KeypadKey = 9;
        r.ModifierBits = static_cast<int16_t>(c.modifiers);
        f.shell.keyStates[VK_NUMLOCK] = c.numLock ? 1 : 0;
        // The low bits are the same in both forms, so the extended bit is the one difference
        // between two rows with the same virtual key.
        int result = VirtualKeyToKeyNumber(c.vk, c.extended ? kExtended | 0x1C0001 : 0x1C0001, 0);
        std::string row = std::to_string(c.vk) + (c.extended ? " extended" : "");
        EXPECT_EQ(r.KeyNumber, c.keyNumber) << row;
        EXPECT_EQ(r.KeypadKey, c.keypad) << row;
        EXPECT_EQ(result, c.result) << row;
    }
}

TEST(Keyboard, KeypadDigitsUnderModifiers) {
    // Indexed by digit, for virtual keys 96 to 105. These are the numbers the plain navigation
    // keys get in the test above: digit 7 and virtual key 36 both give 91.
    const int numbers[10] = {99, 93, 98, 103, 92, 97, 102, 91, 96, 101};
    for (int digit = 0; digit < 10; ++digit) {
        for (int modifiers : {0, 2, 4, 8, 16}) {
            EngineFixture f;
            SessionRecord& r = LiveSessions[0];
            r.ModifierBits = static_cast<int16_t>(modifiers);
            int result = VirtualKeyToKeyNumber(96 + digit, 0, 0);
            EXPECT_EQ(r.KeyNumber, numbers[digit]) << digit;
            EXPECT_EQ(r.KeypadKey, 1) << digit;
            // Modifiers 8 and 16 change the return value to 1 but neither the key number nor the
            // keypad flag.
            EXPECT_EQ(result, modifiers == 8 || modifiers == 16 ? 1 : 0) << digit << " under " << modifiers;
        }
    }
}

TEST(Keyboard, LockBits) {
    // Num Lock contributes 1 and a keypad key 2, so both together give 3. The state 0x8001 has the
    // key held down as well as toggled, and must count the same as 1. Starting from 7 with nothing
    // active gives 0, so bit 4 is cleared too, while 0x48 passes through.
    const struct {
        int keypad, numLock, capsLock, before, after;
    } cases[] = {
        {0, 0, 0, 0, 0},  {1, 0, 0, 0, 2},     {0, 1, 0, 0, 1},  {1, 0x8001, 0, 0, 3},
        {0, 0, 1, 0, 0},  {0, 0, 0x8001, 0, 0},   // Caps Lock never enters the bits
        {0, 0, 0, 7, 0},  {0, 0, 0, 0x48, 0x48},  // its own bits follow; the others stay
    };
    for (const auto& c : cases) {
        EngineFixture f;
        SessionRecord& r = LiveSessions[0];
        r.KeypadKey = static_cast<int16_t>(c.keypad);
        r.LockBits = static_cast<int16_t>(c.before);
        f.shell.keyStates[VK_NUMLOCK] = c.numLock;
        f.shell.keyStates[VK_CAPITAL] = c.capsLock;
        UpdateLockKeyState(0);
        EXPECT_EQ(r.LockBits, c.after) << c.keypad << " " << c.numLock << " " << c.capsLock << " " << c.before;
    }
}

class Layouts : public ::testing::Test {
protected:
    EngineFixture f;
    void SetUp() override { f.shell.etc = kFixtures; }
    // The layout table is global and would leak into the next test. TearDown runs before the
    // member f is destroyed, so the fake memory is still installed when the table is released.
    void TearDown() override { FreeKeyboardLayouts(); }
    int KeyFor(int vk, const char* config) {
        SessionRecord& r = LiveSessions[0];
        SetRecordText(r.ConfigurationFile, config);
        // -1 means not asked yet and makes SetKeyNumber read the configuration again. Without the
        // reset, a second call in the same test would answer from the layout found by the first.
        r.KeyboardLayout = -1;
        SetKeyNumber(vk, 0);
        return r.KeyNumber;
    }
};

TEST_F(Layouts, FixtureFile) {
    ASSERT_EQ(LoadKeyboardLayouts((kFixtures + "/layouts.vkp").c_str()), 0);
    ASSERT_NE(KeyboardLayoutTable, nullptr);
    // A layout takes 256 bytes, one key number per virtual key, written in the file as 16 rows of
    // 16. The German fixture maps each virtual key to itself, so a shifted or lost row shows at
    // once.
    const uint8_t* german = KeyboardLayoutTable + 3 * 256;
    for (int row = 0; row < 16; ++row)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(german[row * 16 + i], (row * 16 + i) & 0xFF)
                << "German row " << row << ": the 15-number line is skipped, hex, octal and low bytes read";
    const uint8_t* french = KeyboardLayoutTable + 2 * 256;
    EXPECT_EQ(french[0], 7) << "the line holding '=' gives no row";
    EXPECT_EQ(french[16], 255);
    EXPECT_EQ(french[17], 254);
    EXPECT_EQ(french[32], 0);
    EXPECT_EQ(KeyboardLayoutTable[13], 43) << "US101 line 0";
    EXPECT_EQ(KeyboardLayoutTable[65], 0) << "US101 has only its first line";
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(KeyboardLayoutTable[16 * 256 + i], 0) << "an absent section stays zero";

    // The identity map gives 65 where the US table gives 31, so the number tells which table
    // answered.
    EXPECT_EQ(KeyFor(65, "german.cfg"), 65) << "the German row 4, position 1";
    EXPECT_EQ(LiveSessions[0].KeyboardLayout, 3);
    // The loaded US101 layout holds 0 for this key, as checked above, so 31 can only come from the
    // built-in table. An unknown layout name, a missing section, a missing file and an empty file
    // name all end there, and -2 records that no layout was found.
    EXPECT_EQ(KeyFor(65, "unknown.cfg"), 31);
    EXPECT_EQ(LiveSessions[0].KeyboardLayout, -2);
    EXPECT_EQ(KeyFor(65, "nosection.cfg"), 31);
    EXPECT_EQ(KeyFor(65, "absent.cfg"), 31);
    EXPECT_EQ(LiveSessions[0].KeyboardLayout, -2);
    EXPECT_EQ(KeyFor(65, ""), 31);
    // The same file name worked a few lines earlier; the directory is the one thing taken away.
    f.shell.etc = "";
    EXPECT_EQ(KeyFor(65, "german.cfg"), 31) << "no ETC";
}

TEST_F(Layouts, AskedOnce) {
    ASSERT_EQ(LoadKeyboardLayouts((kFixtures + "/layouts.vkp").c_str()), 0);
    ConfigDir etc("test_Keyboard");
    f.shell.etc = etc.path();
    etc.write("session.cfg", "[KEYBOARD TYPE]\nKEYBOARD=Klingon\n");
    SessionRecord& r = LiveSessions[0];
    SetRecordText(r.ConfigurationFile, "session.cfg");
    r.KeyboardLayout = -1;
    SetKeyNumber(65, 0);
    EXPECT_EQ(r.KeyboardLayout, -2);
    // The new content names a valid layout, so a second read would replace -2 with 3. SetKeyNumber
    // is called directly here because KeyFor would reset the remembered answer.
    etc.write("session.cfg", "[KEYBOARD TYPE]\nKEYBOARD=German\n");
    SetKeyNumber(65, 0);
    EXPECT_EQ(r.KeyboardLayout, -2) << "the file is not asked again";
    EXPECT_EQ(r.KeyNumber, 31);
}

TEST_F(Layouts, NoFileOrMemory) {
    EXPECT_EQ(LoadKeyboardLayouts((kFixtures + "/absent.vkp").c_str()), -1);
    EXPECT_EQ(LoadKeyboardLayouts(""), -1);
    EXPECT_EQ(LoadKeyboardLayouts(nullptr), -1);
    EXPECT_EQ(KeyboardLayoutTable, nullptr);
    EXPECT_EQ(KeyFor(65, "german.cfg"), 31) << "without layouts every session takes the US table";
    EXPECT_EQ(LiveSessions[0].KeyboardLayout, -2);
    // Fails the first and then the second allocation of a load. The table pointer must be null
    // after either, so a half-finished load is never left for lookups to use.
    for (long fail : {0L, 1L}) {
        f.memory.failFrom = f.memory.allocations + fail;
        EXPECT_EQ(LoadKeyboardLayouts((kFixtures + "/layouts.vkp").c_str()), -1) << fail;
        EXPECT_EQ(KeyboardLayoutTable, nullptr);
        f.memory.failFrom = -1;
    }
}

TEST_F(Layouts, ShippedFile) {
    ASSERT_EQ(LoadKeyboardLayouts(TERMELA_VKP), 0);
    // Expectations are built from the built-in US table, so a layout is described by its
    // differences alone.
    auto us = [](int vk) { return DefaultKeyNumbers[vk]; };
    // A pair is a virtual key and the key number it must get. On these layouts Y sits where the US
    // keyboard has Z, so 'Y' takes the US number of 'Z' and the reverse.
    const std::vector<std::pair<int, int>> qwertz = {{'Y', us('Z')}, {'Z', us('Y')}};
    // M takes the number of virtual key 186, which keeps it as well, so in these layouts two
    // virtual keys share one number.
    const std::vector<std::pair<int, int>> azerty = {
        {'A', us('Q')}, {'Q', us('A')}, {'Z', us('W')}, {'W', us('Z')}, {'M', us(186)}};
    // Virtual key -> key number where a layout differs from the US table; every row checked.
    const std::map<int, std::vector<std::pair<int, int>>> moved = {
        {2, azerty}, {3, qwertz}, {13, azerty}, {16, qwertz}, {17, qwertz}};
    // Checks all 256 virtual keys of every layout, not just the moved ones, so a stray change in a
    // layout without an entry in moved fails too.
    for (int layout = 0; layout < KEYBOARD_LAYOUT_COUNT; ++layout) {
        for (int vk = 0; vk < 256; ++vk) {
            int expected = us(vk);
            if (moved.count(layout))
                for (const auto& m : moved.at(layout))
                    if (m.first == vk)
                        expected = m.second;
            ASSERT_EQ(KeyboardLayoutTable[layout * 256 + vk], expected)
                << KeyboardLayoutNames[layout] << " virtual key " << vk;
        }
    }
}
}  // namespace
