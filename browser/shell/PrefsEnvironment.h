// What the settings paths and colours ask of the system: the ETC variable, the
// system's temporary directory and the window colours. Tests install their own.
#ifndef PREFSENVIRONMENT_H
#define PREFSENVIRONMENT_H

#include <stdint.h>

enum { PREFS_COLOR_WINDOW = 5, PREFS_COLOR_WINDOWTEXT = 8 };   // GetSysColor indexes

typedef struct PrefsEnvironment {
    const char* (*getEnv)(const char* name);          // none when unset or empty
    uint32_t (*tempPath)(uint32_t size, char* out);   // as GetTempPath answers
    uint32_t (*sysColor)(int index);                  // 0x00BBGGRR
} PrefsEnvironment;

// Installs an environment (null members: the system's) and returns the one before.
PrefsEnvironment Prefs_SetEnvironment(PrefsEnvironment environment);
PrefsEnvironment Prefs_CurrentEnvironment(void);
PrefsEnvironment Prefs_SystemEnvironment(void);

#endif
