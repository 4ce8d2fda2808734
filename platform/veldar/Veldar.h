// The kernel interface of the VELDAR stand-in: the entry cell and its calling
// convention, the control, result and parameter blocks, the operation codes and the
// pending protocol. The blocks keep the kernel's field order and widths; a linear
// address ("lin") or far pointer is pointer-sized here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace veldar {

// The kernel's entry: (operation | flags, PSP, zero word, parameter block's linear
// address, result block's linear address) -> status.
typedef uint16_t (*KernelEntry)(uint16_t op, uint16_t psp, uint16_t zero, uintptr_t param,
                                uintptr_t result);

struct EntryCell {
    KernelEntry entry;
};

constexpr uint16_t kPending = 10035;
constexpr uint16_t kCallFlags = 0x4000;

enum Op : uint16_t {
    OpSocket = 0, OpBind = 1, OpListen = 2, OpAccept = 3, OpConnect = 5, Op6 = 6,
    OpSendTo = 7, Op8 = 8, OpRecvFrom = 13, Op14 = 14, OpShutdown = 18, OpSetSockOpt = 19,
    OpGetSockOpt = 20, OpGetSockName = 22, OpGetPeerName = 24, OpIoctl = 33, OpSelect = 34,
    OpReadv = 35, OpWritev = 36, OpInit = 38, OpFetch = 39, OpNotify = 40, OpCancel = 45,
    Op46 = 46,
};

// The control device's answer to an IOCTL read (request 2: the entry cell).
struct ControlBlock {
    uint16_t size;      // 2
    uint16_t status;    // 0 done
    uint16_t request;   // 2
    EntryCell* cell;
};

struct ResultBlock {
    uint16_t size;                     // sizeof(ResultBlock), set by the caller
    uint16_t result;                   // result word
    volatile uint16_t* completion;     // pending: non-zero until the operation completes
};

// Parameter blocks, one per operation.
struct SocketBlock { uint16_t domain, type, protocol, handle; };
struct AddressBlock { uint16_t s; uintptr_t address; uint16_t length; };          // bind, connect
struct ListenBlock { uint16_t s, backlog; };
struct AcceptBlock { uint16_t s; uintptr_t address; uintptr_t length; uint16_t handle; };
struct SendToBlock {
    uint16_t s; uintptr_t buffer; uint16_t length, flags; uintptr_t address; uint16_t address_length;
};
struct RecvFromBlock {
    uint16_t s; uintptr_t buffer; uint16_t length, flags; uintptr_t address; uintptr_t address_length;
};
struct ShutdownBlock { uint16_t s, how; };
struct SetSockOptBlock { uint16_t s, level, option; uintptr_t value; uint16_t length; };
struct GetSockOptBlock { uint16_t s, level, option; uintptr_t value; uintptr_t length; };
struct NameBlock { uint16_t s; uintptr_t address; uintptr_t length; };            // getsockname, getpeername
struct IoctlBlock { uint16_t s; uint32_t request; uintptr_t argument; };
struct SelectBlock { uint16_t count; uintptr_t read, write, except, timeout; };
struct VectorBlock { uint16_t s; uintptr_t vector; uint16_t count; };             // readv, writev
struct InitBlock { uint32_t options; uint8_t zero[4]; uintptr_t error; };
struct FetchBlock { volatile uint16_t* completion; };
struct NotifyBlock { uint16_t s, word; void* callback; void* context; };
struct CancelBlock { uint16_t argument; };
struct Op6Block { uint16_t s, word1, word2; uintptr_t value; };
struct BufferBlock { uint16_t s; uintptr_t buffer; uint16_t length, flags; };      // ops 8, 14

// The size of an operation's parameter block (0: none, or an unknown operation).
size_t block_size(uint16_t op);

// The caller's layouts of the data the blocks point to: sockaddr_in (16 bytes: length,
// family, port and address in network order, 8 zero bytes), fd_set (32 bytes, a bit
// per descriptor 0..255), timeval (32-bit seconds and microseconds), iovec.
constexpr size_t kSockAddrSize = 16;
constexpr size_t kFdSetSize = 32;
constexpr int kMaxHandles = 256;
struct TimeVal { int32_t tv_sec, tv_usec; };
struct IoVec { void* iov_base; uint16_t iov_len; };

// The character devices. Kernel calls come only through the entry cell.
constexpr const char* kControlDevice = "KELPIX$";
constexpr const char* kSocketDevice = "socket$";

// Registers the two devices with the DOS stand-in (once). With TARNWELL_VELDAR_OFF set
// in the environment KELPIX$ is not there: the kernel is not loaded.
void attach();

// Loads or unloads the kernel at run time (tests): KELPIX$ is there or not.
void set_kernel_loaded(bool loaded);

// The entry cell that KELPIX$ hands out.
EntryCell* entry_cell();

// One pass of the kernel's interrupt-time work, at most 10 ms: completes pending
// operations whose descriptors became ready. Called by a wait loop before its hook.
void idle();

}  // namespace veldar
