// Session definitions in netrig.ini, read and written back, the legacy section's move,
// the host history's rewrite and its failures, and the print-screen option. Natively over
// IniFile, under Wine over the system's profile functions.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/profile/PrivateProfile.h"
#include "telnet/shell/HostList.h"
#include "telnet/shell/SessionArrays.h"
#include "telnet/shell/SessionSettings.h"
#include "telnet/shell/SettingsFile.h"
#include "telnet/shell/ShellState.h"
#include "tests/telnet/support/ConfigDir.h"
#include "tests/telnet/support/FakeEngine.h"
#include "tests/telnet/support/IniText.h"

#ifdef _WIN32
#include <windows.h>

#include "telnet/engine/win32/Win32Seams.h"
#include "tests/support/ScriptedPresenter.h"
#else
#include <unistd.h>
#endif

namespace {
struct Arrays : EngineFixture {
    Arrays() {
        LiveSessionsFree();
        SessionArraysAllocate();
        Shell.DefaultSessionWidth = 648, Shell.DefaultSessionHeight = 386;
        // Clears the records as well as the count, since tests look at records past the last one
        // read, such as DefinedSessions[3].
        SessionArraysReset();
        Shell.DefinedSessionCount = 0;
        Shell.HostListChanged = 0;
    }
    ~Arrays() {
        SessionArraysFree();
        LiveSessionsAllocate();
        Shell.DefinedSessionCount = 0;
    }
};

// Binary mode keeps CR LF as it is, so comparisons are byte for byte. A file that can't be opened
// also gives an empty string, so a test that cares must ask Exists too.
std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Termela2 has a nickname but no host, so it ends the reading, and Termela3 has a host that must
// not be reached. Termela1 leaves most keys out to show the defaults.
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
    // FontSize packs both numbers as width x 100 + height: 915 is 9 wide and 15 high.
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
    // Termela1 has no FontSize, so the older FontNumber decides: 186 becomes 714, which is 7 x 14.
    EXPECT_EQ(b.FontWidth * 100 + b.FontHeight, 714) << "FontNumber 186";
    // The 18-byte field keeps 17 characters and the terminator.
    EXPECT_STREQ(b.Choice1Emulator, "ORV-3278-2-E-ABCD") << "cut to the field";
    EXPECT_EQ(DefinedSessions[2].Defined, 0);
    EXPECT_EQ(DefinedSessions[3].Defined, 0);
}

TEST(SessionSettings, FontNumbers) {
    // Sizes are width x 100 + height, so 1218 means 12 x 18. An empty, unknown or non-numeric
    // number falls back to 712, which is 7 x 12.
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
    // The flag has to be set by hand, because assigning to the fields below doesn't mark the
    // record as changed.
    a.NeedsSave = 1;
    a.SessionXCoord = 640, a.SessionYCoord = 620, a.DeltaXCoord = 660, a.DeltaYCoord = 400;
    a.FontWidth = 7, a.FontHeight = 12;
    // Defined 0 together with NeedsSave 1 stands for a removed definition, whose section is to be
    // deleted.
    DefinedSessions[1].Defined = 0;
    DefinedSessions[1].NeedsSave = 1;
    WriteDefinedSessions(ini.c_str());

    char value[100];
    // ScrollSpeed wasn't in the file but is there afterwards, so a changed record is written with
    // its defaults and not just the edited keys. Termela3 was never read into a record and must
    // survive.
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
    // The profile functions can't tell an empty section from a missing one, so the raw text is
    // searched to prove that the header is gone too.
    EXPECT_EQ(Text(ini).find("Termela1"), std::string::npos);
}

TEST(SessionSettings, PrintScreenOption) {
    // A section without the key sets BlankLines to 0, while a missing section leaves it alone.
    // Both return 0, so only the starting value of 7 tells them apart.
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

std::string Fixture(const std::string& name) {
    return Text(std::string(TARNWELL_FIXTURES) + "/telnet/shell/settings/" + name);
}

// A value as the profile functions give it, long ones whole; "(none)" when absent.
std::string Value(const std::string& section, const std::string& key, const std::string& ini) {
    // The buffer must hold the longest value a test uses, 1000 characters, or a cut value could
    // compare equal to another cut one.
    std::vector<char> value(8192);
    Profile_GetString(section.c_str(), key.c_str(), "(none)", value.data(), static_cast<uint32_t>(value.size()),
                      ini.c_str());
    return value.data();
}

std::vector<std::string> Keys(const std::string& section, const std::string& ini) {
    std::vector<char> list(65536);
    // A null key asks for the names of the section's keys, each ended by a NUL. The string is
    // therefore built with the returned length n, since without it the string would end after the
    // first name.
    uint32_t n = Profile_GetString(section.c_str(), nullptr, "", list.data(), static_cast<uint32_t>(list.size()),
                                   ini.c_str());
    return ZeroList(std::string(list.data(), n));
}

// Every key of a section with its value, as the profile functions read them.
std::vector<std::string> Entries(const std::string& section, const std::string& ini) {
    // Entries keep the order of the keys in the file, so comparing two lists also catches a
    // changed order.
    std::vector<std::string> entries;
    for (const std::string& key : Keys(section, ini))
        entries.push_back(key + "=" + Value(section, key, ini));
    return entries;
}

// With Hostname the section has 201 keys, far more than the record has use for, so a move limited
// to known keys would show.
std::string ManyKeys() {
    std::string text = "[Termela]\r\nHostname=many.example\r\n";
    for (int i = 1; i <= 200; ++i)
        text += "Key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
    return text;
}

// The legacy section moves whole into the first numbered section without a host, once;
// every other section reads as before.
TEST(SessionSettings, LegacySection) {
    const struct {
        const char* name;
        std::string file;
        int target;          // the section it became; -1: the file stays as it is
        int defined;         // DefinedSessionCount after the start
        const char* nickname;
        const char* configuration;   // ConfigurationFile, moved or the table's default
        int model;                   // ModNumFlagEm3, moved or the table's 0
        int fontSize;                // width x 100 + height of the moved definition
    } cases[] = {
        {"all 25 keys, a 70-character host, FontNumber 186", Fixture("legacy-all-keys.ini"), 0, 1, "legacy",
         "VT100.CFG", 4, 714},
        {"keys missing: the table's defaults, 7 x 12", Fixture("legacy-some-keys.ini"), 0, 1, "Unknown", "TELNET.CFG", 0,
         712},
        {"Termela0 and Termela1 in use", Fixture("legacy-two-in-use.ini"), 2, 3, "legacy", "TELNET.CFG", 0, 712},
        {"all eight in use", Fixture("legacy-all-in-use.ini"), -1, 8, nullptr, nullptr, 0, 0},
        {"Termela0 with an empty host", Fixture("legacy-empty-host.ini"), 0, 1, "Unknown", "TELNET.CFG", 0, 712},
        {"200 keys", ManyKeys(), 0, 1, "Unknown", "TELNET.CFG", 0, 712},
        {"a 1000-character value", "[Termela]\r\nHostname=long.example\r\nNote=" + std::string(1000, 'v') + "\r\n", 0,
         1, "Unknown", "TELNET.CFG", 0, 712},
        {"FontNumber abc", "[Termela]\r\nHostname=abc.example\r\nFontNumber=abc\r\n", 0, 1, "Unknown", "TELNET.CFG",
         0, 712},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        ConfigDir dir("legacy_" + std::to_string(n++));
        // before.ini is never loaded, so it stays as the reference. Both files are read through
        // the same profile functions, and any oddity in how they read a value falls out of the
        // comparison.
        const std::string before = dir.write("before.ini", c.file), ini = dir.write("netrig.ini", c.file);
        LoadConfiguration(ini.c_str());
        EXPECT_EQ(Shell.DefinedSessionCount, c.defined);
        const std::string moved = Text(ini);
        const std::string target = c.target < 0 ? "" : "Termela" + std::to_string(c.target);
        if (c.target < 0) {
            EXPECT_EQ(moved, c.file);
        }
        // The target is left out because its contents are meant to change, as with Termela0 and
        // its empty host. When nothing moves, target is empty and the other sections are all
        // compared.
        for (const std::string& section : IniSections(c.file)) {
            if (section == "Termela") {
                EXPECT_EQ(Keys(section, ini).empty(), c.target >= 0) << "the legacy section is gone once moved";
            } else if (section != target) {
                EXPECT_EQ(Entries(section, ini), Entries(section, before)) << section;
            }
        }
        // getline splits at the line feed, so a comment line keeps its carriage return and has to
        // be found with it. On an empty line, line[0] is the terminating NUL, which is a valid
        // read.
        std::istringstream lines(c.file);
        for (std::string line; std::getline(lines, line);) {
            if (line[0] == ';') {
                EXPECT_NE(moved.find(line), std::string::npos) << "comments stay: " << line;
            }
        }
        if (c.target < 0)
            continue;
        // The comparison works both ways: a key lost in the move fails, and so does an old key of
        // the target left beside the moved ones.
        EXPECT_EQ(Entries(target, ini), Entries("Termela", before)) << "every key with its value, nothing else";
        SessionRecord& d = DefinedSessions[c.target];
        EXPECT_EQ(d.Defined, 1);
        EXPECT_EQ(d.Hostname, Value("Termela", "Hostname", before)) << "the host whole";
        EXPECT_STREQ(d.Nickname, c.nickname);
        EXPECT_STREQ(d.ConfigurationFile, c.configuration);
        EXPECT_EQ(d.ModNumFlagEm3, c.model);
        EXPECT_EQ(d.FontWidth * 100 + d.FontHeight, c.fontSize);

        // Emptying the records and the count stands in for a new process, so the second load must
        // find the definition in its numbered section.
        SessionArraysReset();
        Shell.DefinedSessionCount = 0;
        LoadConfiguration(ini.c_str());
        EXPECT_EQ(Text(ini), moved) << "a second start moves nothing";
        d.NeedsSave = 1;
        WriteDefinedSessions(ini.c_str());
        // A definition that came with only FontNumber gets a FontSize when it is written: 186 in
        // the file becomes FontSize=714.
        EXPECT_EQ(Value(target, "FontSize", ini), std::to_string(c.fontSize));
    }
}

TEST(SessionSettings, ReadEdges) {
    // A number ends at its first non-digit or after five digits: 12ab gives 12 and 1234567 gives
    // 12345. For a width or height, abc counts as 0 and so gives the default, 648 or 386.
    const struct {
        const char* name;
        const char* file;
        int count;
        int16_t x, y, width, height;   // of definition 0
    } cases[] = {
        {"Termela0 and Termela2 without Termela1", "[Termela0]\r\nHostname=a\r\n[Termela2]\r\nHostname=c\r\n", 1, 0, 0,
         648, 386},
        {"letters in numbers, more than 5 digits, a width of 0",
         "[Termela0]\r\nHostname=a\r\nSessionXCoord=12ab\r\nSessionYCoord=1234567\r\nDeltaXCoord=0\r\nDeltaYCoord=abc\r\n",
         1, 12, 12345, 648, 386},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        ConfigDir dir("read_edges_" + std::to_string(n++));
        LoadConfiguration(dir.write("netrig.ini", c.file).c_str());
        EXPECT_EQ(Shell.DefinedSessionCount, c.count);
        const SessionRecord& d = DefinedSessions[0];
        EXPECT_EQ(d.SessionXCoord, c.x);
        EXPECT_EQ(d.SessionYCoord, c.y);
        EXPECT_EQ(d.DeltaXCoord, c.width);
        EXPECT_EQ(d.DeltaYCoord, c.height);
    }
}

// The file steps of the platform, each one failing when asked; the temporary files
// created are noted.
struct FaultySteps : SettingsFileSteps {
    SettingsFileSteps& real = SettingsFileSystem();
    // Installing hands back the steps that were in use, and the destructor reinstalls them. An
    // object must therefore live just around the save, in a block of its own, so later steps run
    // on the real ones.
    SettingsFileSteps* previous;
    std::string failing;
    std::vector<std::string> created;
    explicit FaultySteps(const char* step = "") : previous(SettingsFiles_Install(this)), failing(step) {}
    ~FaultySteps() override { SettingsFiles_Install(previous); }
    ReadResult read(const char* path, std::string* bytes) override {
        return failing == "read" ? READ_FAILED : real.read(path, bytes);
    }
    bool create(const char* path) override {
        // Noted before the step can fail, so a refused create is listed as well.
        created.push_back(path);
        return failing != "create" && real.create(path);
    }
    // A failing write leaves the temporary file created but empty, so the caller still has
    // something to remove.
    bool write(const char* data, size_t size) override { return failing != "write" && real.write(data, size); }
    bool flush() override { return failing != "flush" && real.flush(); }
    // The real close comes first, unlike in the other steps. Otherwise a failing close would leave
    // the file open, and Windows would then refuse to remove it.
    bool close() override { return real.close() && failing != "close"; }
    bool replace(const char* from, const char* to) override { return failing != "replace" && real.replace(from, to); }
    void remove(const char* path) override { real.remove(path); }
};

// The numbers of the error boxes shown: under Windows as the presenters see them, natively
// as the engine's system seam gets them.
struct Boxes {
    EngineFixture& engine;
#ifdef _WIN32
    ScriptedPresenter presenter;
    Win32System system;
    // Replaces the last of the fixture's five seams with the real Windows one, so that boxes reach
    // the presenter. Declare Boxes after the fixture: it is then destroyed first and can put the
    // fixture's own seam back while that still exists.
    explicit Boxes(EngineFixture& e) : engine(e) {
        Engine_Install({&e.sockets, &e.memory, &e.shell, &e.shell, &system});
    }
    ~Boxes() { Engine_Install({&engine.sockets, &engine.memory, &engine.shell, &engine.shell, &engine.shell}); }
    const std::vector<ShownBox>& shownBoxes() const { return presenter.boxes; }
#else
    explicit Boxes(EngineFixture& e) : engine(e) {}
    const std::vector<FakeShell::Box>& shownBoxes() const { return engine.shell.boxes; }
#endif
    // The caption ends in the box's number.
    std::vector<std::string> numbers() const {
        // Takes the last three characters, such as 016. A caption must have at least three, or
        // substr throws.
        std::vector<std::string> shown;
        for (const auto& b : shownBoxes())
            shown.push_back(b.caption.substr(b.caption.size() - 3));
        return shown;
    }
};

// Termela0 stands before Other, so a definition that is written again shows up as a change in the
// order of the sections.
const char kShared[] =
    "; The suite's shared file.\r\n[FTP]\r\nmode=binary\r\n[HOSTLIST]\r\nold1.example\r\nold2.example\r\n\r\n"
    "[Termela0]\r\nHostname=127.0.0.1\r\nNickname=loop\r\nSessionXCoord=10\r\n\r\n[Other]\r\nKeep=1\r\n";

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The start, then a name added to the history and definition 0 moved (to be written when
// `definition` is set).
void StartAndChange(const std::string& ini, bool definition) {
    // The load comes first because it fills the history and the records that the next lines
    // change.
    LoadConfiguration(ini.c_str());
    HostListAdd("added.example");
    // The history's own flag decides whether it is rewritten. It is set here because the test adds
    // the name directly.
    Shell.HostListChanged = 1;
    // With definition false the record differs from the file but isn't marked, so the save must
    // leave its section alone.
    DefinedSessions[0].NeedsSave = definition;
    DefinedSessions[0].SessionXCoord = 640;
}

// The history as the next start reads it (the test program's --read-back).
std::string ReadBack(const std::string& ini) {
    // Reads the history into this process's own list, replacing nothing the tests rely on, as only
    // the --read-back run gets here.
    ReadHostList(ini.c_str());
    std::string text = "SessionXCoord=" + Value("Termela0", "SessionXCoord", ini) + " hosts=";
    for (const std::string& name : HostListNames())
        text += name + "|";
    return text;
}

// This test program again as a fresh process, whose profile functions hold nothing yet.
std::string ReadBackFresh(const std::string& ini) {
    // The child's answer comes back through a file next to the ini file, since its exit code can't
    // carry text.
    const std::string out = ini + ".read";
#ifdef _WIN32
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    // The quotes keep paths with spaces whole. CreateProcessA may write into its command line, so
    // it gets the string's own buffer and not a constant.
    std::string command = std::string("\"") + exe + "\" --read-back \"" + ini + "\" \"" + out + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "(no process)";
    // Waits at most a minute. A child that hangs leaves no complete answer, and the comparison in
    // the caller fails.
    WaitForSingleObject(pi.hProcess, 60000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
#else
    char exe[4096];
    // readlink adds no terminator, so one byte is kept free for it. On failure n is -1 and the
    // path becomes empty.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n < 0 ? 0 : n] = '\0';
    if (std::system(("'" + std::string(exe) + "' --read-back '" + ini + "' '" + out + "'").c_str()) != 0)
        return "(failed)";
#endif
    return Text(out);
}

// The history written into the block in place, the definitions after it, the temporary
// file beside netrig.ini and gone again.
TEST(SessionSettings, SaveConfiguration) {
    const struct {
        const char* name;
        bool etc;            // false: ETC unset, netrig.ini in the current directory
        bool staleTemp;
        bool changes;        // a name added to the history and a definition changed
        std::vector<std::string> sections;   // in file order afterwards
        const char* readBack;
    } cases[] = {
        {"in place, a changed definition after it", true, false, true, {"FTP", "HOSTLIST", "Other", "Termela0"},
         "SessionXCoord=640 hosts=old1.example|old2.example|added.example|"},
        {"a stale temporary file", true, true, true, {"FTP", "HOSTLIST", "Other", "Termela0"},
         "SessionXCoord=640 hosts=old1.example|old2.example|added.example|"},
        {"no change: the bytes stay", true, false, false, {"FTP", "HOSTLIST", "Termela0", "Other"},
         "SessionXCoord=10 hosts=old1.example|old2.example|"},
        {"ETC unset", false, false, true, {"FTP", "HOSTLIST", "Termela0", "Other"}, nullptr},
    };
    // One case changes the current directory, which the whole process shares. It is put back at
    // the end of each round, so use EXPECT and not ASSERT in between: an early return would skip
    // that.
    const std::filesystem::path home = std::filesystem::current_path();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        Boxes boxes(f);
        ConfigDir dir("save_" + std::to_string(n++));
        dir.write("netrig.ini", kShared);
        if (c.staleTemp)
            dir.write("trmltmp", "stale bytes\r\n[HOSTLIST]\r\nstale.example\r\n");
        if (!c.etc)
            std::filesystem::current_path(dir.path());
        BuildProgramPaths(c.etc ? dir.path().c_str() : nullptr);
        // ini is the path the program built, and file is the same file as the test opens it. The
        // ./ matters under Windows, where the profile functions don't look for a bare name in the
        // current directory.
        const std::string ini = Shell.IniPath, file = c.etc ? dir.path() + "/netrig.ini" : "./netrig.ini";
        // Without ETC the profile functions would look in the system directory: no definition.
        if (c.changes)
            StartAndChange(ini, c.etc);
        else
            LoadConfiguration(ini.c_str());
        {
            // No step is called "", so nothing fails here and the object just notes the files
            // created.
            FaultySteps steps;
            SaveConfiguration(ini.c_str());
            // The program joins the directory with a backslash on either platform, while the check
            // on disk uses a slash. In the stale case both must lead to the same file, or the old
            // one would remain.
            const std::string temp = c.etc ? dir.path() + "\\trmltmp" : "trmltmp";
            EXPECT_EQ(steps.created, c.changes ? std::vector<std::string>{temp} : std::vector<std::string>{});
        }
        const std::string after = Text(file);
        EXPECT_FALSE(Exists(c.etc ? dir.path() + "/trmltmp" : "trmltmp")) << "the temporary file is gone";
        EXPECT_EQ(IniSections(after), c.sections);
        if (!c.changes) {
            EXPECT_EQ(after, kShared);
        }
        if (c.readBack) {
            // A fresh process proves that the data reached the disk and wasn't answered from the
            // profile functions' cache.
            EXPECT_EQ(ReadBackFresh(file), c.readBack);
        } else {
            EXPECT_EQ(ParseHostList(after), (std::vector<std::string>{"old1.example", "old2.example", "added.example"}));
        }
        EXPECT_EQ(Entries("FTP", file), std::vector<std::string>{"mode=binary"});
        EXPECT_TRUE(boxes.numbers().empty());
        std::filesystem::current_path(home);
    }
}

// A rewrite step that fails leaves netrig.ini as it was and no temporary file; the box
// and status line say which, and the definitions are written all the same.
TEST(SessionSettings, RewriteFailures) {
    const char* const openIni = "Error Opening Telnet Configuration file.";
    const char* const openTemp = "Error Opening Intermediate file, Save Configuration failed.";
    // Write, flush and close share box 024 and show no status line. A null status means that no
    // line at all may appear.
    const struct {
        const char* step;   // the step the seam fails; "directory": a directory named trmltmp
        const char* box;
        const char* status;
    } cases[] = {
        {"read", "016", openIni},   {"create", "023", openTemp}, {"write", "024", nullptr},
        {"flush", "024", nullptr},  {"close", "024", nullptr},   {"replace", "022", nullptr},
        {"directory", "023", openTemp},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Arrays f;
        Boxes boxes(f);
        ConfigDir dir("failure_" + std::to_string(n++));
        const std::string ini = dir.write("netrig.ini", kShared), reference = dir.write("reference.ini", kShared);
        // Here the real create fails by itself, because the name is taken by a directory.
        // FaultySteps knows no step of that name and passes everything on.
        if (strcmp(c.step, "directory") == 0)
            std::filesystem::create_directory(dir.path() + "/trmltmp");
        StartAndChange(ini, true);
        {
            FaultySteps steps(c.step);
            SaveConfiguration(ini.c_str());
        }
        EXPECT_EQ(boxes.numbers(), std::vector<std::string>{c.box});
        EXPECT_EQ(f.shell.status, c.status ? std::vector<std::string>{c.status} : std::vector<std::string>{});
        // Writes the same definitions into an untouched copy, to get the text expected when the
        // history isn't rewritten. This needs NeedsSave still set after the save, or the copy
        // would keep SessionXCoord=10.
        WriteDefinedSessions(reference.c_str());
        EXPECT_EQ(Text(ini), Text(reference)) << "only the definitions were written";
        EXPECT_EQ(Value("Termela0", "SessionXCoord", ini), "640");
        EXPECT_EQ(ParseHostList(Text(ini)), (std::vector<std::string>{"old1.example", "old2.example"}));
        // The directory was there before the save and must not be removed in the cleanup. In the
        // other cases nothing may be left under that name.
        EXPECT_EQ(std::filesystem::is_directory(dir.path() + "/trmltmp"), strcmp(c.step, "directory") == 0);
        EXPECT_EQ(Exists(dir.path() + "/trmltmp"), strcmp(c.step, "directory") == 0);
    }
}

// Files that are not what they should be: nothing crashes and nothing in them is lost.
TEST(SessionSettings, BadFiles) {
    std::string thousand = "[HOSTLIST]\r\n";
    std::vector<std::string> last40;
    for (int i = 1; i <= 1000; ++i) {
        thousand += "h" + std::to_string(i) + ".example\r\n";
        // Of 1000 names the history keeps the last 40, h961 to h1000.
        if (i > 960)
            last40.push_back("h" + std::to_string(i) + ".example");
    }
    // The underscore avoids a clash with FILE from the C library.
    enum Kind { FILE_, MISSING, DIRECTORY };
    // The binary case gives its length, 22, because a string made from the literal alone would end
    // at the first NUL, after two bytes.
    const struct {
        const char* name;
        Kind kind;
        std::string bytes;
        std::vector<std::string> history;   // read at start
    } cases[] = {
        {"missing", MISSING, "", {}},
        {"empty", FILE_, "", {}},
        {"a directory", DIRECTORY, "", {}},
        {"binary, NUL bytes", FILE_, std::string("\x01\x02\0\x03[FTP]\0\r\nmode=\x80\xff\r\n\0", 22), {}},
        {"no final line end", FILE_, "[FTP]\r\nmode=binary", {}},
        {"a 100 KB line", FILE_, "[FTP]\r\nv=" + std::string(100000, 'x') + "\r\n[HOSTLIST]\r\nh.example\r\n",
         {"h.example"}},
        {"1000 names: the last 40", FILE_, thousand, last40},
        {"200-character names: cut to 79", FILE_, "[HOSTLIST]\r\n" + std::string(200, 'n') + "\r\n",
         {std::string(79, 'n')}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrays f;
        Boxes boxes(f);
        ConfigDir dir("bad_" + std::to_string(n++));
        const std::string ini = dir.path() + "/netrig.ini";
        if (c.kind == FILE_)
            dir.write("netrig.ini", c.bytes);
        if (c.kind == DIRECTORY)
            std::filesystem::create_directory(ini);
        LoadConfiguration(ini.c_str());
        EXPECT_EQ(HostListNames(), c.history);
        if (c.kind == MISSING) {
            EXPECT_TRUE(Exists(ini) && Text(ini).empty()) << "created at start";
        }
        // Adding a name forces a rewrite, so each bad file goes through reading, changing and
        // replacing.
        HostListAdd("new.example");
        Shell.HostListChanged = 1;
        SaveConfiguration(ini.c_str());
        if (c.kind == DIRECTORY) {
            EXPECT_TRUE(std::filesystem::is_directory(ini));
            // A directory can't be read as a file, so the save stops at its first step with the
            // same box as a failed read.
            EXPECT_EQ(boxes.numbers(), std::vector<std::string>{"016"});
        } else {
            // The expected text comes from the original bytes, so anything the load or the save
            // dropped or altered outside the history shows up. The missing file counts as empty.
            EXPECT_EQ(Text(ini), RewriteHostListText(c.bytes, HostListNames()));
            EXPECT_TRUE(boxes.numbers().empty());
        }
        EXPECT_FALSE(Exists(dir.path() + "/trmltmp"));
    }
}
}  // namespace

// --read-back INI OUT: what a fresh start reads of the file, into OUT.
int main(int argc, char** argv) {
    // Handled before GoogleTest starts, so the child runs no tests. The four arguments are the
    // program, the switch, the ini file and the output file.
    if (argc == 4 && strcmp(argv[1], "--read-back") == 0) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the waiting parent reads it.
        std::ofstream(argv[3], std::ios::binary) << ReadBack(argv[2]);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
