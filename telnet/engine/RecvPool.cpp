// The pool's lists. Nodes live from the program's start to its end; the drain never
// allocates, so a busy host cannot starve the message loop of memory either.
#include "RecvPool.h"

#include <string.h>

#include "HeldPainting.h"

RecvBufferNode* RecvFreeList = nullptr;
RecvQueue RecvReadyQueue = {nullptr, nullptr};
TnWindow RecvWaitList[RECV_WAIT_SLOTS] = {};
int16_t RecvWaitPending = 0;

namespace {
// Every node ever made, so that the pool can be freed wherever its nodes are.
RecvBufferNode** allNodes = nullptr;
int allCount = 0;
}  // namespace

void RecvQueueAppend(RecvBufferNode* node) {
    node->Next = nullptr;
    if (RecvReadyQueue.Head == nullptr) {
        RecvReadyQueue.Head = RecvReadyQueue.Tail = node;
    } else {
        RecvReadyQueue.Tail->Next = node;
        RecvReadyQueue.Tail = node;
    }
}

void RecvPoolRelease(RecvBufferNode* node) {
    node->Next = RecvFreeList;
    RecvFreeList = node;
}

RecvBufferNode* RecvPoolTake() {
    RecvBufferNode* node = RecvFreeList;
    if (node != nullptr) {
        RecvFreeList = node->Next;
        node->Next = nullptr;
    }
    return node;
}

RecvBufferNode* RecvQueueTake() {
    RecvBufferNode* node = RecvReadyQueue.Head;
    if (node != nullptr) {
        RecvReadyQueue.Head = node->Next;
        if (RecvReadyQueue.Head == nullptr)
            RecvReadyQueue.Tail = nullptr;
        node->Next = nullptr;
    }
    return node;
}

int RecvPoolAllocate(int count) {
    BlockMemory& memory = EngineMemory();
    if (count <= 0)
        return 1;
    RecvBufferNode** list = static_cast<RecvBufferNode**>(
        memory.heapAlloc(sizeof(RecvBufferNode*) * static_cast<size_t>(allCount + count)));
    if (list == nullptr)
        return 0;
    if (allNodes != nullptr) {
        memcpy(list, allNodes, sizeof(RecvBufferNode*) * static_cast<size_t>(allCount));
        memory.heapFree(allNodes);
    }
    allNodes = list;
    int first = allCount;
    for (int i = 0; i < count; ++i) {
        RecvBufferNode* node = static_cast<RecvBufferNode*>(memory.heapAlloc(sizeof(RecvBufferNode)));
        BlockHandle data = node ? memory.globalAlloc(RECV_NODE_SIZE) : 0;
        if (data == 0) {
            if (node != nullptr)
                memory.heapFree(node);
            // Take back what this call made (the top of the free list); earlier nodes stay.
            for (int j = first; j < allCount; ++j)
                RecvPoolTake();
            for (int j = first; j < allCount; ++j) {
                FreeGlobalBlock(allNodes[j]->DataHandle);
                memory.heapFree(allNodes[j]);
            }
            allCount = first;
            if (allCount == 0) {
                memory.heapFree(allNodes);
                allNodes = nullptr;
            }
            return 0;
        }
        node->DataHandle = data;
        allNodes[allCount++] = node;
        RecvPoolRelease(node);
    }
    return 1;
}

void RecvPoolFree() {
    BlockMemory& memory = EngineMemory();
    for (int i = 0; i < allCount; ++i) {
        FreeGlobalBlock(allNodes[i]->DataHandle);
        memory.heapFree(allNodes[i]);
    }
    if (allNodes != nullptr)
        memory.heapFree(allNodes);
    allNodes = nullptr;
    allCount = 0;
    RecvFreeList = nullptr;
    RecvReadyQueue.Head = RecvReadyQueue.Tail = nullptr;
    memset(RecvWaitList, 0, sizeof RecvWaitList);
    RecvWaitPending = 0;
    // Nothing is left to parse: painting held for it goes too.
    ScreenDropHeld();
}

int RecvPoolSize() { return allCount; }

void RecvWaitAdd(TnWindow window) {
    RecvWaitPending = 1;
    for (TnWindow w : RecvWaitList)
        if (w == window)
            return;
    for (TnWindow& w : RecvWaitList) {
        if (w == nullptr) {
            w = window;
            return;
        }
    }
}

void RecvWaitRepost() {
    for (TnWindow& w : RecvWaitList) {
        if (w != nullptr) {
            EngineSockets().post(w, TNM_SOCKET, 0, 0);
            w = nullptr;
        }
    }
    RecvWaitPending = 0;
}
