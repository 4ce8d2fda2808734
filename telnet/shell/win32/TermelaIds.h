// Numbers shared by the telnet program's resources and code.
#pragma once

#define IDC_ACTIVE_LIST 300
#define IDC_STATUS_TEXT 301
#define IDC_EXIT_BUTTON 327
#define IDC_HELP_BUTTON 329

// The session definition and Open dialogs.
#define IDC_HOST_COMBO 302
#define IDC_NICKNAME 303
#define IDC_PORT 306
#define IDC_TRACE_CHECK 307
#define IDC_AUTOSTART 309
#define IDC_CHOICE1 320   // 322, 324: the choices; 321, 323, 325: their option buttons
#define IDC_CHOICE1_OPTIONS 321
#define IDC_ACCEPT 326
#define IDC_CONFIG_COMBO 346

// The session list.
#define IDC_SESSION_LIST 304
#define IDC_LIST_ACTION 328

// The option dialogs.
#define IDC_XLT_COMBO 347
#define IDC_EXTENDED 360
#define IDC_MODEL1 361    // .. 364
#define IDC_PORT_PRN 371  // .. 374: PRN, LPT1, LPT2, LPT3
#define IDC_SEVEN_BIT 377
#define IDC_COL132 380
#define IDC_SEP_OFF 382   // .. 384: off, lines, dots

// The trace file dialog.
#define IDC_TRACE_NAME 308

// The about box.
#define IDC_ABOUT_DESCRIPTION 615
#define IDC_ABOUT_ICON 617
#define IDC_ABOUT_WINSOCK 618
#define IDC_ABOUT_NOTICE1 619
#define IDC_ABOUT_NOTICE2 620
#define IDC_ABOUT_VERSION 621
