// Fetching a found file: the local name (asked for in "Rename File" when the server's is
// no DOS name or the settings ask), the local path, the transfer through the transfer
// library while "File Transfer in Progress" shows, and the message for a failure.
#pragma once
#include "archie/BusyState.h"
#include "archie/ResultTree.h"
#include "platform/classlib/win32/ClassLib.h"

struct DownloadSettings {
    CString directory;
    int promptToRename = 0;
    int transferType = TRANSFER_BINARY;
};

// The anonymous login's password, the same for every server.
extern const char kAnonymousPassword[];

// A file node's download, its transfer marked as the running operation in busy. 1 when
// the file came; 0 when it is no file, the rename was cancelled, it was stopped or it
// failed (with the failure's box unless the main window is closing by then).
int FetchFile(const CResultNode& node, const DownloadSettings& settings, CWnd* mainWindow, SeekmerBusy& busy);
