// HTList: newest-first order, positions, popping, absent lists and lost memory.
#include "generic/shared/HTList.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestHeap.h"

namespace {
// The source name expected in both memory reports. It must match what the list code passes,
// backslashes and upper case included.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTLIST";
}

TEST(HTList, NewestObjectsComeFirst) {
    int a = 0, b = 0, c = 0;
    HTList* list = HTList_new();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(HTList_length(list), 0);
    HTList_addObject(list, &a);
    HTList_addObject(list, &b);
    HTList* node = HTList_addObject(list, &c);
    // The head node carries no object of its own; the new node goes directly behind it, and
    // addObject returns that node, not the list.
    EXPECT_EQ(list->next, node);
    EXPECT_EQ(node->object, &c);

    std::vector<void*> walked;
    for (HTList* n = list->next; n; n = n->next) walked.push_back(n->object);
    EXPECT_EQ(walked, (std::vector<void*>{&c, &b, &a}));
    EXPECT_EQ(HTList_length(list), 3);
    EXPECT_EQ(HTList_position(list, &a), 2);
    EXPECT_EQ(HTList_position(list, &c), 0);
    // The head's own address was never added as an object, so it is not found, while &c, &b and &a
    // stand at 0, 1 and 2.
    EXPECT_EQ(HTList_position(list, list), -1);
    EXPECT_EQ(HTList_at(list, 0), &c);
    EXPECT_EQ(HTList_at(list, 2), &a);
    EXPECT_EQ(HTList_at(list, 3), nullptr);
    EXPECT_EQ(HTList_at(list, -1), nullptr);

    EXPECT_EQ(HTList_popNewest(list), &c);
    EXPECT_EQ(HTList_popNewest(list), &b);
    EXPECT_EQ(HTList_popNewest(list), &a);
    // Popping the last object leaves an empty but valid list, which still has to be disposed of.
    EXPECT_EQ(HTList_popNewest(list), nullptr);
    HTList_dispose(list);
}

TEST(HTList, PositionFindsTheFirstOfRepeatedObjects) {
    int a = 0, b = 0;
    HTList* list = HTList_new();
    HTList_addObject(list, &a);
    HTList_addObject(list, &b);
    HTList_addObject(list, &a);
    // The order is a, b, a, so the search from the head meets the newest a at 0 before the older
    // one at 2.
    EXPECT_EQ(HTList_position(list, &a), 0);
    EXPECT_EQ(HTList_position(list, &b), 1);
    HTList_dispose(list);   // objects stay; nodes must not leak
}

TEST(HTList, AbsentListIsEmpty) {
    int a = 0;
    EXPECT_EQ(HTList_addObject(nullptr, &a), nullptr);
    EXPECT_EQ(HTList_length(nullptr), 0);
    EXPECT_EQ(HTList_position(nullptr, &a), -1);
    EXPECT_EQ(HTList_at(nullptr, 0), nullptr);
    EXPECT_EQ(HTList_popNewest(nullptr), nullptr);
    HTList_dispose(nullptr);
}

TEST(HTList, LostMemoryIsReportedAndChangesNothing) {
    int a = 0, b = 0;
    HTList* list = HTList_new();
    // Added while memory is still available, so that there is content which the failed calls could
    // damage.
    HTList_addObject(list, &a);
    ReportRecorder recorder;
    {
        // Lives only in this block, so the reports are compared and the list is disposed of after
        // the failing heap has gone. The recorder is declared outside and outlasts it.
        FailingHeap heap(0);
        EXPECT_EQ(HTList_new(), nullptr);
        EXPECT_EQ(HTList_addObject(list, &b), nullptr);
    }
    EXPECT_EQ(recorder.reports(), (std::vector<ReportRecorder::Report>{
                                      {kSource, "HTList_new"}, {kSource, "HTList_addObject"}}));
    EXPECT_EQ(HTList_length(list), 1);
    EXPECT_EQ(HTList_at(list, 0), &a);
    HTList_dispose(list);
}
