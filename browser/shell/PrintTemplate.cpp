// Template expansion over the time the caller gives, so that a test chooses the clock.
#include "PrintTemplate.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Expands a header or footer template in one pass over its characters, appending plain text and
// the value of each "&" code to a string that is cut to the buffer at the end. Date and time codes
// read facts->when, which must be set if the template uses them.
const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month, the day padded to two places and the year, as asctime shows them.
void date_parts(const struct tm* t, char month[4], char day[3], char year[12]) {
    int m = t->tm_mon >= 0 && t->tm_mon < 12 ? t->tm_mon : 0;
    memcpy(month, kMonths[m], 4);
    int d = t->tm_mday >= 1 && t->tm_mday <= 31 ? t->tm_mday : 1;
    // The range check above keeps the day to two characters, which with the NUL fill the 3 bytes
    // exactly.
    snprintf(day, 3, "%2d", d);
    snprintf(year, 12, "%d", t->tm_year + 1900);
}

std::string clock_text(const struct tm* t, const char* format) {
    char text[32];
    // strftime answers 0 when the text does not fit, which gives an empty string.
    size_t n = strftime(text, sizeof text, format, t);
    return std::string(text, n);
}

}  // namespace

void Print_ExpandTemplateText(const char* text, const PrintTemplateFacts* facts, char* out, size_t size) {
    if (!out || size == 0) return;
    std::string r;
    for (const char* p = text ? text : ""; *p; p++) {
        // A lone "&" at the very end has no code after it and is copied as text.
        if (*p != '&' || p[1] == '\0') {
            r += *p;
            continue;
        }
        // Steps onto the code letter; the loop's own p++ then moves past it.
        char code = *++p;
        char month[4], day[3], year[12];
        switch (code) {
        case '&': r += '&'; break;
        case 'w': case 'W': r += facts->title ? facts->title : ""; break;
        case 'u': case 'U': r += facts->address ? facts->address : ""; break;
        case 'p': r += std::to_string(facts->page); break;
        case 'P': r += std::to_string(facts->pageCount); break;
        case 'd':
            date_parts(facts->when, month, day, year);
            r = r + month + " " + day + " " + year;
            break;
        case 'D':
            date_parts(facts->when, month, day, year);
            r = r + day + " " + month + " " + year;
            break;
        case 't': r += clock_text(facts->when, "%I:%M %p"); break;
        case 'T': r += clock_text(facts->when, "%H:%M"); break;
        default:
            r += '&';
            r += code;
        }
        // Once the text fills the buffer, further codes could only add what the cut removes.
        if (r.size() >= size) break;
    }
    size_t n = r.size() < size - 1 ? r.size() : size - 1;
    memcpy(out, r.data(), n);
    out[n] = '\0';
}
