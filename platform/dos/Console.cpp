// The keyboard queue, line input, raw mode and console output of the DOS stand-in.
#include "Console.h"

#include "DosInternal.h"
#include "Signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace dos {

namespace {

// Brings stdin into one queue of 16-bit keys and writes output straight to descriptor 1. The
// blocking readers call start, take in the breaks the signal handler counted, run poll_signals,
// empty the queue and call fill for more. kbd_peek and kbd_read deliver kKeyBreak as a key, while
// the line readers drop it. Raw mode changes a copy of the terminal settings in saved, which are
// put back on leaving it or at exit.
struct ConsoleState {
    bool started = false;
    bool tty = false;
    // Once set, fill reads no more until console_reset clears it.
    bool eof = false;
    bool raw = false;
    bool haveSaved = false;
    bool exitHook = false;
    struct termios saved;
    std::deque<uint16_t> keys;
};

ConsoleState gConsole;
// The signal handler only raises this count; touching the queue from there could catch it halfway
// through a change.
volatile sig_atomic_t gPendingBreaks = 0;
volatile sig_atomic_t gRawActive = 0;
volatile uint8_t gBreakFlag = 0;

void start()
{
    if (gConsole.started)
        return;
    gConsole.started = true;
    startup();
    gConsole.tty = isatty(0) == 1;
    if (gConsole.tty && tcgetattr(0, &gConsole.saved) == 0)
        gConsole.haveSaved = true;
}

// Ctrl-Break keys noted by the signal handler join the queue in order of arrival.
void takeBreaks(bool keep)
{
    while (gPendingBreaks > 0) {
        gPendingBreaks = gPendingBreaks - 1;
        if (keep)
            gConsole.keys.push_back(kKeyBreak);
    }
}

void pushBytes(const unsigned char* bytes, ssize_t n)
{
    // The bytes are unsigned, so 0xE9 is queued as 233 and not as a sign-extended value.
    for (ssize_t i = 0; i < n; ++i)
        gConsole.keys.push_back(bytes[i] == 0 ? kKeyCtrlAt : bytes[i]);
}

// One read from stdin. 1 when bytes came, 0 at the end of input, -1 when interrupted
// or (wait false) when nothing is there.
int fill(bool wait)
{
    if (gConsole.eof)
        return 0;
    if (!wait) {
        struct pollfd p = {0, POLLIN, 0};
        // A timeout of 0 looks without waiting. A closed pipe also counts as ready, so the read
        // below can find the end.
        if (poll(&p, 1, 0) <= 0)
            return -1;
    }
    unsigned char bytes[512];
    ssize_t n = ::read(0, bytes, sizeof bytes);
    if (n > 0) {
        pushBytes(bytes, n);
        return 1;
    }
    // A signal cut the read short. Waiting callers loop, so breaks and signals are dealt with
    // before the next read.
    if (n < 0 && errno == EINTR)
        return -1;
    gConsole.eof = true;   // end of input, or stdin closed
    return 0;
}

void atExit() { internal::restore_terminal(); }

// A whole line, without its line feed; false at the end of input with nothing read.
bool takeLine(std::string& line, bool& hadNewline)
{
    line.clear();
    hadNewline = false;
    bool any = false;
    for (;;) {
        takeBreaks(false);
        poll_signals();
        while (!gConsole.keys.empty()) {
            uint16_t key = gConsole.keys.front();
            gConsole.keys.pop_front();
            if (key == kKeyBreak)
                continue;
            any = true;
            char c = (char)(key & 0xFF);
            if (c == '\n') {
                hadNewline = true;
                return true;
            }
            line.push_back(c);
        }
        // A last line without a line feed still counts: "abc" and then the end gives true with
        // hadNewline false.
        if (fill(true) == 0)
            return any;
    }
}

}  // namespace

void internal::note_break()
{
    gBreakFlag = (uint8_t)(gBreakFlag | 0x80);
    gPendingBreaks = gPendingBreaks + 1;
}

void internal::restore_terminal()
{
    // Acts only while raw settings are in force, so the exit hook does nothing after raw mode was
    // left normally.
    if (gRawActive && gConsole.haveSaved) {
        tcsetattr(0, TCSANOW, &gConsole.saved);
        gRawActive = 0;
    }
}

bool kbd_peek(uint16_t* key)
{
    start();
    takeBreaks(true);
    if (gConsole.keys.empty())
        fill(false);
    if (gConsole.keys.empty())
        return false;
    // The key stays queued for the next read; a null pointer just asks whether one is waiting.
    if (key)
        *key = gConsole.keys.front();
    return true;
}

int kbd_read()
{
    start();
    for (;;) {
        takeBreaks(true);
        poll_signals();
        if (!gConsole.keys.empty()) {
            uint16_t key = gConsole.keys.front();
            gConsole.keys.pop_front();
            return key;
        }
        // Keys lie between 0 and 65535, so -1 can only mean the end of input.
        if (fill(true) == 0)
            return -1;
    }
}

volatile uint8_t& bios_break_flag() { return gBreakFlag; }

uint8_t bios_keyboard_flags() { return 0x10; }

bool doskey_present()
{
    start();
    struct termios now;
    // Asks the terminal itself, so the answer is false in raw mode, whoever switched it on.
    return gConsole.tty && tcgetattr(0, &now) == 0 && (now.c_lflag & ICANON);
}

int doskey_input(DoskeyBuffer* buffer)
{
    start();
    if (!buffer)
        return -1;
    std::string line;
    bool newline;
    if (!takeLine(line, newline))
        return -1;
    // One place is kept for the carriage return: max 80 leaves room for 79 characters. The rest of
    // a longer line is lost, and count leaves the carriage return out.
    size_t room = buffer->max > 0 ? (size_t)(buffer->max - 1) : 0;
    if (room > sizeof buffer->text - 1)
        room = sizeof buffer->text - 1;
    buffer->truncated = line.size() > room;
    if (line.size() > room)
        line.resize(room);
    std::memcpy(buffer->text, line.data(), line.size());
    buffer->text[line.size()] = '\r';
    buffer->count = (uint8_t)line.size();
    return 0;
}

int read_line(char* buffer, int size)
{
    start();
    if (!buffer || size < 1)
        return -1;
    int n = 0;
    bool any = false;
    // Breaks queued before the read belong to no line.
    for (auto it = gConsole.keys.begin(); it != gConsole.keys.end();)
        it = *it == kKeyBreak ? gConsole.keys.erase(it) : it + 1;
    for (;;) {
        takeBreaks(false);
        poll_signals();
        // Stops with one byte left for the terminator, and what does not fit stays queued. With
        // size 4, "hello\n" comes back as "hel" and then "lo\n".
        while (n < size - 1 && !gConsole.keys.empty()) {
            uint16_t key = gConsole.keys.front();
            gConsole.keys.pop_front();
            if (key == kKeyBreak)
                continue;
            any = true;
            buffer[n++] = (char)(key & 0xFF);
            if (buffer[n - 1] == '\n') {
                buffer[n] = '\0';
                return n;
            }
        }
        if (n >= size - 1)
            break;
        if (fill(true) == 0)
            break;
    }
    buffer[n] = '\0';
    // -1 means that no byte was stored: the input ended first, or size was 1.
    return any ? n : -1;
}

void console_raw(bool on)
{
    start();
    // Without a terminal on stdin the request is ignored and console_is_raw keeps its value.
    if (!gConsole.tty || !gConsole.haveSaved || on == gConsole.raw)
        return;
    if (on) {
        if (!gConsole.exitHook) {
            gConsole.exitHook = true;
            std::atexit(atExit);
        }
        struct termios raw = gConsole.saved;
        // ISIG is left alone, so an interrupt key the terminal honoured before still raises its
        // signal.
        raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        // Set before the change, so that an exit in between still restores the terminal.
        gRawActive = 1;
        tcsetattr(0, TCSANOW, &raw);
    } else {
        internal::restore_terminal();
    }
    gConsole.raw = on;
}

bool console_is_raw() { return gConsole.raw; }

void console_write(const char* text, size_t length)
{
    // Text still held by stdio goes out first, or it would appear after this text.
    std::fflush(stdout);
    while (length > 0) {
        ssize_t n = ::write(1, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= (size_t)n;
    }
}

void console_write(const char* text)
{
    if (text)
        console_write(text, std::strlen(text));
}

void tty_write_char(char c) { console_write(&c, 1); }

int console_wait_fd()
{
    start();
    takeBreaks(true);
    // -1 tells the caller not to wait, because keys are queued or the input has ended; 0 is
    // stdin's descriptor.
    return gConsole.keys.empty() && !gConsole.eof ? 0 : -1;
}

void console_reset()
{
    start();
    gConsole.keys.clear();
    gConsole.eof = false;
    gPendingBreaks = 0;
    gBreakFlag = 0;
    // Asked again in case stdin has been redirected; the saved settings and the raw mode stay as
    // they are.
    gConsole.tty = isatty(0) == 1;
}

}  // namespace dos
