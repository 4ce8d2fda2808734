// get, getappend, put, send, append, storunique, mget, mput and the remote name list.
#include "TransferCommands.h"

#include "Control.h"
#include "DosName.h"
#include "KeepDate.h"
#include "NameMapping.h"
#include "Settings.h"
#include "Shell.h"
#include "Transfer.h"
#include "TransferType.h"

#include "dos/netlib/HostDb.h"
#include "platform/dos/Files.h"
#include "platform/dos/Signals.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace dosftp {

namespace {

// Turns the words of a transfer command into local and remote names, asks the user where needed,
// and hands each pair to the receive or send engine. Single gets run through getit and single
// sends through ftpcmd_put; the multiple commands build an argument list for each file and call
// those same two. The remote list of mget lives in file-level state that ftp_remote_glob fills on
// its first call and reads one line per call, so ftp_mget_running must be set before it and a
// final call must release it. The commands return 0 even on failure.
constexpr size_t kMaxListLine = 199;
int gGetQuit = 0;   // the overwrite question was answered q: mget stops

// Lets a string constant stand in a char* argument list; the callee must only read it.
char* literal(const char* text) { return const_cast<char*>(text); }

// Looks at the last three letters only, in either case and without asking for a dot; localNameFor
// adds the dot test.
bool endsWithBin(const std::string& name)
{
    return name.size() >= 3 && strcasecmp(name.c_str() + name.size() - 3, "bin") == 0;
}

std::string lowered(std::string s)
{
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// translate and nmap, when they are set; local names are made DOS names again.
std::string mapped(std::string name, bool lower, bool local)
{
    // With both settings off the name comes back untouched, even when lower is true, so a caller
    // that needs lower case regardless must lower the name itself, as mput does.
    if (!ftp_translate_on && !ftp_map_on)
        return name;
    if (lower)
        name = lowered(name);
    if (ftp_translate_on)
        name = ftp_translate_name(name);
    if (ftp_map_on)
        name = ftp_map_name(name);
    // Translation and mapping can yield a name that DOS cannot hold, so a local result is
    // converted again; a remote result keeps its form.
    return local ? ftp_dos_name(name.c_str()) : name;
}

// The local name proposed for a remote one; binary says that autobin took the bin off.
std::string localNameFor(const std::string& remote, bool lower, bool* binary)
{
    std::string name;
    *binary = false;
    // The dot may stand anywhere: "setup.bin" is cut to "setup." before the DOS conversion and
    // "a.cabin" to "a.ca", while "cabin" stays whole.
    if (ftp_settings.autobin && endsWithBin(remote) && remote.find('.') != std::string::npos) {
        name = ftp_dos_name(remote.substr(0, remote.size() - 3).c_str());
        *binary = true;
    } else {
        name = ftp_dos_name(remote.c_str());
    }
    return mapped(name, lower, true);
}

std::string ask(const std::string& prompt) { return ftp_ask_word(prompt.c_str()); }

// Only a one-letter word counts, because the same question also accepts a file name: "n" declines,
// but "notes.txt" is a new name.
bool isAnswer(const std::string& word, char letter)
{
    return word.size() == 1 && std::tolower((unsigned char)word[0]) == letter;
}

bool exists(const std::string& name)
{
    unsigned attributes;
    return dos::get_file_attr(name.c_str(), &attributes) == 0;
}

// The remote list of an mget.
std::FILE* gList = nullptr;
int gCrLfList = -1;   // its lines end in CR LF (1) or LF (0); -1 until the first is read
char gListName[16];
char gListLine[kMaxListLine + 1];

void releaseList()
{
    // Reset even when no list is open, so that the next list settles its own line end from its
    // first line.
    gCrLfList = -1;
    if (!gList)
        return;
    // Closed before the unlink, since DOS should not delete a file that is still open.
    std::fclose(gList);
    gList = nullptr;
    dos::unlink(gListName);
}

}  // namespace

// Opens the list when gList is null and otherwise continues where the last call stopped. Clearing
// ftp_mget_running is how mget ends early: the next call then releases the list and returns null.
const char* ftp_remote_glob(char** patterns)
{
    if (!patterns || !ftp_mget_running) {
        releaseList();
        return nullptr;
    }
    if (!gList) {
        std::snprintf(gListName, sizeof gListName, "F_XXXXXX");
        if (dos::make_temp(gListName) != 0) {
            std::printf("error creating temp filename\n");
            return nullptr;
        }
        int verbose = ftp_settings.verbose;
        int hash = ftp_settings.hash;
        // Keeps the listing transfers free of messages and hash marks; both settings must be put
        // back before any return.
        ftp_settings.verbose = ftp_settings.hash = 0;
        // The first pattern starts the file with "w" and later ones append, so all patterns end up
        // in one list. The results are not tested; what counts is whether the file opens
        // afterwards.
        for (int i = 0; patterns[i]; ++i)
            ftp_recv_file("NLST", gListName, patterns[i], i == 0 ? "w" : "a");
        ftp_settings.verbose = verbose;
        ftp_settings.hash = hash;
        gList = dos::fopen(gListName, "r");
        if (!gList) {
            std::printf("No remote files.\n");
            dos::unlink(gListName);
            return nullptr;
        }
    }
    for (;;) {
        std::string line;
        int c;
        bool any = false;
        bool ended = false;   // by its line end, not by the end of the list
        int last = EOF;       // the character before
        while ((c = std::fgetc(gList)) != EOF) {
            any = true;
            // In a list whose lines end in CR LF a bare LF is part of a name.
            if (c == '\n' && (gCrLfList != 1 || last == '\r')) {
                ended = true;
                break;
            }
            last = c;
            // Storage stops at 201 characters, but reading goes on to the line end so that the
            // next call starts on a fresh line. A 199-character name plus its CR makes 200 and is
            // kept whole.
            if (line.size() <= kMaxListLine + 1)
                line.push_back((char)c);
        }
        // Only the end of the list gets here; a blank line has set any and is returned as an empty
        // name.
        if (!any) {
            releaseList();
            return nullptr;
        }
        // Decided once per list; a first line that stops at the end of the file without LF counts
        // as not CR LF.
        if (gCrLfList < 0)
            gCrLfList = ended && last == '\r';
        // At 201 characters the last one stored may not be the CR that was read last, so nothing
        // is removed and the length test below drops the line.
        if (last == '\r' && !line.empty() && line.size() <= kMaxListLine + 1)
            line.pop_back();
        if (line.size() > kMaxListLine)
            continue;   // a cut name could be another file
        // A CR or LF would end the command the name goes into and start another; a
        // NUL would cut it to another name.
        if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            std::printf("Remote name with a line end or NUL skipped: %s\n",
                        dosnet::printable_name(line).c_str());
            continue;
        }
        // The result lies in a static buffer that the next call overwrites, so callers must copy
        // it. The length test above guarantees that it fits.
        std::snprintf(gListLine, sizeof gListLine, "%s", line.c_str());
        return gListLine;
    }
}

int16_t getit(int argc, char** argv, int append, const char* mode)
{
    // The destructor clears the flag on every way out, including the early returns below.
    struct AppendFlag {
        AppendFlag(int on) { ftp_append_flag = on; }
        ~AppendFlag() { ftp_append_flag = 0; }
    } appendFlag(append);
    if (argc > 3) {
        std::printf("usage: %s remote-file [local-file]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string remote, local;
    bool haveLocal = false;
    if (argc < 2) {
        ftp_get_command(&ftp_line, "file to retrieve:", 1);
        if (!ftp_line.argv[0])
            return 0;
        // Copied out of ftp_line at once, because a later question refills it.
        remote = ftp_line.argv[0];
        if (ftp_line.argv[1]) {
            local = ftp_line.argv[1];
            haveLocal = true;
        }
    } else {
        remote = argv[1];
        if (argc > 2) {
            local = argv[2];
            haveLocal = true;
        }
    }
    if (!ftp_name_fits(remote.c_str()) || (haveLocal && !ftp_name_fits(local.c_str())))
        return 0;

    // Nonzero means the type must be switched for this file and holds the type to go back to. It
    // stays 0 when a local name was given, which is why mget does its own switching.
    int16_t typeBack = 0;
    if (!haveLocal) {
        bool binary = false;
        local = localNameFor(remote, false, &binary);
        if (binary && ftp_settings.type_code != 3)
            typeBack = ftp_settings.type_code;
        if (ftp_settings.interactive) {
            std::string answer = ask("local-file[" + local + "]:");
            // An empty answer accepts the proposed name.
            if (!answer.empty())
                local = answer;
            if (!ftp_name_fits(local.c_str()))
                return 0;
        }
    }
    // Tested here so that typed, proposed and answered names all pass through it.
    if (local.find_first_of("*?") != std::string::npos) {
        std::printf("Wildcards not allowed in local filename\n");
        return 0;
    }
    if (!append && !ftp_settings.overwrite && !ftp_to_screen(local.c_str()) && exists(local)) {
        std::string answer = ask("local file [" + local + "] exists, overwrite (y/n/q)? ");
        if (!answer.empty() && (answer[0] == 'q' || answer[0] == 'Q')) {
            // A plain no skips just this file; mget reads this flag after the call to stop the
            // whole run.
            gGetQuit = 1;
            return 0;
        }
        // Anything not starting with y, an empty answer included, leaves the existing file alone.
        if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y'))
            return 0;
    }
    // Done only after the last question, so a refusal returns with the type unchanged.
    if (typeBack)
        ftp_restore_type(3, ftp_settings.verbose);
    if (ftp_recv_file("RETR", local.c_str(), remote.c_str(), mode) == 0 && ftp_settings.keepdate) {
        std::string written = ftp_received_path();   // keep-date's own listing comes next
        if (ftp_keep_remote_date(remote.c_str(), written.c_str()) != 0)
            std::printf("Date of remote file could not be preserved\n");
    }
    if (typeBack)
        ftp_restore_type(typeBack, ftp_settings.verbose);
    return 0;
}

int16_t ftpcmd_get(int argc, char** argv) { return getit(argc, argv, 0, "w+b"); }

int16_t ftpcmd_getappend(int argc, char** argv) { return getit(argc, argv, 1, "a+b"); }

int16_t ftpcmd_put(int argc, char** argv)
{
    // The first letter of the command word selects append, ahead of the unique flag; callers that
    // build their own argument list must choose that word accordingly.
    const char* command = (argv[0][0] == 'a' || argv[0][0] == 'A') ? "APPE" : ftp_unique_flag ? "STOU" : "STOR";
    if (argc > 3) {
        std::printf("usage: %s remote-file [local-file]\n", argv[0]);
        ftp_cmd_status = -1;
        return 0;
    }
    std::string local, remote;
    bool haveRemote = false;
    if (argc < 2) {
        ftp_get_command(&ftp_line, "local file to send:", 1);
        if (!ftp_line.argv[0])
            return 0;
        local = ftp_line.argv[0];
        if (ftp_line.argv[1]) {
            remote = ftp_line.argv[1];
            haveRemote = true;
        }
    } else {
        local = argv[1];
        if (argc > 2) {
            remote = argv[2];
            haveRemote = true;
        }
    }
    if (!ftp_name_fits(local.c_str()) || (haveRemote && !ftp_name_fits(remote.c_str())))
        return 0;
    if (!haveRemote) {
        // Built from the DOS form of the local name, then mapped as a remote name, so the result
        // is not forced back into DOS form.
        remote = mapped(ftp_dos_name(local.c_str()), false, false);
        if (ftp_settings.interactive) {
            std::string answer = ask("file name on host[" + remote + "]:");
            if (!answer.empty())
                remote = answer;
            if (!ftp_name_fits(remote.c_str()))
                return 0;
        }
    }
    ftp_send_file(command, local.c_str(), remote.c_str());
    return 0;
}

int16_t ftpcmd_storunique(int argc, char** argv)
{
    struct UniqueFlag {
        UniqueFlag() { ftp_unique_flag = 1; }
        ~UniqueFlag() { ftp_unique_flag = 0; }
    } unique;
    return ftpcmd_put(argc, argv);
}

int16_t ftpcmd_mget(int argc, char** argv)
{
    if (argc < 2) {
        ftp_get_command(&ftp_line, "files to retrieve:", 1);
        if (!ftp_line.argv[0])
            return 0;
    }
    // Must be copied before the loop, whose questions reuse ftp_line.
    PatternCopy patterns(argc < 2 ? ftp_line.argv : argv + 1);
    ftp_mget_running = 1;
    dos::SignalHandler previous = dos::signal(SIGINT, ftp_transfer_intr);
    ftp_abort_flag = 0;
    while (const char* listed = ftp_remote_glob(patterns.argv())) {
        std::string remote = listed;
        // A blank line in the list ends the run: the cleared flag makes the next ftp_remote_glob
        // call release the list and return null.
        if (remote.empty()) {
            ftp_mget_running = 0;
            continue;
        }
        bool binary = false;
        std::string local = localNameFor(remote, true, &binary);
        // Such a line is taken as a message instead of a name, and the loop goes on with the next
        // line.
        if (remote.find("not found") != std::string::npos) {
            std::printf("No remote files.\n");
            continue;
        }
        if (ftp_settings.interactive) {
            std::string answer = ask("get file '" + remote + "' as '" + local + "'(y/n/q/name)?");
            if (isAnswer(answer, 'n'))
                continue;
            if (isAnswer(answer, 'q')) {
                ftp_mget_running = 0;
                continue;
            }
            if (!answer.empty() && !isAnswer(answer, 'y'))
                local = answer;
        }
        int16_t typeBack = 0;
        // Switched here because getit receives a local name and so skips its own autobin step. The
        // choice rests on the remote name and holds even if the user typed another local one.
        if (binary && ftp_settings.type_code != 3) {
            typeBack = ftp_settings.type_code;
            ftp_restore_type(3, ftp_settings.verbose);
        }
        // Cleared per file so that only an answer given during this getit call can stop the run.
        gGetQuit = 0;
        char* words[] = {literal("get"), &remote[0], &local[0], nullptr};
        getit(3, words, 0, "w+b");
        if (typeBack)
            ftp_restore_type(typeBack, ftp_settings.verbose);
        if (gGetQuit)
            ftp_mget_running = 0;
        if (ftp_abort_flag) {
            std::printf("Mget aborted\n");
            // The break skips the loop's next ftp_remote_glob call, so the list file has to be
            // released here.
            ftp_remote_glob(nullptr);
            break;
        }
    }
    ftp_mget_running = 0;
    dos::signal(SIGINT, previous);
    return 0;
}

int16_t ftpcmd_mput(int argc, char** argv)
{
    if (argc < 2) {
        ftp_get_command(&ftp_line, "local file(s) to send:", 1);
        if (!ftp_line.argv[0])
            return 0;
    }
    PatternCopy patterns(argc < 2 ? ftp_line.argv : argv + 1);
    for (const std::string& pattern : patterns.texts) {
        dos::find_t found;
        // The mask lets read-only and hidden files match along with ordinary ones.
        if (dos::findfirst(pattern.c_str(), dos::kAttrReadOnly | dos::kAttrHidden, &found) != 0) {
            std::printf("Warning:  could not match file pattern '%s'\n", pattern.c_str());
            continue;
        }
        // The files are where the pattern looked, not in the current directory.
        size_t cut = pattern.find_last_of("\\/");
        // For "C:\OUT\*.TXT" this is "C:\OUT\", so a found "A.TXT" is sent from "C:\OUT\A.TXT" and
        // proposed to the host as "a.txt" when no mapping is set.
        std::string directory = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
        do {
            std::string local = directory + found.name;
            std::string remote = mapped(lowered(found.name), false, false);
            if (ftp_settings.interactive) {
                std::string answer = ask("send '" + local + "' as '" + remote + "' (y/n/q/name)?");
                if (isAnswer(answer, 'q'))
                    return 0;
                if (isAnswer(answer, 'n'))
                    continue;
                if (!answer.empty() && !isAnswer(answer, 'y'))
                    remote = answer;
            }
            // The word "send" keeps ftpcmd_put off its append branch, and the given remote name
            // keeps it from asking a second time.
            char* words[] = {literal("send"), &local[0], &remote[0], nullptr};
            ftpcmd_put(3, words);
        } while (dos::findnext(&found) == 0);
    }
    return 0;
}

}  // namespace dosftp
