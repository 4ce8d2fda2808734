// HTChunk: a character buffer that grows by a fixed step; not NUL-terminated
// until HTChunkEnd.
#ifndef HTCHUNK_H
#define HTCHUNK_H

#include <stdint.h>

typedef struct HTChunk {
    int32_t size;        // bytes in use
    int32_t growby;      // bytes added at each growth
    int32_t allocated;   // bytes allocated
    char* data;          // none until the first character
} HTChunk;

HTChunk* HTChunkNew(int32_t growby);
void HTChunkReset(HTChunk* chunk);
void HTChunkDispose(HTChunk* chunk);
// When memory runs out the chunk is left as it was (and the loss reported).
HTChunk* HTChunkPutc(HTChunk* chunk, char c);
HTChunk* HTChunkEnd(HTChunk* chunk);
void HTChunkPutStr(HTChunk* chunk, const char* text);

#endif
