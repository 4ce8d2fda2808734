// The presentation the 3270 emulator has until its own painter comes: cells in the
// display translation, all in one colour (white on black), the changed rows invalidated
// at each refresh, the real caret; the indicators and the alarm only keep their state.
#include "telnet/engine/BlinkList.h"
#include "telnet/engine/CellPainter.h"
#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/ScreenGrid.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Tn3270DataStream.h"
#include "Tn3270Presentation.h"

namespace {
// Draws the 3270 screen in a single colour with the least machinery: updateCells splits a range at
// the buffer end, paint writes the cells and widens the changed range, and refreshChanged
// invalidates those rows and empties the range. Cells are written without being compared, so
// repainting the same text still invalidates it. The file defines the same two presenter functions
// as the full painter, so one program can link only one of them.
const Cell kBlank = {' ', 0x70, 1};

class ScreenStandIn : public Tn3270Presenter {
public:
    void updateCells(int start, int count, uint8_t flags, uint8_t /*extended*/) override {
        Tn3270State* s = Current3270State;
        const int size = s->BufferSize;
        if (s->Cells == nullptr || start < 0 || start >= size)
            return;
        // A count of 0 still paints one position, so it is handed on as 1.
        if (!s->PerCharacter)
            Tn3270TrimChangedRange(start, count > 0 ? count : 1);
        // Handled before the split, since paint would write no cell for a count of 0.
        if (count <= 0) {
            paint(start, 1, true);
            return;
        }
        if (count > size)
            count = size;
        const bool blank = (flags & FIELD_NONDISPLAY) != 0;
        const int first = start + count > size ? size - start : count;
        paint(start, first, blank);
        // The test keeps an empty second piece from reaching paint, which would pull the start of
        // the changed range down to 0.
        if (first < count)
            paint(0, count - first, blank);
    }

    void clearScreen() override {
        Tn3270State* s = Current3270State;
        for (int i = 0; s->Cells != nullptr && i < s->BufferSize; ++i)
            s->Cells[i] = kBlank;
        ScreenFillArea(CurrentSessionWindow, 0, 0, 0, 0);
        BlinkClear(CurrentSessionIndex);
        forgetChanged(s);
    }

    void gridResized() override {
        Tn3270State* s = Current3270State;
        const SessionRecord& record = LiveSessions[CurrentSessionIndex];
        // Covers the whole grid, status row included, while clearScreen stops at the 3270 buffer.
        for (int i = 0; s->Cells != nullptr && i < record.Columns * record.Rows; ++i)
            s->Cells[i] = kBlank;
        forgetChanged(s);
        TerminalWindow& terminal = EngineTerminal();
        terminal.updateScrollBars(CurrentSessionWindow, CurrentSessionIndex);
        terminal.invalidateRect(CurrentSessionWindow, nullptr, true);
    }

    void refreshChanged() override {
        Tn3270State* s = Current3270State;
        // Without columns the range is kept rather than dropped, and the division below is
        // avoided.
        if (s->ChangedStart > s->ChangedEnd || s->Columns == 0)
            return;
        const SessionRecord& record = LiveSessions[CurrentSessionIndex];
        const TnRect rect = {0, s->ChangedStart / s->Columns * record.CellHeight, s->Columns * record.CellWidth + 1,
                             s->ChangedEnd / s->Columns * record.CellHeight + 1};
        InvalidateViewRect(CurrentSessionWindow, rect, false, true, CurrentSessionIndex);
        forgetChanged(s);
    }

    void refreshAndPaint() override {
        refreshChanged();
        EngineTerminal().updateWindow(CurrentSessionWindow);
    }

    void placeCaret(int address) override {
        const Tn3270State* s = Current3270State;
        if (s->Columns == 0)
            return;
        SessionRecord& record = LiveSessions[CurrentSessionIndex];
        // With 80 columns, address 165 gives column 5 and row 2.
        record.CursorColumn = static_cast<int16_t>(address % s->Columns);
        record.CursorRow = static_cast<int16_t>(address / s->Columns);
        ScreenPlaceCaret(&record);
    }

    // Only the flag is kept; no status cell is written for it.
    void showInsertIndicator(bool on) override { Current3270State->InsertShown = on; }
    void showInhibitIndicator(bool on) override { Current3270State->InhibitShown = on; }
    void alarm(bool deferred) override {
        if (deferred)
            Current3270State->AlarmPending = 1;
    }

private:
    static void forgetChanged(Tn3270State* s) {
        // With 1920 positions this gives 1920 to 0, the empty range that refreshChanged skips.
        s->ChangedStart = s->BufferSize;
        s->ChangedEnd = 0;
    }

    // count positions from first, in the session's display translation (nulls and
    // non-display positions as blanks).
    static void paint(int first, int count, bool blank) {
        // The range must already lie inside the buffer, as neither the plane nor the cells are
        // checked here.
        Tn3270State* s = Current3270State;
        const uint8_t* display = LiveSessions[CurrentSessionIndex].Translation;
        for (int p = first; p < first + count; ++p) {
            const uint8_t c = s->CharPlane[p];
            Cell cell = kBlank;
            // Hidden positions and nulls keep the blank from kBlank. Other characters use the
            // table's second half, or go through unchanged when the session has no table.
            if (!blank && c != 0)
                cell.Character = display != nullptr ? display[256 + c] : c;
            s->Cells[p] = cell;
        }
        // From an empty range of 1920 to 0, painting 20 positions at 100 gives 100 to 119. Later
        // pieces only move the bounds outward.
        if (first < s->ChangedStart)
            s->ChangedStart = static_cast<uint16_t>(first);
        if (first + count - 1 > s->ChangedEnd || s->ChangedStart > s->ChangedEnd)
            s->ChangedEnd = static_cast<uint16_t>(first + count - 1);
    }
};

ScreenStandIn standIn;
Tn3270Presenter* installed = nullptr;
}  // namespace

Tn3270Presenter* Tn3270SetPresenter(Tn3270Presenter* presenter) {
    Tn3270Presenter* previous = installed;
    installed = presenter;
    return previous;
}

// Looked up at each call, so a newly installed presenter takes effect with the next drawing call.
Tn3270Presenter& Tn3270Presentation() { return installed != nullptr ? *installed : standIn; }
