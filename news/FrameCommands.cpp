// The frame's command table: each command's enable rule and, for the toggles and sort
// keys, its check mark.
#include "FrameCommands.h"

namespace {

// Decides how a command is shown by looking its number up in a constant table. A row pairs the
// command with an enable rule and a check rule, which Enabled and Checked evaluate against the
// FrameState passed in. Nothing is kept between calls, so the answer is only as current as that
// state. A new command needs a row, and a new rule needs both an enumerator and a case in its
// switch.
enum Enable {
    kAlways,
    kArticleLoaded,
    kAppend,
    kArticleSelected,
    kGroupSelectedIdle,   // a group row selected and the article pane not loading
    kGroupSelected,
    kNotFirst,
    kNotLast,
    kOpenOnlineIdle,      // an online group open and the article pane not loading
    kIdle,
    kArticleOpen,
};

// Names the state a check mark mirrors. kNoCheck gives -1, which differs from 0, a command that
// can be checked but is not.
enum Check { kNoCheck, kToolBar, kStatusBar, kSort1, kSort2, kSort3, kFullHeaders, kRot13 };

struct Row {
    unsigned id;
    Enable enable;
    Check check;
};

// The order of rows has no effect as long as a command has a single row, because the lookup stops
// at the first match.
const Row kRows[] = {
    {kCmdNewServer, kAlways, kNoCheck},
    {kCmdReconnect, kAlways, kNoCheck},
    {kCmdSaveAs, kArticleLoaded, kNoCheck},
    {kCmdAppendTo, kAppend, kNoCheck},
    {kCmdExit, kAlways, kNoCheck},
    {kCmdCopy, kArticleLoaded, kNoCheck},
    {kCmdCopyArticle, kArticleLoaded, kNoCheck},
    {kCmdArticleFont, kArticleLoaded, kNoCheck},
    {kCmdDownload, kAlways, kNoCheck},
    {kCmdDownloadNow, kAlways, kNoCheck},
    {kCmdSubscribe, kAlways, kNoCheck},
    {kCmdSubscribeByName, kAlways, kNoCheck},
    {kCmdDeleteSubscriptions, kGroupSelectedIdle, kNoCheck},
    {kCmdRetrieveGroupList, kAlways, kNoCheck},
    {kCmdMarkAllRead, kGroupSelectedIdle, kNoCheck},
    {kCmdMarkRead, kArticleSelected, kNoCheck},
    {kCmdMarkUnread, kArticleSelected, kNoCheck},
    {kCmdBlockAuthor, kArticleSelected, kNoCheck},
    {kCmdBlockSubject, kArticleSelected, kNoCheck},
    {kCmdUnblockAuthor, kAlways, kNoCheck},
    {kCmdUnblockSubject, kAlways, kNoCheck},
    {kCmdPrevious, kNotFirst, kNoCheck},
    {kCmdNext, kNotLast, kNoCheck},
    {kCmdRetrieveViewed, kOpenOnlineIdle, kNoCheck},
    {kCmdStatusLine, kAlways, kStatusBar},
    {kCmdToolBar, kAlways, kToolBar},
    {kCmdSortByNumber, kIdle, kSort3},
    {kCmdSortByAuthor, kIdle, kSort2},
    {kCmdSortBySubject, kIdle, kSort1},
    {kCmdFullHeaders, kAlways, kFullHeaders},
    {kCmdRot13, kAlways, kRot13},
    {kCmdNewPost, kGroupSelected, kNoCheck},
    {kCmdFollowUp, kArticleOpen, kNoCheck},
    {kCmdPostingOptions, kAlways, kNoCheck},
    {kCmdSignatureFile, kAlways, kNoCheck},
    {kCmdDeleteDeferred, kAlways, kNoCheck},
    {kCmdTopicSearch, kAlways, kNoCheck},
    {kCmdGettingStarted, kAlways, kNoCheck},
    {kCmdHowToUseHelp, kAlways, kNoCheck},
    {kCmdAbout, kAlways, kNoCheck},
};

bool Enabled(Enable rule, const FrameState& s)
{
    // The open row counts only while it lies inside the list: with 5 rows, 0 to 4 pass, while -1
    // or a leftover 5 does not.
    bool open = s.articleRows > 0 && s.openRow >= 0 && s.openRow < s.articleRows;
    switch (rule) {
    case kAlways: return true;
    case kArticleLoaded: return s.articleLoaded;
    case kAppend: return s.articleLoaded && !s.appendTarget.IsEmpty();
    case kArticleSelected: return s.articleSelCount > 0;
    case kGroupSelectedIdle: return s.groupSelCount > 0 && !s.paneLoading;
    case kGroupSelected: return s.groupSelCount > 0;
    case kNotFirst: return open && s.openRow != 0;
    // In a list of one row, row 0 is both first and last, so this rule and kNotFirst both disable
    // their commands.
    case kNotLast: return open && s.openRow != s.articleRows - 1;
    case kOpenOnlineIdle: return s.groupOpen && !s.groupLocal && !s.paneLoading;
    case kIdle: return !s.paneLoading;
    case kArticleOpen: return open;
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration.
    return true;
}

int Checked(Check check, const FrameState& s)
{
    switch (check) {
    case kNoCheck: return -1;
    case kToolBar: return s.toolBar;
    case kStatusBar: return s.statusBar;
    // The three sort commands test one key, so at most one is checked, and none when the key is
    // outside 1 to 3.
    case kSort1: return s.sortKey == 1;
    case kSort2: return s.sortKey == 2;
    case kSort3: return s.sortKey == 3;
    case kFullHeaders: return s.fullHeaders;
    case kRot13: return s.rot13;
    }
    return -1;
}

}  // namespace

CommandUpdate FrameCommandUpdate(unsigned id, const FrameState& state)
{
    CommandUpdate update;
    for (const Row& row : kRows) {
        if (row.id != id)
            continue;
        // A number without a row never gets here and leaves with ruled false, enabled true and no
        // check mark.
        update.ruled = true;
        update.enabled = Enabled(row.enable, state);
        update.check = Checked(row.check, state);
        // The item names the file it appends to, once there is one.
        if (id == kCmdAppendTo && !state.appendTarget.IsEmpty()) {
            // This depends on the target alone, so the item keeps the file's name even while it is
            // disabled because no article is loaded.
            update.hasText = true;
            update.text = "&Append to " + state.appendTarget;
        }
        break;
    }
    return update;
}
