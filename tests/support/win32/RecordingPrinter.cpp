// The recording printer.
#include "RecordingPrinter.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Plays a printer by giving out memory DCs and keeping a Surface for each in dcs_; a seam call on
// a DC not in that map goes on to the system's calls. The job calls from StartDoc to EndDoc pass
// through Log, which records them and decides on a scripted failure. StartDoc empties the record,
// StartPage whitens the sheet and opens a page, textOut notes texts while that page is open, and
// EndPage saves the image and then asks the abort procedure.
const char RecordingPrinter::kDevice[] = "Recording Printer";

namespace {
const char kDriver[] = "recording";
const char kPort[] = "REC:";
}  // namespace

RecordingPrinter::RecordingPrinter(int horzRes, int vertRes, int logPixels)
    : horz_(horzRes), vert_(vertRes), dpi_(logPixels), previous_(PrinterDC_Set(this))
{
}

RecordingPrinter::~RecordingPrinter()
{
    PrinterDC_Set(previous_);
    while (!dcs_.empty())
        deleteDC(dcs_.begin()->first);
}

HDC RecordingPrinter::CreateDC()
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc)
        dcs_[dc] = Surface();
    return dc;
}

BOOL RecordingPrinter::AnswerPrintDialog(PRINTDLGA* pd)
{
    // Blocks the caller brought along are kept; those made here pass to the caller with the
    // record.
    if (!pd->hDevNames) {
        const size_t header = sizeof(DEVNAMES);
        const size_t size = header + sizeof kDriver + sizeof kDevice + sizeof kPort;
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        auto* names = static_cast<DEVNAMES*>(::GlobalLock(block));
        char* base = reinterpret_cast<char*>(names);
        // Offsets count from the start of the block and each string's size includes its NUL: the
        // header takes 8 bytes, so the driver is at 8, the device at 18 and the port at 36, and
        // the block needs 41 bytes.
        names->wDriverOffset = static_cast<WORD>(header);
        names->wDeviceOffset = static_cast<WORD>(header + sizeof kDriver);
        names->wOutputOffset = static_cast<WORD>(header + sizeof kDriver + sizeof kDevice);
        names->wDefault = DN_DEFAULTPRN;
        std::memcpy(base + names->wDriverOffset, kDriver, sizeof kDriver);
        std::memcpy(base + names->wDeviceOffset, kDevice, sizeof kDevice);
        std::memcpy(base + names->wOutputOffset, kPort, sizeof kPort);
        ::GlobalUnlock(block);
        pd->hDevNames = block;
    }
    if (!pd->hDevMode) {
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
        auto* mode = static_cast<DEVMODEA*>(::GlobalLock(block));
        lstrcpynA(reinterpret_cast<char*>(mode->dmDeviceName), kDevice, sizeof mode->dmDeviceName);
        mode->dmSize = sizeof(DEVMODEA);
        ::GlobalUnlock(block);
        pd->hDevMode = block;
    }
    if ((pd->Flags & PD_RETURNDC) && !(pd->Flags & PD_RETURNDEFAULT))
        pd->hDC = CreateDC();
    return TRUE;
}

bool RecordingPrinter::Log(const std::string& name, const std::string& detail)
{
    bool fails = false;
    auto it = failing_.find(name);
    // Fail("StartPage", 2) leaves 2 here: the first call counts it down to 1 and passes, the
    // second reaches 0, fails and drops the entry, so the third passes again.
    if (it != failing_.end() && --it->second == 0) {
        failing_.erase(it);
        fails = true;
    }
    std::string entry = detail.empty() ? name : name + " " + detail;
    if (fails)
        entry += " failed";
    calls.push_back(entry);
    if (onCall)
        onCall(entry);
    return !fails;
}

HDC RecordingPrinter::create(const char* driver, const char* device, const char* port, const DEVMODEA* mode)
{
    if (device && std::strcmp(device, kDevice) == 0)
        return CreateDC();
    return PrinterDC_System().create(driver, device, port, mode);
}

int RecordingPrinter::caps(HDC dc, int index)
{
    if (!Owns(dc))
        return PrinterDC_System().caps(dc, index);
    switch (index) {
    case HORZRES:
    case PHYSICALWIDTH: return horz_;
    case VERTRES:
    case PHYSICALHEIGHT: return vert_;
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi_;
    // Millimetres, at 25.4 to the inch, in whole numbers: 2400 pixels at 300 dpi give 609600 /
    // 3000 = 203.
    case HORZSIZE: return horz_ * 254 / (dpi_ * 10);
    case VERTSIZE: return vert_ * 254 / (dpi_ * 10);
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case TECHNOLOGY: return DT_RASPRINTER;
    default: return ::GetDeviceCaps(dc, index);
    }
}

int RecordingPrinter::setAbortProc(HDC dc, ABORTPROC proc)
{
    if (!Owns(dc))
        return PrinterDC_System().setAbortProc(dc, proc);
    dcs_[dc].abort = proc;
    // The result is dropped, so a scripted failure of this name marks the log entry but the caller
    // still gets 1.
    Log("SetAbortProc");
    return 1;
}

int RecordingPrinter::startDoc(HDC dc, const DOCINFOA* info)
{
    if (!Owns(dc))
        return PrinterDC_System().startDoc(dc, info);
    calls.clear();
    pages.clear();
    // The abort procedure was set before the job began; it belongs to this job's log.
    if (dcs_[dc].abort)
        calls.push_back("SetAbortProc");
    return Log("StartDoc", info && info->lpszDocName ? info->lpszDocName : "") ? 1 : SP_ERROR;
}

int RecordingPrinter::startPage(HDC dc)
{
    if (!Owns(dc))
        return PrinterDC_System().startPage(dc);
    if (!Log("StartPage"))
        return SP_ERROR;
    Surface& s = dcs_[dc];
    if (!s.bitmap) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = horz_;
        // A negative height makes the rows run top-down, the order in which SavePage reads them.
        bi.bmiHeader.biHeight = -vert_;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        bi.bmiHeader.biCompression = BI_RGB;
        s.bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &s.bits, nullptr, 0);
        if (!s.bitmap)
            return SP_ERROR;
        s.previous = ::SelectObject(dc, s.bitmap);
    }
    // A fresh white sheet, whatever mapping the DC has.
    ::GdiFlush();
    // Rows are padded to 4 bytes: 10 pixels are 30 bytes of colour and take 32.
    std::memset(s.bits, 0xFF, static_cast<size_t>(((horz_ * 3 + 3) / 4) * 4) * vert_);
    s.inPage = true;
    pages.push_back(Page());
    return 1;
}

int RecordingPrinter::endPage(HDC dc)
{
    if (!Owns(dc))
        return PrinterDC_System().endPage(dc);
    Surface& s = dcs_[dc];
    if (!Log("EndPage"))
        return SP_ERROR;
    s.inPage = false;
    ::GdiFlush();
    if (!imageFolder.empty() && !pages.empty())
        SavePage(s, static_cast<int>(pages.size()));
    // Asked after the image is saved, so a page at which the procedure cancels is still recorded
    // in full.
    if (s.abort && !s.abort(dc, 0))
        return SP_APPABORT;
    return 1;
}

int RecordingPrinter::endDoc(HDC dc)
{
    if (!Owns(dc))
        return PrinterDC_System().endDoc(dc);
    return Log("EndDoc") ? 1 : SP_ERROR;
}

int RecordingPrinter::abortDoc(HDC dc)
{
    if (!Owns(dc))
        return PrinterDC_System().abortDoc(dc);
    Log("AbortDoc");
    return 1;
}

BOOL RecordingPrinter::deleteDC(HDC dc)
{
    auto it = dcs_.find(dc);
    if (it == dcs_.end())
        return PrinterDC_System().deleteDC(dc);
    // GDI does not delete a bitmap that is selected into a DC, so the old one goes back in first.
    if (it->second.bitmap) {
        ::SelectObject(dc, it->second.previous);
        ::DeleteObject(it->second.bitmap);
    }
    dcs_.erase(it);
    // Added directly, not through Log: onCall does not run for it and it cannot be scripted to
    // fail.
    calls.push_back("DeleteDC");
    return ::DeleteDC(dc);
}

BOOL RecordingPrinter::textOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                               const INT* dx)
{
    // Owns must come first: dcs_[dc] would add an entry for a foreign DC.
    if (Owns(dc) && !pages.empty() && dcs_[dc].inPage) {
        Text t;
        t.at = {x, y};
        t.device = t.at;
        ::LPtoDP(dc, &t.device, 1);
        t.text.assign(text ? text : "", text ? count : 0);
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(dc, &tm);
        // A height is a distance, so two points are converted and subtracted, which cancels the
        // origin: with 2 pixels to a unit and the origin at 50, a height of 20 maps to 50 and 90,
        // giving 40.
        POINT size[2] = {{0, 0}, {0, tm.tmHeight}};
        ::LPtoDP(dc, size, 2);
        t.height = size[1].y - size[0].y;
        pages.back().texts.push_back(t);
    }
    return PrinterDC_System().textOut(dc, x, y, options, rect, text, count, dx);
}

void RecordingPrinter::SavePage(const Surface& s, int number)
{
    // One bit a pixel: what is not white is ink.
    const int stride = ((horz_ + 31) / 32) * 4;
    const int srcStride = ((horz_ * 3 + 3) / 4) * 4;
    std::vector<unsigned char> rows(static_cast<size_t>(stride) * vert_, 0);
    const auto* src = static_cast<const unsigned char*>(s.bits);
    for (int y = 0; y < vert_; y++) {
        const unsigned char* in = src + static_cast<size_t>(y) * srcStride;
        unsigned char* out = rows.data() + static_cast<size_t>(vert_ - 1 - y) * stride;   // bottom-up
        for (int x = 0; x < horz_; x++) {
            // All three channels must be above 0xC0: a light grey of 0xD0 counts as paper, 0xC0
            // itself as ink.
            bool white = in[3 * x] > 0xC0 && in[3 * x + 1] > 0xC0 && in[3 * x + 2] > 0xC0;
            // Bits start at 0, the black palette entry; the leftmost pixel is the highest bit, so
            // x = 10 sets 0x20 in byte 1.
            if (white)
                out[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    const RGBQUAD palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    info.biSize = sizeof info;
    info.biWidth = horz_;
    info.biHeight = vert_;
    info.biPlanes = 1;
    info.biBitCount = 1;
    info.biCompression = BI_RGB;
    info.biXPelsPerMeter = info.biYPelsPerMeter = static_cast<LONG>(dpi_ * 10000L / 254);
    info.biClrUsed = 2;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info + sizeof palette;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + rows.size());
    std::string path = imageFolder + "\\page" + std::to_string(number) + ".bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::fwrite(palette, sizeof palette, 1, f);
    std::fwrite(rows.data(), 1, rows.size(), f);
    std::fclose(f);
    // Set last, so image stays empty when the file could not be opened.
    pages.back().image = path;
}
