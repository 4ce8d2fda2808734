// The lists of the class library: CObList, CPtrList and CStringList, walked by POSITION.
// A walk may remove the element it has just passed (RemoveAt of the position GetNext
// started from). A NULL position or an empty list goes to the assertion hook. The block
// size has no effect.
#pragma once
#include "CObject.h"
#include "CString.h"

// Keeps elements in a doubly linked chain of heap nodes, with the two ends and a count beside it.
// Insertions go through LinkBefore or LinkAfter and removals through Unlink, so these three keep
// ends, neighbour links and count in step. A POSITION is a node's address: it stays good while
// other elements come and go, and is dead once its own element is removed. It must come from the
// same list, since nothing verifies that. The derived classes fix the element type and add
// run-time class information.
template <class TYPE, class ARG_TYPE>
class CListOf : public CObject {
public:
    ~CListOf() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return Value(m_pHead); }
    TYPE GetHead() const { return ConstValue(m_pHead); }
    TYPE& GetTail() { return Value(m_pTail); }
    TYPE GetTail() const { return ConstValue(m_pTail); }

    TYPE RemoveHead()
    {
        // If the assertion hook returns, an empty list yields a default element (NULL in the
        // pointer lists) and stays unchanged.
        if (!m_pHead) {
            ASSERT(m_pHead);
            return TYPE();
        }
        // Copied out first, because Unlink deletes the node that holds it.
        TYPE value = m_pHead->data;
        Unlink(m_pHead);
        return value;
    }
    TYPE RemoveTail()
    {
        if (!m_pTail) {
            ASSERT(m_pTail);
            return TYPE();
        }
        TYPE value = m_pTail->data;
        Unlink(m_pTail);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Position(LinkBefore(m_pHead, newElement)); }
    POSITION AddTail(ARG_TYPE newElement) { return Position(LinkAfter(m_pTail, newElement)); }
    void AddHead(const CListOf* pNewList)
    {
        if (!pNewList) {
            ASSERT(pNewList);
            return;
        }
        // Walk from the back so the new elements keep their order.
        CListOf copy;
        // The copy also lets a list be added to itself; walking the live list towards a head that
        // keeps moving away would not end. Adding {3, 4} to {5} puts 4 in front, then 3, giving
        // {3, 4, 5}.
        copy.AddTail(pNewList);
        for (Node* n = copy.m_pTail; n; n = n->prev)
            AddHead(n->data);
    }
    void AddTail(const CListOf* pNewList)
    {
        if (!pNewList) {
            ASSERT(pNewList);
            return;
        }
        // Taken before the loop, because appending to itself moves the tail. {1, 2} becomes {1, 2,
        // 1, 2} and the walk stops at the old 2 instead of chasing its own additions.
        Node* last = pNewList->m_pTail;   // the source may be this list
        for (Node* n = pNewList->m_pHead; n; n = n->next) {
            AddTail(n->data);
            if (n == last)
                break;
        }
    }
    void RemoveAll()
    {
        while (m_pHead)
            Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return Position(m_pHead); }
    POSITION GetTailPosition() const { return Position(m_pTail); }
    // Returns the element at rPosition and moves rPosition to the one after it, or to NULL behind
    // the tail, which is what ends a walk.
    TYPE& GetNext(POSITION& rPosition)
    {
        Node* n = NodeAt(rPosition);
        if (!n) {
            rPosition = nullptr;
            return Scratch();
        }
        rPosition = Position(n->next);
        return n->data;
    }
    // Shares the non-const walk but returns a copy. The one member this can touch is m_scratch, on
    // a NULL position.
    TYPE GetNext(POSITION& rPosition) const { return const_cast<CListOf*>(this)->GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition)
    {
        Node* n = NodeAt(rPosition);
        if (!n) {
            rPosition = nullptr;
            return Scratch();
        }
        rPosition = Position(n->prev);
        return n->data;
    }
    TYPE GetPrev(POSITION& rPosition) const { return const_cast<CListOf*>(this)->GetPrev(rPosition); }
    TYPE& GetAt(POSITION position)
    {
        Node* n = NodeAt(position);
        return n ? n->data : Scratch();
    }
    TYPE GetAt(POSITION position) const { return const_cast<CListOf*>(this)->GetAt(position); }
    void SetAt(POSITION pos, ARG_TYPE newElement)
    {
        if (Node* n = NodeAt(pos))
            n->data = newElement;
    }
    void RemoveAt(POSITION position)
    {
        if (Node* n = NodeAt(position))
            Unlink(n);
    }
    // NULL inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        // Not passed through NodeAt, since NULL is a legal position here and must not reach the
        // assertion hook.
        Node* n = reinterpret_cast<Node*>(position);
        return Position(LinkBefore(n ? n : m_pHead, newElement));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        Node* n = reinterpret_cast<Node*>(position);
        return Position(LinkAfter(n ? n : m_pTail, newElement));
    }

    // The search begins behind startAfter, so passing the previous hit finds the next duplicate.
    // Pointer lists compare addresses, not the things pointed to.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        Node* n = startAfter ? reinterpret_cast<Node*>(startAfter)->next : m_pHead;
        for (; n; n = n->next)
            if (n->data == searchValue)
                return Position(n);
        return nullptr;
    }
    // Counts from the head, so the cost grows with nIndex. Anything outside 0 to m_nCount - 1
    // gives NULL without an assertion.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        Node* n = m_pHead;
        while (nIndex--)
            n = n->next;
        return Position(n);
    }

protected:
    explicit CListOf(int nBlockSize = 10) { (void)nBlockSize; }

private:
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
    // Gives the accessors that return a reference something to refer to when there is no element.
    // What is written to it does not reach the list.
    TYPE m_scratch{};

    CListOf(const CListOf&) = delete;
    CListOf& operator=(const CListOf&) = delete;

    static POSITION Position(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* NodeAt(POSITION position)
    {
        ASSERT(position != nullptr);
        return reinterpret_cast<Node*>(position);
    }
    // Cleared at each use, so a value written through an earlier reference does not reappear. All
    // such references share this one slot.
    TYPE& Scratch()
    {
        m_scratch = TYPE();
        return m_scratch;
    }
    TYPE& Value(Node* n)
    {
        if (!n) {
            ASSERT(n);
            return Scratch();
        }
        return n->data;
    }
    TYPE ConstValue(Node* n) const
    {
        if (!n) {
            ASSERT(n);
            return TYPE();
        }
        return n->data;
    }
    // Putting X before B in A-B links X to both, then points A's next and B's prev at X. With a
    // NULL at, X becomes head and tail at once, which fits an empty list alone; callers pass
    // m_pHead, and that is NULL only then.
    Node* LinkBefore(Node* at, ARG_TYPE value)
    {
        // The value is copied into the node before any link changes, so it may refer to an element
        // of this very list, and a failed allocation leaves the list as it was.
        Node* n = new Node{at, at ? at->prev : nullptr, value};
        if (n->prev)
            n->prev->next = n;
        else
            m_pHead = n;
        if (at)
            at->prev = n;
        else
            m_pTail = n;
        m_nCount++;
        return n;
    }
    Node* LinkAfter(Node* at, ARG_TYPE value)
    {
        Node* n = new Node{at ? at->next : nullptr, at, value};
        if (n->next)
            n->next->prev = n;
        else
            m_pTail = n;
        if (at)
            at->next = n;
        else
            m_pHead = n;
        m_nCount++;
        return n;
    }
    // Each conditional picks the pointer that led to n: the neighbour's link, or the list's own
    // end where there is no neighbour. Removing the sole element therefore sets both ends to NULL.
    void Unlink(Node* n)
    {
        (n->prev ? n->prev->next : m_pHead) = n->next;
        (n->next ? n->next->prev : m_pTail) = n->prev;
        m_nCount--;
        delete n;
    }
};

// Holds plain pointers: removing an entry or destroying the list leaves the objects themselves
// alive.
class CObList : public CListOf<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CListOf(nBlockSize) {}
};

class CPtrList : public CListOf<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CListOf(nBlockSize) {}
};

class CStringList : public CListOf<CString, const CString&> {
    DECLARE_DYNAMIC(CStringList)
public:
    explicit CStringList(int nBlockSize = 10) : CListOf(nBlockSize) {}
};
