// Splitting a command line into words in place, with double quotes grouping blanks.
#pragma once

namespace dosftp {

constexpr int kMaxArgs = 100;

// Splits the text in place and returns the one static argument vector (at most 100
// words, ended by a null entry); the words lie in the text.
char** ftp_split_args(char* text);

// The same into a caller's vector of max + 1 entries, the message only when asked.
int ftp_split_into(char* text, char** vector, int max, bool report);

// The number of words in a vector.
int ftp_argc(char** argv);

}  // namespace dosftp
