// Allocate-and-copy string helpers, ASCII case-insensitive comparisons and the
// field and trim routines that the protocol modules parse lines with.
#ifndef HTSTRING_H
#define HTSTRING_H

// Replaces *dest by a copy of source (none for no source). When memory runs out
// *dest is left as it was and returned.
char* HTSACopy(char** dest, const char* source);
// Appends source to *dest; none or empty changes nothing. When memory runs out
// *dest is left as it was and returned.
char* HTSACat(char** dest, const char* source);

// Bytes compare as unsigned values; no text compares as the empty text.
int HTStrCaseCompare(const char* a, const char* b);
int HTStrNCaseCompare(const char* a, const char* b, int n);
int StrCaseCompare(const char* a, const char* b);   // -1, 0 or 1

// The next blank-separated or double-quoted field of *cursor, ended in place.
char* HTNextField(char** cursor);
// Drops blanks, TABs and LFs at the end in place; returns the first other character.
char* HTStrTrim(char* text);

#endif
