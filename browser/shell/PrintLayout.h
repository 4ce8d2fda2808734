// The geometry of a print job, apart from the printer: the printable area from the
// margins, the cutting of a laid-out document into pages, and where the header and
// footer go on a page.
#ifndef PRINTLAYOUT_H
#define PRINTLAYOUT_H

#include <stdint.h>

#include <vector>

#include "browser/document/include/Document.h"
#include "Preferences.h"

// In device pixels.
typedef struct PrintArea {
    int32_t left, top, right, bottom;
} PrintArea;

typedef struct PrintPage {
    int32_t offset;   // document y + offset = device y
    int32_t height;   // how far the next page's offset moves up
    int32_t bottom;   // device y where this page's clip ends
} PrintPage;

// dx, dy: LOGPIXELSX, LOGPIXELSY; width, height: HORZRES, VERTRES.
PrintArea Print_PrintableArea(const PageSetup* setup, int32_t dx, int32_t dy, int32_t width, int32_t height);

// The pages of a document laid out into the area, in order; at least one.
std::vector<PrintPage> Print_Paginate(const Document* document, const PrintArea& area);

// Where the four template texts of a page are drawn; a part left out is not shown.
typedef struct PrintMarks {
    int header;          // 1 when shown
    int32_t headerY;     // TA_BOTTOM
    int footer;
    int32_t footerY;     // TA_TOP
    int32_t leftX;       // TA_LEFT
    int32_t rightX;      // TA_RIGHT
} PrintMarks;

// lineHeight and leading: tmHeight and tmExternalLeading of the Pre font; indent half
// its space; pageHeight the printer's VERTRES.
PrintMarks Print_PlaceMarks(const PrintArea& area, int32_t pageHeight, int32_t lineHeight, int32_t leading,
                            int32_t indent);

#endif
