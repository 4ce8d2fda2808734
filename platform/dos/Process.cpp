// PSP, swappable data area, critical sections and the command interpreter.
#include "Process.h"

#include "Console.h"
#include "Signals.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dos {

namespace {
SwappableDataArea gSda;
int gCritical = 0;
}

uint16_t current_psp() { return (uint16_t)(getpid() & 0xFFFF); }

SwappableDataArea* get_sda()
{
    // Refreshed at each call, so a child made by fork gets its own id here; a pointer kept from
    // earlier shows the last value stored.
    gSda.psp = current_psp();
    return &gSda;
}

void enter_critical() { ++gCritical; }

void leave_critical()
{
    if (gCritical > 0)
        --gCritical;
}

int critical_depth() { return gCritical; }

uint16_t dos_version() { return 0x1606; }

const char* command_interpreter()
{
    const char* shell = std::getenv("SHELL");
    return shell && *shell ? shell : "/bin/sh";
}

int system(const char* command)
{
    startup();
    bool raw = console_is_raw();
    if (raw)
        console_raw(false);
    // Before the fork, so that buffered output precedes the command's and the child holds no copy
    // to write again.
    std::fflush(nullptr);
    int status;
    if (!command || strcasecmp(command, "command.com") == 0) {
        pid_t child = fork();
        if (child == 0) {
            const char* shell = command_interpreter();
            execl(shell, shell, (char*)nullptr);
            // _exit skips the exit handlers and stdio flushing inherited from the parent.
            _exit(127);
        }
        // Stays -1 when fork fails.
        status = -1;
        if (child > 0) {
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
    } else {
        status = std::system(command);
    }
    if (raw)
        console_raw(true);
    if (status == -1)
        return -1;
    // A command killed by a signal gives 128 plus its number, as shells do: SIGTERM (15) gives
    // 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace dos
