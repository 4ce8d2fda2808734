// Kernel binding and the kernel call, with the pending wait and its blocking hook.
#include "Kernel.h"

#include "platform/dos/Console.h"
#include "platform/dos/DosClock.h"
#include "platform/dos/Files.h"
#include "platform/dos/Process.h"
#include "platform/dos/Signals.h"

namespace dosnet {

int16_t tcperrno = 0;
uint32_t tcp_options = 0;
uint16_t tcp_call_flags = veldar::kCallFlags;

namespace {

uint16_t gBound = 0;
veldar::EntryCell* gCell = nullptr;
dos::SwappableDataArea* gSda = nullptr;
BlockingHook gHook = nullptr;
bool gTickRecorded = false;
uint32_t gLastTick = 0;
int gWaiting = 0;   // pending waits in progress (a hook's own calls wait inside the outer one)
uint32_t gWaitBegan = 0;
constexpr int kMaxWaitDepth = 8;

struct WaitDepth {
    WaitDepth() { ++gWaiting; }
    ~WaitDepth() { --gWaiting; }
};

// Steps 3 to 5 of a call: the far call inside the critical section.
uint16_t issue(uint16_t op, uintptr_t param, tcp_result_block* result)
{
    result->size = sizeof *result;
    result->result = 0;
    result->completion = nullptr;
    dos::enter_critical();
    uint16_t status = gCell->entry((uint16_t)(op | tcp_call_flags), gSda->psp, 0, param,
                                   linear_addr(result, sizeof *result));
    dos::leave_critical();
    return status;
}

// INT 16h 11h with an enhanced keyboard (0040:0096 bit 4), else 01h; the stand-in
// answers both from the same queue.
bool keyWaiting(uint16_t* key) { return dos::kbd_peek(key); }

}  // namespace

int tcp_failure(int code)
{
    tcperrno = (int16_t)code;
    return (tcp_options & 1) ? -code : -1;
}

uintptr_t linear_addr(const volatile void* pointer, size_t length)
{
    (void)length;
    return reinterpret_cast<uintptr_t>(pointer);
}

void linear_release(const volatile void* pointer, uintptr_t linear, size_t length)
{
    (void)pointer;
    (void)linear;
    (void)length;
}

int ctldev_open(const char* name)
{
    veldar::attach();
    return dos::open(name, 2);
}

int ctldev_ioctl_read(int handle, void* buffer, int length)
{
    return dos::ioctl_read(handle, buffer, (unsigned)length) < 0 ? -1 : 0;
}

int ctldev_close(int handle) { return dos::close(handle) < 0 ? -1 : 0; }

int dev_open_shared(const char* name)
{
    veldar::attach();
    return dos::open(name, 0x42);
}

int dev_close(int handle)
{
    if (handle == -1)
        return -1;
    return dos::close(handle) < 0 ? -1 : 0;
}

uint16_t tcp_device_request(tcp_control_block* block)
{
    int h = ctldev_open(veldar::kControlDevice);
    if (h < 0) {
        block->status = 8;
        return 8;
    }
    if (ctldev_ioctl_read(h, block, (int)sizeof *block) < 0)
        block->status = 8;
    ctldev_close(h);
    return block->status;
}

uint16_t tcp_control_request(uint16_t request, void** pointer)
{
    tcp_control_block block;
    block.size = 2;
    block.status = 0;
    block.request = request;
    block.cell = nullptr;
    uint16_t status = tcp_device_request(&block);
    if (pointer)
        *pointer = status == 0 ? block.cell : nullptr;
    return status;
}

veldar::EntryCell* tcp_query_entry(void)
{
    void* cell = nullptr;
    return tcp_control_request(2, &cell) == 0 ? static_cast<veldar::EntryCell*>(cell) : nullptr;
}

dos::SwappableDataArea* tcp_get_sda(void) { return dos::get_sda(); }

int tcp_bind_driver(void)
{
    gBound = 1;
    if (!gSda)
        gSda = tcp_get_sda();
    if (!gCell)
        gCell = tcp_query_entry();
    if (!gSda || !gCell) {
        gBound = 0;
        return -1;
    }
    return 0;
}

void tcp_unbind_driver(void)
{
    gCell = nullptr;
    gBound = 0;
}

bool tcp_driver_ready(void) { return gBound && gCell && gCell->entry; }

void tcp_set_blocking_hook(BlockingHook hook) { gHook = hook; }

BlockingHook tcp_swap_blocking_hook(BlockingHook hook)
{
    BlockingHook previous = gHook;
    gHook = hook;
    return previous;
}

void tcp_set_options(uint32_t bits, uint32_t mask) { tcp_options = (tcp_options & mask) | bits; }

uint16_t tcp_driver_call(uint16_t op, uintptr_t param, uint16_t* result)
{
    dos::poll_signals();   // DOS ran INT 23h on its calls
    tcp_result_block block;
    block.size = sizeof block;
    block.result = 0;
    block.completion = nullptr;
    if (!gBound && tcp_bind_driver() != 0)
        return 13;
    if (!tcp_driver_ready())
        return 13;
    uint16_t status = issue(op, param, &block);
    if (result)
        *result = block.result;
    if (status != TCP_PENDING || !block.completion)
        return status;
    // Calls from inside the hook (ping's tasks run there) wait in turn, with the hook;
    // only a hook that keeps starting new waits inside itself is stopped, with "would
    // block", before the stack runs out.
    if (gWaiting >= kMaxWaitDepth)
        return 35;

    volatile uint16_t* completion = block.completion;
    if (gWaiting == 0)
        gWaitBegan = dos::bios_ticks();
    {
        WaitDepth depth;
        try {
            while (*completion) {
                veldar::idle();   // the kernel's interrupt-time work
                dos::poll_signals();
                if (gHook)
                    gHook();
                else
                    tcp_default_wait();
            }
        } catch (...) {
            // A signal handler left the wait: the operation ends as a cancelled one
            // would, so that nothing of it stays in the kernel.
            if (*completion)
                tcp_cancel(-1);
            if (tcp_fetch_result(completion) >= 0 && op != veldar::OpSendTo)
                issue(op, param, &block);
            throw;
        }
    }
    int fetched = tcp_fetch_result(completion);
    if (fetched < 0)
        return (uint16_t)-fetched;
    if (op == veldar::OpSendTo)
        return (uint16_t)fetched;
    status = issue(op, param, &block);
    if (result)
        *result = block.result;
    return status;
}

uint32_t tcp_wait_began(void) { return gWaitBegan; }

int tcp_cancel(int16_t argument)
{
    veldar::CancelBlock block = {(uint16_t)argument};
    uint16_t result = 0;
    uintptr_t lin = linear_addr(&block, sizeof block);
    uint16_t status = tcp_driver_call(veldar::OpCancel, lin, &result);
    linear_release(&block, lin, sizeof block);
    return status ? tcp_failure(status) : result;
}

int tcp_fetch_result(volatile uint16_t* completion)
{
    veldar::FetchBlock block = {completion};   // the far pointer as it is, not linear
    uint16_t result = 0;
    uintptr_t lin = linear_addr(&block, sizeof block);
    uint16_t status = tcp_driver_call(veldar::OpFetch, lin, &result);
    linear_release(&block, lin, sizeof block);
    return status ? -(int)status : (int)result;
}

void tcp_default_wait(void)
{
    uint16_t key = 0xFFFF;
    uint32_t now = dos::bios_ticks();
    if (!gTickRecorded || now != gLastTick) {
        if (keyWaiting(&key) && key == dos::kKeyBreak)
            tcp_cancel(-1);
        gLastTick = now;
        gTickRecorded = true;
        return;
    }
    volatile uint8_t& flag = dos::bios_break_flag();
    if (flag & 0x80) {
        if (keyWaiting(&key) && key == dos::kKeyBreak) {
            tcp_cancel(-1);
            return;
        }
        flag = (uint8_t)(flag & ~0x80);
    }
}

int tcp_init(void)
{
    veldar::InitBlock block;
    block.options = tcp_options | 4;
    for (uint8_t& b : block.zero)
        b = 0;
    block.error = linear_addr(&tcperrno, sizeof tcperrno);
    uint16_t result = 0;
    uintptr_t lin = linear_addr(&block, sizeof block);
    uint16_t status = tcp_driver_call(veldar::OpInit, lin, &result);
    linear_release(&block, lin, sizeof block);
    return status ? tcp_failure(status) : 0;
}

}  // namespace dosnet
