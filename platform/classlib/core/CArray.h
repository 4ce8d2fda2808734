// The arrays of the class library: CObArray, CPtrArray, CWordArray and CStringArray.
// An index out of range goes to the assertion hook and never outside the storage: a read
// gives an empty element, a write does nothing. The grow-by argument has no effect.
#pragma once
#include <climits>
#include <new>
#include <vector>

#include "CException.h"
#include "CObject.h"
#include "CString.h"

// Puts int indexes and class library errors over a std::vector. Element access goes through
// IndexFits and growth through CountFits; both report to the assertion hook and return false, and
// the caller then backs out, because the hook may return. Growth runs inside Guard, which turns a
// failed allocation into the library's own exception. The concrete classes at the end only choose
// the element type and add runtime class information.
template <class TYPE, class ARG_TYPE>
class CArrayOf : public CObject {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }

    // Shrinking drops the elements at the end; growing appends empty ones.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        (void)nGrowBy;
        if (!CountFits(nNewSize))
            return;
        Grow(nNewSize);
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    TYPE GetAt(int nIndex) const
    {
        if (!IndexFits(nIndex))
            return TYPE();
        return m_items[static_cast<size_t>(nIndex)];
    }
    void SetAt(int nIndex, ARG_TYPE newElement)
    {
        if (IndexFits(nIndex))
            m_items[static_cast<size_t>(nIndex)] = newElement;
    }
    TYPE& ElementAt(int nIndex)
    {
        if (!IndexFits(nIndex)) {
            // Emptied on each bad access, so a value written through an earlier bad index is not
            // read back. The reference is shared by all bad indexes of this array.
            m_scratch = TYPE();
            return m_scratch;
        }
        return m_items[static_cast<size_t>(nIndex)];
    }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }
    // The pointer holds until the array next reallocates, as with any vector.
    TYPE* GetData() { return m_items.empty() ? nullptr : m_items.data(); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        // INT_MAX is refused because nIndex + 1 below would overflow.
        if (nIndex < 0 || nIndex == INT_MAX) {
            ASSERT(nIndex >= 0 && nIndex < INT_MAX);
            return;
        }
        if (nIndex >= GetSize()) {
            if (!CountFits(nIndex + 1))
                return;
            Grow(nIndex + 1);
        }
        m_items[static_cast<size_t>(nIndex)] = newElement;
    }
    int Add(ARG_TYPE newElement)
    {
        int nIndex = GetSize();
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }

    // An index beyond the end grows the array first, as SetAtGrow does.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0) {
            ASSERT(nIndex >= 0 && nCount > 0);
            return;
        }
        int size = GetSize();
        // The size before the new elements count. With 3 elements, inserting 2 at index 5 gives
        // start 5 and a final size of 7, with 3 and 4 empty; inserting 2 at index 1 gives start 3
        // and a final size of 5.
        int start = nIndex > size ? nIndex : size;
        // Compared by subtraction, since start + nCount could overflow before CountFits saw it.
        if (start > INT_MAX - nCount || !CountFits(start + nCount))
            return;
        if (nIndex > size)
            Grow(nIndex);
        TYPE copy(newElement);   // newElement may live in this array
        Guard([&] {
            m_items.insert(m_items.begin() + nIndex, static_cast<size_t>(nCount), copy);
        });
    }
    void InsertAt(int nStartIndex, const CArrayOf* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0) {
            ASSERT(pNewArray && nStartIndex >= 0);
            return;
        }
        if (pNewArray->IsEmpty())
            return;
        // Taken before Grow, which could otherwise move or lengthen the very elements being
        // inserted.
        std::vector<TYPE> copy(pNewArray->m_items);   // the source may be this array
        int size = GetSize();
        int start = nStartIndex > size ? nStartIndex : size;
        if (start > INT_MAX - static_cast<int>(copy.size()) ||
            !CountFits(start + static_cast<int>(copy.size())))
            return;
        if (nStartIndex > size)
            Grow(nStartIndex);
        Guard([&] { m_items.insert(m_items.begin() + nStartIndex, copy.begin(), copy.end()); });
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        int size = GetSize();
        // nIndex may equal the size when nCount is 0, which removes nothing. Testing against size
        // - nIndex avoids the overflow that nIndex + nCount could have.
        if (nIndex < 0 || nCount < 0 || nIndex > size || nCount > size - nIndex) {
            ASSERT(nIndex >= 0 && nCount >= 0 && nIndex <= size && nCount <= size - nIndex);
            return;
        }
        m_items.erase(m_items.begin() + nIndex, m_items.begin() + nIndex + nCount);
    }

protected:
    CArrayOf() {}

private:
    std::vector<TYPE> m_items;
    TYPE m_scratch{};

    bool IndexFits(int nIndex) const
    {
        bool fits = nIndex >= 0 && nIndex < GetSize();
        ASSERT(fits);
        return fits;
    }
    static bool CountFits(int nCount)
    {
        // Limits the storage in bytes, not elements, to INT_MAX: a CWordArray with 2-byte elements
        // stops at 1073741823.
        bool fits = nCount >= 0 && static_cast<size_t>(nCount) <= INT_MAX / sizeof(TYPE);
        ASSERT(fits);
        return fits;
    }
    template <class F>
    void Guard(F f)
    {
        try {
            f();
        } catch (const std::bad_alloc&) {
            // Handlers written with CATCH take CException pointers and would miss a
            // std::bad_alloc.
            AfxThrowMemoryException();
        }
    }
    void Grow(int nNewSize)
    {
        Guard([&] { m_items.resize(static_cast<size_t>(nNewSize)); });
    }
};

// Holds bare pointers: removing an element or destroying the array does not delete the object.
class CObArray : public CArrayOf<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObArray)
};

class CPtrArray : public CArrayOf<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

class CWordArray : public CArrayOf<WORD, WORD> {
    DECLARE_DYNAMIC(CWordArray)
};

class CStringArray : public CArrayOf<CString, const CString&> {
    DECLARE_DYNAMIC(CStringArray)
};
