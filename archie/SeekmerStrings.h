// The archie program's string resources that its core shows: one source for the string
// table (the .rc includes this header) and for the code and tests. Plain #defines only,
// so the resource compiler reads it too.
#ifndef SEEKMER_STRINGS_H
#define SEEKMER_STRINGS_H

#define IDS_SEEKMER_PRODUCT 3
#define IDS_DOWNLOAD_NO_HOST 4
#define IDS_DOWNLOAD_NO_LOGIN 5
#define IDS_DOWNLOAD_CANCELLED 6
#define IDS_DOWNLOAD_LOCAL_FILE 7
#define IDS_DOWNLOAD_FTP_ERROR 8
#define IDS_DOWNLOAD_UNKNOWN_ERROR 9
#define IDS_DOWNLOAD_NO_CONNECT 10

#define STR_SEEKMER_PRODUCT "Archie"
#define STR_DOWNLOAD_NO_HOST \
    "Cannot resolve the host name for the FTP server.\r\nYour name server may not be set up correctly."
#define STR_DOWNLOAD_NO_LOGIN \
    "Unable to log in to the FTP server.\r\n  The FTP server may be temporarily down or may not support anonymous FTP."
#define STR_DOWNLOAD_CANCELLED "The download was cancelled prematurely."
#define STR_DOWNLOAD_LOCAL_FILE \
    "Error opening the local file for the download.\r\nThis may be due to an invalid file name.\r\nTry renaming the file to one that is valid for DOS."
#define STR_DOWNLOAD_FTP_ERROR \
    "FTP encountered an error while trying to download the selected file.\r\nThe FTP server may be down.\r\n(Error = "
#define STR_DOWNLOAD_UNKNOWN_ERROR \
    "FTP encountered an unknown error while trying to download the\r\nselected file.  The FTP server may be down.\r\n(Error = "
#define STR_DOWNLOAD_NO_CONNECT "Unable to connect to the FTP server.\r\nThe FTP server may be temporarily down."

#ifdef __cplusplus
// The text of one of these ids; empty for any other.
const char* SeekmerString(int id);
#endif

#endif
