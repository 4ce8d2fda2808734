// The hashed map of 32-bit keys.
#include "CMap.h"

#include "CException.h"

// Finds pointers by key through an array of buckets, each the head of a singly linked chain of
// heap nodes. A key's bucket depends on the array's size, so nodes are placed anew when operator[]
// grows the table. A POSITION is a node's address, and a walk follows bucket order, not key order.
// The map owns its nodes but not the pointers stored in them.
IMPLEMENT_DYNAMIC(CMapDWordToPtr, CObject)

namespace {
const size_t kInitialBuckets = 17;
}

CMapDWordToPtr::CMapDWordToPtr(int nBlockSize) : m_buckets(kInitialBuckets, nullptr), m_nCount(0)
{
    (void)nBlockSize;
}

CMapDWordToPtr::~CMapDWordToPtr() { RemoveAll(); }

size_t CMapDWordToPtr::Bucket(DWORD key) const
{
    // Article numbers and handles are close together; spread them.
    uint32_t h = static_cast<uint32_t>(key) * 2654435761u;
    return (h ^ (h >> 16)) % m_buckets.size();
}

CMapDWordToPtr::Assoc* CMapDWordToPtr::Find(DWORD key) const
{
    for (Assoc* a = m_buckets[Bucket(key)]; a; a = a->next)
        if (a->key == key)
            return a;
    return nullptr;
}

// rValue is left alone when the key is missing; a stored NULL still returns TRUE.
BOOL CMapDWordToPtr::Lookup(DWORD key, void*& rValue) const
{
    Assoc* a = Find(key);
    if (!a)
        return FALSE;
    rValue = a->value;
    return TRUE;
}

void*& CMapDWordToPtr::operator[](DWORD key)
{
    if (Assoc* a = Find(key))
        return a->value;
    // Grows before linking, at two keys per bucket on average: with 17 buckets, adding the 35th
    // key first makes 35. Nodes keep their addresses, so references returned earlier stay good.
    if (static_cast<size_t>(m_nCount) >= m_buckets.size() * 2)
        Rehash(m_buckets.size() * 2 + 1);
    Assoc* a = new Assoc{nullptr, key, nullptr};
    size_t b = Bucket(key);
    a->next = m_buckets[b];
    m_buckets[b] = a;
    m_nCount++;
    return a->value;
}

BOOL CMapDWordToPtr::RemoveKey(DWORD key)
{
    // link is the address of the pointer leading to the node, so a chain's head and its inner
    // nodes are unlinked alike.
    for (Assoc** link = &m_buckets[Bucket(key)]; *link; link = &(*link)->next) {
        if ((*link)->key == key) {
            Assoc* gone = *link;
            *link = gone->next;
            delete gone;
            m_nCount--;
            return TRUE;
        }
    }
    return FALSE;
}

void CMapDWordToPtr::RemoveAll()
{
    for (Assoc*& head : m_buckets) {
        while (head) {
            Assoc* next = head->next;
            delete head;
            head = next;
        }
    }
    m_nCount = 0;
}

void CMapDWordToPtr::Rehash(size_t buckets)
{
    std::vector<Assoc*> fresh(buckets, nullptr);
    // Swapped first, because Bucket takes the size from m_buckets.
    m_buckets.swap(fresh);
    for (Assoc* head : fresh) {
        while (head) {
            Assoc* next = head->next;
            size_t b = Bucket(head->key);
            head->next = m_buckets[b];
            m_buckets[b] = head;
            head = next;
        }
    }
}

void CMapDWordToPtr::InitHashTable(UINT hashSize)
{
    // Assigning over linked nodes would lose them, and with 0 buckets Bucket would divide by zero.
    if (m_nCount != 0 || hashSize == 0) {
        ASSERT(m_nCount == 0 && hashSize != 0);
        return;
    }
    m_buckets.assign(hashSize, nullptr);
}

POSITION CMapDWordToPtr::GetStartPosition() const
{
    for (Assoc* head : m_buckets)
        if (head)
            return reinterpret_cast<POSITION>(head);
    return nullptr;
}

void CMapDWordToPtr::GetNextAssoc(POSITION& rNextPosition, DWORD& rKey, void*& rValue) const
{
    Assoc* a = reinterpret_cast<Assoc*>(rNextPosition);
    if (!a) {
        ASSERT(a);
        return;
    }
    rKey = a->key;
    rValue = a->value;
    // The next position is found now, so the caller may remove the key it was given.
    Assoc* next = a->next;
    // At the end of a chain, look for the next bucket in use; NULL ends the walk.
    for (size_t b = Bucket(a->key) + 1; !next && b < m_buckets.size(); b++)
        next = m_buckets[b];
    rNextPosition = reinterpret_cast<POSITION>(next);
}
