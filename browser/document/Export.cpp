// Plain-text export: a document or its selection as CR LF text of at most 72
// characters a line, for Save As text, printing text and the clipboard.
#include <string.h>

#include "Find.h"
#include "generic/shared/HTProgress.h"
#include "StyleSheet.h"

namespace {

// Writes elements as plain text, filling lines for folding styles and copying the text of other
// styles unchanged. A Writer carries the output buffer and the current column through the calls,
// and the wrapping decisions rest on that column. The whole-document export walks the chain from
// element 0, while the selection export cuts the first and last text elements at the selection's
// offsets. Both push a progress frame for the duration of the walk and return what was written so
// far if progress asks them to stop.
struct Writer {
    const Document* document;
    ByteBuffer* out;
    int32_t lines;
    int32_t column;
};

void append(Writer& w, const char* bytes, int32_t n) {
    if (n > 0) ByteBuffer_Append(w.out, bytes, n);
}

void Export_NewLine(Writer& w) {
    append(w, "\r\n", 2);
    w.lines++;
    w.column = 0;
}

// Folding styles are filled at blanks; the others keep their own line ends.
bool folds(const Document* d, int style) {
    // A style present in the sheet decides by its own collapse setting; the range test below
    // serves for a missing sheet, style or entry.
    if (d->styleSheet && style >= 0 && style < STYLE_COUNT && d->styleSheet->styles[style])
        return d->styleSheet->styles[style]->collapse != 0;
    return style < STYLE_LISTING || style > STYLE_PRE;
}

// Writes text that may begin in mid-line. Whatever does not fit is broken at the last blank that
// does; a word too long for the rest of the line moves to a fresh one, and is cut only if it
// overflows that as well.
void Export_WriteWrapped(Writer& w, const char* text, int32_t n) {
    while (n > 0) {
        if (w.column + n <= EXPORT_LINE) {
            append(w, text, n);
            w.column += n;
            return;
        }
        int32_t limit = EXPORT_LINE - w.column;
        int32_t blank = -1;
        // Searches back from the first character beyond the line, which exists because the text is
        // longer than the room left. At column 70 with "to be sure", limit is 2 and the blank
        // there is taken: "to " is written and "be sure" goes to the next line.
        for (int32_t i = limit; i >= 1; i--) {
            if (text[i] == ' ') {
                blank = i;
                break;
            }
        }
        if (blank >= 1) {
            append(w, text, blank + 1);
            text += blank + 1;
            n -= blank + 1;
        } else if (w.column == 0) {
            // Reached only on an empty line, so the text shrinks at least every second pass and
            // the loop ends.
            append(w, text, EXPORT_LINE);
            text += EXPORT_LINE;
            n -= EXPORT_LINE;
        }
        Export_NewLine(w);
    }
}

// The element's text from `from` to `to`, kept inside the pool.
void write_text(Writer& w, const Element& e, int32_t from, int32_t to) {
    const Document* d = w.document;
    int32_t length = e.textLength;
    if (e.textOffset < 0 || e.textOffset > d->poolUsed) return;
    // Cuts the length to what the pool holds before `to` is limited by it, so a caller may pass
    // ELEMENT_LENGTH_MAX to mean the rest of the text.
    if (length > d->poolUsed - e.textOffset) length = d->poolUsed - e.textOffset;
    if (from < 0) from = 0;
    if (to > length) to = length;
    if (from >= to) return;
    const char* text = d->pool + e.textOffset + from;
    if (folds(d, e.style)) {
        Export_WriteWrapped(w, text, to - from);
    } else {
        append(w, text, to - from);
    }
}

void Export_WriteElement(Writer& w, const Element& e, int32_t from = 0, int32_t to = ELEMENT_LENGTH_MAX) {
    switch (e.type) {
    case ELE_TEXT:
        write_text(w, e, from, to);
        break;
    case ELE_VSPACE:
        for (int i = 0; i < e.verticalSpace; i++) Export_NewLine(w);
        break;
    case ELE_HR: {
        // Ends the line before the rule even at column 0; the line end after it sets the column
        // back for the text that follows.
        Export_NewLine(w);
        char rule[EXPORT_LINE];
        memset(rule, '-', sizeof rule);
        append(w, rule, EXPORT_LINE);
        Export_NewLine(w);
        break;
    }
    case ELE_NEWLINE:
        // In a folding style a line end at column 0 is dropped, so a wrap followed by a NEWLINE
        // leaves no empty line. Other styles write each one.
        if (!(folds(w.document, e.style) && w.column == 0)) Export_NewLine(w);
        break;
    case ELE_TAB:
        append(w, "\t", 1);
        break;
    case ELE_BEGINITEM:
        // Keeps the marker apart from the item's first word.
        if (w.column != 0) {
            append(w, " ", 1);
            w.column++;
        }
        break;
    default:
        break;
    }
}

bool valid(const Document* d, int32_t element) { return element >= 0 && element < d->elementCount; }

}  // namespace

ByteBuffer* Document_ToPlainText(Document* document) {
    ByteBuffer* out = ByteBuffer_New();
    if (!out) return nullptr;
    if (!document) return out;
    Writer w = {document, out, 0, 0};
    ProgressFrame frame;
    // The frame lives on this stack, so every path out after the push has to pop it.
    ProgressFrame* previous = Progress_Push(&frame, 0, "Formatting plain text", nullptr);
    Progress_SetRange(0, 100, document->elementCount);
    int32_t done = 0;
    // The count bounds the walk, whatever the chain says.
    for (int32_t i = document->elementCount > 0 ? 0 : -1; valid(document, i) && done < document->elementCount;
         i = document->elements[i].next) {
        Export_WriteElement(w, document->elements[i]);
        if (Progress_Update(++done)) break;
    }
    Progress_Pop(previous);
    return out;
}

ByteBuffer* Document_SelectionToPlainText(Document* document) {
    // A selection that does not name elements of the document is none.
    if (!document || !valid(document, document->selStartElement) || !valid(document, document->selEndElement))
        return nullptr;
    ByteBuffer* out = ByteBuffer_New();
    if (!out) return nullptr;
    Writer w = {document, out, 0, 0};
    ProgressFrame frame;
    ProgressFrame* previous = Progress_Push(&frame, 0, "Converting selection to plain text", nullptr);
    const Element* elements = document->elements;
    int32_t start = document->selStartElement;
    int32_t end = document->selEndElement;
    int32_t at = start;
    if (elements[start].type == ELE_TEXT) {
        // A selection within one text element is a single slice and must not go through the walk,
        // which would write the element twice.
        if (start == end) {
            Export_WriteElement(w, elements[start], document->selStartOffset, document->selEndOffset);
            Progress_Pop(previous);
            return out;
        }
        Export_WriteElement(w, elements[start], document->selStartOffset);
        // The first text is already written from its start offset, so the walk begins after it. A
        // start that is not text is left to the walk.
        at = elements[start].next;
    }
    int32_t steps = 0;
    bool reached = false;
    for (; valid(document, at) && steps < document->elementCount; at = elements[at].next, steps++) {
        // The end element is held back because its text has to be cut at selEndOffset. If the
        // chain runs out or progress stops the walk first, it is not written.
        if (at == end) {
            reached = true;
            break;
        }
        Export_WriteElement(w, elements[at]);
        if (Progress_Update(-1)) break;
    }
    if (reached) {
        if (elements[end].type == ELE_TEXT) {
            Export_WriteElement(w, elements[end], 0, document->selEndOffset);
        } else {
            Export_WriteElement(w, elements[end]);
        }
    }
    Progress_Pop(previous);
    return out;
}
