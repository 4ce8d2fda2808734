// ByteBuffer: a growable byte array (8192 zeroed bytes at first, doubling) that
// collects the HTML source of a load and the text of a form submission.
#ifndef BYTEBUFFER_H
#define BYTEBUFFER_H

#include <stdint.h>

enum { BYTEBUFFER_INITIAL = 8192 };

typedef struct ByteBuffer {
    char* data;
    int32_t length;
    int32_t capacity;
} ByteBuffer;

// Routines that can fail return -1 and keep what the buffer held.
int ByteBuffer_Init(ByteBuffer* buffer);
ByteBuffer* ByteBuffer_New(void);
int ByteBuffer_Delete(ByteBuffer* buffer);
int ByteBuffer_Release(ByteBuffer* buffer);
char* ByteBuffer_Data(ByteBuffer* buffer);
int32_t ByteBuffer_Length(const ByteBuffer* buffer);
int ByteBuffer_Clear(ByteBuffer* buffer);
int ByteBuffer_Grow(ByteBuffer* buffer);
int ByteBuffer_PutByte(ByteBuffer* buffer, int byte);
int ByteBuffer_Append(ByteBuffer* buffer, const char* bytes, int32_t count);   // stops at the first failure
int ByteBuffer_AppendFormEncoded(ByteBuffer* buffer, const char* bytes, int32_t count);
char ByteBuffer_HexDigit(int value);

#endif
