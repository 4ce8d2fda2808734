// The VT emulator against the terminal descriptions that hosts use: the strings tput
// gives for vt100 and vt220 do what each capability names, and the keys send what the
// vt100, vt220 and vt52 entries say those keys send.
#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/telnet/support/VtSession.h"

namespace {
// The capability's string from the terminfo entry; empty when the entry has none.
std::string Tput(const char* term, const std::string& capability) {
    // The shell splits this line, so a capability and its arguments travel in one string: "cup 5
    // 10" reaches tput as a name and two parameters. Error output is dropped so that a missing
    // capability does not litter the test log.
    std::string command = std::string("tput -T ") + term + " " + capability + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        // Appending by count keeps the bytes exactly as read, whatever control characters they
        // hold.
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        // A non-zero exit status discards any partial output, so a failed tput and a failed popen
        // look the same to the caller: an empty string.
        if (pclose(p) != 0)
            out.clear();
    }
    return out;
}

// One row of the table below. The text before sets the stage, the text after makes an invisible
// effect show, as a typed X does for an attribute, and the check looks at the resulting screen.
struct Capability {
    const char* name;              // with its arguments
    std::string before, after;     // received around the capability's string
    std::function<void(const VtSnapshot&)> check;
};

// The macro is variadic because the checks themselves contain commas. Several expectations fit in
// one row, separated by semicolons, and each sees the snapshot as s.
#define CHECK(...) [](const VtSnapshot& s) { __VA_ARGS__; }
}  // namespace

TEST(VtTerminfo, CapabilitiesDoWhatTheyName) {
    // Without this guard a machine lacking tput would give an empty string for every row, and the
    // loop would skip them all as if they had passed.
    ASSERT_FALSE(Tput("vt100", "cup 1 1").empty()) << "tput and the vt100 entry are needed";
    // Terminfo parameters and the snapshot count from 0, while the raw sequences count from 1:
    // ESC[1;3H puts the cursor on column 2, the c of "abcdef". There el leaves "ab", and el1
    // blanks columns 0 to 2, the cursor's included, leaving three spaces and "def". Normal text
    // has attribute 0x70 and reversed text 0x07. The hts row clears all stops, sets one at column
    // 20 and returns by a tab to prove it.
    const std::vector<Capability> caps = {
        {"cup 5 10", "", "", CHECK(EXPECT_EQ(s.CursorRow, 5); EXPECT_EQ(s.CursorColumn, 10))},
        {"clear", "junk\r\nmore", "", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), ""); EXPECT_EQ(s.CursorRow, 0);
                                            EXPECT_EQ(s.CursorColumn, 0))},
        {"el", "abcdef\033[1;3H", "", CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"el1", "abcdef\033[1;3H", "", CHECK(EXPECT_EQ(s.text(0), "   def"))},
        {"ed", "abc\r\ndef\033[1;2H", "", CHECK(EXPECT_EQ(s.text(0), "a"); EXPECT_EQ(s.text(1), ""))},
        {"csr 5 10", "", "", CHECK(EXPECT_EQ(s.State.TopMargin, 5); EXPECT_EQ(s.State.BottomMargin, 10))},
        {"il1", "A\r\nB\033[1;1H", "", CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), "A"); EXPECT_EQ(s.text(2), "B"))},
        {"dl1", "A\r\nB\033[1;1H", "", CHECK(EXPECT_EQ(s.text(0), "B"))},
        {"dch1", "abc\033[1;1H", "", CHECK(EXPECT_EQ(s.text(0), "bc"))},
        {"ech 5", "abcdefg\033[1;1H", "", CHECK(EXPECT_EQ(s.text(0), "     fg"))},
        {"smso", "", "X", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07))},
        {"rev", "", "X", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07))},
        {"bold", "", "X", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70 | ATTR_BOLD))},
        {"blink", "", "X", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70 | ATTR_BLINK))},
        {"sgr0", "\033[1;5;7m\033)0\016", "q", CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70); EXPECT_EQ(s.text(0), "q"))},
        {"hts", "\033[3g\033[1;21H", "\r\tx", CHECK(EXPECT_EQ(s.cell(0, 20).Character, 'x'))},
        {"tbc", "", "\tx", CHECK(EXPECT_EQ(s.text(0), " x"))},
        {"ind", "\033[24;1HX\033[24;1H", "", CHECK(EXPECT_EQ(s.text(22), "X"); EXPECT_EQ(s.CursorRow, 23))},
        {"ri", "X\033[1;1H", "", CHECK(EXPECT_EQ(s.text(1), "X"); EXPECT_EQ(s.CursorRow, 0))},
    };
    for (const char* term : {"vt100", "vt220"}) {
        for (const Capability& cap : caps) {
            const std::string bytes = Tput(term, cap.name);
            if (bytes.empty())
                continue;   // not in this entry
            SCOPED_TRACE(std::string(term) + " " + cap.name);
            // A new session for each row keeps margins, tab stops and attributes of one capability
            // from changing the result of the next.
            VtSession s(term);
            s.feed(cap.before + bytes + cap.after);
            cap.check(s.snapshot());
        }
        SCOPED_TRACE(term);
        // The init string and the tab-set file that `tput init` sends (vt220 has them)
        // leave no text.
        const std::string init = Tput(term, "is2") + ReadWholeFile(Tput(term, "if"));
        if (!init.empty()) {
            VtSession s(term);
            // The word in front shows both faults at once: an init string that prints leaves extra
            // text, and one that erases takes "junk" away.
            s.feed("junk" + init);
            for (int row = 0; row < 24; ++row)
                EXPECT_EQ(s.snapshot().text(row), row == 0 ? "junk" : "") << row;
        }
        // Saving and restoring the cursor.
        {
            VtSession s(term);
            // The cursor is moved to 1,1 between save and restore, so a restore that does nothing
            // would be caught at the wrong place.
            s.feed(Tput(term, "cup 5 10") + Tput(term, "sc") + Tput(term, "cup 1 1") + Tput(term, "rc"));
            EXPECT_EQ(s.snapshot().CursorRow, 5);
            EXPECT_EQ(s.snapshot().CursorColumn, 10);
        }
        // The alternate character set: every acsc character as the graphics it stands for.
        const std::string acsc = Tput(term, "acsc");
        ASSERT_FALSE(acsc.empty());
        std::string drawn;
        // The string is a list of pairs: the VT100 name of a graphic, then the character this
        // terminal needs for it. Only the second of each pair is sent, so "``aaff" gives "`af".
        for (size_t i = 1; i < acsc.size(); i += 2)
            drawn += acsc[i];
        VtSession s(term);
        // The closing q is a horizontal line in the graphics set. Finding a plain q after the
        // drawn characters shows that rmacs really went back to text.
        s.feed(Tput(term, "enacs") + Tput(term, "smacs") + drawn + Tput(term, "rmacs") + "q");
        VtSnapshot shot = s.snapshot();
        for (size_t i = 0; i < drawn.size(); ++i) {
            const uint8_t c = static_cast<uint8_t>(drawn[i]);
            // The graphics table starts at 0x5F, so this must hold before it is indexed: q is 0x71
            // and reads entry 0x12. An assertion is used, not an expectation, to stop before a
            // read outside the range.
            ASSERT_TRUE(c >= 0x5F && c <= 0x7E) << c;
            EXPECT_EQ(shot.cell(0, static_cast<int>(i)).Character, kVtGraphics[c - 0x5F]) << "acsc " << drawn[i];
        }
        EXPECT_EQ(shot.cell(0, static_cast<int>(drawn.size())).Character, 'q') << "rmacs";
    }
}

namespace {
// These are the Windows virtual-key codes. The function keys run on from F1, so F20 is F1 + 19, or
// 0x83.
enum : int { UP = 0x26, DOWN = 0x28, RIGHT = 0x27, LEFT = 0x25, F1 = 0x70, INSERT = 0x2D, DEL = 0x2E,
             PRIOR = 0x21, NEXT = 0x22, HOME = 0x24, END = 0x23 };

// Most keys are named by their virtual-key code. The vt100 row's kent has code 0 and is told apart
// by its key number alone.
struct Key {
    const char* capability;
    int code;
    int keyNumber = 0;
};

std::string Sent(const char* term, const std::string& modes, const Key& key) {
    // VT52 is a mode reached from a VT100 session, so the caller must put the switching sequence
    // in the modes.
    VtSession s(std::string(term) == "vt52" ? "vt100" : term);
    s.feed(modes);
    // Anything the session sent while opening or while reading the modes is dropped here, so the
    // result holds the key's bytes alone.
    s.f.sockets.sent.clear();
    s.record().LocalEcho = 2;
    VtKey(FakeWindow(0), 0, key.code, 0, key.keyNumber, 0, 0);
    return s.f.sockets.sent;
}
}  // namespace

TEST(VtTerminfo, KeysSendWhatTheEntriesSay) {
    const std::vector<Key> cursor = {{"kcuu1", UP}, {"kcud1", DOWN}, {"kcuf1", RIGHT}, {"kcub1", LEFT}};
    struct Entry {
        const char* term;
        std::vector<Key> keys;
    } entries[] = {
        {"vt100", {{"kf1", F1}, {"kf2", F1 + 1}, {"kf3", F1 + 2}, {"kf4", F1 + 3}, {"kent", 0, 108}}},
        {"vt220", {{"kf1", F1}, {"kf2", F1 + 1}, {"kf3", F1 + 2}, {"kf4", F1 + 3}, {"kf6", F1 + 5}, {"kf7", F1 + 6},
                   {"kf8", F1 + 7}, {"kf9", F1 + 8}, {"kf10", F1 + 9}, {"kf11", F1 + 10}, {"kf12", F1 + 11},
                   {"kf13", F1 + 12}, {"kf14", F1 + 13}, {"kf17", F1 + 16}, {"kf18", F1 + 17}, {"kf19", F1 + 18},
                   {"kf20", F1 + 19}, {"kich1", INSERT}, {"kdch1", DEL}, {"kpp", PRIOR}, {"knp", NEXT},
                   {"kfnd", HOME}, {"kslt", END}}},
        {"vt52", {}},
    };
    // The entries are changed in place: the four cursor keys are added to each, which leaves vt52
    // with those four only.
    for (Entry& e : entries) {
        e.keys.insert(e.keys.end(), cursor.begin(), cursor.end());
        // The entry's keypad-transmit string first, as a host's curses sends it; VT52
        // mode is entered from the VT100.
        std::string modes = Tput(e.term, "smkx");
        // ESC[?2l leaves ANSI mode. It has to come first, because the keypad string of the vt52
        // entry is written for a terminal already in VT52 mode.
        if (std::string(e.term) == "vt52")
            modes = "\033[?2l" + modes;
        for (const Key& key : e.keys) {
            SCOPED_TRACE(std::string(e.term) + " " + key.capability);
            const std::string want = Tput(e.term, key.capability);
            // A missing string is a failure here, unlike in the table test: an empty expectation
            // would match a key that sends nothing.
            ASSERT_FALSE(want.empty());
            EXPECT_EQ(Sent(e.term, modes, key), want);
        }
    }
}
