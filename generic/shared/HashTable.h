// HashTable: a string-keyed table whose items also carry a value string and a data
// word, kept in an array so that they can be reached by index in insertion order.
#ifndef HASHTABLE_H
#define HASHTABLE_H

#include <stdint.h>

// The caller's word: a pointer, a time, a number. It is pointer-sized so that the
// document caches can keep their Document in it in every build; it orders as a
// signed number, which is the 32-bit signed order for every value 32 bits can hold.
typedef intptr_t HashData;

enum { HASH_BUCKETS = 1023, HASH_INITIAL_POOL = 8192, HASH_INITIAL_ITEMS = 1024 };

typedef struct HashItem {
    int32_t key;     // offset into the pool
    int32_t value;   // offset into the pool, -1 for no value
    HashData data;
    int32_t next;    // next item of the same bucket, -1 at the end
} HashItem;

typedef struct HashBucket {
    int32_t first;   // meaningful only while count > 0
    int32_t count;
} HashBucket;

typedef struct HashTable {
    char* pool;              // keys and values, NUL-terminated, never reclaimed
    int32_t pool_used;
    int32_t pool_size;
    HashItem* items;
    int32_t item_count;
    int32_t item_capacity;
    HashBucket* buckets;     // HASH_BUCKETS of them
} HashTable;

// Strings handed out point into the pool and stay valid only until the next
// insertion or replacement. Every routine that can fail returns -1 and leaves the
// table as it was; out arguments may be none.
int Hash_Init(HashTable* table);
void Hash_Free(HashTable* table);
HashTable* Hash_New(void);
int Hash_Delete(HashTable* table);
int32_t Hash_Find(const HashTable* table, const char* key, const char** value, HashData* data);
int Hash_Insert(HashTable* table, const char* key, const char* value, HashData data);
int32_t Hash_FindOrInsert(HashTable* table, const char* key, const char* value, HashData data);
int32_t Hash_Count(const HashTable* table);
int Hash_SetData(HashTable* table, int32_t index, HashData data);
int Hash_ReplaceAt(HashTable* table, int32_t index, const char* key, const char* value,
                   HashData data);
int Hash_GetAt(const HashTable* table, int32_t index, const char** key, const char** value,
               HashData* data);
int Hash_DeleteAt(HashTable* table, int32_t index);
int Hash_SortByData(HashTable* table);   // largest data word first

#endif
