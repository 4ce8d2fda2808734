// Resource numbers of the suite about box, which every program's resources take in
// through SuiteAbout.rc.
#pragma once

#define IDD_SUITE_ABOUT 22000
#define IDI_SUITE 22011
#define IDC_ABOUT_LOGO 21999       // the double-click target over the suite icon
#define IDC_ABOUT_SUITE_ICON 22001
#define IDC_ABOUT_PROGRAM_ICON 22002
#define IDC_ABOUT_NAME 22003
#define IDC_ABOUT_WINSOCK 22004
#define IDC_ABOUT_DESCRIPTION 22005
#define IDC_ABOUT_OTHER 22007
#define IDC_ABOUT_RULE 22008
#define IDC_ABOUT_NOTICE 22009
#define IDC_ABOUT_EXTRA 22010
