// Object writers: links, filters, attributes and token lists as request text, through the
// replaceable output function cl_qopri.
#include <string>

#include "pf_io.h"

namespace {
// Writes records as protocol text in small pieces, each printed through cl_qopri. Links, filters
// and attributes can contain one another, so their writers call each other, and nesting counts how
// deep an attribute lies. The default printer formats a piece completely before handing it to
// pf_output_append, which has to be installed first. The writers ignore the printer's return
// codes, so a caller must learn of a cut request from the request itself.
const char kFile[] = "lib\\pfs\\out_link";

int default_qopri(pf_output* out, const char* fmt, ...) {
    // Only an output with request set and req null is accepted; otherwise nothing is written and
    // 255 comes back.
    if (!out || out->req || !out->request) {
        pf_assert_report(kFile, __LINE__, "assertion violated: ! out->req && out->request");
        return 255;
    }
    va_list ap, again;
    va_start(ap, fmt);
    // The first formatting pass uses up ap, so a second pass over the same arguments needs its own
    // copy.
    va_copy(again, ap);
    char small[256];
    int need = vqsprint(small, sizeof small, fmt, ap);
    std::string text;
    // need counts the NUL: 256 still fits in small, while 257 is formatted again into a string of
    // 257 that is then cut to 256, dropping the NUL.
    if (need <= static_cast<int>(sizeof small)) {
        text = small;
    } else {
        text.assign(static_cast<size_t>(need), '\0');
        vqsprint(&text[0], need, fmt, again);
        text.resize(static_cast<size_t>(need) - 1);
    }
    va_end(again);
    va_end(ap);
    return pf_output_append ? pf_output_append(out->request, text.c_str()) : 255;
}

const char* or_empty(const char* s) { return s ? s : ""; }
}  // namespace

pf_qopri_fn cl_qopri = default_qopri;
int (*pf_output_append)(ardp_request*, const char*) = nullptr;

void out_tokens(pf_output* out, const pf_token* list) {
    for (; list; list = list->next) cl_qopri(out, " %'s", or_empty(list->text));
    cl_qopri(out, "\n");
}

void out_link(pf_output* out, const pf_link* link, int nesting, const pf_token* args) {
    if (!link) {
        pf_assert_report(kFile, __LINE__, "assertion violated: link");
        return;
    }
    // Type 'N' goes out as 'L'; other types are written as they are.
    cl_qopri(out, " %c %s %'s %s %'s %s %'s %ld", link->linktype == 'N' ? 'L' : link->linktype,
             or_empty(link->target), or_empty(link->name), or_empty(link->hosttype), or_empty(link->host),
             or_empty(link->hsonametype), or_empty(link->hsoname), static_cast<long>(link->version));
    if (link->dest_exp) cl_qopri(out, " DEST-EXP %s", pf_time_to_asn(link->dest_exp));
    // out_tokens ends the line itself, so the newline is written here only when there are no
    // arguments; the ID line below must start on a new line.
    if (args) {
        cl_qopri(out, " ARGS");
        out_tokens(out, args);
    } else {
        cl_qopri(out, "\n");
    }
    if (link->magic) cl_qopri(out, "ID REMOTE %ld\n", static_cast<long>(link->magic));
    // At nesting 0 the attributes are left out. A link held by an attribute written at nesting 0
    // arrives here with 1, so its own attributes go out as "ATTRIBUTE>".
    if (nesting)
        for (const pf_attribute* at = link->attributes; at; at = at->next) out_atr(out, at, nesting);
}

void out_filt(pf_output* out, const pf_filter* fil, int nesting) {
    if (!fil) {
        pf_assert_report(kFile, __LINE__, "assertion violated: fil");
        return;
    }
    switch (fil->type) {
    case FIL_DIRECTORY: cl_qopri(out, " DIRECTORY"); break;
    case FIL_HIERARCHY: cl_qopri(out, " HIERARCHY"); break;
    case FIL_OBJECT: cl_qopri(out, " OBJECT"); break;
    case FIL_UPDATE: cl_qopri(out, " UPDATE"); break;
    default: pf_assert_report(kFile, __LINE__, "unknown fil->type value."); break;
    }
    switch (fil->execution_location) {
    case FIL_SERVER: cl_qopri(out, " SERVER"); break;
    case FIL_CLIENT: cl_qopri(out, " CLIENT"); break;
    default: pf_assert_report(kFile, __LINE__, "unknown fil->execution_location"); break;
    }
    switch (fil->pre_or_post) {
    case FIL_PRE: cl_qopri(out, " PRE"); break;
    case FIL_POST: cl_qopri(out, " POST"); break;
    default: pf_assert_report(kFile, __LINE__, "unknown fil->pre_or_post"); break;
    }
    // A name takes precedence over a link, which is then not looked at; ARGS is written even for
    // an empty list, and out_tokens ends the line.
    if (fil->name) {
        cl_qopri(out, " PREDEFINED %'s", fil->name);
        cl_qopri(out, " ARGS");
        out_tokens(out, fil->args);
        return;
    }
    cl_qopri(out, " LINK ");
    if (!fil->link) {
        pf_assert_report(kFile, __LINE__, "assertion violated: fil->link");
        return;
    }
    out_link(out, fil->link, nesting, fil->args);
}

void out_atr(pf_output* out, const pf_attribute* at, int nesting) {
    // One '>' for each level: nesting 2 gives "ATTRIBUTE>>", and zero or less gives none.
    std::string keyword = "ATTRIBUTE" + std::string(static_cast<size_t>(nesting > 0 ? nesting : 0), '>');
    cl_qopri(out, "%s", keyword.c_str());
    const char* precedence = pf_precedence_name(at->precedence);
    const char* type = pf_value_type_name(at->avtype);
    if (at->nature == ATR_NATURE_FIELD) {
        cl_qopri(out, " %'s FIELD %'s", precedence, or_empty(at->name));
        cl_qopri(out, " %'s", type);
    } else if (at->nature == ATR_NATURE_INTRINSIC) {
        cl_qopri(out, " %'s INTRINSIC %'s %'s", precedence, or_empty(at->name), type);
    } else {
        if (at->nature != ATR_NATURE_APPLICATION)
            pf_assert_report(kFile, __LINE__, "assertion violated: at->nature == ATR_NATURE_APPLICATION");
        cl_qopri(out, " %'s APPLICATION %'s %'s", precedence, or_empty(at->name), type);
    }
    switch (at->avtype) {
    case ATR_FILTER: out_filt(out, at->value.filter, nesting + 1); break;
    case ATR_LINK: out_link(out, at->value.link, nesting + 1, nullptr); break;
    case ATR_SEQUENCE: out_tokens(out, at->value.sequence); break;
    default: pf_assert_report(kFile, __LINE__, "Unimplemented or Invalid attribute type!"); break;
    }
}
