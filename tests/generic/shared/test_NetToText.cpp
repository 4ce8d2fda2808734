// The line-end filter, fed whole and cut at every byte through each put operation.
#include "generic/shared/NetToText.h"

#include <gtest/gtest.h>

#include <string>

#include "StreamTestSupport.h"

namespace {

// Sends text through a NetToText filter into a recording stream and checks that CR LF comes out as
// LF. The filter holds back a CR until it sees the next byte, so the result must not depend on
// where the input is cut or which put operation carries it. In "\r\r\n" the second CR releases the
// first, giving "\r\n"; a CR still held at finish is dropped. A second test covers a next stream
// that answers 0, an abort, and a null next stream.
TEST(NetToText, TurnsCRLFIntoLF) {
    const struct {
        std::string in;
        std::string out;
    } rows[] = {
        {"a\r\nb", "a\nb"}, {"a\rb", "a\rb"}, {"a\r", "a"},   {"\r\r\n", "\r\n"},
        {"\n\r\n", "\n\n"}, {"", ""},         {"x\r\r", "x\r"}, {"\r\xFF", "\r\xFF"},
    };
    for (const auto& row : rows) {
        // Cuts at 0 and at the full length pass an empty piece.
        for (size_t cut = 0; cut <= row.in.size(); ++cut) {
            for (int how = 0; how < 3; ++how) {
                StreamLog log;
                HTDataStream* filter = NetToText(RecordingStream::make(&log));
                ASSERT_NE(filter, nullptr);
                EXPECT_STREQ(filter->isa->name, "NetToText");
                std::string a = row.in.substr(0, cut), b = row.in.substr(cut);
                if (how == 0) {
                    for (char c : row.in) filter->isa->putChar(filter, c);
                } else if (how == 1) {
                    filter->isa->putBlock(filter, a.data(), static_cast<int32_t>(a.size()));
                    filter->isa->putBlock(filter, b.data(), static_cast<int32_t>(b.size()));
                } else if (row.in.find('\0') == std::string::npos) {
                    filter->isa->putString(filter, a.c_str());
                    filter->isa->putString(filter, b.c_str());
                }
                filter->isa->finish(filter);
                EXPECT_TRUE(log.finished);
                if (how != 2 || row.in.find('\0') == std::string::npos) {
                    EXPECT_EQ(log.data, row.out) << "'" << row.in << "' cut " << cut << " put " << how;
                }
            }
        }
    }
}

TEST(NetToText, StopsAndAborts) {
    StreamLog log;
    log.zeroFrom = 0;
    HTDataStream* filter = NetToText(RecordingStream::make(&log));
    // The recorder keeps the byte it refuses; the filter stops there, so "b" and "c" are never
    // sent.
    EXPECT_EQ(filter->isa->putBlock(filter, "abc", 3), 0);
    EXPECT_EQ(log.data, "a");
    EXPECT_EQ(filter->isa->putString(filter, "xyz"), 0);
    EXPECT_EQ(log.data, "ax");
    // A held CR that the next stream refuses makes the next character's answer 0.
    EXPECT_EQ(filter->isa->putChar(filter, '\r'), 1);
    EXPECT_EQ(filter->isa->putChar(filter, 'q'), 0);
    filter->isa->abort(filter, "why");
    EXPECT_TRUE(log.aborted);
    EXPECT_EQ(log.abortText, "why");
    EXPECT_EQ(NetToText(nullptr), nullptr);
}

}  // namespace
