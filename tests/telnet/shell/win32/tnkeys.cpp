// Presses keys in a window of the telnet program by SendInput, as a keyboard would, with
// scan codes and the extended bit, for the keys tnprobe's typing cannot make.
//
//   tnkeys CLASS TITLE KEY...    ("-" for CLASS or TITLE means any)
//     KEY: a letter or digit; ctrl+KEY or shift+KEY; enter, back, tab, esc, pause, insert,
//          home, f1 .. f12; num0 .. num9, num*, num+, num-, num/ (the keypad), numenter
//          (extended Enter); ctrl and rctrl (the extended right Ctrl) pressed alone
// Exit 1 when the window is missing, loses the foreground or a key has no name here.
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {
struct Press {
    WORD vk = 0;
    bool ctrl = false;
    bool shift = false;
    bool extended = false;
};

bool Parse(std::string name, Press* p) {
    if (name.rfind("ctrl+", 0) == 0) {
        p->ctrl = true;
        name = name.substr(5);
    } else if (name.rfind("shift+", 0) == 0) {
        p->shift = true;
        name = name.substr(6);
    }
    if (name.empty())
        return false;
    if (name.size() == 1 && isalnum(static_cast<unsigned char>(name[0]))) {
        p->vk = static_cast<WORD>(toupper(static_cast<unsigned char>(name[0])));
        return true;
    }
    static const struct {
        const char* name;
        WORD vk;
        bool extended;
    } named[] = {{"enter", VK_RETURN, false}, {"back", VK_BACK, false},     {"tab", VK_TAB, false},
                 {"esc", VK_ESCAPE, false},   {"pause", VK_PAUSE, false},   {"num*", VK_MULTIPLY, false},
                 {"num+", VK_ADD, false},     {"num-", VK_SUBTRACT, false}, {"num/", VK_DIVIDE, true},
                 {"numenter", VK_RETURN, true}, {"insert", VK_INSERT, true},
                 {"home", VK_HOME, true},       {"ctrl", VK_CONTROL, false},  {"rctrl", VK_CONTROL, true}};
    for (const auto& n : named)
        if (name == n.name) {
            p->vk = n.vk;
            p->extended = n.extended;
            return true;
        }
    if (name.size() == 4 && name.rfind("num", 0) == 0 && isdigit(static_cast<unsigned char>(name[3]))) {
        p->vk = static_cast<WORD>(VK_NUMPAD0 + (name[3] - '0'));
        return true;
    }
    if ((name[0] == 'f' || name[0] == 'F') && name.size() > 1) {
        int n = atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) {
            p->vk = static_cast<WORD>(VK_F1 + n - 1);
            return true;
        }
    }
    return false;
}

void Key(WORD vk, bool extended, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &in, sizeof in);
    // One message at a time: the session window's keyboard machine sees each in turn.
    Sleep(40);
}

const char* Any(const char* s) { return strcmp(s, "-") == 0 ? nullptr : s; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        printf("FAIL usage\n");
        return 1;
    }
    HWND w = FindWindowA(Any(argv[1]), Any(argv[2]));
    if (w == nullptr) {
        printf("FAIL no window %s %s\n", argv[1], argv[2]);
        return 1;
    }
    SetForegroundWindow(w);
    SetFocus(w);
    Sleep(300);
    for (int i = 3; i < argc; ++i) {
        Press p;
        if (!Parse(argv[i], &p)) {
            printf("FAIL no key named %s\n", argv[i]);
            return 1;
        }
        const WORD modifier = p.ctrl ? VK_CONTROL : p.shift ? VK_SHIFT : 0;
        if (modifier)
            Key(modifier, false, false);
        Key(p.vk, p.extended, false);
        Key(p.vk, p.extended, true);
        if (modifier)
            Key(modifier, false, true);
        Sleep(60);
        // Another program's window that came up took the keys.
        if (GetForegroundWindow() != w) {
            printf("FAIL the window lost the foreground after %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
