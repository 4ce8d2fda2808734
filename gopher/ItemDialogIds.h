// The item dialogs' template and control numbers: one source for the program's resource
// script and for the checks that name the field to fix. Plain #defines only, so the
// resource compiler reads it too.
#ifndef ITEM_DIALOG_IDS_H
#define ITEM_DIALOG_IDS_H

// "Gopher Search"
#define IDD_GOPHER_SEARCH 102
#define IDC_SEARCH_WORDS 1002

// "New Gopher Item"
#define IDD_NEW_ITEM 105
#define IDC_NEW_NAME 1022
#define IDC_NEW_HOST 1023
#define IDC_NEW_PORT 1024
#define IDC_NEW_SELECTOR 1025
#define IDC_ITEM_TYPE 1034   // the type combo, in this dialog and in Item Details

// "Set Home Gopher Server"
#define IDD_SET_HOME 112
#define IDC_HOME_NAME 1040
#define IDC_HOME_HOST 1041
#define IDC_HOME_PORT 1042
#define IDC_ACTIVATE 1043    // "Activate at Gopher Startup", here and in Item Details

// "Item Details"
#define IDD_ITEM_DETAILS 142
#define IDC_DETAILS_NAME 1090
#define IDC_DETAILS_HOST 1091
#define IDC_DETAILS_PORT 1092
#define IDC_DETAILS_SELECTOR 1093
#define IDC_DETAILS_TYPE 1094
#define IDC_DETAILS_FRAME 1095

// Help contexts of the dialogs (added to the resource base).
#define HID_GOPHER_SEARCH 69
#define HID_NEW_ITEM 36
#define HID_SET_HOME 30
#define HID_ITEM_DETAILS 53
#define HID_DIFFERENT_TYPE 64

#endif
