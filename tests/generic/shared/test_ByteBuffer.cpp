// ByteBuffer: doubling with zeroed space, the form-encoding table, a heap that runs out.
#include "generic/shared/ByteBuffer.h"

#include <gtest/gtest.h>

#include <string>

#include "TestHeap.h"

namespace {

// The tests take a ByteBuffer from its first 8192 zeroed bytes through doubling, clearing, release
// and reuse, then check form encoding and a heap that refuses. This helper copies by the stated
// length, so embedded zero bytes count, while zero_from scans the unused capacity for stray bytes.
// FailingHeap lets a given number of allocations through and refuses later ones while it is in
// scope. Failures show as -1 or null, and bytes stored before a failed growth stay where they
// were.
std::string contents(ByteBuffer* buffer) {
    return std::string(ByteBuffer_Data(buffer), static_cast<size_t>(ByteBuffer_Length(buffer)));
}

// An empty range passes, so a full buffer or one of capacity 0 is never read.
bool zero_from(const ByteBuffer& buffer, int32_t from) {
    for (int32_t i = from; i < buffer.capacity; ++i) {
        if (buffer.data[i] != 0) return false;
    }
    return true;
}

}  // namespace

TEST(ByteBuffer, StartsZeroedAndDoubles) {
    ByteBuffer buffer;
    ASSERT_EQ(ByteBuffer_Init(&buffer), 0);
    EXPECT_EQ(buffer.capacity, 8192);
    EXPECT_EQ(ByteBuffer_Length(&buffer), 0);
    EXPECT_TRUE(zero_from(buffer, 0));

    std::string text(8191, 'a');
    ASSERT_EQ(ByteBuffer_Append(&buffer, text.data(), 8191), 0);
    // 8191 + 1 bytes fill the first block exactly without growing; the byte after this one forces
    // the doubling.
    EXPECT_EQ(ByteBuffer_PutByte(&buffer, 'b'), 0);
    EXPECT_EQ(buffer.capacity, 8192);
    EXPECT_EQ(ByteBuffer_PutByte(&buffer, 0xE9), 0);
    EXPECT_EQ(buffer.capacity, 16384);
    EXPECT_TRUE(zero_from(buffer, 8193)) << "new space is zeroed";
    // 8193 + 8191 is 16384, again exactly full, so the three bytes that follow bring the capacity
    // to 32768.
    ASSERT_EQ(ByteBuffer_Append(&buffer, text.data(), 8191), 0);
    ASSERT_EQ(ByteBuffer_Append(&buffer, "xyz", 3), 0);
    EXPECT_EQ(buffer.capacity, 32768);
    EXPECT_EQ(contents(&buffer), text + "b\xE9" + text + "xyz");

    EXPECT_EQ(ByteBuffer_Clear(&buffer), 0);
    EXPECT_EQ(ByteBuffer_Length(&buffer), 0);
    // Clearing keeps the block and its size, but must zero the old bytes.
    EXPECT_EQ(buffer.capacity, 32768);
    EXPECT_TRUE(zero_from(buffer, 0));
    EXPECT_EQ(ByteBuffer_Release(&buffer), 0);
    EXPECT_EQ(ByteBuffer_Data(&buffer), nullptr);
    EXPECT_EQ(buffer.capacity, 0);
    // A released buffer can be used again.
    EXPECT_EQ(ByteBuffer_Append(&buffer, "again", 5), 0);
    EXPECT_EQ(contents(&buffer), "again");
    ByteBuffer_Release(&buffer);
}

TEST(ByteBuffer, AppendOfNothingAndAbsentBuffers) {
    ByteBuffer* buffer = ByteBuffer_New();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(ByteBuffer_Append(buffer, nullptr, 0), 0);
    EXPECT_EQ(ByteBuffer_Append(buffer, "abc", 0), 0);
    EXPECT_EQ(ByteBuffer_Append(buffer, "abc", -2), 0);
    // A null source is accepted only with a count of zero; a positive count has bytes to read and
    // fails.
    EXPECT_EQ(ByteBuffer_Append(buffer, nullptr, 3), -1);
    EXPECT_EQ(ByteBuffer_AppendFormEncoded(buffer, nullptr, 3), -1);
    EXPECT_EQ(ByteBuffer_Length(buffer), 0);
    EXPECT_EQ(ByteBuffer_Delete(buffer), 0);

    EXPECT_EQ(ByteBuffer_Init(nullptr), -1);
    EXPECT_EQ(ByteBuffer_PutByte(nullptr, 'a'), -1);
    EXPECT_EQ(ByteBuffer_Append(nullptr, "a", 1), -1);
    EXPECT_EQ(ByteBuffer_Length(nullptr), 0);
    EXPECT_EQ(ByteBuffer_Data(nullptr), nullptr);
    EXPECT_EQ(ByteBuffer_Delete(nullptr), 0);
}

TEST(ByteBuffer, HexDigit) {
    const char* digits = "0123456789abcdef";
    for (int v = 0; v < 16; ++v) EXPECT_EQ(ByteBuffer_HexDigit(v), digits[v]) << v;
    // Values outside 0 to 15 give '0'.
    for (int v : {-1, 16, 255}) EXPECT_EQ(ByteBuffer_HexDigit(v), '0') << v;
}

TEST(ByteBuffer, FormEncoding) {
    // The input is a std::string so that a row can hold a zero byte, which must be encoded as %00
    // and not end the text.
    struct Row {
        std::string in;
        const char* out;
    } rows[] = {
        {" ", "+"},
        {"&", "%26"},
        {"\xE9", "%e9"},
        {"azAZ09*-.@_", "azAZ09*-.@_"},
        {"a b=c&d", "a+b%3dc%26d"},
        {"~!#$%'()+,/:;<>?[\\]^`{|}\"", "%7e%21%23%24%25%27%28%29%2b%2c%2f%3a%3b%3c%3e%3f%5b%5c%5d%5e%60%7b%7c%7d%22"},
        {"\t\r\n\x7f", "%09%0d%0a%7f"},
        {std::string("a\0b", 3), "a%00b"},
        {"\x80\xFF", "%80%ff"},
        {"", ""},
    };
    for (const Row& row : rows) {
        ByteBuffer buffer;
        ASSERT_EQ(ByteBuffer_Init(&buffer), 0);
        // The prefix is appended raw, so its "=" stays, while an "=" in encoded input becomes %3d.
        // It also shows that encoding adds to what is there.
        ByteBuffer_Append(&buffer, "q=", 2);
        EXPECT_EQ(ByteBuffer_AppendFormEncoded(&buffer, row.in.data(), static_cast<int32_t>(row.in.size())), 0);
        EXPECT_EQ(contents(&buffer), std::string("q=") + row.out) << "input \"" << row.in << "\"";
        ByteBuffer_Release(&buffer);
    }
}

TEST(ByteBuffer, FullHeapGivesMinusOneAndKeepsTheContents) {
    {
        FailingHeap heap(0);
        EXPECT_EQ(ByteBuffer_New(), nullptr);
        ByteBuffer buffer;
        EXPECT_EQ(ByteBuffer_Init(&buffer), -1);
    }
    {
        FailingHeap heap(1);   // the record, not its data
        EXPECT_EQ(ByteBuffer_New(), nullptr);
    }
    ByteBuffer buffer;
    ASSERT_EQ(ByteBuffer_Init(&buffer), 0);
    // 8190 bytes leave room for two. Appending "abcd" stores "a" and "b", then needs to grow for
    // "c" and fails, so a result of -1 can still mean that part of the data went in.
    std::string text(8190, 't');
    ByteBuffer_Append(&buffer, text.data(), 8190);
    char* data = buffer.data;
    {
        // The refusing heap lasts only for this block, so the checks and the release below run on
        // the normal one.
        FailingHeap heap(0);
        EXPECT_EQ(ByteBuffer_Grow(&buffer), -1);
        EXPECT_EQ(ByteBuffer_Append(&buffer, "abcd", 4), -1) << "stops at the first byte that does not fit";
        EXPECT_EQ(ByteBuffer_PutByte(&buffer, 'x'), -1);
        EXPECT_EQ(ByteBuffer_AppendFormEncoded(&buffer, "&", 1), -1);
    }
    // A failed growth must leave the old block in place, because the buffer still owns it.
    EXPECT_EQ(buffer.data, data);
    EXPECT_EQ(buffer.capacity, 8192);
    EXPECT_EQ(contents(&buffer), text + "ab") << "bytes before the failure stay";
    ByteBuffer_Release(&buffer);
}
