// The archie program's settings in its INI file: [FTP] DownloadDirectory, TransferMode
// and PromptToRename, and the search and server history; read at start-up, written at
// the first close.
#pragma once
#include "BusyState.h"
#include "SearchHistory.h"

struct SeekmerSettings {
    CString downloadDirectory;
    int transferType = TRANSFER_BINARY;   // "ASCII" (any case) is TRANSFER_ASCII, anything else binary
    int promptToRename = 0;               // "True" (any case)
};

// The settings, then the queries and the servers; the seven default servers when no
// server came from the file.
void LoadSeekmerSettings(SeekmerSettings& settings, CQueryHistoryList& queries, CStringList& servers,
                         const char* file);
void SaveSeekmerSettings(const SeekmerSettings& settings, const CQueryHistoryList& queries,
                         const CStringList& servers, const char* file);
