// The system's printer calls and the device in use.
#include "PrinterDC.h"

namespace {

// Holds no state and passes arguments and results through untouched, so a single instance can
// serve every DC.
class SystemPrinter : public PrinterDevice {
public:
    HDC create(const char* driver, const char* device, const char* port, const DEVMODEA* mode) override
    {
        return ::CreateDCA(driver, device, port, mode);
    }
    int caps(HDC dc, int index) override { return ::GetDeviceCaps(dc, index); }
    int setAbortProc(HDC dc, ABORTPROC proc) override { return ::SetAbortProc(dc, proc); }
    int startDoc(HDC dc, const DOCINFOA* info) override { return ::StartDocA(dc, info); }
    int startPage(HDC dc) override { return ::StartPage(dc); }
    int endPage(HDC dc) override { return ::EndPage(dc); }
    int endDoc(HDC dc) override { return ::EndDoc(dc); }
    int abortDoc(HDC dc) override { return ::AbortDoc(dc); }
    BOOL deleteDC(HDC dc) override { return ::DeleteDC(dc); }
    BOOL textOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* dx) override
    {
        return ::ExtTextOutA(dc, x, y, options, rect, text, count, dx);
    }
};

// Hands out the pointer by reference, so PrinterDC_Set writes the same variable that
// PrinterDC_Current reads; null stands for the system's device.
PrinterDevice*& Installed()
{
    static PrinterDevice* device = nullptr;
    return device;
}

}  // namespace

PrinterDevice& PrinterDC_System()
{
    static SystemPrinter system;
    return system;
}

// Looked up afresh on each call, so a device swapped in mid-job receives calls for a DC that
// another device created.
PrinterDevice& PrinterDC_Current() { return Installed() ? *Installed() : PrinterDC_System(); }

PrinterDevice* PrinterDC_Set(PrinterDevice* device)
{
    // Null when nothing was set before; passing the result back to PrinterDC_Set restores that
    // state. Only the pointer is kept, so the caller's device must outlive its use here.
    PrinterDevice* previous = Installed();
    Installed() = device;
    return previous;
}
