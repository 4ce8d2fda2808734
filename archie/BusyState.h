// The archie program's busy state: one search, directory listing or download at a time.
// The application's flags as one record, the events that change them, the command
// states the menus and the bar show, and the steps of a close.
#pragma once

enum { TRANSFER_ASCII = 1, TRANSFER_BINARY = 3 };
enum { ZOOM_FORM = 5, ZOOM_RESULTS = 6 };

struct SeekmerBusy {
    int downloadAllowed = 0;        // command 20101 (set at start-up)
    int searchAllowed = 1;          // command 20201; with noOperation the idle test
    int stopEnabled = 0;            // command 20202
    int cancelDownloadEnabled = 0;  // command 20102
    int noOperation = 1;            // 0 while a search, listing or download runs
    int closing = 0;                // 1 once the main window started closing
    int enterEnabled = 1;           // the form's hidden Enter button
    int settingsSaved = 0;          // the first close saved them
};

enum class BusyEvent {
    StartUp,           // search allowed, download not
    SearchBegin,       // a search or listing takes the program
    SearchEnd,
    DownloadBegin,
    DownloadEnd,
    OperationBegin,    // around the run itself
    OperationEnd,
    StopCommand,       // command 20202
    CancelAll,         // the main window closes, or Windows ends
};

void ApplyBusyEvent(SeekmerBusy& busy, BusyEvent event);

// Nothing runs and a search may start: Enter, list actions and the search command.
bool CanSearch(const SeekmerBusy& busy);
// Nothing runs and a download may start.
bool CanDownload(const SeekmerBusy& busy);

struct SeekmerCommandStates {
    bool search;           // 20201
    bool stop;             // 20202
    bool download;         // 20101
    bool cancelDownload;   // 20102
    bool clear;            // 20203
    bool asciiChecked;     // 20104
    bool binaryChecked;    // 20105
    bool zoomInChecked;    // 20302
    bool zoomOutChecked;   // 20301
};
SeekmerCommandStates CommandStates(const SeekmerBusy& busy, bool listHasSelection, bool listHasLines,
                                   int transferType, int zoomed);

struct CloseStep {
    bool saveAndCancel;   // the first close: save the settings, cancel what runs
    bool repost;          // an operation is still returning: WM_CLOSE again later
};
// What a WM_CLOSE does now; the first one marks the settings saved.
CloseStep NextCloseStep(SeekmerBusy& busy);
