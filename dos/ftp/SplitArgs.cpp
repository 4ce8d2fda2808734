// Word splitting of command lines.
#include "SplitArgs.h"

#include <cstdio>

namespace dosftp {

namespace {
// Cuts a line into words in place, where blanks outside double quotes end a word and the vector
// points into the text; ftp_split_args hands out this one static vector, which its next call
// overwrites.
char* gArgs[kMaxArgs + 1];

bool isCut(char c) { return c == ' ' || c == '"'; }
}  // namespace

int ftp_split_into(char* text, char** vector, int max, bool report)
{
    // Clearing max + 1 entries first keeps the vector null-ended on each way out, null text
    // included.
    for (int i = 0; i <= max; ++i)
        vector[i] = nullptr;
    if (!text)
        return 0;
    int count = 0;
    bool quoted = false;
    char previous = ' ';
    char* start = text;
    for (char* p = text;; ++p) {
        char c = *p;
        if (c == '"')
            quoted = !quoted;
        bool ends = c == '\0' || (!quoted && c == ' ');
        if (ends && previous != ' ') {
            char* first = start;
            char* last = p;   // one past the word
            // Quotes and blanks go only at the ends: "my file" loses its quotes, a"b keeps its
            // own, and "" gives an empty word.
            while (first < last && isCut(*first))
                ++first;
            while (last > first && isCut(last[-1]))
                --last;
            if (count == max) {
                if (report)
                    std::printf("uh oh.  Max args exceeded.\n");
                break;
            }
            *last = '\0';
            vector[count++] = first;
            start = p + 1;
        } else if (ends) {
            start = p + 1;
        }
        // Tests c, not *p, because the blank at p may now be a NUL.
        if (c == '\0')
            break;
        previous = c;
    }
    return count;
}

char** ftp_split_args(char* text)
{
    ftp_split_into(text, gArgs, kMaxArgs, true);
    return gArgs;
}

int ftp_argc(char** argv)
{
    int n = 0;
    while (argv && argv[n])
        ++n;
    return n;
}

}  // namespace dosftp
