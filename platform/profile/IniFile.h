// An INI file reader and writer with the rules of the private-profile API, for the
// native build: names compare without regard to ASCII case, the first section and
// the first key of a name win, blanks around names and values and one pair of
// quotes around a value are stripped, and numbers read as GetPrivateProfileInt
// reads them (0x, 0o and 0b prefixes, 32-bit wrap-around).
#pragma once
#include <cstdint>

// With key null: the names of the section's keys, each ended by a zero and the list by a
// second one (lines without "=" and ";" lines are left out); the fallback when there are none.
uint32_t IniFile_GetString(const char* section, const char* key, const char* fallback, char* out,
                           uint32_t size, const char* file);
uint32_t IniFile_GetInt(const char* section, const char* key, int fallback, const char* file);
// The lines of a section as GetPrivateProfileSection gives them: "name=value" with both
// sides trimmed, a line without "=" whole, each ended by a zero and the list by a second
// one; ";" lines and blank lines left out. The characters copied without the last zero.
uint32_t IniFile_GetSection(const char* section, char* out, uint32_t size, const char* file);
// With key null: deletes the section and its lines; with value null: the key's line.
int IniFile_WriteString(const char* section, const char* key, const char* value, const char* file);

// The number in a value, as GetPrivateProfileInt converts it; `text` is not empty.
uint32_t IniFile_ParseInt(const char* text);
