// The settings through the profile calls.
#include "SeekmerSettings.h"

#include <vector>

#include "platform/profile/PrivateProfile.h"

namespace {

// Translates between the settings record and text values in one INI section, and passes the two
// histories on to the SearchHistory functions. Loading goes through ReadValue, which supplies a
// fallback for a missing key; saving writes the same words that loading compares with.
const char kFtp[] = "FTP";

CString ReadValue(const char* key, const char* fallback, const char* file)
{
    std::vector<char> value(4096, '\0');
    Profile_GetString(kFtp, key, fallback, value.data(), static_cast<uint32_t>(value.size()), file);
    // The returned CString is built from the buffer before the vector is destroyed.
    return value.data();
}

}  // namespace

void LoadSeekmerSettings(SeekmerSettings& settings, CQueryHistoryList& queries, CStringList& servers,
                         const char* file)
{
    settings.downloadDirectory = ReadValue("DownloadDirectory", "", file);
    settings.transferType =
        ReadValue("TransferMode", "Binary", file).CompareNoCase("ASCII") == 0 ? TRANSFER_ASCII : TRANSFER_BINARY;
    settings.promptToRename = ReadValue("PromptToRename", "False", file).CompareNoCase("True") == 0 ? 1 : 0;
    LoadQueryHistory(queries, servers, file);
    LoadServerHistory(servers, file);
    // Tested after both loads, since a server may come from a stored query alone.
    if (servers.IsEmpty())
        AddDefaultServers(servers);
}

void SaveSeekmerSettings(const SeekmerSettings& settings, const CQueryHistoryList& queries,
                         const CStringList& servers, const char* file)
{
    Profile_WriteString(kFtp, "DownloadDirectory", settings.downloadDirectory, file);
    Profile_WriteString(kFtp, "TransferMode", settings.transferType == TRANSFER_ASCII ? "ASCII" : "Binary", file);
    Profile_WriteString(kFtp, "PromptToRename", settings.promptToRename ? "True" : "False", file);
    SaveQueryHistory(queries, QUERY_HISTORY_LIMIT, file);
    SaveServerHistory(servers, SERVER_HISTORY_LIMIT, file);
}
