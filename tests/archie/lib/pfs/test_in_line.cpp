// The line reader: whole texts and the same texts cut into packets at every position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archie/lib/pfs/pf_io.h"
#include "PfsTestSupport.h"

namespace {
// Feeds the same texts to the line reader from a string and from packets and expects the same
// lines and errors. read_all() calls in_line until in_eof or the first failure and gathers the
// outcome in a Result; packets() builds the request for the second source. The remaining cases
// cover very long lines, an input with no data, and single words read by in_nextl.
struct Result {
    std::vector<std::string> lines;
    std::vector<std::string> rests;
    std::string error;  // pf_error_detail of the failing read, if any
};

// The input is taken by value, so the caller's copy is not the one advanced. Lines read before a
// failure are kept: "A b\nC d" gives the line "A b" together with the error for the missing LF.
Result read_all(pf_input in) {
    Result r;
    while (!in_eof(&in)) {
        const char* line = nullptr;
        const char* rest = nullptr;
        if (in_line(&in, &line, &rest)) {
            r.error = pf_error_detail;
            break;
        }
        r.lines.push_back(line);
        r.rests.push_back(rest);
    }
    return r;
}

// An empty part becomes a packet of length 0, which the reader has to pass over. The length leaves
// out the closing NUL.
ardp_request* packets(const std::vector<std::string>& parts) {
    ardp_request* req = ardp_request_alloc();
    for (const std::string& part : parts) {
        ardp_packet* p = ardp_packet_alloc();
        std::memcpy(p->text, part.data(), part.size());
        p->text[part.size()] = '\0';
        p->length = static_cast<int16_t>(part.size());
        pf_list_append(req->received, p);
    }
    return req;
}

const char kUnterminated[] = "Received Prospero packet with an unterminated quote";
const char kNoLF[] = "Received Prospero packet with a line that was not LF terminated.";
const char kEmpty[] = "Received Prospero packet with an empty line.";
}  // namespace

TEST(in_line, WholeAndCutAtEveryPosition) {
    // An empty error means the text is read to its end. The rows fix that a quoted newline does
    // not end a line, that blanks around a line are dropped, and that CR LF counts as one line end
    // while a CR alone also ends a line, so LF CR leaves an empty line.
    struct Row {
        const char* text;
        std::vector<std::string> lines;
        std::vector<std::string> rests;
        const char* error;
    } rows[] = {
        {"LINK L FILE x\nID REMOTE 5\n", {"LINK L FILE x", "ID REMOTE 5"}, {"L FILE x", "REMOTE 5"}, ""},
        {"LINE 'quoted\nnewline' end\nNEXT\n", {"LINE 'quoted\nnewline' end", "NEXT"}, {"'quoted\nnewline' end", ""}, ""},
        {"'first word' rest\n", {"'first word' rest"}, {"rest"}, ""},
        {"A b   \t\n  C\n", {"A b", "C"}, {"b", ""}, ""},
        {"A 'open\n", {}, {}, kUnterminated},
        {"A b\nC d", {"A b"}, {"b"}, kNoLF},
        {"A\n\nB\n", {"A"}, {""}, kEmpty},
        {"A b\r\nC\n", {"A b", "C"}, {"b", ""}, ""},
        {"A\rB \r\n", {"A", "B"}, {"", ""}, ""},
        {"A\n\rB\n", {"A"}, {""}, kEmpty},
    };
    for (const Row& row : rows) {
        std::string text = row.text;
        pf_input in;
        in_init_string(row.text, &in);
        Result whole = read_all(in);
        EXPECT_EQ(whole.lines, row.lines) << text;
        EXPECT_EQ(whole.rests, row.rests) << text;
        EXPECT_EQ(whole.error, row.error) << text;
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            // The second cut starts at the first, which gives an empty middle packet, and moves in
            // steps of 3 to limit the number of runs. For "A\n\nB\n" and a first cut at 1, the
            // second falls at 1 and 4.
            for (size_t cut2 = cut; cut2 <= text.size(); cut2 += 3) {
                ardp_request* req = packets({text.substr(0, cut), text.substr(cut, cut2 - cut), text.substr(cut2)});
                in_init_packets(req, &in);
                Result r = read_all(in);
                EXPECT_EQ(r.lines, row.lines) << text << " cut at " << cut << "," << cut2;
                EXPECT_EQ(r.error, row.error) << text << " cut at " << cut << "," << cut2;
                ardp_request_free(req);
            }
        }
    }
}

TEST(in_line, LongLinesAndAnExhaustedInput) {
    // The line is longer than a 16-bit length can count. The expected 70005 is the 5 characters of
    // "LINK " and 70000 of x, without the LF.
    std::string big = "LINK " + std::string(70000, 'x') + "\n";
    pf_input in;
    in_init_string(big.c_str(), &in);
    Result r = read_all(in);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].size(), 70005u);

    HookRecorder hooks;
    in_init_string("", &in);
    const char* line = nullptr;
    const char* rest = nullptr;
    // Calling in_line at the end of the input is a caller's error, reported through the hook and
    // as 255, so loops test in_eof first as read_all() does.
    EXPECT_EQ(in_line(&in, &line, &rest), 255);
    EXPECT_TRUE(hooks.saw("in_line() called with no data"));
    in_init_packets(nullptr, &in);
    EXPECT_TRUE(in_eof(&in));
}

TEST(in_line, NextWord) {
    pf_input in;
    in_init_string("ATTRIBUTE> x\n", &in);
    // The '>' marks stay part of the word.
    EXPECT_STREQ(in_nextl(&in), "ATTRIBUTE>");
    in_init_string("na\xe9me", &in);
    EXPECT_STREQ(in_nextl(&in), "na");  // 8-bit bytes end a word
    std::string huge(2000, 'w');
    in_init_string(huge.c_str(), &in);
    HookRecorder hooks;
    // A word that is too long is cut at 1405 characters and still returned; the assertion is
    // reported through the hook and does not end the program.
    EXPECT_EQ(std::strlen(in_nextl(&in)), 1405u);
    EXPECT_TRUE(hooks.saw("assertion violated: bufp - buf < sizeof buf"));
    in_init_string("", &in);
    EXPECT_EQ(in_nextl(&in), nullptr);
}
