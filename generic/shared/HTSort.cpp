// The sort tree: insertion with depth bookkeeping and single rotations.
#include "HTSort.h"

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

namespace {

const char kSource[] = "..\\..\\..\\generic\\shared\\HTSORT";
// Upper bound on the rotations made for one insertion; rebalance_from stops there even if a node
// above is still uneven.
const int kMaxRotations = 7;

// Reads only the two recorded depths instead of walking the subtree, so both must be current
// before this is called. A leaf gives 1, no node 0.
int32_t depth_of(const HTSortNode* node) {
    if (!node) return 0;
    return 1 + (node->left_depth > node->right_depth ? node->left_depth : node->right_depth);
}

bool is_leaf(const HTSortNode* node) { return node && !node->left && !node->right; }

// The depth of `child` may have changed: carry it up until a recorded depth stays.
void update_ancestors(HTSortNode* child) {
    for (HTSortNode* node = child; node->parent; node = node->parent) {
        HTSortNode* parent = node->parent;
        int32_t* side = parent->left == node ? &parent->left_depth : &parent->right_depth;
        int32_t depth = depth_of(node);
        // An unchanged record means the parent's own depth is unchanged too, so nothing higher can
        // differ.
        if (*side == depth) break;
        *side = depth;
    }
}

// Hooks new_child in where old_child hung, or makes it the root when there is no parent. The old
// child's parent pointer is left alone; the rotations set it afterwards.
void replace_child(HTSortTree* tree, HTSortNode* parent, HTSortNode* old_child, HTSortNode* new_child) {
    new_child->parent = parent;
    if (!parent) {
        tree->root = new_child;
    } else if (parent->left == old_child) {
        parent->left = new_child;
    } else {
        parent->right = new_child;
    }
}

// The left child takes the node's place.
void rotate_right(HTSortTree* tree, HTSortNode* node) {
    HTSortNode* pivot = node->left;
    HTSortNode* inner = pivot->right;
    replace_child(tree, node->parent, node, pivot);
    node->left = inner;
    if (inner) inner->parent = node;
    // The node's depth must be corrected before depth_of(node) is recorded in the pivot below,
    // since that reads this field. Only then can the pivot's new depth be carried upwards.
    node->left_depth = depth_of(inner);
    pivot->right = node;
    node->parent = pivot;
    pivot->right_depth = depth_of(node);
    update_ancestors(pivot);
}

// The right child takes the node's place.
void rotate_left(HTSortTree* tree, HTSortNode* node) {
    HTSortNode* pivot = node->right;
    HTSortNode* inner = pivot->left;
    replace_child(tree, node->parent, node, pivot);
    node->right = inner;
    if (inner) inner->parent = node;
    // Same order as in rotate_right: first the lowered node's record, then the pivot's, then the
    // ancestors'.
    node->right_depth = depth_of(inner);
    pivot->left = node;
    node->parent = pivot;
    pivot->left_depth = depth_of(node);
    update_ancestors(pivot);
}

// Climbs from the new leaf's parent to the root. After a rotation the same node, now one level
// lower, is tested again before the climb goes on through its new parent. Adding 1, 2, 3 in order
// leaves node 1 with depths 0 and 2; rotate_left puts 2 at the root with 1 and 3 below it, depths
// 1 and 1.
void rebalance_from(HTSortTree* tree, HTSortNode* node) {
    int rotations = 0;
    while (node && rotations < kMaxRotations) {
        if (node->left_depth - node->right_depth > 1) {
            HTSortNode* deep = node->left;
            // A single rotation would only mirror this shape; make it once and stop.
            bool last = !node->right && !deep->left && is_leaf(deep->right);
            rotate_right(tree, node);
            ++rotations;
            if (last) break;
        } else if (node->right_depth - node->left_depth > 1) {
            HTSortNode* deep = node->right;
            // The mirrored case, as after adding 1, 3, 2: rotating left puts 3 on top, with 1 at
            // its left and 2 at the right of 1. The left side is then two levels deep, and going
            // on would rotate it straight back.
            bool last = !node->left && !deep->right && is_leaf(deep->left);
            rotate_left(tree, node);
            ++rotations;
            if (last) break;
        } else {
            node = node->parent;
        }
    }
}

}  // namespace

HTSortTree* HTSortTree_new(HTComparer compare) {
    HTSortTree* tree = static_cast<HTSortTree*>(HT_Malloc(sizeof(HTSortTree)));
    if (!tree) {
        ERR_OutOfMemory(kSource, "HTSortTree_new");
        return nullptr;
    }
    tree->compare = compare;
    tree->root = nullptr;
    return tree;
}

void HTSortTree_add(HTSortTree* tree, void* object) {
    // Nothing reports that the object was not taken: here, and when memory runs out below, it is
    // not stored and the caller still has to free it.
    if (!tree || !tree->compare) return;
    HTSortNode* leaf = static_cast<HTSortNode*>(HT_Malloc(sizeof(HTSortNode)));
    if (!leaf) {
        ERR_OutOfMemory(kSource, "HTSortTree_add");
        return;
    }
    leaf->object = object;
    leaf->parent = leaf->left = leaf->right = nullptr;
    leaf->left_depth = leaf->right_depth = 0;
    if (!tree->root) {
        tree->root = leaf;
        return;
    }
    // Equal objects go right, so they stay in the order they came.
    HTSortNode* parent = tree->root;
    for (;;) {
        // The new object is the first argument, so a negative result means it sorts before the one
        // in the tree.
        HTSortNode** slot = tree->compare(object, parent->object) < 0 ? &parent->left : &parent->right;
        if (!*slot) {
            *slot = leaf;
            leaf->parent = parent;
            break;
        }
        parent = *slot;
    }
    // The depths must be brought up to date before rebalancing, which decides by them alone. The
    // climb can start at the parent because the leaf has no children to be uneven.
    update_ancestors(leaf);
    rebalance_from(tree, parent);
}

// In-order successor found through the parent pointers, so a walk needs no stack or state in the
// tree. Passing the null of the end back in starts again at the first node.
HTSortNode* HTSortTree_next(const HTSortTree* tree, const HTSortNode* node) {
    if (!tree) return nullptr;
    const HTSortNode* next;
    if (!node) {
        next = tree->root;
        while (next && next->left) next = next->left;
    } else if (node->right) {
        next = node->right;
        while (next->left) next = next->left;
    } else {
        // With no right subtree the successor is the nearest ancestor reached from its left side.
        // Coming up from a right child means that ancestor was already visited; running past the
        // root gives null, the end.
        next = node->parent;
        while (next && next->right == node) {
            node = next;
            next = next->parent;
        }
    }
    return const_cast<HTSortNode*>(next);
}

void HTSortTree_freeWithObjects(HTSortTree* tree) {
    if (!tree) return;
    // Children first, without recursion: a degenerate tree may be deep.
    HTSortNode* node = tree->root;
    while (node) {
        if (node->left) {
            node = node->left;
        } else if (node->right) {
            node = node->right;
        } else {
            HTSortNode* parent = node->parent;
            if (parent) {
                // Unlinking the child keeps the loop from descending into it again after it is
                // freed. Once both links are null the parent is itself a leaf and goes next.
                if (parent->left == node) parent->left = nullptr;
                else parent->right = nullptr;
            }
            HT_Free(node->object);
            HT_Free(node);
            node = parent;
        }
    }
    HT_Free(tree);
}
