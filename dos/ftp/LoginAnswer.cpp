// The login-answer rules of command files.
#include "LoginAnswer.h"

#include "SplitArgs.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace dosftp {

bool ftp_is_prefix_of(const char* word, const char* keyword)
{
    size_t n = std::strlen(word);
    return n <= std::strlen(keyword) && strncasecmp(word, keyword, n) == 0;
}

LoginAnswer ftp_login_answer(AwaitedAnswer awaited, const char* line)
{
    LoginAnswer verdict;
    const char* keyword = awaited == AwaitedAnswer::User       ? "user"
                          : awaited == AwaitedAnswer::Password ? "password"
                          : awaited == AwaitedAnswer::Account  ? "account"
                                                               : nullptr;
    if (!keyword || !line)
        return verdict;
    std::string copy(line);
    char* words[2];
    ftp_split_into(&copy[0], words, 1, false);
    if (!words[0] || !ftp_is_prefix_of(words[0], keyword))
        return verdict;
    verdict.answered = true;
    // The raw first word runs from its first non-blank to the next blank; one
    // separator after it is dropped and the rest is taken whole.
    size_t at = 0;
    while (line[at] == ' ')
        ++at;
    while (line[at] && line[at] != ' ')
        ++at;
    if (line[at])
        ++at;
    verdict.rest = at;
    return verdict;
}

}  // namespace dosftp
