// The main window's enable, check and text rule, command by command over the states
// that flip it.
#include <gtest/gtest.h>

#include <functional>

#include "news/FrameCommands.h"

namespace {

// A state in which every command is enabled: an article loaded and open in the middle
// of the list, rows selected in both lists, an online group open, nothing loading.
FrameState Busy()
{
    FrameState s;
    s.articleLoaded = true;
    s.appendTarget = "C:\\SAVED.TXT";
    s.articleSelCount = 1;
    s.groupSelCount = 1;
    s.articleRows = 3;
    // Rows count from 0, so row 1 of three has a neighbour on each side and both Previous and Next
    // are enabled.
    s.openRow = 1;
    s.groupOpen = true;
    // The fields not set here, such as paneLoading and groupLocal, keep FrameState's defaults. A
    // default that greys a command would fail the first check of the test below.
    return s;
}

}  // namespace

TEST(FrameCommands, EnableRules)
{
    using Change = std::function<void(FrameState&)>;
    // Each change flips one condition of the all-enabled state, so a failure points to a single
    // input of the rule.
    const Change noArticle = [](FrameState& s) { s.articleLoaded = false; };
    const Change noTarget = [](FrameState& s) { s.appendTarget = ""; };
    const Change noArticleRow = [](FrameState& s) { s.articleSelCount = 0; };
    const Change noGroupRow = [](FrameState& s) { s.groupSelCount = 0; };
    const Change loading = [](FrameState& s) { s.paneLoading = true; };
    const Change firstOpen = [](FrameState& s) { s.openRow = 0; };
    // Row 2 is the last of the three that Busy sets; the two numbers have to change together.
    const Change lastOpen = [](FrameState& s) { s.openRow = 2; };
    const Change noneOpen = [](FrameState& s) { s.openRow = -1; };
    // The open row is 0 and not -1, so the row count itself has to grey the command. For Follow
    // Up, a rule that looked only at the open row would take row 0 for an open article.
    const Change emptyList = [](FrameState& s) { s.articleRows = 0; s.openRow = 0; };
    const Change noGroup = [](FrameState& s) { s.groupOpen = false; };
    const Change local = [](FrameState& s) { s.groupLocal = true; };
    // The disabling list shows what a command depends on, and the keeping list guards against a
    // rule that asks for too much. Append To, for example, needs both an article and a target but
    // does not care about loading, while Save As needs the article alone.
    const struct {
        unsigned id;
        std::vector<Change> disabling;   // each alone greys the command
        std::vector<Change> keeping;     // each alone leaves it enabled
    } cases[] = {
        {kCmdSaveAs, {noArticle}, {noTarget, loading}},
        {kCmdAppendTo, {noArticle, noTarget}, {loading}},
        {kCmdCopy, {noArticle}, {noArticleRow}},
        {kCmdCopyArticle, {noArticle}, {noneOpen}},
        {kCmdArticleFont, {noArticle}, {noGroup}},
        {kCmdDeleteSubscriptions, {noGroupRow, loading}, {noArticleRow}},
        {kCmdMarkAllRead, {noGroupRow, loading}, {noGroup}},
        {kCmdMarkRead, {noArticleRow}, {loading, noneOpen}},
        {kCmdMarkUnread, {noArticleRow}, {loading}},
        {kCmdBlockAuthor, {noArticleRow}, {noArticle}},
        {kCmdBlockSubject, {noArticleRow}, {noArticle}},
        {kCmdPrevious, {firstOpen, noneOpen, emptyList}, {lastOpen}},
        {kCmdNext, {lastOpen, noneOpen, emptyList}, {firstOpen}},
        {kCmdRetrieveViewed, {noGroup, local, loading}, {noArticleRow}},
        {kCmdSortByNumber, {loading}, {noGroup}},
        {kCmdSortByAuthor, {loading}, {noGroup}},
        {kCmdSortBySubject, {loading}, {noGroup}},
        {kCmdNewPost, {noGroupRow}, {noArticle, loading}},
        {kCmdFollowUp, {noneOpen, emptyList}, {noArticle, noArticleRow}},
    };
    for (const auto& c : cases) {
        // Without this check, a command that is greyed all the time would pass each of its
        // disabling cases.
        EXPECT_TRUE(FrameCommandUpdate(c.id, Busy()).enabled) << c.id;
        for (size_t i = 0; i < c.disabling.size(); i++) {
            // A fresh state for each change, so that changes never add up and each has to grey the
            // command alone.
            FrameState s = Busy();
            c.disabling[i](s);
            EXPECT_FALSE(FrameCommandUpdate(c.id, s).enabled) << c.id << " disabling change " << i;
        }
        for (size_t i = 0; i < c.keeping.size(); i++) {
            FrameState s = Busy();
            c.keeping[i](s);
            EXPECT_TRUE(FrameCommandUpdate(c.id, s).enabled) << c.id << " keeping change " << i;
        }
    }
}

TEST(FrameCommands, AlwaysEnabledEvenWithNothingThere)
{
    FrameState empty;
    // Loading greys several of the other commands, so it is turned on here on top of the default
    // state to give these every reason to be greyed.
    empty.paneLoading = true;
    for (unsigned id : {kCmdNewServer, kCmdReconnect, kCmdExit, kCmdDownload, kCmdDownloadNow, kCmdSubscribe,
                        kCmdSubscribeByName, kCmdRetrieveGroupList, kCmdUnblockAuthor, kCmdUnblockSubject,
                        kCmdStatusLine, kCmdToolBar, kCmdFullHeaders, kCmdRot13, kCmdPostingOptions,
                        kCmdSignatureFile, kCmdDeleteDeferred, kCmdTopicSearch, kCmdGettingStarted,
                        kCmdHowToUseHelp, kCmdAbout}) {
        CommandUpdate u = FrameCommandUpdate(id, empty);
        // ruled tells whether the rule decides about the command at all. It is checked apart from
        // enabled, which has a meaning only when ruled is set.
        EXPECT_TRUE(u.ruled) << id;
        EXPECT_TRUE(u.enabled) << id;
    }
    // Print, Print Setup and Contents keep the library's own rule.
    for (unsigned id : {57607u, 57606u, 57666u})
        EXPECT_FALSE(FrameCommandUpdate(id, empty).ruled) << id;
}

TEST(FrameCommands, Checks)
{
    // The sort keys are 1 for subject, 2 for author and 3 for number. "Off" sets another valid key
    // and not 0, so a check that only asked whether some key is set would fail.
    const struct {
        unsigned id;
        std::function<void(FrameState&, bool)> set;
    } cases[] = {
        {kCmdToolBar, [](FrameState& s, bool on) { s.toolBar = on; }},
        {kCmdStatusLine, [](FrameState& s, bool on) { s.statusBar = on; }},
        {kCmdFullHeaders, [](FrameState& s, bool on) { s.fullHeaders = on; }},
        {kCmdRot13, [](FrameState& s, bool on) { s.rot13 = on; }},
        {kCmdSortBySubject, [](FrameState& s, bool on) { s.sortKey = on ? 1 : 3; }},
        {kCmdSortByAuthor, [](FrameState& s, bool on) { s.sortKey = on ? 2 : 1; }},
        {kCmdSortByNumber, [](FrameState& s, bool on) { s.sortKey = on ? 3 : 2; }},
    };
    for (const auto& c : cases)
        for (bool on : {false, true}) {
            // A default state with no article or group: the check mark follows its own setting,
            // even where nothing is loaded.
            FrameState s;
            c.set(s, on);
            EXPECT_EQ(FrameCommandUpdate(c.id, s).check, on ? 1 : 0) << c.id << " " << on;
        }
    // -1 says that the command has no check mark, as opposed to 0, which is an unchecked one.
    EXPECT_EQ(FrameCommandUpdate(kCmdNext, Busy()).check, -1);
}

TEST(FrameCommands, AppendToNamesItsTarget)
{
    FrameState s = Busy();
    CommandUpdate u = FrameCommandUpdate(kCmdAppendTo, s);
    // Stops the test if there is no text, because the next line reads it.
    ASSERT_TRUE(u.hasText);
    EXPECT_STREQ(u.text, "&Append to C:\\SAVED.TXT");
    s.articleLoaded = false;   // greyed, still naming the file
    u = FrameCommandUpdate(kCmdAppendTo, s);
    EXPECT_FALSE(u.enabled);
    EXPECT_STREQ(u.text, "&Append to C:\\SAVED.TXT");
    // Without a target there is no name to show, so no text is offered.
    s.appendTarget = "";
    EXPECT_FALSE(FrameCommandUpdate(kCmdAppendTo, s).hasText);
    // Save As offers no text even with an article loaded and a target set, so the naming belongs
    // to Append To.
    EXPECT_FALSE(FrameCommandUpdate(kCmdSaveAs, Busy()).hasText);
}
