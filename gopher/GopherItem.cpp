// The item record: copies and equality.
#include "GopherItem.h"

// Copies item records field by field and compares them, with file name and Activate copied but not
// compared.
IMPLEMENT_DYNCREATE(CGopherItem, CObject)

CGopherItem::CGopherItem(const CGopherItem& other) : CObject() { *this = other; }

// The copy constructor relies on this too: a field added to the class but not here is lost in
// both.
CGopherItem& CGopherItem::operator=(const CGopherItem& other)
{
    m_type = other.m_type;
    m_display = other.m_display;
    m_selector = other.m_selector;
    m_host = other.m_host;
    m_port = other.m_port;
    m_fileName = other.m_fileName;
    m_activate = other.m_activate;
    return *this;
}

BOOL CGopherItem::IsEqual(const CGopherItem& other) const
{
    return m_display == other.m_display && m_selector == other.m_selector && m_type == other.m_type &&
           m_host == other.m_host && m_port == other.m_port;
}
