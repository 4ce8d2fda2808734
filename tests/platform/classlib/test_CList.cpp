// The lists: random operations against std::list, removal during a walk, bad positions.
#include "platform/classlib/core/CList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <random>

#include "AssertHook.h"

namespace {

// GetNext hands back the element at pos and moves pos on in one call, so the loop ends when pos
// turns null after the tail. An empty list starts with a null head position and gives an empty
// copy.
std::list<CString> Contents(const CStringList& l)
{
    std::list<CString> out;
    for (POSITION pos = l.GetHeadPosition(); pos;)
        out.push_back(l.GetNext(pos));
    return out;
}

// Walks from the tail but pushes to the front, so a sound list gives the same order as Contents.
// Comparing both with the mirror checks the links in both directions.
std::list<CString> Backwards(const CStringList& l)
{
    std::list<CString> out;
    for (POSITION pos = l.GetTailPosition(); pos;)
        out.push_front(l.GetPrev(pos));
    return out;
}

}  // namespace

TEST(CList, RandomOperationsMatchAList)
{
    // A fixed seed repeats the same sequence, so a failing step number can be reached again.
    std::mt19937 rng(7);
    CStringList l;
    std::list<CString> mirror;
    for (int step = 0; step < 3000; step++) {
        CString v;
        v.Format("%u", static_cast<unsigned>(rng() % 50));
        int size = static_cast<int>(mirror.size());
        // An empty list takes index 0 without a modulo by zero. The cases that use pos or it are
        // guarded by size.
        int i = size ? static_cast<int>(rng() % size) : 0;
        POSITION pos = l.FindIndex(i);
        auto it = std::next(mirror.begin(), size ? i : 0);
        // Four cases add and three remove, so the list tends to grow and the removals seldom find
        // it empty.
        switch (rng() % 9) {
        case 0: l.AddHead(v); mirror.push_front(v); break;
        case 1: l.AddTail(v); mirror.push_back(v); break;
        case 2: if (size) { EXPECT_EQ(mirror.front(), l.RemoveHead()); mirror.pop_front(); } break;
        case 3: if (size) { EXPECT_EQ(mirror.back(), l.RemoveTail()); mirror.pop_back(); } break;
        case 4: if (size) { l.InsertBefore(pos, v); mirror.insert(it, v); } break;
        case 5: if (size) { l.InsertAfter(pos, v); mirror.insert(std::next(it), v); } break;
        case 6: if (size) { l.RemoveAt(pos); mirror.erase(it); } break;
        case 7: if (size) { l.SetAt(pos, v); *it = v; } break;
        case 8: {
            // With only 50 different values duplicates are common, so this checks that a match
            // exists and holds v, not which match was found.
            POSITION found = l.Find(v);
            auto mit = std::find(mirror.begin(), mirror.end(), v);
            EXPECT_EQ(mit == mirror.end(), found == nullptr);
            if (found) {
                EXPECT_EQ(v, l.GetAt(found));
            }
            break;
        }
        }
        ASSERT_EQ(static_cast<int>(mirror.size()), l.GetCount()) << "step " << step;
    }
    EXPECT_EQ(mirror, Contents(l));
    EXPECT_EQ(mirror, Backwards(l));
}

TEST(CList, RemoveAtDuringAWalk)
{
    CPtrList l;
    int items[10];
    for (int& i : items)
        l.AddTail(&i);
    // Remove every element at an even index while walking, the usual way.
    int index = 0;
    for (POSITION pos = l.GetHeadPosition(); pos; index++) {
        // The position is kept before GetNext moves pos on, so RemoveAt takes out an element the
        // walk has already left.
        POSITION here = pos;
        l.GetNext(pos);
        if (index % 2 == 0)
            l.RemoveAt(here);
    }
    ASSERT_EQ(5, l.GetCount());
    // Indexes 0, 2, 4, 6 and 8 are gone, which leaves 1, 3, 5, 7 and 9 in order.
    int expect = 1;
    for (POSITION pos = l.GetHeadPosition(); pos; expect += 2)
        EXPECT_EQ(&items[expect], l.GetNext(pos));
    // And every element, walking backwards.
    for (POSITION pos = l.GetTailPosition(); pos;) {
        POSITION here = pos;
        l.GetPrev(pos);
        l.RemoveAt(here);
    }
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(nullptr, l.GetHeadPosition());
}

TEST(CList, ListsJoinInOrderAndBadPositionsAssert)
{
    CStringList a, b;
    a.AddTail("2");
    b.AddTail("0");
    b.AddTail("1");
    a.AddHead(&b);
    // Adding a list to itself must stop at the old tail: 0, 1, 2 becomes six elements, not an
    // endless copy.
    a.AddTail(&a);
    EXPECT_EQ((std::list<CString>{"0", "1", "2", "0", "1", "2"}), Contents(a));
    EXPECT_EQ(nullptr, a.FindIndex(6));
    EXPECT_EQ(nullptr, a.FindIndex(-1));
    // The search begins after the given position, so the "0" at the head is passed over and the
    // one at index 3 is found.
    POSITION second = a.Find("0", a.GetHeadPosition());
    EXPECT_EQ(a.FindIndex(3), second);

    CObList empty;
    ExpectAsserts expect;
    EXPECT_EQ(nullptr, empty.RemoveHead());
    EXPECT_EQ(nullptr, empty.RemoveTail());
    EXPECT_EQ(nullptr, empty.GetHead());
    // GetNext changes the position it is given, so it needs a variable and not a bare nullptr.
    POSITION none = nullptr;
    EXPECT_EQ(nullptr, empty.GetNext(none));
    empty.RemoveAt(nullptr);
    empty.SetAt(nullptr, nullptr);
    // One for each of the six calls since expect was made, from RemoveHead to SetAt.
    EXPECT_EQ(6, expect.count);
    EXPECT_TRUE(empty.IsEmpty());
}
