// Beginning an anchor element on any structured stream, for the listings that the
// protocol modules write as HTML.
#ifndef HTSTARTANCHOR_H
#define HTSTARTANCHOR_H

#include "HTStream.h"

// Element numbers of the HTML DTD that the listings use, and A's attributes.
enum {
    HTML_ELEMENT_A = 0,
    HTML_ELEMENT_H1 = 21,
    HTML_ELEMENT_TITLE = 60,
    HTML_A_HREF = 1,
    HTML_A_NAME = 4,
    HTML_A_ATTRIBUTES = 10
};

// beginElement A with NAME present when a name is given and HREF when an address is.
void HTML_StartAnchor(HTTagStream* target, const char* name, const char* href);

#endif
