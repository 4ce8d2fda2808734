// When the main window's commands are enabled, checked and how one of them reads: one
// rule over a record of what the panes and the document hold at that moment.
#pragma once
#include "platform/classlib/core/CString.h"

struct FrameState {
    bool articleLoaded = false;   // the text pane shows an article's file
    CString appendTarget;         // the file the last Save As wrote; empty for none
    int articleSelCount = 0;      // selected rows of the article list
    int groupSelCount = 0;        // selected rows of the group list
    int articleRows = 0;
    int openRow = -1;             // the article list's open row, -1 for none
    bool paneLoading = false;     // the article pane's list session is busy
    bool groupOpen = false;
    bool groupLocal = false;      // the open group is read from its download files
    bool toolBar = true;
    bool statusBar = true;
    int sortKey = 3;              // 1 subject, 2 author, 3 number
    bool fullHeaders = false;
    bool rot13 = false;
};

struct CommandUpdate {
    bool ruled = false;     // the command is one of the frame's; else the library's default
    bool enabled = true;
    int check = -1;         // -1: the command carries no check mark
    bool hasText = false;   // the item's text follows the state
    CString text;
};

CommandUpdate FrameCommandUpdate(unsigned id, const FrameState& state);

// The menu's command numbers the rule knows.
enum FrameCommand : unsigned {
    kCmdNewPost = 32771,
    kCmdFollowUp = 32772,
    kCmdSubscribe = 32775,
    kCmdRetrieveGroupList = 32780,
    kCmdDeleteSubscriptions = 32784,
    kCmdCopyArticle = 32785,
    kCmdArticleFont = 32789,
    kCmdMarkRead = 32792,
    kCmdMarkUnread = 32793,
    kCmdAppendTo = 32794,
    kCmdSignatureFile = 32795,
    kCmdPostingOptions = 32796,
    kCmdSortBySubject = 32797,
    kCmdSortByNumber = 32800,
    kCmdSortByAuthor = 32801,
    kCmdMarkAllRead = 32803,
    kCmdTopicSearch = 32808,
    kCmdGettingStarted = 32809,
    kCmdNewServer = 32812,
    kCmdBlockAuthor = 32814,
    kCmdBlockSubject = 32815,
    kCmdUnblockAuthor = 32816,
    kCmdUnblockSubject = 32817,
    kCmdDownloadNow = 32818,
    kCmdDownload = 32819,
    kCmdSubscribeByName = 32820,
    kCmdDeleteDeferred = 32821,
    kCmdFullHeaders = 32822,
    kCmdReconnect = 32823,
    kCmdRetrieveViewed = 32824,
    kCmdRot13 = 32825,
    kCmdToolBar = 32826,
    kCmdNext = 32827,
    kCmdPrevious = 32828,
    kCmdStatusLine = 32829,
    kCmdHowToUseHelp = 32831,
    kCmdSaveAs = 57604,
    kCmdCopy = 57634,
    kCmdExit = 57665,
    kCmdAbout = 57664,
};
