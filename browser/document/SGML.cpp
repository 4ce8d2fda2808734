// The SGML parser: a character-at-a-time state machine over the HTML DTD that calls
// a structured stream, copies the source into the loading window's source buffer and
// drives the progress meter.
#include "SGML.h"

#include <stdlib.h>
#include <string.h>

#include "generic/shared/ByteBuffer.h"
#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"
#include "generic/shared/HTLoad.h"
#include "generic/shared/HTOutOfMemory.h"
#include "generic/shared/HTProgress.h"
#include "generic/shared/HTString.h"

namespace {

// Turns the bytes of a page into calls on a structured stream: start and end tags, entities and
// text. Input by character, string or block ends up in SGML_putBlock, which handles runs of plain
// text and quoted values in bulk and hands the other characters to run, the state machine. Names
// and values gather in the one p->string, so it must be cleared before the next one starts. State,
// string and open elements live in the parser, so a tag may be split between blocks. SGML_finish
// or SGML_abort comes last and frees the parser.
const char kSource[] = "generic/shared/SGML";
const int32_t kGrowBy = 128;

// The run-time classes are ASCII: bytes above 127 are neither letters nor digits.
bool is_white(unsigned char c) { return c <= 32; }
// A hyphen, a colon or an underscore therefore ends an element or entity name.
bool is_name_char(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

SGMLParser* self(HTDataStream* stream) { return reinterpret_cast<SGMLParser*>(stream); }

// A long value would grow a fixed-step chunk in quadratic time; double it instead.
void append(SGMLParser* p, char c) {
    HTChunk* s = p->string;
    if (s->size < s->allocated) {
        s->data[s->size++] = c;
        return;
    }
    if (s->allocated > s->growby) s->growby = s->allocated;
    HTChunkPutc(s, c);
}

// Only the count is reset; the memory stays for the next name or value.
void clear(SGMLParser* p) { p->string->size = 0; }

// The gathered characters as a terminated text (none gathered, or no room: "").
const char* gathered(SGMLParser* p) {
    HTChunk* s = p->string;
    append(p, '\0');
    // If the append found no memory, the last character is not the terminator and the text counts
    // as empty.
    if (!s->data || s->size == 0 || s->data[s->size - 1] != '\0') return "";
    s->size--;   // keep the terminator out of the count
    return s->data;
}

int element_number(const SGMLParser* p, const DtdElement* e) { return static_cast<int>(e - p->dtd->elements); }

void text(SGMLParser* p, char c) { p->targetClass->putChar(p->target, c); }

void free_values(SGMLParser* p) {
    for (int i = 0; i < SGML_MAX_ATTRIBUTES; i++) {
        if (!p->values[i]) continue;
        HT_Free(p->values[i]);
        p->values[i] = nullptr;
    }
}

void free_nodes(SGMLStackNode** list) {
    while (SGMLStackNode* node = *list) {
        *list = node->next;
        HT_Free(node);
    }
}

// A node is on one of the two lists at a time, the open elements or the spares, so each is freed
// once.
void free_stack(SGMLParser* p) {
    free_nodes(&p->stack);
    free_nodes(&p->spareNodes);
}

void start_element(SGMLParser* p) {
    const DtdElement* e = p->currentElement;
    int number = element_number(p, e);
    p->targetClass->beginElement(p->target, number, p->present, const_cast<const char**>(p->values));
    // These two kinds never go on the stack, so they can't be the innermost open element that run
    // looks at.
    if (e->content == CONTENT_EMPTY || e->content == CONTENT_UNNESTED) return;
    // A node popped before is taken again before the heap is asked.
    SGMLStackNode* node = p->spareNodes;
    if (node) {
        p->spareNodes = node->next;
    } else {
        node = static_cast<SGMLStackNode*>(HT_Malloc(sizeof(SGMLStackNode)));
    }
    if (!node) {
        ERR_OutOfMemory(kSource, "start_element");
        return;
    }
    node->element = e;
    node->next = p->stack;
    p->stack = node;
    // Raised only together with a push, so openCount[n] is the number of nodes for element n on
    // the stack; close_element relies on this.
    p->openCount[number]++;
}

void close_element(SGMLParser* p, const DtdElement* e) {
    if (e->content == CONTENT_EMPTY) return;
    int number = element_number(p, e);
    // Never pushed, so there is nothing to unwind: the end tag goes to the target whether or not a
    // start tag came before it.
    if (e->content == CONTENT_UNNESTED) {
        p->targetClass->endElement(p->target, number);
        return;
    }
    if (p->openCount[number] == 0) return;
    // Elements left open inside E are closed with it.
    for (;;) {
        SGMLStackNode* node = p->stack;
        p->stack = node->next;
        int popped = element_number(p, node->element);
        p->openCount[popped]--;
        node->next = p->spareNodes;
        p->spareNodes = node;
        p->targetClass->endElement(p->target, popped);
        if (popped == number) return;
    }
}

void begin_tag(SGMLParser* p, const DtdElement* e) {
    p->currentElement = e;
    memset(p->present, 0, sizeof p->present);
    // The values of the tag before live until here, which leaves them readable for the target
    // during beginElement.
    free_values(p);
    clear(p);
    p->currentAttribute = -1;
}

void store_value(SGMLParser* p) {
    // An index of -1 marks an attribute the element doesn't have; its value was gathered only to
    // get past it and is dropped.
    if (p->currentAttribute != -1) HTSACopy(&p->values[p->currentAttribute], gathered(p));
    p->currentAttribute = -1;
}

void name_attribute(SGMLParser* p) {
    int index = SGML_findAttribute(p->currentElement, gathered(p));
    if (index >= 0) {
        // Set before any value is seen, so an attribute written without one is present with a null
        // value. For a repeated attribute the earlier value is freed and the later one, if any,
        // takes its place.
        p->present[index] = 1;
        HT_Free(p->values[index]);
        p->values[index] = nullptr;
    }
    p->currentAttribute = index;
    clear(p);
}

// Characters of a numeric reference above 255: the Windows code page's byte where it
// has one.
struct Cp1252 {
    uint16_t code;
    unsigned char byte;
};
const Cp1252 kCp1252[] = {
    {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x017D, 0x8E},
    {0x017E, 0x9E}, {0x0192, 0x83}, {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97},
    {0x2018, 0x91}, {0x2019, 0x92}, {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84},
    {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B},
    {0x203A, 0x9B}, {0x20AC, 0x80}, {0x2122, 0x99},
};

// Sends one byte for the gathered digits: 65 gives 'A', 8212 (0x2014) is found in the table and
// gives 0x97, and 9731, which has no row, gives '?'.
void numeric_reference(SGMLParser* p) {
    const char* digits = gathered(p);
    const long kCap = 0x110000;   // beyond every character: counting stops there
    long value = 0;
    for (const char* d = digits; *d >= '0' && *d <= '9'; d++) {
        // The cap is applied after each digit, so a long string of digits can't overflow the long.
        value = value * 10 + (*d - '0');
        if (value > kCap) value = kCap;
    }
    // Reached for no digits at all as well as for a written zero; neither sends anything.
    if (value == 0) return;
    unsigned char c = '?';
    if (value <= 255) {
        c = static_cast<unsigned char>(value);
    } else {
        for (const Cp1252& row : kCp1252) {
            if (row.code == value) c = row.byte;
        }
    }
    text(p, static_cast<char>(c));
}

void entity_reference(SGMLParser* p, char c) {
    const char* name = gathered(p);
    int number = SGML_findEntity(p->dtd, name);
    if (number >= 0) {
        p->targetClass->putEntity(p->target, number);
        return;
    }
    // A name not in the table goes back out as it was written, with the character that ended it:
    // "&foo;" stays "&foo;".
    text(p, '&');
    for (const char* n = name; *n; n++) text(p, *n);
    text(p, c);
}

// The end tag of a literal element: the gathered characters against "/" and its name.
void literal_end(SGMLParser* p, char c) {
    // For an open element named XYZ, length is 4. "/x", "/xy" and "/xyz" each match so far and
    // wait for more; a '>' then makes n 5 and closes the element. After "/xq" the text "</xq" is
    // sent and the state goes back to text. Only the input is raised to upper case, so the DTD's
    // names must be in upper case already.
    append(p, c);
    const char* name = p->stack->element->name;
    int32_t length = static_cast<int32_t>(strlen(name)) + 1;
    const char* got = p->string->data;
    int32_t n = p->string->size;
    if (!got || n == 0) return;   // no room to gather: wait for the next character
    bool matching = n <= length;
    for (int32_t i = 0; matching && i < n; i++) {
        unsigned char want = i == 0 ? '/' : static_cast<unsigned char>(name[i - 1]);
        if (upper(static_cast<unsigned char>(got[i])) != want) matching = false;
    }
    if (matching) return;
    // The length alone is enough here: a mismatch in an earlier character would already have ended
    // the gathering.
    if (c == '>' && n == length + 1) {
        close_element(p, p->stack->element);
        clear(p);
        p->currentAttribute = -1;
    } else {
        text(p, '<');
        for (int32_t i = 0; i < n; i++) text(p, got[i]);
        clear(p);
    }
    p->state = SGML_TEXT;
}

void run(SGMLParser* p, char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (p->state) {
    case SGML_TEXT:
        // References are read outside all elements and directly inside mixed ones; elsewhere '&'
        // is plain text. text_run_end applies the same rule and must change with this one.
        if (c == '&' && (!p->stack || p->stack->element->content == CONTENT_MIXED)) {
            clear(p);
            p->state = SGML_AFTER_AMPERSAND;
        } else if (c == '<') {
            clear(p);
            // Inside a literal element no tag but its own end tag counts, so '<' leads to a
            // comparison and not to a tag name.
            bool literal = p->stack && p->stack->element->content == CONTENT_LITERAL;
            p->state = literal ? SGML_LITERAL_END : SGML_TAG_NAME;
        } else {
            text(p, ch);
        }
        break;
    case SGML_LITERAL_END:
        literal_end(p, ch);
        break;
    case SGML_TAG_NAME:
        if (is_name_char(c)) {
            append(p, ch);
        } else if (c == '/') {
            p->state = SGML_END_TAG;
        } else {
            int number = SGML_findElement(p->dtd, gathered(p));
            if (number < 0) {
                // The rest of an unknown tag is skipped, attributes included. Markup that starts
                // with "<!" comes here too: '!' ends an empty name, which matches no element.
                p->state = c == '>' ? SGML_TEXT : SGML_SKIP_TO_CLOSE;
            } else {
                // Must come before any attribute is read, as it empties the string that still
                // holds the element's name.
                begin_tag(p, &p->dtd->elements[number]);
                if (c == '>') {
                    start_element(p);
                    p->state = SGML_TEXT;
                } else {
                    p->state = SGML_BETWEEN_ATTRIBUTES;
                }
            }
        }
        break;
    case SGML_BETWEEN_ATTRIBUTES:
        if (is_white(c)) break;
        if (c == '>') {
            start_element(p);
            p->state = SGML_TEXT;
        } else {
            append(p, ch);
            p->state = SGML_ATTRIBUTE_NAME;
        }
        break;
    case SGML_ATTRIBUTE_NAME:
        // Anything above a space except '>' and '=' counts as part of the name. In "<BR />" the
        // slash is thus read as an attribute called "/", which is looked up, not found and
        // ignored.
        if (c > 32 && c != '>' && c != '=') {
            append(p, ch);
            break;
        }
        name_attribute(p);
        if (c == '>') {
            start_element(p);
            p->state = SGML_TEXT;
        } else {
            p->state = c == '=' ? SGML_BEFORE_VALUE : SGML_AFTER_ATTRIBUTE_NAME;
        }
        break;
    case SGML_AFTER_ATTRIBUTE_NAME:
        // White space may stand on both sides of '=', so whether the attribute has a value is
        // known only at the next visible character.
        if (is_white(c)) break;
        if (c == '>') {
            start_element(p);
            p->state = SGML_TEXT;
        } else if (c == '=') {
            p->state = SGML_BEFORE_VALUE;
        } else {
            // A new name starts here, so the attribute before it stays without a value;
            // name_attribute has already cleared the string.
            append(p, ch);
            p->state = SGML_ATTRIBUTE_NAME;
        }
        break;
    case SGML_BEFORE_VALUE:
        if (is_white(c)) break;
        // The tag ends right after '=': the attribute stays present with a null value.
        if (c == '>') {
            start_element(p);
            p->state = SGML_TEXT;
        } else if (c == '\'') {
            p->state = SGML_SINGLE_QUOTED_VALUE;
        } else if (c == '"') {
            p->state = SGML_DOUBLE_QUOTED_VALUE;
        } else {
            append(p, ch);
            p->state = SGML_UNQUOTED_VALUE;
        }
        break;
    case SGML_UNQUOTED_VALUE:
        // Only white space or '>' ends an unquoted value, so in HREF=a/b?x=1 the slash and the
        // second '=' belong to it.
        if (c > 32 && c != '>') {
            append(p, ch);
            break;
        }
        store_value(p);
        clear(p);
        if (c == '>') {
            start_element(p);
            p->state = SGML_TEXT;
        } else {
            p->state = SGML_BETWEEN_ATTRIBUTES;
        }
        break;
    case SGML_SINGLE_QUOTED_VALUE:
    case SGML_DOUBLE_QUOTED_VALUE:
        // The other kind of quote and '>' are ordinary characters inside the value.
        if (c == (p->state == SGML_SINGLE_QUOTED_VALUE ? '\'' : '"')) {
            store_value(p);
            clear(p);
            p->state = SGML_BETWEEN_ATTRIBUTES;
        } else {
            append(p, ch);
        }
        break;
    case SGML_AFTER_AMPERSAND:
        if (c == '#') {
            p->state = SGML_NUMERIC_REFERENCE;
            break;
        }
        // This character may already be the first of the name, so it has to go through the next
        // case as well.
        p->state = SGML_ENTITY_NAME;
        [[fallthrough]];
    case SGML_ENTITY_NAME:
        if (is_name_char(c)) {
            append(p, ch);
        } else {
            entity_reference(p, ch);
            p->state = SGML_TEXT;
        }
        break;
    case SGML_NUMERIC_REFERENCE:
        if (c >= '0' && c <= '9') {
            append(p, ch);
            break;
        }
        // Set before the character is read again below, so that it is taken as text or as the
        // start of new markup: "&#65<B>" sends 'A' and then opens the tag. It also keeps the call
        // to run one level deep.
        p->state = SGML_TEXT;
        if (p->string->size == 0 && c != ';') {
            // A form we do not read (&#x41;) stays as it was written.
            text(p, '&');
            text(p, '#');
        } else {
            numeric_reference(p);
            // The semicolon is used up here; any other character goes on to be read again.
            if (c == ';') break;
        }
        // Only the semicolon belongs to the reference: what ended it is read again.
        run(p, ch);
        break;
    case SGML_END_TAG:
        if (is_name_char(c)) {
            append(p, ch);
            break;
        }
        {
            const char* name = gathered(p);
            const DtdElement* e = nullptr;
            // An empty name, as in "</>", closes the innermost open element. A name the DTD
            // doesn't know closes nothing.
            if (*name) {
                int number = SGML_findElement(p->dtd, name);
                if (number >= 0) e = &p->dtd->elements[number];
            } else if (p->stack) {
                e = p->stack->element;
            }
            if (e) {
                p->currentElement = e;
                close_element(p, e);
            }
            clear(p);
            p->currentAttribute = -1;
            // Whatever follows the name in an end tag is skipped up to '>'.
            p->state = c == '>' ? SGML_TEXT : SGML_SKIP_TO_CLOSE;
        }
        break;
    case SGML_SKIP_TO_CLOSE:
        if (c == '>') p->state = SGML_TEXT;
        break;
    }
}

// The source as the window keeps it: every LF stored as CR LF.
void keep_source(const char* bytes, int32_t length) {
    if (!gSourceBuffer) return;
    // "a\nb" is stored in three pieces: "a", CR LF, "b". The break stops a last piece that has no
    // LF from being given one.
    for (int32_t at = 0; at < length;) {
        const void* lf = memchr(bytes + at, '\n', static_cast<size_t>(length - at));
        int32_t end = lf ? static_cast<int32_t>(static_cast<const char*>(lf) - bytes) : length;
        ByteBuffer_Append(gSourceBuffer, bytes + at, end - at);
        if (end == length) break;
        ByteBuffer_Append(gSourceBuffer, "\r\n", 2);
        at = end + 1;
    }
}

// Each character read moves the progress meter and may bring the user's abort.
void count(SGMLParser* p, int32_t characters) {
    int32_t received = p->received;
    bool known = p->contentLength != 0;
    for (int32_t i = 0; i < characters; i++) {
        received++;
        int stop = Progress_Update(known ? received : -1);
        // Once set, the flag stays set: a later update that returns 0 doesn't clear it.
        gInterrupted = stop || gInterrupted ? 1 : 0;
    }
    p->received = received;
}

// Where the text from `at` on stops being plain text for the target: at a tag, or at
// a reference where references are read.
int32_t text_run_end(const SGMLParser* p, const char* bytes, int32_t at, int32_t length) {
    const void* tag = memchr(bytes + at, '<', static_cast<size_t>(length - at));
    int32_t end = tag ? static_cast<int32_t>(static_cast<const char*>(tag) - bytes) : length;
    // Where references aren't read, the run may pass over '&'. If this let a run cross one in
    // mixed content, the reference would reach the target as raw text.
    if (p->stack && p->stack->element->content != CONTENT_MIXED) return end;
    const void* reference = memchr(bytes + at, '&', static_cast<size_t>(end - at));
    return reference ? static_cast<int32_t>(static_cast<const char*>(reference) - bytes) : end;
}

// Where a quoted value from `at` on ends: at its closing quote.
int32_t quoted_value_end(const SGMLParser* p, const char* bytes, int32_t at, int32_t length) {
    // Returning `at` means there is nothing to take in bulk, so SGML_putBlock falls back to single
    // characters.
    if (p->state != SGML_SINGLE_QUOTED_VALUE && p->state != SGML_DOUBLE_QUOTED_VALUE) return at;
    char quote = p->state == SGML_SINGLE_QUOTED_VALUE ? '\'' : '"';
    const void* end = memchr(bytes + at, quote, static_cast<size_t>(length - at));
    return end ? static_cast<int32_t>(static_cast<const char*>(end) - bytes) : length;
}

// Stack nodes aren't freed here: SGML_finish and SGML_abort call free_stack first, and in SGML_new
// none exist yet.
void release(SGMLParser* p) {
    HTChunkDispose(p->string);
    free_values(p);
    HT_Free(p->openCount);
    HT_Free(p);
}

void finish_stream(HTDataStream* stream) { SGML_finish(stream); }
void abort_stream(HTDataStream* stream, const char* error) { SGML_abort(stream, error); }

const HTDataStreamClass kClass = {
    "SGMLParser", finish_stream, abort_stream, SGML_putChar, SGML_putString, SGML_putBlock,
};

int compare_names(const char* a, const char* b) {
    for (;; a++, b++) {
        unsigned char x = upper(static_cast<unsigned char>(*a));
        unsigned char y = upper(static_cast<unsigned char>(*b));
        // At this point !x means both names ended together, which gives 0. Otherwise the sign of
        // the difference gives the order.
        if (x != y || !x) return x - y;
    }
}

}  // namespace

HTDataStream* SGML_new(const DtdTable* dtd, HTTagStream* target) {
    SGMLParser* p = static_cast<SGMLParser*>(HT_Calloc(1, sizeof(SGMLParser)));
    if (p) {
        p->string = HTChunkNew(kGrowBy);
        // One counter per element of the DTD, as element numbers are used as indexes.
        p->openCount = static_cast<int32_t*>(HT_Calloc(static_cast<size_t>(dtd->elementCount), sizeof(int32_t)));
        if (!p->string || !p->openCount) {
            release(p);
            p = nullptr;
        }
    }
    if (!p) {
        ERR_Report(0, "parse the document", nullptr);
        return nullptr;
    }
    p->isa = &kClass;
    p->dtd = dtd;
    p->target = target;
    p->targetClass = target->isa;
    p->contentLength = gContentLength;
    if (p->contentLength != 0) Progress_SetRange(0, 100, p->contentLength);
    p->currentAttribute = -1;
    p->state = SGML_TEXT;
    // The source of this document replaces what the buffer held; keep_source then adds to it block
    // by block.
    if (gSourceBuffer) ByteBuffer_Clear(gSourceBuffer);
    return reinterpret_cast<HTDataStream*>(p);
}

// Goes by way of a block of one, so the source copy and the progress count are kept here too.
int SGML_putChar(HTDataStream* stream, char c) { return SGML_putBlock(stream, &c, 1); }

int SGML_putString(HTDataStream* stream, const char* text) {
    return text ? SGML_putBlock(stream, text, static_cast<int32_t>(strlen(text))) : 1;
}

int SGML_putBlock(HTDataStream* stream, const char* bytes, int32_t length) {
    SGMLParser* p = self(stream);
    if (length <= 0) return 1;
    keep_source(bytes, length);
    for (int32_t at = 0; at < length;) {
        // Worked out anew on each pass, since run may have changed the state. For "ab<B>" in text,
        // run_end is 2 and "ab" goes out in one call; then '<', 'B' and '>' go through run one at
        // a time.
        int32_t run_end = p->state == SGML_TEXT ? text_run_end(p, bytes, at, length) : at;
        int32_t value_end = quoted_value_end(p, bytes, at, length);
        if (run_end > at) {
            // A run of plain text reaches the target in one call.
            count(p, run_end - at);
            p->targetClass->putBlock(p->target, bytes + at, run_end - at);
            at = run_end;
        } else if (value_end > at) {
            count(p, value_end - at);
            // Stops short of the closing quote, which run gets on the next pass and uses to store
            // the value.
            for (; at < value_end; at++) append(p, bytes[at]);
        } else {
            count(p, 1);
            run(p, bytes[at++]);
        }
    }
    // An abort by the user doesn't show in this result; it is in gInterrupted.
    return 1;
}

void SGML_finish(HTDataStream* stream) {
    SGMLParser* p = self(stream);
    // Elements still open get no endElement call; the target only hears that the document is
    // finished.
    free_stack(p);
    p->targetClass->finish(p->target);
    int32_t length = p->contentLength ? p->contentLength : -1;
    // Moves the meter to the full length even if fewer bytes came, unless the load was already
    // interrupted.
    if (!gInterrupted) gInterrupted = Progress_Update(length) ? 1 : 0;
    release(p);
}

void SGML_abort(HTDataStream* stream, const char* error) {
    SGMLParser* p = self(stream);
    free_stack(p);
    p->targetClass->abort(p->target, error);
    release(p);
}

int SGML_findElement(const DtdTable* dtd, const char* name) {
    // Most steps of the search are settled by the first letter (the rows' names are
    // upper case).
    unsigned char first = upper(static_cast<unsigned char>(name[0]));
    int low = 0, high = dtd->elementCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        const char* row = dtd->elements[middle].name;
        // The rows must be sorted by name for the halving to work. An empty name has a first byte
        // of 0, sorts before each row and gives -1.
        int order = first - static_cast<unsigned char>(row[0]);
        if (order == 0) order = compare_names(name, row);
        if (order == 0) return middle;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

// Some lists are not in name order, so they are searched one by one.
int SGML_findAttribute(const DtdElement* element, const char* name) {
    for (int i = 0; i < element->attributeCount; i++) {
        if (compare_names(name, element->attributes[i]) == 0) return i;
    }
    return -1;
}

int SGML_findEntity(const DtdTable* dtd, const char* name) {
    int low = 0, high = dtd->entityCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        // Unlike element names, entity names are matched with their case, so "Eacute" and "eacute"
        // differ. The table must be in strcmp order, upper case before lower.
        int order = strcmp(name, dtd->entities[middle]);
        if (order == 0) return middle;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}
