// Resource ids of the class library's window tests.
#pragma once

// The numbers by which the tests name dialogs, controls, strings, frames and commands.
// IDD_EXCHANGE also shows up as text, since a test expects the presenter to report that dialog as
// "#100".
#define IDD_EXCHANGE 100
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_BYTES 1003
#define IDC_OFFSET 1004
#define IDC_CHECK 1005
// The three radio ids must stay consecutive: the tests loop from the first to the last and pass
// both ends to CheckRadioButton as a range.
#define IDC_RADIO1 1006
#define IDC_RADIO2 1007
#define IDC_RADIO3 1008
#define IDC_COMBO 1009
#define IDC_PICK 1010
#define IDC_AFTER 1011

#define IDD_OWNERDRAW 101
#define IDC_FIXED 1020
#define IDC_VARIABLE 1021

#define IDD_MODELESS 102
#define IDC_FIRST 1030
#define IDC_SECOND 1031

// No template may take this number, because a test expects both DoModal and Create to fail on it.
#define IDD_MISSING 199

#define IDS_GREETING 300
#define IDS_LONG 301

// Frames, documents and views.
#define IDR_FRAME 200
#define IDR_NOMENU 201
#define IDR_PLAIN 202
#define IDR_MDICHILD 203
#define IDR_MDIOTHER 204
#define IDD_BAR 210
#define IDD_FORM 211
#define IDC_FORMLIST 1201
#define IDC_FORMEDIT 1202
#define IDC_BARLABEL 1203
#define ID_IN_VIEW 401
#define ID_IN_DOC 402
#define ID_IN_FRAME 403
#define ID_IN_APP 404
#define ID_NOWHERE 405
#define ID_IN_ALL 406
#define ID_DOC_AND_FRAME 407
#define ID_BAR_CMD 408
#define ID_BAR_NOHANDLER 409
#define ID_CHILD_ONLY 410
#define IDD_FILEHOOK 212
#define IDC_HOOKCHECK 1210
