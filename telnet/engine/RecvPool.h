// The receive-buffer pool: a fixed number of 2048-byte blocks that session windows fill
// from their sockets and the idle drain hands, in arrival order, to the telnet parser.
#pragma once
#include <stdint.h>

#include "TelnetSeams.h"

enum { RECV_NODE_SIZE = 2048, RECV_WAIT_SLOTS = 8 };

struct RecvBufferNode {
    BlockHandle DataHandle;   // movable global block of RECV_NODE_SIZE bytes
    TnWindow Window;          // the session window whose socket filled it
    int16_t Session;          // live-session index 0-7
    uint8_t* Data;            // the block while locked
    int16_t Count;            // bytes held
    RecvBufferNode* Next;     // next node in whichever list holds it
};

struct RecvQueue {
    RecvBufferNode* Head;
    RecvBufferNode* Tail;
};

extern RecvBufferNode* RecvFreeList;               // a stack: last released, first taken
extern RecvQueue RecvReadyQueue;                   // filled nodes in arrival order
extern TnWindow RecvWaitList[RECV_WAIT_SLOTS];      // windows that found no free node; 0 = free
extern int16_t RecvWaitPending;                    // set when a window went on the wait list

// Appends at the tail of RecvReadyQueue.
void RecvQueueAppend(RecvBufferNode* node);
// Pushes the node on RecvFreeList.
void RecvPoolRelease(RecvBufferNode* node);
// Takes the top of RecvFreeList; null when every node is in use.
RecvBufferNode* RecvPoolTake();
// Takes the head of RecvReadyQueue; null when it is empty.
RecvBufferNode* RecvQueueTake();

// Makes `count` nodes and pushes each on the free list. Returns 1, or 0 when memory ran
// out (the nodes made so far are freed again).
int RecvPoolAllocate(int count);
// Frees every node of the pool, wherever it is, and empties the lists.
void RecvPoolFree();
// The number of nodes the pool holds, free or filled.
int RecvPoolSize();

// Puts the window on the wait list (once) and sets RecvWaitPending.
void RecvWaitAdd(TnWindow window);
// Posts TNM_SOCKET (event 0) to every waiting window, empties the list, clears the flag.
void RecvWaitRepost();
