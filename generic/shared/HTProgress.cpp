// Progress frames, the busy state and the 10 ms rule of the pump.
#include "HTProgress.h"

#include <string.h>

#include <vector>

#include "platform/clock/TickSource.h"

// Keeps a stack of progress frames that live in their callers and shows the current one through a
// replaceable display. The first Progress_Update enters the busy state; later calls move the
// meter, run the pump and answer the abort flag, which the working loop must check. Popping back
// to no frame ends the busy state, which resets the display, the flag and the base frame, then
// posts the closes held back meanwhile. All of this is global state, so pushes and pops must nest
// strictly.
ProgressFrame* gProgressFrame = nullptr;
int gBusy = 0;
int gAbortRequested = 0;
int gInterrupted = 0;
void* gStopWindow = nullptr;
int gRepaintDepth = 0;

namespace {

const char kWorking[] = "Working...";
const ProgressFrame kBaseFrame = {0, 100, 1, 0, kWorking, 1};
const uint32_t kPumpInterval = 10;

ProgressFrame gBase = kBaseFrame;
uint32_t gLastPump = 0;
int gBusyRepaintDepth = 0;   // the depth to go back to when the busy state ends
std::vector<void*> gDeferredClose;

void no_text(const char*) {}
void no_progress(int) {}
int no_busy(int) { return 0; }
void no_stop(void*, int) {}
void no_cursor(int) {}

// Fills the gaps with functions that do nothing, so the rest of the code can call every member
// without a test.
BusyDisplay complete(BusyDisplay display) {
    if (!display.setText) display.setText = no_text;
    if (!display.setProgress) display.setProgress = no_progress;
    if (!display.setBusy) display.setBusy = no_busy;
    if (!display.enableStop) display.enableStop = no_stop;
    if (!display.setWaitCursor) display.setWaitCursor = no_cursor;
    return display;
}

BusyDisplay gDisplay = {no_text, no_progress, no_busy, no_stop, no_cursor};
BusyPumpPass gPumpPass = Busy_PumpMessages;

ProgressFrame* current() { return gProgressFrame ? gProgressFrame : &gBase; }

const char* text_of(const ProgressFrame* frame) { return frame->text ? frame->text : ""; }

}  // namespace

const ProgressFrame* Progress_Current(void) { return current(); }

// With low 20, high 60, total 200 and done 50 the result is 20 + 40 * 50 / 200 = 30. A total of
// zero or less counts as 1, and work beyond the total stays at high.
int Progress_MeterPercent(const ProgressFrame* frame) {
    int64_t low = frame->low, high = frame->high;
    int64_t total = frame->total > 0 ? frame->total : 1;
    int64_t position = low + (high - low) * (int64_t)frame->done / total;
    if (position > high) position = high;
    if (position < low) position = low;
    return (int)position;
}

// The frame inherits the range and amounts of the outer one, so it continues at the same meter
// position until it sets its own range. Its address becomes global: it must be popped before its
// storage goes away, even when an abort is already pending.
ProgressFrame* Progress_Push(ProgressFrame* frame, int abortable, const char* text, void*) {
    ProgressFrame* previous = gProgressFrame;
    const ProgressFrame* from = current();
    *frame = *from;
    frame->text = text;
    if (from->abortable) frame->abortable = abortable;
    gProgressFrame = frame;
    // When not yet busy, the text is shown by Progress_Update as it enters the busy state.
    if (gBusy) gDisplay.setText(text_of(frame));
    Progress_Update(0);
    return previous;
}

// Takes the frame to go back to, that is, the value Progress_Push returned, not the frame being
// left.
void Progress_Pop(ProgressFrame* frame) {
    gProgressFrame = frame;
    if (!frame) {
        Busy_End();
        return;
    }
    gDisplay.setText(text_of(frame));
    gDisplay.setProgress(Progress_MeterPercent(frame));
}

void Progress_SetText(const char* text) {
    current()->text = text;
    gDisplay.setText(text_of(current()));
}

int Progress_SetRange(int32_t low, int32_t high, int32_t total) {
    ProgressFrame* frame = current();
    // low is settled first because high is checked against it: 120 and 150 become 99 and 100.
    if (low < 0) low = 0;
    if (low >= 100) low = 99;
    if (high < low || high > 100) high = 100;
    frame->low = low;
    frame->high = high;
    frame->total = total == 0 ? 1 : total;
    frame->done = 0;
    return Progress_Update(0);
}

int Progress_Update(int32_t done) {
    // A pending abort returns before anything is drawn or pumped, and also keeps a new busy state
    // from starting.
    if (gAbortRequested) return gAbortRequested;
    ProgressFrame* frame = current();
    if (!gBusy) {
        gLastPump = Tick_Count();
        gBusy = 1;
        gDisplay.enableStop(gStopWindow, 1);
        gDisplay.setBusy(1);
        gBusyRepaintDepth = Busy_BeginRepaintList();
        gAbortRequested = 0;
        gDisplay.setWaitCursor(1);
        gDisplay.setText(text_of(frame));
    }
    uint32_t now = Tick_Count();
    // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFFFA to 5 is 11, so
    // the pump runs. Reaching the total skips the wait, so the finished position is shown.
    if (now - gLastPump <= kPumpInterval && done < frame->total) return gAbortRequested;
    gLastPump = now;
    if (done >= 0) {
        frame->done = done;
        gDisplay.setProgress(Progress_MeterPercent(frame));
    }
    // Handlers run from here may request an abort, for example through Busy_DeferClose, so the
    // flag is read again afterwards.
    gPumpPass();
    return gAbortRequested;
}

int Progress_SetAbort(int value) {
    int previous = gAbortRequested;
    // A nonzero request outside the busy state is dropped; if kept, it would stop the next
    // operation at its first update.
    if (value == 0 || gBusy) gAbortRequested = value;
    return previous;
}

void Progress_SetStopWindow(void* window) {
    gStopWindow = window;
    if (window) gDisplay.enableStop(window, gBusy);
}

void Progress_EndWorking(void) {
    // The base frame carries the same text, so this also ends a busy state entered with no frame
    // pushed.
    if (strcmp(text_of(current()), kWorking) == 0) Progress_Pop(nullptr);
}

void Busy_End(void) {
    // Remembered before the flag is cleared: without a busy state the saved repaint depth is stale
    // and must not be restored.
    bool was_busy = gBusy != 0;
    gDisplay.setProgress(-1);
    gDisplay.setText("");
    gBusy = 0;
    gDisplay.enableStop(gStopWindow, 0);
    gDisplay.setBusy(0);
    gAbortRequested = 0;
    // Only the level the busy state opened; a printing level outside it stays.
    if (was_busy) Busy_EndRepaintList(gBusyRepaintDepth);
    gDisplay.setWaitCursor(0);
    // The base frame starts every busy state afresh; a range set on it does not last.
    gBase = kBaseFrame;
    std::vector<void*> closing;
    // The list is emptied before posting, so each window gets its close once and the next busy
    // state starts with none.
    closing.swap(gDeferredClose);
    for (void* window : closing) Busy_PostClose(window);
}

int Busy_BeginRepaintList(void) { return gRepaintDepth++; }

// Sets the depth returned by the matching begin instead of counting down, which also closes inner
// levels left open: begin at 1 gives 2, and ending with 1 restores 1.
void Busy_EndRepaintList(int depth) { gRepaintDepth = depth < 0 ? 0 : depth; }

int Busy_DeferClose(void* window) {
    if (!gBusy) return 0;
    gAbortRequested = 1;
    bool known = false;
    // Repeated close requests for one window are stored once.
    for (void* w : gDeferredClose) known = known || w == window;
    if (!known && window) gDeferredClose.push_back(window);
    return 1;
}

BusyDisplay Busy_SetDisplay(BusyDisplay display) {
    BusyDisplay previous = gDisplay;
    gDisplay = complete(display);
    return previous;
}

BusyDisplay Busy_CurrentDisplay(void) { return gDisplay; }

// gPumpPass is never null, so Progress_Update calls it unchecked.
BusyPumpPass Busy_SetPumpPass(BusyPumpPass pass) {
    BusyPumpPass previous = gPumpPass;
    gPumpPass = pass ? pass : Busy_PumpMessages;
    return previous;
}
