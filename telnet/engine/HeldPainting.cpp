// The areas and caret calls held over a pass of the idle drain.
#include "HeldPainting.h"

#include "telnet/shell/include/SessionRecord.h"

namespace {
// One rectangle of client pixels per session that holds every area noted.
struct HeldArea {
    TnWindow Window;
    TnRect Rect;
    bool Erase;
    bool Noted;
};
HeldArea held[SESSION_COUNT];
bool holding = false;

// The terminal window the emulators draw through while painting is held: every call
// goes to the one it stands in for, but for the caret's. Hides and shows that cancel out
// are dropped; what is left of them, and the last position, wait for the show.
class HoldingTerminal : public TerminalWindow {
public:
    TerminalWindow* real = nullptr;
    TerminalWindow* installedBefore = nullptr;

    void invalidateRect(TnWindow w, const TnRect* rect, bool erase) override { real->invalidateRect(w, rect, erase); }
    void updateWindow(TnWindow w) override { real->updateWindow(w); }
    int paintCells(TnWindow w, int c0, int r0, int c1, int r1, Cell* cells) override {
        return real->paintCells(w, c0, r0, c1, r1, cells);
    }
    void fillRect(TnWindow w, const TnRect& rect, uint32_t rgb) override { real->fillRect(w, rect, rgb); }
    void scrollView(TnWindow w, bool vertical, int position) override { real->scrollView(w, vertical, position); }
    void updateScrollBars(TnWindow w, int session) override { real->updateScrollBars(w, session); }
    void createCaret(TnWindow w, int width, int height) override {
        // A new caret replaces the old one: what was held for that goes.
        Caret(w).Shows = 0;
        Caret(w).Placed = false;
        real->createCaret(w, width, height);
    }
    void hideCaret(TnWindow w) override { --Caret(w).Shows; }
    void showCaret(TnWindow w) override { ++Caret(w).Shows; }
    void setCaretPos(int x, int y) override {
        if (last < 0) {
            real->setCaretPos(x, y);
            return;
        }
        carets[last].Placed = true;
        carets[last].X = x;
        carets[last].Y = y;
    }
    void setTimer(TnWindow w, unsigned id, unsigned ms) override { real->setTimer(w, id, ms); }
    void killTimer(TnWindow w, unsigned id) override { real->killTimer(w, id); }
    unsigned caretBlinkTime() override { return real->caretBlinkTime(); }
    void gridSizeFromClient(int session, int* width, int* height) override {
        real->gridSizeFromClient(session, width, height);
    }
    FontHandle createFont(const TermLogFont& logfont, TnWindow w, TermTextMetric* metrics) override {
        return real->createFont(logfont, w, metrics);
    }
    bool fontLogFont(FontHandle font, TermLogFont* logfont) override { return real->fontLogFont(font, logfont); }
    void deleteFont(FontHandle font) override { real->deleteFont(font); }

    // Carries out what is held for the windows that still exist: the caret hidden or
    // shown as the calls left it, and placed where it was last put while its window has
    // the caret (a position is the caret's, whichever window holds it).
    void showCarets() {
        ProgramShell& shell = EngineShell();
        for (int i = 0; i < count; ++i) {
            HeldCaret c = carets[i];
            if (!shell.isWindow(c.Window))
                continue;
            for (; c.Shows < 0; ++c.Shows)
                real->hideCaret(c.Window);
            for (; c.Shows > 0; --c.Shows)
                real->showCaret(c.Window);
            const SessionRecord* record = LiveSessions ? &LiveSessions[shell.windowSession(c.Window)] : nullptr;
            if (c.Placed && record != nullptr && record->Window == c.Window && record->HasFocus)
                real->setCaretPos(c.X, c.Y);
        }
        forget();
    }
    void forget() {
        count = 0;
        last = -1;
    }

private:
    struct HeldCaret {
        TnWindow Window;
        int Shows;   // shows less hides
        bool Placed;
        int X, Y;
    };
    HeldCaret carets[SESSION_COUNT + 1];
    int count = 0;
    int last = -1;   // the caret of the window last named, which a position belongs to

    HeldCaret& Caret(TnWindow w) {
        for (int i = 0; i < count; ++i)
            if (carets[i].Window == w)
                return carets[last = i];
        if (count == SESSION_COUNT + 1)
            showCarets();   // more windows than sessions: what is held goes out first
        carets[count] = HeldCaret{w, 0, false, 0, 0};
        last = count;
        return carets[count++];
    }
};
HoldingTerminal holdingTerminal;

// False once other seams were installed over the holding terminal: what it holds then
// belongs to windows of another world, and goes unshown.
bool HolderInPlace() { return &EngineTerminal() == &holdingTerminal; }
}  // namespace

bool ScreenPaintingHeld() { return holding; }

void ScreenHoldArea(int session, TnWindow window, const TnRect& rect, bool erase) {
    if (session < 0 || session >= SESSION_COUNT || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HeldArea& a = held[session];
    if (!a.Noted || a.Window != window) {
        a = HeldArea{window, rect, erase, true};
        return;
    }
    if (rect.left < a.Rect.left) a.Rect.left = rect.left;
    if (rect.top < a.Rect.top) a.Rect.top = rect.top;
    if (rect.right > a.Rect.right) a.Rect.right = rect.right;
    if (rect.bottom > a.Rect.bottom) a.Rect.bottom = rect.bottom;
    a.Erase = a.Erase || erase;
}

void ScreenHoldPainting(bool hold) {
    if (hold) {
        if (holding && HolderInPlace())
            return;
        ScreenDropHeld();
        holdingTerminal.real = &EngineTerminal();
        holdingTerminal.installedBefore = Engine_InstallTerminal(&holdingTerminal);
        holding = true;
        return;
    }
    ScreenShowHeld();
    ScreenDropHeld();
}

void ScreenShowHeld() {
    if (!holding || !HolderInPlace()) {
        ScreenDropHeld();
        return;
    }
    TerminalWindow& terminal = *holdingTerminal.real;
    ProgramShell& shell = EngineShell();
    for (int s = 0; s < SESSION_COUNT; ++s) {
        HeldArea a = held[s];
        held[s].Noted = false;
        // A window that went meanwhile shows nothing.
        if (!a.Noted || LiveSessions == nullptr || LiveSessions[s].Window != a.Window || !shell.isWindow(a.Window))
            continue;
        terminal.invalidateRect(a.Window, &a.Rect, a.Erase);
        if (!LiveSessions[s].ScrollSpeed)
            terminal.updateWindow(a.Window);
    }
    holdingTerminal.showCarets();
}

void ScreenDropHeld() {
    for (HeldArea& a : held)
        a.Noted = false;
    holdingTerminal.forget();
    // Seams installed meanwhile stay.
    if (holding && HolderInPlace())
        Engine_InstallTerminal(holdingTerminal.installedBefore);
    holding = false;
}
