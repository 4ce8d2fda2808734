// Which addresses go around the proxy: the No_Proxy list of host suffixes and ports.
#ifndef HTPROXY_H
#define HTPROXY_H

// By the No_Proxy setting of the preferences.
int HTProxy_isExempt(const char* address);
// By the given list: entries separated by blanks, controls or commas, each a host
// suffix (compared with case) with an optional ":port".
int HTProxy_isExemptBy(const char* noProxy, const char* address);

#endif
