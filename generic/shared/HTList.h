// HTList: the library's singly linked list of object pointers, newest first.
// A list is its head node, which holds no object; the list never owns the objects.
#ifndef HTLIST_H
#define HTLIST_H

#include <stdint.h>

typedef struct HTList HTList;
struct HTList {
    void* object;
    HTList* next;
};

HTList* HTList_new(void);
void HTList_dispose(HTList* list);
HTList* HTList_addObject(HTList* list, void* object);   // the new node, directly behind the head
void* HTList_popNewest(HTList* list);
int32_t HTList_length(const HTList* list);
int32_t HTList_position(const HTList* list, const void* object);   // 0 for the front, -1 if absent
void* HTList_at(const HTList* list, int32_t index);

#endif
