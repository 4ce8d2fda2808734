// Natively the profile calls read and write the file themselves, with the API's rules.
#include "IniFile.h"
#include "PrivateProfile.h"

ProfileStore Profile_SystemStore(void) {
    ProfileStore store = {IniFile_GetString, IniFile_GetInt, IniFile_WriteString, IniFile_GetSection};
    return store;
}
