// The busy state: event sequences give the flags and the command states, a second
// operation is refused while one runs, and a close during a search, a listing or a
// download saves once and waits for the operation to return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archie/BusyState.h"

namespace {

// "search stop download cancel" of the enabled commands, a list with a selection.
std::string Enabled(const SeekmerBusy& b)
{
    SeekmerCommandStates s = CommandStates(b, true, true, TRANSFER_BINARY, 0);
    std::string out;
    if (s.search)
        out += "search ";
    if (s.stop)
        out += "stop ";
    if (s.download)
        out += "download ";
    if (s.cancelDownload)
        out += "cancel ";
    return out;
}

}  // namespace

TEST(BusyState, EventSequences)
{
    using E = BusyEvent;
    struct Row {
        std::vector<E> events;
        std::string enabled;
        bool canSearch, canDownload;
        int noOperation, enter;
    } rows[] = {
        {{E::StartUp}, "search ", true, false, 1, 1},
        {{E::StartUp, E::SearchBegin}, "stop ", false, false, 1, 0},
        {{E::StartUp, E::SearchBegin, E::OperationBegin}, "stop ", false, false, 0, 0},
        {{E::StartUp, E::SearchBegin, E::OperationBegin, E::OperationEnd, E::SearchEnd}, "search download ", true,
         true, 1, 1},
        // Stop as a command gives the search back, but nothing starts while one returns.
        {{E::StartUp, E::SearchBegin, E::OperationBegin, E::StopCommand}, "search ", false, false, 0, 0},
        {{E::StartUp, E::SearchBegin, E::SearchEnd, E::DownloadBegin}, "cancel ", false, false, 1, 0},
        {{E::StartUp, E::SearchBegin, E::SearchEnd, E::DownloadBegin, E::OperationBegin}, "cancel ", false, false, 0,
         0},
        {{E::StartUp, E::SearchBegin, E::SearchEnd, E::DownloadBegin, E::OperationBegin, E::DownloadEnd},
         "search download ", true, true, 1, 1},
    };
    for (const Row& r : rows) {
        SeekmerBusy b;
        for (E e : r.events)
            ApplyBusyEvent(b, e);
        size_t n = r.events.size();
        EXPECT_EQ(Enabled(b), r.enabled) << n;
        EXPECT_EQ(CanSearch(b), r.canSearch) << n;
        EXPECT_EQ(CanDownload(b), r.canDownload) << n;
        EXPECT_EQ(b.noOperation, r.noOperation) << n;
        EXPECT_EQ(b.enterEnabled, r.enter) << n;
    }
}

TEST(BusyState, CommandStatesFollowTheListAndTheModes)
{
    SeekmerBusy b;
    ApplyBusyEvent(b, BusyEvent::SearchEnd);
    SeekmerCommandStates s = CommandStates(b, false, false, TRANSFER_ASCII, 1);
    EXPECT_FALSE(s.download);   // nothing selected
    EXPECT_FALSE(s.clear);
    EXPECT_TRUE(s.asciiChecked);
    EXPECT_FALSE(s.binaryChecked);
    EXPECT_TRUE(s.zoomInChecked);
    EXPECT_FALSE(s.zoomOutChecked);
    s = CommandStates(b, true, true, TRANSFER_BINARY, 0);
    EXPECT_TRUE(s.download);
    EXPECT_TRUE(s.clear);
    EXPECT_TRUE(s.binaryChecked);
    EXPECT_TRUE(s.zoomOutChecked);
}

TEST(BusyState, CloseDuringAnOperation)
{
    using E = BusyEvent;
    struct Row {
        const char* what;
        std::vector<E> begin, end;
    } rows[] = {
        // A directory listing takes the program as a search does.
        {"search", {E::SearchBegin, E::OperationBegin}, {E::OperationEnd, E::SearchEnd}},
        {"download", {E::DownloadBegin, E::OperationBegin}, {E::DownloadEnd}},
    };
    for (const Row& r : rows) {
        SeekmerBusy b;
        ApplyBusyEvent(b, E::StartUp);
        for (E e : r.begin)
            ApplyBusyEvent(b, e);
        CloseStep first = NextCloseStep(b);
        EXPECT_TRUE(first.saveAndCancel) << r.what;
        EXPECT_TRUE(first.repost) << r.what;
        ApplyBusyEvent(b, E::CancelAll);
        EXPECT_EQ(b.closing, 1) << r.what;
        CloseStep again = NextCloseStep(b);   // the operation has not returned yet
        EXPECT_FALSE(again.saveAndCancel) << r.what;
        EXPECT_TRUE(again.repost) << r.what;
        for (E e : r.end)
            ApplyBusyEvent(b, e);
        CloseStep last = NextCloseStep(b);
        EXPECT_FALSE(last.saveAndCancel) << r.what;
        EXPECT_FALSE(last.repost) << r.what;
    }
    SeekmerBusy idle;
    CloseStep step = NextCloseStep(idle);
    EXPECT_TRUE(step.saveAndCancel);
    EXPECT_FALSE(step.repost);
}
