// The Windows programs read and write their INI files through the system's profile API.
#include <windows.h>

#include "PrivateProfile.h"

namespace {

// These adapters give the system's ANSI profile functions the signatures and calling convention of
// the ProfileStore members, and Profile_SystemStore hands them out as one table. They keep no
// state.
uint32_t get_string(const char* section, const char* key, const char* fallback, char* out,
                    uint32_t size, const char* file) {
    return GetPrivateProfileStringA(section, key, fallback, out, size, file);
}

uint32_t get_int(const char* section, const char* key, int fallback, const char* file) {
    return GetPrivateProfileIntA(section, key, fallback, file);
}

uint32_t get_section(const char* section, char* out, uint32_t size, const char* file) {
    return GetPrivateProfileSectionA(section, out, size, file);
}

int write_string(const char* section, const char* key, const char* value, const char* file) {
    // Any nonzero BOOL becomes exactly 1.
    return WritePrivateProfileStringA(section, key, value, file) ? 1 : 0;
}

}  // namespace

ProfileStore Profile_SystemStore(void) {
    // The initializer is positional, so it follows the struct's member order, with write_string
    // before get_section.
    ProfileStore store = {get_string, get_int, write_string, get_section};
    return store;
}
