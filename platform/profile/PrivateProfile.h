// The private-profile calls (GetPrivateProfileString, GetPrivateProfileInt,
// WritePrivateProfileString) behind a seam: the Win32 API in the Windows programs,
// IniFile natively, a recorder in tests.
#pragma once
#include <cstdint>

typedef struct ProfileStore {
    // Copies the value (or the default) cut to size - 1 characters; answers its length.
    uint32_t (*getString)(const char* section, const char* key, const char* fallback, char* out,
                          uint32_t size, const char* file);
    // The value read as a number, or the default when the key is missing or empty.
    uint32_t (*getInt)(const char* section, const char* key, int fallback, const char* file);
    // Sets the value, adding the key and the section when missing; 0 on failure.
    int (*writeString)(const char* section, const char* key, const char* value, const char* file);
    // The section's lines, each ended by a zero and the list by a second one.
    uint32_t (*getSection)(const char* section, char* out, uint32_t size, const char* file);
} ProfileStore;

uint32_t Profile_GetString(const char* section, const char* key, const char* fallback, char* out,
                           uint32_t size, const char* file);
uint32_t Profile_GetInt(const char* section, const char* key, int fallback, const char* file);
uint32_t Profile_GetSection(const char* section, char* out, uint32_t size, const char* file);
int Profile_WriteString(const char* section, const char* key, const char* value, const char* file);

// Installs a store (null members: the platform's) and returns the one before.
ProfileStore Profile_SetStore(ProfileStore store);
// The platform's own: the Win32 API, or IniFile natively.
ProfileStore Profile_SystemStore(void);
