// The growable byte buffer and its form-urlencoding appender.
#include "ByteBuffer.h"

#include <string.h>

#include "HTAlloc.h"

// Collects bytes in an array that grows on demand through the replaceable allocator. The two
// append routines, one for a byte and one for a run, grow the array when length has reached
// capacity, and the form encoder writes through the byte routine, so it needs no room check of its
// own. These routines keep the bytes past length zero, but a full buffer has no zero after its
// last byte, so readers must go by the length.
int ByteBuffer_Init(ByteBuffer* buffer) {
    if (!buffer) return -1;
    char* data = static_cast<char*>(HT_Calloc(BYTEBUFFER_INITIAL, 1));
    if (!data) return -1;
    buffer->data = data;
    buffer->length = 0;
    buffer->capacity = BYTEBUFFER_INITIAL;
    return 0;
}

ByteBuffer* ByteBuffer_New(void) {
    ByteBuffer* buffer = static_cast<ByteBuffer*>(HT_Malloc(sizeof(ByteBuffer)));
    if (!buffer) return nullptr;
    // A failed init has stored nothing in data, so only the struct itself has to be freed.
    if (ByteBuffer_Init(buffer) != 0) {
        HT_Free(buffer);
        return nullptr;
    }
    return buffer;
}

// Frees the struct as well as its bytes, so it fits buffers from ByteBuffer_New; for a struct the
// caller holds itself, use ByteBuffer_Release.
int ByteBuffer_Delete(ByteBuffer* buffer) {
    if (buffer) {
        HT_Free(buffer->data);
        HT_Free(buffer);
    }
    return 0;
}

int ByteBuffer_Release(ByteBuffer* buffer) {
    if (buffer) {
        HT_Free(buffer->data);
        buffer->data = nullptr;
        buffer->length = 0;
        // With length and capacity both 0, the next write finds no room and calls ByteBuffer_Grow,
        // which makes the buffer usable again.
        buffer->capacity = 0;
    }
    return 0;
}

char* ByteBuffer_Data(ByteBuffer* buffer) { return buffer ? buffer->data : nullptr; }

int32_t ByteBuffer_Length(const ByteBuffer* buffer) { return buffer ? buffer->length : 0; }

int ByteBuffer_Clear(ByteBuffer* buffer) {
    if (buffer) {
        buffer->length = 0;
        // Wipes the whole capacity, not just the used part, and keeps the allocation for reuse.
        if (buffer->data) memset(buffer->data, 0, static_cast<size_t>(buffer->capacity));
    }
    return 0;
}

int ByteBuffer_Grow(ByteBuffer* buffer) {
    if (!buffer) return -1;
    // A released buffer starts again from the first size, since twice nothing is nothing.
    int32_t capacity = buffer->capacity > 0 ? buffer->capacity : 0;
    int32_t wanted;
    if (capacity == 0) {
        wanted = BYTEBUFFER_INITIAL;
    } else if (capacity > INT32_MAX / 2) {
        // Doubling from 8192 reaches 1073741824, which is above INT32_MAX / 2, so the next growth
        // is refused before it can overflow.
        return -1;
    } else {
        wanted = capacity * 2;
    }
    // The result goes to a local first: on failure the old block, its length and its capacity stay
    // valid.
    char* data = static_cast<char*>(HT_Realloc(buffer->data, static_cast<size_t>(wanted)));
    if (!data) return -1;
    memset(data + capacity, 0, static_cast<size_t>(wanted - capacity));
    buffer->data = data;
    buffer->capacity = wanted;
    return 0;
}

int ByteBuffer_PutByte(ByteBuffer* buffer, int byte) {
    if (!buffer) return -1;
    if (buffer->length >= buffer->capacity && ByteBuffer_Grow(buffer) != 0) return -1;
    buffer->data[buffer->length++] = static_cast<char>(byte);
    return 0;
}

int ByteBuffer_Append(ByteBuffer* buffer, const char* bytes, int32_t count) {
    if (!buffer) return -1;
    if (count <= 0) return 0;
    if (!bytes) return -1;
    // Whole runs at a time, with the same result as byte by byte.
    while (count > 0) {
        if (buffer->length >= buffer->capacity && ByteBuffer_Grow(buffer) != 0) return -1;
        // With length 8190 of 8192 and 5 bytes to add, the first pass copies 2, the next grows to
        // 16384 and copies the other 3.
        int32_t run = buffer->capacity - buffer->length;
        if (run > count) run = count;
        memcpy(buffer->data + buffer->length, bytes, static_cast<size_t>(run));
        buffer->length += run;
        bytes += run;
        count -= run;
    }
    return 0;
}

char ByteBuffer_HexDigit(int value) {
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= 15) return static_cast<char>('a' + value - 10);
    return '0';
}

int ByteBuffer_AppendFormEncoded(ByteBuffer* buffer, const char* bytes, int32_t count) {
    if (!buffer) return -1;
    if (count <= 0) return 0;
    if (!bytes) return -1;
    for (int32_t i = 0; i < count; ++i) {
        // Unsigned, because a negative char would shift to a negative digit value and come out as
        // '0'. Byte 0xE9 gives "%e9".
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                     b == '*' || b == '-' || b == '.' || b == '@' || b == '_';
        // A space becomes '+', while a real '+' is not in the plain set and becomes "%2b", so the
        // two stay distinct.
        if (b == ' ') {
            if (ByteBuffer_PutByte(buffer, '+') != 0) return -1;
        } else if (plain) {
            if (ByteBuffer_PutByte(buffer, b) != 0) return -1;
        } else {
            if (ByteBuffer_PutByte(buffer, '%') != 0 ||
                ByteBuffer_PutByte(buffer, ByteBuffer_HexDigit(b >> 4)) != 0 ||
                ByteBuffer_PutByte(buffer, ByteBuffer_HexDigit(b & 15)) != 0) {
                return -1;
            }
        }
    }
    return 0;
}
