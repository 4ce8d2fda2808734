// The busy state: nested progress frames that drive the status text and meter, and
// the pump that transfer loops and the WinSock blocking hook call at most every
// 10 ms to keep painting and timers alive while input that could start another
// load is dropped. Esc, a right click or the Stop button turn into an abort request.
#ifndef HTPROGRESS_H
#define HTPROGRESS_H

#include <stdint.h>

// Kept by the caller, usually on its stack, for the length of one operation.
typedef struct ProgressFrame {
    int32_t low;          // percent where this frame's part of the meter starts (0-99)
    int32_t high;         // percent where it ends (low-100)
    int32_t total;        // amount of work (1 when unknown)
    int32_t done;         // amount done
    const char* text;     // status text while the frame is current; the caller's
    int32_t abortable;    // nonzero: Esc and the right mouse button abort
} ProgressFrame;

extern ProgressFrame* gProgressFrame;   // the current frame; none = the base frame
extern int gBusy;                       // the busy state has been entered
extern int gAbortRequested;             // the user asked to stop; cleared by Busy_End
extern int gInterrupted;                // the current transfer stopped (streams, loads)
extern void* gStopWindow;               // the Stop button's window (an HWND on Win32)
extern int gRepaintDepth;               // nesting depth of deferred repainting

// Starts a nested frame: a copy of the current one with `text`; abortable only when
// the current one is. Returns the previous frame, which the caller pops back to.
// `window` is the caller's window; the frame does not use it.
ProgressFrame* Progress_Push(ProgressFrame* frame, int abortable, const char* text, void* window);
// Makes `frame` current again; none is the base frame, which ends the busy state.
void Progress_Pop(ProgressFrame* frame);
void Progress_SetText(const char* text);
// low to 0-99, high to low-100 (100 when out of range), total 0 to 1; done to 0.
int Progress_SetRange(int32_t low, int32_t high, int32_t total);
// The busy pump: done (or -1 when unknown) moves the meter; answers the abort flag.
int Progress_Update(int32_t done);
// Sets the abort request and answers the previous one; nonzero only while busy.
int Progress_SetAbort(int value);
void Progress_SetStopWindow(void* window);
// Ends the busy state when the shell's "Working..." frame is the current one.
void Progress_EndWorking(void);
// The current frame, the base frame when none is.
const ProgressFrame* Progress_Current(void);
// The meter position of a frame: low + (high - low) * done / total, in 64 bits and
// kept within low..high.
int Progress_MeterPercent(const ProgressFrame* frame);

void Busy_End(void);
int Busy_BeginRepaintList(void);
void Busy_EndRepaintList(int depth);
// A window asked to close while busy: the load is aborted and the window gets one
// WM_CLOSE when the busy state ends. Answers 1 when deferred (the caller must not
// close now), 0 when not busy.
int Busy_DeferClose(void* window);

// One pass of the message filter over the waiting messages (Win32); natively there
// is no queue and it does nothing.
void Busy_PumpMessages(void);
// Posts WM_CLOSE to a window whose close was deferred (Win32); nothing natively.
void Busy_PostClose(void* window);

// What the busy state shows. Installed by the frame; until then nothing is shown.
typedef struct BusyDisplay {
    void (*setText)(const char* text);            // status bar text
    void (*setProgress)(int percent);             // meter 0-100; -1 clears it
    int (*setBusy)(int busy);                     // tool bar animation; answers the old state
    void (*enableStop)(void* stopWindow, int enable);
    void (*setWaitCursor)(int on);                // off: the normal cursor comes back
} BusyDisplay;

// Installs a display (null members do nothing) and returns the one before.
BusyDisplay Busy_SetDisplay(BusyDisplay display);
BusyDisplay Busy_CurrentDisplay(void);

// The pump pass that Progress_Update runs: Busy_PumpMessages unless the printing
// code puts its abort procedure in its place. None puts Busy_PumpMessages back.
typedef void (*BusyPumpPass)(void);
BusyPumpPass Busy_SetPumpPass(BusyPumpPass pass);

#endif
