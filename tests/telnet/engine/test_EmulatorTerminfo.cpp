// The ANSI and HFT emulators against the terminal descriptions hosts use for them: the
// strings tput gives for "ansi" and "hft" do what each capability names, the capabilities
// the ANSI emulator lacks leave the text after them on screen, and the keys send what the
// entries say those keys send.
#include <gtest/gtest.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/telnet/support/EmulatorSession.h"

namespace {
// The capability's string from the terminfo entry; empty when the entry has none.
std::string Tput(const char* term, const std::string& capability) {
    // The shell splits the command at spaces, so a capability can carry its arguments, as in "cup
    // 5 10". Error text is dropped, so that only the capability's bytes are read.
    std::string command = std::string("tput -T ") + term + " " + capability + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        // A status other than 0 covers an unknown terminal, a missing capability and a shell that
        // finds no tput, so all of these come back as the empty string.
        if (pclose(p) != 0)
            out.clear();
    }
    return out;
}

// One capability with the bytes fed before it, to set the scene, and after it, to show its effect.
template <typename Session>
struct Capability {
    const char* name;   // with its arguments
    std::string before, after;
    std::function<void(const typename Session::Snapshot&)> check;
};

// Each capability gets a new session, so nothing carries over from the one before. The three parts
// are fed as one string. The ASSERT returns from this function only, which skips the capabilities
// still to come.
template <typename Session>
void RunCapabilities(const char* term, const std::vector<Capability<Session>>& caps) {
    for (const auto& cap : caps) {
        SCOPED_TRACE(std::string(term) + " " + cap.name);
        const std::string bytes = Tput(term, cap.name);
        ASSERT_FALSE(bytes.empty()) << "the entry has no " << cap.name;
        Session s(term);
        s.feed(cap.before + bytes + cap.after);
        cap.check(s.snapshot());
    }
}

// The checks refer to the snapshot as s, and the macro supplies the last semicolon.
#define ANSI_CHECK(...) [](const AnsiSession::Snapshot& s) { __VA_ARGS__; }
#define HFT_CHECK(...) [](const HftSession::Snapshot& s) { __VA_ARGS__; }
}  // namespace

// Plain text has attribute 0x70, colour 7 on 0, so setaf 1 gives 0x10, setab 4 gives 0x74 and rev
// swaps the two to 0x07.
TEST(EmulatorTerminfo, AnsiCapabilities) {
    // Checked first, so that a machine without tput or the entry stops here with a clear message.
    ASSERT_FALSE(Tput("ansi", "cup 1 1").empty()) << "tput and the ansi entry are needed";
    // tput counts rows and columns from 0, as the snapshot does, while the escape sequences
    // written out here count from 1: the stop set at column 21 is found at cell 20. With ech
    // unheard, "after" overwrites five letters of "abcdef" and leaves "afterf"; with cbt unheard,
    // the text starts where the cursor was, after 19 blanks.
    RunCapabilities<AnsiSession>("ansi", {
        {"cup 5 10", "", "", ANSI_CHECK(EXPECT_EQ(s.CursorRow, 5); EXPECT_EQ(s.CursorColumn, 10))},
        {"clear", "junk\r\nmore", "", ANSI_CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), ""); EXPECT_EQ(s.CursorRow, 0))},
        {"el", "abcdef\033[1;3H", "", ANSI_CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"el1", "abcdef\033[1;3H", "", ANSI_CHECK(EXPECT_EQ(s.text(0), "   def"))},
        {"ed", "abc\r\ndef\033[1;2H", "", ANSI_CHECK(EXPECT_EQ(s.text(0), "a"); EXPECT_EQ(s.text(1), ""))},
        {"il 2", "A\r\nB\033[1;1H", "", ANSI_CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(2), "A"); EXPECT_EQ(s.text(3), "B"))},
        {"dl 1", "A\r\nB\033[1;1H", "", ANSI_CHECK(EXPECT_EQ(s.text(0), "B"))},
        {"bold", "", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70 | ATTR_BOLD))},
        {"rev", "", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x07))},
        {"smul", "", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70 | ATTR_UNDERLINE))},
        {"blink", "", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70 | ATTR_BLINK))},
        {"setaf 1", "", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x10))},
        {"setab 4", "", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x74))},
        {"sgr0", "\033[1;5;7;32m", "X", ANSI_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70))},
        {"hts", "\033[3g\033[1;21H", "\r\tx", ANSI_CHECK(EXPECT_EQ(s.cell(0, 20).Character, 'x'))},
        {"tbc", "", "\tx", ANSI_CHECK(EXPECT_EQ(s.text(0), " x"))},
        {"u7", "\033[4;7H", "", ANSI_CHECK(EXPECT_EQ(s.Sent, "\033[4;7R"))},
        // What the emulator lacks: the sequence ends unheard and the text after it shows.
        {"ech 3", "abcdef\r", "after", ANSI_CHECK(EXPECT_EQ(s.text(0), "afterf"))},
        {"hpa 5", "", "after", ANSI_CHECK(EXPECT_EQ(s.text(0), "after"))},
        {"cbt", "\033[1;20H", "after", ANSI_CHECK(EXPECT_EQ(s.text(0), std::string(19, ' ') + "after"))},
    });
}

TEST(EmulatorTerminfo, HftCapabilities) {
    ASSERT_FALSE(Tput("hft", "cup 1 1").empty()) << "the hft entry (ncurses-term) is needed";
    // Here hpa and ech do work: ech 3 blanks "abc" and leaves "   def". For ind the cursor stands
    // on the bottom row, 24, so the screen moves up and the cursor stays. The sgr0 case also
    // selects the line-drawing set first, and the q after it must come out as a plain letter in
    // the normal attribute.
    RunCapabilities<HftSession>("hft", {
        {"cup 5 10", "", "", HFT_CHECK(EXPECT_EQ(s.CursorRow, 5); EXPECT_EQ(s.CursorColumn, 10))},
        {"clear", "junk\r\nmore", "", HFT_CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(1), ""); EXPECT_EQ(s.CursorRow, 0))},
        {"el", "abcdef\033[1;3H", "", HFT_CHECK(EXPECT_EQ(s.text(0), "ab"))},
        {"ed", "abc\r\ndef\033[1;2H", "", HFT_CHECK(EXPECT_EQ(s.text(0), "a"); EXPECT_EQ(s.text(1), ""))},
        {"hpa 5", "", "x", HFT_CHECK(EXPECT_EQ(s.cell(0, 5).Character, 'x'))},
        {"ech 3", "abcdef\r", "", HFT_CHECK(EXPECT_EQ(s.text(0), "   def"))},
        {"il 2", "A\r\nB\033[1;1H", "", HFT_CHECK(EXPECT_EQ(s.text(0), ""); EXPECT_EQ(s.text(2), "A"); EXPECT_EQ(s.text(3), "B"))},
        {"dl 1", "A\r\nB\033[1;1H", "", HFT_CHECK(EXPECT_EQ(s.text(0), "B"))},
        {"ind", "A\r\nB\033[25;1H", "", HFT_CHECK(EXPECT_EQ(s.text(0), "B"); EXPECT_EQ(s.CursorRow, 24))},
        {"indn 2", "A\r\nB\r\nC", "", HFT_CHECK(EXPECT_EQ(s.text(0), "C"))},
        {"invis", "\033[34m", "X", HFT_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x00))},
        {"sgr0", "\033[1;7;8;32m\033(0", "q", HFT_CHECK(EXPECT_EQ(s.attribute(0, 0), 0x70); EXPECT_EQ(s.text(0), "q"))},
    });
}

// The keys are given as Windows virtual key codes, and what a session sends for each must equal
// the entry's string byte for byte.
TEST(EmulatorTerminfo, Keys) {
    enum : int { SHIFT = 2, CTRL = 4 };
    struct Key {
        const char* capability;
        int vk, modifiers;
    };
    std::vector<Key> hft = {
        {"kcbt", 0x09, SHIFT}, {"kcuu1", 0x26, 0}, {"kcud1", 0x28, 0}, {"kcuf1", 0x27, 0}, {"kcub1", 0x25, 0},
        {"khome", 0x24, 0},    {"kend", 0x23, 0},  {"kich1", 0x2D, 0}, {"kdch1", 0x2E, 0}, {"kpp", 0x21, 0},
        {"knp", 0x22, 0},      {"kbs", 0x08, 0},
    };
    // The key list keeps pointers into these strings, so they sit in an array that never moves
    // them, and each is set before its pointer is taken.
    static std::string names[36];
    for (int f = 0; f < 36; ++f) {
        names[f] = "kf" + std::to_string(f + 1);
        // The 36 function keys are twelve keys used three times: plain for kf1-kf12, with Shift
        // for kf13-kf24 and with Ctrl for kf25-kf36. For f = 13 the name is kf14 and the key is
        // 0x71 with Shift.
        hft.push_back({names[f].c_str(), 0x70 + f % 12, f < 12 ? 0 : f < 24 ? SHIFT : CTRL});
    }
    const std::vector<Key> ansi = {{"kcuu1", 0x26, 0}, {"kcud1", 0x28, 0}, {"kcuf1", 0x27, 0}, {"kcub1", 0x25, 0},
                                   {"kbs", 0x08, 0}};
    for (const auto& [term, keys] : {std::make_pair("hft", hft), std::make_pair("ansi", ansi)}) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(term) + " " + k.capability);
            const std::string want = Tput(term, k.capability);
            // Without this an entry lacking the key would compare equal to a session that sends
            // nothing.
            ASSERT_FALSE(want.empty());
            std::string sent;
            // The two sessions are different types, so the name decides which one is built; each
            // key gets a new one.
            if (std::string(term) == "hft") {
                HftSession s(term);
                sent = s.key(k.vk, 0, 0, k.modifiers);
            } else {
                AnsiSession s(term);
                sent = s.key(k.vk, 0, 0, k.modifiers);
            }
            EXPECT_EQ(sent, want);
        }
    }
}
