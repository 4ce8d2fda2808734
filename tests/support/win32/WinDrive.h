// The steps of the window driver: finding another program's top-level windows and MDI
// children by class and title, and reading and driving their controls from outside, as
// a person would see and use them. windrive.exe puts them on a command line; other
// test tools (tnprobe) run the same command-line steps beside their own (library
// windrive_steps).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace windrive {

// A window: "CLASS|TITLE" for a top-level window, either part empty for any and a TITLE
// ending in "*" for a title that starts so; "FRAME>CHILD" for an MDI child of that frame.
struct WindowSpec {
    std::string cls;
    std::string title;
    bool prefix = false;
    std::vector<WindowSpec> path;   // the frame first, then its MDI child
};
WindowSpec ParseSpec(const std::string& text);

// The window, or null. Visible top-level windows come first.
HWND Find(const WindowSpec& spec);
// Until it exists (present) or is gone; null on the timeout (a gone window answers 1).
HWND WaitFor(const WindowSpec& spec, double seconds, bool present);
// Until the window's title reads so; false on the timeout.
bool WaitForTitle(const WindowSpec& spec, const std::string& title, double seconds);

// The child with that control id, else the first descendant with it; id 0 is the
// window itself.
HWND Control(HWND window, int id);
// Texts as they cross between processes whole (the wide calls), in the ANSI code page.
std::string Text(HWND window);
void SetText(HWND control, const std::string& text);
// The static texts of a window's children, in order: what a message box says.
std::vector<std::string> StaticTexts(HWND window);
// The captions of the direct children of a window (buttons of a bar, for one).
std::vector<std::string> ChildTexts(HWND window);

// The frame's MDI client's children.
int CountMdiChildren(HWND frame);
// Their titles, the one in front first.
std::vector<std::string> MdiChildTitles(HWND frame);
// The control with the keyboard focus in the window's thread: its id, -1 for none.
int FocusId(HWND window);

std::vector<std::string> ListItems(HWND list);
int ListSelection(HWND list);
std::vector<std::string> ComboItems(HWND combo);
std::string ComboSelection(HWND combo);
// The panes of a status bar (SB_GETTEXT, through memory of the other process).
std::vector<std::string> StatusPanes(HWND status);
// The state of a menu command of the window's menu bar as the user sees it when its
// popup opens (the popup's update runs first): MF_GRAYED, MF_DISABLED and MF_CHECKED
// bits, or -1 when the menu has no such command or the window did not answer.
int MenuState(HWND window, UINT command);
// A hash of the control's picture as it paints itself (WM_PRINTCLIENT, in its own
// process); false when it gave none.
bool Picture(HWND control, unsigned long* hash);
// CF_TEXT of the clipboard; empty when there is none.
std::string ClipboardText();

// Input as a person gives it (the window comes to the front first).
void TypeText(HWND window, const std::string& text);   // "\r" is Enter
// Virtual keys in hex, comma-separated; "11+4E" taps 4E while 11 is held (Ctrl+N).
bool TapKeys(HWND window, const std::string& keys);
void Click(HWND window, bool twice);
// The same at a point of the window's client area.
void ClickAt(HWND window, int x, int y, bool twice);
// A button of a dialog or box pressed as its click would (WM_COMMAND BN_CLICKED).
bool Press(HWND dialog, int id);
// The window's program ended at once with that exit code, as a crash ends it; false when
// it could not be.
bool EndProcessOf(HWND window, UINT code);

// How a tool's command line names a window and a box; the steps read them through it.
struct WindowSyntax {
    int args;                                  // the arguments that name a window
    WindowSpec (*window)(char** args);         // those arguments read
    WindowSpec (*box)(const char* title);      // a dialog box by its title argument
};
// "CLASS|TITLE" or "FRAME>CHILD" in one argument; a box's TITLE may end in "*".
extern const WindowSyntax kSpecSyntax;

// The command-line step named argv[i], when the shared table holds it (windrive.cpp lists
// them): the arguments it used, its name included; 0 when the table has no such step; -1
// when it failed, after a "FAIL why" line. What it reads it prints as "name: value".
int RunStep(int argc, char** argv, int i, const WindowSyntax& syntax);

}  // namespace windrive
