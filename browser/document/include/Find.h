// Two walks over a laid-out document: the search that selects the next occurrence of
// the find text, and the conversion of the document or its selection into plain text
// of at most 72 characters a line.
#ifndef FIND_H
#define FIND_H

#include <stdint.h>

#include "Document.h"
#include "generic/shared/ByteBuffer.h"

struct BrowserWindow;

enum { EXPORT_LINE = 72 };

// A character of a text element; element -1 means none.
typedef struct TextPosition {
    int32_t element;
    int32_t offset;
} TextPosition;

ByteBuffer* Document_ToPlainText(Document* document);
// None when the document has no selection.
ByteBuffer* Document_SelectionToPlainText(Document* document);
// Selects the next occurrence of the text after the selection start (from the
// start of the document without a selection); 1 when found. No window, no boxes.
int Document_FindText(Document* document, const char* text, int matchCase);
// 1 when found; searches gFindText with gFindMatchCase, beeps at an empty text,
// reports message 35 when nothing is found, scrolls to and repaints a find.
int Document_Find(struct BrowserWindow* window);
// 1 while the next character continues the run or a directly following one.
int Find_Advance(const Document* document, TextPosition* position);
int Find_Search(const Document* document, const char* text, int matchCase, TextPosition from,
                TextPosition* result);

#endif
