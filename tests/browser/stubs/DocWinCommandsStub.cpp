// Stand-in for the document window's commands, menu and form-control keys.
#include "browser/shell/include/DocWin.h"
#include "StubLog.h"

// Commands, menu openings and focus moves of a document window are logged without effect. The
// subclassing calls leave a control's window procedure as it was, so keys typed into form controls
// get their ordinary handling here.
void HTML_OnCommand(HWND window, int id, HWND control, int notification) {
    StubCall("HTML_OnCommand").arg(window).arg(id).arg(control).arg(notification);
}

void DocWin_OnInitMenu(HWND window, HMENU menu) { StubCall("DocWin_OnInitMenu").arg(window).arg(menu); }

void DocWin_SubclassEdit(HWND control) { StubCall("DocWin_SubclassEdit").arg(control); }

void DocWin_SubclassButton(HWND control) { StubCall("DocWin_SubclassButton").arg(control); }

void DocWin_SubclassList(HWND control) { StubCall("DocWin_SubclassList").arg(control); }

void DocWin_SubclassCombo(HWND control) { StubCall("DocWin_SubclassCombo").arg(control); }

void DocWin_FocusNextControl(HWND control) { StubCall("DocWin_FocusNextControl").arg(control); }
