// The window driver's steps.
#include "WinDrive.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace windrive {

namespace {

// With length -1 the first call counts the closing null too, so n is 3 for "Hi" and 1 for an empty
// text; 0 means the conversion failed, and 0 and 1 both give an empty string. The second call
// writes that null into the buffer, and the last resize drops it.
std::string Narrow(const wchar_t* wide)
{
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::wstring Wide(const std::string& text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    // At least one element even when the conversion fails, so that taking one off for the closing
    // null cannot wrap the size below zero.
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], n);
    out.resize(out.size() - 1);
    return out;
}

std::string ClassOf(HWND w)
{
    // The buffer starts empty, so a window that has gone by now gives an empty class name, not
    // leftover bytes.
    char cls[128] = "";
    GetClassNameA(w, cls, sizeof cls);
    return cls;
}

bool Matches(HWND w, const WindowSpec& spec)
{
    if (!spec.cls.empty() && _stricmp(ClassOf(w).c_str(), spec.cls.c_str()) != 0)
        return false;
    // With no title asked for, the window's text is not fetched: Text sends messages to the window
    // and can wait seconds on a program that does not answer.
    if (spec.title.empty() && !spec.prefix)
        return true;
    std::string title = Text(w);
    // With prefix set and the title "Edit", a window titled "Editor" passes on its first four
    // characters, while one titled "Ed" is too short and fails.
    return spec.prefix ? title.compare(0, spec.title.size(), spec.title) == 0 : title == spec.title;
}

struct TopSearch {
    const WindowSpec* spec;
    HWND visible = nullptr;
    HWND hidden = nullptr;
};

BOOL CALLBACK FindTop(HWND w, LPARAM p)
{
    TopSearch* s = reinterpret_cast<TopSearch*>(p);
    if (!Matches(w, *s->spec))
        return TRUE;
    // A visible match ends the enumeration. A hidden one is only remembered, the first of them,
    // and the search goes on in case a visible one follows; Find falls back on the hidden one.
    if (IsWindowVisible(w)) {
        s->visible = w;
        return FALSE;
    }
    if (!s->hidden)
        s->hidden = w;
    return TRUE;
}

HWND MdiClient(HWND frame)
{
    for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (_stricmp(ClassOf(c).c_str(), "MDIClient") == 0)
            return c;
    return nullptr;
}

struct ChildSearch {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND w, LPARAM p)
{
    ChildSearch* s = reinterpret_cast<ChildSearch*>(p);
    // EnumChildWindows also walks the children of children, so the match may sit several levels
    // down; FALSE stops the walk at the first.
    if (GetDlgCtrlID(w) == s->id) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectStatic(HWND w, LPARAM p)
{
    if (_stricmp(ClassOf(w).c_str(), "Static") == 0) {
        std::string text = Text(w);
        // Statics without text add no entry, so a position in this list is not a position among
        // the controls.
        if (!text.empty())
            reinterpret_cast<std::vector<std::string>*>(p)->push_back(text);
    }
    return TRUE;
}

// A block of memory in the window's process, for messages whose answer goes into a
// buffer the other process writes.
class RemoteBlock {
public:
    // When the process cannot be opened, or gives no memory, address() stays null and Read returns
    // false. Callers check the address before they send a message that writes to it.
    RemoteBlock(HWND window, size_t size) : size_(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_)
            address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBlock()
    {
        // The memory goes before the handle, because freeing it needs the process still open.
        // MEM_RELEASE requires a size of 0.
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_)
            CloseHandle(process_);
    }
    void* address() const { return address_; }
    bool Read(void* out, size_t n) const
    {
        SIZE_T got = 0;
        return address_ && n <= size_ && ReadProcessMemory(process_, address_, out, n, &got) && got == n;
    }

private:
    HANDLE process_ = nullptr;
    void* address_ = nullptr;
    size_t size_;
};

// The item texts of a list or combo box: the wide forms cross between processes whole.
std::vector<std::string> Items(HWND box, UINT countMessage, UINT lengthMessage, UINT textMessage)
{
    std::vector<std::string> items;
    LRESULT count = SendMessageW(box, countMessage, 0, 0);
    // A box that answers the count with an error gives -1, and the loop does not run.
    for (LRESULT k = 0; k < count; k++) {
        LRESULT n = SendMessageW(box, lengthMessage, k, 0);
        // The box reports the length without the closing null, hence one more element.
        std::wstring wide(static_cast<size_t>(n > 0 ? n + 1 : 1), L'\0');
        if (n > 0)
            SendMessageW(box, textMessage, k, reinterpret_cast<LPARAM>(&wide[0]));
        // An entry with no text, or whose length could not be read, is still added as an empty
        // string. Index k here thus stays index k in the box, which ComboSelection relies on.
        items.push_back(Narrow(wide.c_str()));
    }
    return items;
}

// The window our keys are for. Other tests open windows on the same display at any
// time, and a new window takes the foreground, and with it the keys that follow. A box
// or dialog of the program itself may have it: the keys can be for that.
HWND gKeysFor = nullptr;

// True when another process has the foreground, and also when no window has it, since theirs then
// stays 0. False before Front has named a window and after that window is destroyed, so Key then
// sends its event without bringing anything up.
bool ForeignForeground()
{
    if (!gKeysFor || !IsWindow(gKeysFor))
        return false;
    DWORD ours = 0, theirs = 0;
    GetWindowThreadProcessId(gKeysFor, &ours);
    HWND front = GetForegroundWindow();
    if (front)
        GetWindowThreadProcessId(front, &theirs);
    return theirs != ours;
}

void BringToFront(HWND top)
{
    SetForegroundWindow(top);
    // Windows may refuse a request for the foreground, so it is repeated every 20 ms, for about
    // five seconds at most.
    for (int waited = 0; ForeignForeground() && waited < 5000; waited += 20) {
        Sleep(20);
        SetForegroundWindow(top);
    }
}

void Key(WORD vk, bool up)
{
    // Checked before each key event, not once per text, because another window can come up between
    // two keys.
    if (ForeignForeground())
        BringToFront(gKeysFor);
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

void Front(HWND window)
{
    HWND top = GetAncestor(window, GA_ROOT);
    // Set before BringToFront runs, since the loop there asks ForeignForeground, which reads it. A
    // control is traced to its top-level window, the kind that can take the foreground.
    gKeysFor = top ? top : window;
    BringToFront(gKeysFor);
    Sleep(300);
}

}  // namespace

WindowSpec ParseSpec(const std::string& text)
{
    WindowSpec spec;
    // Each half is parsed by itself. "Main|App*>|Doc1" gives path[0] with class Main and the title
    // prefix App, and path[1] with any class and the exact title Doc1. The outer cls and title
    // stay empty, as Find goes by path when it has two entries.
    size_t child = text.find('>');
    if (child != std::string::npos) {
        spec.path.push_back(ParseSpec(text.substr(0, child)));
        spec.path.push_back(ParseSpec(text.substr(child + 1)));
        return spec;
    }
    size_t bar = text.find('|');
    spec.cls = bar == std::string::npos ? std::string() : text.substr(0, bar);
    spec.title = bar == std::string::npos ? text : text.substr(bar + 1);
    // A lone "*" leaves an empty prefix, which fits any title.
    if (!spec.title.empty() && spec.title.back() == '*') {
        spec.title.pop_back();
        spec.prefix = true;
    }
    return spec;
}

HWND Find(const WindowSpec& spec)
{
    if (spec.path.size() == 2) {
        HWND frame = Find(spec.path[0]);
        HWND client = frame ? MdiClient(frame) : nullptr;
        // The siblings are walked in Z order from the top, so of two matching children the one
        // nearer the front is returned.
        for (HWND c = client ? GetWindow(client, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
            if (Matches(c, spec.path[1]))
                return c;
        return nullptr;
    }
    TopSearch search;
    search.spec = &spec;
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&search));
    return search.visible ? search.visible : search.hidden;
}

HWND WaitFor(const WindowSpec& spec, double seconds, bool present)
{
    DWORD until = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        HWND w = Find(spec);
        // The look comes before the clock, so 0 seconds still gives one look. The 1 only marks
        // success for a window that is gone and must not be used as a handle.
        if ((w != nullptr) == present)
            return present ? w : reinterpret_cast<HWND>(1);
        // The signed difference keeps working when the tick count wraps. Two seconds from tick
        // 4294967000 puts until at 1704; 100 ms later the difference reads as -1900, so the wait
        // goes on.
        if (static_cast<LONG>(GetTickCount() - until) > 0)
            return nullptr;
        Sleep(100);
    }
}

bool WaitForTitle(const WindowSpec& spec, const std::string& title, double seconds)
{
    DWORD until = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        // The window is looked up anew each round, so spec has to fit it after its title has
        // changed too: a spec with the exact old title would stop matching.
        HWND w = Find(spec);
        if (w && Text(w) == title)
            return true;
        if (static_cast<LONG>(GetTickCount() - until) > 0)
            return false;
        Sleep(100);
    }
}

HWND Control(HWND window, int id)
{
    if (!window || id == 0)
        return window;
    // A frame's own bar before the same bar of one of its MDI children.
    if (HWND direct = GetDlgItem(window, id))
        return direct;
    ChildSearch search;
    search.id = id;
    EnumChildWindows(window, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Text(HWND window)
{
    // WM_GETTEXT itself: GetWindowText gives another process's controls only their
    // creation text, never what was typed or set since. The whole text, however long.
    DWORD_PTR length = 0;
    // Each message gets five seconds at most, and less if the window's thread is hung, so a stuck
    // program cannot hold up the driver for good.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        length = 0;
    // The extra room covers text that grows between the two messages, and a length that could not
    // be read. The last element is forced to null below, so the string ends whatever came back.
    std::vector<wchar_t> wide(length + 1024, L'\0');
    const WPARAM room = static_cast<WPARAM>(wide.size());
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(wide.data()), SMTO_ABORTIFHUNG, 5000,
                             &got))
        GetWindowTextW(window, wide.data(), static_cast<int>(room));
    wide.back() = L'\0';
    return Narrow(wide.data());
}

void SetText(HWND control, const std::string& text)
{
    std::wstring wide = Wide(text);
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::vector<std::string> StaticTexts(HWND window)
{
    std::vector<std::string> texts;
    EnumChildWindows(window, CollectStatic, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::vector<std::string> ChildTexts(HWND window)
{
    std::vector<std::string> texts;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        texts.push_back(Text(c));
    return texts;
}

int CountMdiChildren(HWND frame)
{
    HWND client = frame ? MdiClient(frame) : nullptr;
    int n = 0;
    for (HWND c = client ? GetWindow(client, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        n++;
    return n;
}

std::vector<std::string> MdiChildTitles(HWND frame)
{
    HWND client = frame ? MdiClient(frame) : nullptr;
    std::vector<std::string> titles;
    for (HWND c = client ? GetWindow(client, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        titles.push_back(Text(c));
    return titles;
}

int FocusId(HWND window)
{
    // GetFocus would only see this thread's own queue, so the other thread's state is read
    // instead. The call fails unless cbSize is set.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus)
        return -1;
    return GetDlgCtrlID(info.hwndFocus);
}

std::vector<std::string> ListItems(HWND list) { return Items(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT); }

int ListSelection(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

std::vector<std::string> ComboItems(HWND combo)
{
    return Items(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

std::string ComboSelection(HWND combo)
{
    LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // No list entry is selected, as when the user typed into the edit part: the box's own text is
    // the answer.
    if (sel == CB_ERR)
        return Text(combo);
    std::vector<std::string> items = ComboItems(combo);
    return sel < static_cast<LRESULT>(items.size()) ? items[static_cast<size_t>(sel)] : std::string();
}

std::vector<std::string> StatusPanes(HWND status)
{
    std::vector<std::string> panes;
    LRESULT parts = SendMessageA(status, SB_GETPARTS, 0, 0);
    const size_t size = 1024;
    RemoteBlock block(status, size);
    // The pane text is written through a plain pointer that Windows does not translate between
    // processes, so it has to point into the status bar's own process. Without that block the
    // result is empty, as for a bar with no panes.
    for (LRESULT i = 0; i < parts && block.address(); i++) {
        LRESULT length = LOWORD(SendMessageA(status, SB_GETTEXTLENGTHA, i, 0));
        char text[size] = "";
        // A five-character pane reads back six bytes, its null included. A pane of 1024 characters
        // or more does not fit and is listed as empty, which keeps the later panes in their
        // places.
        if (length > 0 && static_cast<size_t>(length) < size) {
            SendMessageA(status, SB_GETTEXTA, i, reinterpret_cast<LPARAM>(block.address()));
            block.Read(text, static_cast<size_t>(length) + 1);
            text[length] = '\0';
        }
        panes.push_back(text);
    }
    return panes;
}

namespace {

// The message hook of ours, loaded into the window's process, answers the registered
// message name posted to the window with wParam; false when no answer came.
bool AskHook(HWND window, const char* name, WPARAM wParam, WPARAM* answer)
{
    const UINT ask = RegisterWindowMessageA(name);
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = std::strrchr(path, '\\');
    // The hook library is looked for beside the running program, not in the current directory.
    std::strcpy(slash ? slash + 1 : path, "windrive_hook.dll");
    HMODULE module = LoadLibraryA(path);
    // "@12" is the 32-bit stdcall decoration for twelve bytes of arguments, the three of a hook
    // procedure.
    FARPROC found = module ? GetProcAddress(module, "WinDriveHook@12") : nullptr;
    HOOKPROC proc = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(found));
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // WH_GETMESSAGE runs as the window's thread takes messages from its queue, so the question has
    // to be posted, not sent. The hook must be in place before the post.
    HHOOK hook = proc ? SetWindowsHookExA(WH_GETMESSAGE, proc, module, thread) : nullptr;
    if (!hook)
        return false;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);   // a queue of our own for the answer
    bool answered = false;
    PostMessageA(window, ask, wParam, static_cast<LPARAM>(GetCurrentThreadId()));
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000;) {
        // The answer is a WM_APP message on this thread's queue, whose id went along in lParam. A
        // nonzero lParam marks a valid answer and wParam carries the value.
        if (PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE)) {
            answered = msg.lParam != 0;
            *answer = msg.wParam;
            break;
        }
        Sleep(20);
    }
    UnhookWindowsHookEx(hook);
    return answered;
}

}  // namespace

int MenuState(HWND window, UINT command)
{
    // The menu lives in the other process: the hook reads it there.
    WPARAM state = 0;
    return AskHook(window, "WinDrive.MenuState", command, &state) ? static_cast<int>(state) : -1;
}

bool Picture(HWND control, unsigned long* hash)
{
    WPARAM answer = 0;
    if (!AskHook(control, "WinDrive.Picture", 0, &answer))
        return false;
    *hash = static_cast<unsigned long>(answer);
    return true;
}

std::string ClipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            // Copied while the memory is locked and the clipboard open; the handle belongs to the
            // clipboard and is not freed here.
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void TypeText(HWND window, const std::string& text)
{
    Front(window);
    SetFocus(window);
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        // The two characters backslash and r together make one Enter, so the second is skipped. A
        // backslash before anything else is typed as itself.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'r') {
            i++;
            Key(VK_RETURN, false);
            Key(VK_RETURN, true);
        } else {
            SHORT scan = VkKeyScanA(c);
            // The high byte holds the shift state and the low byte the virtual key. On a US layout
            // "A" scans as 0x0141: Shift goes down, 41 is tapped, Shift comes up.
            bool shift = (scan >> 8) & 1;
            if (shift)
                Key(VK_SHIFT, false);
            Key(static_cast<WORD>(scan & 0xFF), false);
            Key(static_cast<WORD>(scan & 0xFF), true);
            if (shift)
                Key(VK_SHIFT, true);
        }
        Sleep(30);
    }
}

bool TapKeys(HWND window, const std::string& keys)
{
    Front(window);
    const char* p = keys.c_str();
    while (*p) {
        char* end = nullptr;
        WORD first = static_cast<WORD>(std::strtoul(p, &end, 16));
        if (end == p)
            return false;
        // For "11+4E,0D" the first round reads 11, sees the plus and reads 4E: 11 down, 4E down,
        // 4E up, 11 up. The second round taps 0D alone. A piece that is not hex returns false, but
        // the keys before it have already been sent.
        WORD held = 0, tap = first;
        if (*end == '+') {
            const char* q = end + 1;
            held = first;
            tap = static_cast<WORD>(std::strtoul(q, &end, 16));
            if (end == q)
                return false;
        }
        if (held)
            Key(held, false);
        Key(tap, false);
        Key(tap, true);
        if (held)
            Key(held, true);
        Sleep(200);
        p = *end == ',' ? end + 1 : end;
    }
    return true;
}

void Click(HWND window, bool twice)
{
    RECT r;
    GetClientRect(window, &r);
    // A client rectangle starts at 0,0, so right and bottom are its size and their halves the
    // middle.
    ClickAt(window, r.right / 2, r.bottom / 2, twice);
}

void ClickAt(HWND window, int x, int y, bool twice)
{
    POINT at = {x, y};
    ClientToScreen(window, &at);
    Front(window);
    SetCursorPos(at.x, at.y);
    for (int n = 0; n < (twice ? 2 : 1); n++) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        // Down and up go in one call, so no other input can come between them. For a double click
        // the second pair follows after 50 ms, well inside the usual double-click time.
        SendInput(2, in, sizeof in[0]);
        Sleep(50);
    }
    Sleep(250);
}

bool Press(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // Posted, so the call returns at once even if the button opens a modal box. True means only
    // that the message was queued, not that the program has acted on it.
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

bool EndProcessOf(HWND window, UINT code)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = pid ? OpenProcess(PROCESS_TERMINATE, FALSE, pid) : nullptr;
    if (!process)
        return false;
    // The program gets no chance to clean up, and the call may return before the process is quite
    // gone.
    const bool ended = TerminateProcess(process, code) != 0;
    CloseHandle(process);
    return ended;
}

}  // namespace windrive
