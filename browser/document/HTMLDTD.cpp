// The HTML DTD: 67 elements with their attribute lists and content kinds, and the 67
// entities of the ISO 8859-1 set of HTML 2.0 with their characters.
#include "SGML.h"

namespace {

// A name's position in its list is the attribute's number: begin_element in HTMLGen.cpp reads
// present[i] and values[i] beside attributes[i]. For an element that uses this list, a set
// present[1] therefore writes INDEX. Putting a name in the middle renumbers those after it, so
// code that fills those arrays has to change with it.
const char* const kGeneric[] = {"ID", "INDEX", "LANG"};
const char* const kA[] = {"EFFECT", "HREF", "ID", "METHODS", "NAME", "PRINT", "REL", "REV", "SHAPE", "TITLE"};
const char* const kArea[] = {"COORDS", "HREF", "NOHREF", "SHAPE"};
const char* const kBase[] = {"HREF"};
// The order here is not alphabetical: ID is attribute 0 and COMPACT 1. kL, kLi, kOl and kP are
// unsorted too, with LANG before INDEX, so a search through these lists must not count on sorted
// names.
const char* const kDl[] = {"ID", "COMPACT", "INDEX"};
const char* const kForm[] = {"ACTION", "ID", "INDEX", "LANG", "METHOD"};
const char* const kImg[] = {"ALIGN", "ALT", "ISMAP", "SRC", "USEMAP"};
const char* const kInput[] = {"ALIGN", "CHECKED", "DISABLED", "ERROR", "MAX", "MAXLENGTH",
                              "MIN", "NAME", "SIZE", "SRC", "TYPE", "VALUE"};
const char* const kIsindex[] = {"ACTION"};
const char* const kL[] = {"ALIGN", "ID", "LANG", "INDEX"};
const char* const kLi[] = {"ID", "LANG", "INDEX", "SRC"};
const char* const kLink[] = {"HREF", "IDREF", "METHODS", "REL", "REV"};
const char* const kMap[] = {"NAME"};
const char* const kNextid[] = {"N"};
const char* const kOl[] = {"COMPACT", "ID", "LANG", "INDEX"};
const char* const kOption[] = {"DISABLED", "LANG", "SELECTED", "VALUE"};
const char* const kP[] = {"ALIGN", "ID", "LANG", "INDEX"};
const char* const kSelect[] = {"ERROR", "LANG", "MULTIPLE", "NAME", "SIZE"};
const char* const kTab[] = {"ALIGN", "AT"};
const char* const kTable[] = {"BORDER", "ID", "INDEX", "LANG"};
// TD and TH share this list, so a change to it reaches both kinds of cell.
const char* const kCell[] = {"ALIGN", "COLSPAN", "ROWSPAN", "TAG"};
const char* const kTextarea[] = {"COLS", "DISABLED", "ERROR", "LANG", "NAME", "ROWS"};
const char* const kTr[] = {"ID"};
const char* const kUl[] = {"COMPACT", "ID", "INDEX", "LANG", "PLAIN", "WRAP"};

// Fills two fields of a row at once, the list and its length. The argument must be the array
// itself, because sizeof on a pointer would give a wrong count; LIST(kDl) becomes kDl, 3.
#define LIST(a) a, static_cast<int>(sizeof a / sizeof a[0])
// The count of 0 keeps the attribute loop in begin_element from touching the null list.
#define NONE nullptr, 0

// The row number is the element number, counted from 0, so A is 0, PRE 48 and XMP 66, and
// constants such as HTML_PRE must agree with it. A new row needs HTML_ELEMENTS raised and the
// later constants moved. With too few rows the compiler would zero the rest, leaving null names
// for emit_text to read. The rows marked CONTENT_LITERAL are the three that is_literal in
// HTMLGen.cpp names, and the two must stay in step; CONTENT_EMPTY keeps the generator from setting
// a line break at the element's tags.
const DtdElement kElements[HTML_ELEMENTS] = {
    {"A", LIST(kA), CONTENT_MIXED},
    {"ADDED", LIST(kGeneric), CONTENT_MIXED},
    {"ADDRESS", NONE, CONTENT_MIXED},
    {"AREA", LIST(kArea), CONTENT_EMPTY},
    {"ARG", LIST(kGeneric), CONTENT_MIXED},
    {"B", NONE, CONTENT_UNNESTED},
    {"BASE", LIST(kBase), CONTENT_MIXED},
    {"BLOCKQUOTE", NONE, CONTENT_MIXED},
    {"BODY", NONE, CONTENT_MIXED},
    {"BR", LIST(kGeneric), CONTENT_EMPTY},
    {"CITE", LIST(kGeneric), CONTENT_MIXED},
    {"CMD", LIST(kGeneric), CONTENT_MIXED},
    {"CODE", LIST(kGeneric), CONTENT_MIXED},
    {"COMMENT", NONE, CONTENT_MIXED},
    {"DD", LIST(kGeneric), CONTENT_EMPTY},
    {"DFN", LIST(kGeneric), CONTENT_MIXED},
    {"DIR", LIST(kGeneric), CONTENT_MIXED},
    {"DL", LIST(kDl), CONTENT_MIXED},
    {"DT", LIST(kGeneric), CONTENT_EMPTY},
    {"EM", LIST(kGeneric), CONTENT_UNNESTED},
    {"FORM", LIST(kForm), CONTENT_MIXED},
    {"H1", LIST(kGeneric), CONTENT_MIXED},
    {"H2", LIST(kGeneric), CONTENT_MIXED},
    {"H3", LIST(kGeneric), CONTENT_MIXED},
    {"H4", LIST(kGeneric), CONTENT_MIXED},
    {"H5", LIST(kGeneric), CONTENT_MIXED},
    {"H6", LIST(kGeneric), CONTENT_MIXED},
    {"H7", LIST(kGeneric), CONTENT_MIXED},
    {"HEAD", NONE, CONTENT_MIXED},
    {"HR", LIST(kGeneric), CONTENT_EMPTY},
    {"HTML", NONE, CONTENT_MIXED},
    {"I", LIST(kGeneric), CONTENT_UNNESTED},
    {"IMG", LIST(kImg), CONTENT_EMPTY},
    {"INPUT", LIST(kInput), CONTENT_EMPTY},
    {"ISINDEX", LIST(kIsindex), CONTENT_EMPTY},
    {"KBD", LIST(kGeneric), CONTENT_MIXED},
    {"L", LIST(kL), CONTENT_MIXED},
    {"LI", LIST(kLi), CONTENT_EMPTY},
    {"LINK", LIST(kLink), CONTENT_EMPTY},
    {"LISTING", NONE, CONTENT_LITERAL},
    {"LIT", LIST(kGeneric), CONTENT_MIXED},
    {"MAP", LIST(kMap), CONTENT_MIXED},
    {"MENU", LIST(kGeneric), CONTENT_MIXED},
    {"NEXTID", LIST(kNextid), CONTENT_EMPTY},
    {"OL", LIST(kOl), CONTENT_MIXED},
    {"OPTION", LIST(kOption), CONTENT_EMPTY},
    {"P", LIST(kP), CONTENT_EMPTY},
    {"PLAINTEXT", NONE, CONTENT_LITERAL},
    {"PRE", LIST(kGeneric), CONTENT_MIXED},
    {"Q", LIST(kGeneric), CONTENT_MIXED},
    {"S", LIST(kGeneric), CONTENT_UNNESTED},
    {"SAMP", LIST(kGeneric), CONTENT_MIXED},
    {"SELECT", LIST(kSelect), CONTENT_MIXED},
    {"STRIKE", LIST(kGeneric), CONTENT_UNNESTED},
    {"STRONG", LIST(kGeneric), CONTENT_UNNESTED},
    {"TAB", LIST(kTab), CONTENT_EMPTY},
    {"TABLE", LIST(kTable), CONTENT_MIXED},
    {"TD", LIST(kCell), CONTENT_MIXED},
    {"TEXTAREA", LIST(kTextarea), CONTENT_MIXED},
    {"TH", LIST(kCell), CONTENT_MIXED},
    {"TITLE", LIST(kGeneric), CONTENT_MIXED},
    {"TR", LIST(kTr), CONTENT_MIXED},
    {"TT", LIST(kGeneric), CONTENT_UNNESTED},
    {"U", LIST(kGeneric), CONTENT_UNNESTED},
    {"UL", LIST(kUl), CONTENT_MIXED},
    {"VAR", LIST(kGeneric), CONTENT_MIXED},
    {"XMP", NONE, CONTENT_LITERAL},
};

#undef LIST
#undef NONE

// The names are sorted by character code, capitals before small letters, which is why AElig
// precedes Aacute. Case is part of the name: Eacute and eacute are different entities. They stand
// without the ampersand and semicolon, which gen_entity adds. The position is the entity number
// and must match gEntityText.
const char* const kEntities[HTML_ENTITIES] = {
    "AElig",  "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "Ccedil", "ETH",    "Eacute",
    "Ecirc",  "Egrave", "Euml",   "Iacute", "Icirc",  "Igrave", "Iuml",   "Ntilde", "Oacute", "Ocirc",
    "Ograve", "Oslash", "Otilde", "Ouml",   "THORN",  "Uacute", "Ucirc",  "Ugrave", "Uuml",   "Yacute",
    "aacute", "acirc",  "aelig",  "agrave", "amp",    "aring",  "atilde", "auml",   "ccedil", "eacute",
    "ecirc",  "egrave", "eth",    "euml",   "gt",     "iacute", "icirc",  "igrave", "iuml",   "lt",
    "nbsp",   "ntilde", "oacute", "ocirc",  "ograve", "oslash", "otilde", "ouml",   "quot",   "szlig",
    "thorn",  "uacute", "ucirc",  "ugrave", "uuml",   "yacute", "yuml",
};

}  // namespace

// Carries both tables out of the unnamed namespace, each with its count, which the generator uses
// as the bound for element and entity numbers. Everything it points to is static, so a generator
// can keep its address and nobody frees it.
const DtdTable gHtmlDtd = {kElements, HTML_ELEMENTS, kEntities, HTML_ENTITIES};

// Runs parallel to kEntities: entity 34 is amp and its text here is the ampersand, entity 39 is
// eacute and its text is \xE9. Moving an entry in one table without the other gives wrong
// characters with no compile error. Each text is one byte and a terminator; where char is signed,
// the bytes from \xA0 up are negative and need a cast to unsigned char before they serve as an
// index.
const char* const gEntityText[HTML_ENTITIES] = {
    "\xC6", "\xC1", "\xC2", "\xC0", "\xC5", "\xC3", "\xC4", "\xC7", "\xD0", "\xC9",
    "\xCA", "\xC8", "\xCB", "\xCD", "\xCE", "\xCC", "\xCF", "\xD1", "\xD3", "\xD4",
    "\xD2", "\xD8", "\xD5", "\xD6", "\xDE", "\xDA", "\xDB", "\xD9", "\xDC", "\xDD",
    "\xE1", "\xE2", "\xE6", "\xE0", "&",    "\xE5", "\xE3", "\xE4", "\xE7", "\xE9",
    "\xEA", "\xE8", "\xF0", "\xEB", ">",    "\xED", "\xEE", "\xEC", "\xEF", "<",
    "\xA0", "\xF1", "\xF3", "\xF4", "\xF2", "\xF8", "\xF5", "\xF6", "\"",   "\xDF",
    "\xFE", "\xFA", "\xFB", "\xF9", "\xFC", "\xFD", "\xFF",
};
