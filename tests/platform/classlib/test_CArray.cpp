// The arrays: random operations checked against std::vector, and indexes out of range.
#include "platform/classlib/core/CArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "AssertHook.h"

namespace {

// Puts an array and a std::vector through the same 3000 seeded steps, comparing sizes after each
// step and the elements at the end. Four array classes share this template, each with a function
// that turns a number from 0 to 999 into an element. The other tests cover insertion of an array
// or its own element into itself, and calls with bad indexes or counts, which must assert and
// leave the contents alone.
template <class Array, class T, class Make>
void RunRandomOperations(Array& a, Make make, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<T> mirror;
    for (int step = 0; step < 3000; step++) {
        int size = static_cast<int>(mirror.size());
        int op = static_cast<int>(rng() % 8);
        // An empty array gives 0, which is still a valid place to insert at.
        int i = size ? static_cast<int>(rng() % size) : 0;
        T v = make(static_cast<int>(rng() % 1000));
        switch (op) {
        case 0:
        case 1:
            EXPECT_EQ(size, a.Add(v));
            mirror.push_back(v);
            break;
        case 2: {
            int n = 1 + static_cast<int>(rng() % 3);
            a.InsertAt(i, v, n);
            mirror.insert(mirror.begin() + i, n, v);
            break;
        }
        case 3:
            if (size) {
                // Never more than what is left from i on: with size 10 and i 8, n is 1 or 2.
                int n = 1 + static_cast<int>(rng() % (size - i < 3 ? size - i : 3));
                a.RemoveAt(i, n);
                mirror.erase(mirror.begin() + i, mirror.begin() + i + n);
            }
            break;
        case 4:
            if (size) {
                a.SetAt(i, v);
                mirror[i] = v;
            }
            break;
        case 5: {
            int at = size + static_cast<int>(rng() % 3);   // grows, filling with empty elements
            a.SetAtGrow(at, v);
            // The vector fills the gap with empty values, as the array must: size 5 and index 7
            // leave elements 5 and 6 empty.
            mirror.resize(at + 1);
            mirror[at] = v;
            break;
        }
        case 6:
            // Only longer arrays are cut, to half: 60 elements become 30, and the first 30 must
            // stay as they were.
            if (size > 50) {
                a.SetSize(size / 2, 7);
                mirror.resize(size / 2);
            }
            break;
        case 7:
            if (size)
                a.ElementAt(i) = v;
            if (size)
                mirror[i] = v;
            break;
        }
        ASSERT_EQ(static_cast<int>(mirror.size()), a.GetSize()) << "step " << step;
    }
    // The steps compare only sizes, so a wrong or misplaced element shows up here.
    for (int i = 0; i < a.GetSize(); i++)
        ASSERT_EQ(mirror[i], a[i]) << "index " << i;
    EXPECT_EQ(a.GetSize() - 1, a.GetUpperBound());
}

}  // namespace

TEST(CArray, RandomOperationsMatchAVector)
{
    CPtrArray ptrs;
    // Adding 1 keeps made pointers from being null, so they differ from the empty elements that
    // growing puts in. They point at nothing and must not be followed.
    RunRandomOperations<CPtrArray, void*>(
        ptrs, [](int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v + 1)); }, 1);
    CWordArray words;
    // The largest value is 999 * 61 = 60939, which still fits a WORD.
    RunRandomOperations<CWordArray, WORD>(words, [](int v) { return static_cast<WORD>(v * 61); }, 2);
    CStringArray strings;
    // The number picks a letter and a length from 0 to 6: 30 gives "ee", and 7 gives an empty
    // string.
    RunRandomOperations<CStringArray, CString>(
        strings, [](int v) { return CString(static_cast<char>('a' + v % 26), v % 7); }, 3);
    CObArray objects;
    RunRandomOperations<CObArray, CObject*>(
        objects, [](int v) { return reinterpret_cast<CObject*>(static_cast<intptr_t>(8 * (v + 1))); }, 4);
}

TEST(CArray, InsertingAnotherArrayAndItself)
{
    CStringArray a, b;
    a.Add("x");
    a.Add("y");
    b.Add("1");
    b.Add("2");
    a.InsertAt(1, &b);
    // Source and target are the same array, so the four strings must be read before the shift
    // overwrites them.
    a.InsertAt(0, &a);
    std::vector<std::string> got;
    for (int i = 0; i < a.GetSize(); i++)
        got.push_back(static_cast<const char*>(a[i]));
    EXPECT_EQ((std::vector<std::string>{"x", "1", "2", "y", "x", "1", "2", "y"}), got);
    // Making room may move the storage that a[0] lies in, yet both new elements must be "x".
    a.InsertAt(1, a[0], 2);   // an element of the array itself
    EXPECT_EQ("x", std::string(a[2]));
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(nullptr, a.GetData());
}

TEST(CArray, IndexesAndCountsOutOfRangeTouchNoStorage)
{
    CPtrArray a;
    a.Add(&a);
    ExpectAsserts expect;
    // The array holds one element, so index 1 is already past the end.
    EXPECT_EQ(nullptr, a.GetAt(1));
    EXPECT_EQ(nullptr, a.GetAt(-1));
    EXPECT_EQ(nullptr, a[INT_MAX]);
    a.SetAt(5, &a);
    a.ElementAt(-3) = &a;   // lands in a scratch element
    // Null even though the line above wrote to the scratch element, so that write must not show in
    // a later bad access.
    EXPECT_EQ(nullptr, a.ElementAt(7));
    // One element is there and two are asked for: the call is refused whole and does not remove
    // the one.
    a.RemoveAt(0, 2);
    a.RemoveAt(-1);
    a.RemoveAt(0, -1);
    a.InsertAt(-1, &a);
    a.InsertAt(0, &a, 0);
    a.SetSize(-1);
    a.SetSize(INT_MAX);
    a.SetAtGrow(-4, &a);
    a.SetAtGrow(INT_MAX, &a);
    // Fifteen bad calls stand above, one assertion for each; an insert count of 0 is among them.
    EXPECT_EQ(15, expect.count);
    EXPECT_EQ(1, a.GetSize());
    EXPECT_EQ(&a, a[0]);
}
