// An INI file reader and writer with the rules of the private-profile API, for the
// native build: names compare without regard to ASCII case, the first section and
// the first key of a name win, blanks around names and values and one pair of
// quotes around a value are stripped, and numbers read as GetPrivateProfileInt
// reads them (0x, 0o and 0b prefixes, 32-bit wrap-around).
#pragma once
#include <cstdint>

uint32_t IniFile_GetString(const char* section, const char* key, const char* fallback, char* out,
                           uint32_t size, const char* file);
uint32_t IniFile_GetInt(const char* section, const char* key, int fallback, const char* file);
int IniFile_WriteString(const char* section, const char* key, const char* value, const char* file);

// The number in a value, as GetPrivateProfileInt converts it; `text` is not empty.
uint32_t IniFile_ParseInt(const char* text);
