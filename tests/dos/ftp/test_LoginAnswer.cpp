// Which command-file lines answer a login prompt, and what the answer is.
#include "dos/ftp/LoginAnswer.h"

#include "FtpTest.h"

using dosftp::AwaitedAnswer;

// Gives ftp_login_answer the awaited answer and one command line per row. It checks whether the
// line counts as the answer and, for a password, where in the line the password starts.
TEST(LoginAnswer, Table)
{
    struct Row {
        AwaitedAnswer awaited;
        const char* line;
        bool answered;
        const char* rest;   // password only
    };
    // The command word may be shortened from its end, in either case, but not otherwise changed:
    // "us" answers, "usr" and "users" do not. "acct" fails for the same reason, as it is no
    // beginning of "account".
    const Row rows[] = {
        {AwaitedAnswer::User, "u bob", true, nullptr},
        {AwaitedAnswer::User, "us bob", true, nullptr},
        {AwaitedAnswer::User, "USER bob", true, nullptr},
        {AwaitedAnswer::User, "user", true, nullptr},
        {AwaitedAnswer::User, "users bob", false, nullptr},
        {AwaitedAnswer::User, "usr bob", false, nullptr},
        {AwaitedAnswer::User, "get file", false, nullptr},
        {AwaitedAnswer::Password, "password one two three", true, "one two three"},
        {AwaitedAnswer::Password, "pass  a  b c ", true, " a  b c "},
        {AwaitedAnswer::Password, "p \"quoted\" x", true, "\"quoted\" x"},
        {AwaitedAnswer::Password, "  pa x", true, "x"},
        {AwaitedAnswer::Password, "password", true, ""},
        {AwaitedAnswer::Password, "passwords x", false, nullptr},
        {AwaitedAnswer::Password, "user x", false, nullptr},
        {AwaitedAnswer::Account, "acc dept", true, nullptr},
        {AwaitedAnswer::Account, "account", true, nullptr},
        {AwaitedAnswer::Account, "acct dept", false, nullptr},
        {AwaitedAnswer::None, "user x", false, nullptr},
    };
    for (const Row& row : rows) {
        dosftp::LoginAnswer answer = dosftp::ftp_login_answer(row.awaited, row.line);
        EXPECT_EQ(answer.answered, row.answered) << row.line;
        if (row.rest) {
            // The rest is an offset into the line. In "pass  a  b c " it is 5, past the word and
            // one blank, so the second blank belongs to the password.
            EXPECT_EQ(std::string(row.line + answer.rest), row.rest) << row.line;
        }
    }
}
