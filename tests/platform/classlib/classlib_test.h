// Resource ids of the class library's window tests.
#pragma once

#define IDD_EXCHANGE 100
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_BYTES 1003
#define IDC_OFFSET 1004
#define IDC_CHECK 1005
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

#define IDD_MISSING 199

#define IDS_GREETING 300
#define IDS_LONG 301
