// The FTP client's pure parts: replies assembled from bytes, PASV replies, and the login
// steps from reply classes to commands.
#include "generic/shared/access/HTFTPReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One outcome of ReplyAssembler::put: the value it returned, with the code and line copied out at
// that moment, because the same assembler goes on to the next reply.
struct Reply {
    int result;
    int code;
    std::string line;
};

// Every reply the bytes complete, and with `end` the one the end of data cuts off.
std::vector<Reply> assemble(const std::string& bytes, bool end) {
    // A single assembler takes the whole input, so state left over from one reply would show up in
    // the next one; the two-reply row depends on this.
    ReplyAssembler a;
    std::vector<Reply> out;
    // The byte has to be unsigned: as a signed char 0xFF would reach put as -1, which is the value
    // that signals the end of data.
    for (unsigned char c : bytes)
        if (a.put(c) == 1) out.push_back({1, a.code(), a.line()});
    if (end) {
        // Recorded whatever it returns, so a row with `end` set gets exactly one entry more than
        // its completed replies.
        int r = a.put(-1);
        out.push_back({r, a.code(), a.line()});
    }
    return out;
}

TEST(ReplyAssembler, Table) {
    // 4 + 296 = 300 characters before the CR LF. The first 255 come out as a reply with code 220
    // and no line end; the other 45 come out as a second one, with code 0 because they start with
    // no digits.
    const std::string longLine = "220 " + std::string(296, 'x') + "\r\n";
    const struct {
        const char* name;
        std::string bytes;
        bool end;
        // CR LF is expected as a single \n. A multi-line reply opened by "220-" ends just at a
        // line with "220 " in its first column, so " 220 not the end" and "230 other" are passed
        // over and the last line alone is reported. At the end of data the partial text gives way
        // to the fixed 000 line, with code 0.
        std::vector<Reply> want;
    } rows[] = {
        {"single", "220 ready\r\n", false, {{1, 220, "220 ready\n"}}},
        {"two replies", "331 pass\r\n230 in\r\n", false, {{1, 331, "331 pass\n"}, {1, 230, "230 in\n"}}},
        {"multi-line", "220-Welcome\r\n220-more\r\n 220 not the end\r\n230 other\r\n220 done\r\n", false,
         {{1, 220, "220 done\n"}}},
        {"8-bit and 0xFF are data", "220 caf\xe9 \xff\r\n", false, {{1, 220, "220 caf\xe9 \xff\n"}}},
        {"300 characters split at 255", longLine, false,
         {{1, 220, longLine.substr(0, 255)}, {1, 0, std::string(45, 'x') + "\n"}}},
        {"421", "421 closing\r\n", false, {{1, 421, "421 closing\n"}}},
        {"end mid-reply", "220-a\r\n220-b", true, {{-1, 0, "000 *** TCP read error on response\n"}}},
        {"end before anything", "", true, {{-1, 0, "000 *** TCP read error on response\n"}}},
        {"no LF before the end", "220 ok", true, {{-1, 0, "000 *** TCP read error on response\n"}}},
    };
    for (const auto& row : rows) {
        std::vector<Reply> got = assemble(row.bytes, row.end);
        // Fatal on a mismatch, because the loop below uses got's size to index the wanted replies.
        ASSERT_EQ(got.size(), row.want.size()) << row.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].result, row.want[i].result) << row.name << " reply " << i;
            EXPECT_EQ(got[i].code, row.want[i].code) << row.name << " reply " << i;
            EXPECT_EQ(got[i].line, row.want[i].line) << row.name << " reply " << i;
        }
    }
}

TEST(ReplyAssembler, MegabyteLineNeverOverruns) {
    std::string bytes = "220 " + std::string(1 << 20, 'y') + "\r\n";
    std::vector<Reply> got = assemble(bytes, false);
    // Without this check, an assembler that returned nothing would pass the loop below.
    ASSERT_FALSE(got.empty());
    for (const Reply& r : got) EXPECT_LE(r.line.size(), 255u);
}

// The port is the fifth number times 256 plus the sixth: 4,1 gives 4 * 256 + 1 = 1025. Brackets
// are optional and numbers after the sixth are ignored. Too few numbers, one above 255 (even in
// the host part) or a port of 0 make the reply bad.
TEST(PasvReply, Table) {
    const struct {
        const char* line;
        int result;
        int port;
    } rows[] = {
        {"227 Entering Passive Mode (127,0,0,1,4,1).", 0, 1025},
        {"227 =127,0,0,1,200,10 ok", 0, 200 * 256 + 10},
        {"227 Mode 127,0,0,1,4,1 (then 99 and 98)", 0, 1025},
        {"227 (10,0,0,1,255,255)", 0, 65535},
        {"227 (127,0,0,1,4)", FTP_PASV_BAD, 0},
        {"227 (1,2,3,4)", FTP_PASV_BAD, 0},
        {"227 (127,0,0,1,256,1)", FTP_PASV_BAD, 0},
        {"227 (300,0,0,1,4,1)", FTP_PASV_BAD, 0},
        {"227 (127,0,0,1,0,0)", FTP_PASV_BAD, 0},
        {"227 (127,0,0,1,99999999999999999999,1)", FTP_PASV_BAD, 0},
        {"", FTP_PASV_BAD, 0},
    };
    for (const auto& row : rows) {
        // Cleared for each row so that a port from the row before cannot pass; after a refusal its
        // value is not checked.
        uint16_t port = 0;
        EXPECT_EQ(parse_pasv_reply(row.line, &port), row.result) << row.line;
        if (row.result == 0) EXPECT_EQ(port, row.port) << row.line;
    }
}

TEST(Login, Table) {
    const struct {
        const char* name;
        const char* user;
        // A null password is replaced by "KXTpond@", even for a named user, and the local name is
        // appended if it has a dot.
        const char* password;
        const char* local;
        // There is one class more than commands sent, as the last class ends the login: 2 brings
        // USER, 3 brings PASS, 2 finishes with outcome 1. A lost connection is -1.
        std::vector<int> classes;   // the greeting's, then one per command
        std::vector<std::string> sent;
        int outcome;
    } rows[] = {
        {"anonymous", nullptr, nullptr, "localhost", {2, 3, 2}, {"USER anonymous\r\n", "PASS KXTpond@\r\n"}, 1},
        {"anonymous, dotted local name", nullptr, nullptr, "pc.example", {2, 3, 2},
         {"USER anonymous\r\n", "PASS KXTpond@pc.example\r\n"}, 1},
        {"named user", "bob", "secret", "localhost", {2, 3, 2}, {"USER bob\r\n", "PASS secret\r\n"}, 1},
        {"user without password", "bob", nullptr, "localhost", {2, 3, 2}, {"USER bob\r\n", "PASS KXTpond@\r\n"}, 1},
        {"no password wanted", nullptr, nullptr, "localhost", {2, 2}, {"USER anonymous\r\n"}, 1},
        {"account", "bob", "pw", "localhost", {2, 3, 3, 2},
         {"USER bob\r\n", "PASS pw\r\n", "ACCT noaccount\r\n"}, 1},
        {"greeting refused", nullptr, nullptr, "localhost", {4}, {}, -1},
        {"user refused", "bob", "pw", "localhost", {2, 5}, {"USER bob\r\n"}, -1},
        {"password refused", "bob", "pw", "localhost", {2, 3, 5}, {"USER bob\r\n", "PASS pw\r\n"}, -1},
        {"account asks for more", nullptr, nullptr, "localhost", {2, 3, 3, 3},
         {"USER anonymous\r\n", "PASS KXTpond@\r\n", "ACCT noaccount\r\n"}, -1},
        {"connection lost", nullptr, nullptr, "localhost", {2, -1}, {"USER anonymous\r\n"}, -1},
    };
    for (const auto& row : rows) {
        // ftp_login_step keeps its place here between calls, so each login starts from 0.
        int step = 0;
        std::vector<std::string> sent;
        std::string command;
        int outcome = 0;
        for (size_t i = 0; i < row.classes.size(); ++i) {
            outcome = ftp_login_step(&step, row.classes[i], row.user, row.password, row.local, &command);
            // Outcome 0 means there is a command to send. Any other outcome ends the login, and
            // `command` is then not recorded.
            if (outcome != 0) break;
            sent.push_back(command);
        }
        EXPECT_EQ(outcome, row.outcome) << row.name;
        EXPECT_EQ(sent, row.sent) << row.name;
    }
}

}  // namespace
