// The strings of GopherStrings.h by id.
#include "GopherStrings.h"

// Finds a text by its number with a linear search through a fixed table, and answers an id without
// a row with an empty string instead of null.
const char* GopherString(int id)
{
    static const struct {
        int id;
        const char* text;
    } kStrings[] = {
        {IDS_GOPHER_HOST, STR_GOPHER_HOST},
        {IDS_GOPHER_DESCRIPTION, STR_GOPHER_DESCRIPTION},
        {IDS_GOPHER_PORT, STR_GOPHER_PORT},
        {IDS_GOPHER_RESOLVING, STR_GOPHER_RESOLVING},
        {IDS_GOPHER_NO_RESOLVE, STR_GOPHER_NO_RESOLVE},
        {IDS_GOPHER_ERROR, STR_GOPHER_ERROR},
        {IDS_GOPHER_CONNECTING, STR_GOPHER_CONNECTING},
        {IDS_GOPHER_NO_CONNECT, STR_GOPHER_NO_CONNECT},
        {IDS_GOPHER_SENDING, STR_GOPHER_SENDING},
        {IDS_GOPHER_RECEIVING, STR_GOPHER_RECEIVING},
        {IDS_GOPHER_TELNET_INFO, STR_GOPHER_TELNET_INFO},
        {IDS_GOPHER_TN3270_INFO, STR_GOPHER_TN3270_INFO},
        {IDS_GOPHER_NO_DIRECTORY, STR_GOPHER_NO_DIRECTORY},
        {IDS_GOPHER_NO_DIRECTORY_END, STR_GOPHER_NO_DIRECTORY_END},
        {IDS_GOPHER_FILE_IN_USE, STR_GOPHER_FILE_IN_USE},
    };
    for (const auto& s : kStrings)
        if (s.id == id)
            return s.text;
    // Like the table's texts this is a literal: the pointer stays valid for the whole run, and a
    // caller must not free or change it.
    return "";
}
