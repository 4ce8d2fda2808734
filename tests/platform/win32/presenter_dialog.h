/* Gives the dialog template and its text control their numbers. */
#define IDD_NAME 101
#define IDC_NAME 1001
