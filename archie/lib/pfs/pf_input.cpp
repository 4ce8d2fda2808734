// Reading a reply's packets, or a text, one character at a time as a single stream.
#include "pf_qs.h"

#include <cstring>

namespace {
// Lets parsers read a chain of reply packets or a single string through one cursor, without seeing
// where packets end. A cursor is set up once, then read and advanced in turn, with 0 as the end
// mark for both sources. It owns nothing, so a plain copy of it can look ahead while the original
// stays in place.
const char kFile[] = "lib\\pfs\\in_prims";

// Packets whose text is empty carry nothing to read.
ardp_packet* first_with_text(ardp_packet* p) {
    while (p && p->text[0] == '\0') p = p->next;
    return p;
}

bool is_word_end(unsigned char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c >= 0x80;
}
}  // namespace

void in_init_packets(ardp_request* req, pf_input* in) {
    std::memset(in, 0, sizeof *in);
    in->sourcetype = IO_PACKETS;
    in->source = req;
    // A null request, or one whose packets hold no text, starts out at the end of input.
    in->packet = req ? first_with_text(req->received) : nullptr;
    in->position = in->packet ? in->packet->text : nullptr;
}

void in_init_string(const char* text, pf_input* in) {
    std::memset(in, 0, sizeof *in);
    in->sourcetype = IO_STRING;
    in->text = text ? text : "";
    in->flags = PF_INPUT_TEXTPOS;
}

int in_readc(const pf_input* in) {
    switch (in->sourcetype) {
    // The cast keeps bytes from 0x80 up positive, so they cannot be taken for a negative value.
    case IO_PACKETS: return in->packet ? static_cast<unsigned char>(*in->position) : 0;
    case IO_STRING: return static_cast<unsigned char>(*in->text);
    default: pf_assert_report(kFile, __LINE__, "invalid in->iotype"); return 0;
    }
}

void in_advance(pf_input* in) {
    switch (in->sourcetype) {
    case IO_PACKETS:
        if (!in->packet) return;
        ++in->position;
        ++in->offset;
        // Moves on as soon as a packet's text is used up, so the position never rests on a NUL;
        // in_eof relies on this when it tests only the packet pointer.
        if (*in->position == '\0') {
            in->packet = first_with_text(in->packet->next);
            in->position = in->packet ? in->packet->text : nullptr;
        }
        return;
    case IO_STRING:
        // Never past the terminating NUL.
        if (*in->text) ++in->text;
        return;
    default: pf_assert_report(kFile, __LINE__, "invalid in->iotype"); return;
    }
}

int in_readcahead(const pf_input* in, int howfar) {
    if (howfar < 0) {
        pf_assert_report(kFile, __LINE__, "assertion violated: howfar >= 0");
        return 0;
    }
    pf_input ahead = *in;
    while (howfar-- > 0 && in_readc(&ahead)) in_advance(&ahead);
    return in_readc(&ahead);
}

bool in_eof(const pf_input* in) {
    if (in->sourcetype == IO_PACKETS) return in->packet == nullptr;
    return in_readc(in) == 0;
}

const char* in_nextl(const pf_input* in) {
    // Overwritten by the next call. It holds 1405 characters and the NUL; a longer word is
    // reported and cut.
    static char buf[1406];
    if (in_eof(in)) return nullptr;
    pf_input w = *in;
    size_t n = 0;
    for (int c = in_readc(&w); !is_word_end(static_cast<unsigned char>(c)); c = in_readc(&w)) {
        if (n == sizeof buf - 1) {
            pf_assert_report(kFile, __LINE__, "assertion violated: bufp - buf < sizeof buf");
            break;
        }
        buf[n++] = static_cast<char>(c);
        in_advance(&w);
    }
    buf[n] = '\0';
    return buf;
}
