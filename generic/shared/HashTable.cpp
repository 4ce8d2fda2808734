// The string-keyed hash table with its string pool and item array.
#include "HashTable.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include "HTAlloc.h"

namespace {

// Finds items by hashing the key to a bucket and following a chain of array indexes, comparing
// keys in one shared string pool. Items refer to each other by index and to their strings by
// offset, so both blocks can move when they grow. Insertion and replacement first reserve all the
// room they need and only then change items, chains and pool, which keeps a failure from leaving a
// half-made item. Deletion closes the gap in the array and renumbers the links; sorting builds a
// second table and swaps it in.
int32_t bucket_of(const char* key) {
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) {
        // Reducing at each step keeps h below 1023, so the product can't overflow. "ab" gives 97,
        // then (98 + 291) % 1023 = 389.
        h = (*p + 3 * h) % HASH_BUCKETS;
    }
    return static_cast<int32_t>(h);
}

// Hash_Free zeroes the structure, so a freed table fails this test and the routines that check it
// refuse it.
bool usable(const HashTable* table) { return table && table->buckets && table->items && table->pool; }

bool valid_index(const HashTable* table, int32_t index) {
    return usable(table) && index >= 0 && index < table->item_count;
}

// The -1 offset keeps "no value" apart from an empty value, which has an offset of its own.
const char* pool_string(const HashTable* table, int32_t offset) {
    return offset < 0 ? nullptr : table->pool + offset;
}

int32_t find_index(const HashTable* table, const char* key) {
    const HashBucket& bucket = table->buckets[bucket_of(key)];
    int32_t index = bucket.first;
    // The count ends the walk, not the link: an untouched bucket is all zero, and its first would
    // otherwise name item 0.
    for (int32_t n = 0; n < bucket.count; ++n) {
        const HashItem& item = table->items[index];
        if (strcmp(table->pool + item.key, key) == 0) return index;
        index = item.next;
    }
    return -1;
}

bool ensure_item_room(HashTable* table) {
    if (table->item_count < table->item_capacity) return true;
    // Both checks come before the multiplication they protect: this one for the 32-bit count, the
    // next for the byte size where size_t is narrow.
    if (table->item_capacity > INT32_MAX / 2) return false;
    int32_t capacity = table->item_capacity * 2;
    if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(HashItem)) return false;
    HashItem* items = static_cast<HashItem*>(
        HT_Realloc(table->items, static_cast<size_t>(capacity) * sizeof(HashItem)));
    // The table takes the new block only on success; until then it keeps its old pointer and
    // capacity.
    if (!items) return false;
    table->items = items;
    table->item_capacity = capacity;
    return true;
}

// A string the caller hands in may lie in this table's own pool (a key fetched with
// Hash_GetAt, say); growing the pool would free it under us, so such strings are
// carried across the growth by their offset.
struct PendingString {
    const char* text;
    size_t length;
    ptrdiff_t pool_offset;   // -1 when the text is not in the pool
};

PendingString pending(const HashTable* table, const char* text) {
    PendingString s = {text, text ? strlen(text) : 0, -1};
    if (text) {
        // The addresses are compared as integers because ordering pointers into unrelated blocks
        // has no defined meaning in C++.
        uintptr_t at = reinterpret_cast<uintptr_t>(text);
        uintptr_t start = reinterpret_cast<uintptr_t>(table->pool);
        if (at >= start && at < start + static_cast<uintptr_t>(table->pool_used)) {
            s.pool_offset = static_cast<ptrdiff_t>(at - start);
        }
    }
    return s;
}

// Makes room for `needed` more bytes, doubling; the new part of the pool is zeroed.
bool ensure_pool_room(HashTable* table, size_t needed, PendingString* a, PendingString* b) {
    size_t used = static_cast<size_t>(table->pool_used);
    size_t size = static_cast<size_t>(table->pool_size);
    // Offsets are 32-bit, so the pool must stay within INT32_MAX. Subtracting instead of adding
    // keeps the test itself from overflowing.
    if (needed > static_cast<size_t>(INT32_MAX) - used) return false;
    if (used + needed <= size) return true;
    // With 8000 bytes used, 500 more don't fit in 8192, so the size doubles once to 16384.
    while (used + needed > size) {
        if (size > static_cast<size_t>(INT32_MAX) / 2) return false;
        size *= 2;
    }
    char* pool = static_cast<char*>(HT_Realloc(table->pool, size));
    if (!pool) return false;
    // pool_size still holds the old size here and marks where the new part starts, so it may only
    // be updated afterwards.
    memset(pool + table->pool_size, 0, size - static_cast<size_t>(table->pool_size));
    table->pool = pool;
    table->pool_size = static_cast<int32_t>(size);
    // Both strings are aimed at the moved pool before anyone reads them again; their old addresses
    // may be gone.
    if (a->pool_offset >= 0) a->text = pool + a->pool_offset;
    if (b->pool_offset >= 0) b->text = pool + b->pool_offset;
    return true;
}

size_t pooled_size(const PendingString& s) { return s.text ? s.length + 1 : 0; }

// The caller has made room.
int32_t add_to_pool(HashTable* table, const PendingString& s) {
    if (!s.text) return -1;
    int32_t offset = table->pool_used;
    // A source inside the pool lies wholly below pool_used, so the two ranges don't overlap.
    memcpy(table->pool + offset, s.text, s.length + 1);
    table->pool_used += static_cast<int32_t>(s.length + 1);
    return offset;
}

// Room for an item, its key and its value, or nothing changes that matters.
bool reserve(HashTable* table, bool new_item, PendingString* key, PendingString* value) {
    if (new_item && !ensure_item_room(table)) return false;
    size_t needed = pooled_size(*key);
    if (pooled_size(*value) > SIZE_MAX - needed) return false;
    needed += pooled_size(*value);
    return ensure_pool_room(table, needed, key, value);
}

// The item's old link is overwritten first, since it may come from another bucket or be
// uninitialized. An empty bucket's first may be stale, so the count decides. Otherwise the walk
// takes count - 1 steps to the last item.
void link_at_end(HashTable* table, int32_t index, int32_t bucket_index) {
    HashBucket& bucket = table->buckets[bucket_index];
    table->items[index].next = -1;
    if (bucket.count == 0) {
        bucket.first = index;
    } else {
        int32_t last = bucket.first;
        for (int32_t n = 1; n < bucket.count; ++n) last = table->items[last].next;
        table->items[last].next = index;
    }
    ++bucket.count;
}

// The item must still have its old key, because the bucket is found by hashing it. The item's own
// link is left as it was; link_at_end resets it when the item is reused.
void unlink(HashTable* table, int32_t index) {
    HashItem& item = table->items[index];
    HashBucket& bucket = table->buckets[bucket_of(table->pool + item.key)];
    --bucket.count;
    if (bucket.first == index) {
        bucket.first = item.next;
        return;
    }
    for (int32_t at = bucket.first; at >= 0; at = table->items[at].next) {
        if (table->items[at].next == index) {
            table->items[at].next = item.next;
            return;
        }
    }
}

// The caller must know that the key is not in the table yet; no check is made here.
int32_t insert_new(HashTable* table, const char* key, const char* value, HashData data) {
    PendingString k = pending(table, key);
    PendingString v = pending(table, value);
    if (!reserve(table, true, &k, &v)) return -1;
    // The count goes up only after all room is reserved, so the steps from here on can't fail.
    int32_t index = table->item_count++;
    HashItem& item = table->items[index];
    item.key = add_to_pool(table, k);
    item.value = add_to_pool(table, v);
    item.data = data;
    // The pool's copy is hashed, not the argument, which may point into the old pool if that has
    // just moved.
    link_at_end(table, index, bucket_of(table->pool + item.key));
    return index;
}

}  // namespace

int Hash_Init(HashTable* table) {
    if (!table) return -1;
    // Whatever the structure held is overwritten without being freed, so a table in use must go
    // through Hash_Free first.
    memset(table, 0, sizeof(*table));
    char* pool = static_cast<char*>(HT_Calloc(HASH_INITIAL_POOL, 1));
    // The items need no zeroing because insert_new fills each one before it is read; the buckets
    // do, since their counts must start at 0.
    HashItem* items = static_cast<HashItem*>(HT_Malloc(HASH_INITIAL_ITEMS * sizeof(HashItem)));
    HashBucket* buckets = static_cast<HashBucket*>(HT_Calloc(HASH_BUCKETS, sizeof(HashBucket)));
    if (!pool || !items || !buckets) {
        HT_Free(pool);
        HT_Free(items);
        HT_Free(buckets);
        return -1;
    }
    table->pool = pool;
    table->pool_size = HASH_INITIAL_POOL;
    table->items = items;
    table->item_capacity = HASH_INITIAL_ITEMS;
    table->buckets = buckets;
    return 0;
}

void Hash_Free(HashTable* table) {
    if (!table) return;
    HT_Free(table->pool);
    HT_Free(table->items);
    HT_Free(table->buckets);
    memset(table, 0, sizeof(*table));
}

HashTable* Hash_New(void) {
    HashTable* table = static_cast<HashTable*>(HT_Malloc(sizeof(HashTable)));
    if (!table) return nullptr;
    if (Hash_Init(table) != 0) {
        HT_Free(table);
        return nullptr;
    }
    return table;
}

// This also frees the structure itself, so it is for tables from Hash_New; one embedded or on the
// stack takes Hash_Free.
int Hash_Delete(HashTable* table) {
    Hash_Free(table);
    HT_Free(table);
    return 0;
}

// When the key is missing, value and data are left untouched, so the caller must look at the index
// first.
int32_t Hash_Find(const HashTable* table, const char* key, const char** value, HashData* data) {
    if (!usable(table) || !key) return -1;
    int32_t index = find_index(table, key);
    if (index < 0) return -1;
    const HashItem& item = table->items[index];
    if (value) *value = pool_string(table, item.value);
    if (data) *data = item.data;
    return index;
}

int Hash_Insert(HashTable* table, const char* key, const char* value, HashData data) {
    if (!usable(table) || !key || find_index(table, key) >= 0) return -1;
    return insert_new(table, key, value, data) < 0 ? -1 : 0;
}

int32_t Hash_FindOrInsert(HashTable* table, const char* key, const char* value, HashData data) {
    if (!usable(table) || !key) return -1;
    int32_t index = find_index(table, key);
    // An existing item keeps its value and data; the ones passed in are then ignored.
    return index >= 0 ? index : insert_new(table, key, value, data);
}

int32_t Hash_Count(const HashTable* table) { return table ? table->item_count : 0; }

int Hash_SetData(HashTable* table, int32_t index, HashData data) {
    if (!valid_index(table, index)) return -1;
    table->items[index].data = data;
    return 0;
}

int Hash_ReplaceAt(HashTable* table, int32_t index, const char* key, const char* value,
                   HashData data) {
    // An empty key is refused here, though Hash_Insert accepts one.
    if (!valid_index(table, index) || !key || !*key) return -1;
    int32_t holder = find_index(table, key);
    // Another item with this key would make a duplicate; the item itself may keep its key and
    // change only value or data.
    if (holder >= 0 && holder != index) return -1;
    PendingString k = pending(table, key);
    PendingString v = pending(table, value);
    if (!reserve(table, false, &k, &v)) return -1;
    // Unlinking waits until the room is certain, and comes before the key changes. The index stays
    // the same, but the old strings stay in the pool, so even replacing a key by itself uses up
    // pool space.
    unlink(table, index);
    HashItem& item = table->items[index];
    item.key = add_to_pool(table, k);
    item.value = add_to_pool(table, v);
    item.data = data;
    link_at_end(table, index, bucket_of(table->pool + item.key));
    return 0;
}

int Hash_GetAt(const HashTable* table, int32_t index, const char** key, const char** value,
               HashData* data) {
    if (!valid_index(table, index)) return -1;
    const HashItem& item = table->items[index];
    if (key) *key = table->pool + item.key;
    if (value) *value = pool_string(table, item.value);
    if (data) *data = item.data;
    return 0;
}

// Items behind the deleted one move down by one, so indexes a caller holds above it are no longer
// right. The deleted strings stay in the pool.
int Hash_DeleteAt(HashTable* table, int32_t index) {
    if (!valid_index(table, index)) return -1;
    unlink(table, index);
    // After unlink no chain leads to this index, so only larger ones need changing: when item 2
    // goes, a link to 5 becomes 4 and a link to 1 stays.
    for (int32_t i = 0; i < table->item_count; ++i) {
        if (table->items[i].next > index) --table->items[i].next;
    }
    for (int32_t b = 0; b < HASH_BUCKETS; ++b) {
        if (table->buckets[b].first > index) --table->buckets[b].first;
    }
    memmove(table->items + index, table->items + index + 1,
            static_cast<size_t>(table->item_count - index - 1) * sizeof(HashItem));
    --table->item_count;
    return 0;
}

int Hash_SortByData(HashTable* table) {
    if (!usable(table)) return -1;
    int32_t count = table->item_count;
    int32_t* order = static_cast<int32_t*>(HT_Malloc(static_cast<size_t>(count) * sizeof(int32_t)));
    if (!order) return -1;
    for (int32_t i = 0; i < count; ++i) order[i] = i;
    // Ties keep their order, so the result does not depend on the sort.
    const HashItem* items = table->items;
    // Data words 5, 9, 5 give the order 1, 0, 2. Without the index as tie-breaker, std::sort could
    // swap the two fives.
    std::sort(order, order + count, [items](int32_t a, int32_t b) {
        if (items[a].data != items[b].data) return items[a].data > items[b].data;
        return a < b;
    });
    // The sorted items go into a table of their own, so the original is intact if memory runs out
    // halfway.
    HashTable sorted;
    if (Hash_Init(&sorted) != 0) {
        HT_Free(order);
        return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        const HashItem& item = items[order[i]];
        // The keys are already unique, so no lookup is needed. Only strings still in use are
        // copied, which also drops what replacements and deletions left in the pool.
        if (insert_new(&sorted, table->pool + item.key, pool_string(table, item.value), item.data) < 0) {
            Hash_Free(&sorted);
            HT_Free(order);
            return -1;
        }
    }
    HT_Free(order);
    // The old blocks may go only now, since the copied strings were read from them. The assignment
    // then hands over the new blocks, so sorted must not be freed. Earlier indexes and string
    // pointers no longer hold.
    Hash_Free(table);
    *table = sorted;
    return 0;
}
