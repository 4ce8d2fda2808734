// Resource numbers of the about program.
#pragma once

#define IDD_VERPANEL 1
#define IDC_VERPANEL_SUITE 101
#define IDC_VERPANEL_VERSION 102
#define IDC_VERPANEL_PROGRAMS 103
#define IDC_VERPANEL_TASKS 104
