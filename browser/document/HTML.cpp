// The HTML object: the structured stream under the SGML parser that turns a page's
// elements, entities and text into builder, form and image-map calls; and the HTML
// converters with their installation into the load manager.
#include "HTML.h"

#include <ctype.h>
#include <string.h>

#include "Form.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTString.h"
#include "generic/shared/HTURL.h"
#include "HTMLGen.h"
#include "Image.h"
#include "ImageMap.h"
#include "StyleSheet.h"

namespace {

const char kSource[] = "generic/shared/HTML";
const int32_t kTitleGrowBy = 128;

// HTML_new hands out the object's own address as the stream, so every callback gets its HTMLObject
// back with this cast; the isa pointer has to stay where HTTagStream expects it.
HTMLObject* self(HTTagStream* s) { return reinterpret_cast<HTMLObject*>(s); }

// An entry of values counts only when its present flag is set; an absent attribute comes out as
// null.
const char* value_of(const int* present, const char** values, int index) {
    return present[index] ? values[index] : nullptr;
}

bool is_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// html_begin and html_end both ask this, so that pushes and pops pair up: an element for which it
// is false never touches the stack. Numbers outside the DTD's table, such as the -1 of the bottom
// entry, do not nest.
bool nests(const HTMLObject* h, int element) {
    if (element < 0 || element >= h->dtd->elementCount) return false;
    ContentKind kind = h->dtd->elements[element].content;
    return kind != CONTENT_EMPTY && kind != CONTENT_UNNESTED;
}

// A new text: the value trimmed at both ends and parsed against the base.
char* resolve(const char* value, const char* base) {
    char* copy = nullptr;
    // A null value, from an attribute given without one, is parsed as empty text. The caller frees
    // the result.
    if (!HTSACopy(&copy, value ? value : "")) return nullptr;
    char* result = HTURL_parse(HTStrTrim(copy), base, 31);
    HT_Free(copy);
    return result;
}

// The builder is made on first need, not in HTML_new. The style is handed over here, but
// stylePending stays set, so white space before the first text is still dropped.
void start_document(HTMLObject* h) {
    h->builder = Builder_BeginDocument(h->anchor, h->sink);
    Builder_SetStyle(h->builder, h->currentStyle);
}

// The one place that clears stylePending. Text can arrive before any tag, so the builder may have
// to be made here.
void apply_style(HTMLObject* h) {
    if (!h->builder) start_document(h);
    Builder_SetStyle(h->builder, h->currentStyle);
    h->stylePending = 0;
}

void apply(HTMLObject* h) {
    if (h->stylePending) apply_style(h);
}

// Only notes the change; the builder hears of it when content arrives. In "</H1><ADDRESS>x" the
// style goes from heading to the enclosing one to address, yet the builder gets one
// Builder_SetStyle, at the x.
void set_style(HTMLObject* h, int style) {
    if (style == h->currentStyle) return;
    h->currentStyle = style;
    h->stylePending = 1;
}

// The anchor's address does not change with BASE, unlike h->base, which stands in only when there
// is no anchor or it has no address.
const char* document_address(const HTMLObject* h) {
    return h->anchor && h->anchor->address ? h->anchor->address : h->base;
}

// Affects only addresses resolved after this call; those already handed to the builder, forms or
// maps keep the earlier base.
void set_base(HTMLObject* h, const char* address) {
    if (!address) return;
    char* copy = nullptr;
    if (!HTSACopy(&copy, address)) return;
    const char* trimmed = HTStrTrim(copy);
    // A longer base would not fit; the one before stays.
    if (strlen(trimmed) < sizeof h->base) strcpy(h->base, trimmed);
    HT_Free(copy);
}

// The innermost stacked element decides where a byte goes: nowhere, to the builder unchanged, to
// the title, or to the builder as running text. The literal cases use the builder without a check
// because html_begin has called start_document before it stacks such an element.
void put_text(HTMLObject* h, unsigned char c) {
    switch (h->stack[h->top].element) {
    case HTML_COMMENT:
        return;
    case HTML_LISTING: case HTML_PLAINTEXT: case HTML_PRE: case HTML_TEXTAREA: case HTML_XMP:
        Builder_PutCharacter(h->builder, c);
        return;
    case HTML_TITLE: {
        // A long title would grow a fixed-step chunk in quadratic time; double it.
        HTChunk* t = h->title;
        // With a step of 128 and all 256 allocated bytes in use, growby becomes 256, so the next
        // growth reaches 512 instead of 384.
        if (t->size >= t->allocated && t->allocated > t->growby) t->growby = t->allocated;
        HTChunkPutc(t, static_cast<char>(c));
        return;
    }
    default:
        break;
    }
    if (h->stylePending) {
        // Dropped without clearing the flag, so in "<H1>  Hi" both spaces go and the H applies the
        // heading style.
        if (is_white(c)) return;
        apply_style(h);
    }
    // Only line feeds are changed; tabs, carriage returns and runs of spaces reach the builder as
    // they are.
    if (c == '\n') c = ' ';
    Builder_PutCharacter(h->builder, c);
}

// Has to list the same elements as the literal cases of put_text, or text would come out
// differently depending on whether it arrives by character, string or block.
bool literal_top(const HTMLObject* h) {
    switch (h->stack[h->top].element) {
    case HTML_LISTING: case HTML_PLAINTEXT: case HTML_PRE: case HTML_TEXTAREA: case HTML_XMP:
        return true;
    default:
        return false;
    }
}

int html_put_char(HTTagStream* s, char c) {
    put_text(self(s), static_cast<unsigned char>(c));
    return 1;
}

int html_put_string(HTTagStream* s, const char* text) {
    HTMLObject* h = self(s);
    if (!text) return 1;
    if (literal_top(h)) {
        Builder_PutString(h->builder, text);
        return 1;
    }
    for (const char* t = text; *t; t++) put_text(h, static_cast<unsigned char>(*t));
    return 1;
}

// The same as a put_text of each byte, with the runs between line ends going to the
// builder whole.
int html_put_block(HTTagStream* s, const char* bytes, int32_t length) {
    HTMLObject* h = self(s);
    int element = h->stack[h->top].element;
    if (element == HTML_COMMENT) return 1;
    if (literal_top(h)) {
        Builder_PutBlock(h->builder, bytes, length);
        return 1;
    }
    // A title, and the white space before the character that applies a pending style,
    // go one by one.
    int32_t at = 0;
    while (at < length && (element == HTML_TITLE || h->stylePending)) put_text(h, static_cast<unsigned char>(bytes[at++]));
    // No style is pending from here on, and nothing in this loop can set one, so line feeds are
    // all that needs changing. "ab\ncd" becomes the block "ab", a space and the block "cd"; two
    // line feeds in a row send an empty block between their spaces. A title never gets here, since
    // the loop above takes all of it.
    while (at < length) {
        const void* lf = memchr(bytes + at, '\n', static_cast<size_t>(length - at));
        int32_t end = lf ? static_cast<int32_t>(static_cast<const char*>(lf) - bytes) : length;
        Builder_PutBlock(h->builder, bytes + at, end - at);
        if (end == length) break;
        Builder_PutCharacter(h->builder, ' ');
        at = end + 1;
    }
    return 1;
}

// The replacement text takes the same path as page text, so an entity inside a TITLE or TEXTAREA
// lands there too. Numbers outside the table are dropped.
void html_put_entity(HTTagStream* s, int entity) {
    if (entity >= 0 && entity < HTML_ENTITIES) html_put_string(s, gEntityText[entity]);
}

void begin_image(HTMLObject* h, const int* present, const char** values) {
    // Without SRC nothing is added, not even the ALT text.
    if (!present[HTML_IMG_SRC]) return;
    char* src = resolve(values[HTML_IMG_SRC], h->base);
    char* usemap = nullptr;
    if (const char* map = value_of(present, values, HTML_IMG_USEMAP)) {
        while (is_white(static_cast<unsigned char>(*map))) map++;
        // "#name" names a map of this very document, whatever BASE says.
        usemap = resolve(map, *map == '#' ? document_address(h) : h->base);
    }
    // An image counts as content: the pending style is applied first, and white space after the
    // image is then kept.
    apply(h);
    Builder_AddImage(h->builder, src, value_of(present, values, HTML_IMG_ALIGN), present[HTML_IMG_ISMAP], usemap,
                     value_of(present, values, HTML_IMG_ALT));
    HT_Free(src);
    HT_Free(usemap);
}

// The element's own effect comes first and the push last, so the new entry records the style that
// holds inside the element. For a H1 in a BLOCKQUOTE the stack holds normal, blockquote, heading;
// popping the heading uncovers the blockquote style for html_end to restore.
void html_begin(HTTagStream* s, int element, const int* present, const char** values) {
    HTMLObject* h = self(s);
    if (!h->builder) start_document(h);
    BuilderHandle* b = h->builder;
    switch (element) {
    case HTML_A: {
        apply(h);
        const char* href = value_of(present, values, HTML_A_HREF);
        // A HREF that starts with "#" is passed on as written, not joined to the base; so is one
        // that resolve fails on.
        char* resolved = href && href[0] != '#' ? resolve(href, h->base) : nullptr;
        Builder_BeginAnchor(h->builder, resolved ? resolved : href, value_of(present, values, HTML_A_NAME));
        HT_Free(resolved);
        break;
    }
    case HTML_ADDRESS: set_style(h, STYLE_ADDRESS); break;
    case HTML_AREA:
        // The HREF goes on unresolved; ImageMap_Begin was given the base.
        ImageMap_AddArea(value_of(present, values, HTML_AREA_COORDS), value_of(present, values, HTML_AREA_HREF),
                         present[HTML_AREA_NOHREF], value_of(present, values, HTML_AREA_SHAPE));
        break;
    case HTML_B: case HTML_STRONG: apply(h); Builder_BoldOn(b); break;
    case HTML_BASE:
        if (present[HTML_BASE_HREF]) set_base(h, values[HTML_BASE_HREF]);
        break;
    case HTML_BLOCKQUOTE: set_style(h, STYLE_BLOCKQUOTE); break;
    case HTML_BR: apply(h); Builder_LineBreak(b); break;
    case HTML_CITE: case HTML_DFN: case HTML_EM: case HTML_I: apply(h); Builder_ItalicOn(b); break;
    case HTML_CODE: case HTML_SAMP: case HTML_TT: case HTML_VAR: apply(h); Builder_FixedOn(b); break;
    case HTML_KBD:
        apply(h);
        Builder_FixedOn(b);
        Builder_BoldOn(b);
        break;
    // The definition and list calls go out without apply, so a pending style stays pending and
    // white space between these tags and the next text is still dropped.
    case HTML_DD: Builder_DefinitionData(b); break;
    case HTML_DIR: case HTML_MENU: case HTML_OL: case HTML_UL: Builder_BeginList(b, element); break;
    case HTML_DL: Builder_BeginDefinitionList(b); break;
    case HTML_DT: Builder_DefinitionTerm(b); break;
    case HTML_FORM: {
        const char* action = value_of(present, values, HTML_FORM_ACTION);
        // Without an ACTION, or when resolving it fails, the form gets h->base.
        char* resolved = present[HTML_FORM_ACTION] ? resolve(action, h->base) : nullptr;
        Form_Begin(resolved ? resolved : h->base, value_of(present, values, HTML_FORM_METHOD));
        HT_Free(resolved);
        break;
    }
    case HTML_H1: case HTML_H2: case HTML_H3: case HTML_H4: case HTML_H5: case HTML_H6: case HTML_H7:
        // Relies on the heading styles and the heading elements being numbered in the same order
        // without gaps: H3 gives STYLE_H1 + 2.
        set_style(h, STYLE_H1 + element - HTML_H1);
        break;
    case HTML_HR: apply(h); Builder_HorizontalRule(b); break;
    case HTML_IMG: begin_image(h, present, values); break;
    case HTML_INPUT: {
        char* src = present[HTML_INPUT_SRC] ? resolve(values[HTML_INPUT_SRC], h->base) : nullptr;
        apply(h);
        Form_AddInput(present[HTML_INPUT_CHECKED], present[HTML_INPUT_DISABLED], value_of(present, values, HTML_INPUT_MAX),
                      value_of(present, values, HTML_INPUT_MIN), value_of(present, values, HTML_INPUT_NAME),
                      value_of(present, values, HTML_INPUT_SIZE), value_of(present, values, HTML_INPUT_TYPE),
                      value_of(present, values, HTML_INPUT_VALUE), value_of(present, values, HTML_INPUT_MAXLENGTH),
                      value_of(present, values, HTML_INPUT_ALIGN), src);
        HT_Free(src);
        break;
    }
    case HTML_ISINDEX: {
        const char* action = value_of(present, values, HTML_ISINDEX_ACTION);
        // Tests the value, not the present flag as FORM does, so an ACTION without a value also
        // falls back to the base.
        char* resolved = action ? resolve(action, h->base) : nullptr;
        apply(h);
        Form_IsIndex(resolved ? resolved : h->base);
        HT_Free(resolved);
        break;
    }
    case HTML_LI:
        // The builder gets the current style before the item starts; raising the flag again makes
        // the first character send it once more.
        apply(h);
        // The item's leading white space goes, and its first character applies the style.
        h->stylePending = 1;
        Builder_ListItem(b);
        break;
    // The literal elements apply their style at once because put_text and the block calls send
    // literal text without looking at stylePending; left pending, the text would appear in the
    // style before it.
    case HTML_LISTING: set_style(h, STYLE_LISTING); apply(h); break;
    case HTML_XMP: set_style(h, STYLE_XMP); apply(h); break;
    case HTML_PLAINTEXT: set_style(h, STYLE_PLAINTEXT); apply(h); break;
    case HTML_PRE: set_style(h, STYLE_PRE); apply(h); break;
    case HTML_MAP:
        if (present[HTML_MAP_NAME]) ImageMap_Begin(values[HTML_MAP_NAME], document_address(h), h->base);
        break;
    case HTML_OPTION:
        Form_AddOption(present[HTML_OPTION_SELECTED], value_of(present, values, HTML_OPTION_VALUE));
        break;
    case HTML_P: apply(h); Builder_Paragraph(b); break;
    case HTML_S: case HTML_STRIKE: apply(h); Builder_StrikeOn(b); break;
    case HTML_SELECT:
        apply(h);
        Form_BeginSelect(value_of(present, values, HTML_SELECT_NAME), present[HTML_SELECT_MULTIPLE],
                         value_of(present, values, HTML_SELECT_SIZE));
        break;
    case HTML_TEXTAREA:
        apply(h);
        Form_BeginTextArea(value_of(present, values, HTML_TEXTAREA_COLS), value_of(present, values, HTML_TEXTAREA_NAME),
                           value_of(present, values, HTML_TEXTAREA_ROWS));
        break;
    case HTML_TITLE:
        // A second TITLE replaces the first, and the growth step, which put_text may have doubled,
        // goes back to its start.
        HTChunkReset(h->title);
        h->title->growby = kTitleGrowBy;
        break;
    case HTML_U: apply(h); Builder_UnderlineOn(b); break;
    default: break;
    }
    if (!nests(h, element)) return;
    // Deeper elements are only counted, so that their ends leave the stack as it was.
    if (h->top + 1 < HTML_STACK_DEPTH && h->overflow == 0) {
        h->top++;
        h->stack[h->top].style = h->currentStyle;
        h->stack[h->top].element = element;
    } else {
        h->overflow++;
    }
}

void html_end(HTTagStream* s, int element) {
    HTMLObject* h = self(s);
    // Pops before the switch, so that the default case reads the enclosing element's style. The
    // entry is not compared with the element being ended, so begins and ends must arrive balanced.
    // Counted elements are the innermost and therefore go first.
    if (nests(h, element)) {
        if (h->overflow > 0) {
            h->overflow--;
        } else if (h->top > 0) {
            // Entry 0 is never popped, so stack[top] stays valid even after surplus ends.
            h->top--;
        }
    }
    if (!h->builder) start_document(h);
    BuilderHandle* b = h->builder;
    switch (element) {
    case HTML_A: apply(h); Builder_EndAnchor(b); break;
    case HTML_B: case HTML_STRONG: Builder_BoldOff(b); break;
    case HTML_CITE: case HTML_DFN: case HTML_EM: case HTML_I: Builder_ItalicOff(b); break;
    case HTML_CODE: case HTML_SAMP: case HTML_TT: case HTML_VAR: Builder_FixedOff(b); break;
    case HTML_KBD:
        Builder_BoldOff(b);
        Builder_FixedOff(b);
        break;
    case HTML_S: case HTML_STRIKE: Builder_StrikeOff(b); break;
    case HTML_U: Builder_UnderlineOff(b); break;
    case HTML_DIR: case HTML_MENU: case HTML_OL: case HTML_UL: Builder_EndList(b); break;
    case HTML_DL: Builder_EndDefinitionList(b); break;
    case HTML_FORM: Form_End(); break;
    case HTML_SELECT: Form_EndSelect(); break;
    case HTML_TEXTAREA: Form_EndTextArea(); break;
    case HTML_MAP: ImageMap_End(); break;
    case HTML_TITLE:
        // The title goes to the anchor, not to the builder; without an anchor it is dropped.
        HTChunkEnd(h->title);
        if (h->anchor && h->title->data) HTAnchor_setTitle(h->anchor, h->title->data);
        break;
    // Headings, ADDRESS, BLOCKQUOTE and the preformatted elements end here, going back to the
    // style of the entry now on top. An element that changed no style makes this a no-op.
    default: set_style(h, h->stack[h->top].style); break;
    }
}

// Frees only what HTML_new allocated. The stream pointer is dead afterwards, so finish or abort
// must be the last call on it.
void release(HTMLObject* h) {
    HTChunkDispose(h->title);
    HT_Free(h);
}

// A SELECT or TEXTAREA left open would lose its last option or its text.
void end_open_controls() {
    // Runs at every finish and abort, whether or not a control is open.
    Form_EndSelect();
    Form_EndTextArea();
}

void html_finish(HTTagStream* s) {
    HTMLObject* h = self(s);
    end_open_controls();
    // A page with neither tags nor text gets its builder here, so that there is a document to end.
    if (h->stylePending || !h->builder) apply_style(h);
    Builder_EndDocument(h->builder);
    // Closes a MAP whose end tag never came.
    ImageMap_End();
    if (h->sink) h->sinkClass.finish(h->sink);
    release(h);
}

// Also reached from html_to_present before any input, with a null error; a document is then begun
// only to be aborted.
void html_abort(HTTagStream* s, const char* error) {
    HTMLObject* h = self(s);
    end_open_controls();
    if (h->stylePending || !h->builder) apply_style(h);
    Builder_AbortDocument(h->builder);
    ImageMap_End();
    if (h->sink) h->sinkClass.abort(h->sink, error);
    release(h);
}

// The initialisers are positional and must follow the member order of HTTagStreamClass.
const HTTagStreamClass kHTMLClass = {"text/html", html_finish, html_abort, html_put_char, html_put_string,
                                     html_put_block, html_begin, html_end, html_put_entity};

HTDataStream* html_to_present(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                              HTDataStream* sink) {
    (void)command;
    HTTagStream* target = HTML_new(request, nullptr, input, output, sink);
    if (!target) return nullptr;
    HTDataStream* parser = SGML_new(&gHtmlDtd, target);
    // Nobody else holds the target at this point, so it is aborted here, which for an HTMLObject
    // also aborts the sink and frees the object.
    if (!parser) target->isa->abort(target, nullptr);
    return parser;
}

}  // namespace

HTTagStream* HTML_new(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output, HTDataStream* sink) {
    (void)command;
    (void)input;
    // For any other output the page is not displayed: the tags are written out again as text/html
    // into whatever converter the request finds. The sink argument plays no part on this path, and
    // without a request there is no converter to look up.
    if (output != HTAtom_intern("text/plain") && output != HTAtom_intern("www/present")) {
        HTDataStream* target = request ? HTConvert_newStream(HTAtom_intern("text/html"), request) : nullptr;
        if (!target) {
            ERR_Report(41, "Can't parse HTML to", HTAtom_string(request ? request->outputFormat : output));
            return nullptr;
        }
        return HTMLGenerator(target);
    }
    // Zeroed memory supplies the empty stack, the zero overflow count, the null builder and the
    // empty base; an anchor address too long for the base leaves it empty.
    HTMLObject* h = static_cast<HTMLObject*>(HT_Calloc(1, sizeof(HTMLObject)));
    if (h) h->title = HTChunkNew(kTitleGrowBy);
    if (!h || !h->title) {
        // When only the title failed, the object itself still has to go.
        HT_Free(h);
        ERR_OutOfMemory(kSource, "HTML_new");
        return nullptr;
    }
    h->isa = &kHTMLClass;
    h->anchor = request ? request->anchor : nullptr;
    if (h->anchor && h->anchor->address && strlen(h->anchor->address) < sizeof h->base) {
        strcpy(h->base, h->anchor->address);
    }
    h->sink = sink;
    // The class is copied by value, and finish and abort call through the copy; it is filled only
    // when there is a sink, which is why they test the sink first.
    if (sink) h->sinkClass = *sink->isa;
    h->dtd = &gHtmlDtd;
    // Set from the start, because set_style ignores a change to the current style: without it
    // STYLE_NORMAL would not count as pending and the page's leading white space would be kept.
    h->stylePending = 1;
    h->currentStyle = STYLE_NORMAL;
    h->stack[0].style = STYLE_NORMAL;
    // No element has the number -1, so text outside all elements takes the default path in
    // put_text.
    h->stack[0].element = -1;
    return reinterpret_cast<HTTagStream*>(h);
}

HTDataStream* HTML_toPresent(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                             HTDataStream* sink) {
    return html_to_present(request, command, input, output, sink);
}

// Does the same as HTML_toPresent; HTML_new accepts both output types and builds the same object
// for them.
HTDataStream* HTML_toPlain(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                           HTDataStream* sink) {
    return html_to_present(request, command, input, output, sink);
}

void HTML_InstallConverters(void) {
    HTConvert_install("HTML_toPresent", HTML_toPresent);
    HTConvert_install("HTML_toPlain", HTML_toPlain);
    HTConvert_install("PlainToHTML", PlainToHTML);
    HTConvert_install("HTPlain_new", HTPlain_new);
    HTConvert_install("GIF_new", GIF_new);
    HTConvert_install("XBM_new", XBM_new);
}
