// Request texts.
#include "RequestTexts.h"

#include "GopherItem.h"
#include "GopherStrings.h"

// Joins item and dialog texts into the strings that a request sends or its information box shows.
// The functions keep no state and leave their arguments unchanged.
CString CsoQueryText(const GopherCsoFields& fields)
{
    const struct {
        const char* keyword;
        // A reference, so the table must not outlive fields; it is used only within this call.
        const CString& text;
    } kFields[] = {
        {"name=", fields.name},
        {"address=", fields.address},
        {"email=", fields.email},
        {"phone=", fields.phone},
    };
    // With only name Ann and phone 12 the result is: query name="Ann" phone="12" \nquit\n
    CString query = "query ";
    for (const auto& f : kFields)
        if (!f.text.IsEmpty())
            query += CString(f.keyword) + "\"" + f.text + "\" ";
    query += "\nquit\n";
    return query;
}

CString SearchSelector(const CString& selector, const CString& words)
{
    // Old words are replaced, not added to: "find\told" with the words "new" gives "find\tnew".
    int tab = selector.Find('\t');
    return (tab < 0 ? selector : selector.Left(tab)) + "\t" + words;
}

CString ConnectionInfoCaption(char type)
{
    return GopherString(type == 'T' ? IDS_GOPHER_TN3270_INFO : IDS_GOPHER_TELNET_INFO);
}

CString ConnectionInfoText(const CGopherItem& item)
{
    CString port;
    port.Format("%u", static_cast<unsigned>(item.GetPort()));
    return CString(GopherString(IDS_GOPHER_HOST)) + ":\t\t" + item.GetHost() + "\r\n" + GopherString(IDS_GOPHER_PORT) +
           ":\t\t" + port + "\r\n" + GopherString(IDS_GOPHER_DESCRIPTION) + ":\t" + item.GetSelector();
}

CString GopherRequestBytes(const CString& selector) { return selector + "\r\n"; }
