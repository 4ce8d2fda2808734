// The busy flags and what they allow.
#include "BusyState.h"

namespace {

// An operation's start or end; the hidden Enter button follows the search command.
void SetFlags(SeekmerBusy& b, int download, int cancelDownload, int search, int stop)
{
    b.downloadAllowed = download;
    b.cancelDownloadEnabled = cancelDownload;
    b.searchAllowed = search;
    b.stopEnabled = stop;
    // noOperation, closing and settingsSaved stay as they are; other events change those.
    b.enterEnabled = search;
}

}  // namespace

void ApplyBusyEvent(SeekmerBusy& b, BusyEvent event)
{
    switch (event) {
    case BusyEvent::StartUp:
        b.searchAllowed = 1;
        b.downloadAllowed = 0;
        break;
    case BusyEvent::SearchBegin:
        SetFlags(b, 0, 0, 0, 1);
        break;
    case BusyEvent::SearchEnd:
        SetFlags(b, 1, 0, 1, 0);
        break;
    case BusyEvent::DownloadBegin:
        SetFlags(b, 0, 1, 0, 0);
        break;
    case BusyEvent::DownloadEnd:
        SetFlags(b, 1, 0, 1, 0);
        // Ending a download also makes the program idle. SearchEnd does not: after it CanSearch
        // stays false until OperationEnd sets noOperation.
        b.noOperation = 1;
        break;
    case BusyEvent::OperationBegin:
        b.noOperation = 0;
        break;
    case BusyEvent::OperationEnd:
        b.noOperation = 1;
        break;
    case BusyEvent::StopCommand:
        b.stopEnabled = 0;
        // The search command shows as enabled again at once, but noOperation is still 0 while the
        // stopped run returns, so CanSearch keeps refusing.
        b.searchAllowed = 1;
        break;
    case BusyEvent::CancelAll:
        b.closing = 1;
        break;
    }
}

// While an operation returns, a flag that a command cleared cannot start a second one.
bool CanSearch(const SeekmerBusy& b) { return b.searchAllowed && b.noOperation; }

bool CanDownload(const SeekmerBusy& b) { return b.downloadAllowed && b.noOperation; }

SeekmerCommandStates CommandStates(const SeekmerBusy& b, bool listHasSelection, bool listHasLines, int transferType,
                                   int zoomed)
{
    SeekmerCommandStates s;
    s.search = b.searchAllowed != 0;
    s.stop = b.stopEnabled != 0;
    // A download also needs a selected line. noOperation plays no part in these states, so a
    // command can look enabled while CanSearch or CanDownload still refuses it.
    s.download = b.downloadAllowed == 1 && listHasSelection;
    s.cancelDownload = b.cancelDownloadEnabled != 0;
    s.clear = listHasLines;
    s.asciiChecked = transferType == TRANSFER_ASCII;
    s.binaryChecked = transferType == TRANSFER_BINARY;
    // A value other than 0 or 1 checks neither zoom command.
    s.zoomInChecked = zoomed == 1;
    s.zoomOutChecked = zoomed == 0;
    return s;
}

CloseStep NextCloseStep(SeekmerBusy& b)
{
    CloseStep step = {false, false};
    // With an operation running, the first call returns saveAndCancel and repost both true. Later
    // calls return repost alone until noOperation is 1 again, and then neither, which lets the
    // close go through without saving twice.
    if (!b.settingsSaved) {
        b.settingsSaved = 1;
        step.saveAndCancel = true;
    }
    step.repost = b.noOperation == 0;
    return step;
}
