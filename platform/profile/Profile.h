// Reading settings from INI files in the Windows way: GetPrivateProfileString and
// GetPrivateProfileInt in Windows, a reader of the same files elsewhere.
#pragma once

// Copies the value of key in section (case does not matter; blanks around the value are
// dropped) into out, at most size - 1 characters; def when the file, section or key is
// missing. Returns the number of characters copied.
int Profile_GetString(const char* section, const char* key, const char* def, char* out, int size,
                      const char* file);

// The leading decimal number of the value (0 when it has none); def when it is missing.
int Profile_GetInt(const char* section, const char* key, int def, const char* file);
