// The technical support report: six labelled texts made from the facts of the system
// (versions, the screen's and the printer's capabilities, WinSock), and the file the
// report's Save writes.
#ifndef SUPPORTREPORT_H
#define SUPPORTREPORT_H

#include <stdint.h>

enum { SUPPORT_ROWS = 6, SUPPORT_LABEL = 64, SUPPORT_VALUE = 512 };

typedef struct DeviceFacts {
    int32_t driverVersion, technology, textCaps, lineCaps, rasterCaps;
} DeviceFacts;

typedef struct SupportFacts {
    const char* productName;
    int isWin32s;
    int windowsMajor, windowsMinor;
    const char* win32sVersion;      // WIN32S.INI's, on Win32s
    int32_t horzRes, vertRes, bitsPixel, planes;
    DeviceFacts screen;
    const char* displayDriver;      // SYSTEM.INI's, on Win32s
    int hasPrinter;                 // a set-up with a DC made from it
    const char* printerDriver;
    const char* printerDevice;
    const char* printerPort;
    DeviceFacts printer;
    int winsockInUse;
    int winsockMajor, winsockMinor;
    const char* winsockDescription;
    const char* winsockStatus;
    int32_t maxSockets, maxUdpDg;
    int networkEnabled;             // 0 after "-local"
} SupportFacts;

typedef struct SupportReport {
    char label[SUPPORT_ROWS][SUPPORT_LABEL];
    char value[SUPPORT_ROWS][SUPPORT_VALUE];
} SupportReport;

void SupportReport_Make(const SupportFacts* facts, SupportReport* report);
// The report's file, in text mode; 0, or -1 when it cannot be opened.
int SupportReport_Write(const SupportReport* report, const char* fullProductName, const char* path);

#endif
