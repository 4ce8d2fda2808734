// lcd, "!" and the pager.
#include "LocalCommands.h"

#include "Control.h"

#include "platform/dos/Files.h"
#include "platform/dos/Process.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace dosftp {

namespace {

void printDirectory()
{
    char path[PATH_MAX];
    if (::getcwd(path, sizeof path))
        std::printf("%s\n", path);
}

// One word for /bin/sh, whatever it holds.
std::string shellQuoted(const char* text)
{
    std::string out = "'";
    for (const char* p = text; *p; ++p) {
        if (*p == '\'')
            out += "'\\''";
        else
            out += *p;
    }
    return out + "'";
}

}  // namespace

int16_t ftpcmd_lcd(int argc, char** argv)
{
    if (argc < 2) {
        printDirectory();
        return 0;
    }
    // The path as typed: on DOS lower case was harmless, here it names another directory.
    const char* path = argv[1];
    if (path[0] && path[1] == ':') {
        char drive = (char)std::tolower((unsigned char)path[0]);
        if (dos::set_drive(drive - 'a') != 0 || dos::get_drive() != drive - 'a') {
            std::printf("Cannot change to drive %c.\n", drive);
            return 0;
        }
    }
    if (!(path[0] && path[1] == ':' && path[2] == '\0') && dos::chdir(path) != 0) {
        std::printf("Directory %s does not exist\n", path);
        return 0;
    }
    printDirectory();
    return 0;
}

int16_t ftpcmd_shell(int, char** argv)
{
    // What the user typed and nothing else goes to the shell: the words joined, each
    // followed by a blank. A command too long is refused, never cut into another one.
    std::string command;
    if (argv[0][1] != '\0') {
        command = std::string(argv[0] + 1) + " ";
    } else if (!argv[1]) {
        std::printf("Entering secondary command processor.\n");
        std::printf("Use the EXIT command to return to ftp.\n");
        dos::system("command.com");
        return 0;
    }
    for (int i = 1; argv[i]; ++i)
        command += std::string(argv[i]) + " ";
    if (command.size() > kMaxShellCommand) {
        std::printf("!: too long.\n");
        ftp_cmd_status = -1;
        return 0;
    }
    dos::system(command.c_str());
    return 0;
}

std::string ftp_pager_command(const char* file)
{
    return "cat -- " + shellQuoted(file) + " | ${PAGER:-more}";
}

void ftp_page_file(const char* file) { dos::system(ftp_pager_command(file).c_str()); }

}  // namespace dosftp
