// The INI profile functions of the DOS programs, with the Windows argument lists: each
// call finds the file (ETC when the name has no directory), reads it whole, searches
// it as text and forgets it again. Section and key names compare regardless of case
// and as prefixes: the first line that begins with the asked name answers.
#pragma once
#include <cstddef>
#include <string>

namespace dosnet {

int GetPrivateProfileString(const char* section, const char* key, const char* default_value,
                            char* buffer, int size, const char* file);
int GetPrivateProfileInt(const char* section, const char* key, int default_value, const char* file);
// 0, or 1 on failure; a file that cannot be read is left as it is.
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// The pieces, for one call at a time.
int profile_load(const char* file);   // 0 (a missing file is an empty text), or 1
void profile_find_key(const char* section, const char* key);
// The first line in [start, end) that begins, after blanks, with the text (regardless
// of case), ";" lines skipped: its offset, or std::string::npos.
size_t profile_find_line(size_t start, const char* text, size_t end);
std::string profile_dir_part(const char* file);    // up to and including the last "\"
std::string profile_file_part(const char* file);   // after it
int profile_copy_default(char* buffer, const char* default_value, int size);   // 1 when it does not fit
int profile_error(const char* text);               // shows nothing; 1
const char* profile_last_error();                  // the last text given to profile_error

}  // namespace dosnet
