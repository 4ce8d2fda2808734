// Whether a command-file line answers the login prompt that is waiting: "user ..."
// for the user name, "password ..." for the password, "account ..." for the account,
// each word abbreviated as far as wanted.
#pragma once
#include <cstddef>

namespace dosftp {

enum class AwaitedAnswer { None, User, Password, Account };

struct LoginAnswer {
    bool answered = false;   // else the line is pushed back and the keyboard asked
    // Password: where the answer, the raw rest of the line, starts. User and account:
    // the answer is the line's words after the first.
    size_t rest = 0;
};

LoginAnswer ftp_login_answer(AwaitedAnswer awaited, const char* line);

// Whether the word is a prefix of the keyword, regardless of case ("us" of "user").
bool ftp_is_prefix_of(const char* word, const char* keyword);

}  // namespace dosftp
