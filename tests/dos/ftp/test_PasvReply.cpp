// The six numbers of a 227 reply.
#include "dos/ftp/PasvReply.h"

#include "FtpTest.h"

// Runs ftp_parse_pasv over whole replies and over one reply cut at each length, checking the
// verdict and, where the reply is good, the six numbers.
TEST(PasvReply, Table)
{
    struct Row {
        const char* text;
        bool ok;
        uint8_t numbers[6];
    };
    // The brackets may be missing and leading zeros are accepted, but there must be exactly six
    // numbers, each from 0 to 255. A comma in the words before them is enough to refuse the reply.
    const Row rows[] = {
        {"227 Entering Passive Mode (10,0,0,5,4,1)\r\n", true, {10, 0, 0, 5, 4, 1}},
        {"227 Entering Passive Mode (127,0,0,1,255,255).\r\n", true, {127, 0, 0, 1, 255, 255}},
        {"227 Entering Passive Mode 10,0,0,5,4,1\r\n", true, {10, 0, 0, 5, 4, 1}},
        {"227 Entering Passive Mode (256,0,0,5,4,1)\r\n", false, {}},
        {"227 Entering Passive Mode (10,0,0,5,4,256)\r\n", false, {}},
        {"227 Entering Passive Mode (999,1,1,1,1,1)\r\n", false, {}},
        {"227 Entering Passive Mode (10,0,0,5,4)\r\n", false, {}},
        {"227 Entering Passive Mode (10,0,0,5,4,1,7)\r\n", false, {}},
        {"227 Entering Passive Mode (10,,0,5,4,1)\r\n", false, {}},
        {"227 Entering Passive Mode\r\n", false, {}},
        {"227 Entering Passive Mode, ok (10,0,0,5,4,1)\r\n", false, {}},
        {"227 (10,0,0,5,4,00001)", true, {10, 0, 0, 5, 4, 1}},
        {"", false, {}},
    };
    for (const Row& row : rows) {
        uint8_t numbers[6] = {0};
        EXPECT_EQ(dosftp::ftp_parse_pasv(row.text, numbers), row.ok) << shown(row.text);
        for (int i = 0; row.ok && i < 6; ++i)
            EXPECT_EQ(numbers[i], row.numbers[i]) << shown(row.text) << " number " << i;
    }
    // Cut at every length, as a short reply buffer cuts it: never more than six.
    std::string full = "227 Entering Passive Mode (10,0,0,5,4,1)\r\n";
    for (size_t n = 0; n < full.size(); ++n) {
        uint8_t numbers[6];
        bool ok = dosftp::ftp_parse_pasv(full.substr(0, n).c_str(), numbers);
        // The first 39 characters end with the sixth number, so the closing bracket is not needed.
        // At 38 the text ends in the comma after the fifth.
        EXPECT_EQ(ok, n >= 39) << "cut at " << n;
    }
}
