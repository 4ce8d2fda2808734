// The download's dialogs: "FTP Setup" and "Rename File", and their help contexts.
#pragma once

#define IDD_FTP_SETUP 112
#define IDC_SETUP_HELP 1032
#define IDC_SETUP_DIRECTORY 1033
#define IDC_SETUP_PROMPT 1034
#define IDC_SETUP_ASCII 1035
#define IDC_SETUP_BINARY 1036
#define HELP_FTP_SETUP 49165

#define IDD_RENAME_FILE 113
#define IDC_RENAME_HELP 1037
#define IDC_RENAME_NEW 1038
#define IDC_RENAME_CURRENT 1039
#define HELP_RENAME_FILE 49181
