// Puts the FTP, gopher and news load functions into their scheme handlers.
#ifndef HTACCESSINSTALL_H
#define HTACCESSINSTALL_H

// Installs "HTLoadFTP", "HTLoadGopher" and "HTLoadNews"; the program calls it once at
// start, beside the other modules' installs.
void HTAccess_installLoads(void);

#endif
