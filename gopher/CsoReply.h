// A ph server's reply regrouped for the CSO window: the lines of each entry form one
// block, blocks apart by an empty line, and each response line stands alone.
#pragma once
#include "platform/classlib/core/ClassCore.h"

// A reply line read as "%d:%d:" reads it: blanks, an optional "-" and digits make a
// number, which a ":" must follow for the next one to be read. A number that does not
// fit in 32 bits is no number. Returns how many numbers were read (0, 1 or 2).
int ReadCsoNumbers(const char* line, int length, long* code, long* entry);

// Every complete line of the raw reply (lines end at LF, a CR before it dropped; a last
// line without LF is dropped), up to and with the first line whose code is 200 or more.
CString FormatCsoReply(const CString& raw);
