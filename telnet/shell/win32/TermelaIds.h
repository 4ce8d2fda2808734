// Numbers shared by the telnet program's resources and code.
#pragma once

#define IDC_ACTIVE_LIST 300
#define IDC_STATUS_TEXT 301
#define IDC_EXIT_BUTTON 327
#define IDC_HELP_BUTTON 329
