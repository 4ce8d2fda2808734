// The blocking hook, the teletype output and the command loop's interrupt.
#include "BlockingHook.h"

#include "Program.h"
#include "Settings.h"
#include "Transfer.h"

#include "dos/netlib/Kernel.h"
#include "platform/dos/Console.h"
#include "platform/dos/DosClock.h"

#include <cstdint>

namespace dosftp {

int ftp_break_seen = 0;
int ftp_wait_expired = 0;

namespace {
uint32_t gLastPoll = 0;
bool gTimerRunning = false;
uint32_t gBreakTimer = 0;
constexpr uint32_t kTicksPerSecond = 18;
constexpr uint32_t kHungTicks = 540;
}  // namespace

void ftp_hook_reset()
{
    ftp_wait_expired = 0;
    gLastPoll = dos::bios_ticks();
    gTimerRunning = false;
    gBreakTimer = 0;
    ftp_break_seen = 0;
}

void ftp_tty_print(const char* text)
{
    for (const char* p = text; p && *p; ++p)
        dos::tty_write_char(*p);
}

void ftp_intr(int sig)
{
    (void)sig;
    throw FtpInterrupt{};
}

void ftp_blocking_hook()
{
    uint32_t now = dos::bios_ticks();
    // A server that sends nothing must not hold a command (or a command file) for ever.
    if (now - dosnet::tcp_wait_began() > dos::ms_to_ticks(kSilentSeconds * 1000)) {
        ftp_wait_expired = 1;
        dosnet::tcp_cancel(-1);
        return;
    }
    if (ftp_settings.pollrate < 0)
        return;
    if (now - gLastPoll <= kTicksPerSecond * (uint32_t)ftp_settings.pollrate)
        return;
    gLastPoll = now;

    // Ctrl-Break leaves key 0 in the keyboard buffer; the peek leaves it there.
    uint16_t key = 0xFFFF;
    if (!dos::kbd_peek(&key) || key != dos::kKeyBreak) {
        gTimerRunning = false;
        return;
    }
    ftp_break_seen = 1;
    ftp_abort_flag = 1;

    if (!ftp_transfer_flag) {
        gTimerRunning = false;
        dosnet::tcp_cancel(-1);
        return;
    }
    // A transfer: give the server time to answer the abort before giving up.
    if (!gTimerRunning) {
        gTimerRunning = true;
        gBreakTimer = now;
        ftp_tty_print("User break detected - waiting for server to respond");
        return;
    }
    uint32_t waited = now - gBreakTimer;
    if (waited % kTicksPerSecond == 0)
        ftp_tty_print(".");
    if (waited > kHungTicks) {
        gTimerRunning = false;
        dosnet::tcp_cancel(-1);
        ftp_tty_print("\r\nConnection appears to be hung\r\n");
        ftp_tty_print("Terminating ftp\r\n");
        ftp_exit(16);
    }
}

}  // namespace dosftp
