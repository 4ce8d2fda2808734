// HashTable: the edge cases, a model test of random operations, strings taken from
// the table's own pool while it grows, and a heap that runs out.
#include "generic/shared/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestHeap.h"

namespace {

// The whole state, for seeing that a failed call changed nothing.
struct Snapshot {
    // Keys and values are copied out, because the table's own pointers need not outlive its next
    // change. A missing value is nullopt and so differs from an empty string.
    struct Item {
        std::string key;
        std::optional<std::string> value;
        HashData data;
        bool operator==(const Item& o) const { return key == o.key && value == o.value && data == o.data; }
    };
    std::vector<Item> items;
    // Compared along with the items, so a refused call that had already put text into the pool is
    // noticed although the items still read the same.
    int32_t pool_used;

    explicit Snapshot(const HashTable& table) : pool_used(table.pool_used) {
        for (int32_t i = 0; i < Hash_Count(&table); ++i) {
            const char* key = nullptr;
            const char* value = nullptr;
            HashData data = 0;
            Hash_GetAt(&table, i, &key, &value, &data);
            items.push_back({key, value ? std::optional<std::string>(value) : std::nullopt, data});
        }
    }
    bool operator==(const Snapshot& o) const { return items == o.items && pool_used == o.pool_used; }
};

// Every index holds the model's item, and every key is found at its index.
void expect_model(const HashTable& table, const std::vector<Snapshot::Item>& model) {
    // Testing the count first keeps the loop below from asking for an index the table lacks.
    ASSERT_EQ(Hash_Count(&table), static_cast<int32_t>(model.size()));
    int32_t chained = 0;
    // A sum that differs from the item count means an item was dropped from its bucket or counted
    // twice.
    for (int32_t b = 0; b < HASH_BUCKETS; ++b) chained += table.buckets[b].count;
    ASSERT_EQ(chained, Hash_Count(&table)) << "bucket counts";
    for (size_t i = 0; i < model.size(); ++i) {
        const Snapshot::Item& item = model[i];
        const char* key = nullptr;
        const char* value = nullptr;
        HashData data = 0;
        ASSERT_EQ(Hash_GetAt(&table, static_cast<int32_t>(i), &key, &value, &data), 0);
        ASSERT_EQ(key, item.key) << "index " << i;
        ASSERT_EQ(value ? std::optional<std::string>(value) : std::nullopt, item.value) << "index " << i;
        ASSERT_EQ(data, item.data) << "index " << i;
        // Cleared so that the checks after Hash_Find see what it wrote, not what Hash_GetAt left
        // behind.
        value = nullptr;
        data = 0;
        ASSERT_EQ(Hash_Find(&table, item.key.c_str(), &value, &data), static_cast<int32_t>(i)) << "key " << item.key;
        ASSERT_EQ(value ? std::optional<std::string>(value) : std::nullopt, item.value) << "key " << item.key;
        ASSERT_EQ(data, item.data) << "key " << item.key;
    }
}

class HashTableTest : public testing::Test {
protected:
    // If Hash_Init fails, GoogleTest skips the test body but still runs TearDown.
    void SetUp() override { ASSERT_EQ(Hash_Init(&table), 0); }
    void TearDown() override { Hash_Free(&table); }

    void expect_findable(const Snapshot& model) { expect_model(table, model.items); }

    // Pads the pool until exactly `room` bytes are free.
    void leave_room(int32_t room) {
        // A pad takes a little over 1000 bytes with its terminator, so going on only above a
        // surplus of 1500 leaves several hundred bytes for the last key, which has to be longer
        // than its own prefix.
        while (table.pool_size - table.pool_used - room > 1500) {
            std::string pad = "pad " + std::to_string(serial++) + std::string(1000, 'p');
            ASSERT_EQ(Hash_Insert(&table, pad.c_str(), nullptr, 0), 0);
        }
        int32_t spare = table.pool_size - table.pool_used - room;
        std::string last = "last " + std::to_string(serial++) + " ";
        ASSERT_GT(spare, static_cast<int32_t>(last.size()) + 1);
        // One byte of the spare room goes to the terminator. With 8192 bytes in the pool, 8000
        // used and a room of 10, spare is 182: the key has 181 characters and takes 182 bytes,
        // leaving 10. The null value takes none.
        last.resize(static_cast<size_t>(spare - 1), 'q');
        ASSERT_EQ(Hash_Insert(&table, last.c_str(), nullptr, 0), 0);
        ASSERT_EQ(table.pool_size - table.pool_used, room);
    }

    HashTable table;
    // Goes on counting over the calls of leave_room within a test, since a repeated pad key would
    // be refused as a duplicate.
    int serial = 0;
};

}  // namespace

TEST_F(HashTableTest, StartsEmptyAtItsFirstSizes) {
    EXPECT_EQ(table.pool_size, 8192);
    EXPECT_EQ(table.pool_used, 0);
    EXPECT_EQ(table.item_capacity, 1024);
    EXPECT_EQ(Hash_Count(&table), 0);
    EXPECT_EQ(Hash_Find(&table, "a", nullptr, nullptr), -1);
    EXPECT_EQ(Hash_GetAt(&table, 0, nullptr, nullptr, nullptr), -1);
}

TEST_F(HashTableTest, InsertFindAndDuplicates) {
    EXPECT_EQ(Hash_Insert(&table, "Key", "value", 7), 0);
    EXPECT_EQ(Hash_Insert(&table, "key", nullptr, 8), 0) << "case matters";
    EXPECT_EQ(Hash_Insert(&table, "Key", "other", 9), -1);
    // An existing key gives its index and keeps what it has: the value and data checked below are
    // still "value" and 7.
    EXPECT_EQ(Hash_FindOrInsert(&table, "Key", "other", 9), 0);
    // Indexes follow insertion and refused calls take none: "Key" is 0, "key" 1, "new" 2 and the
    // empty key 3. Hash_Insert answers 0 for success, not an index.
    EXPECT_EQ(Hash_FindOrInsert(&table, "new", "v", 10), 2);
    EXPECT_EQ(Hash_Insert(&table, "", "empty key", 11), 0);
    EXPECT_EQ(Hash_Insert(&table, nullptr, "v", 0), -1);
    EXPECT_EQ(Hash_FindOrInsert(&table, nullptr, "v", 0), -1);
    EXPECT_EQ(Hash_Find(&table, nullptr, nullptr, nullptr), -1);

    const char* value = "untouched";
    HashData data = 0;
    EXPECT_EQ(Hash_Find(&table, "Key", &value, &data), 0);
    EXPECT_STREQ(value, "value");
    EXPECT_EQ(data, 7);
    EXPECT_EQ(Hash_Find(&table, "key", &value, nullptr), 1);
    EXPECT_EQ(value, nullptr) << "no value stays no value";
    EXPECT_EQ(Hash_Find(&table, "", nullptr, &data), 3);
    EXPECT_EQ(data, 11);
    EXPECT_EQ(table.items[1].value, -1);
}

TEST_F(HashTableTest, KeysSharingABucketStayInOrder) {
    // Codes: 3·1 + 255 = 258 and 3·2 + 252 = 258; bytes above 127 count as 128-255.
    const char same[] = {0x01, static_cast<char>(0xFF), 0};
    const char same2[] = {0x02, static_cast<char>(0xFC), 0};
    // Takes index 0 in a different bucket, so the first item of bucket 258 has index 1, and an
    // index cannot be mistaken for a place within the bucket.
    ASSERT_EQ(Hash_Insert(&table, "\x02", "first", 1), 0);
    ASSERT_EQ(Hash_Insert(&table, same, "a", 2), 0);
    ASSERT_EQ(Hash_Insert(&table, same2, "b", 3), 0);
    EXPECT_EQ(table.buckets[258].count, 2);
    EXPECT_EQ(table.buckets[258].first, 1);
    EXPECT_EQ(Hash_Find(&table, same2, nullptr, nullptr), 2);
    // With index 1 gone the second key moves from 2 to 1, and its bucket has to follow or the
    // search would look at the wrong item.
    EXPECT_EQ(Hash_DeleteAt(&table, 1), 0);
    EXPECT_EQ(Hash_Find(&table, same2, nullptr, nullptr), 1);
    EXPECT_EQ(table.buckets[258].count, 1);
    EXPECT_EQ(Hash_ReplaceAt(&table, 0, same, "back", 4), 0);
    EXPECT_EQ(table.buckets[258].count, 2);
    expect_findable(Snapshot(table));
}

TEST_F(HashTableTest, DeleteAtMovesLaterItemsDown) {
    for (const char* key : {"zero", "one", "two", "three"}) Hash_Insert(&table, key, key, 0);
    EXPECT_EQ(Hash_DeleteAt(&table, 0), 0);
    EXPECT_EQ(Hash_Find(&table, "one", nullptr, nullptr), 0);
    EXPECT_EQ(Hash_Find(&table, "three", nullptr, nullptr), 2);
    EXPECT_EQ(Hash_Find(&table, "zero", nullptr, nullptr), -1);
    EXPECT_EQ(Hash_DeleteAt(&table, 3), -1);
    EXPECT_EQ(Hash_DeleteAt(&table, -1), -1);
    EXPECT_EQ(Hash_Count(&table), 3);
}

TEST_F(HashTableTest, ReplaceAtRefusals) {
    Hash_Insert(&table, "a", "1", 1);
    Hash_Insert(&table, "b", "2", 2);
    // Taken before the refusals, so that one comparison shows that none of the five changed an
    // item or used pool space.
    Snapshot before(table);
    EXPECT_EQ(Hash_ReplaceAt(&table, 2, "c", nullptr, 0), -1);
    EXPECT_EQ(Hash_ReplaceAt(&table, -1, "c", nullptr, 0), -1);
    EXPECT_EQ(Hash_ReplaceAt(&table, 0, nullptr, nullptr, 0), -1);
    EXPECT_EQ(Hash_ReplaceAt(&table, 0, "", nullptr, 0), -1);
    EXPECT_EQ(Hash_ReplaceAt(&table, 0, "b", nullptr, 0), -1) << "another item has the key";
    EXPECT_TRUE(Snapshot(table) == before);
    EXPECT_EQ(Hash_ReplaceAt(&table, 0, "a", "new", 5), 0) << "its own key is fine";
    EXPECT_EQ(Hash_ReplaceAt(&table, 1, "B", nullptr, 6), 0);
    expect_findable(Snapshot(table));
    EXPECT_EQ(Hash_Find(&table, "b", nullptr, nullptr), -1);
    EXPECT_EQ(Hash_SetData(&table, 1, 42), 0);
    EXPECT_EQ(Hash_SetData(&table, 2, 42), -1);
    HashData data = 0;
    EXPECT_EQ(Hash_Find(&table, "B", nullptr, &data), 1);
    EXPECT_EQ(data, 42);
}

TEST_F(HashTableTest, SortByDataPutsTheLargestFirst) {
    Hash_Insert(&table, "old", "t1", 100);
    Hash_Insert(&table, "newest", nullptr, 300);
    Hash_Insert(&table, "negative", "t3", -5);
    Hash_Insert(&table, "middle", "t4", 200);
    EXPECT_EQ(Hash_SortByData(&table), 0);
    const char* expected[] = {"newest", "middle", "old", "negative"};
    for (int32_t i = 0; i < 4; ++i) {
        const char* key = nullptr;
        Hash_GetAt(&table, i, &key, nullptr, nullptr);
        EXPECT_STREQ(key, expected[i]) << "index " << i;
    }
    const char* value = "x";
    // The search must reach the item at its new index: "newest" went in at 1 and is now at 0. Its
    // missing value has to stay missing through the move.
    EXPECT_EQ(Hash_Find(&table, "newest", &value, nullptr), 0);
    EXPECT_EQ(value, nullptr);
}

TEST_F(HashTableTest, KeysAboveByte127AndLongerThanThePool) {
    // Where plain char is signed these bytes are negative, and a code summed from them unconverted
    // could fall below the first bucket.
    std::string high;
    for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
    EXPECT_EQ(Hash_Insert(&table, high.c_str(), "high", 1), 0);
    std::string huge(100000, 'k');
    huge[50000] = '\xE9';
    // Key and value take 100001 bytes each and the first item 134, which makes 200136 in all.
    // 131072 is too small, so the pool ends at 262144.
    EXPECT_EQ(Hash_Insert(&table, huge.c_str(), huge.c_str(), 2), 0);
    EXPECT_EQ(table.pool_size, 262144) << "8192 doubled until key, value and the rest fit";
    Snapshot model(table);
    ASSERT_EQ(model.items.size(), 2u);
    EXPECT_EQ(model.items[1].key, huge);
    EXPECT_EQ(model.items[1].value, huge);
    expect_findable(model);
}

TEST_F(HashTableTest, ItemArrayDoubles) {
    // 2500 items need two doublings, 1024 to 2048 to 4096. The keys come to about 21 KB, so the
    // pool has to grow during the same run.
    for (int i = 0; i < 2500; ++i) {
        ASSERT_EQ(Hash_Insert(&table, ("item" + std::to_string(i)).c_str(), nullptr, i), 0);
    }
    EXPECT_EQ(table.item_capacity, 4096);
    expect_findable(Snapshot(table));
}

TEST_F(HashTableTest, StringsFromTheOwnPoolSurviveItsGrowth) {
    const std::string long_value = "a value that will become a key " + std::string(900, 'v');
    Hash_Insert(&table, "target", "its value", 1);
    Hash_Insert(&table, "holder", long_value.c_str(), 2);
    const char* key = nullptr;
    const char* value = nullptr;

    // Its own key and another item's value, which no longer fits.
    leave_room(10);
    int32_t size_before = table.pool_size;
    // Both pointers lead into the pool, which may move when it grows, so the table has to secure
    // the text before it lets go of the old block.
    Hash_GetAt(&table, 0, &key, nullptr, nullptr);
    Hash_GetAt(&table, 1, nullptr, &value, nullptr);
    ASSERT_EQ(Hash_ReplaceAt(&table, 0, key, value, 3), 0);
    EXPECT_GT(table.pool_size, size_before);
    // A fresh pointer is needed: `key` and `value` may lead into the block the pool has left.
    const char* now = nullptr;
    ASSERT_EQ(Hash_Find(&table, "target", &now, nullptr), 0);
    EXPECT_EQ(now, long_value);

    // A new item whose key and value both come from the pool.
    leave_room(10);
    size_before = table.pool_size;
    Hash_GetAt(&table, 1, &key, &value, nullptr);
    ASSERT_EQ(Hash_Insert(&table, value, key, 4), 0);
    EXPECT_GT(table.pool_size, size_before);
    int32_t inserted = Hash_Find(&table, long_value.c_str(), &now, nullptr);
    ASSERT_GE(inserted, 0);
    EXPECT_STREQ(now, "holder");

    leave_room(10);
    size_before = table.pool_size;
    Hash_GetAt(&table, 0, nullptr, &value, nullptr);
    std::string fresh_key = "fresh " + std::string(900, 'f');
    int32_t next_index = Hash_Count(&table);
    ASSERT_EQ(Hash_FindOrInsert(&table, fresh_key.c_str(), value, 5), next_index);
    EXPECT_GT(table.pool_size, size_before);
    ASSERT_EQ(Hash_Find(&table, fresh_key.c_str(), &now, nullptr), next_index);
    EXPECT_EQ(now, long_value);
    expect_findable(Snapshot(table));
}

TEST(HashTable, AbsentAndFreedTables) {
    EXPECT_EQ(Hash_Init(nullptr), -1);
    EXPECT_EQ(Hash_Count(nullptr), 0);
    EXPECT_EQ(Hash_Find(nullptr, "a", nullptr, nullptr), -1);
    EXPECT_EQ(Hash_Insert(nullptr, "a", nullptr, 0), -1);
    Hash_Free(nullptr);
    EXPECT_EQ(Hash_Delete(nullptr), 0);

    HashTable table;
    ASSERT_EQ(Hash_Init(&table), 0);
    Hash_Insert(&table, "a", "b", 1);
    // Hash_Free empties a table whose struct the caller owns, and later calls on it find nothing
    // or fail. Hash_Delete is for a table made by Hash_New.
    Hash_Free(&table);
    EXPECT_EQ(table.pool, nullptr);
    EXPECT_EQ(Hash_Count(&table), 0);
    EXPECT_EQ(Hash_Insert(&table, "a", nullptr, 0), -1) << "a freed table takes nothing";
    EXPECT_EQ(Hash_Find(&table, "a", nullptr, nullptr), -1);
    EXPECT_EQ(Hash_SortByData(&table), -1);

    HashTable* made = Hash_New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Hash_Insert(made, "x", nullptr, 0), 0);
    EXPECT_EQ(Hash_Delete(made), 0);
}

TEST(HashTable, FullHeapGivesMinusOneAndKeepsTheContents) {
    {
        FailingHeap heap(0);
        EXPECT_EQ(Hash_New(), nullptr);
        HashTable table;
        EXPECT_EQ(Hash_Init(&table), -1);
        EXPECT_EQ(table.pool, nullptr);
    }
    // Every allocation step of Hash_New failing in turn leaks nothing.
    for (long k = 0; k < 4; ++k) {
        FailingHeap heap(k);
        HashTable* table = Hash_New();
        // When k is beyond the allocations Hash_New makes, it succeeds, and the table has to be
        // deleted or the test itself would leak.
        if (table) Hash_Delete(table);
    }

    HashTable table;
    ASSERT_EQ(Hash_Init(&table), 0);
    // Index, key and data are the same number. The strings take 6058 of 8192 bytes, so "one more"
    // would still fit the pool and fails for want of item space, while the 20000 characters of
    // `huge` need a larger pool.
    for (int i = 0; i < 1024; ++i) Hash_Insert(&table, std::to_string(i).c_str(), "v", i);   // items full
    Snapshot before(table);
    std::string huge(20000, 'h');
    {
        FailingHeap heap(0);
        EXPECT_EQ(Hash_Insert(&table, "one more", nullptr, 0), -1) << "items cannot grow";
        EXPECT_EQ(Hash_FindOrInsert(&table, "one more", nullptr, 0), -1);
        EXPECT_EQ(Hash_FindOrInsert(&table, "7", nullptr, 0), 7) << "finding needs no memory";
        EXPECT_EQ(Hash_ReplaceAt(&table, 3, huge.c_str(), nullptr, 0), -1) << "pool cannot grow";
        EXPECT_EQ(Hash_ReplaceAt(&table, 3, "3", huge.c_str(), 0), -1);
        EXPECT_EQ(Hash_SortByData(&table), -1);
        for (long k = 1; k < 4; ++k) {   // the order, then each part of the fresh table
            FailingHeap::fail_from(k);
            EXPECT_EQ(Hash_SortByData(&table), -1) << "failing at call " << k;
        }
    }
    EXPECT_TRUE(Snapshot(table) == before);
    {
        // Items may grow, the pool may not.
        FailingHeap heap(-1, 16384);
        // The pool would have to hold 6058 + 20001 = 26059 bytes, more than one doubling gives.
        // The count must stay at 1024 even if the item array has grown by then.
        EXPECT_EQ(Hash_Insert(&table, huge.c_str(), nullptr, 0), -1);
        EXPECT_EQ(Hash_Count(&table), 1024);
    }
    EXPECT_TRUE(Snapshot(table).items == before.items);
    Hash_Free(&table);
}

TEST(HashTable, ModelOfRandomOperations) {
    HashTable table;
    ASSERT_EQ(Hash_Init(&table), 0);
    using Item = Snapshot::Item;
    std::vector<Item> model;
    // A fixed seed repeats the same run. The C++ standard sets the numbers mt19937 gives, and pick
    // takes a plain remainder, so the run does not vary with the library as it could with a
    // standard distribution.
    std::mt19937 random(20240601u);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto find_in_model = [&](const std::string& key) -> int32_t {
        for (size_t i = 0; i < model.size(); ++i) if (model[i].key == key) return static_cast<int32_t>(i);
        return -1;
    };
    auto make_key = [&]() -> std::string {
        int k = pick(3000);
        std::string key = "http://host/" + std::to_string(k);
        if (k % 7 == 0) key += "/\xE9\xFF";
        if (k % 5 == 0) key = "HTTP://HOST/" + std::to_string(k);   // differs only in case
        if (k % 97 == 0) key += std::string(3000, 'p');
        return key;
    };
    auto make_value = [&]() -> std::optional<std::string> {
        if (pick(4) == 0) return std::nullopt;
        return "title " + std::to_string(pick(100000));
    };
    // Sometimes the caller's strings come out of the table itself.
    auto pooled_or = [&](const std::optional<std::string>& fresh, bool want_key, std::string* holder)
        -> const char* {
        if (!model.empty() && pick(5) == 0) {
            const char* key = nullptr;
            const char* value = nullptr;
            // The pointer returned leads into the pool and may be stale after the call under test,
            // so the text is also copied to the holder for the model.
            Hash_GetAt(&table, pick(static_cast<int>(model.size())), &key, &value, nullptr);
            const char* s = want_key ? key : value;
            *holder = s ? s : "";
            // For an item without a value this is null while the holder is empty, so callers go by
            // the pointer to tell no value from an empty one.
            return s;
        }
        if (!fresh) return nullptr;
        *holder = *fresh;
        return holder->c_str();
    };

    for (int step = 0; step < 4000; ++step) {
        // Out of 100: 40 insert, 17 find or insert, 10 delete, 21 replace, 10 set data, 2 sort.
        // Additions outweigh deletions, so the table outgrows its first sizes, as the last checks
        // require.
        int op = pick(100);
        std::string key_text, value_text;
        std::string what;
        if (op < 40) {
            const char* key = pooled_or(make_key(), true, &key_text);
            std::optional<std::string> fresh = make_value();
            const char* value = pooled_or(fresh, false, &value_text);
            // Built before the call, from the copied text, since `value` may point to pool memory
            // that the call moves.
            std::optional<std::string> v = value ? std::optional<std::string>(value_text) : std::nullopt;
            HashData data = static_cast<HashData>(pick(1000)) - 500;
            int expected = find_in_model(key_text) >= 0 ? -1 : 0;
            what = "insert " + key_text;
            ASSERT_EQ(Hash_Insert(&table, key, value, data), expected) << what;
            if (expected == 0) model.push_back({key_text, v, data});
        } else if (op < 57) {
            const char* key = pooled_or(make_key(), true, &key_text);
            std::optional<std::string> fresh = make_value();
            const char* value = pooled_or(fresh, false, &value_text);
            std::optional<std::string> v = value ? std::optional<std::string>(value_text) : std::nullopt;
            // A key already there keeps its value and data, so the model changes only when the key
            // is new, and then at its end.
            int32_t expected = find_in_model(key_text);
            if (expected < 0) {
                expected = static_cast<int32_t>(model.size());
                model.push_back({key_text, v, 9});
            }
            what = "find or insert " + key_text;
            ASSERT_EQ(Hash_FindOrInsert(&table, key, value, 9), expected) << what;
        } else if (op < 67) {
            // Runs from -1 to the item count, so both ends just outside the valid range are tried:
            // with 4 items, pick(6) gives 0 to 5 and the index is -1 to 4.
            int32_t index = pick(static_cast<int>(model.size()) + 2) - 1;
            bool valid = index >= 0 && index < static_cast<int32_t>(model.size());
            what = "delete at " + std::to_string(index);
            ASSERT_EQ(Hash_DeleteAt(&table, index), valid ? 0 : -1) << what;
            if (valid) model.erase(model.begin() + index);
        } else if (op < 88) {
            int32_t index = pick(static_cast<int>(model.size()) + 2) - 1;
            bool valid = index >= 0 && index < static_cast<int32_t>(model.size());
            std::optional<std::string> fresh_key = make_key();
            if (pick(20) == 0) fresh_key = "";
            const char* key = pooled_or(fresh_key, true, &key_text);
            std::optional<std::string> fresh = make_value();
            const char* value = pooled_or(fresh, false, &value_text);
            std::optional<std::string> v = value ? std::optional<std::string>(value_text) : std::nullopt;
            int32_t holder = find_in_model(key_text);
            bool ok = valid && !key_text.empty() && (holder < 0 || holder == index);
            HashData data = static_cast<HashData>(pick(1000));
            what = "replace at " + std::to_string(index) + " " + key_text;
            ASSERT_EQ(Hash_ReplaceAt(&table, index, key, value, data), ok ? 0 : -1) << what;
            if (ok) model[static_cast<size_t>(index)] = {key_text, v, data};
        } else if (op < 98) {
            int32_t index = pick(static_cast<int>(model.size()) + 1);
            bool valid = index < static_cast<int32_t>(model.size());
            HashData data = static_cast<HashData>(pick(2000)) - 1000;
            what = "set data at " + std::to_string(index);
            ASSERT_EQ(Hash_SetData(&table, index, data), valid ? 0 : -1) << what;
            if (valid) model[static_cast<size_t>(index)].data = data;
        } else {
            what = "sort by data";
            ASSERT_EQ(Hash_SortByData(&table), 0);
            // The sort is stable, so the table must also keep items of equal data in their former
            // order. Items added by Hash_FindOrInsert all get 9, which makes ties likely.
            std::stable_sort(model.begin(), model.end(),
                             [](const Item& a, const Item& b) { return a.data > b.data; });
        }

        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        expect_model(table, model);
        // An ASSERT inside expect_model returns only from there, so the loop must stop itself. The
        // trace gives such a failure its step and operation.
        if (testing::Test::HasFatalFailure()) break;
    }
    EXPECT_GT(table.pool_size, 8192) << "the run should have grown the pool";
    EXPECT_GT(table.item_capacity, 1024) << "and the item array";
    Hash_Free(&table);
}
