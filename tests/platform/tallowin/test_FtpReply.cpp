// The transfer library's reply reader, every case whole and split at every byte, and the
// 227 reply's port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tallowin/FtpReply.h"

namespace {
// Feeds the reply reader a text in two pieces and lists each finished reply as code and text, so
// that a caller can compare any split with the same expected list. The tests also check how the
// port is worked out from a 227 reply.
std::vector<std::string> replies(const std::string& text, size_t cut) {
    FtpReplyReader reader;
    reader.feed(text.data(), cut);
    reader.feed(text.data() + cut, text.size() - cut);
    std::vector<std::string> got;
    while (reader.ready()) {
        FtpReply r = reader.take();
        got.push_back(std::to_string(r.code) + "|" + r.text);
    }
    return got;
}
}  // namespace

// A multi-line reply gives its first line only, and ends at a line with the same code and no dash:
// "230 not the end" does not close 220. A line without a three-digit code gives code 0.
TEST(FtpReply, Replies) {
    struct Row {
        std::string text;
        std::vector<std::string> replies;
    } rows[] = {
        {"220 ready\r\n", {"220|220 ready"}},
        {"220 ready\n331 pass\n", {"220|220 ready", "331|331 pass"}},
        {"220-one\r\n two\r\n220-three\r\n220 end\r\n230 in\r\n", {"220|220-one", "230|230 in"}},
        {"220-one\r\n230 not the end\r\n220\r\n", {"220|220-one"}},
        {"421 busy\r", {}},
        {"hello\r\n", {"0|hello"}},
        {"22\r\n", {"0|22"}},
        {"226 a\rb\r\n", {"226|226 a\rb"}},
        {"220 " + std::string(100000, 'x') + "\r\n200 ok\r\n",
         {"220|220 " + std::string(FtpReplyReader::kLineLimit - 4, 'x'), "200|200 ok"}},
    };
    // The long row is cut at every 997th byte to keep the number of runs small.
    for (const Row& row : rows)
        for (size_t cut = 0; cut <= row.text.size(); cut += row.text.size() > 1000 ? 997 : 1)
            EXPECT_EQ(replies(row.text, cut), row.replies) << row.text.substr(0, 40) << " cut at " << cut;
}

TEST(FtpReply, PassivePort) {
    struct Row {
        const char* text;
        // The last two numbers are the high and low byte: 4,1 gives 4 * 256 + 1 = 1025. Port 0, a
        // number above 255 or fewer than six numbers is refused.
        int port;  // -1: refused
    } rows[] = {
        {"227 Entering Passive Mode (127,0,0,1,200,10).", 200 * 256 + 10},
        {"227 Entering Passive Mode ( 127, 0, 0, 1 ,4 , 1 )", 1025},
        {"227 =10,0,0,9,0,21", 21},
        {"227 Mode 2 (127,0,0,1,1,2)", 258},
        {"227 (127,0,0,1,200)", -1},
        {"227 (127,0,0,1,256,1)", -1},
        {"227 (127,0,0,1,0,0)", -1},
        {"227 (300,0,0,1,4,1)", -1},
        {"227 no numbers", -1},
        {"227 (127,0,0,1,4,1", 1025},
    };
    for (const Row& row : rows) {
        uint16_t port = 0;
        bool ok = parse_pasv_reply(row.text, &port);
        EXPECT_EQ(ok ? port : -1, row.port) << row.text;
    }
}
