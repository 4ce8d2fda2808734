// The loops that copy a connection or a file into a stream, and the conversions that
// build the stream for a format and run the copy.
#ifndef HTCOPY_H
#define HTCOPY_H

#include <stdio.h>

#include "HTAtom.h"
#include "HTStream.h"

struct HTLoadRequest;

// Blocks of up to 4096 bytes; stops at the end, on a read error, when putBlock
// answers 0, or on gInterrupted. The total, or the negative read result (-1 after an
// interrupt).
int32_t HTCopy_socketBinary(int handle, HTDataStream* stream);
// The same from a buffered file, read to its end whatever putBlock answers; 0, or -1
// after an interrupt or a read error.
int HTCopy_file(FILE* file, HTDataStream* stream);
// Byte by byte with CRs skipped, putChar's answer not looked at; 0 at the end, -1 on
// a read error or an interrupt.
int HTCopy_socketText(int handle, HTDataStream* stream);

// Builds the stream for the format and copies the handle (or file) into it: LOAD_DONE,
// -501 when nothing converts the format, -1 when the copy failed (the chain aborted).
int HTConvert_socket(HTAtom format, int handle, struct HTLoadRequest* request);
int HTConvert_file(HTAtom format, FILE* file, struct HTLoadRequest* request);

#endif
