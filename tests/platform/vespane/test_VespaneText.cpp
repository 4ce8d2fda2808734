// The error texts: known, unknown and negative codes; buffers of 0, 1, 5 and 300 bytes
// and none; the text always ends in a NUL inside the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/vespane/VespaneText.h"

// Runs each pair of code and expected text through four buffer sizes, with the buffer filled with
// '#' beforehand so that stray writes show. The expected text is cut to size - 1 characters, the
// result must be that length, and the bytes behind the closing NUL must still be '#'. Null buffers
// and a negative size follow, and must give 0.
TEST(VespaneText, TextsAndBufferSizes)
{
    struct Row {
        int (*fn)(char*, int, int);
        int code;
        const char* text;
    } rows[] = {
        {Vespane_SocketErrorText, 10061, "WSAECONNREFUSED: Connection refused"},
        {Vespane_SocketErrorText, 11001, "WSAHOST_NOT_FOUND: Host not found"},
        {Vespane_SocketErrorText, 10004, "WSAEINTR: Interrupted function call"},
        {Vespane_SocketErrorText, 12345, "WinSock error 12345"},
        {Vespane_SocketErrorText, -7, "WinSock error -7"},
        {Vespane_SocketErrorText, 0, "WinSock error 0"},
        {Vespane_ExecErrorText, 2, "The program file was not found"},
        {Vespane_ExecErrorText, 0, "The system is out of memory or resources"},
        {Vespane_ExecErrorText, 31, "Program start error 31"},
        {Vespane_ExecErrorText, 40, "Program start error 40"},
        {Vespane_ExecErrorText, -1, "Program start error -1"},
    };
    for (const Row& r : rows) {
        for (int size : {0, 1, 5, 300}) {
            // Ten bytes more than the largest size, so an overrun at 300 still lands where the
            // last loop looks.
            char buffer[310];
            std::memset(buffer, '#', sizeof buffer);
            int n = r.fn(buffer, size, r.code);
            // At size 5 "WSAECONNREFUSED: ..." becomes "WSAE" with result 4; at size 1 only the
            // NUL fits and the result is 0.
            std::string expected = size > 0 ? std::string(r.text).substr(0, static_cast<size_t>(size - 1)) : "";
            EXPECT_EQ(static_cast<int>(expected.size()), n) << r.code << " size " << size;
            if (size > 0) {
                EXPECT_EQ(expected, std::string(buffer)) << r.code << " size " << size;
            }
            // Size 0 has no room even for the NUL, so no byte may change.
            size_t written = size > 0 ? expected.size() + 1 : 0;
            for (size_t i = written; i < sizeof buffer; i++)
                ASSERT_EQ('#', buffer[i]) << r.code << " size " << size << ": byte " << i << " written";
        }
    }
    EXPECT_EQ(0, Vespane_SocketErrorText(nullptr, 300, 10061));
    EXPECT_EQ(0, Vespane_ExecErrorText(nullptr, 300, 2));
    char one = '#';
    EXPECT_EQ(0, Vespane_SocketErrorText(&one, -5, 10061));
    EXPECT_EQ('#', one);
}
