// Object readers: a LINK description with its ID and ATTRIBUTE lines, attribute lists of
// one nesting level, filter specifications and token sequences.
#include <cstdlib>
#include <cstring>
#include <string>

#include "pf_io.h"

namespace {
// Words are read into bounded buffers: 1184 characters and the NUL.
const int kWord = 1185;

// The zero fill matters: c() reads up to the first NUL, so a word that a scan never reached reads
// as an empty string. At this length the text sits on the heap, which keeps the recursion between
// the link, attribute and filter readers light on stack.
struct Word {
    std::string buf = std::string(kWord, '\0');
    char* p() { return &buf[0]; }
    const char* c() const { return buf.c_str(); }
};

// Callers format pf_error_detail first; this adds only the error number and hands back the code to
// return.
int parse_error() {
    pf_errno = 101;
    return 101;
}
}  // namespace

// A null list counts as 0, which read_id_line relies on to reject a REMOTE line without a value.
int pf_token_count(const pf_token* list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

// Returns 0 in every case, so that in_atrs can treat it like the readers that can fail.
int in_sequence(const char* text, pf_token** list) {
    *list = qtokeniz(text);
    return 0;
}

// Parses text, then reads from in the ID and ATTRIBUTE lines that follow; line serves only for
// error messages. Both strings are finished with before read_id_line runs, because that call
// refills the line buffer they may point into. Keep that order when adding fields. On failure the
// link is freed here and *out stays null.
int in_link(pf_input* in, const char* line, const char* text, int nesting, pf_link** out, pf_token** args) {
    *out = nullptr;
    if (args) *args = nullptr;
    pf_link* link = pf_link_alloc();
    if (!link) return pf_internal_error("lib\\pfs\\in_link", __LINE__, "Out of Memory");

    char type = 0;
    Word target, name, hosttype, host, hsonametype, hsoname;
    short version = 0;
    const char* rest = nullptr;
    // The count tells the forms apart: 8 is a complete link ending at the version, 9 means more
    // text follows and rest points at it.
    int n = qsscanf(text, "%c %!!s %'!!s %!!s %'!!s %!!s %'!!s %d %r", &type, target.p(), kWord, name.p(), kWord,
                    hosttype.p(), kWord, host.p(), kWord, hsonametype.p(), kWord, hsoname.p(), kWord, &version, &rest);
    if (n < 8) {
        qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Too few arguments: %'s", line);
        pf_link_free(link);
        return parse_error();
    }
    if (type != 'U' && type != 'L' && type != 'I') {
        qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Illegal link type %c specified: %'s", type, line);
        pf_link_free(link);
        return parse_error();
    }
    link->linktype = type;
    link->target = stcopy(target.c(), link->target);
    link->name = stcopy(name.c(), link->name);
    link->hosttype = stcopy(hosttype.c(), link->hosttype);
    link->host = stcopy(host.c(), link->host);
    link->hsonametype = stcopy(hsonametype.c(), link->hsonametype);
    link->hsoname = stcopy(hsoname.c(), link->hsoname);
    link->version = version;

    // Held locally until everything has succeeded, so that a caller never sees arguments of a link
    // that failed.
    pf_token* arglist = nullptr;
    if (n == 9) {
        char when[21];
        const char* remaining = nullptr;
        // m is 1 for a time alone and 2 when words follow it. ARGS is looked for only behind the
        // time.
        int m = qsscanf(rest, "DEST-EXP %!!s %r", when, static_cast<int>(sizeof when), &remaining);
        // Words other than the DEST-EXP clause are dropped.
        if (m >= 1) {
            link->dest_exp = pf_asn_to_time(when);
            if (m == 2) {
                const char* argtext = nullptr;
                // A caller that passes null for args accepts no arguments, so even a well-formed
                // ARGS clause is then an error.
                if (args && qsscanf(remaining, "ARGS %r", &argtext) == 1) {
                    arglist = qtokeniz(argtext);
                } else {
                    qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Unknown tokens at end of LINK specification: %'s",
                             line);
                    pf_link_free(link);
                    return parse_error();
                }
            }
        }
    }

    // Each step runs only if the one before gave 0, so r keeps the first failure. ID lines have to
    // precede the attributes: read_id_line stops at the first line of another kind, and nothing
    // here goes back to look for more.
    int r = read_id_line(in, &link->magic);
    pf_attribute* atrs = nullptr;
    if (!r) r = in_atrs(in, nesting, &atrs);
    if (!r) r = vl_add_atrs(atrs, link);
    if (r) {
        pf_link_free(link);
        pf_token_list_free(arglist);
        return r;
    }
    *out = link;
    if (args) *args = arglist;
    return 0;
}

// Peeks with in_nextl and consumes a line only once it is known to start with ID, leaving the
// first other line for in_atrs. Without a REMOTE line *magic keeps its value; with several, the
// last one wins.
int read_id_line(pf_input* in, int32_t* magic) {
    for (const char* w = in_nextl(in); w && std::strncmp(w, "ID", 2) == 0; w = in_nextl(in)) {
        const char* line = nullptr;
        const char* rest = nullptr;
        int r = in_line(in, &line, &rest);
        if (r) return r;
        Word type;
        const char* after = nullptr;
        int n = qsscanf(rest, "%!!s %r", type.p(), kWord, &after);
        if (n < 1) {
            qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Malformed ID line received: %s", line);
            return 101;
        }
        // Other kinds of ID are skipped, not refused; in_line has already consumed the line.
        if (std::strcmp(type.c(), "REMOTE") != 0) continue;
        // Exactly one token must follow. "ID REMOTE 123" gives n = 2 and one token, so magic
        // becomes 123; "ID REMOTE" gives a null list, count 0, and "ID REMOTE 1 2" gives count 2,
        // both errors.
        pf_token* tokens = n == 2 ? qtokeniz(after) : nullptr;
        if (pf_token_count(tokens) != 1) {
            pf_token_list_free(tokens);
            qsprintf(pf_error_detail, PF_DETAIL_SIZE,
                     "Malformed REMOTE ID type received; must be a single integer: %s", line);
            return 101;
        }
        *magic = static_cast<int32_t>(std::strtol(tokens->text, nullptr, 10));
        pf_token_list_free(tokens);
    }
    return 0;
}

// The number of > marks is the depth of a line. At nesting 1, "ATTRIBUTE>" is read here, and a
// following "ATTRIBUTE>>" is taken by the nested reader called with 2. That reader stops at the
// next "ATTRIBUTE>", since 1 < 2, and this loop goes on with it.
int in_atrs(pf_input* in, int nesting, pf_attribute** list) {
    *list = nullptr;
    const char kFile[] = "lib\\pfs\\in_atrs";
    for (const char* w = in_nextl(in); w; w = in_nextl(in)) {
        char marks[101];
        // Tested on the peeked text, before in_line consumes anything, so a line that ends this
        // list is still there for the caller.
        if (qsscanf(w, "ATTRIBUTE%!!(>)", marks, static_cast<int>(sizeof marks)) != 1) break;
        int got = static_cast<int>(std::strlen(marks));
        if (got < nesting) break;  // the line belongs to an outer level

        const char* line = nullptr;
        const char* rest = nullptr;
        int r = in_line(in, &line, &rest);
        if (r) {
            pf_attribute_list_free(*list);
            *list = nullptr;
            return r;
        }
        auto fail = [&](int code) {
            pf_attribute_list_free(*list);
            *list = nullptr;
            if (code == 101) pf_errno = 101;
            return code;
        };
        // Deeper lines are normally used up by the reader of the preceding value, so one that
        // turns up here has no link or filter to belong to.
        if (got > nesting) {
            qsprintf(pf_error_detail, PF_DETAIL_SIZE,
                     "ATTRIBUTE line sent with Nesting too deep; got %d, expected %d: %s", got, nesting, line);
            return fail(101);
        }
        pf_attribute* at = pf_attribute_alloc();
        if (!at) return pf_internal_error(kFile, __LINE__, "Out of Memory");
        // Appended while still blank, so that freeing the list on a later parse error releases
        // this attribute too.
        pf_list_append(*list, at);

        char precedence[41], nature[13];
        Word name;
        const char* value = nullptr;
        int n = qsscanf(rest, "%!!s %!!s %'!!s %r", precedence, static_cast<int>(sizeof precedence), nature,
                        static_cast<int>(sizeof nature), name.p(), kWord, &value);
        // The value is optional: three words give n = 3 and an empty value, and a fourth
        // conversion leaves value at the remaining text.
        if (n < 3) {
            qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Malformed attribute line: %s", line);
            return fail(101);
        }
        if (n == 3) value = "";
        at->precedence = pf_precedence_code(precedence);

        int type = 0;
        bool explicit_type = true;
        if (std::strcmp(nature, "FIELD") == 0) {
            at->nature = ATR_NATURE_FIELD;
            // A field name with a known type makes the type word optional; 0 means the name
            // implies none, and the value must then begin with its type as for the other natures.
            type = pf_attribute_value_type(name.c());
            if (type) {
                explicit_type = false;
                Word first;
                const char* after = nullptr;
                // The leading word is dropped only if it names the field's own type and more text
                // follows. Otherwise it stays as part of the value.
                if (qsscanf(value, "%!!'s %r", first.p(), kWord, &after) == 2 &&
                    pf_value_type_code(first.c()) == type)
                    value = after;
            }
        } else if (std::strcmp(nature, "APPLICATION") == 0) {
            at->nature = ATR_NATURE_APPLICATION;
        } else if (std::strcmp(nature, "INTRINSIC") == 0) {
            at->nature = ATR_NATURE_INTRINSIC;
        } else {
            qsprintf(pf_error_detail, PF_DETAIL_SIZE,
                     "Only APPLICATION, INTRINSIC, and FIELD attribute value types exist -- Malformed ATTRIBUTE "
                     "line: %s",
                     line);
            return fail(101);
        }
        if (explicit_type) {
            Word tname;
            const char* after = nullptr;
            int m = qsscanf(value, "%!!'s %r", tname.p(), kWord, &after);
            if (m < 1) {
                qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Malformed ATTRIBUTE line: %s", line);
                return fail(101);
            }
            type = pf_value_type_code(tname.c());
            if (!type) {
                qsprintf(pf_error_detail, PF_DETAIL_SIZE, "Unknown Attribute Value type: %s", tname.c());
                return fail(101);
            }
            value = m == 2 ? after : "";
        }
        at->name = stcopy(name.c(), nullptr);
        if (!at->name) return pf_internal_error(kFile, __LINE__, "Out of Memory");

        // The value text lives in the line buffer, which the nested readers refill; copy it.
        std::string valtext = value;
        std::string linetext = line;
        // The filter and link readers set their result to null on entry and free their own object
        // on failure, so the list freed below holds no dangling value. Values are read one level
        // deeper, hence nesting + 1.
        switch (type) {
        case ATR_FILTER:
            at->avtype = ATR_FILTER;
            r = in_filte(in, linetext.c_str(), valtext.c_str(), nesting + 1, &at->value.filter);
            break;
        case ATR_LINK:
            at->avtype = ATR_LINK;
            // The null refuses ARGS on a link that is an attribute value; only a filter's link may
            // carry them.
            r = in_link(in, linetext.c_str(), valtext.c_str(), nesting + 1, &at->value.link, nullptr);
            break;
        case ATR_SEQUENCE:
            at->avtype = ATR_SEQUENCE;
            r = in_sequence(valtext.c_str(), &at->value.sequence);
            break;
        default:
            return pf_internal_error(kFile, __LINE__, "Invalid attribute value type!");
        }
        if (r) {
            pf_attribute_list_free(*list);
            *list = nullptr;
            return r;
        }
    }
    return 0;
}

// Four words choose the type, place, time and form; the remaining text depends on the form. A
// PREDEFINED filter is complete within text, while a LINK filter also consumes the lines that
// follow.
int in_filte(pf_input* in, const char* line, const char* text, int nesting, pf_filter** out) {
    *out = nullptr;
    pf_filter* f = pf_filter_alloc();
    if (!f) return pf_internal_error("lib\\pfs\\in_filte", __LINE__, "Out of Memory");
    Word type, place, when, how;
    const char* rest = nullptr;
    // The message is itself the format, so each one needs exactly one string conversion, for line.
    auto fail = [&](const char* message) {
        qsprintf(pf_error_detail, PF_DETAIL_SIZE, message, line);
        pf_filter_free(f);
        return parse_error();
    };
    int n = qsscanf(text, "%!!s %!!s %!!s %!!s %r", type.p(), kWord, place.p(), kWord, when.p(), kWord, how.p(),
                    kWord, &rest);
    if (n < 5) return fail("Filter description format error: %'s");

    struct Code {
        const char* word;
        int16_t value;
    };
    // Returns 0 for an unlisted word, and the callers test for that, so no listed code may be 0.
    auto lookup = [](const char* word, std::initializer_list<Code> codes) -> int16_t {
        for (const Code& c : codes)
            if (std::strcmp(word, c.word) == 0) return c.value;
        return 0;
    };
    f->type = lookup(type.c(), {{"DIRECTORY", FIL_DIRECTORY}, {"HIERARCHY", FIL_HIERARCHY},
                                {"OBJECT", FIL_OBJECT}, {"UPDATE", FIL_UPDATE}});
    if (!f->type) return fail("Unknown filter type: %'s");
    f->execution_location = lookup(place.c(), {{"SERVER", FIL_SERVER}, {"CLIENT", FIL_CLIENT}});
    if (!f->execution_location) return fail("Unknown filter execution location: %'s");
    f->pre_or_post = lookup(when.c(), {{"PRE", FIL_PRE}, {"POST", FIL_POST}});
    if (!f->pre_or_post) return fail("Unknown filter pre-or-post specification: %'s");

    if (std::strcmp(how.c(), "PREDEFINED") == 0) {
        Word name;
        const char* argtext = nullptr;
        // m is 1 for a name alone and 2 when ARGS with text follows it.
        int m = qsscanf(rest, "%'!!s ARGS %r", name.p(), kWord, &argtext);
        if (m < 1) return fail("Malformed filter spec: %'s");
        f->name = stcopy(name.c(), nullptr);
        if (m == 2) f->args = qtokeniz(argtext);
    } else if (std::strcmp(how.c(), "LINK") == 0) {
        std::string linktext = rest;  // the line buffer is refilled by the link's own lines
        // Nesting is passed on unchanged: the filter has no attribute lines of its own, and
        // in_atrs has already added the level for this value. The link's ARGS become the filter's
        // arguments. On failure in_link has set the error, so its code is returned as it is.
        int r = in_link(in, line, linktext.c_str(), nesting, &f->link, &f->args);
        if (r) {
            pf_filter_free(f);
            return r;
        }
    } else {
        return fail("Malformed filter spec, neither LINK nor PREDEFINED : %'s");
    }
    *out = f;
    return 0;
}
