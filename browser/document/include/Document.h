// A shown page: its text pool and the flat array of fixed-size elements chained into
// one display list, and the document builder, the one writer of that list while a
// page loads. The builder's state is global: one document is built at a time.
#ifndef DOCUMENT_H
#define DOCUMENT_H

#include <stdint.h>

#include "generic/shared/ByteBuffer.h"
#include "generic/shared/HTAnchor.h"
#include "generic/shared/HTStream.h"
#include "platform/wintypes/PlatformTypes.h"

struct BrowserWindow;
struct ImageInfo;
struct ImageMap;
struct FormControl;
struct StyleSheet;

typedef enum ElementType {
    ELE_TEXT = 1,         // a run of text in one style and font
    ELE_IMAGE = 2,
    ELE_VSPACE = 3,       // vertical space of n line units
    ELE_HR = 4,
    ELE_NEWLINE = 5,
    ELE_BEGINLIST = 6,
    ELE_ENDLIST = 7,
    ELE_EDIT = 9,
    ELE_PASSWORD = 10,
    ELE_CHECKBOX = 11,
    ELE_RADIO = 12,
    ELE_SUBMIT = 13,
    ELE_RESET = 14,
    ELE_COMBO = 15,       // SELECT of one line
    ELE_LIST = 16,
    ELE_TEXTAREA = 17,
    ELE_INDENT = 18,
    ELE_OUTDENT = 19,
    ELE_BEGINFORM = 20,
    ELE_ENDFORM = 21,
    ELE_MULTILIST = 22,
    ELE_HIDDEN = 23,
    ELE_TAB = 24,         // tab stop in preformatted text
    ELE_BEGINITEM = 25,   // start of a list item, after its marker
    ELE_ENDITEM = 26,
    ELE_FORMIMAGE = 27    // image submit button
} ElementType;

typedef enum ElementFlags {
    ELEFLAG_VISITED = 1,
    ELEFLAG_LINK = 2,     // href offset and length are set
    ELEFLAG_NAMED = 4,    // carries an anchor NAME
    ELEFLAG_ISMAP = 8,    // server-side map, or image submit button
    ELEFLAG_USEMAP = 0x10
} ElementFlags;

// Vertical alignment of images and controls on their line.
enum { VALIGN_BASELINE = 0, VALIGN_TOP = 1, VALIGN_MIDDLE = 2, VALIGN_BOTTOM = 3 };

// One display-list entry: 64 bytes in the Windows program.
typedef struct Element {
    int32_t left, top, right, bottom;   // document coordinates, set by layout
    int32_t baseline;
    uint8_t type;                       // ElementType
    uint8_t style;                      // 0-13, in force when the element was made
    uint8_t fontBits;                   // 1 bold, 2 italic, 4 underline, 8 fixed, 16 strike-out
    uint8_t verticalSpace;              // line units of an ELE_VSPACE
    int32_t textOffset;                 // into the pool
    int32_t hrefOffset;
    uint16_t textLength;
    uint16_t hrefLength;
    int32_t nameOffset;
    struct ImageInfo* image;            // counted reference
    struct ImageMap* map;               // counted reference
    uint32_t flags;                     // ElementFlags
    uint16_t nameLength;
    uint8_t formMethod;
    uint8_t verticalAlignment;
    struct FormControl* control;
    int32_t next;                       // next element in display order, -1 at the end
} Element;

enum {
    DOCUMENT_POOL_INITIAL = 8192,
    DOCUMENT_ELEMENTS_INITIAL = 1024,
    DOCUMENT_FIRST_CONTROL_ID = 8192,
    ELEMENT_LENGTH_MAX = 65535          // a run, an ALT text or an href in one element
};

// Made by Document_new, freed by Document_Free when its window's cache drops it.
typedef struct Document {
    HTDocumentAnchor* anchor;
    char* pool;                 // texts, not NUL-terminated
    int32_t poolCapacity;
    int32_t poolUsed;
    int32_t scrollMaxX;
    int32_t scrollMaxY;
    int32_t scrollUnitY;        // 1 at first
    int32_t width;              // rightmost element edge, set by layout
    int32_t height;             // bottom of the last line
    int32_t elementCount;
    int32_t elementCapacity;
    int32_t lastElement;        // -1 when empty
    Element* elements;
    int32_t needsRelayout;
    int32_t layoutBusy;
    int32_t selStartElement;    // -1 = no selection
    int32_t selStartOffset;
    int32_t selEndElement;
    int32_t selEndOffset;
    int32_t selForward;         // 1 at first
    int32_t nextControlId;      // 8192 at first
    int32_t windowsShowing;
    ByteBuffer* source;         // the page's HTML source (owned)
    int32_t missingImages;
    int32_t firstPainted;       // 0 at first
    RECT savedClient;
    int32_t elementUnderMouse;  // -1 none
    int32_t savedScrollX;
    int32_t savedScrollY;
    struct StyleSheet* styleSheet;
} Document;

typedef struct BuilderHandle BuilderHandle;

enum {
    BUILDER_NAME_MAX = 512,
    BUILDER_LIST_DEPTH = 32,
    BUILDER_OPTION_MAX = 512,
    BUILDER_DL_LIST = 17        // the list number of a definition list (the DL element)
};

typedef struct BuilderList {
    int32_t element;            // DIR, MENU, OL, UL or 17 for DL
    int32_t counter;            // items so far
} BuilderList;

// The select kinds of the form builder.
enum { SELECT_COMBO = 1, SELECT_LIST = 2, SELECT_MULTILIST = 3 };

typedef struct BuilderState {
    struct BrowserWindow* window;   // gLoadingWindow at the begin
    Document* document;
    BuilderHandle* handle;          // the handle of the document being built
    int32_t textOpen;
    int32_t atLineStart;
    int32_t currentElement;
    int32_t inAnchor;
    int32_t hrefOffset;
    int32_t hrefLength;
    char pendingName[BUILDER_NAME_MAX + 1];
    uint8_t style;
    uint8_t fontBits;
    BuilderList lists[BUILDER_LIST_DEPTH];
    int32_t listDepth;              // may run past the stack: deeper lists push nothing
    int32_t definitionDataOpen;
    int32_t markerPending;
    int32_t lastCharacter;
    int32_t failed;                 // memory ran out: later calls do nothing
    // The form builder's part.
    int32_t formStart;              // index of the last ELE_BEGINFORM
    int32_t inSelect;
    int32_t selectElement;          // -1 none
    int32_t selectKind;
    int32_t optionCapture;
    char optionText[BUILDER_OPTION_MAX + 1];
    int32_t optionTextLength;
    char optionValue[BUILDER_OPTION_MAX + 1];
    int32_t optionValueGiven;
    int32_t optionSelected;
    int32_t optionCount;
    int32_t optionLongest;
    int32_t textAreaCapture;
    ByteBuffer* textAreaBuffer;
    int32_t textAreaAfterCR;        // a LF right after it ends the same line
    int32_t textAreaElement;        // the open text area, -1 none
} BuilderState;

extern BuilderState gBuilder;

// Every operation with a handle acts on the global state; the handle is only freed.
BuilderHandle* Builder_BeginDocument(HTDocumentAnchor* anchor, HTDataStream* sink);
void Builder_EndDocument(BuilderHandle* handle);
void Builder_AbortDocument(BuilderHandle* handle);
// 1 when the element array has room for one more element (doubled when it was full;
// what lies beyond the count is not cleared); 0 when it cannot grow, the array as it was.
int Document_MakeRoom(Document* document);
// The index of the new element, -1 when memory ran out.
int32_t Builder_NewElement(int type);
void Builder_PutCharacter(BuilderHandle* handle, int character);
// The same as Builder_PutCharacter for each byte, with the plain characters appended
// a run at a time.
void Builder_PutBlock(BuilderHandle* handle, const char* bytes, int32_t length);
// Closes the open run first, so the string starts a new one.
void Builder_PutString(BuilderHandle* handle, const char* text);
// Appends to the pool (length below 0: up to the NUL); the text starts at the pool's
// used length before the call.
void Builder_AppendText(Document* document, const char* bytes, int32_t length);
void Builder_LineBreak(BuilderHandle* handle);
void Builder_Paragraph(BuilderHandle* handle);
void Builder_VerticalSpace(BuilderHandle* handle, int units);
void Builder_HorizontalRule(BuilderHandle* handle);
void Builder_BoldOn(BuilderHandle* handle);
void Builder_BoldOff(BuilderHandle* handle);
void Builder_ItalicOn(BuilderHandle* handle);
void Builder_ItalicOff(BuilderHandle* handle);
void Builder_UnderlineOn(BuilderHandle* handle);
void Builder_UnderlineOff(BuilderHandle* handle);
void Builder_FixedOn(BuilderHandle* handle);
void Builder_FixedOff(BuilderHandle* handle);
void Builder_StrikeOn(BuilderHandle* handle);
void Builder_StrikeOff(BuilderHandle* handle);
void Builder_SetStyle(BuilderHandle* handle, int style);
void Builder_BeginAnchor(BuilderHandle* handle, const char* href, const char* name);
void Builder_EndAnchor(BuilderHandle* handle);
void Builder_AddImage(BuilderHandle* handle, const char* src, const char* align, int ismap,
                      const char* usemap, const char* alt);
// element: the DIR, MENU, OL or UL element number.
void Builder_BeginList(BuilderHandle* handle, int element);
void Builder_ListItem(BuilderHandle* handle);
void Builder_EndList(BuilderHandle* handle);
void Builder_BeginDefinitionList(BuilderHandle* handle);
void Builder_EndDefinitionList(BuilderHandle* handle);
void Builder_DefinitionTerm(BuilderHandle* handle);
void Builder_DefinitionData(BuilderHandle* handle);

#endif
