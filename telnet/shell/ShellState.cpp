// Paths from ETC, the help file and the help contexts of the telnet program.
#include "ShellState.h"

#include "platform/profile/PrivateProfile.h"

// Derives the telnet program's file locations from the ETC directory and maps command or control
// ids to help contexts. BuildProgramPaths fills the path strings of the global Shell, while
// HelpFilePathFor and HelpContextId only return their answer and leave Shell untouched. A caller
// that wants the help path in Shell.HelpFilePath therefore has to store it there itself.
ShellState Shell;

namespace {
std::string InEtc(const char* etc, const char* name) {
    // An unset ETC yields the bare name, so the path is relative. With C:\ETC the result for
    // netrig.ini is C:\ETC\netrig.ini.
    if (etc == nullptr || *etc == '\0')
        return name;
    return std::string(etc) + "\\" + name;
}
}  // namespace

void BuildProgramPaths(const char* etc) {
    Shell.EtcDir = etc ? etc : "";
    Shell.IniPath = InEtc(etc, "netrig.ini");
    Shell.LayoutFilePath = InEtc(etc, "termela.vkp");
    Shell.XltPattern = InEtc(etc, "*.xlt");
    Shell.CfgPattern = InEtc(etc, "*.cfg");
    Shell.IcoPattern = InEtc(etc, "*.ico");
}

std::string HelpFilePathFor(const char* tcphelp, const char* etc, const char* iniPath) {
    // A non-null tcphelp decides at once, and the ini file is then not read.
    if (tcphelp != nullptr)
        return std::string(tcphelp) + "\\termela.hlp";
    const std::string fallback = std::string(etc ? etc : "") + "\\..\\help\\termela.hlp";
    char keys[64] = "";
    // The section's key list only shows whether the section has content. HELPPATH is looked up
    // after that, and an empty value also ends in the fallback.
    if (Profile_GetSection("veldar", keys, sizeof keys, iniPath) == 0 || keys[0] == '\0')
        return fallback;
    char value[1024] = "";
    Profile_GetString("veldar", "HELPPATH", "", value, sizeof value, iniPath);
    if (value[0] != '\0')
        return std::string(value) + "\\termela.hlp";
    return fallback;
}

// Ids 0 to 2 depend on the window: id 1 gives 49166 in the main window and 49206 elsewhere. Other
// ids ignore mainWindow and take the first range that holds them, so 15 falls in 14-21 and gives
// 49156. An id in no range, such as 310, gives 0.
uint32_t HelpContextId(int id, bool mainWindow) {
    if (id >= 0 && id <= 2) {
        static const uint32_t main[] = {49160, 49166, 49171}, other[] = {49180, 49206, 49200};
        return mainWindow ? main[id] : other[id];
    }
    struct Range {
        int first, last;
        uint32_t context;
    };
    static const Range table[] = {
        {80, 81, 49153}, {83, 83, 49153}, {610, 617, 49153}, {82, 82, 49154}, {7, 7, 49155}, {70, 70, 49155},
        {8, 8, 49156}, {14, 21, 49156}, {71, 71, 49156}, {300, 300, 49158}, {311, 311, 49158}, {9, 9, 49159},
        {72, 72, 49159}, {301, 301, 49159}, {305, 305, 49160}, {390, 390, 49160}, {11, 11, 49161},
        {60, 60, 49161}, {326, 326, 49161}, {304, 304, 49162}, {12, 12, 49163}, {62, 62, 49163},
        {10, 10, 49164}, {50, 50, 49164}, {53, 54, 49165}, {327, 328, 49165}, {330, 330, 49165},
        {51, 51, 49167}, {61, 61, 49168}, {52, 52, 49169}, {13, 13, 49170}, {63, 63, 49170}, {3, 3, 49172},
        {329, 329, 49172}, {346, 346, 49173}, {347, 347, 49174}, {306, 306, 49178}, {320, 325, 49179},
        {100, 105, 49180}, {302, 303, 49183}, {600, 600, 49183}, {309, 309, 49184}, {120, 121, 49200},
        {123, 123, 49200}, {602, 602, 49204}, {112, 112, 49206}, {114, 114, 49206}, {116, 116, 49206},
        {348, 349, 49207}, {380, 384, 49208}, {360, 364, 49209}, {370, 374, 49212}, {601, 601, 49217},
        {377, 377, 49224}, {122, 122, 49227}, {307, 308, 49227},
    };
    for (const Range& r : table)
        if (id >= r.first && id <= r.last)
            return r.context;
    return 0;
}
