// Session definitions in netrig.ini, read and written back, and the print-screen option.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/profile/PrivateProfile.h"
#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SessionSettings.h"
#include "telnet/shell/ShellState.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"

namespace {
struct Arrays : EngineFixture {
    Arrays() {
        LiveSessionsFree();
        SessionArraysAllocate();
        Shell.DefaultSessionWidth = 648, Shell.DefaultSessionHeight = 386;
        SessionArraysReset();
        Shell.DefinedSessionCount = 0;
    }
    ~Arrays() {
        SessionArraysFree();
        LiveSessionsAllocate();
        Shell.DefinedSessionCount = 0;
    }
};

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char kIni[] =
    "[Termela0]\nHostname=127.0.0.1\nNickname=loop\nPortNumber=2323\nAutoStartSession=1\nFontSize=915\n"
    "DeltaXCoord=0\nSessionXCoord=700\n"
    "[Termela1]\nHostname=two.example\nFontNumber=186\nChoice1Emulator=ORV-3278-2-E-ABCDEFGHIJKLMNOP\n"
    "[Termela2]\nNickname=nohost\n"
    "[Termela3]\nHostname=unread.example\n"
    "[Other]\nKeep=1\n";

TEST(SessionSettings, ReadDefinitions) {
    Arrays f;
    ConfigDir dir("read_definitions");
    std::string ini = dir.write("netrig.ini", kIni);
    ReadDefinedSessions(ini.c_str());
    EXPECT_EQ(Shell.DefinedSessionCount, 2) << "reading stops at the first section without a host";
    const SessionRecord& a = DefinedSessions[0];
    EXPECT_EQ(a.Defined, 1);
    EXPECT_STREQ(a.Nickname, "loop");
    EXPECT_STREQ(a.PortNumber, "2323");
    EXPECT_EQ(a.AutoStartSession, 1);
    EXPECT_EQ(a.FontWidth, 9);
    EXPECT_EQ(a.FontHeight, 15);
    EXPECT_EQ(a.SessionXCoord, 700);
    EXPECT_EQ(a.DeltaXCoord, 648) << "a width of 0 is the default size";
    EXPECT_EQ(a.DeltaYCoord, 386);
    EXPECT_STREQ(a.ConfigurationFile, "TELNET.CFG");
    EXPECT_STREQ(a.Em3Displayedas, "ORV-3278");
    EXPECT_EQ(a.AutoFontResizing, 1);
    EXPECT_EQ(a.ModNumFlagEm1, 0);
    const SessionRecord& b = DefinedSessions[1];
    EXPECT_STREQ(b.Nickname, "Unknown");
    EXPECT_EQ(b.FontWidth * 100 + b.FontHeight, 714) << "FontNumber 186";
    EXPECT_STREQ(b.Choice1Emulator, "ORV-3278-2-E-ABCD") << "cut to the field";
    EXPECT_EQ(DefinedSessions[2].Defined, 0);
    EXPECT_EQ(DefinedSessions[3].Defined, 0);
}

TEST(SessionSettings, FontNumbers) {
    const struct {
        const char* number;
        int size;
    } cases[] = {{"161", 406}, {"186", 714}, {"206", 1218}, {"", 712}, {"100", 712}, {"abc", 712}};
    for (const auto& c : cases)
        EXPECT_EQ(FontSizeFromNumber(c.number), c.size) << c.number;
}

// Only changed definitions are written, removed ones deleted; other sections keep their keys.
TEST(SessionSettings, WriteDefinitions) {
    Arrays f;
    ConfigDir dir("write_definitions");
    std::string ini = dir.write("netrig.ini", kIni);
    ReadDefinedSessions(ini.c_str());
    SessionRecord& a = DefinedSessions[0];
    a.NeedsSave = 1;
    a.SessionXCoord = 640, a.SessionYCoord = 620, a.DeltaXCoord = 660, a.DeltaYCoord = 400;
    a.FontWidth = 7, a.FontHeight = 12;
    DefinedSessions[1].Defined = 0;
    DefinedSessions[1].NeedsSave = 1;
    WriteDefinedSessions(ini.c_str());

    char value[100];
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Termela0", "Hostname", "127.0.0.1"}, {"Termela0", "SessionXCoord", "640"}, {"Termela0", "DeltaYCoord", "400"},
        {"Termela0", "FontSize", "712"},       {"Termela0", "PortNumber", "2323"},    {"Termela0", "ScrollSpeed", "0"},
        {"Termela0", "DeltaXCoord", "660"},    {"Termela1", "Hostname", "(none)"},    {"Termela3", "Hostname", "unread.example"},
        {"Other", "Keep", "1"},
    };
    for (const auto& c : cases) {
        Profile_GetString(c.section, c.key, "(none)", value, sizeof value, ini.c_str());
        EXPECT_STREQ(value, c.value) << c.section << " " << c.key;
    }
    EXPECT_EQ(Text(ini).find("Termela1"), std::string::npos);
}

TEST(SessionSettings, PrintScreenOption) {
    const struct {
        const char* file;
        int result, blankLines;   // BlankLines starts at 7
    } cases[] = {
        {"[PRINT SCREEN]\nBlankLines=2\n", 2, 2},
        {"[PRINT SCREEN]\nOther=1\n", 0, 0},
        {"[VT220 COLOR]\nA=1\n", 0, 7},
        {"", 0, 7},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EngineFixture f;
        ConfigDir dir("print_option_" + std::to_string(n++));
        std::string file = dir.write("TELNET.CFG", c.file);
        LiveSessions[1].BlankLines = 7;
        EXPECT_EQ(ReadPrintScreenSettings(file.c_str(), 1), c.result);
        EXPECT_EQ(LiveSessions[1].BlankLines, c.blankLines);
    }
}
}  // namespace
