// Addresses: picking parts of an address and filling the missing ones from a base,
// simplifying relative paths, and %-escaping.
#ifndef HTURL_H
#define HTURL_H

// Part mask of HTURL_parse; bits combine (31 whole, 29 without fragment, 5 the path
// with its leading "/").
enum {
    PARSE_SCHEME = 16,
    PARSE_HOST = 8,        // with its port
    PARSE_PATH = 4,
    PARSE_FRAGMENT = 2,
    PARSE_PUNCTUATION = 1,
    PARSE_ALL = 31
};

// Mask bits of HTEscape: what is left as it is, on top of letters and digits.
enum {
    URL_XALPHAS = 1,   // * - . @ _
    URL_XPALPHAS = 2,  // and +
    URL_PATH = 4       // and /
};

// The wanted parts of `address` resolved against `base` (none counts as empty), as a
// new text the caller frees with HT_Free; none when memory runs out.
char* HTURL_parse(const char* address, const char* base, int mask);

// Removes "." steps, and steps undone by a following ".." step, in place.
void HTURL_simplify(char* text);

// Copies source over dest when the two may overlap.
void my_strcpy(char* dest, const char* source);

// A new text with every byte below 32, from 128 up, or not allowed by the mask as
// "%" and two upper-case hex digits; none for none or when memory runs out.
char* HTEscape(const char* text, int mask);

// "%" and two characters become one byte, in place; returns the text.
char* HTURL_unescape(char* text);

// "0"-"9" give 0-9, "A"-"F" 10-15, any other character its code minus 87.
int HTURL_hexValue(char c);

// The position of the colon that starts the port of a host part, or none.
const char* HTURL_portColon(const char* host);

#endif
