// The strings of SeekmerStrings.h by id.
#include "SeekmerStrings.h"

// Finds the text for a string id by walking a small constant table that pairs each id with its
// macro. The returned pointer is to a string literal, so the caller must not free it.
const char* SeekmerString(int id)
{
    static const struct {
        int id;
        const char* text;
    } kStrings[] = {
        {IDS_SEEKMER_PRODUCT, STR_SEEKMER_PRODUCT},
        {IDS_DOWNLOAD_NO_HOST, STR_DOWNLOAD_NO_HOST},
        {IDS_DOWNLOAD_NO_LOGIN, STR_DOWNLOAD_NO_LOGIN},
        {IDS_DOWNLOAD_CANCELLED, STR_DOWNLOAD_CANCELLED},
        {IDS_DOWNLOAD_LOCAL_FILE, STR_DOWNLOAD_LOCAL_FILE},
        {IDS_DOWNLOAD_FTP_ERROR, STR_DOWNLOAD_FTP_ERROR},
        {IDS_DOWNLOAD_UNKNOWN_ERROR, STR_DOWNLOAD_UNKNOWN_ERROR},
        {IDS_DOWNLOAD_NO_CONNECT, STR_DOWNLOAD_NO_CONNECT},
    };
    for (const auto& s : kStrings)
        if (s.id == id)
            return s.text;
    return "";
}
