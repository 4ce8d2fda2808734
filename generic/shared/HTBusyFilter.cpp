// What the busy pump lets through: the Stop window, system keys and window-switching
// commands, painting, timers and other non-input messages. Keyboard and mouse input,
// the wheel and the extra buttons included, could start another load and is dropped.
#include "HTBusyFilter.h"

namespace {

// Win32 message numbers; this file stays free of <windows.h>.
const unsigned kKeyDown = 0x0100;
const unsigned kSysKeyDown = 0x0104;
const unsigned kSysKeyUp = 0x0105;
const unsigned kSysCommand = 0x0112;
const unsigned kRightButtonDown = 0x0204;
const uintptr_t kEscape = 0x1B;

const uintptr_t kSysCommandMask = 0xFFF0;   // the low four bits are the system's own
const uintptr_t kPassingCommands[] = {
    0xF040,   // SC_NEXTWINDOW
    0xF050,   // SC_PREVWINDOW
    0xF130,   // SC_TASKLIST
    0xF150,   // SC_HOTKEY
};

struct Range {
    unsigned first, last;
};
const Range kDropped[] = {
    {0x0100, 0x0109},   // keyboard, WM_UNICHAR included
    {0x0200, 0x020E},   // client-area mouse, the wheels and the extra buttons included
    {0x00A0, 0x00AD},   // non-client mouse, the extra buttons included
    {0x0380, 0x038F},   // pen input
};

}  // namespace

BusyVerdict Busy_ClassifyMessage(unsigned message, uintptr_t wParam, int forStopWindow,
                                 int frameAbortable) {
    if (forStopWindow) return BUSY_DISPATCH;
    if (frameAbortable &&
        (message == kRightButtonDown || (message == kKeyDown && wParam == kEscape)))
        return BUSY_ABORT;
    if (message == kSysKeyDown || message == kSysKeyUp) return BUSY_DISPATCH;
    if (message == kSysCommand) {
        for (uintptr_t command : kPassingCommands)
            if ((wParam & kSysCommandMask) == command) return BUSY_DISPATCH;
        return BUSY_DROP;
    }
    for (const Range& range : kDropped)
        if (message >= range.first && message <= range.last) return BUSY_DROP;
    return BUSY_DISPATCH;
}
