// The VELDAR stand-in's face to DOS: the character devices KELPIX$ (control: hands
// out the entry cell) and socket$ (placeholder handles for sockets), and the entry.
#include "Kernel.h"
#include "Veldar.h"

#include "platform/dos/Files.h"
#include "platform/dos/Signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace veldar {

namespace {

uint16_t entry(uint16_t op, uint16_t psp, uint16_t zero, uintptr_t param, uintptr_t result)
{
    return kernel().call(op, psp, zero, param, result);
}

EntryCell gCell = {entry};

int openPlaceholder()
{
    int h = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (h >= kMaxHandles) {
        ::close(h);   // beyond what an fd_set can name: no handle
        errno = EMFILE;
        return -1;
    }
    return h;
}

int controlRead(int handle, void* buffer, unsigned length)
{
    (void)handle;
    if (!buffer || length < sizeof(ControlBlock)) {
        errno = EINVAL;
        return -1;
    }
    ControlBlock block;
    std::memcpy(&block, buffer, sizeof block);
    if (block.request == 2) {
        block.status = 0;
        block.cell = &gCell;
    } else {
        block.status = 1;
        block.cell = nullptr;
    }
    std::memcpy(buffer, &block, sizeof block);
    return (int)sizeof block;
}

const dos::Device kControl = {kControlDevice, openPlaceholder, controlRead, 0x80C0};
const dos::Device kSockets = {kSocketDevice, openPlaceholder, nullptr, 0x80C0};

bool gAttached = false;

}  // namespace

EntryCell* entry_cell() { return &gCell; }

void attach()
{
    if (gAttached)
        return;
    gAttached = true;
    dos::startup();
    dos::signal(SIGPIPE, SIG_IGN);   // a send on a closed connection fails with 32
    dos::register_device(&kSockets);
    const char* off = std::getenv("TARNWELL_VELDAR_OFF");
    if (!off || !*off)
        dos::register_device(&kControl);
}

void set_kernel_loaded(bool loaded)
{
    attach();
    if (loaded)
        dos::register_device(&kControl);
    else
        dos::unregister_device(kControlDevice);
}

void idle() { kernel().idle(); }

}  // namespace veldar
