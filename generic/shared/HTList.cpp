// The linked list behind every collection of the web library.
#include "HTList.h"

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

namespace {
// A list is a chain of nodes behind a head that stays in place, so the caller's pointer remains
// valid while objects are added and popped at the front. Walks therefore start at the head's next
// node. Nodes are allocated and freed here; the objects they point to are left to the caller.
const char kSource[] = "..\\..\\..\\generic\\shared\\HTLIST";
}

HTList* HTList_new(void) {
    HTList* list = static_cast<HTList*>(HT_Malloc(sizeof(HTList)));
    if (!list) {
        ERR_OutOfMemory(kSource, "HTList_new");
        return nullptr;
    }
    list->object = nullptr;
    list->next = nullptr;
    return list;
}

void HTList_dispose(HTList* list) {
    while (list) {
        // The link must be read before its node is freed.
        HTList* next = list->next;
        HT_Free(list);
        list = next;
    }
}

HTList* HTList_addObject(HTList* list, void* object) {
    if (!list) return nullptr;
    HTList* node = static_cast<HTList*>(HT_Malloc(sizeof(HTList)));
    if (!node) {
        ERR_OutOfMemory(kSource, "HTList_addObject");
        return nullptr;
    }
    node->object = object;
    node->next = list->next;
    list->next = node;
    return node;
}

void* HTList_popNewest(HTList* list) {
    if (!list || !list->next) return nullptr;
    HTList* node = list->next;
    void* object = node->object;
    list->next = node->next;
    HT_Free(node);
    // A stored null object looks the same as an empty list.
    return object;
}

int32_t HTList_length(const HTList* list) {
    int32_t count = 0;
    if (list) {
        for (const HTList* node = list->next; node; node = node->next) ++count;
    }
    return count;
}

int32_t HTList_position(const HTList* list, const void* object) {
    if (!list) return -1;
    int32_t position = 0;
    for (const HTList* node = list->next; node; node = node->next, ++position) {
        if (node->object == object) return position;
    }
    return -1;
}

void* HTList_at(const HTList* list, int32_t index) {
    if (!list || index < 0) return nullptr;
    for (const HTList* node = list->next; node; node = node->next) {
        // The index counts down as the walk advances: from 2 it passes two nodes and returns the
        // third.
        if (index-- == 0) return node->object;
    }
    return nullptr;
}
