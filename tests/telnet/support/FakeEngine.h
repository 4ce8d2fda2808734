// Test stand-ins for the engine's seams: a heap of movable blocks that fails on demand,
// a scripted socket, one recorder for the terminal window, the shell and the system
// services, and recording emulator rows.
#pragma once
#include <stdint.h>
#include <string.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "telnet/engine/EmulatorTable.h"
#include "telnet/engine/TelnetSeams.h"
#include "telnet/engine/TerminalFonts.h"
#include "telnet/shell/SessionShell.h"

// Movable blocks kept in a map; allocation number `failFrom` on fails (-1: none), as
// does every request above `failAbove` bytes.
class FakeMemory : public BlockMemory {
public:
    // Global and local blocks share one map, and a handle is found by either family of calls;
    // `local` only notes which call made it, for a test to check.
    struct Block {
        std::vector<uint8_t> bytes;
        unsigned locks = 0;
        bool local = false;
    };
    // Holds the blocks not yet freed, so a test can look here for leaks. Map nodes stay put and
    // `bytes` is not resized after allocation, so a locked pointer survives later allocations.
    std::map<BlockHandle, Block> blocks;
    std::map<void*, size_t> heap;
    // Counts global, local and heap requests together from 0, refused ones included. Setting
    // `failFrom` to the current value makes the very next request fail.
    long allocations = 0;
    long failFrom = -1;
    // The default is a limit no size can exceed, which leaves this check off until a test lowers
    // it.
    size_t failAbove = SIZE_MAX;

    BlockHandle globalAlloc(size_t size) override { return alloc(size, false); }
    void* globalLock(BlockHandle h) override { return lock(h); }
    void globalUnlock(BlockHandle h) override { unlock(h); }
    // The count() test comes first because operator[] would insert an empty block for an unknown
    // handle and make it look allocated.
    unsigned globalLockCount(BlockHandle h) override { return blocks.count(h) ? blocks[h].locks : 0; }
    // Frees whatever the lock count, so pointers from an earlier lock dangle afterwards; an
    // unknown handle is ignored.
    void globalFree(BlockHandle h) override { blocks.erase(h); }
    BlockHandle localAlloc(size_t size) override { return alloc(size, true); }
    void* localLock(BlockHandle h) override { return lock(h); }
    void localUnlock(BlockHandle h) override { unlock(h); }
    unsigned localLockCount(BlockHandle h) override { return blocks.count(h) ? blocks[h].locks : 0; }
    void localFree(BlockHandle h) override { blocks.erase(h); }
    // Gives the length really held, so a block requested with size 0 reports 1; an unknown handle
    // reports 0.
    size_t globalSize(BlockHandle h) override { return blocks.count(h) ? blocks[h].bytes.size() : 0; }
    void* heapAlloc(size_t size) override {
        if (refuse(size))
            return nullptr;
        // At least one zeroed byte is taken, so a zero-size request still gets a pointer of its
        // own; `heap` keeps the size as asked, here 0.
        void* p = calloc(1, size ? size : 1);
        heap[p] = size;
        return p;
    }
    // Takes null without effect, since both erase and free accept it; any other pointer must come
    // from heapAlloc.
    void heapFree(void* p) override {
        heap.erase(p);
        free(p);
    }
    // Releases heap pointers the test left behind; the movable blocks go with their vectors.
    ~FakeMemory() override {
        for (auto& h : heap)
            free(h.first);
    }

private:
    // Handles start above zero because 0 means a failed allocation.
    BlockHandle next_ = 0x1000;
    bool refuse(size_t size) {
        // The number is taken before the decision, so refusals count too. With failFrom = 2 on a
        // new object, requests 0 and 1 pass and number 2 and later ones fail.
        long n = allocations++;
        return (failFrom >= 0 && n >= failFrom) || size > failAbove;
    }
    BlockHandle alloc(size_t size, bool local) {
        if (refuse(size))
            return 0;
        // Handles run 0x1000, 0x1010, 0x1020 and are not reused after a free, so a stale handle
        // finds nothing instead of someone else's block.
        BlockHandle h = next_;
        next_ += 0x10;
        blocks[h].bytes.assign(size ? size : 1, 0);
        blocks[h].local = local;
        return h;
    }
    // Locks nest: each call adds one and returns the same address until the block is freed. An
    // unknown handle gives null and counts nothing.
    void* lock(BlockHandle h) {
        auto it = blocks.find(h);
        if (it == blocks.end())
            return nullptr;
        ++it->second.locks;
        return it->second.bytes.data();
    }
    // The count stops at zero; being unsigned, it would otherwise wrap to a huge value on one
    // unlock too many.
    void unlock(BlockHandle h) {
        auto it = blocks.find(h);
        if (it != blocks.end() && it->second.locks > 0)
            --it->second.locks;
    }
};

// A distinct non-null value for each n, to be compared and used as a map key but not dereferenced;
// n = 99 gives 0x163.
inline TnWindow FakeWindow(int n) { return reinterpret_cast<TnWindow>(static_cast<uintptr_t>(0x100 + n)); }

// A socket that answers from scripts: each recv takes the next entry (bytes, or an error
// code when `error` is set), each send takes at most the next `sendTakes` amount.
class FakeSockets : public TelnetSockets {
public:
    // A step with no bytes and no error makes recv return 0, which by socket convention means the
    // peer has closed.
    struct RecvStep {
        std::string bytes;
        int error = 0;   // non-zero: recv returns -1 with this error
    };
    std::deque<RecvStep> recvSteps;
    std::deque<int> sendTakes;          // bytes each send accepts; -N: fails with error N
    std::string sent;                   // every byte accepted, in order
    std::vector<std::string> events;    // asyncSelect, FIONBIO, close, post calls
    struct Post {
        TnWindow window;
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<Post> posts;
    // What bytesWaiting reports; the test sets it by hand, and it does not follow the contents of
    // `recvSteps`.
    unsigned long waiting = 0;
    bool queued = false;
    // Keeps the last failure until another one or setLastError replaces it; a successful call does
    // not clear it.
    int error = 0;
    int connectResult = 0;
    int recvCalls = 0;

    int recv(TnSocket, void* buffer, int length, int) override {
        ++recvCalls;
        // An exhausted script looks like a quiet non-blocking socket, so a read loop ends here
        // instead of seeing a close.
        if (recvSteps.empty()) {
            error = TN_WSAEWOULDBLOCK;
            return -1;
        }
        RecvStep step = recvSteps.front();
        recvSteps.pop_front();
        if (step.error != 0) {
            error = step.error;
            return -1;
        }
        // A step longer than the caller's buffer is spread over several calls: 10 bytes read with
        // length 4 come as 4, 4 and 2.
        int n = static_cast<int>(step.bytes.size()) < length ? static_cast<int>(step.bytes.size()) : length;
        memcpy(buffer, step.bytes.data(), static_cast<size_t>(n));
        // The rest goes back to the front, ahead of later steps, so the byte order holds.
        if (n < static_cast<int>(step.bytes.size()))
            recvSteps.push_front({step.bytes.substr(static_cast<size_t>(n)), 0});
        return n;
    }
    // With `sendTakes` = {3, -N}, a 5-byte send accepts 3 bytes, the next call fails with error N
    // and accepts nothing, and later calls accept all they are given.
    int send(TnSocket, const void* data, int length, int) override {
        int take = length;
        if (!sendTakes.empty()) {
            take = sendTakes.front();
            sendTakes.pop_front();
        }
        if (take < 0) {
            error = -take;
            return -1;
        }
        // An entry larger than the data is cut to its length, and the surplus is not carried over
        // to the next send.
        if (take > length)
            take = length;
        sent.append(static_cast<const char*>(data), static_cast<size_t>(take));
        return take;
    }
    int lastError() override { return error; }
    void setLastError(int e) override { error = e; }
    int setNonBlocking(TnSocket, unsigned long on) override {
        events.push_back("FIONBIO " + std::to_string(on));
        return 0;
    }
    int bytesWaiting(TnSocket, unsigned long* count) override {
        *count = waiting;
        return 0;
    }
    int asyncSelect(TnSocket, TnWindow, unsigned message, long what) override {
        events.push_back("select " + std::to_string(message) + " " + std::to_string(what));
        return 0;
    }
    int close(TnSocket s) override {
        events.push_back("close " + std::to_string(s));
        return 0;
    }
    bool socketMessageQueued(TnWindow) override { return queued; }
    // Only records the message; nothing is dispatched, so a test that wants it handled must
    // deliver it itself.
    bool post(TnWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) override {
        posts.push_back({window, message, wParam, lParam});
        return true;
    }
    int connect(TnWindow) override { return connectResult; }
};

// Records what the engine asks of the terminal window, the shell and the system: one
// recorder installed as all three, so that `calls` keeps the order across them.
class FakeShell : public TerminalWindow, public ProgramShell, public SystemServices {
public:
    struct Box {
        std::string text, caption;
        unsigned type;
    };
    std::vector<Box> boxes;
    // Replies for successive message boxes, one used per box; when none are left, the box answers
    // OK.
    std::deque<int> answers;
    std::vector<std::string> status;
    std::vector<std::string> calls;   // scroll, scroll bars, defWindowProc, clearMark, destroy ...
    std::map<TnWindow, int> sessions;
    // Windows without an entry count as alive, so a test need not register them.
    std::map<TnWindow, bool> alive;
    int codePage = 437;
    std::string etc;
    TnWindow main = FakeWindow(99);

    TnWindow mainWindow() override { return main; }
    // The pointer leads into `etc` and holds only until that string is changed.
    const char* configDirectory() override { return etc.c_str(); }
    void setStatusText(const char* text) override { status.push_back(text); }
    void removeNickname(const char* name) override { calls.push_back(std::string("removeNickname ") + name); }
    void clearMark(TnWindow, int s) override { calls.push_back("clearMark " + std::to_string(s)); }
    void scrollView(TnWindow, bool vertical, int position) override {
        calls.push_back(std::string(vertical ? "vscroll " : "hscroll ") + std::to_string(position));
    }
    void updateScrollBars(TnWindow, int session) override {
        calls.push_back("scroll bars " + std::to_string(session));
    }
    intptr_t defWindowProc(TnWindow, unsigned message, uintptr_t wParam, intptr_t) override {
        calls.push_back("default " + std::to_string(message) + " " + std::to_string(wParam));
        return 0;
    }
    int keyboardCodePage() override { return codePage; }
    // Every session gets the same 9 by 15 grid, whatever its client area.
    void gridSizeFromClient(int, int* w, int* h) override {
        *w = 9;
        *h = 15;
    }
    void setWindowSession(TnWindow w, int s) override { sessions[w] = s; }
    int windowSession(TnWindow w) override { return sessions.count(w) ? sessions[w] : 0; }
    bool isWindow(TnWindow w) override { return !alive.count(w) || alive[w]; }
    void destroyWindow(TnWindow w) override {
        calls.push_back("destroy");
        // The entry is set to false, not erased, because a missing entry would read as a living
        // window.
        alive[w] = false;
    }
    int messageBox(TnWindow, const char* text, const char* caption, unsigned type) override {
        boxes.push_back({text, caption, type});
        if (answers.empty())
            return TN_IDOK;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    int beeps = 0;
    void beep() override { ++beeps; }
    // Menu and window-size calls, as "menu remove P ID", "menu append P ID TEXT", "fit S".
    void removeMenuItem(TnWindow, int popup, unsigned id) override {
        calls.push_back("menu remove " + std::to_string(popup) + " " + std::to_string(id));
    }
    void appendMenuItem(TnWindow, int popup, unsigned id, const char* text) override {
        calls.push_back("menu append " + std::to_string(popup) + " " + std::to_string(id) + " " + text);
    }
    void fitWindowToScreen(TnWindow, int session) override { calls.push_back("fit " + std::to_string(session)); }
    std::map<int, int> keyStates;   // virtual key -> GetKeyState
    // Keys the test has not set read 0, that is, up and not toggled.
    int keyState(int vk) override { return keyStates.count(vk) ? keyStates[vk] : 0; }

    // Screen calls, as text: "invalidate L,T,R,B", "update", "mark", "paint C0,R0-C1,R1",
    // "fill L,T,R,B #rrggbb", "caret WxH", "timer ID MS", "kill ID".
    std::vector<std::string> screen;
    void invalidateRect(TnWindow, const TnRect* r, bool) override {
        screen.push_back(r ? "invalidate " + rectText(*r) : "invalidate all");
    }
    void updateWindow(TnWindow) override { screen.push_back("update"); }
    void invertMark(TnWindow, int) override { screen.push_back("mark"); }
    int paintCells(TnWindow, int c0, int r0, int c1, int r1, Cell*) override {
        screen.push_back("paint " + std::to_string(c0) + "," + std::to_string(r0) + "-" + std::to_string(c1) + "," +
                         std::to_string(r1));
        return 1;
    }
    void fillRect(TnWindow, const TnRect& r, uint32_t rgb) override {
        char colour[16];
        // The value is printed as a plain hexadecimal number, padded to six digits: 0xff gives "
        // #0000ff".
        snprintf(colour, sizeof colour, " #%06x", static_cast<unsigned>(rgb));
        screen.push_back("fill " + rectText(r) + colour);
    }
    void createCaret(TnWindow, int width, int height) override {
        screen.push_back("caret " + std::to_string(width) + "x" + std::to_string(height));
    }
    void setTimer(TnWindow, unsigned id, unsigned ms) override {
        screen.push_back("timer " + std::to_string(id) + " " + std::to_string(ms));
    }
    void killTimer(TnWindow, unsigned id) override { screen.push_back("kill " + std::to_string(id)); }
    unsigned caretBlinkTime() override { return 500; }

    // Fonts exist in every size asked for unless refused; "font FACE WxH WEIGHT[ u]".
    std::vector<std::string> fonts;
    std::map<FontHandle, TermLogFont> made;
    bool refuseFonts = false;
    FontHandle nextFont = 0x5000;
    FontHandle createFont(const TermLogFont& lf, TnWindow, TermTextMetric* tm) override {
        // Noted before the refusal check, so a test sees which fonts were asked for even when none
        // is granted.
        fonts.push_back(std::string("font ") + lf.FaceName + " " + std::to_string(lf.Width) + "x" +
                        std::to_string(lf.Height) + " " + std::to_string(lf.Weight) + (lf.Underline ? " u" : ""));
        if (refuseFonts)
            return 0;
        if (tm) {
            *tm = TermTextMetric{};
            // The metrics echo the requested size exactly, so the engine sees a perfect match; the
            // remaining fields stay zero.
            tm->Height = lf.Height;
            tm->AveCharWidth = lf.Width;
        }
        // Counted up before use, so the first font is 0x5001; 0 is kept for failure.
        made[++nextFont] = lf;
        return nextFont;
    }
    bool fontLogFont(FontHandle f, TermLogFont* lf) override {
        if (!made.count(f))
            return false;
        *lf = made[f];
        return true;
    }
    // Erasing the entry leaves in `made` just the fonts still in existence.
    void deleteFont(FontHandle f) override { made.erase(f); }

    static std::string rectText(const TnRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
};

// A raster font of a face in a list, as the enumeration would add it.
inline void AddFakeFont(FontList* list, const char* face, int width, int height, int weight = 400,
                        uint8_t type = 1) {
    // Zeroed first, so the strncpy below, which stops one short of the array, leaves a terminated
    // name even when it cuts a long one.
    TermLogFont lf{};
    lf.Height = height;
    lf.Width = width;
    lf.Weight = weight;
    strncpy(lf.FaceName, face, sizeof lf.FaceName - 1);
    TermTextMetric tm{};
    tm.Height = height;
    tm.AveCharWidth = tm.MaxCharWidth = width;
    tm.Weight = weight;
    // The pitch flag is derived from the type, so the two descriptions of the font agree on
    // whether it is TrueType.
    tm.PitchAndFamily = (type & FONTTYPE_TRUETYPE) ? TMPF_TRUETYPE_BIT : 0;
    FontListInsert(list, lf, tm, type);
}

// Emulator rows that note every call; Open results per row can be set.
struct RecordingRows {
    // All state here is static and so shared by every fixture in the process; install() resets it
    // for each new one.
    static inline std::vector<std::string> calls;
    static inline std::string received;        // every byte handed to a Receive
    static inline std::vector<int> receiveSizes;
    static inline int openResult[EMULATOR_COUNT] = {1, 1, 1, 1, 1, 1, 1};
    static inline int receiveResult = 1;
    static inline int keyResult = 1;

    static void install() {
        // The real rows are saved on the first install only. A second install without remove()
        // would otherwise save the recording rows over them, and the emulators would be lost.
        if (!installed)
            for (int i = 0; i < EMULATOR_COUNT; ++i)
                saved[i] = EmulatorTable[i];
        installed = true;
        calls.clear();
        received.clear();
        receiveSizes.clear();
        for (int& r : openResult)
            r = 1;
        receiveResult = keyResult = 1;
        for (int i = 0; i < EMULATOR_COUNT; ++i) {
            // Just these five operations are replaced; the row's name and other fields stay, which
            // lets open and close report the name.
            EmulatorEntry& row = EmulatorTable[i];
            row.Open = opens[i];
            row.Close = closes[i];
            row.Receive = receive;
            row.Key = key;
            row.Paste = paste;
        }
    }
    // Puts the emulators' own rows back.
    static void remove() {
        // Does nothing when the rows are not installed, so it can be called twice: EmulatorSession
        // calls it early to get the real emulators, and the fixture's destructor calls it again.
        if (installed)
            for (int i = 0; i < EMULATOR_COUNT; ++i)
                EmulatorTable[i] = saved[i];
        installed = false;
    }

private:
    static inline EmulatorEntry saved[EMULATOR_COUNT];
    static inline bool installed = false;
    template <int I>
    static int open(TnWindow, int) {
        calls.push_back("open " + std::string(EmulatorTable[I].Name));
        return openResult[I];
    }
    template <int I>
    static int close(TnWindow, int) {
        calls.push_back("close " + std::string(EmulatorTable[I].Name));
        return 1;
    }
    static int receive(TnWindow, int session) {
        // Reads the piece straight from the session record, so buffer and count must be set before
        // the call. `receiveSizes` shows how a stream was cut up, `received` the joined bytes.
        const SessionRecord& r = LiveSessions[session];
        received.append(reinterpret_cast<const char*>(r.ReceiveBuffer), static_cast<size_t>(r.ReceiveCount));
        receiveSizes.push_back(r.ReceiveCount);
        return receiveResult;
    }
    static int key(TnWindow, int, int code, int isCharacter, int, int, int) {
        calls.push_back("key " + std::to_string(code) + " " + std::to_string(isCharacter));
        return keyResult;
    }
    static int paste(TnWindow, int, const char*) { return 1; }
    // A row's function pointer receives no row number, so each row has its own template instance
    // with the number built in. When EMULATOR_COUNT grows, add entries here and to `closes`, since
    // missing ones become null.
    static inline int (*const opens[EMULATOR_COUNT])(TnWindow, int) = {open<0>, open<1>, open<2>, open<3>,
                                                                      open<4>, open<5>, open<6>};
    static inline int (*const closes[EMULATOR_COUNT])(TnWindow, int) = {close<0>, close<1>, close<2>, close<3>,
                                                                       close<4>, close<5>, close<6>};
};

// Installs the fakes and a live-session array; session 0 has window FakeWindow(0),
// socket 5, an option block, and is open and connected.
class EngineFixture {
public:
    FakeMemory memory;
    FakeSockets sockets;
    FakeShell shell;
    EngineSeams previous;

    EngineFixture() {
        // The fakes go in before the sessions are allocated, so whatever the engine requests from
        // then on reaches them. The one shell object fills the last three places, which keeps its
        // `calls` in a single order.
        previous = Engine_Install({&sockets, &memory, &shell, &shell, &shell});
        LiveSessionsAllocate();
        RecordingRows::install();
        for (int s = 0; s < SESSION_COUNT; ++s)
            shell.sessions[FakeWindow(s)] = s;
        prepare(0);
    }
    ~EngineFixture() {
        // Undoes the constructor in reverse: the sessions are freed while the fakes are still
        // installed, so their blocks return to the memory they came from, and only then do the
        // previous seams come back.
        RecordingRows::remove();
        LiveSessionsFree();
        Engine_Install(previous);
    }
    // Sets session s up as a connected, open session of window FakeWindow(s).
    SessionRecord& prepare(int s, const char* choice1 = "VT220") {
        // May be called again for a session already prepared, as EmulatorSession does for session
        // 0 to put its own emulator in the first choice.
        SessionRecord& r = LiveSessions[s];
        SetRecordText(r.Choice1Emulator, choice1);
        SetRecordText(r.Choice2Emulator, "VT100");
        SetRecordText(r.Choice3Emulator, "ORV-3278-2-E");
        SetRecordText(r.Hostname, "host.example");
        SetRecordText(r.PortNumber, "23");
        // Set first, since the initialisation below is passed this window.
        r.Window = FakeWindow(s);
        SessionInitConnection(r.Window, s);
        // Socket, flags and open mark are written after the initialisation, so they hold whatever
        // it resets. Each session has its own socket number: session 2 gets 7.
        r.Socket = 5 + s;
        r.StateFlags = STATE_CONNECTED;
        r.Open = 1;
        return r;
    }
};
