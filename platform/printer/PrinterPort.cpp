// Printer ports as files: the device of each port, or the file a test names for it.
#include "PrinterPort.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {
bool SameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (toupper(static_cast<unsigned char>(*a)) != toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// -1 when the name is none of the port names.
int KnownPort(const char* name) {
    if (name == nullptr)
        return -1;
    if (SameName(name, "PRN") || SameName(name, "LPT1"))
        return 0;
    if (SameName(name, "LPT2"))
        return 1;
    if (SameName(name, "LPT3"))
        return 2;
    if (SameName(name, "LPT4"))
        return 3;
    return -1;
}

// The file a test named for the port, else the port's device; a device that is not
// there is not made.
FILE* OpenPort(int port, const char* mode) {
    static const char* const variables[4] = {"TARNWELL_PRINTER_LPT1", "TARNWELL_PRINTER_LPT2",
                                             "TARNWELL_PRINTER_LPT3", "TARNWELL_PRINTER_LPT4"};
    const char* path = getenv(variables[port & 3]);
    if (path != nullptr && *path != '\0')
        return fopen(path, mode);
    char device[16];
#ifdef _WIN32
    snprintf(device, sizeof device, "LPT%d", (port & 3) + 1);
#else
    snprintf(device, sizeof device, "/dev/lp%d", port & 3);
    if (access(device, W_OK) != 0)
        return nullptr;
#endif
    return fopen(device, mode);
}
}  // namespace

int PrinterPortNumber(const char* portName) {
    int port = KnownPort(portName);
    return port < 0 ? 0 : port;
}

int PrinterStatus(int port) {
    if (port < 0 || port > 3)
        return PRINTER_ERROR_STATUS;
    // Append, so that asking never truncates what was printed.
    FILE* device = OpenPort(port, "ab");
    if (device == nullptr)
        return PRINTER_ERROR_STATUS;
    fclose(device);
    return PRINTER_READY_STATUS;
}

int PrinterReady(const char* portName) {
    return PrinterStatus(PrinterPortNumber(portName)) == PRINTER_READY_STATUS ? 1 : 0;
}

FILE* PrinterOpen(const char* portName, const char* mode) {
    if (portName == nullptr || *portName == '\0')
        return nullptr;
    int port = KnownPort(portName);
    if (port < 0)
        return fopen(portName, mode);
    return OpenPort(port, mode);
}
