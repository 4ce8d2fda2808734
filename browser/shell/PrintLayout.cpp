// Printable area, pagination and header and footer placement.
#include "PrintLayout.h"

#include <math.h>

namespace {

// A margin from brovia.ini or the dialog can be anything: nothing it holds may make
// the conversion to pixels undefined.
int32_t margin_pixels(float inches, int32_t perInch, int32_t size) {
    double value = (double)inches;
    if (!isfinite(value)) value = 0.0;
    double pixels = value * (double)perInch;
    if (pixels < 0.0) pixels = 0.0;
    if (pixels > (double)size) pixels = (double)size;
    return (int32_t)pixels;   // toward zero
}

bool valid(const Document* d, int32_t i) { return i >= 0 && i < d->elementCount; }

}  // namespace

PrintArea Print_PrintableArea(const PageSetup* setup, int32_t dx, int32_t dy, int32_t width, int32_t height) {
    PrintArea a;
    a.left = margin_pixels(setup->marginLeft, dx, width);
    a.right = width - margin_pixels(setup->marginRight, dx, width);
    // No room left (or none at all) prints on the whole page rather than on nothing.
    if (a.right - a.left <= 0) {
        a.left = 0;
        a.right = width;
    }
    a.top = margin_pixels(setup->marginTop, dy, height);
    a.bottom = height - margin_pixels(setup->marginBottom, dy, height);
    if (a.bottom - a.top <= 0) {
        a.top = 0;
        a.bottom = height;
    }
    return a;
}

std::vector<PrintPage> Print_Paginate(const Document* document, const PrintArea& area) {
    std::vector<PrintPage> pages;
    int32_t full = area.bottom - area.top;
    int64_t documentHeight = document && document->height > 0 ? document->height : 0;
    int64_t consumed = 0;
    int32_t offset = area.top;
    do {
        PrintPage page = {offset, full, area.bottom};
        if (full > 0 && document && document->elements) {
            for (int32_t i = 0, steps = 0; valid(document, i) && steps < document->elementCount;
                 i = document->elements[i].next, steps++) {
                const Element& e = document->elements[i];
                int64_t top = (int64_t)e.top + offset;
                int64_t bottom = (int64_t)e.bottom + offset;
                // Only an element that starts inside the page moves its bottom up, so
                // every page advances; a taller one is cut and goes on next page.
                if (top > area.top && top < page.bottom && bottom > page.bottom) {
                    page.height -= page.bottom - (int32_t)top;
                    page.bottom = (int32_t)top;
                }
            }
        }
        if (page.height <= 0) page.height = full > 0 ? full : 1;
        pages.push_back(page);
        consumed += page.height;
        offset -= page.height;
    } while (consumed < documentHeight);
    return pages;
}

PrintMarks Print_PlaceMarks(const PrintArea& area, int32_t pageHeight, int32_t lineHeight, int32_t leading,
                            int32_t indent) {
    PrintMarks m;
    m.leftX = area.left + indent;
    m.rightX = area.right - indent;
    m.header = 2 * (int64_t)lineHeight < area.top;
    m.headerY = area.top - lineHeight;
    m.footer = area.bottom + 2 * (int64_t)lineHeight < pageHeight;
    m.footerY = area.bottom + lineHeight + leading;
    return m;
}
