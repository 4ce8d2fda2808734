// The stream interface: a plain stream is a record whose first field points to its
// class, a read-only table of operations; a structured stream adds the element calls.
#ifndef HTSTREAM_H
#define HTSTREAM_H

#include <stdint.h>

typedef struct HTDataStream HTDataStream;

// A put answers nonzero to go on and 0 to stop the transfer. finish and abort free
// the stream; abort passes its error text (or none) to the next stream.
typedef struct HTDataStreamClass {
    const char* name;
    void (*finish)(HTDataStream* stream);
    void (*abort)(HTDataStream* stream, const char* error);
    int (*putChar)(HTDataStream* stream, char c);
    int (*putString)(HTDataStream* stream, const char* text);
    int (*putBlock)(HTDataStream* stream, const char* bytes, int32_t length);
} HTDataStreamClass;

// An implementation puts this first in its own record and keeps its state behind it.
struct HTDataStream {
    const HTDataStreamClass* isa;
};

typedef struct HTTagStream HTTagStream;

// The plain operations in the same order, then the element calls; element and
// entity numbers index the HTML DTD, and the arrays have one entry per attribute.
typedef struct HTTagStreamClass {
    const char* name;
    void (*finish)(HTTagStream* stream);
    void (*abort)(HTTagStream* stream, const char* error);
    int (*putChar)(HTTagStream* stream, char c);
    int (*putString)(HTTagStream* stream, const char* text);
    int (*putBlock)(HTTagStream* stream, const char* bytes, int32_t length);
    void (*beginElement)(HTTagStream* stream, int element, const int* present, const char** values);
    void (*endElement)(HTTagStream* stream, int element);
    void (*putEntity)(HTTagStream* stream, int entity);
} HTTagStreamClass;

struct HTTagStream {
    const HTTagStreamClass* isa;
};

#endif
