// CHostEntry: a copy of one hostent (name, aliases, raw addresses), taken at once from
// what WinSock returned, before another call can overwrite WinSock's own copy.
#pragma once
#include "WinSockCalls.h"

#include "platform/classlib/core/ClassCore.h"

class CHostEntry : public CObject {
    DECLARE_DYNAMIC(CHostEntry)
public:
    CHostEntry() { Clear(); }
    CHostEntry(const CHostEntry& other) : CObject() { *this = other; }
    CHostEntry& operator=(const CHostEntry& other);

    // Addresses are copied only for a length above 0; both lists end with a null.
    void SetFromHostent(const char* name, char** aliases, int addressType, int addressLength,
                        char** addresses);
    // A new copy of the name (delete[] it), the type and the length; no lists.
    void ToHostent(hostent& target) const;
    BOOL GetHostName();
    BOOL GetHostByName(const char* name);
    BOOL GetHostByAddr(const char* address, int length, int type);
    void Clear();

    // Addresses as 32-bit values in network order; 0 when there are none.
    u_long GetAddress() const { return GetAddress(0); }
    u_long GetAddress(int index) const;   // the index is held within the list
    int GetAddressCount() const { return m_addresses.GetSize(); }

    CString m_strName;
    CStringArray m_aliases;
    CStringArray m_addresses;   // each exactly address-length raw bytes
    int m_nAddressType;
    int m_nAddressLength;
};
