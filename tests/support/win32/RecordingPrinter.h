// A printer for tests: behind the printer seam while it lives, it makes device contexts
// with the resolution a test chooses, keeps the calls of each job and the texts drawn on
// each page, draws every page into a DIB section (saved as a 1-bit BMP when a folder is
// given), and calls the abort procedure at EndPage as GDI does. DCs it did not make go
// to the system's printer calls.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/printerdc/win32/PrinterDC.h"

class RecordingPrinter : public PrinterDevice {
public:
    static const char kDevice[];   // "Recording Printer", the device name CreateDC knows

    RecordingPrinter(int horzRes, int vertRes, int logPixels);
    ~RecordingPrinter() override;   // the seam goes back to what it was; its DCs go

    // A DC of this printer, as CreateDC or PrintDlg gives one.
    HDC CreateDC();
    // Answers a PrintDlg record as the common dialog would for this printer: its DEVMODE
    // and DEVNAMES blocks and, with PD_RETURNDC, a DC. TRUE (OK).
    BOOL AnswerPrintDialog(PRINTDLGA* pd);

    struct Text {
        POINT at;       // as drawn, in logical units
        POINT device;   // in the page's pixels
        std::string text;
        int height;     // the font's tmHeight, in the page's pixels
    };
    struct Page {
        std::vector<Text> texts;
        std::string image;   // the saved BMP, or empty
    };

    // The calls of the last job in order: "SetAbortProc", "StartDoc NAME", "StartPage",
    // "EndPage", "EndDoc", "AbortDoc", "DeleteDC" (a failed call gets " failed").
    std::vector<std::string> calls;
    std::vector<Page> pages;   // of the last job, in order
    std::string imageFolder;   // where page N goes as pageN.bmp; empty: no images
    // Runs after each call has been logged (with its name as logged).
    std::function<void(const std::string& call)> onCall;
    // The n-th next call of that name ("StartDoc", "StartPage", "EndPage", "EndDoc") fails.
    void Fail(const std::string& call, int nth = 1) { failing_[call] = nth; }
    int LiveDCs() const { return static_cast<int>(dcs_.size()); }

    // The seam.
    HDC create(const char* driver, const char* device, const char* port, const DEVMODEA* mode) override;
    int caps(HDC dc, int index) override;
    int setAbortProc(HDC dc, ABORTPROC proc) override;
    int startDoc(HDC dc, const DOCINFOA* info) override;
    int startPage(HDC dc) override;
    int endPage(HDC dc) override;
    int endDoc(HDC dc) override;
    int abortDoc(HDC dc) override;
    BOOL deleteDC(HDC dc) override;
    BOOL textOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* dx) override;

private:
    struct Surface {
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        void* bits = nullptr;
        ABORTPROC abort = nullptr;
        bool inPage = false;
    };
    int horz_, vert_, dpi_;
    PrinterDevice* previous_;
    std::map<HDC, Surface> dcs_;
    std::map<std::string, int> failing_;

    bool Owns(HDC dc) const { return dcs_.count(dc) != 0; }
    // Logs the call; false when it is the one to fail.
    bool Log(const std::string& name, const std::string& detail = "");
    void SavePage(const Surface& s, int number);
};
