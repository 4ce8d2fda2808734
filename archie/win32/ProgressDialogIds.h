// The progress dialogs' resources and controls: the search and listing dialog's, then
// the transfer dialog's (its animation is 1005 too).
#pragma once

#define IDD_QUERY_PROGRESS 107
#define IDC_PROGRESS_STOP 1004
#define IDC_PROGRESS_FRAME 1005
#define IDC_PROGRESS_WHAT 1048
#define IDC_PROGRESS_HOW 1049
#define IDC_PROGRESS_QUEUE 1041
#define IDC_PROGRESS_SERVICE 1042
#define IDC_PROGRESS_TIMEOUT 1043
#define IDC_PROGRESS_ELAPSED 1044

// The transfer's progress dialog.
#define IDD_TRANSFER_PROGRESS 13002
#define IDC_TRANSFER_STOP 1006
