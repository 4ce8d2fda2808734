// The command table and its look-up.
#include "CmdTab.h"

#include "Control.h"
#include "FtpHelp.h"
#include "Listings.h"
#include "LocalCommands.h"
#include "NameMapping.h"
#include "RemoteCommands.h"
#include "Shell.h"
#include "Status.h"
#include "Toggles.h"
#include "TransferCommands.h"
#include "TransferType.h"

#include <cstring>

namespace dosftp {

// Help texts are the program's own, stray blanks and all.
const cmd_entry cmdtab[kCommandCount + 1] = {
    {"!",
     "Usage:  ! [<DOS command>]\n"
     "Execute <DOS command> and return to the ftp shell.\n"
     "If <DOS command> is not specified, a secondary\n"
     "DOS command shell is invoked.",
     0, ftpcmd_shell},
    {"?",
     "Usage:  ? [<help topic>]\n"
     "Provide brief help information about <help topic>.\n"
     "(synonym: help)",
     0, ftpcmd_help},
    {"account",
     "Usage:  account <account name>\n"
     "Send account information to the remote server.\n"
     "(synonym: acct)",
     1, ftpcmd_account},
    {"acct",
     "Usage:  acct <account name>\n"
     "Send account information to the remote server.\n"
     "(synonym: account)",
     1, ftpcmd_account},
    {"allocate",
     "Usage:  allocate <number of bytes> [<number of records>]\n"
     "Allocate space on the host for a file that will be\n"
     "transferred.",
     1, ftpcmd_allocate},
    {"append",
     "Usage:  append <local file> [<remote file>]\n"
     "Append a local file to a file on the remote machine.\n"
     "If <remote file> is not specified, a file is\n"
     "created using the same name as <local file>.",
     1, ftpcmd_put},
    {"autobin",
     "Usage:  autobin\n"
     "Sets or unsets the flag to do automatic binary transfer\n"
     "of files when the last three letters of the extension\n"
     "end in 'bin' on get and mget commands.  The file \n"
     "extension of files ending in 'bin' will automatically\n"
     "be stripped off.",
     1, ftpcmd_named_toggle},
    {"ascii",
     "Usage:  ascii\n"
     "Change transfer type to ascii.\n"
     "(synonym: type a)",
     1, ftpcmd_ascii},
    {"binary",
     "Usage:  binary\n"
     "Change transfer type to binary.\n"
     "(synonym: type i, image)",
     1, ftpcmd_binary},
    {"bye",
     "Usage:  bye\n"
     "Close any connections and exit the FTP command shell.\n"
     "(synonym: quit)",
     0, ftpcmd_quit},
    {"cd",
     "Usage:  cd <remote directory>\n"
     "Change current directory on the host.\n"
     "(synonym: cwd)",
     1, ftpcmd_server},
    {"cdup",
     "Usage:  cdup\n"
     "Change to parent directory of the current working\n"
     "directory on the host.",
     1, ftpcmd_server},
    {"close",
     "Usage:  close\n"
     "End the current FTP session, but do not exit from\n"
     "the FTP command shell.",
     1, ftpcmd_close},
    {"cwd",
     "Usage:  cwd <remote directory>\n"
     "Change the working directory on the host\n"
     "to <remote directory>.\n"
     "(synonym: cd)",
     1, ftpcmd_server},
    {"delete",
     "Usage:  delete <remote file>\n"
     "Delete <remote file> on the host.",
     1, ftpcmd_server},
    {"debug",
     "Usage:  debug\n"
     "Toggle debugging mode.",
     0, ftpcmd_debug},
    {"dir",
     "Usage:  dir [<remote directory>] [<local file>]\n"
     "List contents of <remote directory> and optionally\n"
     "place the output in <local file>.\n"
     "(synonym: list)",
     1, ftpcmd_dir},
    {"dp",
     "Usage:  dir [<remote directory>] [<local file>]\n"
     "List contents of <remote directory> and optionally\n"
     "place the output in <local file>.\n"
     "(synonym: list)",
     1, ftpcmd_dp},
    {"get",
     "Usage:  get <remote file> [<local file>]\n"
     "Retrieve <remote file> from host and store it as\n"
     "<local file> on the local machine.",
     1, ftpcmd_get},
    {"show",
     "Usage:  show <remote file>\n"
     "Dipslay contents of remote file",
     1, ftpcmd_show},
    {"getappend",
     "Usage:  getappend <remote file> [<local file>]\n"
     "Retrieve <remote file> from host and append it to\n"
     "<local file>.  If <local file> is not specified, a\n"
     "file is created using the same name as <remote file>.",
     1, ftpcmd_getappend},
    {"hash",
     "Usage:  hash\n"
     "Toggle the option to print '#' for each 1K transferred.\n"
     "(synonym: toggle h)",
     0, ftpcmd_named_toggle},
    {"help",
     "Usage:  help [<help topic>]\n"
     "Provide brief help information on <help topic>.\n"
     "(synonym: ?)",
     0, ftpcmd_help},
    {"hosthelp",
     "Usage:  hosthelp [<hosthelp topic>]\n"
     "Ask host for help on <hosthelp topic>.",
     1, ftpcmd_server},
    {"image",
     "Usage:  image\n"
     "Change transfer type to type image.\n"
     "(synonym: type i, binary)",
     1, ftpcmd_image},
    {"keepdate",
     "Usage:  keepdate\n"
     "Toggle the option to preserve the date and time\n"
     "of file received from a server.\n"
     "(synonym: toggle k)",
     0, ftpcmd_named_toggle},
    {"lcd",
     "Usage:  lcd [<local directory>]\n"
     "Change the local working directory to <local directory>.\n"
     "If <local directory> is not specified, the current\n"
     "working local directory is displayed.",
     0, ftpcmd_lcd},
    {"list",
     "Usage:  list [<remote directory>] [<local file>]\n"
     "List contents of <remote directory> and optionally\n"
     "place the output in <local file>.\n"
     "(synonym: dir)",
     1, ftpcmd_dir},
    {"ls",
     "Usage:  ls [<remote directory>] [<local file>]\n"
     "List the <remote directory> contents in abbreviated\n"
     "form and optionally place the output in <local file>.",
     1, ftpcmd_dir},
    {"md",
     "Usage:  md <remote directory>\n"
     "Create <remote directory> on the host.\n"
     "(synonym: mkdir)",
     1, ftpcmd_server},
    {"mdelete",
     "Usage:  mdelete [<remote file specifications>]\n"
     "Delete all files on the host which match the\n"
     "<remote file specifications>.  If no file pattern\n"
     "is supplied, all remote files will be deleted.",
     1, ftpcmd_mdelete},
    {"mget",
     "Usage:  mget [<remote file specifications>]\n"
     "Get all files on the host which match\n"
     "<remote file specifications>.",
     1, ftpcmd_mget},
    {"mkdir",
     "Usage:  mkdir <remote directory>\n"
     "Create <remote directory> on the host.\n"
     "(synonym: md)",
     1, ftpcmd_server},
    {"mput",
     "Usage:  mput [<local file specifications>]\n"
     "Send all local files matching the\n"
     "<local file specifications> to the host.",
     1, ftpcmd_mput},
    {"nmap",
     "Usage:  nmap [<inpattern>] [<outpattern>]\n"
     "Set templates for default file name mapping.  If \n"
     "no arguments are specified, the file name mapping\n"
     "mechanism is turned off.",
     0, ftpcmd_nmap},
    {"noop",
     "Usage:  noop\n"
     "Issue a noop command.",
     1, ftpcmd_server},
    {"open",
     "Usage:  open <hostname> [<port number>]\n"
     "Start an FTP session with <hostname>.",
     0, ftpcmd_open},
    {"overwrite",
     "Usage:  overwrite\n"
     "Toggle the option to overwrite existing local\n"
     "files without confirmation.\n"
     "(synonym: toggle o)",
     0, ftpcmd_named_toggle},
    {"password",
     "Usage:  password <password>\n"
     "Send a password to the host.",
     1, ftpcmd_password},
    {"pasv",
     "Usage:  pasv\n"
     "Toggle passive data mode connection with server\n",
     0, ftpcmd_named_toggle},
    {"prompt",
     "Usage:  prompt\n"
     "Toggle interactive prompting for optional arguments.\n"
     "(synonym: toggle p)",
     0, ftpcmd_named_toggle},
    {"put",
     "Usage:  put <local file> [<remote file>]\n"
     "Transfer <local file> to the host.\n"
     "(synonym: send)",
     1, ftpcmd_put},
    {"pwd",
     "Usage:  pwd\n"
     "Print the current working directory on the host.",
     1, ftpcmd_server},
    {"quit",
     "Usage:  quit\n"
     "Close any connections and exit the FTP command shell.\n"
     "(synonym: bye)",
     0, ftpcmd_quit},
    {"quote",
     "Usage:  quote <string>\n"
     "Send an FTP command <string> to be executed on\n"
     "the host.",
     1, ftpcmd_quote},
    {"rd",
     "Usage:  rd <remote directory>\n"
     "Remove <remote directory>.\n"
     "(synonym: rmdir)",
     1, ftpcmd_server},
    {"rename",
     "Usage:  rename <remote file> <new file name>\n"
     "Rename <remote file> to <new file name> on the host.",
     1, ftpcmd_rename},
    {"rcmd",
     "Usage:  rcmd <command>\n"
     "Execute command on remote server.\n",
     1, ftpcmd_rcmd},
    {"rmdir",
     "Usage:  rmdir <remote directory>\n"
     "Remove <remote directory>.\n"
     "(synonym: rd)",
     1, ftpcmd_server},
    {"send",
     "Usage:  send <local file> [<remote file>]\n"
     "Transfer <local file> to the host.\n"
     "(synonym: put)",
     1, ftpcmd_put},
    {"site",
     "Usage:  site <site command>\n"
     "Send site information to the host.",
     1, ftpcmd_site},
    {"status",
     "Usage:  status\n"
     "Display status of FTP parameters, flags, and settings.",
     0, ftpcmd_status},
    {"storunique",
     "Usage:  storunique <local file>\n"
     "Store <local file> on remote machine under\n"
     "a unique file name.",
     0, ftpcmd_storunique},
    {"struct",
     "Usage:  struct file\n"
     "Only file structure is supported.",
     1, ftpcmd_struct},
    {"system",
     "Usage:  system\n"
     "Display the operating system of the host machine.",
     1, ftpcmd_server},
    {"take",
     "Usage:  take <local command file>\n"
     "Read FTP subcommands from <local command file>.\n"
     "Syntax specifications for a command file: \n"
     "\n"
     "    -Only one ftp subcommand per line\n"
     "    -Each subcommand on one line only\n"
     "    -Lines with a '#' in column 1 will be ignored\n"
     "    -Blank lines are valid and will be ignored\n"
     "\n"
     "Warning: missing required arguments will be prompted\n"
     "for and optional arguments will be prompted for only\n"
     "if the prompting option is on.",
     0, ftpcmd_take},
    {"tenex",
     "Usage:  tenex\n"
     "Change transfer type to tenex.\n"
     "(synonym: type tenex)",
     1, ftpcmd_tenex},
    {"toggle",
     "Usage:  toggle [a | b | h | o | p | q | k]\n"
     "Toggle the setting of an ftp option.  Valid flags\n"
     "are:  autobinary, bytecount, hash, overwrite,\n"
     " prompt, and quiet.",
     0, ftpcmd_toggle},
    {"translate",
     "Usage:  translate [<inchars> <outchars>]\n"
     "Replace characters in a filename matching a character\n"
     "in <inchars> with the corresponding character in\n"
     "<outchars>.  If the character's position in <inchars>\n"
     "is longer than the length of <outchars>, the character\n"
     "is deleted from the file name.  If no arguments are\n"
     "specified, file name character translation is disabled.",
     0, ftpcmd_translate},
    {"type",
     "Usage:  type [<transfer type>]\n"
     "Set the file transfer type to <transfer type>.\n"
     "If <transfer type> is not supplied, the current\n"
     "transfer type setting is displayed.  Valid types\n"
     "are:  ascii, binary (or image), and tenex.",
     1, ftpcmd_type},
    {"user",
     "Usage:  user <userid>\n"
     "Supply a userid to the host.",
     1, ftpcmd_user},
    {"verbose",
     "Usage:  verbose\n"
     "Toggle the option to display non-error messages\n"
     "from the host.\n"
     "(synonym: toggle q)",
     0, ftpcmd_named_toggle},
    {nullptr, nullptr, 0, nullptr},
};

namespace {
// Stands for "several rows match" and lies outside cmdtab, so its address differs from that of
// each real row and can serve as a marker. Its name and help are empty strings rather than null:
// code that prints them gets nothing, and the row does not look like the null-named end row of the
// table. Its handler is null, so a caller must compare the result with kAmbiguousCommand before
// calling through it; a plain null test does not catch this case.
const cmd_entry kAmbiguousRow = {"", "", 0, nullptr};
}

// A const object at namespace scope would normally be private to its source file. The extern
// declaration in CmdTab.h comes first and gives this pointer external linkage, so dropping that
// include would break the link for its other users. The pointer is itself const and is set from a
// constant address, so it is valid before dynamic initialisation runs and the comparison against
// it holds for the whole run.
const cmd_entry* const kAmbiguousCommand = &kAmbiguousRow;

// Walks the table once, looking for an exact name and counting prefix matches on the way, and
// decides between unique, ambiguous and unknown after the last row. The comparison is
// case-sensitive, so "GET" finds nothing. The result points into static storage: the caller
// neither frees it nor has to copy it. The row comes back whatever its needs_connection says, so
// checking for a connection is left to the caller, as is the call of the handler.
const cmd_entry* ftp_lookup_command(const char* name)
{
    // A null name counts as unknown and has to be caught here, because strlen and strcmp below may
    // not be given a null pointer.
    if (!name)
        return nullptr;
    // The length of what was typed, not of the table name, limits the prefix comparison. An empty
    // name has length 0, and comparing zero characters succeeds for each row, so matches reaches
    // 62 and the answer is kAmbiguousCommand, not null. A caller that wants blank input ignored
    // must filter it out before the look-up.
    size_t length = std::strlen(name);
    // Holds the latest prefix match, not the best one. With several matches it is simply the last
    // such row in the table, so it means something only when matches ends up as exactly 1.
    const cmd_entry* found = nullptr;
    // Counts rows, not distinct handlers. "acc" fits both account and acct and is reported as
    // ambiguous although the two rows run the same ftpcmd_account; "acco" fits account alone and
    // is accepted. Adding a row can therefore make an abbreviation that used to work ambiguous,
    // even if the new row is only a synonym.
    int matches = 0;
    // The loop stops at the row with the null name and does not use kCommandCount, so that end row
    // must stay last. The rows are not strictly alphabetical (delete comes before debug, and show
    // stands between get and getappend), so the scan cannot stop early or be turned into a binary
    // search without sorting the table first.
    for (const cmd_entry* row = cmdtab; row->name; ++row) {
        // An exact name wins at once, whatever has been counted so far. Without this test "get"
        // would fit both get and getappend and be ambiguous, and the same goes for "cd" beside
        // cdup and "md" beside mdelete. Since the count is looked at only after the loop, this
        // works wherever the exact row stands relative to the longer names.
        if (std::strcmp(row->name, name) == 0)
            return row;
        // The typed text must be the beginning of the table name, not the other way round. "sta"
        // fits status only, while "statusx" fits nothing: at the seventh character the x meets the
        // end of the table name and the comparison fails.
        if (std::strncmp(row->name, name, length) == 0) {
            // No return here: a later row may still match exactly or make the prefix ambiguous, so
            // the scan has to go on to the end.
            found = row;
            ++matches;
        }
    }
    // This must come before the final return, which would otherwise turn several matches into null
    // and make an ambiguous name look like an unknown one. "h" fits hash, help and hosthelp, so
    // matches is 3 and the marker is returned; "ho" leaves only hosthelp and goes on to the last
    // line.
    if (matches > 1)
        return kAmbiguousCommand;
    // Either one match or none is left at this point. "cdu" gives 1 and returns the cdup row;
    // "xyz" gives 0 and returns null.
    return matches == 1 ? found : nullptr;
}

}  // namespace dosftp
