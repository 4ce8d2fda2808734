// The calls a Windows program makes on a printer's device context, through one
// replaceable device, so that a test can print to a recording printer instead of the
// system's. Everything else drawn on the DC is plain GDI.
#pragma once
#include <windows.h>

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // CreateDC for a printer: null when there is no such printer.
    virtual HDC create(const char* driver, const char* device, const char* port, const DEVMODEA* mode) = 0;
    virtual int caps(HDC dc, int index) = 0;                          // GetDeviceCaps
    virtual int setAbortProc(HDC dc, ABORTPROC proc) = 0;             // SetAbortProc: > 0 on success
    virtual int startDoc(HDC dc, const DOCINFOA* info) = 0;           // the job's id, <= 0 on failure
    virtual int startPage(HDC dc) = 0;                                // <= 0 on failure
    // <= 0 on failure; the abort procedure runs here, and its FALSE ends the job.
    virtual int endPage(HDC dc) = 0;
    virtual int endDoc(HDC dc) = 0;                                   // <= 0 on failure
    virtual int abortDoc(HDC dc) = 0;                                 // <= 0 on failure
    virtual BOOL deleteDC(HDC dc) = 0;
    // ExtTextOut: text drawn on a DC that prints (and on any other, which passes through).
    virtual BOOL textOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                         const INT* dx) = 0;
};

// The system's calls.
PrinterDevice& PrinterDC_System();
// The device in use: the system's unless one was set.
PrinterDevice& PrinterDC_Current();
// Puts a device in place (null: the system's again); returns the one it replaces.
PrinterDevice* PrinterDC_Set(PrinterDevice* device);

// The calls, through the device in use.
inline HDC PrinterDC_Create(const char* driver, const char* device, const char* port, const DEVMODEA* mode)
{
    return PrinterDC_Current().create(driver, device, port, mode);
}
inline int PrinterDC_GetCaps(HDC dc, int index) { return PrinterDC_Current().caps(dc, index); }
inline int PrinterDC_SetAbortProc(HDC dc, ABORTPROC proc) { return PrinterDC_Current().setAbortProc(dc, proc); }
inline int PrinterDC_StartDoc(HDC dc, const DOCINFOA* info) { return PrinterDC_Current().startDoc(dc, info); }
inline int PrinterDC_StartPage(HDC dc) { return PrinterDC_Current().startPage(dc); }
inline int PrinterDC_EndPage(HDC dc) { return PrinterDC_Current().endPage(dc); }
inline int PrinterDC_EndDoc(HDC dc) { return PrinterDC_Current().endDoc(dc); }
inline int PrinterDC_AbortDoc(HDC dc) { return PrinterDC_Current().abortDoc(dc); }
inline BOOL PrinterDC_Delete(HDC dc) { return PrinterDC_Current().deleteDC(dc); }
inline BOOL PrinterDC_TextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                              const INT* dx)
{
    return PrinterDC_Current().textOut(dc, x, y, options, rect, text, count, dx);
}
