// The support report's texts and file.
#include "SupportReport.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// The raster capability bits, as the Windows API numbers them.
struct CapabilityWord {
    int32_t bit;
    const char* word;
};
const CapabilityWord kCapabilities[] = {
    {0x0001, " BITBLT"},    {0x0080, " DI_BITMAP"},   {0x0100, " PALETTE"},
    {0x0800, " STRETCHBLT"}, {0x2000, " STRETCHDIB"}, {0x0008, " BITMAP64"},
};

// Formats into a fixed buffer and returns a copy, so the result outlives the buffer. A text longer
// than 511 characters is cut there.
std::string format(const char* f, ...) {
    char text[SUPPORT_VALUE];
    va_list args;
    va_start(args, f);
    vsnprintf(text, sizeof text, f, args);
    va_end(args);
    return text;
}

// The words come in table order, not bit order, and bits outside the table add nothing: 0x0009
// gives " BITBLT BITMAP64". Each word brings its own leading space, so the result can directly
// follow a closing bracket.
std::string capability_words(int32_t caps) {
    std::string s;
    for (const CapabilityWord& c : kCapabilities)
        if (caps & c.bit) s += c.word;
    return s;
}

// Only a null pointer gets the replacement; an empty string stays empty. This keeps null facts
// away from %s.
const char* text(const char* s, const char* otherwise = "") { return s ? s : otherwise; }

// Cuts to size - 1 characters and always terminates. The size must be at least 1, since size - 1
// is unsigned.
void put(char* out, size_t size, const std::string& s) {
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy(out, s.data(), n);
    out[n] = '\0';
}

}  // namespace

void SupportReport_Make(const SupportFacts* f, SupportReport* r) {
    std::string value[SUPPORT_ROWS];
    const char* labels[SUPPORT_ROWS] = {"", "Operating System:", "Video Mode:", "Video Support:", "Printer Support:",
                                       "Network Support:"};
    // labels[0] points into this string, so it must live until the copying loop at the end.
    std::string version = format("%s Version:", text(f->productName));
    labels[0] = version.c_str();
    value[0] = format("%s (%s) (%s)", "1.0.2.8", "1.02", "Nov  3 1994");

    value[1] = "Windows ";
    if (!f->isWin32s) value[1] += "NT ";
    value[1] += format("%d.%d", f->windowsMajor, f->windowsMinor);
    if (f->isWin32s && f->windowsMajor == 3)
        value[1] += format(" (Win32s version %.31s)", text(f->win32sVersion, "unknown"));

    // The larger of the two counts is taken as the depth: 1 bit per pixel on 4 planes gives 4 bits
    // and 16 colors. A depth outside 0 to 63 cannot be shifted and reports 0 colors.
    int bits = f->bitsPixel > f->planes ? f->bitsPixel : f->planes;
    // In 64 bits: 32 bits per pixel is Wine's usual depth.
    unsigned long long colors = bits >= 0 && bits < 64 ? 1ull << bits : 0;
    value[2] = format("%d x %d at %d bits (%llu colors)", f->horzRes, f->vertRes, bits, colors);

    if (f->isWin32s) value[3] = std::string(text(f->displayDriver, "unknown")) + "\r\n";
    // Appended, because on Win32s the row already starts with the display driver's line; otherwise
    // it is still empty.
    value[3] += format("[ver 0x%08x][text 0x%08x][line 0x%08x]\r\n[cap 0x%08x]", f->screen.driverVersion,
                       f->screen.textCaps, f->screen.lineCaps, f->screen.rasterCaps);
    value[3] += capability_words(f->screen.rasterCaps);

    if (f->hasPrinter) {
        value[4] = format("[%s,%s,%s]\r\n", text(f->printerDriver), text(f->printerDevice), text(f->printerPort));
        value[4] += format("[ver 0x%08x][tech %d][text 0x%08x]\r\n[cap 0x%08x]", f->printer.driverVersion,
                           f->printer.technology, f->printer.textCaps, f->printer.rasterCaps);
        value[4] += capability_words(f->printer.rasterCaps);
    } else {
        value[4] = format("[No Printer Currently Setup in %s]", text(f->productName));
    }

    if (f->winsockInUse)
        value[5] = format("[ver %d.%d][desc %s][status %s][iMaxSockets %d][iMaxUdpDg %d]", f->winsockMajor,
                          f->winsockMinor, text(f->winsockDescription), text(f->winsockStatus), f->maxSockets,
                          f->maxUdpDg);
    else
        value[5] = f->networkEnabled ? "No appropriate network support is available" : "Network access disabled";

    // Only here is the caller's report filled, with labels cut to 63 characters and values to 511.
    for (int i = 0; i < SUPPORT_ROWS; i++) {
        put(r->label[i], SUPPORT_LABEL, labels[i]);
        put(r->value[i], SUPPORT_VALUE, value[i]);
    }
}

int SupportReport_Write(const SupportReport* r, const char* fullProductName, const char* path) {
    FILE* file = path ? fopen(path, "wt") : nullptr;
    if (!file) return -1;
    fprintf(file, "%s\n", text(fullProductName));
    fprintf(file, "%s %s\n\n", "Version 1.02", "");
    fprintf(file, "Technical Support Configuration Information\n");
    fprintf(file, "%s\n\n", std::string(79, '=').c_str());
    for (int i = 0; i < SUPPORT_ROWS; i++) fprintf(file, "%s\n%s\n\n", r->label[i], r->value[i]);
    // Buffered text may reach the disk only at the close, so a failure here also counts as -1.
    return fclose(file) == 0 ? 0 : -1;
}
