// Host lookups through the framework's call table (the blocking layer: messages flow
// while they wait, and WSACancelBlockingCall ends them).
#include "HostEntry.h"

#include <cstring>

// Copies the answers of WinSock's name calls into strings the object owns. The two host lookups
// put their input in one static buffer, call through WinSock() and pass a successful answer to
// SetFromHostent, which replaces the whole entry. GetHostName uses the same buffer to receive the
// local name and fills in the name alone. The buffer is common to all entries and serves one
// lookup at a time.
IMPLEMENT_DYNAMIC(CHostEntry, CObject)

namespace {
// The name or address handed to WinSock; valid during one lookup.
char g_lookupBuffer[1024];
}  // namespace

CHostEntry& CHostEntry::operator=(const CHostEntry& other)
{
    // Assigning an entry to itself has to stop here, since Clear would empty the source too.
    if (this == &other)
        return *this;
    Clear();
    m_strName = other.m_strName;
    m_nAddressType = other.m_nAddressType;
    m_nAddressLength = other.m_nAddressLength;
    for (int i = 0; i < other.m_aliases.GetSize(); i++)
        m_aliases.Add(other.m_aliases[i]);
    for (int i = 0; i < other.m_addresses.GetSize(); i++)
        m_addresses.Add(other.m_addresses[i]);
    return *this;
}

void CHostEntry::SetFromHostent(const char* name, char** aliases, int addressType, int addressLength,
                                char** addresses)
{
    Clear();
    m_strName = name;
    m_nAddressType = addressType;
    m_nAddressLength = addressLength;
    if (addressLength > 0 && addresses)
        for (char** a = addresses; *a; a++)
            m_addresses.Add(CString(*a, addressLength));
    if (aliases)
        for (char** a = aliases; *a; a++)
            m_aliases.Add(CString(*a));
}

void CHostEntry::ToHostent(hostent& target) const
{
    char* name = new char[static_cast<size_t>(m_strName.GetLength()) + 1];
    std::memcpy(name, static_cast<const char*>(m_strName), static_cast<size_t>(m_strName.GetLength()) + 1);
    target.h_name = name;
    target.h_addrtype = static_cast<short>(m_nAddressType);
    target.h_length = static_cast<short>(m_nAddressLength);
    target.h_aliases = nullptr;
    target.h_addr_list = nullptr;
}

BOOL CHostEntry::GetHostName()
{
    Clear();
    if (WinSock().gethostname(g_lookupBuffer, sizeof g_lookupBuffer) == SOCKET_ERROR)
        return FALSE;
    // A name that fills the buffer may come without a terminator, so the last byte is set to zero
    // before it is read as a string.
    g_lookupBuffer[sizeof g_lookupBuffer - 1] = '\0';
    m_strName = g_lookupBuffer;
    return TRUE;
}

BOOL CHostEntry::GetHostByName(const char* name)
{
    std::strncpy(g_lookupBuffer, name ? name : "", sizeof g_lookupBuffer - 1);
    g_lookupBuffer[sizeof g_lookupBuffer - 1] = '\0';
    // Clear follows the copy into the buffer because name may point into this entry's own
    // m_strName.
    Clear();
    hostent* h = WinSock().gethostbyname(g_lookupBuffer);
    if (!h)
        return FALSE;
    SetFromHostent(h->h_name, h->h_aliases, h->h_addrtype, h->h_length, h->h_addr_list);
    return TRUE;
}

BOOL CHostEntry::GetHostByAddr(const char* address, int length, int type)
{
    if (length <= 0 || !address)
        return FALSE;
    if (length > static_cast<int>(sizeof g_lookupBuffer))
        length = sizeof g_lookupBuffer;
    std::memcpy(g_lookupBuffer, address, static_cast<size_t>(length));
    hostent* h = WinSock().gethostbyaddr(g_lookupBuffer, length, type);
    // Unlike GetHostByName, a failed lookup here leaves the entry's former contents, as nothing
    // has been cleared yet.
    if (!h)
        return FALSE;
    SetFromHostent(h->h_name, h->h_aliases, h->h_addrtype, h->h_length, h->h_addr_list);
    return TRUE;
}

void CHostEntry::Clear()
{
    m_strName.Empty();
    m_aliases.RemoveAll();
    m_addresses.RemoveAll();
    m_nAddressType = 0;
    m_nAddressLength = 0;
}

u_long CHostEntry::GetAddress(int index) const
{
    int count = m_addresses.GetSize();
    if (count == 0)
        return 0;
    if (index < 0)
        index = 0;
    // With 2 addresses, index 5 gives the last one and index -3 the first.
    if (index >= count)
        index = count - 1;
    CString bytes = m_addresses[index];
    u_long value = 0;
    // At most four bytes are copied unswapped, which keeps network order; a shorter address leaves
    // the remaining bytes of value zero.
    std::memcpy(&value, static_cast<const char*>(bytes), bytes.GetLength() < 4 ? bytes.GetLength() : 4);
    return value;
}
