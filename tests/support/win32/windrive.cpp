// The window driver: finds another program's windows and drives them from outside, one
// step after another from the command line, printing what it reads ("name: value").
// Exit 1 when a step fails (a wait timed out, a window or control is missing).
//
//   windrive STEP...   WIN is "CLASS|TITLE" (either part empty: any; TITLE* a prefix),
//                      "FRAME>CHILD" an MDI child of that frame; ID a control id (0: WIN)
//     wait WIN SECS           until WIN exists             gone WIN SECS
//     title WIN TEXT SECS     until WIN's title reads TEXT  sleep MS
//     move WIN X Y            places it                     rect WIN    "rect: l t r b"
//     ctlrect WIN ID          "rect: l t r b" of a control (screen coordinates)
//     command WIN ID          posts WM_COMMAND ID           post WIN MSG WPARAM LPARAM
//     send WIN MSG WPARAM LPARAM   "send: RESULT" (MSG "msg:NAME": a registered message)
//     sendto WIN ID MSG WPARAM LPARAM   the same to a control
//     text WIN ID             "text: ..."                   settext WIN ID TEXT
//     focus WIN               "focus: ID" of the control with the focus (-1 none)
//     children WIN            "children: N" MDI children of the frame WIN
//     childtitles WIN         "childtitles: a|b" their titles, the one in front first
//     zoomed WIN / iconic WIN / visible WIN ID / enabled WIN ID     "zoomed: 0|1" ...
//     controls WIN ID         "controls: a|b" the texts of ID's child windows
//     list WIN ID             "list: a|b" and "selection: N" of a list box
//     count WIN ID            "count: N" lines of a list box (owner-drawn ones too)
//     checked WIN ID          "checked: N" of a check box or radio button
//     select WIN ID N         LB_SETCURSEL N                notify WIN ID CODE (WM_COMMAND to its parent)
//     combo WIN ID            "combo: a|b" and "selection: TEXT"
//     status WIN ID           "status: a|b" the panes of a status bar (SB_GETTEXT)
//     menu WIN COMMAND        "menu: enabled|grayed[ checked]" as its popup shows it
//     picture WIN ID          "picture: HASH" of the control as it paints itself
//     clipboard               "clipboard: TEXT" (CF_TEXT)
//     box TITLE SECS          waits for a dialog box titled so: "box: its static texts"
//     press TITLE ID          presses button ID of that box (or dialog)
//     presstwice TITLE ID     both presses posted at once, as a hurried double press
//     type WIN TEXT           brings WIN up, types TEXT (\r is Enter)
//     keys WIN VK,...         taps virtual keys (hex; 11+4E is Ctrl+N)
//     click WIN ID / dblclick WIN ID   a mouse click in the middle of the control
//     clickat WIN ID X Y / dblclickat WIN ID X Y   the same at a point of its client area
//     desktop NAME            the later steps find their windows on that desktop (waits
//                             up to 60 s for it to be made)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "WinDrive.h"

namespace {

int Fail(const std::string& why)
{
    printf("FAIL %s\n", why.c_str());
    fflush(stdout);
    return 1;
}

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
    if (strncmp(text, "msg:", 4) == 0)
        return static_cast<long>(RegisterWindowMessageA(text + 4));
    return strtol(text, nullptr, 0);
}

struct Step {
    const char* name;
    int args;
    bool control;   // its second argument is a control id
};

const Step kSteps[] = {
    {"wait", 2, false},      {"gone", 2, false},    {"title", 3, false},    {"sleep", 1, false},
    {"move", 3, false},      {"rect", 1, false},    {"command", 2, false},  {"post", 4, false},
    {"send", 4, false},      {"text", 2, true},     {"settext", 3, true},   {"focus", 1, false},
    {"children", 1, false},  {"zoomed", 1, false},  {"iconic", 1, false},   {"visible", 2, true},
    {"enabled", 2, true},    {"controls", 2, true}, {"list", 2, true},      {"select", 3, true},
    {"notify", 3, true},     {"combo", 2, true},    {"status", 2, true},    {"menu", 2, false},
    {"clipboard", 0, false}, {"box", 2, false},     {"press", 2, false},    {"type", 2, false},
    {"keys", 2, false},      {"click", 2, true},    {"dblclick", 2, true},  {"clickat", 4, true},
    {"dblclickat", 4, true}, {"count", 2, true},    {"checked", 2, true},   {"sendto", 5, true},
    {"presstwice", 2, false}, {"picture", 2, true},  {"childtitles", 1, false}, {"desktop", 1, false},
    {"ctlrect", 2, true},
};

}  // namespace

int main(int argc, char** argv)
{
    using namespace windrive;
    for (int i = 1; i < argc;) {
        std::string step = argv[i];
        int n = -1;
        bool byControl = false;
        for (const Step& s : kSteps)
            if (step == s.name) {
                n = s.args;
                byControl = s.control;
            }
        if (n < 0)
            return Fail("unknown step " + step);
        if (i + n >= argc)
            return Fail("usage: " + step + " takes " + std::to_string(n));
        char** a = argv + i + 1;
        i += n + 1;
        if (step == "sleep") {
            Sleep(static_cast<DWORD>(Number(a[0])));
            continue;
        }
        if (step == "desktop") {
            // Windows are found per desktop: the later steps look in this one.
            HDESK desk = nullptr;
            for (DWORD start = GetTickCount(); !desk && GetTickCount() - start < 60000; Sleep(100))
                desk = OpenDesktopA(a[0], 0, FALSE, GENERIC_ALL);
            if (!desk || !SetThreadDesktop(desk))
                return Fail("no desktop " + std::string(a[0]));
            continue;
        }
        if (step == "clipboard") {
            printf("clipboard: %s\n", ClipboardText().c_str());
            fflush(stdout);
            continue;
        }
        if (step == "box" || step == "press" || step == "presstwice") {
            WindowSpec box = ParseSpec(std::string("#32770|") + a[0]);
            HWND w = step == "box" ? WaitFor(box, atof(a[1]), true) : Find(box);
            if (!w)
                return Fail(std::string("no box ") + a[0]);
            if (step == "press" || step == "presstwice") {
                // Both posted before the program acts on the first.
                for (int n = step == "press" ? 1 : 2; n > 0; n--)
                    Press(w, static_cast<int>(Number(a[1])));
            } else {
                // A box is found as soon as it exists; its texts come a moment later,
                // on a loaded machine many moments: they get the step's whole time.
                std::vector<std::string> texts = StaticTexts(w);
                for (DWORD until = GetTickCount() + static_cast<DWORD>(atof(a[1]) * 1000);
                     texts.empty() && IsWindow(w) && static_cast<LONG>(GetTickCount() - until) < 0;) {
                    Sleep(100);
                    texts = StaticTexts(w);
                }
                std::string all;
                for (const std::string& t : texts)
                    all += (all.empty() ? "" : " / ") + t;
                printf("box: %s\n", all.c_str());
            }
            fflush(stdout);
            continue;
        }
        WindowSpec spec = ParseSpec(a[0]);
        if (step == "wait" || step == "gone") {
            if (!WaitFor(spec, atof(a[1]), step == "wait"))
                return Fail(step + " " + a[0]);
            continue;
        }
        if (step == "title") {
            if (!WaitForTitle(spec, a[1], atof(a[2])))
                return Fail(std::string("title of ") + a[0] + " never read " + a[1]);
            continue;
        }
        HWND w = Find(spec);
        if (!w)
            return Fail(std::string("no window ") + a[0] + " for " + step);
        HWND c = byControl ? Control(w, static_cast<int>(Number(a[1]))) : w;
        if (!c)
            return Fail(std::string("no control ") + a[1] + " in " + a[0]);
        if (step == "move") {
            SetWindowPos(w, nullptr, static_cast<int>(Number(a[1])), static_cast<int>(Number(a[2])), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (step == "rect" || step == "ctlrect") {
            RECT r = {};
            GetWindowRect(c, &r);
            printf("rect: %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        } else if (step == "command") {
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(Number(a[1]), 0), 0);
        } else if (step == "post" || step == "send") {
            UINT msg = static_cast<UINT>(Number(a[1]));
            WPARAM wp = static_cast<WPARAM>(Number(a[2]));
            LPARAM lp = static_cast<LPARAM>(Number(a[3]));
            if (step == "post")
                PostMessageA(w, msg, wp, lp);
            else
                printf("send: %ld\n", static_cast<long>(SendMessageA(w, msg, wp, lp)));
        } else if (step == "text") {
            printf("text: %s\n", Text(c).c_str());
        } else if (step == "settext") {
            SetText(c, a[2]);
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
            printf("visible: %d\n", (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) ? 1 : 0);
        } else if (step == "enabled") {
            printf("enabled: %d\n", IsWindowEnabled(c) ? 1 : 0);
        } else if (step == "controls") {
            printf("controls: %s\n", Join(ChildTexts(c)).c_str());
        } else if (step == "list") {
            printf("list: %s\nselection: %d\n", Join(ListItems(c)).c_str(), ListSelection(c));
        } else if (step == "sendto") {
            printf("send: %ld\n", static_cast<long>(SendMessageA(c, static_cast<UINT>(Number(a[2])),
                                                                  static_cast<WPARAM>(Number(a[3])),
                                                                  static_cast<LPARAM>(Number(a[4])))));
        } else if (step == "count") {
            printf("count: %ld\n", static_cast<long>(SendMessageA(c, LB_GETCOUNT, 0, 0)));
        } else if (step == "checked") {
            printf("checked: %ld\n", static_cast<long>(SendMessageA(c, BM_GETCHECK, 0, 0)));
        } else if (step == "select") {
            SendMessageA(c, LB_SETCURSEL, static_cast<WPARAM>(Number(a[2])), 0);
        } else if (step == "notify") {
            PostMessageA(GetParent(c), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), Number(a[2])),
                         reinterpret_cast<LPARAM>(c));
        } else if (step == "combo") {
            printf("combo: %s\nselection: %s\n", Join(ComboItems(c)).c_str(), ComboSelection(c).c_str());
        } else if (step == "status") {
            printf("status: %s\n", Join(StatusPanes(c)).c_str());
        } else if (step == "menu") {
            int state = MenuState(w, static_cast<UINT>(Number(a[1])));
            if (state < 0)
                return Fail(std::string("no menu command ") + a[1] + " in " + a[0]);
            printf("menu: %s%s\n", (state & (MF_GRAYED | MF_DISABLED)) ? "grayed" : "enabled",
                   (state & MF_CHECKED) ? " checked" : "");
        } else if (step == "picture") {
            unsigned long hash = 0;
            if (!Picture(c, &hash))
                return Fail(std::string("no picture of ") + a[1] + " in " + a[0]);
            printf("picture: %08lx\n", hash);
        } else if (step == "type") {
            TypeText(w, a[1]);
        } else if (step == "keys") {
            if (!TapKeys(w, a[1]))
                return Fail(std::string("bad key list ") + a[1]);
        } else if (step == "click" || step == "dblclick") {
            Click(c, step == "dblclick");
        } else if (step == "clickat" || step == "dblclickat") {
            ClickAt(c, atoi(a[2]), atoi(a[3]), step == "dblclickat");
        }
        fflush(stdout);
    }
    return 0;
}
