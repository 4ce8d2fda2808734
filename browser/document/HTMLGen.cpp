// The HTML generator, which writes the elements and text it is given back out as
// HTML in lines of about 80 characters, and PlainToHTML, which wraps plain text in
// HTML, BODY and PRE through the same writer.
#include "HTMLGen.h"

#include <string.h>

#include "generic/shared/HTAlloc.h"
#include "generic/shared/HTError.h"

namespace {

const char kSource[] = "generic/shared/HTMLGEN";

// Both kinds of stream are the same object behind a cast, so this serves the gen_ and the plain_
// functions alike. The pointer must come from HTMLGenerator or PlainToHTML.
HTMLGeneratorObject* gen(void* s) { return static_cast<HTMLGeneratorObject*>(s); }

// A position of -1 means no break is known, and a cleanness of 0 lets the next space win, as
// cleanness_after gives at least 1. This must follow each change that empties or shifts the line,
// or the old position would point into other text.
void reset_break(HTMLGeneratorObject* g) {
    g->breakPosition = -1;
    g->cleanness = 0;
    g->dropBreak = 0;
}

void write(HTMLGeneratorObject* g, const char* bytes, int32_t length) {
    if (length > 0) g->targetClass.putBlock(g->target, bytes, length);
}

// Adds no line end of its own: the LF is either already in the buffer, from emit, or not wanted,
// as on an abort.
void flush(HTMLGeneratorObject* g) {
    write(g, g->line, g->position);
    g->position = 0;
    reset_break(g);
}

// A full line is cut at its best break; a break at the line's start is none, so
// the rest always fits again.
void cut(HTMLGeneratorObject* g) {
    int at = g->breakPosition;
    // Without a usable break the whole buffer goes out with no LF, so a very long word is never
    // split and its output line simply runs on.
    if (at <= 0) {
        write(g, g->line, g->position);
        g->position = 0;
    } else {
        write(g, g->line, at);
        write(g, "\n", 1);
        // A space used as the break is replaced by the LF, while a tag's first character has to
        // stay. With "ab cd" and the break at 2, "ab" and a LF go out, copying starts at 3, and
        // "cd" is left with position 2.
        int from = g->dropBreak ? at + 1 : at;
        memmove(g->line, g->line + from, static_cast<size_t>(g->position - from));
        g->position -= from;
    }
    // Spaces already in the kept rest are not looked at again; only later ones can become the next
    // break.
    reset_break(g);
}

// Ranks a space by the character before it, higher being better. In "one, two three" the space
// after the comma scores 2 and the next one 1, so the break stays after the comma.
int cleanness_after(char c) {
    switch (c) {
    case ',': return 2;
    case ';': return 3;
    case ':': return 4;
    case '.': return 5;
    default: return 1;
    }
}

// All output but the LF of a cut passes through here. The line is cut as soon as it holds
// HTMLGEN_LINE characters, so there is room for one more at each call.
void emit(HTMLGeneratorObject* g, char c) {
    g->line[g->position++] = c;
    if (c == '\n') {
        flush(g);
        return;
    }
    // Turning a space into a LF would alter preformatted text or an attribute's value, so neither
    // offers a break.
    if (c == ' ' && !g->preformatted && !g->inValue) {
        int at = g->position - 1;
        int clean = at > 0 ? cleanness_after(g->line[at - 1]) : 1;
        // On equal rank the later space wins, which keeps lines as long as possible.
        if (clean >= g->cleanness) {
            g->breakPosition = at;
            g->cleanness = clean;
            g->dropBreak = 1;
        }
    }
    if (g->position >= HTMLGEN_LINE) cut(g);
}

void emit_text(HTMLGeneratorObject* g, const char* text) {
    for (; *text; text++) emit(g, *text);
}

// Text characters that would read as markup are written as entities.
void put_text(HTMLGeneratorObject* g, char c) {
    // Inside the literal elements an entity would be shown as typed, so their text goes out
    // unchanged.
    if (!g->literal) {
        switch (c) {
        case '<': emit_text(g, "&lt;"); return;
        case '>': emit_text(g, "&gt;"); return;
        case '&': emit_text(g, "&amp;"); return;
        default: break;
        }
    }
    emit(g, c);
}

// The break after a tag keeps its character: the cut puts a LF before it. Inside
// PRE that LF would be text, so there is none.
void set_tag_break(HTMLGeneratorObject* g) {
    if (g->preformatted) return;
    // Replaces even a cleaner space found earlier, but with rank 1 it yields to the next space
    // outside PRE and values.
    g->breakPosition = g->position;
    g->cleanness = 1;
    g->dropBreak = 0;
}

void emit_value(HTMLGeneratorObject* g, const char* value) {
    bool doubles = strchr(value, '"') != nullptr;
    bool singles = strchr(value, '\'') != nullptr;
    // Single quotes are used only when the value has double quotes and no single ones: 5" is
    // written as '5"'. A value with both kinds gets double quotes, and its own become &quot;.
    char quote = doubles && !singles ? '\'' : '"';
    g->inValue = 1;
    emit(g, quote);
    for (const char* v = value; *v; v++) {
        if (*v == '"' && quote == '"') {
            emit_text(g, "&quot;");
        } else {
            emit(g, *v);
        }
    }
    emit(g, quote);
    g->inValue = 0;
}

// Begin and end calls with a number outside the table are ignored, which keeps the index into
// elements in range.
bool known(const HTMLGeneratorObject* g, int element) { return element >= 0 && element < g->dtd->elementCount; }

bool is_literal(int element) { return element == HTML_XMP || element == HTML_LISTING || element == HTML_PLAINTEXT; }

// A null present means no attributes; a null values, or a null entry in it, writes the bare name,
// as for ISMAP.
void begin_element(HTMLGeneratorObject* g, int element, const int* present, const char** values) {
    if (!known(g, element)) return;
    const DtdElement& e = g->dtd->elements[element];
    int wasPreformatted = g->preformatted;
    // Spaces between attributes may be breaks even when the tag stands inside PRE, so the flag is
    // off while the tag is written and restored after it.
    g->preformatted = 0;
    emit(g, '<');
    emit_text(g, e.name);
    for (int i = 0; present && i < e.attributeCount; i++) {
        if (!present[i]) continue;
        emit(g, ' ');
        emit_text(g, e.attributes[i]);
        if (values && values[i]) {
            emit(g, '=');
            emit_value(g, values[i]);
        }
    }
    emit(g, '>');
    emit(g, '\n');
    if (e.content != CONTENT_EMPTY) set_tag_break(g);
    g->preformatted = element == HTML_PRE ? 1 : wasPreformatted;
    if (is_literal(element)) g->literal = 1;
}

void end_element(HTMLGeneratorObject* g, int element) {
    if (!known(g, element)) return;
    const DtdElement& e = g->dtd->elements[element];
    // If the end tag overflows the line, the LF goes before the tag and not at an earlier space.
    if (e.content != CONTENT_EMPTY) set_tag_break(g);
    emit_text(g, "</");
    emit_text(g, e.name);
    emit(g, '>');
    emit(g, '\n');
    // Cleared only after the tag is written, so set_tag_break above still sees PRE and puts no LF
    // into its text. There is no nesting count: one end tag switches the mode off.
    if (element == HTML_PRE) g->preformatted = 0;
    if (is_literal(element)) g->literal = 0;
}

void finish_target(HTMLGeneratorObject* g) {
    // The line end goes through the buffer, so the last text keeps its place before it.
    emit(g, '\n');
    // The target is finished through the class copy held in the generator, so the generator is
    // freed last; the stream is dead after this call.
    g->targetClass.finish(g->target);
    HT_Free(g);
}

void abort_target(HTMLGeneratorObject* g, const char* error) {
    flush(g);
    g->targetClass.abort(g->target, error);
    HT_Free(g);
}

// The generator's class.
void gen_finish(HTTagStream* s) { finish_target(gen(s)); }
void gen_abort(HTTagStream* s, const char* error) { abort_target(gen(s), error); }
int gen_put_char(HTTagStream* s, char c) {
    put_text(gen(s), c);
    return 1;
}
int gen_put_string(HTTagStream* s, const char* text) {
    for (const char* t = text; t && *t; t++) put_text(gen(s), *t);
    return 1;
}
int gen_put_block(HTTagStream* s, const char* bytes, int32_t length) {
    for (int32_t i = 0; i < length; i++) put_text(gen(s), bytes[i]);
    return 1;
}
void gen_begin(HTTagStream* s, int element, const int* present, const char** values) {
    begin_element(gen(s), element, present, values);
}
void gen_end(HTTagStream* s, int element) { end_element(gen(s), element); }
// Writes the entity by name and goes round put_text, which would turn its ampersand into &amp;.
// Entity 39 gives &eacute;.
void gen_entity(HTTagStream* s, int entity) {
    HTMLGeneratorObject* g = gen(s);
    if (entity < 0 || entity >= g->dtd->entityCount) return;
    emit(g, '&');
    emit_text(g, g->dtd->entities[entity]);
    emit(g, ';');
}

const HTTagStreamClass kGeneratorClass = {"text/html", gen_finish, gen_abort, gen_put_char, gen_put_string,
                                          gen_put_block, gen_begin, gen_end, gen_entity};

// PlainToHTML's class.
const int kWrappers[] = {HTML_HTML, HTML_BODY, HTML_PRE};

// Closes in reverse order, PRE, BODY, HTML. The start index 2 is the last of kWrappers and must
// follow its length.
void close_wrappers(HTMLGeneratorObject* g) {
    for (int i = 2; i >= 0; i--) end_element(g, kWrappers[i]);
}
void plain_finish(HTDataStream* s) {
    close_wrappers(gen(s));
    finish_target(gen(s));
}
// The end tags are written first, so the target has a closed document before it is told of the
// abort, which also frees the generator.
void plain_abort(HTDataStream* s, const char* error) {
    close_wrappers(gen(s));
    abort_target(gen(s), error);
}
int plain_put_char(HTDataStream* s, char c) {
    put_text(gen(s), c);
    return 1;
}
int plain_put_string(HTDataStream* s, const char* text) {
    for (const char* t = text; t && *t; t++) put_text(gen(s), *t);
    return 1;
}
int plain_put_block(HTDataStream* s, const char* bytes, int32_t length) {
    for (int32_t i = 0; i < length; i++) put_text(gen(s), bytes[i]);
    return 1;
}

const HTDataStreamClass kPlainClass = {"plaintexttoHTML", plain_finish, plain_abort, plain_put_char,
                                       plain_put_string, plain_put_block};

// Position and the mode flags are not set here, so they rely on the allocation being zeroed. The
// isa decides whether callers see a tag stream or a data stream.
HTMLGeneratorObject* new_generator(HTDataStream* target, const void* isa, const char* routine) {
    HTMLGeneratorObject* g = static_cast<HTMLGeneratorObject*>(HT_Calloc(1, sizeof(HTMLGeneratorObject)));
    if (!g) {
        ERR_OutOfMemory(kSource, routine);
        return nullptr;
    }
    g->isa = isa;
    g->target = target;
    if (target) g->targetClass = *target->isa;
    g->dtd = &gHtmlDtd;
    reset_break(g);
    return g;
}

}  // namespace

// The caller must end the stream with finish or abort, since only those free it.
HTTagStream* HTMLGenerator(HTDataStream* target) {
    if (!target) return nullptr;
    return reinterpret_cast<HTTagStream*>(new_generator(target, &kGeneratorClass, "HTMLGenerator"));
}

HTDataStream* PlainToHTML(HTLoadRequest* request, const char* command, HTAtom input, HTAtom output,
                          HTDataStream* sink) {
    (void)request;
    (void)command;
    (void)input;
    (void)output;
    if (!sink) return nullptr;
    HTMLGeneratorObject* g = new_generator(sink, &kPlainClass, "PlainToHTML");
    // On a null return nothing has been written to the sink, and it has been neither finished nor
    // aborted.
    if (!g) return nullptr;
    const int none[SGML_MAX_ATTRIBUTES] = {};
    // Each begin tag ends in a LF, which flushes the line, so all three reach the sink before the
    // caller gets the stream.
    for (int element : kWrappers) begin_element(g, element, none, nullptr);
    return reinterpret_cast<HTDataStream*>(g);
}
