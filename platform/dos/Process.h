// The DOS process services of the stand-in: the PSP, the swappable data area, the
// Windows DOS-box critical section, the DOS version and the command interpreter.
#pragma once
#include <cstdint>

namespace dos {

// The current PSP segment: the low 16 bits of the process id.
uint16_t current_psp();

// INT 21h AX=5D06h. The word at byte 16 is the current PSP; it is kept up to date.
struct SwappableDataArea {
    uint8_t head[16];
    uint16_t psp;
};
SwappableDataArea* get_sda();

// INT 2Fh AX=1681h/1682h: counted, with no other effect.
void enter_critical();
void leave_critical();
int critical_depth();

// INT 21h 30h: major version in the low byte, minor in the high byte (6.22).
uint16_t dos_version();

// "command.com": $SHELL, else /bin/sh.
const char* command_interpreter();

// Runs a command through /bin/sh, or the command interpreter itself for "command.com"
// (any case) or a null command; the console leaves raw mode for the length of it.
// The command's exit status, or -1.
int system(const char* command);

}  // namespace dos
