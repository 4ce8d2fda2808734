// Begins element A with only NAME and HREF given.
#include "HTStartAnchor.h"

void HTML_StartAnchor(HTTagStream* target, const char* name, const char* href) {
    if (!target) return;
    // Zeroed arrays make every attribute not set below absent. The texts are passed on uncopied,
    // and an empty one still counts as given.
    int present[HTML_A_ATTRIBUTES] = {};
    const char* values[HTML_A_ATTRIBUTES] = {};
    if (name) {
        present[HTML_A_NAME] = 1;
        values[HTML_A_NAME] = name;
    }
    if (href) {
        present[HTML_A_HREF] = 1;
        values[HTML_A_HREF] = href;
    }
    target->isa->beginElement(target, HTML_ELEMENT_A, present, values);
}
