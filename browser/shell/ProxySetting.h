// The proxy setting ("http://host:port/") as the Preferences dialog shows and stores it.
#ifndef PROXYSETTING_H
#define PROXYSETTING_H

#include <stddef.h>

enum { PROXY_HOST_FIELD = 256, PROXY_PORT_FIELD = 9 };   // the fields' limits, with the NUL

// The host and port fields for a setting; without "/" both are empty.
void Proxy_Split(const char* setting, char host[PROXY_HOST_FIELD], char port[PROXY_PORT_FIELD]);
// The setting for the two fields' texts: empty for an empty host; a port not above 0
// gives 80.
void Proxy_Compose(const char* host, const char* port, char* setting, size_t size);

#endif
