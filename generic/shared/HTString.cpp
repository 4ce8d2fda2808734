// String copying, appending, comparing and field splitting for the web library.
#include "HTString.h"

#include <string.h>

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

namespace {

const char kSource[] = "..\\..\\..\\generic\\shared\\HTSTRING";

// Folds A to Z only, whatever the locale; bytes above 127 compare as they are.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

const unsigned char* bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text ? text : "");
}

// The cast keeps bytes above 127 from counting as blanks where char is signed. NUL does count as
// one, so loops that skip blanks must test for the end first.
bool is_space(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

char* HTSACopy(char** dest, const char* source) {
    if (!dest) return nullptr;
    char* copy = nullptr;
    if (source) {
        size_t length = strlen(source);
        copy = static_cast<char*>(HT_Malloc(length + 1));
        if (!copy) {
            ERR_OutOfMemory(kSource, "HTSACopy");
            return *dest;
        }
        memcpy(copy, source, length + 1);
    }
    // Freed only now: the source may be the old text itself.
    HT_Free(*dest);
    *dest = copy;
    return copy;
}

char* HTSACat(char** dest, const char* source) {
    if (!dest) return nullptr;
    if (!source || !*source) return *dest;
    size_t old_length = *dest ? strlen(*dest) : 0;
    size_t add_length = strlen(source);
    // A fresh block rather than a realloc, so that a source inside *dest survives.
    char* joined = static_cast<char*>(HT_Malloc(old_length + add_length + 1));
    if (!joined) {
        ERR_OutOfMemory(kSource, "HTSACat");
        return *dest;
    }
    if (old_length) memcpy(joined, *dest, old_length);
    memcpy(joined + old_length, source, add_length + 1);
    HT_Free(*dest);
    *dest = joined;
    return joined;
}

int HTStrCaseCompare(const char* a, const char* b) {
    const unsigned char* p = bytes(a);
    const unsigned char* q = bytes(b);
    for (;; ++p, ++q) {
        int difference = lower(*p) - lower(*q);
        // Testing one side is enough: with no difference, a NUL in p means that q has ended too.
        if (difference != 0 || *p == 0) return difference;
    }
}

int HTStrNCaseCompare(const char* a, const char* b, int n) {
    const unsigned char* p = bytes(a);
    const unsigned char* q = bytes(b);
    for (int i = 0; i < n; ++i) {
        // At an end the raw bytes are subtracted without folding, so "ab" against "abC" with n = 3
        // gives -67. Both ending together gives 0, and so does an n of 0 or less.
        if (p[i] == 0 || q[i] == 0) return p[i] - q[i];
        int difference = lower(p[i]) - lower(q[i]);
        if (difference != 0) return difference;
    }
    return 0;
}

int StrCaseCompare(const char* a, const char* b) {
    int difference = HTStrCaseCompare(a, b);
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Returns pointers into the caller's buffer and writes NULs there, so the buffer must be writable
// and outlive the fields. The text a "b c" d yields a, then b c, then d, then null. An empty pair
// of quotes yields an empty field, not null.
char* HTNextField(char** cursor) {
    if (!cursor || !*cursor) return nullptr;
    char* p = *cursor;
    while (*p && is_space(*p)) ++p;
    if (!*p) {
        *cursor = p;
        return nullptr;
    }
    char* start;
    if (*p == '"') {
        start = ++p;
        while (*p && *p != '"') {
            // The backslash stays in the field; one at the very end ends it there.
            if (*p == '\\' && p[1]) ++p;
            // After a backslash this steps over the escaped character, so an escaped quote does
            // not close the field.
            ++p;
        }
    } else {
        start = p;
        while (*p && !is_space(*p)) ++p;
    }
    // Overwrites the closing quote or blank and moves past it. At the end of the text the cursor
    // stays on the NUL, so the next call returns null instead of reading beyond it.
    if (*p) *p++ = '\0';
    *cursor = p;
    return start;
}

// The result may point past the start of the block, so the caller must free the original pointer,
// not this one. An all-blank text comes back empty.
char* HTStrTrim(char* text) {
    if (!text) return nullptr;
    size_t end = strlen(text);
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n')) {
        text[--end] = '\0';
    }
    while (*text == ' ' || *text == '\t' || *text == '\n') ++text;
    return text;
}
