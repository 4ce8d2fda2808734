// The transfer commands: get, getappend, put, send, append, storunique, mget and
// mput, with DOS names, automatic binary, the overwrite question and the remote list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dosftp {

int16_t getit(int argc, char** argv, int append, const char* mode);
int16_t ftpcmd_get(int argc, char** argv);
int16_t ftpcmd_getappend(int argc, char** argv);
int16_t ftpcmd_put(int argc, char** argv);
int16_t ftpcmd_storunique(int argc, char** argv);
int16_t ftpcmd_mget(int argc, char** argv);
int16_t ftpcmd_mput(int argc, char** argv);

// Copies of the patterns of mget, mput and mdelete, which the questions asked on the
// way (they refill the command line) cannot overwrite.
class PatternCopy {
public:
    explicit PatternCopy(char** words)
    {
        for (int i = 0; words && words[i]; ++i)
            texts.push_back(words[i]);
        for (std::string& t : texts)
            vector_.push_back(&t[0]);
        vector_.push_back(nullptr);
    }
    PatternCopy(const PatternCopy&) = delete;
    PatternCopy& operator=(const PatternCopy&) = delete;
    char** argv() { return vector_.data(); }
    std::vector<std::string> texts;

private:
    std::vector<char*> vector_;
};

// The next remote name for the patterns (an NLST list in a temporary file), or null.
// Without patterns: the list is released.
const char* ftp_remote_glob(char** patterns);

}  // namespace dosftp
