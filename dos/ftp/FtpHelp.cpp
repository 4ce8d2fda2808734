// The help command's listing and topics, and the help screens of -? and -??.
#include "FtpHelp.h"

#include "CmdTab.h"

#include "dos/netlib/Help.h"

#include <cstdio>
#include <cstring>

namespace dosftp {

// Prints the command list, the help text of single commands and the program's usage screens. List
// and topics both come from cmdtab: without arguments ftpcmd_help lays out the whole table in
// columns, with arguments it looks up each word through ftp_lookup_command. ftp_help_file falls
// back to ftp_detailed_help when the help file can't be shown, and that screen includes the lines
// of ftp_usage.
int16_t ftpcmd_help(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("Commands may be abbreviated.  Commands are:\n\n");
        size_t longest = 0;
        for (const cmd_entry* row = cmdtab; row->name; ++row)
            longest = std::strlen(row->name) > longest ? std::strlen(row->name) : longest;
        // Rounds up to a tab stop with at least one blank after the longest name: 10 letters give
        // 16, and 16 give 24.
        size_t width = (longest + 8) & ~(size_t)7;
        size_t columns = 80 / width;
        if (columns == 0)
            columns = 1;
        // Rounds up, so a partly filled last column still counts: 62 commands in 5 columns need 13
        // rows.
        size_t rows = (kCommandCount + columns - 1) / columns;
        for (size_t i = 0; i < rows; ++i) {
            for (size_t j = 0; j < columns; ++j) {
                // Names run down the columns: with 13 rows, the first row shows entries 0, 13, 26
                // and so on.
                size_t index = i + rows * j;
                const char* name = cmdtab[index].name;
                std::printf("%s", name);
                // Nothing stands further right in this row. Stopping here also keeps the next
                // index inside the table.
                if (index + rows >= (size_t)kCommandCount) {
                    std::printf("\n");
                    break;
                }
                // Each tab moves w to the next multiple of 8: a 4-letter name in a column of 16
                // takes two tabs.
                for (size_t w = std::strlen(name); w < width; w = (w + 8) & ~(size_t)7)
                    std::putchar('\t');
            }
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const cmd_entry* row = ftp_lookup_command(argv[i]);
        // The ambiguous marker is not null, so it must be ruled out before row->help is read. A
        // bad word doesn't stop the words after it.
        if (row == kAmbiguousCommand)
            std::printf("?Ambiguous help command %s\n", argv[i]);
        else if (!row)
            std::printf("?Invalid help command %s\n", argv[i]);
        else
            std::printf("%s\n", row->help);
    }
    return 0;
}

void ftp_usage()
{
    std::printf("USAGE: ftp -? | -?? | [-a] [-b] [-f <file>] [-h]\n");
    std::printf("          [-i] [-o] [-p] [-q] [<host>] [<port>]\n");
}

void ftp_detailed_help()
{
    std::printf("\n");
    dosnet::print_banner("FTP");
    std::printf("\n");
    ftp_usage();
    std::printf("\n");
    std::printf("WHERE:  <host> - Host being connected to.\n");
    std::printf("        <port> - Destination port being connected to.\n");
    std::printf("\n");
    std::printf("OPTIONS:\n");
    std::printf("\n");
    static const char* const kLines[] = {
        "-?             Display help message.\n",
        "-??            Display detailed help message.\n",
        "-a             Perform automatic binary transfer on files with .BIN extension.\n",
        "-b             Display number of bytes being transferred.\n",
        "-f <file>      Accept commands from a command file instead of the keyboard.\n",
        "                 Control returns to the keyboard when all commands in the\n",
        "                 file have been run.\n",
        "-h             Toggle display of pound sign for each 1024 bytes transferred.\n",
        "-i             Disable interactive prompting.\n",
        "-k             Toggle option to keep remote file date.\n",
        "-o             Overwrite local files without verification.\n",
        "-p             Toggle prompting for certain FTP commands.\n",
        "-q             Display only error messages from the host.\n",
        "-d             Turn on TCP_DEBUG trace in VELDAR, Use DRUMMEL command.\n",
    };
    for (const char* line : kLines)
        std::fputs(line, stdout);
}

void ftp_help_file()
{
    if (dosnet::show_help_file("FTP") != 0)
        ftp_detailed_help();
}

}  // namespace dosftp
