// The replaceable profile store.
#include "PrivateProfile.h"

namespace {

// The four profile calls go through one process-wide table of function pointers. It is filled from
// the platform's store on first use, and a replacement has its null members filled from that same
// store, so a test can override a single call and leave the others working.
ProfileStore complete(ProfileStore store) {
    ProfileStore system = Profile_SystemStore();
    if (!store.getString) store.getString = system.getString;
    if (!store.getInt) store.getInt = system.getInt;
    if (!store.getSection) store.getSection = system.getSection;
    if (!store.writeString) store.writeString = system.writeString;
    return store;
}

bool gInstalled = false;
ProfileStore gStore;

ProfileStore& store() {
    if (!gInstalled) {
        gStore = Profile_SystemStore();
        gInstalled = true;
    }
    return gStore;
}

}  // namespace

uint32_t Profile_GetString(const char* section, const char* key, const char* fallback, char* out,
                           uint32_t size, const char* file) {
    return store().getString(section, key, fallback, out, size, file);
}

uint32_t Profile_GetInt(const char* section, const char* key, int fallback, const char* file) {
    return store().getInt(section, key, fallback, file);
}

uint32_t Profile_GetSection(const char* section, char* out, uint32_t size, const char* file) {
    return store().getSection(section, out, size, file);
}

int Profile_WriteString(const char* section, const char* key, const char* value, const char* file) {
    return store().writeString(section, key, value, file);
}

ProfileStore Profile_SetStore(ProfileStore replacement) {
    // Calling store() first sets gInstalled; without that, the next profile call would overwrite
    // the replacement with the system store. It also means the returned table is filled in, so
    // passing it back restores the earlier state.
    ProfileStore previous = store();
    gStore = complete(replacement);
    return previous;
}
