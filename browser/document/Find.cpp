// Find: the next occurrence of a text in a document's runs, within one line of
// the source (runs split by a font change join, any other element is a gap).
#include <string.h>

#include "browser/shell/include/BrowserWindow.h"
#include "browser/shell/include/Dialogs.h"
#include "browser/shell/include/DocWin.h"
#include "Find.h"
#include "generic/shared/HTAlert.h"
#include "generic/shared/HTError.h"

namespace {

// Finds a text by stepping a position, an element index with an offset, through the characters of
// the chain. Find_Advance decides whether two characters adjoin, and Find_Search tries each start
// in turn, giving up a match that would cross a gap. Document_FindText begins just after the start
// of the current selection and stores the match as the new one. Document_Find feeds it the text of
// the Find dialog's globals, then scrolls to the match or reports the failure.
bool valid(const Document* d, int32_t element) { return d && element >= 0 && element < d->elementCount; }

// A text element's length, kept inside the pool.
int32_t text_length(const Document* d, int32_t element) {
    if (!valid(d, element)) return 0;
    const Element& e = d->elements[element];
    // Elements that are not text, or lie outside the pool, count as length 0, which makes the walk
    // skip them and treat them as a gap.
    if (e.type != ELE_TEXT || e.textOffset < 0 || e.textOffset > d->poolUsed) return 0;
    int32_t length = e.textLength;
    return length > d->poolUsed - e.textOffset ? d->poolUsed - e.textOffset : length;
}

// The next text element with characters after `element` in the chain, or -1;
// *direct tells whether it is the very next element.
int32_t next_text(const Document* d, int32_t element, bool* direct) {
    *direct = true;
    // Bounds the walk by the element count, so a chain that loops still ends with -1.
    int32_t steps = 0;
    for (int32_t at = d->elements[element].next; valid(d, at) && steps < d->elementCount;
         at = d->elements[at].next, steps++) {
        if (text_length(d, at) > 0) return at;
        *direct = false;
    }
    return -1;
}

int32_t first_text(const Document* d) {
    if (!d || d->elementCount <= 0) return -1;
    if (text_length(d, 0) > 0) return 0;
    bool direct;
    return next_text(d, 0, &direct);
}

// Folds ASCII letters alone; other bytes have to be equal to match.
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

}  // namespace

// Steps one character on. It returns 1 when the new character directly follows the old one, and 0
// after a gap or at the end. After a gap the position is still valid and names the next text; at
// the end its element is -1.
int Find_Advance(const Document* document, TextPosition* position) {
    if (!valid(document, position->element)) {
        position->element = -1;
        return 0;
    }
    position->offset++;
    if (position->offset >= 0 && position->offset < text_length(document, position->element)) return 1;
    bool direct;
    position->element = next_text(document, position->element, &direct);
    position->offset = 0;
    return position->element >= 0 && direct ? 1 : 0;
}

int Find_Search(const Document* document, const char* text, int matchCase, TextPosition from, TextPosition* result) {
    if (!document || !text || !*text) return 0;
    size_t length = strlen(text);
    TextPosition start = from;
    if (start.element == -1) {
        start.element = first_text(document);
        start.offset = 0;
    } else if (!valid(document, start.element)) {
        return 0;
    }
    // A position past its run's text, or on another element, moves to the next character.
    if (start.element >= 0) {
        int32_t length = text_length(document, start.element);
        if (start.offset < 0 && length > 0) start.offset = 0;
        if (start.offset < 0 || start.offset >= length) {
            // Parks on the last character so that the step leads to the next run: with length 5
            // and offset 9, the offset becomes 4 and the step lands on offset 0 of the next text.
            start.offset = length > 0 ? length - 1 : 0;
            Find_Advance(document, &start);
        }
    }
    while (start.element >= 0) {
        TextPosition at = start;
        size_t matched = 0;
        bool gap = false;
        while (true) {
            const Element& e = document->elements[at.element];
            unsigned char c = static_cast<unsigned char>(document->pool[e.textOffset + at.offset]);
            unsigned char want = static_cast<unsigned char>(text[matched]);
            // On a mismatch the inner loop ends without a gap, and the search resumes one
            // character after `start`, so overlapping candidates are not lost.
            if (matchCase ? c != want : fold(c) != fold(want)) break;
            if (++matched == length) {
                *result = start;
                return 1;
            }
            if (!Find_Advance(document, &at)) {
                gap = true;
                break;
            }
        }
        if (gap) {
            // Nothing that starts before the gap can match.
            start = at;
        } else {
            // The result is ignored because a match may begin right after a gap; only its inside
            // has to be continuous.
            Find_Advance(document, &start);
        }
    }
    return 0;
}

int Document_FindText(Document* document, const char* text, int matchCase) {
    if (!document || !text || !*text) return 0;
    TextPosition from = {-1, 0};
    // A stale selection counts as none.
    if (valid(document, document->selStartElement)) {
        from.element = document->selStartElement;
        from.offset = document->selStartOffset;
        if (from.offset < 0) from.offset = 0;
        // A repeated Find moves on to the next occurrence.
        int32_t length = text_length(document, from.element);
        if (from.offset >= length) from.offset = length > 0 ? length - 1 : 0;
        // Moves one character past the old start, not past the old match, so looking for "aa" in
        // "aaa" finds offset 0 and then offset 1.
        Find_Advance(document, &from);
        // Needed because Find_Search takes element -1 as the top of the document; without this the
        // search would start over at the end.
        if (from.element < 0) return 0;
    }
    TextPosition found;
    // The selection is written only after a match, so a failed search leaves it as it was.
    if (!Find_Search(document, text, matchCase, from, &found)) return 0;
    document->selStartElement = document->selEndElement = found.element;
    document->selStartOffset = found.offset;
    int32_t end = found.offset + static_cast<int32_t>(strlen(text));
    int32_t element = found.element;
    int32_t steps = 0;
    // Carries the end over into later runs. For "Hello" split into "Hel" and "lo", end 5 exceeds 3
    // and becomes offset 2 in the second run. An end exactly at a run's length stays in that run.
    while (end > text_length(document, element) && steps++ < document->elementCount) {
        int32_t next = document->elements[element].next;
        if (!valid(document, next)) break;
        end -= text_length(document, element);
        element = next;
    }
    document->selEndElement = element;
    document->selEndOffset = end;
    document->selForward = 1;
    return 1;
}

int Document_Find(BrowserWindow* window) {
    size_t length = strnlen(gFindText, sizeof gFindText);
    if (length == 0) {
        Alert_Beep(ALERT_BEEP_WARNING);
        return 0;
    }
    char text[FIND_TEXT_SIZE];
    // Copies at most one byte less than the local buffer holds and adds the terminator itself,
    // since the length was taken without relying on one in gFindText.
    memcpy(text, gFindText, length < sizeof text ? length : sizeof text - 1);
    text[length < sizeof text ? length : sizeof text - 1] = '\0';
    Document* document = window ? window->currentDocument : nullptr;
    // A null window gives a null document, which fails here, so the window calls below run with a
    // window.
    if (!Document_FindText(document, text, gFindMatchCase)) {
        ERR_Report(35, text, nullptr);
        return 0;
    }
    DocWin_ScrollToElement(window, document->selStartElement);
    DocWin_Invalidate(window);
    return 1;
}
