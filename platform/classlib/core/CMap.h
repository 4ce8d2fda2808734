// CMapDWordToPtr: a hashed map from 32-bit keys to pointers, walked by POSITION. A walk
// may remove the key it has just been given.
#pragma once
#include <vector>

#include "CObject.h"

class CMapDWordToPtr : public CObject {
    DECLARE_DYNAMIC(CMapDWordToPtr)
public:
    explicit CMapDWordToPtr(int nBlockSize = 10);
    ~CMapDWordToPtr() override;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(DWORD key, void*& rValue) const;
    void*& operator[](DWORD key);   // adds the key with a NULL value when it is missing
    void SetAt(DWORD key, void* newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(DWORD key);
    void RemoveAll();

    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, DWORD& rKey, void*& rValue) const;

    UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }
    void InitHashTable(UINT hashSize);   // only while the map is empty

private:
    struct Assoc {
        Assoc* next;
        DWORD key;
        void* value;
    };
    std::vector<Assoc*> m_buckets;
    int m_nCount;

    size_t Bucket(DWORD key) const;
    Assoc* Find(DWORD key) const;
    void Rehash(size_t buckets);

    CMapDWordToPtr(const CMapDWordToPtr&) = delete;
    CMapDWordToPtr& operator=(const CMapDWordToPtr&) = delete;
};
