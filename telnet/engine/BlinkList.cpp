// The blink list of a session and the shared blink timer.
#include "BlinkList.h"

#include "ErrorBoxes.h"
#include "ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"

// Keeps a session's blinking cell ranges in a doubly linked list sorted by first cell, and shares
// one counted timer among the sessions. The list head sits in a block that is locked only while an
// operation uses it; the nodes have blocks of their own. BlinkAddRange takes a timer use when a
// list gets its first node, and BlinkClear gives it back when it frees a list that had nodes. An
// add that runs out of memory reports it and drops the session's whole list.
int16_t BlinkTimerUseCount = 0;

namespace {
// The head lives in a small local block of the session; made when first needed.
BlinkRange** LockHead(int session, bool create) {
    // Null means that there is no head block and none was asked for, or that it could not be had;
    // UnlockHead is due only after a result that is not null. Callers that only read or remove
    // pass false, so a session that never blinked gets no block.
    SessionRecord& record = LiveSessions[session];
    BlockMemory& memory = EngineMemory();
    if (record.BlinkListHandle == 0) {
        if (!create)
            return nullptr;
        record.BlinkListHandle = memory.localAlloc(sizeof(BlinkRange*));
        if (record.BlinkListHandle == 0)
            return nullptr;
    }
    return static_cast<BlinkRange**>(memory.localLock(record.BlinkListHandle));
}

void UnlockHead(int session) {
    EngineMemory().localUnlock(LiveSessions[session].BlinkListHandle);
}

// The head must be locked, since removing the first node writes through it. The node is freed
// here, so a caller walking the list has to read Next beforehand.
void Unlink(BlinkRange** head, BlinkRange* node) {
    if (node->Previous != nullptr)
        node->Previous->Next = node->Next;
    else
        *head = node->Next;
    if (node->Next != nullptr)
        node->Next->Previous = node->Previous;
    BlinkNodeFree(node);
}

// Both callers get here without holding the head lock; BlinkClear takes its own.
void OutOfMemory(int session) {
    ErrorBox(EngineShell().mainWindow(), 301);
    BlinkClear(session);
}
}  // namespace

BlinkRange* BlinkNodeNew(int first, int last) {
    BlockMemory& memory = EngineMemory();
    BlockHandle handle = memory.localAlloc(sizeof(BlinkRange));
    if (handle == 0)
        return nullptr;
    // The block stays locked after the return, because the list links nodes by plain pointers that
    // must remain good for as long as the node is linked.
    BlinkRange* node = static_cast<BlinkRange*>(memory.localLock(handle));
    node->First = static_cast<int16_t>(first);
    node->Last = static_cast<int16_t>(last);
    node->Next = node->Previous = nullptr;
    node->Handle = handle;
    return node;
}

void BlinkNodeFree(BlinkRange* node) {
    if (node != nullptr)
        FreeLocalBlock(node->Handle);
}

BlinkRange* BlinkListFind(BlinkRange* head, int first) {
    for (BlinkRange* node = head; node != nullptr; node = node->Next)
        if (node->First == first)
            return node;
    return nullptr;
}

// The node outlives the unlocking of the head because it has its own block, but the pointer is
// good only until the list next drops that node.
BlinkRange* BlinkListHead(int session) {
    BlinkRange** head = LockHead(session, false);
    if (head == nullptr)
        return nullptr;
    BlinkRange* first = *head;
    UnlockHead(session);
    return first;
}

bool BlinkListNotEmpty(int session) {
    return BlinkListHead(session) != nullptr;
}

void BlinkAddRange(int session, int first, int last) {
    BlinkRange** head = LockHead(session, true);
    if (head == nullptr) {
        OutOfMemory(session);
        return;
    }
    BlinkRange* same = BlinkListFind(*head, first);
    // A first cell occurs once here: adding 10-20 to a list with 10-15 widens that node to 20, and
    // adding 10-12 changes nothing. Ranges that overlap but start elsewhere stay separate nodes.
    if (same != nullptr) {
        if (last > same->Last)
            same->Last = static_cast<int16_t>(last);
        UnlockHead(session);
        return;
    }
    BlinkRange* node = BlinkNodeNew(first, last);
    if (node == nullptr) {
        UnlockHead(session);
        OutOfMemory(session);
        return;
    }
    if (*head == nullptr) {
        *head = node;
        // Only the step from empty to not empty takes a timer use; further nodes of the same
        // session add none.
        BlinkTimerStart();
    } else if (first < (*head)->First) {
        node->Next = *head;
        (*head)->Previous = node;
        *head = node;
    } else {
        // Stops at the last node that starts at or before the new one. With nodes at 10 and 50, a
        // range from 30 goes in after 10.
        BlinkRange* at = *head;
        while (at->Next != nullptr && at->Next->First <= first)
            at = at->Next;
        node->Next = at->Next;
        node->Previous = at;
        if (at->Next != nullptr)
            at->Next->Previous = node;
        at->Next = node;
    }
    UnlockHead(session);
}

void BlinkClear(int session) {
    BlinkRange** head = LockHead(session, false);
    if (head == nullptr)
        return;
    // Remembered before the nodes go, because a list that was already empty holds no timer use to
    // give back.
    bool wasEmpty = *head == nullptr;
    for (BlinkRange* node = *head; node != nullptr;) {
        BlinkRange* next = node->Next;
        BlinkNodeFree(node);
        node = next;
    }
    *head = nullptr;
    UnlockHead(session);
    if (!wasEmpty)
        BlinkTimerStop();
}

void BlinkShiftUp(int session, int lines, int top, int bottom) {
    BlinkRange** head = LockHead(session, false);
    if (head == nullptr)
        return;
    const int columns = LiveSessions[session].Columns;
    const int regionFirst = top * columns, regionEnd = (bottom + 1) * columns;
    for (BlinkRange* node = *head; node != nullptr;) {
        BlinkRange* next = node->Next;
        // A range belongs to the region by its first cell alone; one that starts above the region
        // stays put even if it reaches into it.
        if (node->First >= regionFirst && node->First < regionEnd) {
            int first = node->First - lines * columns, last = node->Last - lines * columns;
            // With 80 columns and a region from row 0, one line up turns 70-85 into -10 to 5,
            // which is cut to 0-5. A range 10-20 would end at -60 and is removed.
            if (last < regionFirst) {
                Unlink(head, node);
            } else {
                node->First = static_cast<int16_t>(first < regionFirst ? regionFirst : first);
                node->Last = static_cast<int16_t>(last);
            }
        }
        node = next;
    }
    bool empty = *head == nullptr;
    UnlockHead(session);
    if (empty)
        BlinkTimerStop();
}

void BlinkShiftDown(int session, int lines, int top, int bottom) {
    BlinkRange** head = LockHead(session, false);
    if (head == nullptr)
        return;
    const int columns = LiveSessions[session].Columns;
    const int regionFirst = top * columns, regionLast = (bottom + 1) * columns - 1;
    for (BlinkRange* node = *head; node != nullptr;) {
        BlinkRange* next = node->Next;
        if (node->First >= regionFirst && node->First <= regionLast) {
            int first = node->First + lines * columns, last = node->Last + lines * columns;
            // The mirror of the upward case. In a region of rows 0-23 with 80 columns the last
            // cell is 1919, so one line down turns 1830-1845 into 1910-1925, cut to 1910-1919.
            if (first > regionLast) {
                Unlink(head, node);
            } else {
                node->First = static_cast<int16_t>(first);
                node->Last = static_cast<int16_t>(last > regionLast ? regionLast : last);
            }
        }
        node = next;
    }
    bool empty = *head == nullptr;
    UnlockHead(session);
    if (empty)
        BlinkTimerStop();
}

void BlinkRebuild(int session, const Cell* cells) {
    BlinkClear(session);
    const SessionRecord& record = LiveSessions[session];
    if (cells == nullptr || record.Columns <= 0 || record.Rows <= 0)
        return;
    const int total = record.Columns * record.Rows;
    for (int i = 0; i < total; ++i) {
        if (!(cells[i].Attribute & ATTR_BLINK))
            continue;
        int first = i;
        // Leaves i on the last cell of the run, so the outer loop goes on behind it. The walk
        // ignores row ends: with 80 columns, blinking cells 78-82 give one range.
        while (i + 1 < total && (cells[i + 1].Attribute & ATTR_BLINK))
            ++i;
        BlinkAddRange(session, first, i);
        if (!BlinkListNotEmpty(session))
            return;   // out of memory: the list is gone, the text stays
    }
}

void BlinkTimerStart() {
    TerminalWindow& terminal = EngineTerminal();
    // Only the first use sets the timer, at the caret's blink interval; later ones just count.
    if (BlinkTimerUseCount == 0)
        terminal.setTimer(EngineShell().mainWindow(), BLINK_TIMER_ID, terminal.caretBlinkTime());
    BlinkTimerUseCount = BlinkTimerUseCount >= 32766 ? 1 : static_cast<int16_t>(BlinkTimerUseCount + 1);
}

void BlinkTimerStop() {
    if (BlinkTimerUseCount <= 0) {
        BlinkTimerUseCount = 0;
        return;
    }
    // The timer is killed with the last use, while other sessions' uses keep it running.
    if (BlinkTimerUseCount == 1) {
        EngineTerminal().killTimer(EngineShell().mainWindow(), BLINK_TIMER_ID);
    }
    --BlinkTimerUseCount;
}
