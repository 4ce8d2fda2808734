// The map of 32-bit keys: random operations against std::map, removal during a walk.
#include "platform/classlib/core/CMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "AssertHook.h"

TEST(CMapDWordToPtr, RandomOperationsMatchAMap)
{
    std::mt19937 rng(11);
    CMapDWordToPtr m;
    std::map<DWORD, void*> mirror;
    for (int step = 0; step < 20000; step++) {
        // The factor repeats the number in both 16-bit halves, so 5 becomes 0x00050005. The
        // largest, 2999, still fits in 32 bits.
        DWORD key = static_cast<DWORD>(rng() % 3000) * 0x10001u;
        // Values run from 1 to 977 and are never null, so a stored value can't be confused with
        // the null that got starts with.
        void* value = reinterpret_cast<void*>(static_cast<intptr_t>(rng() % 977 + 1));
        switch (rng() % 4) {
        case 0:
        case 1:
            m.SetAt(key, value);
            mirror[key] = value;
            break;
        case 2:
            // Erasing from the mirror gives 1 only if the key was there, and RemoveKey must report
            // the same.
            EXPECT_EQ(mirror.erase(key) == 1, bool(m.RemoveKey(key)));
            break;
        case 3: {
            void* got = nullptr;
            auto it = mirror.find(key);
            EXPECT_EQ(it != mirror.end(), bool(m.Lookup(key, got)));
            if (it != mirror.end()) {
                EXPECT_EQ(it->second, got);
            }
            break;
        }
        }
        ASSERT_EQ(static_cast<int>(mirror.size()), m.GetCount()) << "step " << step;
    }
    std::map<DWORD, void*> walked;
    POSITION pos = m.GetStartPosition();
    while (pos) {
        DWORD key;
        void* value;
        m.GetNextAssoc(pos, key, value);
        // emplace refuses a key it already holds, which shows a repeat; the comparison after the
        // loop shows a key that was skipped.
        EXPECT_TRUE(walked.emplace(key, value).second) << "key walked twice: " << key;
    }
    EXPECT_EQ(mirror, walked);
}

TEST(CMapDWordToPtr, AWalkMayRemoveTheKeyItWasGiven)
{
    CMapDWordToPtr m;
    for (DWORD k = 0; k < 500; k++)
        m[k] = reinterpret_cast<void*>(static_cast<intptr_t>(k + 1));
    int seen = 0;
    POSITION pos = m.GetStartPosition();
    while (pos) {
        DWORD key;
        void* value;
        m.GetNextAssoc(pos, key, value);
        EXPECT_EQ(reinterpret_cast<void*>(static_cast<intptr_t>(key + 1)), value);
        // GetNextAssoc has already moved pos past this key, so removing it must not upset the rest
        // of the walk.
        if (key % 3)
            m.RemoveKey(key);
        seen++;
    }
    EXPECT_EQ(500, seen);
    // The multiples of 3 from 0 to 498 stay, and there are 167 of them.
    EXPECT_EQ(167, m.GetCount());
    void* v = nullptr;
    EXPECT_TRUE(m.Lookup(3, v));
    EXPECT_FALSE(m.Lookup(4, v));
    EXPECT_EQ(nullptr, m[0xFFFFFFFFu]);   // a missing key is added with NULL
    EXPECT_EQ(168, m.GetCount());
    m.RemoveAll();
    EXPECT_EQ(nullptr, m.GetStartPosition());
}
