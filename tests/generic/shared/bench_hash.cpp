// Hash-table benchmark: 100,000 inserts and lookups of address-like keys, with the
// table's sizes afterwards.
#include <stdio.h>

#include <chrono>
#include <string>
#include <vector>

#include "generic/shared/HashTable.h"

namespace {

// Counts how often size must be halved to come down to first: 4096 against 1024 gives 2. The
// result is the number of growth steps only if the table grows by doubling from that first size.
int doublings(int32_t size, int32_t first) {
    int n = 0;
    for (; size > first; size /= 2) ++n;
    return n;
}

double nanoseconds_per(std::chrono::steady_clock::duration elapsed, int count) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / count;
}

}  // namespace

int main() {
    const int kCount = 100000;
    std::vector<std::string> keys;
    // All keys are made before the clock starts, so string building is not part of the insert
    // time.
    keys.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        keys.push_back("http://www.host" + std::to_string(i % 97) + ".example/docs/page" +
                       std::to_string(i) + ".html");
    }

    HashTable table;
    if (Hash_Init(&table) != 0) {
        fprintf(stderr, "bench_hash: no memory for the table\n");
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCount; ++i) {
        // The loop index is stored as the item's data, which lets the lookup pass check that it
        // got the right item. A failed insert ends the run, since the figures would then cover
        // fewer items.
        if (Hash_Insert(&table, keys[static_cast<size_t>(i)].c_str(), "title", i) != 0) {
            fprintf(stderr, "bench_hash: insert %d failed\n", i);
            return 1;
        }
    }
    auto inserted = std::chrono::steady_clock::now();
    long long found = 0;
    for (int i = 0; i < kCount; ++i) {
        HashData data = 0;
        // A result below 0 means the key was not found. A hit counts only if its data is the index
        // that was stored, so found reaches 100,000 only when each lookup is right.
        if (Hash_Find(&table, keys[static_cast<size_t>(i)].c_str(), nullptr, &data) >= 0) found += data == i;
    }
    auto looked_up = std::chrono::steady_clock::now();

    int32_t longest = 0;
    // Both times are already taken, so this scan over the buckets costs the figures nothing.
    for (int32_t b = 0; b < HASH_BUCKETS; ++b) {
        if (table.buckets[b].count > longest) longest = table.buckets[b].count;
    }
    printf("items:            %d (%lld found)\n", Hash_Count(&table), found);
    // 20 ms for 100,000 inserts print as 200.0 ns/op.
    printf("insert:           %.1f ns/op\n", nanoseconds_per(inserted - start, kCount));
    printf("lookup:           %.1f ns/op\n", nanoseconds_per(looked_up - inserted, kCount));
    printf("pool:             %d of %d bytes, %d doublings\n", table.pool_used, table.pool_size,
           doublings(table.pool_size, HASH_INITIAL_POOL));
    printf("item capacity:    %d, %d doublings\n", table.item_capacity,
           doublings(table.item_capacity, HASH_INITIAL_ITEMS));
    printf("longest chain:    %d of %d buckets\n", longest, HASH_BUCKETS);
    Hash_Free(&table);
    // The exit status also checks the table: one lost or mixed-up key makes it 1.
    return found == kCount ? 0 : 1;
}
