// The BIOS keyboard, DOSKEY and teletype services of the DOS stand-in, over the
// terminal. One queue of key words holds what stdin gave: key peeks, key reads and
// line reads all take from it, whether stdin is a terminal, a pipe or a file.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dos {

// Key words as the BIOS gives them: the character in the low byte. Ctrl-Break leaves
// 0; a NUL typed or piped is Ctrl-@ (0x0300), so it is never taken for Ctrl-Break.
constexpr uint16_t kKeyBreak = 0x0000;
constexpr uint16_t kKeyCtrlAt = 0x0300;

// INT 16h functions 11h/01h: whether a key waits; it stays in the queue. Never blocks.
bool kbd_peek(uint16_t* key);
// INT 16h functions 10h/00h: waits for a key and takes it; -1 at the end of input.
// A call point for signals.
int kbd_read();

// The BIOS break flag byte (0040:0071): Ctrl-Break sets bit 7.
volatile uint8_t& bios_break_flag();
// The BIOS keyboard flags byte (0040:0096): bit 4 is set, an enhanced keyboard.
uint8_t bios_keyboard_flags();

// DOSKEY is present when stdin is a terminal in canonical mode.
bool doskey_present();

// The DOSKEY input buffer (INT 2Fh AX=4810h). `truncated` is the stand-in's own
// addition: set when the line was longer than max - 1 characters (the rest is gone).
struct DoskeyBuffer {
    uint8_t max;          // set by the caller, at most 128
    uint8_t count;        // characters before the CR
    char text[128];       // the line, ended by CR
    uint8_t truncated;
};
// Reads one line into the buffer; 0, or -1 at the end of input. A call point.
int doskey_input(DoskeyBuffer* buffer);

// A line from stdin as fgets gives it: at most size - 1 characters, ended by the
// line feed when it fits (the rest of a longer line stays for the next read), and a
// NUL. The length stored, or -1 at the end of input with nothing read. Queued
// Ctrl-Break keys are dropped. A call point.
int read_line(char* buffer, int size);

// Raw mode (no echo, no line editing, signals kept) while on. It is put back at exit,
// on fatal signals and around the command interpreter. Nothing when stdin is not a
// terminal.
void console_raw(bool on);
bool console_is_raw();

// INT 10h AH=0Eh and console output: straight to fd 1, after what stdout holds.
void tty_write_char(char c);
void console_write(const char* text, size_t length);
void console_write(const char* text);

// The descriptor to poll for the next key (0), or -1 when a key already waits or
// stdin has ended: a wait that includes it wakes for a key and never spins.
int console_wait_fd();

// Tests: forget the queue and look at stdin afresh (after replacing fd 0).
void console_reset();

}  // namespace dos
