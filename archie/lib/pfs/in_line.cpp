// Line assembly over a reply: one line at a time, with quoted text that may hold newlines,
// across packet boundaries, into one line buffer kept between calls.
#include <cstring>

#include "pf_io.h"

namespace {
const char kFile[] = "lib\\pfs\\in_line";

char* g_line = nullptr;  // counted string, replaced when a line does not fit

bool is_blank_class(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int parse_error(const char* message) {
    qsprintf(pf_error_detail, PF_DETAIL_SIZE, "%s", message);
    pf_errno = 101;
    return 101;
}
}  // namespace

int in_line(pf_input* in, const char** line, const char** rest) {
    if (in_eof(in)) return pf_internal_error(kFile, __LINE__, "in_line() called with no data");
    pf_input start, eol;
    pf_input scan = *in;
    scan.flags &= ~PF_INPUT_TEXTPOS;  // positions come back as input records
    if (qsscanf_stream(&scan, "%~%r%'*(^\n\r)%r", &start, &eol) < 2)
        return parse_error("Received Prospero packet with an unterminated quote");
    start.flags = in->flags;
    size_t length = in->sourcetype == IO_STRING ? static_cast<size_t>(eol.text - start.text)
                                                : static_cast<size_t>(eol.offset - start.offset);
    if (stsize(g_line) < length + 1) {
        stcopy_free(g_line);
        g_line = stcopy_alloc(length + 1);
        if (!g_line) return pf_internal_error(kFile, __LINE__, "assertion violated: linebuf");
    }
    *in = start;
    for (size_t i = 0; i < length; ++i) {
        g_line[i] = static_cast<char>(in_readc(in));
        in_advance(in);
    }
    g_line[length] = '\0';
    if (in->sourcetype != IO_STRING && in->offset != eol.offset)
        pf_assert_report(kFile, __LINE__,
                         "assertion violated: (in->sourcetype != IO_STRING) ? in->offset == eol->offset : 1");
    while (length > 0 && is_blank_class(g_line[length - 1])) g_line[--length] = '\0';

    // Blanks, one line end and the blanks after it; CR LF is one line end, also when a
    // packet boundary falls between the two.
    pf_input after = *in;
    while (in_readc(&after) == ' ' || in_readc(&after) == '\t') in_advance(&after);
    int end = in_readc(&after);
    if (end != '\n' && end != '\r')
        return parse_error("Received Prospero packet with a line that was not LF terminated.");
    in_advance(&after);
    if (end == '\r' && in_readc(&after) == '\n') in_advance(&after);
    while (in_readc(&after) == ' ' || in_readc(&after) == '\t') in_advance(&after);
    *in = after;

    const char* r = nullptr;
    if (qsscanf(g_line, "%*'s%~%r", &r) < 1 || r == g_line)
        return parse_error("Received Prospero packet with an empty line.");
    *line = g_line;
    *rest = r;
    return 0;
}
