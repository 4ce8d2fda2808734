// Banner and help file of the DOS programs.
#include "Help.h"

#include "platform/dos/Files.h"
#include "Profile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dosnet {

namespace {
// Prints the version banner and copies a program's help text to standard output. show_help_file
// builds the path, opens the file and only then calls print_banner, which takes the version from
// this shared string. Until set_program_version is called, the version is empty.
std::string gVersion;
const char* const kMaker = "ORV";
const char* const kSuite = "Tarnwell";
const char* const kPlatform = "Windows";
}

void set_program_version(const char* version) { gVersion = version ? version : ""; }

const char* format_version(void)
{
    static char text[64];
    std::snprintf(text, sizeof text, "%s%s%s", gVersion.c_str(), "", "");
    return text;
}

void print_banner(const char* program)
{
    std::string suiteVersion = std::string(" Version ") + gVersion;
    std::printf("%s Version %s", program ? program : "", format_version());
    std::printf(" - %s %s%s for %s\n", kMaker, kSuite, suiteVersion.c_str(), kPlatform);
}

int show_help_file(const char* program)
{
    if (!program)
        return -1;
    // Built without a fixed buffer: no directory name can overflow it.
    std::string path;
    const char* tcphelp = std::getenv("TCPHELP");
    const char* etc = std::getenv("ETC");
    char helpPath[247];
    // The first source that is set decides the path; a file missing there is not looked for under
    // the next one. TCPHELP "C:\HELP" with "ftp" gives "C:\HELP\ftp.LST".
    if (tcphelp) {
        path = std::string(tcphelp) + "\\" + program + "." + "LST";
    } else if (GetPrivateProfileString("VELDAR", "HelpPath", "", helpPath, (int)sizeof helpPath, "netrig") > 0 &&
               helpPath[0]) {
        path = std::string(helpPath) + "\\" + program + "." + "LST";
    } else if (etc) {
        path = std::string(etc) + "\\..\\HELP\\" + program + "." + "LST";
    } else {
        std::fprintf(stderr, "WARNING:  ETC or TCPHELP environment variable must be set.\n");
        return -1;
    }
    // Opening comes before the banner, so a missing file prints nothing.
    std::FILE* f = dos::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    std::printf("\n");
    print_banner(program);
    std::printf("\n");
    char line[256];
    // A line over 255 characters arrives in pieces; fputs adds no line end, so they join again.
    while (std::fgets(line, sizeof line, f))
        std::fputs(line, stdout);
    std::fclose(f);
    return 0;
}

}  // namespace dosnet
