// Stand-in for find and plain-text export.
#include "Find.h"
#include "StubLog.h"

// Text export and searching are logged, with null for the text and 0 for the searches. No document
// is read and no position moved.
ByteBuffer* Document_ToPlainText(Document* document) {
    StubCall("Document_ToPlainText").arg(document);
    return nullptr;
}

ByteBuffer* Document_SelectionToPlainText(Document* document) {
    StubCall("Document_SelectionToPlainText").arg(document);
    return nullptr;
}

int Document_Find(BrowserWindow* window) {
    StubCall("Document_Find").arg(window);
    return 0;
}

int Find_Advance(const Document* document, TextPosition* position) {
    StubCall("Find_Advance").arg(document).arg(position);
    return 0;
}

int Find_Search(const Document* document, const char* text, int matchCase, TextPosition from, TextPosition* result) {
    // from is passed by value and logged by its two fields. result is not written, so it holds
    // nothing new after the 0.
    StubCall("Find_Search").arg(document).arg(text).arg(matchCase).arg(from.element).arg(from.offset).arg(result);
    return 0;
}
