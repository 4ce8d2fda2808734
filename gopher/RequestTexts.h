// The texts a prepared request is made of: the CSO query, the index-search selector, the
// connection information box of telnet items, and the bytes sent for a selector.
#pragma once
#include "GopherServices.h"
#include "platform/classlib/core/ClassCore.h"

class CGopherItem;

// "query " and each non-empty field as keyword="text" and a blank, in the order name,
// address, email, phone; then "\nquit\n".
CString CsoQueryText(const GopherCsoFields& fields);

// The selector up to its first TAB (a history item already carries old words), a TAB
// and the words.
CString SearchSelector(const CString& selector, const CString& words);

// Caption and text of the box shown for a telnet (8) or TN3270 (T) item.
CString ConnectionInfoCaption(char type);
CString ConnectionInfoText(const CGopherItem& item);

// What goes on the wire for a selector: the selector and CR LF.
CString GopherRequestBytes(const CString& selector);
