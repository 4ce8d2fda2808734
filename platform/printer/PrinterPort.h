// The printer ports in place of the BIOS printer service: PRN and LPT1-LPT4 are ports
// 0-3, each a device (or, for tests, the file that TARNWELL_PRINTER_LPTn names); a port
// is ready when its device can be opened for writing.
#pragma once
#include <stdio.h>

enum { PRINTER_READY_STATUS = 0x90, PRINTER_ERROR_STATUS = 0x08 };

// 0 for "PRN" and "LPT1", 1-3 for "LPT2"-"LPT4" (any case); any other name gives 0.
int PrinterPortNumber(const char* portName);
// The status byte of port 0-3: 0x90 (not busy, selected) when it can be written.
int PrinterStatus(int port);
// 1 when the status of the name's port is exactly 0x90.
int PrinterReady(const char* portName);
// Opens a port name for output: PRN and LPT1-LPT4 open their port's device, any other
// name is opened as a file. Null when it cannot be opened.
FILE* PrinterOpen(const char* portName, const char* mode);
