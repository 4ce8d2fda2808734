// The library's one road into the resident kernel: finding it through its control
// device, the far call through its entry cell, the pending protocol with its blocking
// hook and the Ctrl-Break cancel.
#pragma once
#include "platform/veldar/Veldar.h"

#include <cstddef>
#include <cstdint>

namespace dos {
struct SwappableDataArea;
}

namespace dosnet {

typedef veldar::ControlBlock tcp_control_block;
typedef veldar::ResultBlock tcp_result_block;

constexpr uint16_t TCP_PENDING = veldar::kPending;

extern int16_t tcperrno;          // BSD code of the last failed call
extern uint32_t tcp_options;      // bit 0: a failed call returns minus the code
extern uint16_t tcp_call_flags;   // ORed into every operation code (0x4000)

typedef void (*BlockingHook)(void);

int tcp_init(void);
// Status: 0, a BSD code, 13 when the kernel cannot be reached, or TCP_PENDING after a
// second pending answer. The result word is stored through `result` when given.
uint16_t tcp_driver_call(uint16_t op, uintptr_t param, uint16_t* result);
void tcp_set_blocking_hook(BlockingHook hook);           // null: tcp_default_wait
BlockingHook tcp_swap_blocking_hook(BlockingHook hook);
int tcp_cancel(int16_t argument);
// The BIOS tick at which the pending wait now in progress began (the outermost one,
// when calls of the hook wait inside it): a hook can bound a wait by it.
uint32_t tcp_wait_began(void);
int tcp_fetch_result(volatile uint16_t* completion);
void tcp_default_wait(void);
int tcp_bind_driver(void);
void tcp_unbind_driver(void);
bool tcp_driver_ready(void);
veldar::EntryCell* tcp_query_entry(void);
uint16_t tcp_control_request(uint16_t request, void** pointer);
uint16_t tcp_device_request(tcp_control_block* block);
dos::SwappableDataArea* tcp_get_sda(void);
void tcp_set_options(uint32_t bits, uint32_t mask);
uintptr_t linear_addr(const volatile void* pointer, size_t length);
void linear_release(const volatile void* pointer, uintptr_t linear, size_t length);
int ctldev_open(const char* name);
int ctldev_ioctl_read(int handle, void* buffer, int length);
int ctldev_close(int handle);
int dev_open_shared(const char* name);
int dev_close(int handle);

// The failure convention: tcperrno := code; -1, or -code in negative-errno mode.
int tcp_failure(int code);

}  // namespace dosnet
