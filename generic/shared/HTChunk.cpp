// The growable character chunk used to collect lines, headers and text runs.
#include "HTChunk.h"

#include "HTAlloc.h"
#include "HTOutOfMemory.h"

namespace {

const char kSource[] = "..\\..\\..\\generic\\shared\\HTCHUNK";

// False when the character could not be stored; the chunk is then unchanged.
bool put_char(HTChunk* chunk, char c) {
    if (chunk->size >= chunk->allocated) {
        if (chunk->allocated > INT32_MAX - chunk->growby) {
            ERR_OutOfMemory(kSource, "HTChunkPutc");
            return false;
        }
        int32_t wanted = chunk->allocated + chunk->growby;
        char* data = static_cast<char*>(HT_Realloc(chunk->data, static_cast<size_t>(wanted)));
        if (!data) {
            ERR_OutOfMemory(kSource, "HTChunkPutc");
            return false;
        }
        chunk->data = data;
        chunk->allocated = wanted;
    }
    chunk->data[chunk->size++] = c;
    return true;
}

}  // namespace

HTChunk* HTChunkNew(int32_t growby) {
    HTChunk* chunk = static_cast<HTChunk*>(HT_Malloc(sizeof(HTChunk)));
    if (!chunk) {
        ERR_OutOfMemory(kSource, "creation of chunk");
        return nullptr;
    }
    chunk->size = 0;
    // A step below one would never make room.
    chunk->growby = growby > 0 ? growby : 1;
    chunk->allocated = 0;
    chunk->data = nullptr;
    return chunk;
}

void HTChunkReset(HTChunk* chunk) {
    if (!chunk) return;
    HT_Free(chunk->data);
    chunk->data = nullptr;
    chunk->size = 0;
    chunk->allocated = 0;
}

void HTChunkDispose(HTChunk* chunk) {
    if (!chunk) return;
    HT_Free(chunk->data);
    HT_Free(chunk);
}

HTChunk* HTChunkPutc(HTChunk* chunk, char c) {
    if (chunk) put_char(chunk, c);
    return chunk;
}

HTChunk* HTChunkEnd(HTChunk* chunk) { return HTChunkPutc(chunk, '\0'); }

void HTChunkPutStr(HTChunk* chunk, const char* text) {
    if (!chunk || !text) return;
    // One report is enough when memory runs out half-way.
    for (const char* p = text; *p; ++p) {
        if (!put_char(chunk, *p)) return;
    }
}
