// CGopherItem: the one record of the gopher client (a menu entry, bookmark, history
// entry, home server or the request a window fetches), and the way from a chosen item
// to a prepared request.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// The Windows printing headers make SetPort a macro; the item's accessor keeps its name.
#ifdef SetPort
#undef SetPort
#endif

class CGopherItem : public CObject {
    DECLARE_DYNCREATE(CGopherItem)
public:
    CGopherItem() : m_type(0), m_port(0), m_activate(0) {}
    CGopherItem(const CGopherItem& other);
    CGopherItem& operator=(const CGopherItem& other);

    char GetType() const { return m_type; }
    void SetType(char type) { m_type = type; }
    const CString& GetDisplay() const { return m_display; }
    void SetDisplay(const CString& text) { m_display = text; }
    const CString& GetSelector() const { return m_selector; }
    void SetSelector(const CString& text) { m_selector = text; }
    const CString& GetHost() const { return m_host; }
    void SetHost(const CString& text) { m_host = text; }
    unsigned short GetPort() const { return m_port; }
    void SetPort(unsigned short port) { m_port = port; }
    const CString& GetFileName() const { return m_fileName; }
    void SetFileName(const CString& text) { m_fileName = text; }
    WORD GetActivate() const { return m_activate; }
    void SetActivate(WORD activate) { m_activate = activate; }

    // Display text, selector, type, host and port equal, case counting.
    BOOL IsEqual(const CGopherItem& other) const;

    // Completes a copy for its type through the gopher services and hands it to their
    // OpenItem; FALSE when the user cancelled or no copy could be made. This item is
    // never changed.
    BOOL PrepareRequest() const;

private:
    char m_type;
    CString m_display;
    CString m_selector;
    CString m_host;
    unsigned short m_port;
    CString m_fileName;
    WORD m_activate;
};
