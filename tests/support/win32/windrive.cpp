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
//     kill WIN CODE           ends WIN's program with exit code CODE, as a crash would
//     desktop NAME            the later steps find their windows on that desktop (waits
//                             up to 60 s for it to be made)
#include <stdio.h>

#include "WinDrive.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc;) {
        const int used = windrive::RunStep(argc, argv, i, windrive::kSpecSyntax);
        if (used < 0)
            return 1;
        if (used == 0) {
            printf("FAIL unknown step %s\n", argv[i]);
            return 1;
        }
        i += used;
    }
    return 0;
}
