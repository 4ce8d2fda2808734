// Puts the console into raw mode and reports what the terminal then does; then ends
// normally ("raw") or by a fatal signal ("term"). console_tmux.py runs it in a pane.
#include "platform/dos/Console.h"
#include "platform/dos/Process.h"
#include "platform/dos/Signals.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "raw";
    dos::console_raw(true);
    struct termios t;
    tcgetattr(0, &t);
    std::printf("raw=%s echo=%s isig=%s\n", (t.c_lflag & ICANON) ? "no" : "yes", (t.c_lflag & ECHO) ? "on" : "off",
                (t.c_lflag & ISIG) ? "on" : "off");
    std::fflush(stdout);
    if (std::strcmp(mode, "term") == 0)
        kill(getpid(), SIGTERM);
    if (std::strcmp(mode, "shell") == 0) {
        // Around the command interpreter the terminal is as it was.
        dos::system("stty -g > shell.stty");
        tcgetattr(0, &t);
        std::printf("after-shell raw=%s\n", (t.c_lflag & ICANON) ? "no" : "yes");
    }
    return 0;
}
