// The kernel's blocks keep their field order and widths; linear addresses and far
// pointers are pointer-sized. Each layout is pinned here.
#include "platform/veldar/Veldar.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Holds the memory layout of the kernel's request blocks fixed, so that a changed field type,
// order or packing fails under the field's own name. One table, filled by a macro, puts the offset
// and size the compiler chose beside the ones required, and a loop compares them. A second table
// ties operation numbers to the size of the block each takes, with 0 where there is none. The
// expected numbers in both tables assume 8-byte pointers.
constexpr size_t P = sizeof(void*);   // a linear address or far pointer

struct Field {
    // Type and member joined by a dot, printed when a comparison fails.
    const char* name;
    // What the compiler laid out in this build.
    size_t offset, size;
    // What the layout has to be.
    size_t wantOffset, wantSize;
};

// Only the last two arguments are written by hand; the rest comes from the struct itself. T is
// given without its namespace, so the text reads "ControlBlock.status" while offsetof still sees
// veldar::ControlBlock.
#define FIELD(T, m, off, sz) {#T "." #m, offsetof(veldar::T, m), sizeof(veldar::T::m), off, sz}

TEST(VeldarBlocks, FieldsKeepTheirOrderAndWidths)
{
    // With 4-byte pointers the literal offsets below would be wrong, so such a build stops here
    // instead of failing field by field.
    static_assert(P == 8, "the host build is 64-bit");
    // Gaps are alignment: the three 2-byte fields of ControlBlock end at 6 and its pointer moves
    // up to 8. The length at offset 16 is 2 bytes wide in AddressBlock but pointer-sized in
    // AcceptBlock and NameBlock, although the fields before it sit alike.
    const Field fields[] = {
        FIELD(ControlBlock, size, 0, 2), FIELD(ControlBlock, status, 2, 2), FIELD(ControlBlock, request, 4, 2),
        FIELD(ControlBlock, cell, 8, P),
        FIELD(ResultBlock, size, 0, 2), FIELD(ResultBlock, result, 2, 2), FIELD(ResultBlock, completion, 8, P),
        FIELD(SocketBlock, domain, 0, 2), FIELD(SocketBlock, type, 2, 2), FIELD(SocketBlock, protocol, 4, 2),
        FIELD(SocketBlock, handle, 6, 2),
        FIELD(AddressBlock, s, 0, 2), FIELD(AddressBlock, address, 8, P), FIELD(AddressBlock, length, 16, 2),
        FIELD(ListenBlock, s, 0, 2), FIELD(ListenBlock, backlog, 2, 2),
        FIELD(AcceptBlock, s, 0, 2), FIELD(AcceptBlock, address, 8, P), FIELD(AcceptBlock, length, 16, P),
        FIELD(AcceptBlock, handle, 24, 2),
        FIELD(SendToBlock, s, 0, 2), FIELD(SendToBlock, buffer, 8, P), FIELD(SendToBlock, length, 16, 2),
        FIELD(SendToBlock, flags, 18, 2), FIELD(SendToBlock, address, 24, P), FIELD(SendToBlock, address_length, 32, 2),
        FIELD(RecvFromBlock, s, 0, 2), FIELD(RecvFromBlock, buffer, 8, P), FIELD(RecvFromBlock, length, 16, 2),
        FIELD(RecvFromBlock, flags, 18, 2), FIELD(RecvFromBlock, address, 24, P),
        FIELD(RecvFromBlock, address_length, 32, P),
        FIELD(ShutdownBlock, s, 0, 2), FIELD(ShutdownBlock, how, 2, 2),
        FIELD(SetSockOptBlock, s, 0, 2), FIELD(SetSockOptBlock, level, 2, 2), FIELD(SetSockOptBlock, option, 4, 2),
        FIELD(SetSockOptBlock, value, 8, P), FIELD(SetSockOptBlock, length, 16, 2),
        FIELD(GetSockOptBlock, s, 0, 2), FIELD(GetSockOptBlock, level, 2, 2), FIELD(GetSockOptBlock, option, 4, 2),
        FIELD(GetSockOptBlock, value, 8, P), FIELD(GetSockOptBlock, length, 16, P),
        FIELD(NameBlock, s, 0, 2), FIELD(NameBlock, address, 8, P), FIELD(NameBlock, length, 16, P),
        FIELD(IoctlBlock, s, 0, 2), FIELD(IoctlBlock, request, 4, 4), FIELD(IoctlBlock, argument, 8, P),
        FIELD(SelectBlock, count, 0, 2), FIELD(SelectBlock, read, 8, P), FIELD(SelectBlock, write, 16, P),
        FIELD(SelectBlock, except, 24, P), FIELD(SelectBlock, timeout, 32, P),
        FIELD(VectorBlock, s, 0, 2), FIELD(VectorBlock, vector, 8, P), FIELD(VectorBlock, count, 16, 2),
        FIELD(InitBlock, options, 0, 4), FIELD(InitBlock, zero, 4, 4), FIELD(InitBlock, error, 8, P),
        FIELD(FetchBlock, completion, 0, P),
        FIELD(NotifyBlock, s, 0, 2), FIELD(NotifyBlock, word, 2, 2), FIELD(NotifyBlock, callback, 8, P),
        FIELD(NotifyBlock, context, 16, P),
        FIELD(CancelBlock, argument, 0, 2),
        FIELD(Op6Block, s, 0, 2), FIELD(Op6Block, word1, 2, 2), FIELD(Op6Block, word2, 4, 2),
        FIELD(Op6Block, value, 8, P),
        FIELD(BufferBlock, s, 0, 2), FIELD(BufferBlock, buffer, 8, P), FIELD(BufferBlock, length, 16, 2),
        FIELD(BufferBlock, flags, 18, 2),
        FIELD(TimeVal, tv_sec, 0, 4), FIELD(TimeVal, tv_usec, 4, 4),
        FIELD(IoVec, iov_base, 0, P), FIELD(IoVec, iov_len, 8, 2),
    };
    // The checks do not stop the loop, so one run reports all the fields that moved.
    for (const Field& f : fields) {
        EXPECT_EQ(f.offset, f.wantOffset) << f.name;
        EXPECT_EQ(f.size, f.wantSize) << f.name;
    }
}

TEST(VeldarBlocks, EveryOperationHasItsBlockSize)
{
    // Sizes include the padding at the end: the last field of SendToBlock ends at 34, and 8-byte
    // alignment rounds the block up to 40. CancelBlock holds no pointer and stays at 2. The
    // numbers 4 and 99, written without a name, must give 0 like Op46.
    struct Row { uint16_t op; size_t size; } rows[] = {
        {veldar::OpSocket, 8}, {veldar::OpBind, 24}, {veldar::OpListen, 4}, {veldar::OpAccept, 32},
        {veldar::OpConnect, 24}, {veldar::Op6, 16}, {veldar::OpSendTo, 40}, {veldar::Op8, 24},
        {veldar::OpRecvFrom, 40}, {veldar::Op14, 24}, {veldar::OpShutdown, 4}, {veldar::OpSetSockOpt, 24},
        {veldar::OpGetSockOpt, 24}, {veldar::OpGetSockName, 24}, {veldar::OpGetPeerName, 24},
        {veldar::OpIoctl, 16}, {veldar::OpSelect, 40}, {veldar::OpReadv, 24}, {veldar::OpWritev, 24},
        {veldar::OpInit, 16}, {veldar::OpFetch, 8}, {veldar::OpNotify, 24}, {veldar::OpCancel, 2},
        {veldar::Op46, 0}, {4, 0}, {99, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(veldar::block_size(r.op), r.size) << "op " << r.op;
    // These two have no row above, so their sizes are checked directly.
    EXPECT_EQ(sizeof(veldar::ControlBlock), 16u);
    EXPECT_EQ(sizeof(veldar::ResultBlock), 16u);
}

}  // namespace
