// The window driver's command-line steps, one table for every tool that drives a program
// from outside (windrive.exe, tnprobe); each tool says how its command line names windows.
#include "WinDrive.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace windrive {

namespace {

// The -1 travels back through the step functions to RunStep. The flush gets the line out at once,
// even when the output is a pipe.
int Failed(const std::string& why)
{
    printf("FAIL %s\n", why.c_str());
    fflush(stdout);
    return -1;
}

// Empty parts keep their place: "a", "" and "c" give "a||c". A bar inside a part is not escaped.
std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); i++)
        out += (i ? "|" : "") + parts[i];
    return out;
}

// "msg:NAME" is the number of the registered message NAME.
long Number(const char* text)
{
    // Windows gives the same number to each program that registers the same name, so the one
    // obtained here is the one the other program knows.
    if (strncmp(text, "msg:", 4) == 0)
        return static_cast<long>(RegisterWindowMessageA(text + 4));
    // Base 0 goes by the prefix: "16" and "0x10" are both 16, while "010" is 8. Text that is no
    // number gives 0.
    return strtol(text, nullptr, 0);
}

WindowSpec BoxTitle(const char* title)
{
    WindowSpec spec;
    // The system's class for dialogs, message boxes included. The title is taken as it stands, so
    // a bar or ">" in it has no special meaning, unlike in ParseSpec.
    spec.cls = "#32770";
    spec.title = title;
    if (!spec.title.empty() && spec.title.back() == '*') {
        spec.title.pop_back();
        spec.prefix = true;
    }
    return spec;
}

// RunStep uses these fields to count and split the arguments before a step runs, so the step
// functions index x without checking. An args value lower than what the step reads would let it
// run past its own arguments.
struct Step {
    const char* name;
    bool window;    // its first arguments name a window
    int args;       // the arguments after the window
    bool control;   // the first of them is a control id
};

// Each name also needs its branch in WindowlessStep or WindowStep, according to the window flag. A
// window step without one would do nothing and still count as done; a windowless one would be
// handled as a box step.
const Step kSteps[] = {
    {"wait", true, 1, false},        {"gone", true, 1, false},       {"title", true, 2, false},
    {"sleep", false, 1, false},      {"move", true, 2, false},       {"rect", true, 0, false},
    {"command", true, 1, false},     {"post", true, 3, false},       {"send", true, 3, false},
    {"text", true, 1, true},         {"settext", true, 2, true},     {"focus", true, 0, false},
    {"children", true, 0, false},    {"zoomed", true, 0, false},     {"iconic", true, 0, false},
    {"visible", true, 1, true},      {"enabled", true, 1, true},     {"controls", true, 1, true},
    {"list", true, 1, true},         {"select", true, 2, true},      {"notify", true, 2, true},
    {"combo", true, 1, true},        {"status", true, 1, true},      {"menu", true, 1, false},
    {"clipboard", false, 0, false},  {"box", false, 2, false},       {"press", false, 2, false},
    {"type", true, 1, false},        {"keys", true, 1, false},       {"click", true, 1, true},
    {"dblclick", true, 1, true},     {"clickat", true, 3, true},     {"dblclickat", true, 3, true},
    {"count", true, 1, true},        {"checked", true, 1, true},     {"sendto", true, 4, true},
    {"presstwice", false, 2, false}, {"picture", true, 1, true},     {"childtitles", true, 0, false},
    {"kill", true, 1, false},        {"desktop", false, 1, false},   {"ctlrect", true, 1, true},
};

// The steps that name no window.
int WindowlessStep(const std::string& step, char** x, const WindowSyntax& syntax)
{
    if (step == "sleep") {
        Sleep(static_cast<DWORD>(Number(x[0])));
        return 0;
    }
    if (step == "clipboard") {
        printf("clipboard: %s\n", ClipboardText().c_str());
        return 0;
    }
    if (step == "desktop") {
        // Windows are found per desktop: the later steps look in this one.
        HDESK desk = nullptr;
        // Tries every 100 ms for up to a minute, since the desktop may not have been made yet.
        for (DWORD start = GetTickCount(); !desk && GetTickCount() - start < 60000; Sleep(100))
            desk = OpenDesktopA(x[0], 0, FALSE, GENERIC_ALL);
        // SetThreadDesktop fails if this thread has windows or hooks on its current desktop. The
        // handle stays open because the thread goes on using the desktop.
        if (!desk || !SetThreadDesktop(desk))
            return Failed("no desktop " + std::string(x[0]));
        return 0;
    }
    WindowSpec box = syntax.box(x[0]);
    // Only "box" waits for the window; the press steps look once, so a "box" step usually goes
    // before them.
    HWND w = step == "box" ? WaitFor(box, atof(x[1]), true) : Find(box);
    if (!w)
        return Failed(std::string("no box ") + x[0]);
    if (step == "press" || step == "presstwice") {
        // Both posted before the program acts on the first.
        for (int n = step == "press" ? 1 : 2; n > 0; n--)
            Press(w, static_cast<int>(Number(x[1])));
        return 0;
    }
    // A box is found as soon as it exists; its texts come a moment later, on a loaded
    // machine many moments: they get the step's whole time.
    std::vector<std::string> texts = StaticTexts(w);
    // The time starts afresh once the box is found: with 5 seconds, a box that appears after 4
    // still gets 5 more for its texts. If it closes or stays without text, the line is printed
    // empty and the step still succeeds.
    for (DWORD until = GetTickCount() + static_cast<DWORD>(atof(x[1]) * 1000);
         texts.empty() && IsWindow(w) && static_cast<LONG>(GetTickCount() - until) < 0;) {
        Sleep(100);
        texts = StaticTexts(w);
    }
    std::string all;
    for (const std::string& t : texts)
        all += (all.empty() ? "" : " / ") + t;
    printf("box: %s\n", all.c_str());
    return 0;
}

// The steps on a window: x are the arguments after it, named is how the command line
// named it.
int WindowStep(const std::string& step, const WindowSpec& spec, const std::string& named, char** x, bool byControl)
{
    // These steps and "title" come before the lookup below, which fails at once when there is no
    // window: "gone" wants none, and the others may have to wait for it.
    if (step == "wait" || step == "gone") {
        if (!WaitFor(spec, atof(x[0]), step == "wait"))
            return Failed(step + " " + named);
        return 0;
    }
    if (step == "title") {
        if (!WaitForTitle(spec, x[0], atof(x[1])))
            return Failed("title of " + named + " never read " + x[0]);
        return 0;
    }
    HWND w = Find(spec);
    if (!w)
        return Failed("no window " + named + " for " + step);
    // For control steps x[0] is the id and their own arguments start at x[1]. For the rest c is
    // the window itself, which lets "rect" and "ctlrect" share one branch.
    HWND c = byControl ? Control(w, static_cast<int>(Number(x[0]))) : w;
    if (!c)
        return Failed(std::string("no control ") + x[0] + " in " + named);
    if (step == "move") {
        SetWindowPos(w, nullptr, static_cast<int>(Number(x[0])), static_cast<int>(Number(x[1])), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (step == "rect" || step == "ctlrect") {
        RECT r = {};
        GetWindowRect(c, &r);
        printf("rect: %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    } else if (step == "command") {
        // Posted, so that a command that opens a modal box does not block the driver before a
        // later step can answer the box.
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(Number(x[0]), 0), 0);
    } else if (step == "post" || step == "send") {
        UINT msg = static_cast<UINT>(Number(x[0]));
        WPARAM wp = static_cast<WPARAM>(Number(x[1]));
        LPARAM lp = static_cast<LPARAM>(Number(x[2]));
        // "post" returns at once and has no result to print; "send" waits until the window has
        // handled the message.
        if (step == "post")
            PostMessageA(w, msg, wp, lp);
        else
            printf("send: %ld\n", static_cast<long>(SendMessageA(w, msg, wp, lp)));
    } else if (step == "text") {
        printf("text: %s\n", Text(c).c_str());
    } else if (step == "settext") {
        SetText(c, x[1]);
    } else if (step == "focus") {
        printf("focus: %d\n", FocusId(w));
    } else if (step == "children") {
        printf("children: %d\n", CountMdiChildren(w));
    } else if (step == "childtitles") {
        printf("childtitles: %s\n", Join(MdiChildTitles(w)).c_str());
    } else if (step == "zoomed") {
        printf("zoomed: %d\n", IsZoomed(w) ? 1 : 0);
    } else if (step == "iconic") {
        printf("iconic: %d\n", IsIconic(w) ? 1 : 0);
    } else if (step == "visible") {
        // The control's own style bit, not IsWindowVisible, which also wants each parent visible:
        // a control that is shown inside a hidden window reads 1 here.
        printf("visible: %d\n", (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) ? 1 : 0);
    } else if (step == "enabled") {
        printf("enabled: %d\n", IsWindowEnabled(c) ? 1 : 0);
    } else if (step == "controls") {
        printf("controls: %s\n", Join(ChildTexts(c)).c_str());
    } else if (step == "list") {
        printf("list: %s\nselection: %d\n", Join(ListItems(c)).c_str(), ListSelection(c));
    } else if (step == "sendto") {
        printf("send: %ld\n", static_cast<long>(SendMessageA(c, static_cast<UINT>(Number(x[1])),
                                                              static_cast<WPARAM>(Number(x[2])),
                                                              static_cast<LPARAM>(Number(x[3])))));
    } else if (step == "count") {
        printf("count: %ld\n", static_cast<long>(SendMessageA(c, LB_GETCOUNT, 0, 0)));
    } else if (step == "checked") {
        printf("checked: %ld\n", static_cast<long>(SendMessageA(c, BM_GETCHECK, 0, 0)));
    } else if (step == "select") {
        // LB_SETCURSEL does not notify the parent as a user's choice would. A "notify" step with
        // code 1 (LBN_SELCHANGE) after it makes the program react.
        SendMessageA(c, LB_SETCURSEL, static_cast<WPARAM>(Number(x[1])), 0);
    } else if (step == "notify") {
        // Built as the control itself would send it: the id in the low word, the code in the high
        // word and its handle in lParam. Id 5 with code 1 gives 0x00010005.
        PostMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), Number(x[1])),
                     reinterpret_cast<LPARAM>(c));
    } else if (step == "combo") {
        printf("combo: %s\nselection: %s\n", Join(ComboItems(c)).c_str(), ComboSelection(c).c_str());
    } else if (step == "status") {
        printf("status: %s\n", Join(StatusPanes(c)).c_str());
    } else if (step == "menu") {
        int state = MenuState(w, static_cast<UINT>(Number(x[0])));
        // 0 is a valid state, enabled and unchecked, so only a negative one is a failure. A state
        // with the grayed and checked bits prints "grayed checked".
        if (state < 0)
            return Failed(std::string("no menu command ") + x[0] + " in " + named);
        printf("menu: %s%s\n", (state & (MF_GRAYED | MF_DISABLED)) ? "grayed" : "enabled",
               (state & MF_CHECKED) ? " checked" : "");
    } else if (step == "picture") {
        unsigned long hash = 0;
        if (!Picture(c, &hash))
            return Failed(std::string("no picture of ") + x[0] + " in " + named);
        printf("picture: %08lx\n", hash);
    } else if (step == "type") {
        TypeText(w, x[0]);
    } else if (step == "keys") {
        if (!TapKeys(w, x[0]))
            return Failed(std::string("bad key list ") + x[0]);
    } else if (step == "click" || step == "dblclick") {
        Click(c, step == "dblclick");
    } else if (step == "clickat" || step == "dblclickat") {
        ClickAt(c, atoi(x[1]), atoi(x[2]), step == "dblclickat");
    } else if (step == "kill") {
        // Read as unsigned so that crash codes such as 0xC0000005 fit; a signed 32-bit long would
        // cut them off at 0x7FFFFFFF.
        if (!EndProcessOf(w, static_cast<UINT>(strtoul(x[0], nullptr, 0))))
            return Failed("could not end the program of " + named);
    }
    return 0;
}

}  // namespace

const WindowSyntax kSpecSyntax = {1, [](char** args) { return ParseSpec(args[0]); }, BoxTitle};

int RunStep(int argc, char** argv, int i, const WindowSyntax& syntax)
{
    const std::string step = argv[i];
    const Step* found = nullptr;
    for (const Step& s : kSteps)
        if (step == s.name)
            found = &s;
    if (!found)
        return 0;
    // "settext WIN ID TEXT" uses 1 + 1 + 2 = 4 arguments under kSpecSyntax. A syntax that names a
    // window with two arguments makes it 5, with no change to the table.
    const int windowArgs = found->window ? syntax.args : 0;
    const int used = 1 + windowArgs + found->args;
    if (i + used > argc)
        return Failed("usage: " + step + " takes " + std::to_string(used - 1));
    char** a = argv + i + 1;
    int result;
    if (!found->window) {
        result = WindowlessStep(step, a, syntax);
    } else {
        std::string named;
        for (int k = 0; k < windowArgs; k++)
            named += (k ? " " : "") + std::string(a[k]);
        // The window's arguments are skipped here, so x[0] in WindowStep is the step's first own
        // argument, whatever the syntax.
        result = WindowStep(step, syntax.window(a), named, a + windowArgs, found->control);
    }
    fflush(stdout);
    // At least 1 on success, as the name itself counts, so a caller that adds it to i moves on,
    // and 0 is left to mean an unknown step.
    return result < 0 ? -1 : used;
}

}  // namespace windrive
