// The gopher client's string resources that its core and connections show: one source
// for the program's string table (the .rc includes this header) and for the code and
// tests. Plain #defines only, so the resource compiler reads it too.
#ifndef GOPHER_STRINGS_H
#define GOPHER_STRINGS_H

// Pairs a resource number, IDS_, with its text, STR_, under the same ending. The numbers serve
// code that looks a text up at run time through GopherString; the STR_ macros are plain literals
// that can stand in a table or a resource script. A new string needs both halves, and a number
// that no other string of the program has.
#define IDS_GOPHER_NAME 2
#define IDS_GOPHER_HOME_SECTION 8
#define IDS_GOPHER_HOST 9
#define IDS_GOPHER_DESCRIPTION 10
#define IDS_GOPHER_PORT 11
#define IDS_GOPHER_ACTIVATE 12
#define IDS_GOPHER_SELECTOR 13
#define IDS_GOPHER_TYPE 14
#define IDS_GOPHER_FILENAME 15
#define IDS_GOPHER_NEXTENTRY 16
// The numbers have gaps, such as 17, 34 and 40 to 62. Ids within one string table must differ, so
// look through the whole table before taking one of them.
#define IDS_GOPHER_RESOLVING 18
#define IDS_GOPHER_NO_RESOLVE 19
#define IDS_GOPHER_ERROR 20
#define IDS_GOPHER_CONNECTING 21
#define IDS_GOPHER_NO_CONNECT 22
#define IDS_GOPHER_SENDING 23
#define IDS_GOPHER_RECEIVING 24
#define IDS_GOPHER_LOADED 25
#define IDS_GOPHER_ITEMS 26
#define IDS_GOPHER_BYTES 27
#define IDS_GOPHER_LINES 28
#define IDS_GOPHER_TRUNCATED 29
#define IDS_GOPHER_DOWNLOADED 30
#define IDS_GOPHER_MAX_ROWS 31
#define IDS_GOPHER_FONT_DIRECTORY 32
#define IDS_GOPHER_FONT_TEXT 33
#define IDS_GOPHER_RECEIVING_DATA 35
#define IDS_GOPHER_COMPLETED 36
#define IDS_GOPHER_MAX_ITEMS 37
#define IDS_GOPHER_PLEASE_WAIT 38
#define IDS_GOPHER_EXEC_ERROR 39
#define IDS_GOPHER_VIEWER_FAILED 63
#define IDS_GOPHER_VIEWER_LOADING 64
#define IDS_GOPHER_RECEIVED 66
#define IDS_GOPHER_WARNING 67
#define IDS_GOPHER_BUSY 68
#define IDS_GOPHER_NO_NICKNAME 69
#define IDS_GOPHER_NO_HOST 70
#define IDS_GOPHER_NO_CSO_FIELDS 72
#define IDS_GOPHER_NO_WORDS 73
#define IDS_GOPHER_BAD_VIEWER_DIR 74
#define IDS_GOPHER_HOME_OFF 75
#define IDS_GOPHER_TELNET_INFO 76
#define IDS_GOPHER_TN3270_INFO 77
#define IDS_GOPHER_NO_DIRECTORY 78
#define IDS_GOPHER_NO_DIRECTORY_END 79
#define IDS_GOPHER_NO_PORT 80
#define IDS_GOPHER_BAD_PORT 81
#define IDS_GOPHER_FILE_IN_USE 82
#define IDS_GOPHER_NO_EXT 87
#define IDS_GOPHER_LONG_EXT 88
#define IDS_GOPHER_DOT_EXT 89
#define IDS_GOPHER_BAD_EXT 90

// The leading blank belongs to the text: code that puts something in front needs no separator, and
// a comparison has to count the blank.
#define STR_GOPHER_NAME " Gopher"
#define STR_GOPHER_HOME_SECTION "Home Gopher Server"
// BookmarkChain.cpp uses this text, Description and Port as key names in the INI file. Reworded or
// translated, they would no longer match what is already stored, and ReadItem would fall back to
// its defaults.
#define STR_GOPHER_HOST "Host"
#define STR_GOPHER_DESCRIPTION "Description"
#define STR_GOPHER_PORT "Port"
#define STR_GOPHER_ACTIVATE "Activate"
#define STR_GOPHER_SELECTOR "Selector"
#define STR_GOPHER_TYPE "Type"
#define STR_GOPHER_FILENAME "Filename"
#define STR_GOPHER_NEXTENTRY "Nextentry"
#define STR_GOPHER_RESOLVING "Resolving"
#define STR_GOPHER_NO_RESOLVE "Unable to resolve"
#define STR_GOPHER_ERROR "Gopher Error"
// This text ends without a blank, so code that adds a host name has to put one in between; the
// same goes for the other texts ending in "to", "for" or "from".
#define STR_GOPHER_CONNECTING "Connecting to"
#define STR_GOPHER_NO_CONNECT "Unable to connect to"
#define STR_GOPHER_SENDING "Sending request for"
#define STR_GOPHER_RECEIVING "Receiving data from"
#define STR_GOPHER_LOADED "Loaded"
#define STR_GOPHER_ITEMS "Items"
#define STR_GOPHER_BYTES "bytes of data"
#define STR_GOPHER_LINES "Lines"
#define STR_GOPHER_TRUNCATED "Maximum size reached, truncated file"
#define STR_GOPHER_DOWNLOADED "Download completed for file:"
#define STR_GOPHER_MAX_ROWS "Warning: Maximum number of rows displayed"
#define STR_GOPHER_FONT_DIRECTORY "Directory"
#define STR_GOPHER_FONT_TEXT "Text"
#define STR_GOPHER_RECEIVING_DATA "...Receiving data"
#define STR_GOPHER_COMPLETED "...Completed"
// Begins with the period that closes a sentence before it, so it reads properly only when appended
// to other text.
#define STR_GOPHER_MAX_ITEMS ".  Maximum items displayed, reduce font size"
#define STR_GOPHER_PLEASE_WAIT " ...Please wait"
#define STR_GOPHER_EXEC_ERROR "Gopher Error executing viewer"
#define STR_GOPHER_VIEWER_FAILED "Error occurred while invoking viewer program"
#define STR_GOPHER_VIEWER_LOADING "Loading viewer program..."
#define STR_GOPHER_RECEIVED "Received"
#define STR_GOPHER_WARNING "Gopher Warning"
// The backslash carries the macro on to the next line and must be the last character here;
// otherwise the text is cut off from its name.
#define STR_GOPHER_BUSY \
    "Gopher is currently resolving the host name for the Gopher Server specified by your previous selection.  During this period you cannot select any further Gopher Items.  Please wait until the name resolution process is complete."
#define STR_GOPHER_NO_NICKNAME "Please enter a nickname to display in the title bar of the Gopher Item you are defining"
#define STR_GOPHER_NO_HOST "Please enter a valid host name or IP address for your Gopher server"
#define STR_GOPHER_NO_CSO_FIELDS \
    "In order to perform a CSO Phonebook search Gopher requires at least one of the fields to be filled in with data to search for."
#define STR_GOPHER_NO_WORDS \
    "In order to perform an Index search Gopher requires the field to be filled in with data to search for."
#define STR_GOPHER_BAD_VIEWER_DIR \
    "You have entered an invalid directory.  Please re-enter the directory, or use the Browse button to select a directory."
// Ends in a question, so a box with only an OK button would leave the user no way to refuse.
#define STR_GOPHER_HOME_OFF \
    "Warning: by setting the Host to an empty entry you are telling Gopher to not activate a Home Gopher Server.  Activate at Gopher Startup will be set to OFF.  Do you wish to proceed?"
#define STR_GOPHER_TELNET_INFO "Telnet Connection Information"
#define STR_GOPHER_TN3270_INFO "TN3270 Connection Information"
// First half of a message whose second half is the next macro, with the directory in between. This
// half ends without a blank and the other begins with one, so the joining code adds a blank only
// before the path.
#define STR_GOPHER_NO_DIRECTORY "Your pre-configured directory of"
#define STR_GOPHER_NO_DIRECTORY_END \
    " does not exist.  You will be prompted for a directory to download the selected file to.  To remove this message create the directory or select Options, Viewers to configure a valid directory."
// The range and the default match ReadItem in BookmarkChain.cpp, which reads a port outside 1 to
// 65535 as 70. This text, the next one and that code have to change together.
#define STR_GOPHER_NO_PORT \
    "You must have an entry for the port number.  Please enter a valid integer between 1 and 65535.  The default Gopher port is 70"
#define STR_GOPHER_BAD_PORT \
    "You have entered an illegal port number.  Please enter an integer between 1 and 65535.  The default Gopher port is 70"
#define STR_GOPHER_FILE_IN_USE \
    "The file name you chose is the name of a file currently in use.  Gopher will suggest an alternative for you, or you may choose another name at that time."
#define STR_GOPHER_NO_EXT "Please enter a file extension of one to three characters for the files of this type."
// Three is the extension length of an 8.3 name; DownloadFileName cuts the name part to 8 but takes
// the extension at the length it is given.
#define STR_GOPHER_LONG_EXT "The file extension can be at most three characters long."
// DownloadFileName puts in the period itself, so ".txt" would give two in a row.
#define STR_GOPHER_DOT_EXT "Please enter the file extension without a period."
// MakeValidFileName would replace such a character by 'x', and the file would get another
// extension than the one entered.
#define STR_GOPHER_BAD_EXT "The file extension holds a character that a file name cannot hold."

#ifndef RC_INVOKED
// The text of one of the strings above; empty for any other id.
const char* GopherString(int id);
#endif

#endif
