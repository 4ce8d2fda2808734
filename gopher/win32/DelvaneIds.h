// The gopher program's resource and command numbers: one source for its resource script
// and its code. Plain #defines only, so the resource compiler reads it too.
#ifndef DELVANE_IDS_H
#define DELVANE_IDS_H

// Main frame: menu, accelerators, icon; document templates and their window icons.
#define IDR_DELVANE 2
#define IDR_DELVD 3
#define IDR_WTEXTD 4
#define IDR_WDLOAD 5
#define IDR_WBOOKD 6
#define IDR_WHISTD 7
#define IDR_WCSOD 17

// The tool bar: its template (placeholder 1000), its window id and the buttons' icons.
#define IDD_TOOL_BAR 134
#define IDC_TOOL_BAR 1054
#define IDI_HISTORY 135
#define IDI_BOOKMARKS 136
#define IDI_SET_BOOKMARK 137
#define IDI_PREVIOUS 138
#define IDI_NEXT 139
#define IDI_PRINT 140
#define IDI_GO_HOME 141

// The row views' type icons: 21 cells of 20 by 20.
#define IDB_TYPE_ICONS 3

// Commands.
#define ID_GOPHER_NEW 32771
#define ID_GOPHER_GO_HOME 32772
#define ID_GOPHER_BOOKMARK_WINDOW 32773
#define ID_GOPHER_HISTORY_WINDOW 32775
#define ID_WINDOW_PREVIOUS 32776
#define ID_WINDOW_NEXT 32777
#define ID_GOPHER_SET_BOOKMARK 32780
#define ID_GOPHER_ITEM_DETAILS 32785
#define ID_GOPHER_SET_HOME 32789
#define ID_GOPHER_VIEWERS 32791
#define ID_GOPHER_DELETE_BOOKMARK 32793
#define ID_GOPHER_BOOKMARK_THIS_MENU 32795
#define ID_GOPHER_MENU_FONTS 32800
#define ID_GOPHER_TEXT_FONTS 32802
#define ID_GOPHER_DIFFERENT_TYPE 32822
#define ID_GOPHER_PRESET_2 32824
#define ID_GOPHER_PRESET_3 32825
#define ID_HELP_CONTENTS 32827
#define ID_HELP_TOPIC_SEARCH 32828
#define ID_HELP_GETTING_STARTED 32829
#define ID_GOPHER_PRESET_1 32832

// Help contexts (the resource base 0x20000 included).
#define HELPCTX_GETTING_STARTED 131101
#define HELPCTX_FIND 131104
#define HELPCTX_MAIN_FRAME 131111
#define HELPCTX_PRINT 131121
#define HELPCTX_TEXT_FONTS 131129
#define HELPCTX_MENU_FONTS 131130
#define HELPCTX_FILE 131131
#define HELPCTX_PREVIEW 131134
#define HELPCTX_DOWNLOAD 131106

// The download window's form.
#define IDD_DOWNLOAD 103
#define IDC_DOWNLOAD_FILE 1013
#define IDC_DOWNLOAD_BYTES 1015

#endif
