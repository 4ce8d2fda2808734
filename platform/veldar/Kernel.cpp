// The pending protocol and dispatch of the VELDAR stand-in, shared by its backends.
#include "Kernel.h"

#include <cstring>

namespace veldar {

size_t block_size(uint16_t op)
{
    switch (op) {
    case OpSocket: return sizeof(SocketBlock);
    case OpBind:
    case OpConnect: return sizeof(AddressBlock);
    case OpListen: return sizeof(ListenBlock);
    case OpAccept: return sizeof(AcceptBlock);
    case Op6: return sizeof(Op6Block);
    case OpSendTo: return sizeof(SendToBlock);
    case Op8:
    case Op14: return sizeof(BufferBlock);
    case OpRecvFrom: return sizeof(RecvFromBlock);
    case OpShutdown: return sizeof(ShutdownBlock);
    case OpSetSockOpt: return sizeof(SetSockOptBlock);
    case OpGetSockOpt: return sizeof(GetSockOptBlock);
    case OpGetSockName:
    case OpGetPeerName: return sizeof(NameBlock);
    case OpIoctl: return sizeof(IoctlBlock);
    case OpSelect: return sizeof(SelectBlock);
    case OpReadv:
    case OpWritev: return sizeof(VectorBlock);
    case OpInit: return sizeof(InitBlock);
    case OpFetch: return sizeof(FetchBlock);
    case OpNotify: return sizeof(NotifyBlock);
    case OpCancel: return sizeof(CancelBlock);
    default: return 0;
    }
}

Kernel::~Kernel() = default;

size_t Kernel::pending_count() const
{
    size_t n = 0;
    for (const Pending& p : pending_)
        if (p.completion)
            ++n;
    return n;
}

void Kernel::idle()
{
    bool any = false;
    for (const Pending& p : pending_)
        any = any || p.completion;
    if (any)
        wait(pending_, 10);
}

uint16_t Kernel::call(uint16_t opFlags, uint16_t psp, uint16_t zero, uintptr_t param, uintptr_t result)
{
    uint16_t op = (uint16_t)(opFlags & ~kCallFlags);
    on_call(opFlags, psp, zero, param);
    ResultBlock* out = reinterpret_cast<ResultBlock*>(result);
    if (!out)
        return 14;
    out->result = 0;
    out->completion = nullptr;
    size_t need = block_size(op);
    if (need && !param)
        return 14;

    switch (op) {
    case OpInit: {
        const InitBlock* b = reinterpret_cast<const InitBlock*>(param);
        options_ = b->options;
        error_word_ = b->error;
        return 0;
    }
    case OpFetch: {
        if (uint16_t failure = fetch_failure())
            return failure;
        const FetchBlock* b = reinterpret_cast<const FetchBlock*>(param);
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (&it->completion != b->completion || it->fetched)
                continue;
            if (it->completion)
                return 22;   // still pending
            out->result = it->status;
            it->fetched = true;
            if (it->op == OpSendTo)
                pending_.erase(it);   // a send is not issued again
            return 0;
        }
        return 22;
    }
    case OpCancel:
        for (Pending& p : pending_)
            if (p.completion)
                complete(p, 4);
        return 0;
    case OpNotify:
        return 0;   // accepted; the stand-in never calls back
    case Op6:
    case Op8:
    case Op14:
    case Op46:
    case OpIoctl:
        return 45;
    default:
        break;
    }
    if (!need)
        return 45;

    // A re-issue comes right after its fetch; a fetched operation that was not issued
    // again by then is forgotten.
    pending_.remove_if([&](const Pending& p) { return p.fetched && (p.op != op || p.param != param); });
    bool again = false;
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->op != op || it->param != param || !it->fetched)
            continue;
        uint16_t stored = it->status;
        pending_.erase(it);
        if (stored != 0 || op == OpConnect)
            return stored;   // cancelled, failed, or the connect's own result
        again = true;
        break;
    }

    Outcome o = perform(op, param, again);
    if (!o.pending) {
        out->result = o.result;
        return o.status;
    }
    if (again)
        return kPending;   // a second pending answer goes to the caller as it is

    // Records of this block that were never taken up again are stale now.
    pending_.remove_if([&](const Pending& p) { return p.param == param && p.op == op; });
    while (pending_.size() >= 64) {
        auto oldest = pending_.begin();
        while (oldest != pending_.end() && oldest->completion)
            ++oldest;
        if (oldest == pending_.end())
            return 55;   // no room for another pending operation
        pending_.erase(oldest);
    }
    pending_.emplace_back();
    Pending& p = pending_.back();
    p.op = op;
    p.param = param;
    p.completion = 1;
    p.status = 0;
    p.fetched = false;
    p.wait = o.wait;
    out->result = o.result;
    out->completion = &p.completion;
    return kPending;
}

}  // namespace veldar
