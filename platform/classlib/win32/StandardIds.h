// The library's standard command, window and string ids, the control-bar styles and the
// frame style bits that programs on it use by number.
#pragma once

// File, edit, window and help commands.
#define ID_FILE_NEW 0xE100            // 57600
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103           // 57603
#define ID_FILE_SAVE_AS 0xE104        // 57604
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106    // 57606
#define ID_FILE_PRINT 0xE107          // 57607
#define ID_FILE_PRINT_PREVIEW 0xE108  // 57608
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122           // 57634
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_UNDO 0xE12B
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131      // 57649
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_APP_ABOUT 0xE140           // 57664
#define ID_APP_EXIT 0xE141            // 57665
#define ID_HELP_INDEX 0xE142          // 57666
#define ID_HELP_USING 0xE143          // 57667
#define ID_HELP 0xE145                // 57669, F1
#define ID_CONTEXT_HELP 0xE146        // 57670, Shift+F1
#define ID_DEFAULT_HELP 0xE147        // 57671
#define ID_NEXT_PANE 0xE150           // 57680
#define ID_PREV_PANE 0xE151           // 57681
#define ID_VIEW_TOOLBAR 0xE800        // 59392
#define ID_VIEW_STATUS_BAR 0xE801     // 59393

// Status-bar indicators; ID_SEPARATOR is an empty pane.
#define ID_SEPARATOR 0
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703

// Window ids inside a frame.
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// Strings a program may supply; the library has its own text when it does not.
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#define AFX_IDP_FAILED_TO_START_PRINT 0xF106
#define AFX_IDP_NO_PRINTER 0xF190

// The print preview's buttons.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304

// Help contexts: a command's id, or a resource's, is added to its base.
#define HID_BASE_COMMAND 0x00010000UL
#define HID_BASE_RESOURCE 0x00020000UL

// Frame style: only this bit puts the document's name in the title.
#define FWS_ADDTOTITLE 0x00008000L

// Control-bar styles (low word of the style given to a bar's Create).
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)       // 0x1400
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)        // 0x2800
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)      // 0x4100
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)     // 0x8200
#define CBRS_ALL 0xFFFFL

// Status-bar pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_DISABLED 0x0400
#define SBPS_STRETCH 0x0800
