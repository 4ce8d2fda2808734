// The paths and colours that follow from the settings: the configuration directory
// (ETC), the settings file, the help directory, the home-page address, the temporary
// directory and the document colours. Every result is cut to the buffer it is given.
#ifndef PREFSPATHS_H
#define PREFSPATHS_H

#include <stddef.h>
#include <stdint.h>

#include "Preferences.h"

enum { PREFS_PATH = 260, PREFS_URL = 1024 };

extern char gProgramDir[PREFS_PATH];   // the program file's directory, set at start
extern char gIniPath[PREFS_PATH];      // the settings file

// gIniPath from the configuration directory and "brovia.ini"; only "brovia.ini" when
// the program's file name could not be read. A configuration directory too long for
// the path gives way to the program directory.
void Prefs_MakeIniPath(int programFileKnown);

// ETC (at most 259 characters), else gProgramDir; one trailing backslash removed.
void Prefs_GetConfigDir(char* out, size_t size);
// The "help" directory beside the configuration directory.
void Prefs_GetHelpDir(char* out, size_t size);
// The Home Page setting as an address: itself when it has ":" and "/", a file: address
// for a path with "\\", else a file in the configuration directory.
void Prefs_GetHomePageURL(char* out, size_t size);
// "initial.htm" in the configuration directory.
void Prefs_GetFallbackHomeURL(char* out, size_t size);
// The Temp_Directory setting with a backslash, or the system's; answers the setting's
// length (the system's answer when it is empty). out is left as it was when the
// setting and its backslash do not fit.
uint32_t Prefs_GetTempDir(const Preferences* prefs, uint32_t size, char* out);

// Appends "\\" unless the path ends with one or it would not fit.
void Path_AddBackslash(char* path, size_t size);
// In place: every ":" becomes "|", every "\\" a "/".
void Path_ToURLPath(char* path);
// "file:///" and the path as Path_ToURLPath makes it, with "#" as %23 and "%" as %25.
// 1 when stored; 0 when the path is none or the address does not fit, which leaves
// out empty (an address is never cut).
int Path_FileURL(const char* path, char* out, size_t size);

uint32_t Prefs_WindowColor(void);       // 0xC0C0C0 with Grey Background, else the system's
uint32_t Prefs_WindowTextColor(void);

#endif
