// Carries out the painter's plan on the session window's device context.
#include "ScreenPaint.h"

#include <string.h>

#include <vector>

#include "BlinkList.h"
#include "telnet/shell/include/SessionRecord.h"
#include "Win32Seams.h"

// Draws session screens with GDI: a sink turns the painter's abstract calls into calls on a device
// context. A window repaint converts the invalid rectangle to cells, locks the cell memory and
// goes through ScreenPaintCells, which clamps the range, draws text and separators, places the
// caret and fills the margins. Blinking either fills ranges with one colour or repaints them by
// that same route. Both rely on the records in LiveSessions, indexed by session number. The
// remaining functions convert font structures and feed the system's font enumeration into a list.
long ScreenPaintTextOuts = 0;

namespace {
// Owns neither the device context nor the record, so both must outlive it. The last selected font
// stays in the context, and ScreenPaintView puts the old one back.
class DcSink : public PaintSink {
public:
    DcSink(HDC dc, const SessionRecord& record) : dc_(dc), record_(record) {}
    int selectFont(int n) override {
        HFONT font = SessionFont(record_, n);
        if (font != nullptr)
            SelectObject(dc_, font);
        // Measured from whatever font is now selected, so a missing session font yields the width
        // of the previous one; the cell width serves only when the query fails.
        TEXTMETRICA tm;
        return GetTextMetricsA(dc_, &tm) ? tm.tmAveCharWidth : record_.CellWidth;
    }
    void setCharacterExtra(int extra) override { SetTextCharacterExtra(dc_, extra); }
    void setBackColour(uint32_t rgb) override { SetBkColor(dc_, rgb); }
    void setTextColour(uint32_t rgb) override { SetTextColor(dc_, rgb); }
    void textOut(int x, int y, const uint8_t* codes, int count) override {
        ++ScreenPaintTextOuts;
        TextOutA(dc_, x, y, reinterpret_cast<const char*>(codes), count);
    }
    void line(int x0, int y0, int x1, int y1, uint32_t rgb) override {
        HPEN pen = CreatePen(PS_SOLID, 1, rgb);
        HGDIOBJ old = SelectObject(dc_, pen);
        MoveToEx(dc_, x0, y0, nullptr);
        LineTo(dc_, x1, y1);
        // The pen has to leave the context before it is deleted, as GDI does not free a selected
        // pen.
        SelectObject(dc_, old);
        DeleteObject(pen);
    }
    void pixel(int x, int y, uint32_t rgb) override { SetPixel(dc_, x, y, rgb); }

private:
    HDC dc_;
    const SessionRecord& record_;
};

// The window word is 16 bits wide; the cast to short turns 0xFFFF into -1, which ScreenPaintCells
// rejects as a session number.
int SessionOf(HWND window) {
    return static_cast<short>(GetWindowWord(window, 0));
}

// A window without the scroll bar's style counts as range 0, whatever range is still stored for
// it.
int ScrollMax(HWND window, int bar, LONG styleBit) {
    if (!(GetWindowLongA(window, GWL_STYLE) & styleBit))
        return 0;
    int low = 0, high = 0;
    GetScrollRange(window, bar, &low, &high);
    return high;
}

PaintView ViewOf(const SessionRecord& r, Cell* cells, int c0, int r0, int c1, int r1) {
    return PaintView{cells, r.Columns, r.DisplayMap, c0, r0, c1, r1, r.HScrollPos > 0 ? r.HScrollPos : 0,
                     r.VScrollPos > 0 ? r.VScrollPos : 0, r.CellWidth, r.CellHeight};
}
}  // namespace

// Numbers 0 to 31 are eight sets of four variants, and the table swaps the middle two. Number 5 is
// set 1, variant 1 (bold), and so takes slot 2 of that set.
HFONT SessionFont(const SessionRecord& record, int number) {
    static const int variant[4] = {0, 2, 1, 3};   // normal, bold, underline, both -> slots
    if (number < 0 || number >= 32)
        return nullptr;
    return reinterpret_cast<HFONT>(record.FontSets[number / 4].Fonts[variant[number % 4]]);
}

void ScreenPaintView(HDC dc, const SessionRecord& record, const PaintView& view, int separatorStyle) {
    HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
    SetBkMode(dc, OPAQUE);
    DcSink sink(dc, record);
    PaintCellRuns(view, sink);
    // Only the font is restored; colours, background mode and character spacing stay changed in
    // the caller's context.
    SelectObject(dc, old);
    if (separatorStyle > 0)
        PaintColumnSeparators(view, separatorStyle, sink);
}

void ScreenPlaceCaret(SessionRecord* record) {
    if (!record->HasFocus)
        return;
    int x, y;
    ScreenCaretPosition(*record, &x, &y);
    SetCaretPos(x, y);
}

void ScreenFillMargins(int session, HWND window, HDC dc) {
    const SessionRecord& record = LiveSessions[session];
    RECT client;
    GetClientRect(window, &client);
    TnRect rects[2];
    int n = ScreenMarginRects(record, client.right, client.bottom, rects);
    if (n == 0)
        return;
    HBRUSH brush = CreateSolidBrush(PaletteColour(ScreenMarginColour(session)));
    // The stock brush stands in when creation fails; only a created brush is deleted below.
    HBRUSH use = brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int i = 0; i < n; ++i) {
        RECT r = {rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
        FillRect(dc, &r, use);
    }
    if (brush)
        DeleteObject(brush);
}

void ScreenDrawColumnSeparators(int firstColumn, int lastColumn, int firstRow, int lastRow, HDC dc, int session,
                                Cell* cells) {
    const SessionRecord& record = LiveSessions[session];
    DcSink sink(dc, record);
    PaintColumnSeparators(ViewOf(record, cells, firstColumn, firstRow, lastColumn, lastRow),
                          record.ColumnSeparatorStyle, sink);
}

// Takes cells relative to the view, inclusive at both ends; BlinkToggle subtracts the view origin
// before calling.
void ScreenPaintCells(HWND window, int firstColumn, int firstRow, int lastColumn, int lastRow, Cell* cells) {
    const int session = SessionOf(window);
    if (cells == nullptr || IsIconic(window) || session < 0 || session > 7)
        return;
    SessionRecord& record = LiveSessions[session];
    // Hides add up in Windows, so each needs its own ShowCaret. The early return above comes
    // before this, and an empty range still reaches the ShowCaret at the end.
    if (record.HasFocus)
        HideCaret(window);
    if (ClampPaintRect(&firstColumn, &firstRow, &lastColumn, &lastRow, record.Columns, record.Rows,
                       ScrollMax(window, SB_HORZ, WS_HSCROLL), ScrollMax(window, SB_VERT, WS_VSCROLL))) {
        HDC dc = GetDC(window);
        ScreenPaintView(dc, record, ViewOf(record, cells, firstColumn, firstRow, lastColumn, lastRow),
                        record.ColumnSeparatorStyle);
        if (record.HasFocus)
            ScreenPlaceCaret(&record);
        ScreenFillMargins(session, window, dc);
        ReleaseDC(window, dc);
    }
    if (record.HasFocus)
        ShowCaret(window);
}

// Both invertMark calls depend on Painting, so the flag must keep its value in between, or one
// call is left without its partner.
void SessionPaint(HWND window, int session) {
    SessionRecord& record = LiveSessions[session];
    ProgramShell& shell = EngineShell();
    if (!record.Painting)
        shell.invertMark(ToTnWindow(window), session);
    PAINTSTRUCT ps;
    // Called even when there are no cells: it validates the update region, without which WM_PAINT
    // would keep coming. The drawing itself uses a context that ScreenPaintCells gets for itself,
    // so it is not clipped to that region.
    BeginPaint(window, &ps);
    CellArea area = PaintRectToCells(record, TnRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right,
                                                    ps.rcPaint.bottom});
    if (record.CellsHandle != 0) {
        BlockMemory& memory = EngineMemory();
        Cell* cells = static_cast<Cell*>(memory.globalLock(record.CellsHandle));
        ScreenPaintCells(window, area.FirstColumn, area.FirstRow, area.LastColumn, area.LastRow, cells);
        memory.globalUnlock(record.CellsHandle);
    }
    EndPaint(window, &ps);
    if (!record.Painting)
        shell.invertMark(ToTnWindow(window), session);
}

// A nonzero BlinkPhase means the text is showing, so this tick covers it and stores 0; the next
// tick finds 0, repaints from the cells and stores 1.
void BlinkToggle(HWND window, Cell* cells, BlinkRange* listHead, int session) {
    SessionRecord& record = LiveSessions[session];
    if (record.HasFocus)
        HideCaret(window);
    const bool hide = record.BlinkPhase != 0;
    int ranges = 0;
    for (const BlinkRange* r = listHead; r != nullptr; r = r->Next)
        ++ranges;
    // The extra element keeps the buffer non-empty for an empty list; the limit passed on is still
    // the true count.
    std::vector<BlinkStep> steps(static_cast<size_t>(ranges) + 1);
    int n = BlinkTickSteps(record, listHead, hide, steps.data(), ranges);
    const int cw = record.CellWidth, ch = record.CellHeight;
    if (hide) {
        HDC dc = GetDC(window);
        uint32_t colour = BlinkHideColour(record);
        HBRUSH brush = CreateSolidBrush(colour);
        for (int i = 0; i < n; ++i) {
            const BlinkStep& s = steps[static_cast<size_t>(i)];
            // The last column is inclusive, hence the + 1. With a view column of 10 and cells 8
            // wide, columns 12 to 14 give left 16 and right 40, which is three cells.
            RECT r = {(s.FirstColumn - record.ViewColumn) * cw, (s.Row - record.ViewRow) * ch,
                      (s.LastColumn + 1 - record.ViewColumn) * cw, (s.Row + 1 - record.ViewRow) * ch};
            FillRect(dc, &r, brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        if (brush)
            DeleteObject(brush);
        ReleaseDC(window, dc);
    } else {
        for (int i = 0; i < n; ++i) {
            const BlinkStep& s = steps[static_cast<size_t>(i)];
            // This call hides and shows the caret itself; as hides are counted, the caret stays
            // hidden until the ShowCaret below.
            ScreenPaintCells(window, s.FirstColumn - record.ViewColumn, s.Row - record.ViewRow,
                             s.LastColumn - record.ViewColumn, s.Row - record.ViewRow, cells);
        }
    }
    record.BlinkPhase = hide ? 0 : 1;
    if (record.HasFocus) {
        ShowCaret(window);
        ScreenPlaceCaret(&record);
    }
}

void ToLogFontA(const TermLogFont& f, LOGFONTA* t) {
    memset(t, 0, sizeof *t);
    t->lfHeight = f.Height, t->lfWidth = f.Width, t->lfEscapement = f.Escapement, t->lfOrientation = f.Orientation;
    t->lfWeight = f.Weight, t->lfItalic = f.Italic, t->lfUnderline = f.Underline, t->lfStrikeOut = f.StrikeOut;
    t->lfCharSet = f.CharSet, t->lfOutPrecision = f.OutPrecision, t->lfClipPrecision = f.ClipPrecision;
    t->lfQuality = f.Quality, t->lfPitchAndFamily = f.PitchAndFamily;
    // Copies the full size of the target field, as FromLogFontA does the other way, so the two
    // face name arrays must be equally long. The last byte is then forced to zero, which cuts an
    // unterminated name.
    memcpy(t->lfFaceName, f.FaceName, sizeof t->lfFaceName);
    t->lfFaceName[sizeof t->lfFaceName - 1] = '\0';
}

void FromLogFontA(const LOGFONTA& f, TermLogFont* t) {
    memset(t, 0, sizeof *t);
    t->Height = f.lfHeight, t->Width = f.lfWidth, t->Escapement = f.lfEscapement, t->Orientation = f.lfOrientation;
    t->Weight = f.lfWeight, t->Italic = f.lfItalic, t->Underline = f.lfUnderline, t->StrikeOut = f.lfStrikeOut;
    t->CharSet = f.lfCharSet, t->OutPrecision = f.lfOutPrecision, t->ClipPrecision = f.lfClipPrecision;
    t->Quality = f.lfQuality, t->PitchAndFamily = f.lfPitchAndFamily;
    memcpy(t->FaceName, f.lfFaceName, sizeof t->FaceName);
    t->FaceName[sizeof t->FaceName - 1] = '\0';
}

void FromTextMetricA(const TEXTMETRICA& f, TermTextMetric* t) {
    t->Height = f.tmHeight, t->Ascent = f.tmAscent, t->Descent = f.tmDescent;
    t->InternalLeading = f.tmInternalLeading, t->ExternalLeading = f.tmExternalLeading;
    t->AveCharWidth = f.tmAveCharWidth, t->MaxCharWidth = f.tmMaxCharWidth, t->Weight = f.tmWeight;
    t->Italic = f.tmItalic, t->Underlined = f.tmUnderlined, t->StruckOut = f.tmStruckOut;
    t->FirstChar = static_cast<uint8_t>(f.tmFirstChar), t->LastChar = static_cast<uint8_t>(f.tmLastChar);
    t->DefaultChar = static_cast<uint8_t>(f.tmDefaultChar), t->BreakChar = static_cast<uint8_t>(f.tmBreakChar);
    t->PitchAndFamily = f.tmPitchAndFamily;
}

namespace {
// Filter for the callback, whose one parameter already carries the list. It is set only while
// EnumTerminalFonts runs, so two enumerations must not overlap.
int enumTrueTypeOnly = 0;
}

// Returning 1 continues the enumeration and 0 ends it: a filtered font is skipped, while a failed
// insert stops everything.
int CALLBACK ENUMONEFONT(const LOGFONTA* logfont, const TEXTMETRICA* textmetric, DWORD fontType, LPARAM list) {
    if (enumTrueTypeOnly && fontType != TRUETYPE_FONTTYPE)
        return 1;
    TermLogFont lf;
    TermTextMetric tm;
    FromLogFontA(*logfont, &lf);
    FromTextMetricA(*textmetric, &tm);
    return FontListInsert(reinterpret_cast<FontList*>(list), lf, tm, static_cast<uint8_t>(fontType)) ? 1 : 0;
}

void EnumTerminalFonts(FontList* list, const char* face, int trueTypeOnly) {
    HWND active = GetActiveWindow();
    // With no active window the handle is null and GetDC gives the screen's context; the release
    // uses the same handle.
    HDC dc = GetDC(active);
    enumTrueTypeOnly = trueTypeOnly;
    EnumFontFamiliesA(dc, face, ENUMONEFONT, reinterpret_cast<LPARAM>(list));
    enumTrueTypeOnly = 0;
    ReleaseDC(active, dc);
}
