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

// "CSO Phonebook Request"
#define IDD_CSO_QUERY 124
#define IDC_CSO_NAME 1044
#define IDC_CSO_PHONE 1045
#define IDC_CSO_EMAIL 1046
#define IDC_CSO_ADDRESS 1047

// "Gopher Viewer Configuration" and its directory chooser (the old-style open dialog's
// control numbers)
#define IDD_VIEWER_CONFIG 133
#define IDC_VIEWER_TYPE 1057
#define IDC_VIEWER_DIR 1060
#define IDC_VIEWER_EXT 1061
#define IDC_VIEWER_PROG 1062
#define IDC_VIEWER_PAR 1063
#define IDC_VIEWER_TEXT_GROUP 1065
#define IDC_VIEWER_RUN 1067
#define IDC_VIEWER_PROMPT 1068
#define IDC_VIEWER_USE_BUILTIN 1071
#define IDC_VIEWER_BROWSE_PROG 1072
#define IDC_VIEWER_BROWSE_DIR 1073
#define IDC_VIEWER_RECEIVE_GROUP 32806
#define IDC_VIEWER_DIR_LABEL 32808
#define IDC_VIEWER_EXT_LABEL 32809
#define IDC_VIEWER_RUN_GROUP 32811
#define IDC_VIEWER_PROG_LABEL 32812
#define IDC_VIEWER_PAR_LABEL 32813
#define IDC_VIEWER_UNDO 32819
#define IDC_VIEWER_DEFAULTS 32820
#define IDD_CHOOSE_DIRECTORY 1536
#define IDC_OLD_TYPE_LABEL 1089
#define IDC_OLD_FILE_LABEL 1090
#define IDC_OLD_TYPES 1136
#define IDC_OLD_FILE_NAME 1152
#define IDC_OLD_FILES 1120
#define IDC_OLD_DIRECTORIES 1121
#define IDC_OLD_DIRECTORY 1088
#define IDC_OLD_DRIVES_LABEL 1091
#define IDC_OLD_DRIVES 1137

// Help contexts of the dialogs (added to the resource base).
#define HID_GOPHER_SEARCH 69
#define HID_NEW_ITEM 36
#define HID_SET_HOME 30
#define HID_ITEM_DETAILS 53
#define HID_DIFFERENT_TYPE 64
#define HID_CSO_QUERY 68
#define HID_VIEWER_CONFIG 59
#define HID_CHOOSE_DIRECTORY 34

#endif
