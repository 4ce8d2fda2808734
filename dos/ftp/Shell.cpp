// Line input from the keyboard and from command files, the login answers that command
// files give, masked entry and dispatch.
#include "Shell.h"

#include "CmdTab.h"
#include "Control.h"
#include "LoginAnswer.h"
#include "Settings.h"
#include "SplitArgs.h"

#include "platform/dos/Console.h"
#include "platform/dos/Files.h"
#include "platform/dos/Process.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace dosftp {

// Turns typed lines and command-file lines into argument vectors and runs them. ftp_get_command
// fills the record from the keyboard while gDepth is 0, else from a pushed-back line or the
// innermost file, and splits it; ftp_dispatch looks up the first word and calls its handler. While
// an ftp_await flag is set, a file line is tried as the login answer; if it is none, it is kept
// for the next read and the keyboard is asked. The vectors are shared statics with words lying in
// the record, so a later read overwrites what an earlier argv showed.
ftp_cmdline ftp_line;
int ftp_keyboard_input = 1;
int ftp_await_user = 0;
int ftp_await_password = 0;
int ftp_await_account = 0;
unsigned ftp_command_count = 0;

namespace {

// The longest line that fits ftp_cmdline::line with its NUL: 255 + 1 = 256.
constexpr size_t kMaxFileLine = 255;
constexpr int kKeyboardLine = 128;   // the editor's buffer: 127 characters and the end
constexpr size_t kMaxHidden = 255;

std::FILE* gFiles[kMaxCommandFiles];
int gDepth = 0;
char gPushed[256];
bool gPushedBack = false;
int gDoskey = -1;   // decided at the first read
char gKeyLine[kKeyboardLine + 2];
char* gWhole[3];    // lines that are not split: the command word and its one argument

void tooLong() { std::printf("Line too long, ignored.\n"); }

// Cuts the text at 255 characters and a NUL. The text must not lie in cl->line itself, since
// snprintf does not allow overlap.
void store(ftp_cmdline* cl, const char* text)
{
    std::snprintf(cl->line, sizeof cl->line, "%s", text);
}

// The raw mode of masked entry, put back however the entry ends.
struct RawConsole {
    RawConsole() { dos::console_raw(true); }
    ~RawConsole() { dos::console_raw(false); }
};

void readHiddenKeyboard(ftp_cmdline* cl, const char* prompt)
{
    std::printf("\n%s ", prompt);
    std::fflush(stdout);
    char echo = ftp_echo_char(ftp_settings.pwmask);
    std::string text;
    bool overflow = false;
    {
        // The inner block ends raw mode before the newline and the message below are printed.
        RawConsole raw;
        for (;;) {
            int key = dos::kbd_read();
            if (key < 0)
                break;
            unsigned char c = (unsigned char)(key & 0xFF);
            if (c == 13 || c == 10)
                break;
            if (c == 8 || c == 127) {
                if (!text.empty()) {
                    text.pop_back();
                    if (echo)
                        std::fputs("\b \b", stdout);
                }
            } else if (c == 0) {
                continue;   // Ctrl-Break's key and Ctrl-@ are no characters
            } else if (text.size() >= kMaxHidden) {
                // One refused character spoils the whole entry, even after backspaces, so a
                // cut-off password is never handed on.
                overflow = true;
            } else {
                text.push_back((char)c);
                if (echo)
                    std::putchar(echo);
            }
            std::fflush(stdout);
        }
    }
    std::printf("\n");
    if (overflow) {
        tooLong();
        text.clear();
    }
    store(cl, text.c_str());
    // A password stays one word, blanks and quotes included, while an account is split. An empty
    // password leaves argv[0] null.
    if (strncasecmp(prompt, "password", 8) == 0) {
        gWhole[0] = cl->line[0] ? cl->line : nullptr;
        gWhole[1] = nullptr;
        cl->argv = gWhole;
    } else {
        cl->argv = ftp_split_args(cl->line);
    }
}

// The next usable line of the innermost command file, or false when the last file
// ended (the keyboard takes over).
bool readFileLine(ftp_cmdline* cl)
{
    while (gDepth > 0) {
        std::FILE* f = gFiles[gDepth - 1];
        std::string line;
        int c;
        // Tells a last line without a line feed, which is still used, from the real end, where the
        // file is closed and the one below it goes on.
        bool any = false;
        while ((c = std::fgetc(f)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            // Up to 257 characters are kept: 255, a CR, and one more to show that the line is too
            // long. The rest is read and dropped, so the next read starts on a new line.
            if (line.size() <= kMaxFileLine + 1)
                line.push_back((char)c);
        }
        if (!any) {
            std::fclose(f);
            gFiles[--gDepth] = nullptr;
            continue;
        }
        // DOS read command files in text mode: a CR before the LF is no part of the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxFileLine) {
            tooLong();
            continue;
        }
        // The strlen test catches a line that begins with a NUL byte, which store would copy as
        // empty.
        if (line.empty() || line[0] == '#' || std::strlen(line.c_str()) == 0)
            continue;
        store(cl, line.c_str());
        return true;
    }
    return false;
}

void splitLine(ftp_cmdline* cl)
{
    // Cut only at the first blank, so "password my word" gives "password" and "my word";
    // ftp_split_args would make three words of it and drop outer quotes.
    if (strncasecmp(cl->line, "password", 8) == 0) {
        char* blank = std::strchr(cl->line, ' ');
        gWhole[0] = cl->line;
        gWhole[1] = nullptr;
        gWhole[2] = nullptr;
        if (blank) {
            *blank = '\0';
            gWhole[1] = blank + 1;
        }
        cl->argv = gWhole;
        return;
    }
    cl->argv = ftp_split_args(cl->line);
}

AwaitedAnswer awaited()
{
    if (ftp_await_user)
        return AwaitedAnswer::User;
    if (ftp_await_password)
        return AwaitedAnswer::Password;
    if (ftp_await_account)
        return AwaitedAnswer::Account;
    return AwaitedAnswer::None;
}

void askKeyboard(ftp_cmdline* cl, AwaitedAnswer kind)
{
    // The keyboard-only form reads no file, leaves a pushed-back line in place and counts no
    // command.
    if (kind == AwaitedAnswer::User)
        ftp_get_command(cl, "userid: ", 1);
    else if (kind == AwaitedAnswer::Password)
        readHiddenKeyboard(cl, "password: ");
    else
        readHiddenKeyboard(cl, "account: ");
}

}  // namespace

int ftp_doskey_present() { return dos::doskey_present() ? 1 : 0; }

const char* ftp_read_line()
{
    if (gDoskey < 0)
        gDoskey = ftp_doskey_present();
    if (gDoskey) {
        dos::DoskeyBuffer b;
        std::memset(&b, 0, sizeof b);
        b.max = kKeyboardLine;
        b.count = 0;
        if (dos::doskey_input(&b) < 0)
            return nullptr;
        if (b.truncated) {
            tooLong();
            gKeyLine[0] = '\0';
            return gKeyLine;
        }
        std::memcpy(gKeyLine, b.text, b.count);
        gKeyLine[b.count] = '\r';
        gKeyLine[b.count + 1] = '\0';
        return gKeyLine;
    }
    int n = dos::read_line(gKeyLine, kKeyboardLine);
    if (n < 0)
        return nullptr;
    if (n == kKeyboardLine - 1 && gKeyLine[n - 1] != '\n') {
        // Full: the line is longer unless its line feed (or the end) comes next.
        char next[2];
        int m = dos::read_line(next, 2);
        if (m > 0 && next[0] != '\n') {
            char rest[kKeyboardLine];
            // Reads away the rest in pieces of up to 127 characters; left unread, it would be
            // taken as the next command.
            while ((m = dos::read_line(rest, sizeof rest)) > 0 && rest[m - 1] != '\n') {
            }
            tooLong();
            gKeyLine[0] = '\0';
        }
    }
    return gKeyLine;
}

void ftp_get_command(ftp_cmdline* cl, const char* prompt, int keyboard_only)
{
    ftp_keyboard_input = gDepth == 0;
    if (ftp_keyboard_input || keyboard_only) {
        std::printf("\n%s ", prompt);
        std::fflush(stdout);
        const char* text = ftp_read_line();
        // The end of input acts as a QUIT line, which ftp_dispatch lowers to quit.
        store(cl, text ? text : "QUIT");
        size_t n = std::strlen(cl->line);
        if (n > 0 && (cl->line[n - 1] == '\n' || cl->line[n - 1] == '\r'))
            cl->line[n - 1] = '\0';
    } else {
        bool have = false;
        if (gPushedBack) {
            store(cl, gPushed);
            gPushedBack = false;
            have = true;
        } else {
            have = readFileLine(cl);
            // Reading may have closed the last file, so the flag is worked out again.
            ftp_keyboard_input = gDepth == 0;
        }
        AwaitedAnswer kind = awaited();
        if (kind != AwaitedAnswer::None) {
            if (!have) {
                // The files ended: the keyboard answers.
                askKeyboard(cl, kind);
                return;
            }
            // Copied first because askKeyboard overwrites cl->line; if the line is no answer, this
            // copy is what the next read from the command files returns.
            std::snprintf(gPushed, sizeof gPushed, "%s", cl->line);
            LoginAnswer answer = ftp_login_answer(kind, cl->line);
            if (!answer.answered) {
                gPushedBack = true;
                askKeyboard(cl, kind);
                return;
            }
            if (kind == AwaitedAnswer::Password) {
                std::memmove(cl->line, cl->line + answer.rest, std::strlen(cl->line + answer.rest) + 1);
                gWhole[0] = cl->line;
                gWhole[1] = nullptr;
                cl->argv = gWhole;
            } else {
                // Steps over the first word: from a line of two words the caller gets the second
                // as argv[0], and from a single word it gets null.
                cl->argv = ftp_split_args(cl->line) + 1;
            }
            return;
        }
        // Leaves no words, so ftp_dispatch does nothing; with gDepth now 0 the next call prompts
        // at the keyboard.
        if (!have)
            cl->line[0] = '\0';
    }
    splitLine(cl);
    if (!keyboard_only)
        ++ftp_command_count;
}

void ftp_read_hidden(ftp_cmdline* cl, const char* prompt)
{
    if (gDepth == 0)
        readHiddenKeyboard(cl, prompt);
    else
        ftp_get_command(cl, "", 0);
}

void ftp_dispatch(ftp_cmdline* cl)
{
    char** argv = cl->argv;
    if (!argv || !argv[0])
        return;
    // A shell command goes as typed: lower case names another program here.
    if (argv[0][0] == '!') {
        // The count passed is 2 however many words there are; for a lone "!" argv[1] is null.
        cmdtab[0].handler(2, argv);
        return;
    }
    // Lowers only the command word, in place; the arguments keep their case.
    for (char* p = argv[0]; *p; ++p)
        *p = (char)std::tolower((unsigned char)*p);
    const cmd_entry* row = ftp_lookup_command(argv[0]);
    // The ambiguous marker is told by its address and must be ruled out before row is used as a
    // table row.
    if (row == kAmbiguousCommand) {
        std::printf("Ambiguous command '%s'\n", argv[0]);
        return;
    }
    if (!row) {
        std::printf("Unknown command '%s'\n", argv[0]);
        return;
    }
    if (row->needs_connection && !ftp_conn.connected) {
        std::printf("Not connected to another machine.\n");
        return;
    }
    row->handler(ftp_argc(argv), argv);
}

bool ftp_push_command_file(std::FILE* file)
{
    if (gDepth >= kMaxCommandFiles)
        return false;
    // The stack now owns the file: readFileLine closes it at its end, or ftp_shell_reset does.
    // After a refusal it stays with the caller.
    gFiles[gDepth++] = file;
    ftp_keyboard_input = 0;
    return true;
}

int ftp_command_file_depth() { return gDepth; }

std::string ftp_ask_word(const char* prompt)
{
    // Replaces ftp_line and its words, so a handler must copy what it still needs from an argv
    // that lies there before asking.
    ftp_get_command(&ftp_line, prompt, 1);
    return ftp_line.argv[0] ? ftp_line.argv[0] : "";
}

int16_t ftpcmd_take(int argc, char** argv)
{
    // Tested before the name is asked for and the file opened, so the push below cannot be
    // refused.
    if (gDepth >= kMaxCommandFiles) {
        ftp_print_take_limit();
        return 0;
    }
    std::string name = argc >= 2 ? argv[1] : ftp_ask_word("command file to take: ");
    if (name.empty())
        return 0;
    // DOS opens no directory as a file; here fopen would, and read nothing from it.
    unsigned attributes = 0;
    bool directory = dos::get_file_attr(name.c_str(), &attributes) == 0 && (attributes & dos::kAttrDirectory);
    std::FILE* file = directory ? nullptr : dos::fopen(name.c_str(), "r");
    if (!file) {
        std::printf("Could not open command file %s.\n", name.c_str());
        return 0;
    }
    ftp_push_command_file(file);
    return 0;
}

void ftp_print_take_limit()
{
    std::printf("Cannot take any more command files.  ");
    std::printf("%d is the limit of nested command files.\n", kMaxCommandFiles);
}

void ftp_shell_reset()
{
    while (gDepth > 0) {
        std::fclose(gFiles[gDepth - 1]);
        gFiles[--gDepth] = nullptr;
    }
    gPushedBack = false;
    gPushed[0] = '\0';
    gDoskey = -1;
    ftp_keyboard_input = 1;
    ftp_await_user = ftp_await_password = ftp_await_account = 0;
    ftp_command_count = 0;
    ftp_line.line[0] = '\0';
    // Splitting the empty line clears the shared vector, so no stale words remain.
    ftp_line.argv = ftp_split_args(ftp_line.line);
}

}  // namespace dosftp
