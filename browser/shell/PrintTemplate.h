// The header and footer templates of Page Setup expanded for one page.
#ifndef PRINTTEMPLATE_H
#define PRINTTEMPLATE_H

#include <stddef.h>
#include <time.h>

typedef struct PrintTemplateFacts {
    const char* title;     // the window's title
    const char* address;   // the document's, or none
    int page;
    int pageCount;
    const struct tm* when; // local time
} PrintTemplateFacts;

// The template into out (size bytes, cut to fit); "&&", "&w" "&W", "&u" "&U", "&p",
// "&P", "&d", "&D", "&t", "&T"; "&" before anything else stays as it is.
void Print_ExpandTemplateText(const char* text, const PrintTemplateFacts* facts, char* out, size_t size);

#endif
