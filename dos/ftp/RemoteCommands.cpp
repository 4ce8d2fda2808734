// Directory and other one-line server commands, rename, allocate, quote, site and mdelete.
#include "RemoteCommands.h"

#include "CmdTab.h"
#include "Control.h"
#include "Settings.h"
#include "Shell.h"
#include "Transfer.h"
#include "TransferCommands.h"

#include "platform/dos/Signals.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace dosftp {

// Turns command words into FTP commands on the control connection. The one-line commands share
// this table: rowFor finds the row, and ftpcmd_server gets the argument and sends the command,
// with a second spelling if the server answers 500. Rename, allocate, quote and site build their
// own lines, while mdelete works through the names ftp_remote_glob hands out, asking first in
// interactive mode. The command functions return 0 in all cases; wrong usage or a bad value is
// marked in ftp_cmd_status instead.
const ServerCommand ftp_server_commands[kServerCommands] = {
    {"cd", "cwd", ServerArgument::Asked, "directory:", "CWD", "XCWD", "CWD command not recognized, trying XCWD\n", false},
    {"cdup", nullptr, ServerArgument::None, nullptr, "CDUP", "XCUP", "CDUP command not recognized, trying XCUP\n", false},
    {"pwd", nullptr, ServerArgument::None, nullptr, "PWD", "XPWD", "PWD command not recognized, trying XPWD\n", true},
    {"md", "mkdir", ServerArgument::Asked, "directory name:", "MKD", "XMKD", "MKD command not recognized, trying XMKD\n",
     false},
    {"rd", "rmdir", ServerArgument::Asked, "remote directory:", "RMD", "XRMD",
     "RMD command not recognized, trying XRMD\n", false},
    {"delete", nullptr, ServerArgument::Asked, "remote file:", "DELE", nullptr, nullptr, false},
    {"system", nullptr, ServerArgument::None, nullptr, "SYST", nullptr, nullptr, false},
    {"noop", nullptr, ServerArgument::None, nullptr, "NOOP", nullptr, nullptr, false},
    {"hosthelp", nullptr, ServerArgument::Optional, nullptr, "HELP", nullptr, nullptr, true},
};

namespace {

// Verbose on for the scope; the setting before comes back however the scope ends.
struct VerboseForced {
    int saved;
    explicit VerboseForced(bool on) : saved(ftp_settings.verbose)
    {
        if (on)
            ftp_settings.verbose = 1;
    }
    ~VerboseForced() { ftp_settings.verbose = saved; }
};

// Null for an unknown or ambiguous word, or one without a row here. The full name from the command
// table is compared, so a shortened word still finds its row, and "mkdir" reaches the same row as
// "md".
const ServerCommand* rowFor(const char* word)
{
    // The command word may be an abbreviation: its row in the command table names it.
    const cmd_entry* row = ftp_lookup_command(word);
    if (!row || row == kAmbiguousCommand)
        return nullptr;
    for (const ServerCommand& c : ftp_server_commands)
        if (std::strcmp(c.name, row->name) == 0 || (c.synonym && std::strcmp(c.synonym, row->name) == 0))
            return &c;
    return nullptr;
}

int send(const char* command, const std::string* argument)
{
    return argument ? ftp_command("%s %s", command, argument->c_str()) : ftp_command("%s", command);
}

bool allHex(const std::string& text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!std::isxdigit(c))
            return false;
    return true;
}

}  // namespace

int16_t ftpcmd_server(int argc, char** argv)
{
    const ServerCommand* c = rowFor(argv[0]);
    if (!c)
        return 0;
    std::string argument;
    bool haveArgument = false;
    // Only the first word after the command is used. An asked argument left empty sends nothing;
    // an optional one left out sends the command alone.
    if (c->argument != ServerArgument::None) {
        if (argc >= 2) {
            argument = argv[1];
            haveArgument = true;
        } else if (c->argument == ServerArgument::Asked) {
            argument = ftp_ask_word(c->prompt);
            if (argument.empty())
                return 0;
            haveArgument = true;
        }
    }
    // Set before the first send, so that the retry message for pwd appears even when verbose was
    // off.
    VerboseForced verbose(c->forces_verbose);
    const std::string* sent = haveArgument ? &argument : nullptr;
    // Exactly 500 leads to the second spelling: "cd pub" sends "CWD pub", then "XCWD pub". Any
    // other failure code stands.
    if (send(c->command, sent) == 500 && c->retry) {
        if (ftp_settings.verbose)
            std::printf("%s", c->retry_message);
        send(c->retry, sent);
    }
    return 0;
}

int16_t ftpcmd_rename(int argc, char** argv)
{
    if (argc > 3) {
        std::printf("usage: %s remote-file [local-file]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string from = argc >= 2 ? argv[1] : ftp_ask_word("rename file from:");
    if (from.empty() || !ftp_name_fits(from.c_str()))
        return 0;
    // Both names are settled before anything is sent, so giving up here leaves no half-done rename
    // on the server.
    std::string to = argc >= 3 ? argv[2] : ftp_ask_word("rename file to:");
    if (to.empty() || !ftp_name_fits(to.c_str()))
        return 0;
    // A 3xx reply, such as 350 (350 / 100 is 3), means the server waits for the new name. After
    // anything else RNTO is not sent.
    if (ftp_command("RNFR %s", from.c_str()) / 100 == 3)
        ftp_command("RNTO %s", to.c_str());
    return 0;
}

int16_t ftpcmd_allocate(int argc, char** argv)
{
    std::string bytes;
    if (argc >= 2) {
        bytes = argv[1];
    } else {
        bytes = ftp_ask_word("number of bytes: ");
        if (bytes.empty())
            return 0;
    }
    // Both values are checked before sending: "1000" and "80" give "ALLO 1000 R 80", and if either
    // is refused nothing goes out.
    if (!allHex(bytes)) {
        std::printf("Invalid value for number of bytes: %s\n", bytes.c_str());
        ftp_cmd_status = -1;
        return 0;
    }
    if (argc >= 3) {
        std::string records = argv[2];
        if (!allHex(records)) {
            std::printf("Invalid value for number of records: %s\n", records.c_str());
            ftp_cmd_status = -1;
            return 0;
        }
        ftp_command("ALLO %s R %s", bytes.c_str(), records.c_str());
    } else {
        ftp_command("ALLO %s", bytes.c_str());
    }
    return 0;
}

void ftp_send_quoted(const char* prefix, int argc, char** argv)
{
    // "site chmod 644 a.txt" becomes "SITE chmod 644 a.txt"; quote passes an empty prefix, so its
    // words alone form the line.
    std::string text = prefix;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    // Over 253 characters ftp_command refuses the line whole: a cut one would do
    // something else than asked.
    int code = ftp_command("%s", text.c_str());
    while (code / 100 == 1)
        code = ftp_read_reply(nullptr, 0);
}

int16_t ftpcmd_quote(int argc, char** argv)
{
    ftp_send_quoted("", argc, argv);
    return 0;
}

int16_t ftpcmd_site(int argc, char** argv)
{
    ftp_send_quoted("SITE ", argc, argv);
    return 0;
}

int16_t ftpcmd_mdelete(int argc, char** argv)
{
    char all[] = "*";
    char* everything[] = {all, nullptr};
    PatternCopy patterns(argc < 2 ? everything : argv + 1);
    int wasRunning = ftp_mget_running;
    ftp_mget_running = 1;
    // An interrupt only marks the abort, which nothing here reads: q alone ends it.
    dos::SignalHandler previous = dos::signal(SIGINT, ftp_transfer_intr);
    // The loop ends when ftp_remote_glob returns null. To stop early, clear ftp_mget_running and
    // continue: a break would skip the call that releases the list.
    while (const char* listed = ftp_remote_glob(patterns.argv())) {
        std::string name = listed;
        if (name.empty()) {
            ftp_mget_running = 0;   // the next call releases the list
            continue;
        }
        if (name.find("not found") != std::string::npos) {
            std::printf("No remote files.\n");
            continue;
        }
        if (ftp_settings.interactive) {
            // An empty answer counts as no, like anything else that does not start with y or q.
            std::string answer = ftp_ask_word(("delete file '" + name + "' (y/n/q)?  ").c_str());
            char first = (char)std::tolower((unsigned char)(answer.empty() ? '\0' : answer[0]));
            if (first == 'q') {
                ftp_mget_running = 0;
                continue;
            }
            if (first != 'y')
                continue;
        }
        ftp_command("DELE %s", name.c_str());
    }
    ftp_mget_running = wasRunning;
    dos::signal(SIGINT, previous);
    return 0;
}

}  // namespace dosftp
