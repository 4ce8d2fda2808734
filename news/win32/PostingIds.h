// Resource numbers of the compose and subscribe dialogs and the tree's icon strip, shared
// by the program's resources and the tests'.
#pragma once

#define IDD_POSTING_INFORMATION 102   // external editor
#define IDD_SUBSCRIBE 106
#define IDD_POSTING 122
#define IDD_ADVANCED_POSTING 125
#define IDB_TREE_STRIP 1019           // 3 columns by 4 rows of icons

#define IDC_POST_EDITOR 1001
#define IDC_POST_ADVANCED 1003
#define IDC_POST_BODY 1042
#define IDC_POST_DISTRIBUTION 1047
#define IDC_POST_NEWSGROUPS 1048
#define IDC_POST_SUBJECT 1049
#define IDC_POST_KEYWORDS 1050
#define IDC_POST_ORGANIZATION 1051
#define IDC_POST_DEFER 1052
// The advanced dialog's own meanings of the same numbers.
#define IDC_ADVANCED_FOLLOWUP 1050
#define IDC_ADVANCED_DISTRIBUTION 1047
#define IDC_ADVANCED_SUMMARY 1048
#define IDC_ADVANCED_KEYWORDS 1049

#define IDC_SUBSCRIBE_AVAILABLE 1017
#define IDC_SUBSCRIBE_CHOSEN 1018
#define IDC_HELP_BUTTON 3

// Help contexts.
#define HELP_POSTING 49184
#define HELP_ADVANCED_POSTING 49215
#define HELP_SUBSCRIBE 49159
