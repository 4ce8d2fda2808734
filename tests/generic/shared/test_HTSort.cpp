// HTSortTree: in-order walk against std::stable_sort, with many equal objects.
#include "generic/shared/HTSort.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTString.h"
#include "TestHeap.h"

namespace {

// Checks the sorting tree by adding objects, walking them in order and comparing the result with
// std::stable_sort. A walk starts by passing null to HTSortTree_next and goes on by passing the
// node last returned, until null comes back. HTSortTree_freeWithObjects releases the objects
// together with the tree, so whatever is added has to come from the heap. A recursive check of
// links and depths covers the balancing, and a failing heap covers lost allocations.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTSORT";

struct Entry {
    int key;
    int serial;   // order of insertion, to see that equal keys keep it
};

int compare_keys(const void* a, const void* b) {
    int x = static_cast<const Entry*>(a)->key;
    int y = static_cast<const Entry*>(b)->key;
    // Comparing instead of subtracting gives the right sign for any two ints, as no difference can
    // overflow.
    return x < y ? -1 : x > y ? 1 : 0;
}

int compare_names(const void* a, const void* b) {
    return HTStrCaseCompare(static_cast<const char*>(a), static_cast<const char*>(b));
}

// Parent links agree with child links and every recorded depth is the real one.
int32_t check_node(const HTSortNode* node, const HTSortNode* parent, size_t* count) {
    // An absent child has height 0, so a leaf must record 0 on both sides and returns 1 to its
    // parent.
    if (!node) return 0;
    ++*count;
    EXPECT_EQ(node->parent, parent);
    int32_t left = check_node(node->left, node, count);
    int32_t right = check_node(node->right, node, count);
    EXPECT_EQ(node->left_depth, left);
    EXPECT_EQ(node->right_depth, right);
    return 1 + std::max(left, right);
}

std::vector<int> keys_in(const char* order, int size) {
    std::vector<int> keys(static_cast<size_t>(size));
    // Seeding from the size alone gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(1234u + static_cast<unsigned>(size));
    // Sizes below 16 get a single key, which makes all their entries equal and leaves only the
    // insertion order to check; 5000 entries share 625 keys.
    int distinct = std::max(1, size / 8);   // about eight of each key
    for (int i = 0; i < size; ++i) {
        keys[static_cast<size_t>(i)] = static_cast<int>(random() % static_cast<unsigned>(distinct));
    }
    if (strcmp(order, "ascending") == 0) std::sort(keys.begin(), keys.end());
    // Sorting through reverse iterators puts the largest key first.
    if (strcmp(order, "descending") == 0) std::sort(keys.rbegin(), keys.rend());
    return keys;
}

}  // namespace

TEST(HTSortTree, CaseInsensitiveNamesKeepInsertionOrderAmongEquals) {
    HTSortTree* tree = HTSortTree_new(compare_names);
    for (const char* name : {"b", "A", "a", "B"}) {
        char* copy = nullptr;
        // The tree frees its objects at the end, so it gets a heap copy and not the literal.
        HTSACopy(&copy, name);
        HTSortTree_add(tree, copy);
    }
    std::vector<std::string> walked;
    for (HTSortNode* n = HTSortTree_next(tree, nullptr); n; n = HTSortTree_next(tree, n)) {
        walked.push_back(static_cast<char*>(n->object));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "a", "b", "B"}));
    HTSortTree_freeWithObjects(tree);
}

TEST(HTSortTree, WalkMatchesStableSort) {
    for (const char* order : {"ascending", "descending", "random"}) {
        for (int size : {0, 1, 2, 3, 7, 64, 1000, 5000}) {
            SCOPED_TRACE(std::string(order) + " " + std::to_string(size));
            std::vector<int> keys = keys_in(order, size);
            std::vector<Entry> expected;
            HTSortTree* tree = HTSortTree_new(compare_keys);
            for (int i = 0; i < size; ++i) {
                Entry* entry = static_cast<Entry*>(HT_Malloc(sizeof(Entry)));
                *entry = Entry{keys[static_cast<size_t>(i)], i};
                // Kept by value in insertion order, which the stable sort below relies on to order
                // equal keys.
                expected.push_back(*entry);
                HTSortTree_add(tree, entry);
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Entry& a, const Entry& b) { return a.key < b.key; });

            size_t index = 0;
            for (HTSortNode* n = HTSortTree_next(tree, nullptr); n; n = HTSortTree_next(tree, n), ++index) {
                const Entry* entry = static_cast<const Entry*>(n->object);
                // Stops a walk that returns too many nodes before it reads past the expected
                // entries, and so also one that runs in a circle.
                ASSERT_LT(index, expected.size());
                ASSERT_EQ(entry->key, expected[index].key) << "at " << index;
                ASSERT_EQ(entry->serial, expected[index].serial) << "at " << index;
            }
            EXPECT_EQ(index, expected.size());
            size_t count = 0;
            int32_t height = check_node(tree->root, nullptr, &count);
            EXPECT_EQ(count, expected.size());
            // Sorted input must not leave a list behind.
            int bits = 0;
            for (int s = size; s; s >>= 1) ++bits;
            // The limit is three times the number of binary digits in the size: 1000 has 10, so
            // the height may be 30 at most, where a plain list would reach 1000.
            EXPECT_LE(height, 3 * bits);
            HTSortTree_freeWithObjects(tree);
        }
    }
}

TEST(HTSortTree, AbsentTreeAndLostMemory) {
    HTSortTree_add(nullptr, nullptr);
    EXPECT_EQ(HTSortTree_next(nullptr, nullptr), nullptr);
    HTSortTree_freeWithObjects(nullptr);

    HTSortTree* tree = HTSortTree_new(compare_keys);
    Entry* kept = static_cast<Entry*>(HT_Malloc(sizeof(Entry)));
    *kept = Entry{5, 0};
    HTSortTree_add(tree, kept);
    // Lives on the stack, which works only because the add below fails. If the tree took it, the
    // final free would release memory that is not on the heap.
    Entry lost = {1, 1};
    ReportRecorder recorder;
    {
        // No allocation succeeds inside this block. The heap works again after it, before the walk
        // and the free.
        FailingHeap heap(0);
        EXPECT_EQ(HTSortTree_new(compare_keys), nullptr);
        HTSortTree_add(tree, &lost);
    }
    EXPECT_EQ(recorder.reports(), (std::vector<ReportRecorder::Report>{
                                      {kSource, "HTSortTree_new"}, {kSource, "HTSortTree_add"}}));
    HTSortNode* first = HTSortTree_next(tree, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object, kept);
    // The failed add must leave no half-linked node, so the kept entry is first and last at once.
    EXPECT_EQ(HTSortTree_next(tree, first), nullptr);
    HTSortTree_freeWithObjects(tree);
}
