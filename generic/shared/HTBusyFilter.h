// The busy pump's message filter as a pure function, so that every rule can be
// checked without a message queue.
#ifndef HTBUSYFILTER_H
#define HTBUSYFILTER_H

#include <stdint.h>

typedef enum BusyVerdict {
    BUSY_DISPATCH,   // translate and dispatch
    BUSY_DROP,       // take it off the queue and forget it
    BUSY_ABORT       // drop it, request the abort and end the pass
} BusyVerdict;

// `forStopWindow`: the message is addressed to the Stop window; `frameAbortable`: the
// current progress frame is abortable.
BusyVerdict Busy_ClassifyMessage(unsigned message, uintptr_t wParam, int forStopWindow,
                                 int frameAbortable);

#endif
