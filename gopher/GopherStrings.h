// The gopher client's string resources that its core and connections show: one source
// for the program's string table (the .rc includes this header) and for the code and
// tests. Plain #defines only, so the resource compiler reads it too.
#ifndef GOPHER_STRINGS_H
#define GOPHER_STRINGS_H

#define IDS_GOPHER_HOST 9
#define IDS_GOPHER_DESCRIPTION 10
#define IDS_GOPHER_PORT 11
#define IDS_GOPHER_RESOLVING 18
#define IDS_GOPHER_NO_RESOLVE 19
#define IDS_GOPHER_ERROR 20
#define IDS_GOPHER_CONNECTING 21
#define IDS_GOPHER_NO_CONNECT 22
#define IDS_GOPHER_SENDING 23
#define IDS_GOPHER_RECEIVING 24
#define IDS_GOPHER_TELNET_INFO 76
#define IDS_GOPHER_TN3270_INFO 77
#define IDS_GOPHER_NO_DIRECTORY 78
#define IDS_GOPHER_NO_DIRECTORY_END 79
#define IDS_GOPHER_FILE_IN_USE 82

#define STR_GOPHER_HOST "Host"
#define STR_GOPHER_DESCRIPTION "Description"
#define STR_GOPHER_PORT "Port"
#define STR_GOPHER_RESOLVING "Resolving"
#define STR_GOPHER_NO_RESOLVE "Unable to resolve"
#define STR_GOPHER_ERROR "Gopher Error"
#define STR_GOPHER_CONNECTING "Connecting to"
#define STR_GOPHER_NO_CONNECT "Unable to connect to"
#define STR_GOPHER_SENDING "Sending request for"
#define STR_GOPHER_RECEIVING "Receiving data from"
#define STR_GOPHER_TELNET_INFO "Telnet Connection Information"
#define STR_GOPHER_TN3270_INFO "TN3270 Connection Information"
#define STR_GOPHER_NO_DIRECTORY "Your pre-configured directory of"
#define STR_GOPHER_NO_DIRECTORY_END \
    " does not exist.  You will be prompted for a directory to download the selected file to.  To remove this message create the directory or select Options, Viewers to configure a valid directory."
#define STR_GOPHER_FILE_IN_USE \
    "The file name you chose is the name of a file currently in use.  Gopher will suggest an alternative for you, or you may choose another name at that time."

#ifndef RC_INVOKED
// The text of one of the strings above; empty for any other id.
const char* GopherString(int id);
#endif

#endif
