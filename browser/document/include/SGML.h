// The SGML parser, a plain stream that turns HTML source into the calls of a
// structured stream, and the HTML DTD whose element and entity numbers every
// structured stream of the browser switches on.
#ifndef SGML_H
#define SGML_H

#include <stdint.h>

#include "generic/shared/HTChunk.h"
#include "generic/shared/HTStream.h"

typedef enum ContentKind {
    CONTENT_EMPTY = 0,      // no content, no end; never on the open-element stack
    CONTENT_LITERAL = 1,    // text up to the element's own end tag
    CONTENT_MIXED = 4,
    CONTENT_UNNESTED = 6    // text highlights: their end tag passes at once
} ContentKind;

typedef struct DtdElement {
    const char* name;                 // upper case
    const char* const* attributes;    // upper case, in index order
    int attributeCount;
    ContentKind content;
} DtdElement;

typedef struct DtdTable {
    const DtdElement* elements;       // sorted by name, case-insensitively
    int elementCount;
    const char* const* entities;      // sorted by byte order
    int entityCount;
} DtdTable;

// Element numbers: the row of the element in the DTD.
enum {
    HTML_A, HTML_ADDED, HTML_ADDRESS, HTML_AREA, HTML_ARG, HTML_B, HTML_BASE, HTML_BLOCKQUOTE,
    HTML_BODY, HTML_BR, HTML_CITE, HTML_CMD, HTML_CODE, HTML_COMMENT, HTML_DD, HTML_DFN, HTML_DIR,
    HTML_DL, HTML_DT, HTML_EM, HTML_FORM, HTML_H1, HTML_H2, HTML_H3, HTML_H4, HTML_H5, HTML_H6,
    HTML_H7, HTML_HEAD, HTML_HR, HTML_HTML, HTML_I, HTML_IMG, HTML_INPUT, HTML_ISINDEX, HTML_KBD,
    HTML_L, HTML_LI, HTML_LINK, HTML_LISTING, HTML_LIT, HTML_MAP, HTML_MENU, HTML_NEXTID, HTML_OL,
    HTML_OPTION, HTML_P, HTML_PLAINTEXT, HTML_PRE, HTML_Q, HTML_S, HTML_SAMP, HTML_SELECT,
    HTML_STRIKE, HTML_STRONG, HTML_TAB, HTML_TABLE, HTML_TD, HTML_TEXTAREA, HTML_TH, HTML_TITLE,
    HTML_TR, HTML_TT, HTML_U, HTML_UL, HTML_VAR, HTML_XMP,
    HTML_ELEMENTS   // 67
};

// Attribute indexes, the position in each element's list. The shared list of
// ADDED, ARG, BR, CITE, CMD, CODE, DD, DFN, DIR, DT, EM, H1-H7, HR, I, KBD, LIT, MENU,
// PRE, Q, S, SAMP, STRIKE, STRONG, TITLE, TT, U and VAR:
enum { HTML_GEN_ID, HTML_GEN_INDEX, HTML_GEN_LANG, HTML_GEN_ATTRIBUTES };
enum {
    HTML_A_EFFECT, HTML_A_HREF, HTML_A_ID, HTML_A_METHODS, HTML_A_NAME, HTML_A_PRINT, HTML_A_REL,
    HTML_A_REV, HTML_A_SHAPE, HTML_A_TITLE, HTML_A_ATTRIBUTES
};
enum { HTML_AREA_COORDS, HTML_AREA_HREF, HTML_AREA_NOHREF, HTML_AREA_SHAPE, HTML_AREA_ATTRIBUTES };
enum { HTML_BASE_HREF, HTML_BASE_ATTRIBUTES };
enum { HTML_DL_ID, HTML_DL_COMPACT, HTML_DL_INDEX, HTML_DL_ATTRIBUTES };
enum { HTML_FORM_ACTION, HTML_FORM_ID, HTML_FORM_INDEX, HTML_FORM_LANG, HTML_FORM_METHOD, HTML_FORM_ATTRIBUTES };
enum { HTML_IMG_ALIGN, HTML_IMG_ALT, HTML_IMG_ISMAP, HTML_IMG_SRC, HTML_IMG_USEMAP, HTML_IMG_ATTRIBUTES };
enum {
    HTML_INPUT_ALIGN, HTML_INPUT_CHECKED, HTML_INPUT_DISABLED, HTML_INPUT_ERROR, HTML_INPUT_MAX,
    HTML_INPUT_MAXLENGTH, HTML_INPUT_MIN, HTML_INPUT_NAME, HTML_INPUT_SIZE, HTML_INPUT_SRC,
    HTML_INPUT_TYPE, HTML_INPUT_VALUE, HTML_INPUT_ATTRIBUTES
};
enum { HTML_ISINDEX_ACTION, HTML_ISINDEX_ATTRIBUTES };
enum { HTML_L_ALIGN, HTML_L_ID, HTML_L_LANG, HTML_L_INDEX, HTML_L_ATTRIBUTES };
enum { HTML_LI_ID, HTML_LI_LANG, HTML_LI_INDEX, HTML_LI_SRC, HTML_LI_ATTRIBUTES };
enum { HTML_LINK_HREF, HTML_LINK_IDREF, HTML_LINK_METHODS, HTML_LINK_REL, HTML_LINK_REV, HTML_LINK_ATTRIBUTES };
enum { HTML_MAP_NAME, HTML_MAP_ATTRIBUTES };
enum { HTML_NEXTID_N, HTML_NEXTID_ATTRIBUTES };
enum { HTML_OL_COMPACT, HTML_OL_ID, HTML_OL_LANG, HTML_OL_INDEX, HTML_OL_ATTRIBUTES };
enum { HTML_OPTION_DISABLED, HTML_OPTION_LANG, HTML_OPTION_SELECTED, HTML_OPTION_VALUE, HTML_OPTION_ATTRIBUTES };
enum { HTML_P_ALIGN, HTML_P_ID, HTML_P_LANG, HTML_P_INDEX, HTML_P_ATTRIBUTES };
enum {
    HTML_SELECT_ERROR, HTML_SELECT_LANG, HTML_SELECT_MULTIPLE, HTML_SELECT_NAME, HTML_SELECT_SIZE,
    HTML_SELECT_ATTRIBUTES
};
enum { HTML_TAB_ALIGN, HTML_TAB_AT, HTML_TAB_ATTRIBUTES };
enum { HTML_TABLE_BORDER, HTML_TABLE_ID, HTML_TABLE_INDEX, HTML_TABLE_LANG, HTML_TABLE_ATTRIBUTES };
// TD and TH share this list.
enum { HTML_TD_ALIGN, HTML_TD_COLSPAN, HTML_TD_ROWSPAN, HTML_TD_TAG, HTML_TD_ATTRIBUTES };
enum {
    HTML_TEXTAREA_COLS, HTML_TEXTAREA_DISABLED, HTML_TEXTAREA_ERROR, HTML_TEXTAREA_LANG,
    HTML_TEXTAREA_NAME, HTML_TEXTAREA_ROWS, HTML_TEXTAREA_ATTRIBUTES
};
enum { HTML_TR_ID, HTML_TR_ATTRIBUTES };
enum { HTML_UL_COMPACT, HTML_UL_ID, HTML_UL_INDEX, HTML_UL_LANG, HTML_UL_PLAIN, HTML_UL_WRAP, HTML_UL_ATTRIBUTES };

enum {
    HTML_ENTITIES = 67,        // the ISO 8859-1 set of HTML 2.0, numbered by position
    SGML_MAX_ATTRIBUTES = 20
};

extern const DtdTable gHtmlDtd;
// For each entity number a one-character string: the entity's ISO 8859-1 character.
extern const char* const gEntityText[HTML_ENTITIES];

typedef enum SGMLState {
    SGML_TEXT,
    SGML_LITERAL_END,
    SGML_TAG_NAME,
    SGML_BETWEEN_ATTRIBUTES,
    SGML_ATTRIBUTE_NAME,
    SGML_AFTER_ATTRIBUTE_NAME,
    SGML_BEFORE_VALUE,
    SGML_UNQUOTED_VALUE,
    SGML_SINGLE_QUOTED_VALUE,
    SGML_DOUBLE_QUOTED_VALUE,
    SGML_AFTER_AMPERSAND,
    SGML_ENTITY_NAME,
    SGML_NUMERIC_REFERENCE,
    SGML_END_TAG,
    SGML_SKIP_TO_CLOSE
} SGMLState;

typedef struct SGMLStackNode {
    struct SGMLStackNode* next;
    const DtdElement* element;
} SGMLStackNode;

// The "SGMLParser" stream; freed by its finish or abort, which finish or abort the target.
typedef struct SGMLParser {
    const HTDataStreamClass* isa;
    const DtdTable* dtd;
    const HTTagStreamClass* targetClass;
    HTTagStream* target;
    int32_t contentLength;          // gContentLength at creation, 0 unknown
    int32_t received;
    const DtdElement* currentElement;
    int currentAttribute;           // -1 none
    HTChunk* string;                // names, values and references
    SGMLStackNode* stack;           // innermost first
    SGMLStackNode* spareNodes;      // popped nodes, for the next pushes
    SGMLState state;
    int present[SGML_MAX_ATTRIBUTES];
    char* values[SGML_MAX_ATTRIBUTES];
    int32_t* openCount;             // nodes on the stack per element row
} SGMLParser;

// None when memory runs out (message 0 "parse the document").
HTDataStream* SGML_new(const DtdTable* dtd, HTTagStream* target);
int SGML_putChar(HTDataStream* parser, char c);
int SGML_putString(HTDataStream* parser, const char* text);
int SGML_putBlock(HTDataStream* parser, const char* bytes, int32_t length);
void SGML_finish(HTDataStream* parser);
void SGML_abort(HTDataStream* parser, const char* error);

// The row of a name (case-insensitive), or -1; the index of an attribute in an
// element's list (case-insensitive), or -1; the number of an entity (exact), or -1.
int SGML_findElement(const DtdTable* dtd, const char* name);
int SGML_findAttribute(const DtdElement* element, const char* name);
int SGML_findEntity(const DtdTable* dtd, const char* name);

#endif
