// Splitting command lines: blanks, quotes, the 100-word limit.
#include "dos/ftp/SplitArgs.h"

#include "FtpTest.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& line)
{
    // The splitter takes writable text, so it works on a copy, and the words are copied out before
    // that copy goes away.
    std::string text = line;
    char** argv = dosftp::ftp_split_args(&text[0]);
    std::vector<std::string> words;
    for (int i = 0; argv[i]; ++i)
        words.push_back(argv[i]);
    return words;
}

// Builds w0 to w(n-1), each followed by a blank, so the line also ends in one.
std::string words(int n)
{
    std::string line;
    for (int i = 0; i < n; ++i)
        line += "w" + std::to_string(i) + " ";
    return line;
}

}  // namespace

TEST(SplitArgs, BlanksAndQuotes)
{
    struct Row {
        const char* line;
        std::vector<std::string> words;
    };
    // A quote that opens a word is removed. One inside a word still protects blanks but is kept,
    // as in a"b c"d, though a quote that ends the word is dropped: x" y" gives x" y. A tab does
    // not separate words.
    const Row rows[] = {
        {"get a b", {"get", "a", "b"}},
        {"   get    a   ", {"get", "a"}},
        {"get \"my file\" x", {"get", "my file", "x"}},
        {"\"a b\"", {"a b"}},
        {"a\"b c\"d", {"a\"b c\"d"}},
        {"get \"abc", {"get", "abc"}},          // unbalanced: the quote runs to the end
        {"get \"a b", {"get", "a b"}},
        {"user \"\"", {"user", ""}},
        {"x\" y\"", {"x\" y"}},
        {"\"\"\"", {""}},
        {"tab\there", {"tab\there"}},
        {"", {}},
        {"     ", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(split(row.line), row.words) << "line: " << shown(row.line);
}

TEST(SplitArgs, AtMostOneHundredWords)
{
    {
        Capture capture;
        EXPECT_EQ(split(words(100)).size(), 100u);
        EXPECT_EQ(capture.out(), "");
    }
    Capture capture;
    std::vector<std::string> got = split(words(101));
    ASSERT_EQ(got.size(), 100u);
    // The words run from w0, so w99 is the hundredth; w100 is dropped with the message and the
    // first hundred stay usable.
    EXPECT_EQ(got.back(), "w99");
    EXPECT_EQ(capture.out(), "uh oh.  Max args exceeded.\n");
}
