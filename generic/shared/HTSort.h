// HTSortTree: a balanced binary tree that keeps objects in comparator order, equal
// objects in the order they were added; directory listings are sorted with it.
#ifndef HTSORT_H
#define HTSORT_H

#include <stdint.h>

// Like a string comparison: negative, 0 or positive.
typedef int (*HTComparer)(const void* a, const void* b);

typedef struct HTSortNode HTSortNode;
struct HTSortNode {
    void* object;
    HTSortNode* parent;
    HTSortNode* left;
    int32_t left_depth;    // levels of the left subtree, 0 for none
    HTSortNode* right;
    int32_t right_depth;
};

typedef struct HTSortTree {
    HTComparer compare;
    HTSortNode* root;
} HTSortTree;

HTSortTree* HTSortTree_new(HTComparer compare);
void HTSortTree_add(HTSortTree* tree, void* object);
// None gives the first node; none after the last.
HTSortNode* HTSortTree_next(const HTSortTree* tree, const HTSortNode* node);
// The objects must come from HT_Malloc: they are freed with the nodes.
void HTSortTree_freeWithObjects(HTSortTree* tree);

#endif
